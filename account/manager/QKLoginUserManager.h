#pragma once

#include <cstdint>
#include <memory>

#include "account/session/QKLoginUserState.h"
#include "account/session/QKUserInfo.h"
#include "platform/foundation/Object.h"

class QKServerConfig;

// The owner of the login state and the current user. One per process,
// main-queue state. The state, the account's authentication and the user's
// configuration live in the session record the facade writes.
class QKLoginUserManager : public platform::Object {
  QK_OBJECT(QKLoginUserManager)

 public:
  enum : int64_t {
    kLoginStateNone = QKLoginUserState::kLoginStateNone,
    kLoginStateUser = QKLoginUserState::kLoginStateUser,
    kLoginStateGuest = QKLoginUserState::kLoginStateGuest,
    kLoginStateOffline = QKLoginUserState::kLoginStateOffline,
    kLoginStateRefused = QKLoginUserState::kLoginStateRefused,
  };

  static QKLoginUserManager& manager();

  int64_t loginState() const { return QKLoginUserState::sharedInstance().loginState; }
  void setLoginState(int64_t state) { QKLoginUserState::sharedInstance().loginState = state; }
  const std::shared_ptr<QKServerConfig>& userConfig() const {
    return QKLoginUserState::sharedInstance().userConfig;
  }
  void setUserConfig(std::shared_ptr<QKServerConfig> config) {
    QKLoginUserState::sharedInstance().userConfig = std::move(config);
  }
  bool isAccountAuthStatus() const { return QKLoginUserState::sharedInstance().accountAuthStatus; }
  void setAccountAuthStatus(bool status) {
    QKLoginUserState::sharedInstance().accountAuthStatus = status;
  }

  // The user of the last accepted session reply, or the guest.
  std::shared_ptr<QKUserInfo> currentLoginUserInfo;
  // The user's data lives in a private data centre.
  bool privateDc = false;
  bool isPrivateDc() const { return privateDc; }

  bool isLogin() const { return currentLoginUserInfo != nullptr; }
};
