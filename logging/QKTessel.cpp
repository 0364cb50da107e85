#include "logging/QKTessel.h"

#include <pthread.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "logging/QKTesselCore.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"

namespace fs = std::filesystem;

QK_CLASS(QKTessel, platform::Object);

std::atomic<int64_t> QKTessel::maximumFileLength{0};
std::atomic<int64_t> QKTessel::daysKept{0};
std::atomic<bool> QKTessel::consoleEcho{false};

namespace {

constexpr int64_t kDefaultDaysKept = 7;

platform::NSDateFormatter& dayFormatter() {
  // One per thread, as the formatter is not cheap to make.
  thread_local const auto formatter = [] {
    auto f = std::make_shared<platform::NSDateFormatter>();
    f->setLocale(platform::NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
    f->setDateFormat("yyyy-MM-dd");
    return f;
  }();
  return *formatter;
}

// A day file as text. One damaged byte (a caller logged text that is not
// UTF-8, a record torn by a crash) must not hide the whole day: each
// ill-formed sequence reads as U+FFFD and the records around it stay.
std::optional<std::string> readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  if (platform::isValidUTF8(text)) return text;
  std::string repaired;
  icu::UnicodeString::fromUTF8(text).toUTF8String(repaired);
  return repaired;
}

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string trimmed(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

QKTessel& QKTessel::tessel() {
  static auto* writer = [] {
    Options options;
    options.core = &QKTesselCore::process();
    return new QKTessel(std::move(options));
  }();
  return *writer;
}

QKTessel::QKTessel(Options options)
    : folder_(std::move(options.logFolder)),
      clock_(std::move(options.clock)),
      freeSpace_(std::move(options.freeSpace)),
      maxFileLength_(options.maxFileLength),
      core_(options.core) {
  if (!core_) {
    ownCore_ = std::make_unique<QKTesselCore>();
    core_ = ownCore_.get();
  }
  queue_ = platform::DispatchQueue::serial(kQueueLabel);
  queue_->async([this] { initAndOpenCLib(); });
  if (options.observeApplication) addNotification();
  queue_->async([this] { reTemFile(); });
  queue_->async([this] { deleteOutdatedFiles(); });
}

QKTessel::~QKTessel() {
  if (observing_) platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  queue_.reset();  // waits for the queued work, which uses the members below
}

void QKTessel::initAndOpenCLib() {
  int64_t maximum = maxFileLength_.value_or(maximumFileLength.load());
  maximum = std::clamp<int64_t>(maximum, 0, INT32_MAX);
  std::string folder = folder_.string();
  core_->init(folder.c_str(), folder.c_str(), static_cast<int32_t>(maximum));
  std::string day = today();
  core_->open(day.c_str());
  // What the cache kept from a run that died reaches the file now, not only
  // at the next flush.
  core_->flush();
  // Set here, so that the first record after midnight switches files.
  lastLogDate_ = day;
}

void QKTessel::addNotification() {
  if (endsWith(platform::NSBundle::mainBundle()->bundlePath(), ".appex")) return;
  auto& center = platform::NSNotificationCenter::defaultCenter();
  for (const char* name : {platform::UIApplicationWillEnterForegroundNotification,
                           platform::UIApplicationDidEnterBackgroundNotification,
                           platform::UIApplicationWillTerminateNotification}) {
    center.addObserver(this, name, [this](const platform::NSNotification&) { flush(); });
  }
  observing_ = true;
}

void QKTessel::writeLog(const std::string& text, unsigned long logType) {
  if (text.empty()) return;
  double localTime = platform::timeIntervalSince1970(clock_()) * 1000;
  std::string threadName = currentThreadName();
  bool isMain = platform::isMainThread();
  int64_t threadNumber = isMain ? 1 : getThreadNum();
  if (consoleEcho.load()) printfLog(text, logType);
  if (!hasFreeSpece()) return;
  std::lock_guard<std::mutex> hold(batchLock_);
  if (!openBatch_) {
    openBatch_ = std::make_shared<Batch>();
    // Queued under the lock: a batch's task is queued before any record
    // joins it, and after whatever was queued before its first record.
    queue_->async([this, batch = openBatch_] { writeBatch(*batch); });
  }
  openBatch_->push_back({text, logType, localTime, std::move(threadName), isMain, threadNumber});
}

void QKTessel::closeBatch() {
  std::lock_guard<std::mutex> hold(batchLock_);
  openBatch_.reset();
}

void QKTessel::writeBatch(Batch& batch) {
  Batch records;
  {
    std::lock_guard<std::mutex> hold(batchLock_);
    if (openBatch_.get() == &batch) openBatch_.reset();
    records.swap(batch);
  }
  for (const PendingRecord& record : records) {
    std::string day = today();
    if (!lastLogDate_.empty() && lastLogDate_ != day) {
      core_->flush();
      core_->open(day.c_str());
    }
    lastLogDate_ = std::move(day);
    core_->write(static_cast<int32_t>(record.type), record.text.c_str(),
                 static_cast<int64_t>(record.localTime), record.threadName.c_str(),
                 record.threadNumber, record.isMain);
  }
}

void QKTessel::flush() {
  closeBatch();
  queue_->async([this] { core_->flush(); });
}

void QKTessel::waitUntilIdle() {
  queue_->sync([] {});
}

std::string QKTessel::lastLogDate() const {
  std::string day;
  queue_->sync([&] { day = lastLogDate_; });
  return day;
}

void QKTessel::clearLogs() {
  closeBatch();
  queue_->async([this] {
    for (const auto& name : localFilesArray(folder_)) deleteTesselFile(folder_, name);
    core_->recheckFiles();
  });
}

bool QKTessel::hasFreeSpece() {
  double now = platform::timeIntervalSince1970(clock_());
  double last = lastCheckFreeSpace_.load();
  if (now - last <= kFreeSpaceCheckInterval) return true;
  // Another thread that measured in the meantime answers for this record.
  if (!lastCheckFreeSpace_.compare_exchange_strong(last, now)) return true;
  return freeSpace_() > kMinimumFreeSpace;
}

int64_t QKTessel::freeDiskSpaceInBytes() {
  struct statvfs info {};
  if (::statvfs(platform::AppDirectories::home().c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

std::string QKTessel::currentThreadName() {
  // Read once per thread, at its first record: asking the system costs a
  // call per record, and the platform has no way to rename a running thread.
  thread_local const std::string cached = [] {
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return std::string();
    // A thread nobody named carries the program's name, as the main thread.
    std::string program(program_invocation_short_name);
    if (program.substr(0, 15) == name) return std::string();
    return std::string(name);
  }();
  return cached;
}

std::string QKTessel::currentThreadDescription() {
  static std::atomic<int64_t> nextNumber{2};
  thread_local const int64_t number = platform::isMainThread() ? 1 : nextNumber++;
  std::string name = currentThreadName();
  char text[160];
  std::snprintf(text, sizeof text, "<NSThread: %p>{number = %lld, name = %s}",
                static_cast<const void*>(&number), static_cast<long long>(number),
                name.empty() ? "(null)" : name.c_str());
  return text;
}

int64_t QKTessel::getThreadNum() {
  // The description of a thread does not change, nor does its number.
  thread_local const int64_t number = threadNumberFromDescription(currentThreadDescription());
  return number;
}

int64_t QKTessel::threadNumberFromDescription(std::string_view description) {
  size_t open = description.find('{');
  size_t close = description.find('}');
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 1) {
    return -1;
  }
  std::string_view inner = description.substr(open + 1, close - open - 1);
  while (!inner.empty()) {
    size_t comma = inner.find(',');
    std::string_view part = inner.substr(0, comma);
    size_t equals = part.find('=');
    if (equals != std::string_view::npos) {
      std::string key = trimmed(part.substr(0, equals));
      if (key == "num" || key == "number") {
        std::string value(part.substr(equals + 1));
        return std::strtoll(value.c_str(), nullptr, 10);
      }
    }
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  return -1;
}

void QKTessel::printfLog(const std::string& text, unsigned long type) {
  static const int offset = platform::NSTimeZone::systemTimeZone()->secondsFromGMTForDate(
      std::chrono::system_clock::now());
  struct timeval now {};
  ::gettimeofday(&now, nullptr);
  long long seconds = (static_cast<long long>(now.tv_sec) + offset) % 86400;
  if (seconds < 0) seconds += 86400;
  std::printf("%02d:%02d:%02d.%03d [%lu] %s\n", static_cast<int>(seconds / 3600),
              static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
              static_cast<int>(now.tv_usec / 1000), type, text.c_str());
}

std::string QKTessel::today() const {
  return dayName(clock_());
}

std::string QKTessel::dayName(platform::NSDate date) {
  // Every record asks; zones are offset by whole quarter hours, so a day
  // never ends inside a minute and the name of the last minute holds.
  thread_local int64_t lastMinute = INT64_MIN;
  thread_local std::shared_ptr<platform::NSTimeZone> lastZone;
  thread_local std::string lastName;
  auto zone = platform::NSTimeZone::systemTimeZone();
  auto minute = std::chrono::floor<std::chrono::minutes>(date.time_since_epoch()).count();
  if (minute != lastMinute || zone != lastZone) {
    lastName = dayFormatter().stringFromDate(date);
    lastMinute = minute;
    lastZone = std::move(zone);
  }
  return lastName;
}

void QKTessel::filePathForDate(const std::string& day, ReadBlock block) {
  if (!day.empty() && day == today()) {
    // Looked up on the queue, behind the records queued before: the first
    // of them may be what makes today's file.
    closeBatch();
    queue_->async([this, block = std::move(block)]() mutable { todayFilePatch(std::move(block)); });
    return;
  }
  std::optional<std::string> path;
  auto listing = localFilesArray(folder_);
  if (!day.empty() && std::find(listing.begin(), listing.end(), day) != listing.end() &&
      fs::exists(logFilePath(day, folder_))) {
    path = logFilePath(day, folder_);
  }
  std::optional<std::string> text = path ? readText(*path) : std::nullopt;
  platform::DispatchQueue::main().async([block = std::move(block), path, text] {
    if (block) block(path, text);
  });
}

void QKTessel::todayFilePatch(ReadBlock block) {
  core_->flush();
  std::string day = today();
  std::string copy = uploadFilePath(day, folder_);
  std::error_code error;
  fs::remove(copy, error);
  std::optional<std::string> path;
  std::optional<std::string> text;
  if (fs::exists(logFilePath(day, folder_), error) &&
      fs::copy_file(logFilePath(day, folder_), copy, error)) {
    path = copy;
    text = readText(copy);
  }
  platform::DispatchQueue::main().async([block = std::move(block), path, text] {
    if (block) block(path, text);
  });
}

void QKTessel::reTemFile() {
  for (const auto& name : localFilesArray(folder_)) {
    if (endsWith(name, kTempExtension)) deleteTesselFile(folder_, name);
  }
}

void QKTessel::deleteOutdatedFiles() {
  int64_t kept = daysKept.load();
  if (kept <= 0) kept = kDefaultDaysKept;
  auto& formatter = dayFormatter();
  auto todayDate = formatter.dateFromString(today());
  for (const auto& name : localFilesArray(folder_)) {
    if (fs::path(name).has_extension() || name.size() != 10) {
      deleteTesselFile(folder_, name);
      continue;
    }
    auto date = formatter.dateFromString(name);
    if (!date) {
      deleteTesselFile(folder_, name);
      continue;
    }
    if (todayDate && getDaysFrom(*date, *todayDate) >= kept) deleteTesselFile(folder_, name);
  }
  core_->recheckFiles();
}

fs::path QKTessel::tesselLogDirectory() {
  return platform::AppDirectories::documents() / kFolderName;
}

std::vector<std::string> QKTessel::localFilesArray(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.find('-') != std::string::npos) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> QKTessel::allFilesInfo(const fs::path& folder) {
  std::map<std::string, std::string> info;
  for (const auto& name : localFilesArray(folder)) {
    if (fs::path(name).has_extension() || name.size() < 10) continue;
    std::string day = name.substr(0, 10);
    info[day] = std::to_string(fileSizeAtPath(logFilePath(day, folder)));
  }
  return info;
}

std::string QKTessel::logFilePath(const std::string& day, const fs::path& folder) {
  return (folder / logFileName(day)).string();
}

std::string QKTessel::uploadFilePath(const std::string& day, const fs::path& folder) {
  return (folder / (day + kTempExtension)).string();
}

uint64_t QKTessel::fileSizeAtPath(const std::string& path) {
  if (path.empty()) return 0;
  std::error_code error;
  auto size = fs::file_size(path, error);
  return error ? 0 : size;
}

void QKTessel::deleteTesselFile(const fs::path& folder, const std::string& name) {
  std::error_code error;
  fs::remove_all(folder / name, error);
}

int64_t QKTessel::getDaysFrom(platform::NSDate from, platform::NSDate to) {
  auto calendar =
      platform::NSCalendar::calendarWithIdentifier(platform::NSCalendarIdentifierGregorian);
  auto components =
      calendar->components(platform::NSCalendarUnitDay, calendar->startOfDayForDate(from),
                           calendar->startOfDayForDate(to));
  return components.day.value_or(0);
}
