/*
 * Keeps analytics events in a log file that is mostly appended to, with a matching queue in
 * memory, oldest first. Saving adds an event record under a fresh number; removing adds a record
 * naming the numbers that are gone, and loading replays both to rebuild the queue. When gone
 * records outweigh the kept ones, the file is rewritten from the queue. Public methods that touch
 * the queue take mutex_ and load first, while those ending in Locked leave locking to their
 * caller. The queue must be changed before the log is written, because a write can turn into a
 * full rewrite.
 */
#include "analytics/sdk/Archiving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/AtomicFile.h"

namespace {

// Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void putLE32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t getLE32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // The cast to unsigned char matters: a plain char may be signed, and a byte such as 0xFF would
  // then spread ones over the higher bits.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

uint32_t crcOf(const char* data, size_t size) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// One record longer than this is a damaged length, not an event.
constexpr uint32_t kLargestRecord = 64u << 20;

// A write may take only part of the bytes, so it goes on from where the last one stopped. An
// interrupted call is repeated; any other error, or no progress, gives false and may leave part of
// the bytes written.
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

void putLE64(std::string& out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t getLE64(const std::string& bytes, size_t at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// What a record holds, after its length and CRC-32.
constexpr char kEventRecord = 'E';  // the event's number, then the event as JSON
constexpr char kGoneRecord = 'G';   // the numbers of events that are gone

// Puts 8 bytes before the body: its length, then its CRC-32. The sum covers the kind byte and the
// number as well as the payload, but not the length.
std::string framed(const std::string& body) {
  std::string record;
  record.reserve(body.size() + 8);
  putLE32(record, static_cast<uint32_t>(body.size()));
  putLE32(record, crcOf(body.data(), body.size()));
  record += body;
  return record;
}

// The body is 9 bytes longer than the payload. With a payload of 100 bytes the body has 109 and
// the whole record 117.
std::string eventRecord(uint64_t number, const std::string& payload) {
  std::string body(1, kEventRecord);
  putLE64(body, number);
  body += payload;
  return framed(body);
}

std::string goneRecord(const std::vector<uint64_t>& numbers) {
  std::string body(1, kGoneRecord);
  for (uint64_t number : numbers) putLE64(body, number);
  return framed(body);
}

// Parses without exceptions, so broken JSON reaches Event::decode as a discarded value instead of
// throwing while the archive loads.
std::optional<Event> eventOf(const std::string& bytes, size_t from, size_t to) {
  Json coded = Json::parse(bytes.begin() + static_cast<long>(from),
                           bytes.begin() + static_cast<long>(to), nullptr, false);
  return Event::decode(coded);
}

}  // namespace

Archiving& Archiving::singleton() {
  // Never destroyed: a batch's reply can still come on a worker while the
  // process exits, and its removal writes to the archive.
  static Archiving* archive = new Archiving;
  return *archive;
}

Archiving::~Archiving() { closeLocked(); }

std::filesystem::path Archiving::filePath() const { return platform::AppDirectories::documents() / kFileName; }

void Archiving::closeLocked() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void Archiving::loadLocked() {
  // Asked on every save: the home is compared without making its folders.
  if (loaded_ && loadedPath_ == platform::AppDirectories::homeLocation() / "Documents" / kFileName) return;
  const auto path = filePath();
  // The descriptor may belong to the file of a former home, so it is closed and all state cleared
  // before the new path is read.
  closeLocked();
  loaded_ = true;
  loadedPath_ = path;
  entries_.clear();
  nextNumber_ = 1;
  fileBytes_ = keptBytes_ = 0;
  rewriteDue_ = false;
  std::ifstream in(path, std::ios::binary);
  // No file is the normal first start: the archive is empty and the first append creates it.
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string magic = kFileMagic;
  const std::string eventsOnly = kEventsOnlyFileMagic;
  if (bytes.compare(0, magic.size(), magic) == 0) return readLocked(bytes, false);
  if (bytes.compare(0, eventsOnly.size(), eventsOnly) == 0) {
    // Written by an earlier version: read once, then kept in this form.
    readLocked(bytes, true);
    if (!rewriteLocked()) std::fputs("[VantorAnalytics] could not convert the archive\n", stderr);
    return;
  }
  // Not ours (or its header was lost): kept aside, never read again.
  std::error_code error;
  std::filesystem::rename(path, path.string() + ".unreadable", error);
}

// Replays the log up to the first record that is too long, incomplete, fails its CRC or has an
// unknown form. Everything after that point is given up, since without a good length the next
// boundary cannot be found.
void Archiving::readLocked(const std::string& bytes, bool eventsOnly) {
  const size_t headerSize = std::strlen(eventsOnly ? kEventsOnlyFileMagic : kFileMagic);
  std::vector<Entry> read;
  std::unordered_set<uint64_t> gone;
  size_t at = headerSize;
  while (at + 8 <= bytes.size()) {
    const uint32_t length = getLE32(bytes, at);
    const uint32_t crc = getLE32(bytes, at + 4);
    if (length > kLargestRecord || at + 8 + length > bytes.size()) break;
    const size_t from = at + 8;
    const size_t to = from + length;
    if (crcOf(bytes.data() + from, length) != crc) break;
    if (eventsOnly) {
      auto event = eventOf(bytes, from, to);
      if (!event) break;
      // The older form has no numbers, so they are given in file order. The record size stays 0
      // until the rewrite that follows sets it.
      read.push_back({nextNumber_++, event->identity(), std::move(*event), 0});
    } else if (length >= 9 && bytes[from] == kEventRecord) {
      auto event = eventOf(bytes, from + 9, to);
      if (!event) break;
      const uint64_t number = getLE64(bytes, from + 1);
      // Counts events that are later found to be gone too. With event 7 and its removal still in
      // the file, the next number is 8; using 7 again would let the old removal hide the new event
      // on the next load.
      nextNumber_ = std::max(nextNumber_, number + 1);
      // The 8 is the frame before the body, so the size matches what saving and rewriting count.
      read.push_back({number, event->identity(), std::move(*event), 8 + length});
    } else if (length >= 1 && (length - 1) % 8 == 0 && bytes[from] == kGoneRecord) {
      for (size_t n = from + 1; n < to; n += 8) gone.insert(getLE64(bytes, n));
    } else {
      break;
    }
    at = to;
  }
  // Removals are applied only after the whole log is read, since the record that names an event
  // stands after it.
  for (auto& entry : read) {
    if (gone.count(entry.number)) continue;
    keptBytes_ += entry.recordBytes;
    entries_.push_back(std::move(entry));
  }
  fileBytes_ = at;
  if (at != bytes.size()) {
    // A record cut short by a kill, or damaged: what follows the last whole
    // record goes, so the next append starts on a record's boundary.
    if (::truncate(filePath().c_str(), static_cast<off_t>(at)) != 0) {
      std::fprintf(stderr, "[VantorAnalytics] could not cut the archive's torn tail: %s\n", std::strerror(errno));
    }
  }
}

bool Archiving::appendLocked(const std::string& record) {
  // A due rewrite writes the whole queue, which already holds this change, so the record itself
  // need not be appended.
  if (rewriteDue_) return rewriteLocked();
  if (fd_ < 0) {
    const auto path = filePath();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    // The size is taken from the file itself. A size of 0 means it was just created or is empty,
    // and the header must come before any record.
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return false;
    fileBytes_ = static_cast<uint64_t>(info.st_size);
    if (fileBytes_ == 0) {
      if (!writeAll(fd_, kFileMagic)) return false;
      fileBytes_ = std::strlen(kFileMagic);
    }
  }
  if (!writeAll(fd_, record)) return false;
  fileBytes_ += record.size();
  return true;
}

// Writes only what the queue holds, so removal records and the events they name vanish together.
// Events keep their numbers.
bool Archiving::rewriteLocked() {
  std::string bytes = kFileMagic;
  keptBytes_ = 0;
  for (auto& entry : entries_) {
    const std::string record = eventRecord(entry.number, entry.event.encodedText());
    entry.recordBytes = record.size();
    keptBytes_ += record.size();
    bytes += record;
  }
  // Closed so that the next append opens the file now at this path, not one that was replaced.
  closeLocked();
  const auto path = filePath();
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  // The flag stays set after a failure, so later appends try the whole rewrite again rather than
  // add records to a file that was not brought up to date.
  rewriteDue_ = !platform::writeFileAtomically(path, reinterpret_cast<const uint8_t*>(bytes.data()),
                                               bytes.size());
  if (!rewriteDue_) fileBytes_ = bytes.size();
  return !rewriteDue_;
}

void Archiving::compactLocked() {
  const uint64_t header = std::strlen(kFileMagic);
  if (rewriteDue_ || fileBytes_ <= header) return;
  if (entries_.empty()) {
    // Nothing kept: the log starts again; the open descriptor appends after
    // the header.
    const int cut = fd_ >= 0 ? ::ftruncate(fd_, static_cast<off_t>(header))
                             : ::truncate(filePath().c_str(), static_cast<off_t>(header));
    if (cut == 0) fileBytes_ = header;
    return;
  }
  // What is neither header nor kept event is waste, removal records included. The min() keeps the
  // unsigned subtraction from wrapping when keptBytes_ is the larger.
  const uint64_t goneBytes = fileBytes_ - header - std::min(keptBytes_, fileBytes_ - header);
  // Both limits must be passed, so small logs are left alone and a rewrite copies less than it
  // frees. With 1000 bytes kept and 3000 after the header, 2000 are waste: enough against the
  // second limit, but the first must hold too.
  if (goneBytes > kCompactionBytes && goneBytes > keptBytes_ && !rewriteLocked())
    std::fputs("[VantorAnalytics] could not write the archive\n", stderr);
}

// Expects the events to have left the queue already. An empty list writes nothing.
void Archiving::dropLocked(std::vector<uint64_t> numbers) {
  if (numbers.empty()) return;
  if (!appendLocked(goneRecord(numbers))) {
    std::fputs("[VantorAnalytics] could not write the archive\n", stderr);
    closeLocked();
  }
  compactLocked();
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
  // Anything but an array, null included, becomes an empty array.
  event.setMutArray(values.customParams.is_array() ? values.customParams : Json::array());
  event.setSessionId(values.sessionId);
  event.setVisits(values.visit);
  event.setTimestampFirst(values.timestampFirst);
  event.setTimestampPre(values.timestampPre);
  event.setTimestampCur(values.timestampCur);
  return event;
}

// Encoding is done before the lock is taken, so other threads wait only for the queue and the
// write. A failed write is reported on stderr, and the event stays in memory.
void Archiving::saveEventWithRandomValue(const ArchivingEventValues& values) {
  Event event = eventWithValues(values);
  const std::string payload = event.encodedText();
  std::string identity = event.identity();
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  // Copied before the event is moved into the queue. event() answers this last saved one, even
  // after it has been removed from the archive.
  event_ = event;
  const uint64_t number = nextNumber_++;
  const std::string record = eventRecord(number, payload);
  entries_.push_back({number, std::move(identity), std::move(event), record.size()});
  keptBytes_ += record.size();
  if (!appendLocked(record)) {
    std::fputs("[VantorAnalytics] could not write the archive\n", stderr);
    closeLocked();
  }
  if (entries_.size() <= kMaxEvents) return;
  // The oldest go first; a hundred at once keeps the record of their going
  // from coming with every save once the archive is full.
  std::vector<uint64_t> dropped;
  for (size_t i = 0; i < kDropCount && !entries_.empty(); ++i) {
    dropped.push_back(entries_.front().number);
    keptBytes_ -= std::min<uint64_t>(keptBytes_, entries_.front().recordBytes);
    entries_.pop_front();
  }
  dropLocked(std::move(dropped));
}

// Tells two empty cases apart: nothing at all when there is no file, an empty list when the file
// exists but holds no events.
std::optional<std::vector<Event>> Archiving::searchEvent() {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  std::error_code error;
  if (entries_.empty() && !std::filesystem::exists(filePath(), error)) return std::nullopt;
  std::vector<Event> events;
  events.reserve(entries_.size());
  for (const auto& entry : entries_) events.push_back(entry.event);
  return events;
}

std::vector<Event> Archiving::oldestEvents(size_t limit) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  std::vector<Event> events;
  for (size_t i = 0; i < limit && i < entries_.size(); ++i) events.push_back(entries_[i].event);
  return events;
}

// Only the first limitCount events of the batch are removed: of 30 with a limit of 20, the last 10
// stay. A limit above the batch size takes them all.
void Archiving::removeEvent(const std::vector<Event>& batch, size_t limitCount) {
  std::vector<Event> taken(batch.begin(), batch.begin() + static_cast<long>(std::min(batch.size(), limitCount)));
  removeCustomEvent(taken);
}

void Archiving::removeCustomEvent(const std::vector<Event>& events) {
  // Counts instead of a plain set, so equal identities are matched one for one: two in the batch
  // remove at most two entries, and a third in the archive stays.
  std::unordered_map<std::string, size_t> wanted;
  for (Event given : events) ++wanted[given.identity()];
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  // A batch is the oldest events, so the search seldom goes far.
  std::vector<uint64_t> gone;
  std::vector<bool> goes(entries_.size(), false);
  // Ends the search once every event given has been matched. One that is no longer in the archive
  // keeps it above 0, and the whole queue is then searched.
  size_t left = events.size();
  for (size_t i = 0; i < entries_.size() && left > 0; ++i) {
    auto found = wanted.find(entries_[i].identity);
    if (found == wanted.end() || found->second == 0) continue;
    --found->second;
    --left;
    goes[i] = true;
    gone.push_back(entries_[i].number);
  }
  if (gone.empty()) return;
  size_t prefix = 0;
  while (prefix < goes.size() && goes[prefix]) ++prefix;
  // True when the removed entries all stand at the front, so popping them is enough. Removing
  // positions 0 and 1 gives 2 and 2; removing 0, 1 and 3 gives 2 and 3, and the queue is rebuilt
  // instead.
  if (prefix == gone.size()) {
    for (size_t i = 0; i < prefix; ++i) {
      keptBytes_ -= std::min<uint64_t>(keptBytes_, entries_.front().recordBytes);
      entries_.pop_front();
    }
  } else {
    std::deque<Entry> kept;
    size_t i = 0;
    for (auto& entry : entries_) {
      if (goes[i++]) {
        keptBytes_ -= std::min<uint64_t>(keptBytes_, entry.recordBytes);
      } else {
        kept.push_back(std::move(entry));
      }
    }
    entries_ = std::move(kept);
  }
  dropLocked(std::move(gone));
}

std::optional<Event> Archiving::event() {
  std::lock_guard<std::mutex> lock(mutex_);
  return event_;
}

size_t Archiving::count() {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  return entries_.size();
}

// Forgets the memory state but leaves the file, so the next call that loads reads it again as
// after a restart.
void Archiving::resetForTesting() {
  std::lock_guard<std::mutex> lock(mutex_);
  closeLocked();
  loaded_ = false;
  entries_.clear();
  event_.reset();
}
