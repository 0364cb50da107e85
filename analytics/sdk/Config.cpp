#include "analytics/sdk/Config.h"

#include <cstdlib>
#include <cstdio>

#include "analytics/sdk/AnalyticsPhoneDevice.h"

Config& Config::singleton() {
  static Config config;
  return config;
}

std::string Config::get(std::optional<std::string>& field, std::string (*fallback)(), bool keep) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (field) return *field;
  }
  // Device facts are read outside the lock: the keychain may take a while.
  std::string value = fallback();
  if (keep) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!field) field = value;
    return *field;
  }
  return value;
}

std::string Config::sdkVersion() { return get(sdkVersion_, [] { return std::string(kSdkVersion); }, false); }
std::string Config::deviceIdType() {
  return get(deviceIdType_, [] { return AnalyticsPhoneDevice::singleton().deviceIDType(); }, true);
}
std::string Config::deviceId() {
  return get(deviceId_, [] { return AnalyticsPhoneDevice::singleton().deviceID(); }, true);
}
std::string Config::applicationToken() {
  return get(applicationToken_, [] {
    std::fputs("[VantorAnalytics] _applicationToken read before it was set\n", stderr);
    return std::string();
  }, false);
}
std::string Config::versionName() { return get(versionName_, [] { return std::string(); }, false); }
std::string Config::versionCode() { return get(versionCode_, [] { return std::string(); }, false); }
std::string Config::channel() { return get(channel_, [] { return std::string("App Store"); }, false); }
std::string Config::osVersion() {
  return get(osVersion_, [] { return AnalyticsPhoneDevice::singleton().osVersion(); }, true);
}
std::string Config::language() { return AnalyticsPhoneDevice::singleton().language(); }
std::string Config::country() { return get(country_, [] { return std::string("CN"); }, false); }
std::string Config::deviceModel() {
  return get(deviceModel_, [] { return AnalyticsPhoneDevice::singleton().deviceModel(); }, true);
}
std::string Config::manufacture() {
  return get(manufacture_, [] { return AnalyticsPhoneDevice::singleton().manuFacture(); }, true);
}
std::string Config::resolution() { return AnalyticsPhoneDevice::singleton().resolution(); }

std::string Config::bodyWithPrefix(const std::string& prefix) {
  // The version code as a 32-bit integer: its text's leading number, 0 when
  // it has none.
  const std::string code = versionCode();
  const long long parsed = std::strtoll(code.c_str(), nullptr, 10);
  const int32_t versionNumber = static_cast<int32_t>(parsed);
  std::string body = prefix;
  for (const std::string& field : {sdkVersion(), deviceIdType(), deviceId(), applicationToken(), versionName(),
                                   std::to_string(versionNumber), channel(), osVersion(), language(), country(),
                                   deviceModel(), manufacture(), resolution()}) {
    body += kSeparator;
    body += field;
  }
  return body;
}

void Config::resetForTesting() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto* field : {&sdkVersion_, &deviceIdType_, &deviceId_, &applicationToken_, &versionName_, &versionCode_,
                      &channel_, &osVersion_, &language_, &country_, &deviceModel_, &manufacture_, &resolution_}) {
    field->reset();
  }
}
