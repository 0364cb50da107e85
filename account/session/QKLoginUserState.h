#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/Object.h"
#include "transport/QKSession.h"

// The server configuration belongs to the configuration above this layer;
// the record only keeps the latest one.
class QKServerConfig;

// What the facade writes of the login: the state, the account's
// authentication and the user's configuration. The login user manager above
// the facade reads and writes the same record through its accessors, so the
// facade needs nothing of the manager. One per process; the state is the
// session's (any thread), the rest main-queue state.
class QKLoginUserState : public platform::Object {
  QK_OBJECT(QKLoginUserState)

 public:
  // Where the sign-in stands; kept in the session, which the transport's
  // reply mapping reads too.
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

  int64_t loginState() const { return QKSession::sharedSession()->loginState(); }
  void setLoginState(int64_t state) { QKSession::sharedSession()->setLoginState(state); }
  // The user's server configuration of the last successful reply.
  std::shared_ptr<QKServerConfig> userConfig;
  // The reply key "account_auth_status" of the account information.
  bool accountAuthStatus = false;
};
