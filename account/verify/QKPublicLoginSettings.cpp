/*
 * Keeps one process-wide table of function pointers and forwards each reader to its entry,
 * answering an empty string, false or nullopt while that entry is null.
 */
#include "account/verify/QKPublicLoginSettings.h"

#include <utility>

namespace {
QKPublicLoginSettings::Settings& installed() {
  static QKPublicLoginSettings::Settings settings;
  return settings;
}
}  // namespace

QKPublicLoginSettings::Settings QKPublicLoginSettings::setSettings(Settings settings) {
  // The whole table is swapped, so an entry left null does not inherit the earlier function;
  // handing the returned table back restores it.
  return std::exchange(installed(), settings);
}

std::string QKPublicLoginSettings::serverAddress() {
  return installed().serverAddress ? installed().serverAddress() : std::string();
}
bool QKPublicLoginSettings::enterpriseAuthenticated() {
  return installed().enterpriseAuthenticated && installed().enterpriseAuthenticated();
}
std::optional<std::string> QKPublicLoginSettings::ssoLoginType() {
  return installed().ssoLoginType ? installed().ssoLoginType() : std::nullopt;
}
std::optional<std::string> QKPublicLoginSettings::entSSOName() {
  return installed().entSSOName ? installed().entSSOName() : std::nullopt;
}
std::optional<std::string> QKPublicLoginSettings::entSSOUrl() {
  return installed().entSSOUrl ? installed().entSSOUrl() : std::nullopt;
}
