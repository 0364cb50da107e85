#pragma once

#include <cstdint>
#include <map>
#include <string>

// Level masks of the framework log: each level passes its own message type and
// every more severe one.
inline constexpr int64_t QKMLogLevelNone = 0;
inline constexpr int64_t QKMLogLevelError = 1;
inline constexpr int64_t QKMLogLevelWarning = 3;
inline constexpr int64_t QKMLogLevelInfo = 7;
inline constexpr int64_t QKMLogLevelDebug = 15;
inline constexpr int64_t QKMLogLevelVerbose = 31;
inline constexpr int64_t QKMLogLevelAll = INT64_MAX;

class QKMediatorConstant {
 public:
  // Level name ("QKMLogLevelDebug") to mask.
  static const std::map<std::string, int64_t>& logLevelDictionary();
};
