#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

// The levels are bits: errors are always written, debugging while the user
// default kDebugOpenKey is set, network logging unless kNetworkCloseKey is.
enum QKLoggerLevel : unsigned long {
  QKLoggerLevelError = 1,
  QKLoggerLevelDebug = 2,
  QKLoggerLevelNetwork = 4,
};

// The application's log: decides by its level mask, its enable switch and
// its recording switch whether a text becomes a record of the log writer,
// and answers the log viewer's reading requests. logWithLevel() may be
// called from any thread; the switches are atomic.
class QKLoggerManager : public platform::Object {
  QK_OBJECT(QKLoggerManager)

 public:
  static constexpr const char* kDebugOpenKey = "QKLOGGER_DEBUG_OPEN";
  static constexpr const char* kNetworkCloseKey = "QKLOGGER_NETWORK_CLOSE";
  static constexpr const char* kStartRecord = "Start Log Record";
  static constexpr const char* kEndRecord = "End Log Record";

  using ReadCompletion =
      std::function<void(std::optional<std::string> path, std::optional<std::string> text)>;

  static const std::shared_ptr<QKLoggerManager>& sharedInstance();

  // Formats (printf style) only when the text is written.
  void logWithLevel(unsigned long level, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  // Reads the two user defaults into the mask; other bits stay.
  void updateLogLevel();
  // A day's path and text on the main queue (today: a fresh copy). Nothing
  // without a day or a completion.
  void getLogWithDay(const std::string& day, ReadCompletion completion);
  // Day name to its file path, at once, on the caller's thread.
  void getAllLogWithCompletion(
      const std::function<void(const std::map<std::string, std::string>&)>& completion);
  void deleteAllLog();
  // Writes its start or end record whatever the mask and the enable switch.
  void recordLogWith(bool record);
  std::vector<std::string> getAllLogFilePath();

  unsigned long logLevel() const { return logLevel_.load(); }
  void setLogLevel(unsigned long level) { logLevel_.store(level); }
  bool isEnable() const { return enable_.load(); }
  void setEnable(bool enable) { enable_.store(enable); }
  bool isRecord() const { return isRecord_.load(); }
  void setIsRecord(bool record) { isRecord_.store(record); }
  bool displayConsole() const { return displayConsole_.load(); }
  void setDisplayConsole(bool display);

  QKLoggerManager();

 private:
  void initTessel();

  std::atomic<bool> enable_{false};
  std::atomic<bool> isRecord_{false};
  std::atomic<bool> displayConsole_{false};
  std::atomic<unsigned long> logLevel_{0};
};

// The facade's lower layer, callable without an object: each forwards to the
// shared writer or to its folder operations.
void QKTesselConfigure(uint64_t maximumFileLength);
void QKTesselWrite(int64_t type, const std::string& text);
void QKTesselSetConsole(bool console);
void QKTesselClearAll();
std::map<std::string, std::string> QKTesselFilesInfo();
void QKTesselReadDay(const std::string& day, QKLoggerManager::ReadCompletion block);
std::string QKTesselPathForDay(const std::string& day);
