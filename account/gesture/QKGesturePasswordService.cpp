/*
 * Chooses the root screen that follows a completed sign-in: the validate flow when a pattern is
 * stored, otherwise the home screen. The flow gets its pattern, user name and two blocks before it
 * is shown, and reports back through those blocks. A right pattern leads home, while a failed
 * check or a switch of account logs out and then shows the login screen.
 */
#include "account/gesture/QKGesturePasswordService.h"

#include "account/gesture/QKGesturePasswordStore.h"
#include "account/gesture/QKGestureSettingViewControllerProtocol.h"
#include "account/login/QKLoginMoreHelper.h"
#include "account/login/QKUserLoginViewController.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "account/session/QKLoginModel.h"
#include "app/framework/QKMediator.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"

QK_PROTOCOL(QKGesturePasswordServiceProtocol, QKMServiceProtocol);
// Callers that hold the service only by its name reach it by the selector.
QK_CLASS(QKGesturePasswordService, QKMediatorObject, QKGesturePasswordServiceProtocol)
    .method("showLoginGesturePasswordValidate", &QKGesturePasswordService::showLoginGesturePasswordValidate);

// A stored empty text counts as no pattern here, so it leads home just as a missing one does.
void QKGesturePasswordService::showLoginGesturePasswordValidate() {
  if (QKGesturePasswordStore::hasSetGesturePassword(userSettings())) {
    _gotoGestruePassword();
  } else {
    _gotoHomePage();
  }
}

void QKGesturePasswordService::_gotoGestruePassword() {
  auto& mediator = QKMediator::sharedInstance();
  auto flow = mediator.service<QKValidateGesturePasswordViewControllerProtocol>();
  if (!flow) {
    _gotoHomePage();
    return;
  }
  // These values must be in place before the view loads: the flow's prepare() reads the switch
  // flag, and its allGesturePages() hands the pattern and the name to the page once.
  flow->setCanSwitchAccount(true);
  flow->setOriginPassword(QKGesturePasswordStore::gesturePassword(userSettings()));
  flow->setCurrentUserName(userLoginRecord().createrName);
  auto self = sharedAs<QKGesturePasswordService>();
  flow->setDidValigatedBlock([self](bool validated) {
    if (validated) {
      self->_gotoHomePage();
    } else {
      // Logout comes first, so the pattern is already gone and the from-logout flag already set
      // when the login screen is looked up and shown.
      self->logout();
      self->_gotoLoginPage();
    }
  });
  // Runs straight from the button tap: the flow neither closes itself nor reports a failed check
  // before this.
  flow->setDidSwitchAccountTapedBlock([self] {
    self->logout();
    self->_gotoLoginPage();
  });
  mediator.navigator().replaceAppWindowRootViewControllerWithService(
      std::dynamic_pointer_cast<platform::Object>(flow), true, false);
}

void QKGesturePasswordService::_gotoHomePage() {
  auto& mediator = QKMediator::sharedInstance();
  auto home = mediator.serviceWithProtocolString(kHomeViewControllerProtocol);
  mediator.navigator().replaceAppWindowRootViewControllerWithService(home, false, false);
}

void QKGesturePasswordService::_gotoLoginPage() {
  auto& mediator = QKMediator::sharedInstance();
  auto login = mediator.service<QKUserLoginViewControllerProtocol>();
  if (login) login->setShowLastLoginUser(true);
  mediator.navigator().replaceAppWindowRootViewControllerWithService(
      std::dynamic_pointer_cast<platform::Object>(login), true, false);
}

void QKGesturePasswordService::logout() {
  // The pattern belongs to the signed-in user; the next one sets their own.
  QKGesturePasswordStore::setGesturePassword(userSettings(), std::nullopt);
  // The manager's local logout: the login screen follows at once, without
  // waiting for the server under a spinner.
  QKLoginMoreHelper::shareInstance().setIsFromLogout(true);
  qk_userLoginManager(*this).logout();
}
