#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/foundation/SequenceChecker.h"

// The log file core: turns one record at a time into a line of JSON text,
// gathers the lines in a cache of kCacheSize bytes and copies the cache's new
// text into the current log file, each copy followed by a 16-byte marker
// ("----", the cache text's length as eight digits, "----"). The cache is a
// memory-mapped file, so that lines written just before the process dies
// reach a log file at the next start; when it cannot be mapped, a memory
// block takes its place and every record goes to the file at once.
//
// Not thread-safe: the log writer calls it from its one serial queue, and a
// debug build stops at a call from any thread but the first that called it.
// The process uses one core (process(), behind the ctessel_ functions); tests
// make their own.
//
// The current file and the cache file are looked for on disk when a file is
// opened, at the first record after an explicit flush, after a write to the
// file failed, and after recheckFiles(); not at every record.
class QKTesselCore {
 public:
  static constexpr size_t kCacheSize = 153600;
  static constexpr size_t kPieceSize = 20480;
  static constexpr size_t kFlushThreshold = kCacheSize / 3;
  static constexpr int64_t kDefaultMaxFileLength = 10485760;
  static constexpr size_t kMarkerSize = 16;
  static constexpr const char* kCacheFolderName = "tessel_cache";
  static constexpr const char* kCacheFileName = "tessel.mmap2";

  enum class CacheKind { None = -1, Memory = 0, Mapped = 1 };

  enum Status : int32_t {
    kInitMapped = -1010,
    kInitMemory = -1020,
    kInitNoCache = -1030,
    kInitNoMemory = -1040,
    kInitRefused = -1050,
    kOpenDone = -2010,
    kOpenFailed = -2020,
    kOpenNoMemory = -2040,
    kOpenNotInitialised = -2050,
    kOpenRefused = -2060,
    kWriteDone = -4010,
    kWriteFileFull = -4030,
    kWriteNoMemory = -4040,
    kWriteRefused = -4050,
    kFlushDone = -5010,
    kFlushRefused = -5020,
  };

  QKTesselCore() = default;
  // Unmaps and closes: only test cores end; the process's lives on.
  ~QKTesselCore();
  QKTesselCore(const QKTesselCore&) = delete;
  QKTesselCore& operator=(const QKTesselCore&) = delete;

  static QKTesselCore& process();

  // Sets up both folders, the cache and the current file record. A maximum
  // of 0 or less means kDefaultMaxFileLength. Folders may be null.
  int32_t init(const char* cacheFolder, const char* logFolder, int32_t maxFileLength);
  // Makes the named file of the log folder the current one, flushing what
  // the previous one still lacks.
  int32_t open(const char* name);
  int32_t write(int32_t type,
                const char* text,
                int64_t localTime,
                const char* threadName,
                int64_t threadID,
                bool isMainThread);
  // Copies the cache text the current file lacks into it.
  int32_t flush();
  // Something may have deleted the current file or the cache file (the
  // writer cleared the log folder): the next record looks for them again.
  void recheckFiles();

  bool isInitialised() const { return initialised_; }
  CacheKind cacheKind() const { return kind_; }
  // The text the cache holds now.
  std::string_view cacheText() const;
  const std::string& cacheFilePath() const { return cachePath_; }
  int64_t maxFileLength() const { return maxFileLength_; }

 private:
  struct CurrentFile {
    int32_t pendingLength = 0;
    std::string path;
    int32_t streamState = 0;  // 0 not opened, 1 open, 2 closed
    FILE* stream = nullptr;
    int64_t fileLength = 0;
    // The count of the file's last marker, kept from the last one written;
    // -1 when it is to be read from the file (it was opened with content in
    // it, or a write to it failed).
    int64_t lastMarker = -1;
  };

  CacheKind setUpCache();
  void closeStream();
  bool reopenIfGone();
  // `filePresent`: the caller has just seen the current file on disk.
  void flushCurrent(bool filePresent = false);
  // Only from write(), which has seen the current file on disk.
  void appendPiece(std::string_view piece);
  void emptyCache();
  // False when the stream refused it.
  bool writeMarker(size_t count);
  // After a marker of `count` went to the file, or failed to.
  void wrote(bool succeeded, size_t count);
  // The current file's last marker, read from the file only when not known.
  size_t lastMarkerCount();
  size_t cacheLength() const;

  bool initialised_ = false;
  bool open_ = false;
  CacheKind kind_ = CacheKind::None;
  char* cache_ = nullptr;
  // The cache text's length, kept rather than counted on every append.
  size_t length_ = 0;
  char* mapping_ = nullptr;
  char* spare_ = nullptr;
  std::string cachePath_;
  std::string logFolder_;
  int64_t maxFileLength_ = kDefaultMaxFileLength;
  CurrentFile* current_ = nullptr;
  // The line of the record being written, kept for its capacity.
  std::string line_;
  // Set when the next record must look for the files on disk.
  bool checkFiles_ = true;
  // The thread of the first call, which every later one must come from.
  platform::SequenceChecker sequence_;
};

// The plain interface of the process's core; every status is a diagnosis.
int32_t ctessel_init(const char* cacheFolder, const char* logFolder, int32_t maxFileLength);
int32_t ctessel_open(const char* name);
int32_t ctessel_write(int32_t type,
                      const char* text,
                      int64_t localTime,
                      const char* threadName,
                      int64_t threadID,
                      bool isMainThread);
int32_t ctessel_flush();
