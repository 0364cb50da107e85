#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// Message types of the framework log: one bit each.
enum QKMLogType : int64_t {
  QKMLogTypeError = 1,
  QKMLogTypeWarning = 2,
  QKMLogTypeInfo = 4,
  QKMLogTypeDebug = 8,
  QKMLogTypeVerbose = 16,
};

using QKMLogBlock = std::function<void(int64_t type, const std::string& text)>;

// The module framework's levelled log. It writes nowhere itself: a message
// whose type passes the level mask goes to the callback the host installed,
// and is dropped when there is none.
//
// Set the level and callback during start-up; they are read without a lock.
class QKMLog {
 public:
  static QKMLog& sharedInstance();

  int64_t logLevel() const { return logLevel_; }
  void setLogLevel(int64_t mask) { logLevel_ = mask; }
  const QKMLogBlock& customLogBlock() const { return customLogBlock_; }
  void setCustomLogBlock(QKMLogBlock block) { customLogBlock_ = std::move(block); }

  // Each formats `format` with its arguments ("%@" takes the next argument's
  // description, "%%" is a percent sign) and logs it with its type.
  template <class... A>
  static void logErrorWithFormat(std::string_view format, A&&... args) {
    sharedInstance().logWithFormat(QKMLogTypeError, format, std::forward<A>(args)...);
  }
  template <class... A>
  static void logWarningWithFormat(std::string_view format, A&&... args) {
    sharedInstance().logWithFormat(QKMLogTypeWarning, format, std::forward<A>(args)...);
  }
  template <class... A>
  static void logInfoWithFormat(std::string_view format, A&&... args) {
    sharedInstance().logWithFormat(QKMLogTypeInfo, format, std::forward<A>(args)...);
  }
  template <class... A>
  static void logDebugWithFormat(std::string_view format, A&&... args) {
    sharedInstance().logWithFormat(QKMLogTypeDebug, format, std::forward<A>(args)...);
  }
  template <class... A>
  static void logVerboseWithFormat(std::string_view format, A&&... args) {
    sharedInstance().logWithFormat(QKMLogTypeVerbose, format, std::forward<A>(args)...);
  }

  static std::string format(std::string_view format, const platform::Array& args);

 private:
  template <class... A>
  void logWithFormat(int64_t type, std::string_view text, A&&... args) {
    if (!wouldLog(type)) return;  // the text would be dropped: spare the formatting
    logWithType(type, format(text, platform::Array{platform::Value(std::forward<A>(args))...}));
  }

  bool wouldLog(int64_t type) const { return (logLevel_ & type) != 0 && customLogBlock_; }
  void logWithType(int64_t type, const std::string& formattedLog);

  int64_t logLevel_ = 0;
  QKMLogBlock customLogBlock_;
};
