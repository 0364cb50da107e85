#pragma once

#include <string>

#include "account/gesture/QKGesturePasswordServiceProtocol.h"
#include "app/framework/QKMediatorObject.h"
#include "server/api/QKUserContextClient.h"

// The gesture lock at the end of a sign-in. A new instance per lookup; its
// blocks keep it alive while the validate flow lives. Five wrong patterns or
// the switch-account button log out through the login service
// ("QKAuthorizeServiceProtocol", its `logout`) and show the login screen
// with the last user. Main thread.
class QKGesturePasswordService : public QKMediatorObject,
                                 public virtual QKGesturePasswordServiceProtocol,
                                 public virtual QKUserContextClient {
  QK_OBJECT(QKGesturePasswordService)

 public:
  static constexpr const char* kHomeViewControllerProtocol = "QKHomeViewControllerProtocol";

  std::string currentVersion() const override { return "Default"; }
  void showLoginGesturePasswordValidate() override;

 private:
  void _gotoGestruePassword();
  void _gotoHomePage();
  void _gotoLoginPage();
  void logout();

 public:
  using QKUserContextClient::QKUserContextClient;
};
