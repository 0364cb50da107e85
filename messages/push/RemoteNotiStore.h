#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// The device token of the push service, kept across restarts and logouts
// in the standard user defaults, and the one payload waiting for its
// handling (memory only). Main thread only.
class RemoteNotiStore : public platform::Object {
  QK_OBJECT(RemoteNotiStore)

 public:
  static constexpr const char* kDeviceTokenKey = QKSettingsStore::kDeviceTokenKey;

  RemoteNotiStore() = delete;

  static void saveDeviceToken(const std::vector<uint8_t>& token);
  static std::optional<std::vector<uint8_t>> deviceToken();
  // The token as the push service writes it; none without one. Only its
  // masked form reaches the log.
  static std::optional<std::string> deviceTokenString();
  // "ab12…ef90": enough to tell two tokens apart in a log, not to use one.
  static std::string maskedToken(const std::string& token);

  static void setNotiInfo(const std::optional<platform::Dictionary>& payload);
  static const std::optional<platform::Dictionary>& notiInfo();
};
