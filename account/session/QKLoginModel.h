#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// The current login: who is signed in. One record for the whole process,
// read and written on the main thread.
class QKLoginModel : public platform::Object {
  QK_OBJECT(QKLoginModel)

 public:
  static QKLoginModel& shardStance() {
    static QKLoginModel* instance = new QKLoginModel;  // never destroyed: read at exit
    return *instance;
  }

  // "admin" for an administrator.
  std::optional<std::string> role;
  // "1" while signed in, else "0".
  std::optional<std::string> isLogin;
  std::optional<std::string> sessionId;
  std::optional<std::string> userId;
  // The signed-in user's display name.
  std::optional<std::string> createrName;
  std::optional<std::string> accountId;
  bool disable_personal_space = false;
};
