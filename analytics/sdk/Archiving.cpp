#include "analytics/sdk/Archiving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/AtomicFile.h"

namespace {

void putLE32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t getLE32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

uint32_t crcOf(const char* data, size_t size) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// One record longer than this is a damaged length, not an event.
constexpr uint32_t kLargestRecord = 64u << 20;

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Archiving& Archiving::singleton() {
  static Archiving archive;
  return archive;
}

Archiving::~Archiving() { closeLocked(); }

std::filesystem::path Archiving::filePath() const { return platform::AppDirectories::documents() / kFileName; }

std::string Archiving::recordOf(Event& event) {
  const std::string payload = event.encodedText();
  std::string record;
  putLE32(record, static_cast<uint32_t>(payload.size()));
  putLE32(record, crcOf(payload.data(), payload.size()));
  record += payload;
  return record;
}

void Archiving::closeLocked() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void Archiving::loadLocked() {
  // Asked on every save: the home is compared without making its folders.
  if (loaded_ && loadedPath_ == platform::AppDirectories::homeLocation() / "Documents" / kFileName) return;
  const auto path = filePath();
  closeLocked();
  loaded_ = true;
  loadedPath_ = path;
  paramasArray_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string magic = kFileMagic;
  if (bytes.compare(0, magic.size(), magic) != 0) {
    // Not ours (or its header was lost): kept aside, never read again.
    std::error_code error;
    std::filesystem::rename(path, path.string() + ".unreadable", error);
    return;
  }
  size_t at = magic.size();
  while (at + 8 <= bytes.size()) {
    const uint32_t length = getLE32(bytes, at);
    const uint32_t crc = getLE32(bytes, at + 4);
    if (length > kLargestRecord || at + 8 + length > bytes.size()) break;
    if (crcOf(bytes.data() + at + 8, length) != crc) break;
    Json coded = Json::parse(bytes.begin() + static_cast<long>(at + 8),
                             bytes.begin() + static_cast<long>(at + 8 + length), nullptr, false);
    auto event = Event::decode(coded);
    if (!event) break;
    paramasArray_.push_back(std::move(*event));
    at += 8 + length;
  }
  if (at != bytes.size()) {
    // A record cut short by a kill, or damaged: what follows the last whole
    // record goes, so the next append starts on a record's boundary.
    if (::truncate(path.c_str(), static_cast<off_t>(at)) != 0) {
      std::fprintf(stderr, "[VantorAnalytics] could not cut the archive's torn tail: %s\n", std::strerror(errno));
    }
  }
}

bool Archiving::appendLocked(const std::string& record) {
  if (fd_ < 0) {
    const auto path = filePath();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && info.st_size == 0 && !writeAll(fd_, kFileMagic)) return false;
  }
  return writeAll(fd_, record);
}

bool Archiving::rewriteLocked() {
  std::string bytes = kFileMagic;
  for (auto& event : paramasArray_) bytes += recordOf(event);
  closeLocked();
  const auto path = filePath();
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  return platform::writeFileAtomically(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

Event Archiving::eventWithValues(const ArchivingEventValues& values) {
  Event event;
  event.setRandomValue(values.randomValue);
  event.setIC(values.iC);
  event.setTimesTampEvent(values.timesTampEvent);
  event.setNetworkStatus(values.networkStatus);
  event.setUserIDClass(values.userIDClass);
  event.setUserID(values.userID);
  event.setCategory(values.category);
  event.setAction(values.action);
  event.setLabel(values.label);
  event.setValue(values.value);
  event.setMutArray(values.customParams.is_array() ? values.customParams : Json::array());
  event.setSessionId(values.sessionId);
  event.setVisits(values.visit);
  event.setTimestampFirst(values.timestampFirst);
  event.setTimestampPre(values.timestampPre);
  event.setTimestampCur(values.timestampCur);
  return event;
}

void Archiving::saveEventWithRandomValue(const ArchivingEventValues& values) {
  Event event = eventWithValues(values);
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  event_ = event;
  const std::string record = recordOf(event);
  paramasArray_.push_back(std::move(event));
  if (paramasArray_.size() > kMaxEvents) {
    // The oldest go first; dropping a hundred at once keeps the rewrite
    // from coming with every save once the archive is full.
    paramasArray_.erase(paramasArray_.begin(), paramasArray_.begin() + static_cast<long>(kDropCount));
    if (!rewriteLocked()) std::fputs("[VantorAnalytics] could not write the archive\n", stderr);
    return;
  }
  if (!appendLocked(record)) {
    std::fputs("[VantorAnalytics] could not write the archive\n", stderr);
    closeLocked();
  }
}

std::optional<std::vector<Event>> Archiving::searchEvent() {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  std::error_code error;
  if (paramasArray_.empty() && !std::filesystem::exists(filePath(), error)) return std::nullopt;
  return paramasArray_;
}

void Archiving::removeEvent(const std::vector<Event>& batch, size_t limitCount) {
  std::vector<Event> taken(batch.begin(), batch.begin() + static_cast<long>(std::min(batch.size(), limitCount)));
  removeCustomEvent(taken);
}

void Archiving::removeCustomEvent(const std::vector<Event>& events) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  bool removed = false;
  for (Event given : events) {
    const std::string identity = given.identity();
    for (auto it = paramasArray_.begin(); it != paramasArray_.end(); ++it) {
      if (it->identity() != identity) continue;
      paramasArray_.erase(it);
      removed = true;
      break;
    }
  }
  if (removed && !rewriteLocked()) std::fputs("[VantorAnalytics] could not write the archive\n", stderr);
}

std::optional<Event> Archiving::event() {
  std::lock_guard<std::mutex> lock(mutex_);
  return event_;
}

size_t Archiving::count() {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  return paramasArray_.size();
}

void Archiving::resetForTesting() {
  std::lock_guard<std::mutex> lock(mutex_);
  closeLocked();
  loaded_ = false;
  paramasArray_.clear();
  event_.reset();
}
