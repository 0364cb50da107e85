#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

// The user names typed into the login screens, for the remembered-user
// menus: one dictionary in the user default "UserNameList", name to "".
// No password is ever kept there: a stored value that is not "" is dropped
// when read and removed at the next write. Main thread.
class QKUserHistory {
 public:
  QKUserHistory() = delete;

  static constexpr const char* kUserNameListDefaultsKey = "UserNameList";

  static Json allUserHistoryDic();
  static std::vector<std::string> allUserNames();
  // None for ""; else "" (the only value kept), known name or not.
  static std::optional<std::string> passwordForUserName(const std::optional<std::string>& userName);
  // Adds the names of the dictionary (their values are not kept); nothing for
  // anything but a dictionary.
  static void recordHistoryForUser(const std::optional<Json>& user);
  static void removeUserHistoryForUserName(const std::optional<std::string>& userName);
};
