/*
 * Filters log texts by an enable switch, a recording switch and a level mask, then hands those
 * that pass to the shared QKTessel writer through the free functions at the end. The constructor
 * configures the writer and builds the mask before the shared instance is enabled. A changed user
 * default has no effect until updateLogLevel() reads it into the mask. Reading, listing and
 * clearing skip the switches and the mask.
 */
#include "logging/QKLoggerManager.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <utility>

#include "logging/QKTessel.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/foundation/NSUserDefaults.h"

QK_CLASS(QKLoggerManager, platform::Object);

namespace {

constexpr uint64_t kMaximumFileLength = 10485760;

// Our own calls do not throw; a failure below them is reported to the
// system log and ends only the call.
template <class F>
void guarded(const char* message, F&& work) {
  // Only exceptions derived from std::exception stop here. The message goes to stderr because
  // logging it would re-enter the writer that has just failed.
  try {
    work();
  } catch (const std::exception&) {
    std::fprintf(stderr, "%s\n", message);
  }
}

std::string formatted(const char* format, va_list arguments) {
  va_list copy;
  // vsnprintf uses up the list it is given, so measuring takes a copy and the original stays for
  // the writing pass. The text "abc" measures 3, is written into 4 bytes to fit the terminating
  // null, then cut back to 3.
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, arguments);
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace

// Never destroyed, as the writer under it: threads still running while the
// process's statics go (a network reply on its delegate queue, say) may log.
const std::shared_ptr<QKLoggerManager>& QKLoggerManager::sharedInstance() {
  static const auto* manager = new std::shared_ptr<QKLoggerManager>([] {
    auto m = std::make_shared<QKLoggerManager>();
    m->setEnable(true);
    return m;
  }());
  return *manager;
}

QKLoggerManager::QKLoggerManager() {
  initTessel();
}

void QKLoggerManager::initTessel() {
  QKTesselConfigure(kMaximumFileLength);
  setDisplayConsole(false);
  // Error has to be set first: updateLogLevel() changes the debug and network bits alone, so with
  // neither default set the mask goes from 1 to 5.
  setLogLevel(QKLoggerLevelError);
  updateLogLevel();
}

void QKLoggerManager::setDisplayConsole(bool display) {
  displayConsole_.store(display);
  QKTesselSetConsole(display);
}

void QKLoggerManager::updateLogLevel() {
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  unsigned long level = logLevel_.load();
  if (defaults->boolForKey(kDebugOpenKey)) {
    level |= QKLoggerLevelDebug;
  } else {
    level &= ~static_cast<unsigned long>(QKLoggerLevelDebug);
  }
  if (defaults->boolForKey(kNetworkCloseKey)) {
    level &= ~static_cast<unsigned long>(QKLoggerLevelNetwork);
  } else {
    level |= QKLoggerLevelNetwork;
  }
  logLevel_.store(level);
}

void QKLoggerManager::logWithLevel(unsigned long level, const char* format, ...) {
  if (!isEnable() || !format) return;
  // One shared bit is enough: level 3 passes mask 5 through bit 1, while level 0 shares none and
  // is written only during recording.
  if (!isRecord() && (logLevel() & level) == 0) return;
  va_list arguments;
  va_start(arguments, format);
  std::string text = formatted(format, arguments);
  va_end(arguments);
  guarded("日志写入出错", [&] { QKTesselWrite(static_cast<int64_t>(level), text); });
}

void QKLoggerManager::getLogWithDay(const std::string& day, ReadCompletion completion) {
  if (day.empty() || !completion) return;
  guarded("日志获取出错", [&] { QKTesselReadDay(day, std::move(completion)); });
}

void QKLoggerManager::getAllLogWithCompletion(
    const std::function<void(const std::map<std::string, std::string>&)>& completion) {
  if (!completion) return;
  guarded("日志获取出错", [&] {
    std::map<std::string, std::string> paths;
    for (const auto& [day, size] : QKTesselFilesInfo()) paths[day] = QKTesselPathForDay(day);
    completion(paths);
  });
}

void QKLoggerManager::deleteAllLog() {
  guarded("清除日志出错", [] { QKTesselClearAll(); });
}

void QKLoggerManager::recordLogWith(bool record) {
  guarded("日志录制出错", [&] {
    setIsRecord(record);
    QKTesselWrite(QKLoggerLevelDebug, record ? kStartRecord : kEndRecord);
  });
}

std::vector<std::string> QKLoggerManager::getAllLogFilePath() {
  std::vector<std::string> paths;
  guarded("获取日志出错", [&] {
    for (const auto& [day, size] : QKTesselFilesInfo()) {
      std::string path = QKTesselPathForDay(day);
      // Days with an empty path are dropped here, whereas getAllLogWithCompletion() keeps them.
      // After a failure the paths gathered so far are returned.
      if (!path.empty()) paths.push_back(std::move(path));
    }
  });
  return paths;
}

void QKTesselConfigure(uint64_t maximumFileLength) {
  QKTessel::maximumFileLength.store(static_cast<int64_t>(maximumFileLength));
  int64_t unset = 0;
  // Seven applies only while daysKept is still 0; a value set earlier survives, unlike the length
  // above, which is replaced on every call.
  QKTessel::daysKept.compare_exchange_strong(unset, 7);
}

void QKTesselWrite(int64_t type, const std::string& text) {
  QKTessel::tessel().writeLog(text, static_cast<unsigned long>(type));
}

void QKTesselSetConsole(bool console) {
  QKTessel::consoleEcho.store(console);
}

void QKTesselClearAll() {
  QKTessel::tessel().clearLogs();
}

std::map<std::string, std::string> QKTesselFilesInfo() {
  return QKTessel::allFilesInfo();
}

void QKTesselReadDay(const std::string& day, QKLoggerManager::ReadCompletion block) {
  QKTessel::tessel().filePathForDate(day, std::move(block));
}

std::string QKTesselPathForDay(const std::string& day) {
  return QKTessel::logFilePath(day);
}
