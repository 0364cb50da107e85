#include "logging/QKTesselCore.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "platform/foundation/Check.h"

namespace {

std::string withSlash(std::string folder) {
  if (folder.back() != '/') folder += '/';
  return folder;
}

// Creates the missing folders of the path; failures show later, when a file
// in it cannot be opened.
void makeFolders(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::absolute(folder, error), error);
}

bool exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// The count of a marker: its eight digits, read up to the first that is
// none.
size_t markerCount(const char* marker) {
  size_t count = 0;
  for (size_t i = 4; i < 12 && marker[i] >= '0' && marker[i] <= '9'; ++i) {
    count = count * 10 + static_cast<size_t>(marker[i] - '0');
  }
  return count;
}

// cJSON's printed text, freed with it.
struct PrintedJson {
  explicit PrintedJson(cJSON* object) : text(object ? cJSON_PrintUnformatted(object) : nullptr) {}
  ~PrintedJson() { cJSON_free(text); }
  char* text;
};

// A text as cJSON prints a string: quoted; the quote, the backslash and the
// bytes below 32 escaped (the short escapes where JSON has one, else
// \u00XX in lower case); every other byte as it is. Null prints as "".
void appendJsonString(std::string& out, const char* text) {
  out += '"';
  if (!text) text = "";
  const char* run = text;
  const char* at = text;
  for (;; ++at) {
    const auto c = static_cast<unsigned char>(*at);
    if (c == 0) break;
    if (c > 31 && c != '"' && c != '\\') continue;
    out.append(run, static_cast<size_t>(at - run));
    run = at + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out.append(run, static_cast<size_t>(at - run));
  out += '"';
}

void appendInteger(std::string& out, int64_t value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

struct JsonObject {
  JsonObject() : object(cJSON_CreateObject()) {}
  ~JsonObject() { cJSON_Delete(object); }
  cJSON* object;
};

}  // namespace

QKTesselCore::~QKTesselCore() {
  if (current_) {
    closeStream();
    delete current_;
  }
  if (mapping_) ::munmap(mapping_, kCacheSize);
  std::free(spare_);
}

QKTesselCore& QKTesselCore::process() {
  static auto* core = new QKTesselCore();  // the mapped cache outlives every caller
  return *core;
}

size_t QKTesselCore::cacheLength() const {
  return cache_ ? length_ : 0;
}

std::string_view QKTesselCore::cacheText() const {
  return cache_ ? std::string_view(cache_, cacheLength()) : std::string_view();
}

int32_t QKTesselCore::init(const char* cacheFolder, const char* logFolder, int32_t maxFileLength) {
  sequence_.check("QKTesselCore::init");
  if (initialised_ || !cacheFolder || !*cacheFolder || !logFolder || !*logFolder) {
    return kInitRefused;
  }
  maxFileLength_ = maxFileLength > 0 ? maxFileLength : kDefaultMaxFileLength;
  try {
    cachePath_ = withSlash(cacheFolder) + kCacheFolderName + "/";
    makeFolders(cachePath_);
    cachePath_ += kCacheFileName;
    logFolder_ = withSlash(logFolder);
    makeFolders(logFolder_);
  } catch (const std::bad_alloc&) {
    cachePath_.clear();
    logFolder_.clear();
    return kInitNoMemory;
  }

  int32_t status;
  if (cache_) {
    kind_ = CacheKind::Mapped;
    status = kInitMapped;
  } else if (spare_) {
    kind_ = CacheKind::Memory;
    cache_ = spare_;
    length_ = ::strnlen(spare_, kCacheSize - 1);
    status = kInitMemory;
  } else {
    kind_ = setUpCache();
    status = kind_ == CacheKind::Mapped ? kInitMapped : kInitMemory;
  }
  if (kind_ == CacheKind::None) {
    cachePath_.clear();
    logFolder_.clear();
    return kInitNoCache;
  }
  initialised_ = true;
  if (!current_) {
    current_ = new (std::nothrow) CurrentFile();
    if (!current_) {
      initialised_ = false;
      return kInitNoMemory;
    }
  }
  return status;
}

QKTesselCore::CacheKind QKTesselCore::setUpCache() {
  int fd = ::open(cachePath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    struct stat info {};
    bool sized = ::fstat(fd, &info) == 0;
    if (sized && info.st_size < static_cast<off_t>(kCacheSize)) {
      static const char zeros[kCacheSize] = {};
      sized = ::pwrite(fd, zeros, kCacheSize, 0) == static_cast<ssize_t>(kCacheSize) &&
              ::fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(kCacheSize);
    }
    if (sized) {
      void* region = ::mmap(nullptr, kCacheSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (region != MAP_FAILED) {
        if (exists(cachePath_)) {
          mapping_ = static_cast<char*>(region);
        } else {
          ::munmap(region, kCacheSize);
        }
      }
    }
    ::close(fd);
  }
  if (mapping_) {
    // A damaged file must not make the text run to the region's end or
    // carry bytes after it that a later append would join.
    size_t length = ::strnlen(mapping_, kCacheSize - 1);
    std::memset(mapping_ + length, 0, kCacheSize - length);
    length_ = length;
  }
  spare_ = static_cast<char*>(std::calloc(kCacheSize, 1));
  if (mapping_) {
    cache_ = mapping_;
    return CacheKind::Mapped;
  }
  if (spare_) {
    cache_ = spare_;
    length_ = 0;
    return CacheKind::Memory;
  }
  return CacheKind::None;
}

void QKTesselCore::closeStream() {
  if (current_->stream) std::fclose(current_->stream);
  current_->stream = nullptr;
  current_->streamState = 2;
}

// Opens the current file for appending; the recorded length is its length.
static bool openStream(const std::string& path, FILE** stream, int64_t* length) {
  // Logs are the user's alone: made 0600, not by the umask.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  *stream = ::fdopen(fd, "a+");
  if (!*stream) {
    ::close(fd);
    return false;
  }
  std::fseek(*stream, 0, SEEK_END);
  *length = std::ftell(*stream);
  return true;
}

// The current file was deleted while open (the log was cleared): it is made
// again, empty.
bool QKTesselCore::reopenIfGone() {
  if (exists(current_->path)) return true;
  closeStream();
  makeFolders(logFolder_);
  current_->fileLength = 0;
  current_->lastMarker = -1;
  if (!openStream(current_->path, &current_->stream, &current_->fileLength)) {
    current_->streamState = 0;
    return false;
  }
  current_->streamState = 1;
  return true;
}

int32_t QKTesselCore::open(const char* name) {
  sequence_.check("QKTesselCore::open");
  if (!initialised_) return kOpenNotInitialised;
  open_ = false;
  if (!name || !*name || !cache_ || logFolder_.empty()) return kOpenRefused;
  if (current_) {
    if (current_->pendingLength != 0) flushCurrent();
    closeStream();
    current_->path.clear();
    current_->pendingLength = 0;
  } else {
    current_ = new (std::nothrow) CurrentFile();
    if (!current_) return kOpenNoMemory;
  }
  try {
    current_->path = logFolder_ + name;
  } catch (const std::bad_alloc&) {
    return kOpenNoMemory;
  }
  current_->fileLength = 0;
  current_->lastMarker = -1;
  checkFiles_ = true;
  if (!openStream(current_->path, &current_->stream, &current_->fileLength)) {
    current_->streamState = 0;
    return kOpenFailed;
  }
  current_->streamState = 1;

  if (kind_ == CacheKind::Mapped) {
    JsonObject header;
    if (header.object && cJSON_AddNumberToObject(header.object, "tessel_version", 3) &&
        cJSON_AddStringToObject(header.object, "file", name)) {
      PrintedJson printed(header.object);
      if (printed.text) {
        size_t length = std::strlen(printed.text);
        if (cacheLength() <= length && length + 1 < kCacheSize) {
          std::memcpy(cache_, printed.text, length);
          cache_[length] = '\n';
          std::memset(cache_ + length + 1, 0, kCacheSize - length - 1);
          length_ = length + 1;
          current_->pendingLength = static_cast<int32_t>(length + 1);
        }
      }
    }
  } else {
    current_->pendingLength = 0;
  }
  open_ = true;
  return kOpenDone;
}

int32_t QKTesselCore::write(int32_t type,
                            const char* text,
                            int64_t localTime,
                            const char* threadName,
                            int64_t threadID,
                            bool isMainThread) {
  sequence_.check("QKTesselCore::write");
  if (!initialised_ || !current_ || !open_) return kWriteRefused;
  // Looking for both files costs two system calls, more than the rest of a
  // record that stays in the cache: only when something may have changed.
  if (checkFiles_ && !reopenIfGone()) return kWriteRefused;
  if (current_->fileLength > maxFileLength_) return kWriteFileFull;
  if (std::exchange(checkFiles_, false) && kind_ == CacheKind::Mapped && !exists(cachePath_)) {
    // The cache file went away: its mapping keeps nothing for the next
    // start, so the records go through the spare block from now on.
    ::munmap(mapping_, kCacheSize);
    mapping_ = nullptr;
    if (spare_) {
      kind_ = CacheKind::Memory;
      cache_ = spare_;
      length_ = ::strnlen(spare_, kCacheSize - 1);
      current_->pendingLength = 0;
    } else {
      kind_ = CacheKind::None;
      cache_ = nullptr;
      initialised_ = false;
      open_ = false;
      return kWriteRefused;
    }
  }

  // Printed straight into a line kept for the next record, as cJSON prints
  // the object of these members: building the object cost seven allocations
  // a record.
  std::string& json = line_;
  try {
    json.clear();
    json += R"({"content":)";
    appendJsonString(json, text);
    json += R"(,"type":)";
    appendInteger(json, type);
    json += R"(,"localTime":)";
    appendInteger(json, localTime);
    json += R"(,"threadName":)";
    appendJsonString(json, threadName);
    json += R"(,"threadID":)";
    appendInteger(json, threadID);
    json += isMainThread ? R"(,"isMainThread":true})" : R"(,"isMainThread":false})";
  } catch (const std::bad_alloc&) {
    return kWriteNoMemory;
  }

  // The text with its terminating zero, in pieces of kPieceSize bytes: a text
  // of exactly kPieceSize bytes ends with an empty piece. A cut that would
  // fall inside a character moves back to its first byte, so that every line
  // is UTF-8 on its own; stray bytes are cut where they fall.
  std::string_view line(json);
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
  const size_t withZero = line.size() + 1;
  for (size_t start = 0; start < withZero;) {
    size_t end = std::min(start + kPieceSize, withZero);
    if (end < line.size()) {
      auto cut = static_cast<int32_t>(end - start);
      U8_SET_CP_START(bytes + start, 0, cut);
      end = start + static_cast<size_t>(cut);
    }
    appendPiece(line.substr(start, std::min(end, line.size()) - start));
    start = end;
  }
  return kWriteDone;
}

void QKTesselCore::appendPiece(std::string_view piece) {
  if (!current_ || !open_ || !cache_) return;
  size_t length = cacheLength();
  if (length + piece.size() + 1 > kCacheSize - 1) {
    flushCurrent(/*filePresent=*/true);
    emptyCache();
    if (current_->stream) {
      size_t written = writeMarker(0) ? kMarkerSize : 0;
      bool complete = std::fflush(current_->stream) == 0 && written == kMarkerSize;
      current_->fileLength += static_cast<int64_t>(written);
      wrote(complete, 0);
    }
    length = 0;
  }
  std::memcpy(cache_ + length, piece.data(), piece.size());
  cache_[length + piece.size()] = '\n';
  length += piece.size() + 1;
  length_ = length;
  current_->pendingLength = static_cast<int32_t>(length);
  if (current_->fileLength == 0 || kind_ == CacheKind::Memory ||
      (kind_ == CacheKind::Mapped && length >= kFlushThreshold)) {
    flushCurrent(/*filePresent=*/true);
  }
}

void QKTesselCore::emptyCache() {
  // For the mapped cache this zeroes the file as well: the mapping is shared
  // with it.
  std::memset(cache_, 0, kCacheSize);
  length_ = 0;
}

bool QKTesselCore::writeMarker(size_t count) {
  char marker[kMarkerSize + 1];
  std::snprintf(marker, sizeof marker, "----%08d----", static_cast<int>(count));
  return std::fwrite(marker, 1, kMarkerSize, current_->stream) == kMarkerSize;
}

void QKTesselCore::wrote(bool succeeded, size_t count) {
  if (succeeded) {
    current_->lastMarker = static_cast<int64_t>(count);
    return;
  }
  // The file may be gone, or hold less than meant: look again, and read
  // what its last marker says.
  current_->lastMarker = -1;
  checkFiles_ = true;
}

int32_t QKTesselCore::flush() {
  sequence_.check("QKTesselCore::flush");
  if (!initialised_ || !current_) return kFlushRefused;
  flushCurrent();
  // Flushes come when the app changes state or a day's log is read: a
  // moment to look for the cache file again as well.
  checkFiles_ = true;
  return kFlushDone;
}

void QKTesselCore::recheckFiles() {
  sequence_.check("QKTesselCore::recheckFiles");
  checkFiles_ = true;
}

size_t QKTesselCore::lastMarkerCount() {
  if (current_->lastMarker >= 0) return static_cast<size_t>(current_->lastMarker);
  // Read at the length this core gave the file: while it holds the file
  // open nothing else writes it, so the count read stays true until the
  // next marker it writes.
  char marker[kMarkerSize] = {};
  size_t count = 0;
  if (current_->fileLength >= static_cast<int64_t>(kMarkerSize) &&
      ::pread(::fileno(current_->stream), marker, kMarkerSize,
              static_cast<off_t>(current_->fileLength) - static_cast<off_t>(kMarkerSize)) ==
          static_cast<ssize_t>(kMarkerSize)) {
    count = markerCount(marker);
  }
  current_->lastMarker = static_cast<int64_t>(count);
  return count;
}

void QKTesselCore::flushCurrent(bool filePresent) {
  if (current_->path.empty() || (!filePresent && !reopenIfGone()) || !current_->stream || !cache_) {
    return;
  }
  FILE* stream = current_->stream;
  size_t length = cacheLength();
  size_t from = 0;
  if (current_->fileLength > 0) {
    size_t count = lastMarkerCount();
    if (count == length) {
      current_->pendingLength = 0;
      return;
    }
    // A count past the text's end was made from another cache state (the
    // spare block took over, or the date went back): none of this text is
    // known to be in the file, so the file gets all of it.
    from = count > length ? 0 : count;
  }
  size_t written = std::fwrite(cache_ + from, 1, length - from, stream);
  bool complete = written == length - from;
  if (writeMarker(length)) {
    written += kMarkerSize;
  } else {
    complete = false;
  }
  complete = std::fflush(stream) == 0 && complete;
  current_->fileLength += static_cast<int64_t>(written);
  current_->pendingLength = 0;
  wrote(complete, length);
}

int32_t ctessel_init(const char* cacheFolder, const char* logFolder, int32_t maxFileLength) {
  return QKTesselCore::process().init(cacheFolder, logFolder, maxFileLength);
}

int32_t ctessel_open(const char* name) {
  return QKTesselCore::process().open(name);
}

int32_t ctessel_write(int32_t type,
                      const char* text,
                      int64_t localTime,
                      const char* threadName,
                      int64_t threadID,
                      bool isMainThread) {
  return QKTesselCore::process().write(type, text, localTime, threadName, threadID, isMainThread);
}

int32_t ctessel_flush() {
  return QKTesselCore::process().flush();
}
