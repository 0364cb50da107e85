#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/Object.h"
#include "transport/QKSession.h"

// The server configuration belongs to the configuration above this layer;
// the record only keeps the latest one.
class QKServerConfig;

// What the facade writes of the login besides the session: the account's
// authentication and the user's configuration. The login user manager above
// the facade reads and writes the same record through its accessors, so the
// facade needs nothing of the manager. One per process; main-queue state.
// Where the sign-in stands is the session's (QKSession::loginState()).
class QKLoginUserState : public platform::Object {
  QK_OBJECT(QKLoginUserState)

 public:
  // Where the sign-in stands, as the session keeps it.
  enum : int64_t {
    kLoginStateNone = QKSession::kLoginStateNone,
    kLoginStateUser = QKSession::kLoginStateUser,
    kLoginStateGuest = QKSession::kLoginStateGuest,
    kLoginStateOffline = QKSession::kLoginStateOffline,
    kLoginStateRefused = QKSession::kLoginStateRefused,
  };

  static QKLoginUserState& sharedInstance() {
    static QKLoginUserState* instance = new QKLoginUserState;  // read at exit
    return *instance;
  }

  // The user's server configuration of the last successful reply.
  std::shared_ptr<QKServerConfig> userConfig;
  // The reply key "account_auth_status" of the account information.
  bool accountAuthStatus = false;
};
