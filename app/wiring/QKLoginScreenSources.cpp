#include "app/wiring/QKLoginScreenSources.h"

#include <memory>

#include "account/login/QKLoginSignIn.h"
#include "account/login/QKUserLoginViewController.h"
#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKLoginModel.h"
#include "account/verify/QKSMSOAuthViewController.h"
#include "app/framework/QKMediator.h"
#include "shell/QKEnterpriseSettingController.h"
#include "shell/QKLaunchImageViewController.h"

namespace {

// A new service per call, as the mediator hands them out.
std::shared_ptr<QKAuthorizeServiceProtocolVersionPrivate> privateLoginService() {
  return std::dynamic_pointer_cast<QKAuthorizeServiceProtocolVersionPrivate>(
      QKMediator::sharedInstance().serviceWithProtocolString(QKAuthorizeServiceProtocol::kProtocolName));
}

// The login screens' sign-ins go to the registered login service, the
// record of a login to the login user manager.
class QKLoginScreensSignInService : public QKLoginSignIn::Service {
 public:
  bool loginWithLoginKey(const std::string& loginKey, const std::string& password, bool domainLogin,
                         const std::string& domainTimeSid,
                         QKLoginSignIn::LoginCompletion completion) override {
    auto service = privateLoginService();
    if (!service) return false;
    service->loginWithLoginKey(loginKey, password, domainLogin, domainTimeSid, std::move(completion));
    return true;
  }
  bool ssoLoginWithToken(const std::optional<std::string>& code, const std::string& configId,
                         QKLoginSignIn::LoginCompletion completion) override {
    auto service = privateLoginService();
    if (!service) return false;
    service->ssoLoginWithToken(code, configId, std::move(completion));
    return true;
  }
  bool LoginWithSessionId(const std::optional<std::string>& sessionId,
                          QKLoginSignIn::SessionCompletion completion) override {
    auto service = privateLoginService();
    if (!service) return false;
    service->LoginWithSessionId(sessionId, std::move(completion));
    return true;
  }
  void saveUserInfo(long loginType) override {
    QKLoginUserManager::manager().saveUserInfoToUserDefaultsWithLoginModel(
        &QKLoginModel::shardStance(), loginType);
  }
};

// The registered login screen becomes the app window's root.
class QKLoginScreenAsWindowRoot : public QKLoginUserManager::LoginScreenPresenter {
 public:
  void presentLoginScreen(bool showLastLoginUser) override {
    auto& mediator = QKMediator::sharedInstance();
    auto screen = mediator.serviceWithProtocolString(QKUserLoginViewControllerProtocol::kProtocolName);
    if (auto login = std::dynamic_pointer_cast<QKUserLoginViewControllerProtocol>(screen))
      login->setShowLastLoginUser(showLastLoginUser);
    mediator.navigator().replaceAppWindowRootViewControllerWithService(screen, true, false);
  }
};

}  // namespace

void QKLoginScreenSources::installSources(QKLoginUserManager& loginUserManager) {
  // The screens that sign in are made by the container; each gets the one
  // service as it is made, and hands it to the pages it opens.
  auto service = std::make_shared<QKLoginScreensSignInService>();
  auto& mediator = QKMediator::sharedInstance();
  mediator.prepareEachNew<QKUserLoginViewController>(
      [service](QKUserLoginViewController& screen) { screen.signIn().setService(service); });
  mediator.prepareEachNew<QKEnterpriseSettingController>(
      [service](QKEnterpriseSettingController& screen) { screen.signIn().setService(service); });
  mediator.prepareEachNew<QKLaunchImageViewController>(
      [service](QKLaunchImageViewController& screen) { screen.signIn().setService(service); });
  QKSMSOAuthViewController::installSources();
  loginUserManager.setLoginScreenPresenter(std::make_shared<QKLoginScreenAsWindowRoot>());
}
