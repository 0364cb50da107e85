/*
 * Maps level names to their masks through one table, built on the first call.
 */
#include "app/framework/QKMediatorConstant.h"

const std::map<std::string, int64_t>& QKMediatorConstant::logLevelDictionary() {
  // Never deleted, so the reference handed out stays valid even during static destruction.
  static const auto* levels = new std::map<std::string, int64_t>{
      {"QKMLogLevelNone", QKMLogLevelNone},       {"QKMLogLevelError", QKMLogLevelError},
      {"QKMLogLevelWarning", QKMLogLevelWarning}, {"QKMLogLevelInfo", QKMLogLevelInfo},
      {"QKMLogLevelDebug", QKMLogLevelDebug},     {"QKMLogLevelVerbose", QKMLogLevelVerbose},
      {"QKMLogLevelAll", QKMLogLevelAll},
  };
  return *levels;
}
