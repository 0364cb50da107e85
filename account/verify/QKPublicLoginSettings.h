#pragma once

#include <optional>
#include <string>

// The stored settings the public edition's login screens read, which the
// shell above them keeps: installed by the app's wiring. Without it every
// reader answers none or false. Main thread only.
class QKPublicLoginSettings {
 public:
  QKPublicLoginSettings() = delete;

  struct Settings {
    std::string (*serverAddress)() = nullptr;
    bool (*enterpriseAuthenticated)() = nullptr;
    std::optional<std::string> (*ssoLoginType)() = nullptr;
    std::optional<std::string> (*entSSOName)() = nullptr;
    std::optional<std::string> (*entSSOUrl)() = nullptr;
  };
  // Answers the settings it replaces.
  static Settings setSettings(Settings settings);

  static std::string serverAddress();
  static bool enterpriseAuthenticated();
  static std::optional<std::string> ssoLoginType();
  static std::optional<std::string> entSSOName();
  static std::optional<std::string> entSSOUrl();
};
