#pragma once

#include <cstdint>
#include <memory>

#include "account/session/QKUserInfo.h"
#include "platform/foundation/Object.h"

// The server configuration belongs to the configuration above this layer;
// the manager only keeps the latest one.
class QKServerConfig;

// The owner of the login state and the current user. One per process,
// main-queue state.
class QKLoginUserManager : public platform::Object {
  QK_OBJECT(QKLoginUserManager)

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

  static QKLoginUserManager& manager();

  int64_t loginState = kLoginStateNone;
  // The user of the last accepted session reply, or the guest.
  std::shared_ptr<QKUserInfo> currentLoginUserInfo;
  // The user's server configuration of the last successful reply.
  std::shared_ptr<QKServerConfig> userConfig;
  bool accountAuthStatus = false;
  // The user's data lives in a private data centre.
  bool privateDc = false;

  bool isLogin() const { return currentLoginUserInfo != nullptr; }
};
