#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// The user of a private-edition user-information reply, as the session
// handling reads it: texts as the server sent them ("" when absent), the
// switches as booleans. A plain value.
struct QKPrivateSessionUser {
  std::string uid;
  std::string accountId;
  std::string userName;
  std::string role;
  std::string used;
  std::string quota;
  std::string color;
  bool localEditSwitch = false;
  bool docsLimitEnable = false;
  bool selfSpaceEnable = false;

  // None for anything but a dictionary with a user id: a reply the session
  // cannot be set up from.
  static std::optional<QKPrivateSessionUser> fromReply(const std::optional<Json>& userInfo);
};
