#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/Object.h"
#include "transport/QKSession.h"

// The server configuration belongs to the configuration above this layer;
// the record only keeps the latest one.
class QKServerConfig;
class QKUserInfo;

// What is kept of the login besides the session's own fields: the account's
// authentication and the user's configuration, which the facade writes,
// and the user the login user manager took over. The manager above the
// facade reads and writes the same record, so the facade needs nothing of
// the manager. The signed-in session's record (of); main-queue state.
// Where the sign-in stands is the session's (QKSession::loginState()).
class QKLoginUserState : public platform::Object, public QKSession::UserRecord {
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

  // The record of the session given.
  static QKLoginUserState& of(QKSession& session) { return *session.userState<QKLoginUserState>(); }
  // The record of the process's signed-in session (QKSignedInUser), for
  // the screens and helpers that are not handed a session.
  static QKLoginUserState& sharedInstance();

  // The user's server configuration of the last successful reply.
  std::shared_ptr<QKServerConfig> userConfig;
  // The reply key "account_auth_status" of the account information.
  bool accountAuthStatus = false;
  // The user of the last accepted session reply, or the guest; none while
  // nobody is signed in.
  std::shared_ptr<QKUserInfo> currentLoginUserInfo;
  // The user's data lives in a private data centre.
  bool privateDc = false;

  // None of it is the next user's.
  void userEnded() override {
    userConfig.reset();
    accountAuthStatus = false;
    currentLoginUserInfo.reset();
    privateDc = false;
  }
};
