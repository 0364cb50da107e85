#pragma once

#include <optional>
#include <string>

// The server address of the sessions to come, as the preferences keep it:
// the private edition's stored address (first the settings bundle's
// default), the public cloud's server domain (QKDomain). The domain
// selection beside it rewrites it; the facade and the settings store above
// read it. Plain operations reach the twin of the configured edition; without
// an edition they answer "" and store nothing.
//
// Any thread; the stores it reads are thread-safe.
class QKServerAddressSetting {
 public:
  static constexpr const char* kServerAddressKey = "SEVERURL";

  // May be "".
  static std::string settingServerAddress();
  // No address stores "".
  static void setSettingServerAddress(const std::optional<std::string>& address);
  // The stored address; when that is empty, the settings bundle's default,
  // which is then stored when it is not empty.
  static std::string settingServerAddressVersionPrivate();
  static void setSettingServerAddressVersionPrivate(const std::string& address);
  static std::string settingServerAddressVersionPublic();
  static void setSettingServerAddressVersionPublic(const std::string& address);

 protected:
  // Only the settings store, which adds the rest of the preferences, is made.
  QKServerAddressSetting() = default;
};
