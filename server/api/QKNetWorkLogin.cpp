// The login entry and its flows, the automatic sign-in and the blocking
// login.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKUserSession.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKLoginServiceProtocols.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkLoginSupport.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionRequestSupport.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBUserLogin.h"
#include "transport/QKDomainHelper.h"
#include "transport/QKHttpClient.h"

namespace {

// The login that runs, and to which server: its flow and its session
// establishment write the one session, so a second one to the same server
// waits for nothing and is refused. One to another server is not held up by
// a login that hangs: it ends the hung one's session generation, whose
// replies then change nothing and report nothing, and runs. A login of an
// ended generation runs no more, so the next one may begin.
std::mutex gLoginRunMutex;
bool gLoginRunning = false;
std::string gLoginRunServer;
QKSession::Generation gLoginRunGeneration = 0;

// The stored login of the preferences, read as it stands.
QKNetWork::LoginSettings loginSettings(QKSettingsStore& store) {
  return QKNetWork::LoginSettings{
      .loginUserName = store.loginUserName(),
      .loginUserPassword = store.plainLoginUserPassword().value_or(""),
      .loginType = store.loginType(),
      .canAutoLogin = store.canAutoLogin(),
      .enterpriseAuthenticated = store.settingEnterpriseAuthenticated(),
      .enterpriseCode = store.settingEnterpriseCode(),
      .enterpriseAuthenticateServerAddress = store.settingEnterpriseAuthenticateServerAddress()};
}

bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

std::shared_ptr<SessionResponse> entLoginOff(const char* messageKey) {
  return SessionResponse::responseWithError(ErrorInfo::errorInfoWithType(
      QKNetWork::kEntLoginOffCode, QKNetWork::kEntLoginOffCode,
      QKUnity::getLocalizedString(messageKey)));
}

std::shared_ptr<SessionResponse> loginRunningResponse() {
  return SessionResponse::responseWithError(ErrorInfo::errorInfoWithType(
      "error", QKNewSeverApi::kLoginInProgressCode, "Another login is running."));
}

// The reply of a flow into the login block.
QKNetWork::SessionResult reportTo(const QKSession& session, QKNetWork::LoginCompletion completion) {
  return QKNetWorkCompletion::login(session, std::move(completion));
}

// A login that stays a login until its block ran, whatever path it takes.
struct LoginRun {
  bool began = false;
  QKSession::Generation generation = 0;
  static LoginRun begin(const QKNetWork& facade) {
    QKSession& session = facade.session();
    const std::string server = sessreq::serverOrigin(facade.hostUrl().value_or(""));
    std::lock_guard lock(gLoginRunMutex);
    if (gLoginRunning && session.isCurrent(gLoginRunGeneration)) {
      if (server == gLoginRunServer) return {};
      session.end();
    }
    gLoginRunning = true;
    gLoginRunServer = server;
    gLoginRunGeneration = session.generation();
    return {true, gLoginRunGeneration};
  }
  void end() const {
    std::lock_guard lock(gLoginRunMutex);
    if (gLoginRunGeneration == generation) gLoginRunning = false;
  }
};

}  // namespace

void qklogin::endLiveSession(QKNetWork& facade) {
  QKSession& session = facade.session();
  const std::string server = sessreq::serverOrigin(facade.hostUrl().value_or(""));
  std::lock_guard lock(gLoginRunMutex);
  if (gLoginRunning && session.isCurrent(gLoginRunGeneration)) {
    // One to the same server refuses the new one; one hung at another is
    // superseded before the new login captures its generation.
    if (server != gLoginRunServer) {
      session.end();
      gLoginRunning = false;
    }
    return;
  }
  if (!session.sessionId() && !session.loginRecord()) return;
  session.end();
}

namespace {

// A login without a session: the transfers get no hosts, and the user's
// records.
void tellTransfersSignedInWithoutSession(const std::string& userId) {
  auto transfers = QKTransmissionLoginProtocol::boundService();
  if (!transfers) return;
  transfers->setNetworkParams(nullptr);
  transfers->userLoginedWithUserId(userId);
}

}  // namespace

void QKNetWork::loginWithLoginKey(const std::optional<std::string>& loginKey,
                                  const std::optional<std::string>& password,
                                  long loginType,
                                  bool autoLogin,
                                  LoginEntryCompletion completion) {
  // 4 is no login type.
  const bool supported =
      loginType >= kLoginTypeAccount && loginType <= kLoginTypeEntSSO && loginType != 4;
  // Only a sign-in that runs ends the live session.
  if (supported) qklogin::endLiveSession(*this);
  // The flow's own flag goes on: the guest and offline logins succeed
  // without a reply.
  auto block = QKNetWorkCompletion::once(session(), std::move(completion));
  auto finish = [block, loginKey, password, loginType](
                    bool success, const std::shared_ptr<SessionResponse>& response) {
    block(success, loginKey, password, loginType, response);
  };
  auto report = [finish](const std::shared_ptr<SessionResponse>& response) {
    finish(false, response);
  };
  if (!supported) return report(nullptr);
  const LoginRun run = LoginRun::begin(*this);
  if (!run.began) return report(loginRunningResponse());
  LoginCompletion flowDone = [finish, run](bool success,
                                           const std::shared_ptr<SessionResponse>& response) {
    run.end();
    finish(success, response);
  };
  switch (loginType) {
    case kLoginTypeAccount:
    case kLoginTypeSMSCode:
      return normalLoginWithLoginKey(loginKey, password, loginType, autoLogin, false, flowDone);
    case kLoginTypeEnterprise:
      return entLoginWithLoginKey(loginKey, password, autoLogin, false, flowDone);
    case kLoginTypeSecondCode:
      return requestAuthLoginWithLoginKey(loginKey, password, flowDone);
    case kLoginTypeGuest:
      return guestLoginWithLoginKey(loginKey, kLoginTypeGuest, flowDone);
    case kLoginTypeOffline:
      return offlineLoginWithLoginKey(loginKey, password, loginType, autoLogin, false, flowDone);
    case kLoginTypeReconnection:
      return reconnectionLoginWithLoginKey(loginKey, password, loginType, autoLogin, false,
                                           flowDone);
    default:
      return entSSOLogin(loginKey, kLoginTypeEntSSO, flowDone);
  }
}

void QKNetWork::normalLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                        const std::optional<std::string>& password,
                                        long loginType,
                                        bool autoLogin,
                                        bool /*rememberPassword*/,
                                        LoginCompletion completion) {
  auto done = reportTo(session(), std::move(completion));
  auto self = sharedAs<QKNetWork>();
  // An SMS code travels as the password but is good once: it is neither
  // kept nor made the offline check's password.
  const bool oneTimeCode = loginType == kLoginTypeSMSCode;
  LoginAttempt attempt{.loginKey = loginKey,
                       .password = oneTimeCode ? std::nullopt : password,
                       .loginType = loginType,
                       .autoLogin = autoLogin,
                       .generation = session().generation()};
  getNewSeverApi()->loginWithLoginKey(
      {.loginKey = loginKey, .password = password, .loginType = loginType,
       .autoLogin = autoLogin, .captcha = std::nullopt, .UUID = QKUtil::UUIDOfCurrentDevice()},
      [self, attempt, done](const std::shared_ptr<SessionResponse>& response) {
        self->handleLoginSessionResponse(response, attempt, done);
      });
}

void QKNetWork::entLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                     const std::optional<std::string>& password,
                                     bool autoLogin,
                                     bool /*rememberPassword*/,
                                     LoginCompletion completion) {
  auto done = reportTo(session(), std::move(completion));
  const LoginSettings settings = loginSettings(settings_);
  if (!settings.enterpriseAuthenticated) return done(entLoginOff(kEntLoginOffMessageKey));
  auto self = sharedAs<QKNetWork>();
  LoginAttempt attempt{.loginKey = loginKey,
                       .password = password,
                       .loginType = kLoginTypeEnterprise,
                       .autoLogin = autoLogin,
                       .generation = session().generation()};
  auto loginAt = [self, loginKey, password, attempt, done](const std::string& address) {
    auto api = self->getNewSeverApi();
    api->setHost(address);
    api->entLoginWithLoginKey(loginKey, password,
                              [self, attempt, done](const std::shared_ptr<SessionResponse>& reply) {
                                self->handleLoginSessionResponse(reply, attempt, done);
                              });
  };
  if (settings.enterpriseCode.empty()) {
    if (settings.enterpriseAuthenticateServerAddress.empty()) {
      return done(entLoginOff(kNoAuthServerMessageKey));
    }
    return loginAt(settings.enterpriseAuthenticateServerAddress);
  }
  getNewSeverApi()->entServerAddressWithEnterpriseCode(
      settings.enterpriseCode,
      [loginAt, done](const std::shared_ptr<QKEnterpriseServerAddressResponse>& reply) {
        if (reply) QKDomainHelper::checkForceUpdateCurrentDomainWithHttpResponse(reply.get());
        if (!reply || reply->errorInfo) {
          return done(SessionResponse::responseWithError(
              reply ? reply->errorInfo : QKNetWorkCompletion::unreadableReplyError()));
        }
        loginAt(reply->enterpriseLoginAddress().value_or(""));
      });
}

void QKNetWork::requestAuthLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                             const std::optional<std::string>& code,
                                             LoginCompletion completion) {
  auto done = reportTo(session(), std::move(completion));
  if (isEmpty(code)) return done(nullptr);
  auto self = sharedAs<QKNetWork>();
  // The code is no password: the stored credentials stay as they are.
  LoginAttempt attempt{.loginKey = loginKey,
                       .password = std::nullopt,
                       .loginType = kLoginTypeSecondCode,
                       .autoLogin = false,
                       .generation = session().generation()};
  getNewSeverApi()->authLoginWithCode(
      *code, [self, attempt, done](const std::shared_ptr<SessionResponse>& response) {
        self->handleLoginSessionResponse(response, attempt, done);
      });
}

void QKNetWork::guestLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                       long /*loginType*/,
                                       LoginCompletion completion) {
  const std::string device = QKUtil::UUIDOfCurrentDevice();
  setSessionid(std::nullopt);
  QKLoginModel& login = loginRecord();
  login.userName = loginKey;
  login.userId = device;
  login.isLogin = "1";
  login.sessionId = std::nullopt;
  settings_.setLoginUserId(device);
  saveUserInfo(device, loginKey, std::nullopt, "", "self");
  setUserid(device);
  qklogin::publishLoginRecord(*this);
  QKUserSession::shareUserSession().setSessionid(std::nullopt);
  tellTransfersSignedInWithoutSession(device);
  QKNetWorkCompletion::now(session(), completion, true, std::shared_ptr<SessionResponse>());
}

void QKNetWork::offlineLoginWithLoginKey(const std::optional<std::string>& /*loginKey*/,
                                         const std::optional<std::string>& password,
                                         long /*loginType*/,
                                         bool /*autoLogin*/,
                                         bool /*rememberPassword*/,
                                         LoginCompletion completion) {
  const std::optional<std::string> lastName = settings_.lastUserName();
  // Nobody signed in on this device before: there is no one to be offline as.
  // A password given must be the last user's, checked against the row's
  // verifier; the launch's own offline login brings none.
  bool allowed = !isEmpty(lastName);
  if (allowed && !isEmpty(password)) {
    auto helper = QKDBHelper::sharedDBHelper();
    allowed = helper && QKDBUserLogin::checkOfflineLogin(*helper, *lastName, *password);
  }
  if (!allowed) {
    return QKNetWorkCompletion::now(session(), completion, false,
                                    std::shared_ptr<SessionResponse>());
  }
  const std::optional<std::string> offlineSession =
      QKSessionItems::read(QKSessionItems::kOfflineSessionID);
  setSessionid(offlineSession);
  QKUserSession::shareUserSession().setSessionid(offlineSession);
  QKLoginModel& login = loginRecord();
  login.role = settings_.lastUserRole();
  login.disable_personal_space = settings_.isLastUserPersonalSpaceDisabled();
  login.userName = lastName;
  login.userId = settings_.lastUserId();
  tellTransfersSignedInWithoutSession(login.userId.value_or(""));
  QKNetWorkCompletion::now(session(), completion, true, std::shared_ptr<SessionResponse>());
}

void QKNetWork::reconnectionLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                              const std::optional<std::string>& password,
                                              long loginType,
                                              bool autoLogin,
                                              bool /*rememberPassword*/,
                                              LoginCompletion completion) {
  auto done = reportTo(session(), std::move(completion));
  auto self = sharedAs<QKNetWork>();
  LoginAttempt attempt{.loginKey = loginKey,
                       .password = password,
                       .loginType = loginType,
                       .autoLogin = autoLogin,
                       .generation = session().generation()};
  getNewSeverApi()->getUserInfoByUserInformationResult(
      [self, attempt, done](const std::shared_ptr<SessionResponse>& response) {
        self->handleLoginSessionResponse(response, attempt, done);
      });
}

void QKNetWork::entSSOLogin(const std::optional<std::string>& sessionId,
                            long loginType,
                            LoginCompletion completion) {
  auto done = reportTo(session(), std::move(completion));
  if (isEmpty(sessionId)) return done(nullptr);
  setSessionid(sessionId);
  auto self = sharedAs<QKNetWork>();
  LoginAttempt attempt{.loginKey = std::nullopt,
                       .password = std::nullopt,
                       .loginType = loginType,
                       .autoLogin = false,
                       .generation = session().generation()};
  getNewSeverApi()->getUserInfoByUserInformationResult(
      [self, attempt, done](const std::shared_ptr<SessionResponse>& response) {
        if (!self->session().isCurrent(attempt.generation)) return;
        // A session the server refused is not kept.
        if (!response || response->errorInfo) {
          self->setSessionid(std::nullopt);
          QKUserSession::shareUserSession().setSessionid(std::nullopt);
        }
        // The sign-on page's user names the login.
        LoginAttempt named = attempt;
        if (response && response->userInfo) {
          named.loginKey = qk_stringValueForKey(*response->userInfo, "user_slug", std::nullopt);
        }
        self->handleLoginSessionResponse(response, named, done);
      });
}

void QKNetWork::autoLogin() {
  if (!isConnectionAvailable()) return;
  const LoginSettings settings = loginSettings(settings_);
  session().setLoginState(QKSession::kLoginStateOffline);
  if (!settings.canAutoLogin) return;
  loginWithLoginKey(settings.loginUserName, settings.loginUserPassword, kLoginTypeReconnection,
                    false,
                    [signedIn = signedIn()](bool success, const std::optional<std::string>&,
                                            const std::optional<std::string>&, long,
                                            const std::shared_ptr<SessionResponse>&) {
                      if (success) signedIn->setLoginState(QKSession::kLoginStateUser);
                    });
}

std::shared_ptr<SessionResponse> QKNetWork::syncRequestAutoLogin(bool autoLogin) {
  return QKBlockingCall::wait<std::shared_ptr<SessionResponse>>(
      [this, autoLogin]() -> std::shared_ptr<SessionResponse> {
        const LoginSettings settings = loginSettings(settings_);
        if (!settings.canAutoLogin) return nullptr;
        const LoginRun run = LoginRun::begin(*this);
        if (!run.began) return loginRunningResponse();
        auto reply = syncLoginWithLoginKey(settings.loginUserName, settings.loginUserPassword,
                                           settings.loginType, std::nullopt,
                                           QKUtil::UUIDOfCurrentDevice());
        auto result = handleLoginSessionResponse(
            reply, {.loginKey = settings.loginUserName,
                    .password = settings.loginUserPassword,
                    .loginType = settings.loginType,
                    .autoLogin = autoLogin,
                    .generation = session().generation()});
        run.end();
        return result;
      });
}

std::shared_ptr<SessionResponse> QKNetWork::syncLoginWithLoginKey(
    const std::optional<std::string>& loginKey,
    const std::optional<std::string>& password,
    long loginType,
    const std::optional<std::string>& captcha,
    const std::optional<std::string>& UUID) {
  return QKBlockingCall::wait<std::shared_ptr<SessionResponse>>(
      [&]() -> std::shared_ptr<SessionResponse> {
        if (loginType != kLoginTypeEnterprise) {
          return getNewSeverApi()->syncNormalLoginWithLoginKey(
              {.loginKey = loginKey, .password = password, .loginType = loginType,
               .autoLogin = true, .captcha = captcha, .UUID = UUID});
        }
        const LoginSettings settings = loginSettings(settings_);
        if (!settings.enterpriseAuthenticated) return nullptr;
        std::string address = settings.enterpriseAuthenticateServerAddress;
        if (!settings.enterpriseCode.empty()) {
          auto reply = getNewSeverApi()->syncEntServerAddressWithEnterpriseCode(settings.enterpriseCode);
          if (!reply || reply->errorInfo) return nullptr;
          address = reply->enterpriseLoginAddress().value_or("");
        }
        if (address.empty()) return nullptr;
        auto api = getNewSeverApi();
        api->setHost(address);
        return api->syncEntLoginWithLoginKey(loginKey, password);
      });
}
