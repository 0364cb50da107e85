/*
 * Logs users in and out for both editions and reports the outcome to the caller's completion. The
 * public service lets the login manager process each login reply before the caller hears of it,
 * while the private one resumes a stored session and falls back to the stored name and password.
 * Callbacks that need the user take the context by value instead of the service, so they do not
 * depend on the service still existing when a reply arrives. Launch actions are passed on to the
 * process-wide QKAuthorizeManager.
 */
#include "account/manager/QKAuthorizeService.h"

#include <memory>
#include <utility>

#include "account/login/QKLoginMoreHelper.h"
#include "account/manager/QKAuthorizeManager.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "account/session/QKLoginModel.h"
#include "analytics/aop/QKAOPAnalysisManager.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediator.h"
#include "messages/push/QKNotificationServiceProtocol.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_PROTOCOL(QKAuthorizeServiceProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKAuthorizeServiceProtocolVersionPublic, QKAuthorizeServiceProtocol);
QK_PROTOCOL(QKAuthorizeServiceProtocolVersionPrivate, QKAuthorizeServiceProtocol);

QK_CLASS(QKAuthorizeService, QKMediatorObject, QKAuthorizeServiceProtocol);
QK_CLASS(QKAuthorizeServiceVersionPublic,
         QKAuthorizeService,
         QKAuthorizeServiceProtocolVersionPublic);
QK_CLASS(QKAuthorizeServiceVersionPrivate,
         QKAuthorizeService,
         QKAuthorizeServiceProtocolVersionPrivate);

namespace {

// Completions are optional, so every automatic login result goes through this null test.
void report(const QKAuthorizeServiceProtocol::AutoLoginCompletion& completion,
            bool success,
            bool entSSOLogin) {
  if (completion) completion(success, entSSOLogin);
}

}  // namespace

// The base version drops its completion without calling it; the edition classes supply the
// versions that report.
void QKAuthorizeService::autoLoginWithCompletion(AutoLoginCompletion) {}

void QKAuthorizeService::logout() {}

void QKAuthorizeService::notifyToHandleLaunchAction() {
  QKAuthorizeManager::manager().notifyToHandleLaunchAction();
}

// The public cloud ------------------------------------------------------------------

void QKAuthorizeServiceVersionPublic::autoLoginWithCompletion(AutoLoginCompletion completion) {
  qk_userLoginManager(*this).autoLoginWithCompletion(
      [context = userContext(), completion = std::move(completion)](long result) {
        auto& manager = qk_userLoginManager(context);
        // A login that did not succeed still counts as success when it left the manager in the
        // offline state. The second flag is true only for a failure caused by a refused redirect.
        if (result != QKLoginUserManager::kAutoLoginSucceeded &&
            manager.loginState() != QKLoginUserManager::kLoginStateOffline) {
          report(completion, false, result == QKLoginUserManager::kAutoLoginRedirectRefused);
          return;
        }
        report(completion, true, false);
      });
}

void QKAuthorizeServiceVersionPublic::logout() { logoutWaitServerResponse(true); }

void QKAuthorizeServiceVersionPublic::logoutWaitServerResponse(bool wait) {
  // The steps that end the session locally, shared by the three ways out below. The logout mark is
  // set before the login screen is presented, and the session is ended before it too.
  auto localLogout = [context = userContext()] {
    QKLoginMoreHelper::shareInstance().setIsFromLogout(true);
    auto& manager = qk_userLoginManager(context);
    manager.logout();
    manager.presentLoginScreen(true);
  };
  // Unregistered while the session still holds, so that the next user of
  // the device gets none of this user's pushes.
  auto notifications = QKMediator::sharedInstance().service<QKNotificationServiceProtocol>();
  // Without a notification service there is nothing to unregister, so the local logout runs at
  // once.
  if (!notifications) return localLogout();
  if (!wait) {
    // The request is started before the local logout but its result is ignored, so the user does
    // not wait for the server.
    notifications->unregisterRemotePushWithCompletion(nullptr);
    return localLogout();
  }
  QKHUDHelper::showHUDLoading();
  // Shared, because copies of the callback must see the same flag. It lets the local logout run
  // once even if the completion is called again.
  auto answered = std::make_shared<bool>(false);
  // The result is ignored: a failed unregistration must not keep the user signed in.
  notifications->unregisterRemotePushWithCompletion([answered, localLogout](bool) {
    if (*answered) return;
    *answered = true;
    QKHUDHelper::hideHUDLoading();
    localLogout();
  });
}

void QKAuthorizeServiceVersionPublic::loginWithLoginKey(const std::optional<std::string>& loginKey,
                                                        const std::optional<std::string>& password,
                                                        long loginType,
                                                        LoginCompletion completion) {
  userFacade()->loginWithLoginKey(
      loginKey, password, loginType, false,
      [context = userContext(), completion = std::move(completion)](
          bool success, const std::optional<std::string>& key, const std::optional<std::string>& secret,
          long type, const std::shared_ptr<SessionResponse>& response) {
        // Click tracking describes the user of every reply, guests included.
        QKAOPAnalysisManager::manager().registerUserInfo();
        auto& manager = qk_userLoginManager(context);
        // Decided by the type in the reply, not by the one requested. A failed login also reaches
        // handleLoginResponse, as success is not tested here.
        if (type == QKNetWork::kLoginTypeGuest) {
          manager.handleGuestLoginInfo();
        } else {
          manager.handleLoginResponse(response);
        }
        // Called last, so the caller finds the login manager already updated.
        if (completion) completion(success, key, secret, type, response);
      });
}

// The private deployment --------------------------------------------------------------

void QKAuthorizeServiceVersionPrivate::autoLoginWithCompletion(AutoLoginCompletion completion) {
  const std::optional<std::string> session =
      QKSessionItems::read(QKLoginUserManager::kAutoLoginSessionItem);
  auto facade = userFacade();
  // With no stored session, or an empty one, the resume is skipped and the stored name and
  // password are tried directly.
  if (!session || session->empty()) {
    normalLogin(qk_userLoginManager(*this), userSettings(), *facade, std::move(completion));
    return;
  }
  // Restored before the request below, so the facade already holds the stored value when it
  // resumes the session.
  facade->setCsrfString(QKSessionItems::read(QKSessionItems::kCsrfString));
  // The store outlives the service and its completions.
  facade->LoginWithSessionId(session, [context = userContext(), settings = &userSettings(), facade, session,
                                       completion = std::move(completion)](
                                          const std::shared_ptr<SessionResponse>& reply) {
    // A missing reply and one carrying an error both count as a refused session.
    if (!reply || reply->errorInfo) {
      normalLogin(qk_userLoginManager(context), *settings, *facade, completion);
      return;
    }
    QKSessionItems::write(QKLoginUserManager::kAutoLoginSessionItem, session);
    report(completion, true, false);
  });
}

// The second stage of the automatic login, reached without a stored session or after a refused
// one. Its collaborators are passed in, because the reply callback that calls it holds no service.
void QKAuthorizeServiceVersionPrivate::normalLogin(QKLoginUserManager& users,
                                                   QKSettingsStore& settings,
                                                   QKNetWork& facade,
                                                   AutoLoginCompletion completion) {
  // A refused session is never tried twice.
  QKSessionItems::write(QKLoginUserManager::kAutoLoginSessionItem, std::nullopt);
  // Reports failure without sending a request, leaving it to the caller to ask for a login.
  if (!users.canAutoLogin()) {
    report(completion, false, false);
    return;
  }
  const std::optional<std::string> name = settings.loginUserName();
  const bool domainLogin = settings.isDomainLogin();
  const std::optional<std::string> domainTimeSid = settings.domainTimeSid();
  // The facade keeps the password in its keychain item and hands it back
  // clear: nothing to turn back here.
  facade.loginWithUserName(
      name, QKNetWork::loginUserPassword(), domainLogin, domainTimeSid,
      [completion = std::move(completion)](bool success, const std::shared_ptr<ErrorInfo>&,
                                           const std::shared_ptr<SessionResponse>&) {
        report(completion, success, false);
      });
}

void QKAuthorizeServiceVersionPrivate::loginWithLoginKey(
    const std::optional<std::string>& loginKey,
    const std::optional<std::string>& password,
    bool domainLogin,
    const std::optional<std::string>& domainTimeSid,
    LoginCompletion completion) {
  // Passes on success and response but not the error object. The login manager is not called here,
  // unlike in the public version.
  userFacade()->loginWithUserName(
      loginKey, password, domainLogin, domainTimeSid,
      [completion = std::move(completion)](bool success, const std::shared_ptr<ErrorInfo>&,
                                           const std::shared_ptr<SessionResponse>& response) {
        if (completion) completion(success, response);
      });
}

void QKAuthorizeServiceVersionPrivate::ssoLoginWithToken(const std::optional<std::string>& token,
                                                         const std::optional<std::string>& configId,
                                                         LoginCompletion completion) {
  userFacade()->ssoLoginWithToken(
      token, configId,
      [completion = std::move(completion)](bool success, const std::shared_ptr<ErrorInfo>&,
                                           const std::shared_ptr<SessionResponse>& response) {
        if (completion) completion(success, response);
      });
}

void QKAuthorizeServiceVersionPrivate::LoginWithSessionId(
    const std::optional<std::string>& sessionId,
    SessionCompletion completion) {
  // There is no success flag on this path: the caller has to test the reply for null and for
  // errorInfo, as autoLoginWithCompletion does.
  userFacade()->LoginWithSessionId(
      sessionId,
      [completion = std::move(completion)](const std::shared_ptr<SessionResponse>& reply) {
        if (completion) completion(reply);
      });
}

void QKAuthorizeServiceVersionPrivate::logout() {
  // Local first: a kill while the server is slow leaves nothing to resume.
  QKLoginMoreHelper::shareInstance().setIsFromLogout(true);
  QKHUDHelper::showHUDLoading();
  // The login screen waits for the manager's completion, and the loading display is taken down
  // first. Push notifications are not unregistered in this method, in contrast to the public
  // logout.
  qk_userLoginManager(*this).logout([context = userContext()] {
    QKHUDHelper::hideHUDLoading();
    qk_userLoginManager(context).presentLoginScreen(false);
  });
}
