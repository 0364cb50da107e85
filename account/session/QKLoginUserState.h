#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/Object.h"

// The server configuration belongs to the configuration above this layer;
// the record only keeps the latest one.
class QKServerConfig;

// What the facade writes of the login: the state, the account's
// authentication and the user's configuration. The login user manager above
// the facade reads and writes the same record through its accessors, so the
// facade needs nothing of the manager. One per process, main-queue state.
class QKLoginUserState : public platform::Object {
  QK_OBJECT(QKLoginUserState)

 public:
  // 0 not logged in, 1 user, 2 guest, 3 offline, 4 the server refused the
  // session.
  enum : int64_t {
    kLoginStateNone = 0,
    kLoginStateUser = 1,
    kLoginStateGuest = 2,
    kLoginStateOffline = 3,
    kLoginStateRefused = 4,
  };

  static QKLoginUserState& sharedInstance() {
    static QKLoginUserState* instance = new QKLoginUserState;  // read at exit
    return *instance;
  }

  int64_t loginState = kLoginStateNone;
  // The user's server configuration of the last successful reply.
  std::shared_ptr<QKServerConfig> userConfig;
  // The reply key "account_auth_status" of the account information.
  bool accountAuthStatus = false;
};
