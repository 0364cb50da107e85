#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// One value per key in the sealed keychain: a generic-password item whose
// service and account are both the key, readable after the first unlock.
// Errors are not reported: a failed save leaves no item, a failed load
// answers nothing. Any thread.
class AnalyticsKeyChainStore {
 public:
  static Json getKeychainQuery(const std::string& key);
  static void save(const std::string& key, const Json& data);
  static std::optional<Json> load(const std::string& key);
  static void deleteKeyData(const std::string& key);
};
