#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// One signed-in user as the app database and the legacy task database hand
// out their user rows. A plain value: no locking.
//
// `password` is never a password: in the app database it is the salted
// verifier of QKDBUserLogin ("(null)" for a guest), and the legacy task
// database leaves it empty and gives the password kept in the keychain.
class DBUserInfo : public platform::Object {
  QK_OBJECT(DBUserInfo)

 public:
  std::optional<std::string> userId;
  std::optional<std::string> name;
  std::optional<std::string> password;
  std::optional<std::string> last_login_time;
  std::optional<std::string> reserved;
  std::optional<std::string> role;
};
