/*
 * Keeps the log level and hands level and callback on to QKMLog, which does the filtering.
 */
#include "app/framework/QKMConfig.h"

#include "app/framework/QKMediatorConstant.h"

QKMConfig& QKMConfig::sharedInstance() {
  static QKMConfig* config = new QKMConfig();
  return *config;
}

void QKMConfig::setLogLevel(int64_t mask) {
  logLevel_ = mask;
  QKMLog::sharedInstance().setLogLevel(mask);
}

void QKMConfig::setLogLevelWithString(const std::string& levelName) {
  const auto& levels = QKMediatorConstant::logLevelDictionary();
  auto it = levels.find(levelName);
  // An unknown name silences the log instead of leaving the previous mask in force.
  setLogLevel(it == levels.end() ? QKMLogLevelNone : it->second);
}

void QKMConfig::setCustomLogBlock(QKMLogBlock block) {
  if (block) QKMLog::sharedInstance().setCustomLogBlock(std::move(block));
}
