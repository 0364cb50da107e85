#pragma once

#include <cstdint>
#include <string>

#include "app/framework/QKMLog.h"

// The framework's configuration: the log level, applied to the framework log.
class QKMConfig {
 public:
  static QKMConfig& sharedInstance();

  int64_t logLevel() const { return logLevel_; }
  // Stores the mask and sets it on the framework log.
  void setLogLevel(int64_t mask);
  // The mask of a level name; an unknown or empty name is None.
  void setLogLevelWithString(const std::string& levelName);

  // The callback goes to the framework log only; this reader keeps answering
  // none, as it always has. An empty callback is ignored.
  void setCustomLogBlock(QKMLogBlock block);
  QKMLogBlock customLogBlock() const { return {}; }

 private:
  int64_t logLevel_ = INT64_MAX;
};
