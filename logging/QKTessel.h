#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"

class QKTesselCore;

// The log writer: takes a text and a type, adds the time and the calling
// thread's name, number and main-thread flag, and hands the record to the log
// file core on its own serial queue, so that callers never wait for file
// work. Picks the day's file by the local date, flushes when the app goes to
// the background, comes back or ends, refuses records while the disk is
// nearly full, and reads, lists and deletes the log files.
//
// writeLog() may be called from any thread. Every call into the core and
// every copy or deletion of log files runs on the queue; read blocks run on
// the main queue. The process has one writer (tessel()); tests make their own
// with an injected folder, clock, free-space reader and core.
class QKTessel : public platform::Object {
  QK_OBJECT(QKTessel)

 public:
  using Clock = std::function<platform::NSDate()>;
  using FreeSpaceReader = std::function<int64_t()>;
  using ReadBlock =
      std::function<void(std::optional<std::string> path, std::optional<std::string> text)>;

  static constexpr const char* kFolderName = "TesselLoggerv3";
  static constexpr const char* kTempExtension = ".temp";
  static constexpr const char* kQueueLabel = "com.vantorhalvex.client.tessel";
  static constexpr int64_t kMinimumFreeSpace = 5242880;
  static constexpr double kFreeSpaceCheckInterval = 60;

  struct Options {
    std::filesystem::path logFolder = tesselLogDirectory();
    Clock clock = [] { return std::chrono::system_clock::now(); };
    FreeSpaceReader freeSpace = [] { return freeDiskSpaceInBytes(); };
    // None: the process setting (QKTesselConfigure).
    std::optional<int64_t> maxFileLength;
    // None: a core of its own; the shared writer uses the process's.
    QKTesselCore* core = nullptr;
    bool observeApplication = true;
  };

  // The shared writer, made on first use; its start work is queued then.
  static QKTessel& tessel();

  explicit QKTessel(Options options);
  ~QKTessel() override;

  // Adds one record; an empty text is ignored. Returns at once.
  void writeLog(const std::string& text, unsigned long logType);
  void flush();
  // Deletes every entry of the log listing (the cache stays).
  void clearLogs();
  // Delivers a day's file path and content on the main queue; for today a
  // fresh copy made on the queue right after a flush. Bytes that are not
  // UTF-8 arrive as U+FFFD.
  void filePathForDate(const std::string& day, ReadBlock block);
  // Waits until the work queued so far has run.
  void waitUntilIdle();

  bool hasFreeSpece();
  // Free bytes of the file system that holds the app's folders; -1 when it
  // cannot be measured.
  static int64_t freeDiskSpaceInBytes();
  // 1 on the main thread, else the number in the thread's description.
  static int64_t getThreadNum();
  // The number after "number =" or "num =" between the description's braces;
  // -1 when there is none.
  static int64_t threadNumberFromDescription(std::string_view description);
  // The calling thread's description: "<NSThread: 0x...>{number = N, name = X}".
  static std::string currentThreadDescription();
  // The calling thread's name as it was when first asked; "" for a thread
  // nobody named.
  static std::string currentThreadName();
  void printfLog(const std::string& text, unsigned long type);

  std::string lastLogDate() const;
  const std::filesystem::path& logFolder() const { return folder_; }
  // Today's day name by the writer's clock.
  std::string today() const;

  // Work on a folder, on the caller's thread.
  static std::filesystem::path tesselLogDirectory();
  // The entries whose name holds "-", sorted.
  static std::vector<std::string> localFilesArray(const std::filesystem::path& folder);
  // Day name to the decimal size of its file.
  static std::map<std::string, std::string> allFilesInfo(
      const std::filesystem::path& folder = tesselLogDirectory());
  static std::string logFilePath(const std::string& day,
                                 const std::filesystem::path& folder = tesselLogDirectory());
  static std::string uploadFilePath(const std::string& day,
                                    const std::filesystem::path& folder = tesselLogDirectory());
  static std::string logFileName(const std::string& day) { return day; }
  static uint64_t fileSizeAtPath(const std::string& path);
  static void deleteTesselFile(const std::filesystem::path& folder, const std::string& name);
  // Calendar days from one date's day to the other's in the device's zone.
  static int64_t getDaysFrom(platform::NSDate from, platform::NSDate to);
  static std::string dayName(platform::NSDate date);

  // Process-wide settings (QKTesselConfigure, QKTesselSetConsole).
  static std::atomic<int64_t> maximumFileLength;
  static std::atomic<int64_t> daysKept;
  static std::atomic<bool> consoleEcho;

 private:
  void initAndOpenCLib();
  void addNotification();
  void reTemFile();
  void deleteOutdatedFiles();
  void todayFilePatch(ReadBlock block);

  struct PendingRecord {
    std::string text;
    unsigned long type;
    double localTime;
    std::string threadName;
    bool isMain;
    int64_t threadNumber;
  };
  using Batch = std::vector<PendingRecord>;
  // On the queue: hands the batch's records to the core, in order.
  void writeBatch(Batch& batch);
  // Records after this call go to a batch queued after the work queued next.
  void closeBatch();

  std::filesystem::path folder_;
  Clock clock_;
  FreeSpaceReader freeSpace_;
  std::optional<int64_t> maxFileLength_;
  std::unique_ptr<QKTesselCore> ownCore_;
  QKTesselCore* core_;
  bool observing_ = false;
  std::atomic<double> lastCheckFreeSpace_{0};
  std::string lastLogDate_;  // on the queue
  // Records taken and not yet written, in batches: one queued task writes
  // its batch, and every record that comes while the batch is open joins it,
  // as a task a record cost more than the record's own writing. Any other
  // work queued closes the open batch, so that records stay in order with it.
  std::mutex batchLock_;
  std::shared_ptr<Batch> openBatch_;  // under batchLock_
  // Last: released first, which waits for the queued work.
  std::shared_ptr<platform::DispatchQueue> queue_;
};
