// The private edition's logins, the session they share, logout and the
// login screen's queries.

#include <atomic>
#include <utility>

#include "account/session/QKLoginModel.h"
#include "account/session/QKUserSecurityManager.h"
#include "account/session/QKUserSession.h"
#include "app/config/QKConfig.h"
#include "app/config/settings/QKSettingsStore.h"
#include "files/model/QKRolePrivilegeHelper.h"
#include "files/model/QKSecurityLevel.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/ui/UIAlertView.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/api/QKNetWorkLoginSupport.h"
#include "server/api/QKPrivateSessionUser.h"
#include "server/api/QKServerLogout.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionResponses.h"
#include "storage/DBUserInfo.h"
#include "transport/QKPasswordHelper.h"
#include "transport/QKShareCookie.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

using qklogin::text;
using qklogin::withUnreadableUser;

constexpr const char* kNoEncryptionCode = "password encrypt failed";

struct LoginOutcome {
  bool success = false;
  std::shared_ptr<ErrorInfo> error;
  std::shared_ptr<SessionResponse> response;
};


std::shared_ptr<SessionResponse> encryptionFailed() {
  return SessionResponse::responseWithError(ErrorInfo::errorInfoWithType(
      "error", kNoEncryptionCode, QKUnity::getLocalizedString("The password cannot be encrypted.")));
}

// The login record of an accepted session.
void fillLoginRecord(QKNetWork& facade,
                     const QKPrivateSessionUser& user,
                     const std::optional<std::string>& userName,
                     const std::optional<std::string>& password,
                     const std::optional<std::string>& sessionId) {
  QKLoginModel& record = facade.loginRecord();
  record.role = user.role;
  record.userRole = qk_integerValue(user.role);
  record.roleId = record.userRole;
  record.userName = userName && !userName->empty() ? *userName : user.userName;
  // Only what this login brought: a password kept from an earlier login
  // could be another user's.
  record.passWord = password;
  record.userId = user.uid;
  record.isLogin = "1";
  record.createrName = user.userName;
  record.sessionId = sessionId;
  record.size = user.used;
  record.quota = user.quota;
  record.accountId = user.accountId;
  record.photoColor = user.color;
  record.localEditSwitch = user.localEditSwitch;
  record.docsLimitEnable = user.docsLimitEnable;
  qklogin::publishLoginRecord(facade);
}

}  // namespace

namespace {

// The user's classifications, as the user information gives them; a
// failed reply leaves the earlier ones.
void takeSecurityLevels(QKNetWork& facade) {
  facade.getUserInfoByUserInformationResult([session = facade.signedIn()](const std::shared_ptr<SessionResponse>& reply) {
    if (!reply || reply->errorInfo || !reply->userInfo) return;
    const Json& user = *reply->userInfo;
    auto text = [&](const char* key, const char* fallback) {
      return qk_stringValueForKey(user, key, std::string(fallback)).value_or(fallback);
    };
    auto& record = QKLoginModel::of(*session);
    record.securityLevel = QKSecurityLevel::generateInstanceWithLevel(
        text("security_user_id", "0"), text("security_user_name", "-"));
    record.securityLevelForUpload = QKSecurityLevel::generateInstanceWithLevel(
        text("security_default_upload_id", "0"), std::nullopt);
  });
}

}  // namespace

std::shared_ptr<QKNetWork::SelfSpaceSink> QKNetWork::setSelfSpaceSink(
    std::shared_ptr<SelfSpaceSink> sink) {
  return selfSpaceSink_.exchange(std::move(sink));
}

void QKNetWork::tellSelfSpace(bool selfSpaceEnable) {
  if (auto sink = selfSpaceSink_.load()) sink->tellSelfSpace(selfSpaceEnable);
}

std::optional<std::string> QKNetWork::loginUserPassword() {
  return QKSettingsStore::shared().plainLoginUserPassword();
}

void QKNetWork::setLoginUserPassword(const std::optional<std::string>& password) {
  QKSettingsStore::shared().setPlainLoginUserPassword(password);
}

void QKNetWork::_saveUserInfo(const DBUserInfo& user) {
  if (!user.userId) return;
  saveUserInfo(*user.userId, user.name, user.password, text(user.last_login_time), text(user.role));
}

void QKNetWork::_saveLoginedUser(const QKLoginModel& user, bool domainLogin,
                                 const std::optional<std::string>& domainTimeSid) {
  const bool sameUser = settings_.loginUserId() == user.userId;
  settings_.setLoginUserName(text(user.userName));
  if (user.passWord && !user.passWord->empty()) {
    setLoginUserPassword(user.passWord);
  } else if (!sameUser) {
    // The stored password belongs to the account that was stored before.
    setLoginUserPassword(std::nullopt);
  }
  settings_.setLoginUserId(text(user.userId));
  settings_.setLoginUserRole(text(user.role));
  settings_.setDomainLogin(domainLogin, text(domainTimeSid));
}

std::shared_ptr<SessionResponse> QKNetWork::_handleReceicedSessionResponse(
    const std::shared_ptr<SessionResponse>&, const std::optional<std::string>& userName,
    const std::optional<std::string>& password, bool domainLogin,
    const std::optional<std::string>& domainTimeSid, const std::optional<std::string>& sessionId) {
  // The main queue must stay free: the login record is written there.
  if (platform::isMainThread()) return nullptr;
  auto api = getNewSeverApi();
  std::shared_ptr<SessionResponse> info = api->getUserInfoByUserName();
  if (!info || info->errorInfo) return info ? info : withUnreadableUser(nullptr);
  std::optional<QKPrivateSessionUser> user = QKPrivateSessionUser::fromReply(info->userInfo);
  if (!user) return withUnreadableUser(info);

  platform::DispatchQueue::main().sync([&] {
    DBUserInfo row;
    if (password && !password->empty()) row.password = password;
    row.name = userName && !userName->empty() ? *userName : user->userName;
    // The row follows the user, whichever session they come back with.
    row.userId = user->uid;
    row.role = "self";
    row.last_login_time = QKUnity::currentDateTime();
    _saveUserInfo(row);

    fillLoginRecord(*this, *user, userName, password, sessionId);
    loginRecord().canPreviewCADView = true;

    takeSecurityLevels(*this);
    requestTenantCapabilities(user->accountId, user->uid, nullptr);
    functionSetDczSwitchAccountId(user->accountId, [session = signedIn()](const std::shared_ptr<HttpResponse>& reply) {
      // The switch is a bare text, which the request layer also reports as
      // a reply of no JSON collection: the text decides, not that error.
      if (!reply || !reply->response) return;
      QKLoginModel::of(*session).dczSwitch = *reply->response == "true";
    });

    _saveLoginedUser(loginRecord(), domainLogin, domainTimeSid);
    QKRolePrivilegeHelper::helper().reloadPrivileges();
    setUserid(user->uid);
    QKUserSession::shareUserSession().setSessionid(sessionId);

    qklogin::takeRegion(sharedAs<QKNetWork>(), api);
    tellSelfSpace(user->selfSpaceEnable);
  });
  return info;
}

void QKNetWork::loginWithUserName(const std::optional<std::string>& userName,
                                  const std::optional<std::string>& password, bool domainLogin,
                                  const std::optional<std::string>& domainTimeSid,
                                  SessionLoginCompletion completion) {
  qklogin::endLiveSession(*this);
  auto self = sharedAs<QKNetWork>();
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  const QKSession::Generation generation = session().generation();
  // The encryption may fetch the server's key: off the main queue.
  QKBlockingCall::publish<LoginOutcome>(
      [self, userName, password, domainLogin, domainTimeSid, generation]() -> LoginOutcome {
        std::optional<std::string> encrypted = QKPasswordHelper::encryptedStringWithPassword(
            self->session(), password.value_or(""), self->transportEnvironment());
        if (!encrypted) {
          // A key that never came names why, such as the server's certificate.
          if (auto unreachable = QKPasswordHelper::publicKeyTransportError()) {
            auto failed = SessionResponse::responseWithError(unreachable);
            return {false, unreachable, failed};
          }
          auto failed = encryptionFailed();
          return {false, failed->errorInfo, failed};
        }
        auto api = self->getNewSeverApi();
        std::shared_ptr<SessionResponse> reply = api->loginWithUserName(
            userName.value_or(""), encrypted, domainLogin, domainTimeSid.value_or(""));
        // The security tip follows every answer of the current session's
        // login, a refusal included (which clears it).
        if (self->session().isCurrent(generation)) {
          QKUserSecurityManager::manager().handleLoginedWithSessionResponse(reply);
        }
        if (!reply || reply->errorInfo) {
          if (!reply) reply = withUnreadableUser(nullptr);
          return {false, reply->errorInfo, reply};
        }
        if (reply->asksForSecondVerification()) return {false, nullptr, reply};
        // Ended while the login was on the way: nothing of it is taken up.
        if (!self->session().isCurrent(generation)) return {false, nullptr, nullptr};
        std::optional<std::string> sessionId = reply->sessionId();
        if (!sessionId) sessionId = api->sessionid();
        self->setSessionid(sessionId);
        std::shared_ptr<SessionResponse> info = self->_handleReceicedSessionResponse(
            reply, userName, password, domainLogin, domainTimeSid, sessionId);
        if (!info || info->errorInfo) {
          qklogin::dropSession(*self);
          info = info ? info : withUnreadableUser(nullptr);
          return {false, info->errorInfo, info};
        }
        return {true, nullptr, info};
      },
      [done](LoginOutcome outcome) { done(outcome.success, outcome.error, outcome.response); });
}

bool QKNetWork::loginWithUserName(const std::optional<std::string>& userName,
                                  const std::optional<std::string>& password, bool domainLogin,
                                  const std::optional<std::string>& domainTimeSid, bool autoLogin,
                                  bool) {
  return QKBlockingCall::wait<bool>([&]() -> bool {
    std::optional<std::string> encrypted = QKPasswordHelper::encryptedStringWithPassword(
        session(), password.value_or(""), transportEnvironment());
    if (!encrypted) return false;
    const std::string account = text(userName);
    const std::string prefixed = (qk_isEmail(account) ? "email:" : "mobile:") + account;
    auto api = getNewSeverApi();
    std::shared_ptr<SessionResponse> reply =
        api->loginWithUserName(prefixed, encrypted, domainLogin, domainTimeSid.value_or(""));
    QKUserSecurityManager::manager().handleLoginedWithSessionResponse(reply);
    if (!reply || reply->errorInfo) {
      std::shared_ptr<ErrorInfo> error = reply ? reply->errorInfo : nullptr;
      const std::string message = error ? text(error->message) : "";
      const bool outdated = error && error->code == kOutdatedClientCode;
      if (!outdated) setLoginErrorMessage(message);
      std::weak_ptr<QKNetWork> weak = sharedAs<QKNetWork>();
      platform::DispatchQueue::main().sync([&] {
        if (!outdated) {
          loginRecord().isLogin = "0";
          qklogin::publishLoginRecord(*this);
        }
        std::shared_ptr<platform::UIAlertViewDelegate> delegate;
        if (outdated) delegate = weak.lock();
        auto alert = std::make_shared<platform::UIAlertView>(
            QKUnity::getLocalizedString("Message"), message, delegate,
            QKUnity::getLocalizedString("determine"), std::vector<std::string>{});
        alert->show();
      });
      return false;
    }
    std::optional<std::string> sessionId = api->sessionid();
    setSessionid(sessionId);
    std::shared_ptr<SessionResponse> info = getNewSeverApi()->getUserInfoByUserName();
    std::optional<QKPrivateSessionUser> user =
        info && !info->errorInfo ? QKPrivateSessionUser::fromReply(info->userInfo) : std::nullopt;
    if (!user) {
      qklogin::dropSession(*this);
      std::optional<std::string> message;
      if (info && info->errorInfo) message = info->errorInfo->message;
      platform::DispatchQueue::main().sync([&] { QKHUDHelper::showToastWithMessage(message); });
      return false;
    }
    platform::DispatchQueue::main().sync([&] {
      DBUserInfo row;
      row.password = password;
      row.name = account;
      row.userId = user->uid;
      row.role = "self";
      row.last_login_time = QKUnity::currentDateTime();
      _saveUserInfo(row);
      fillLoginRecord(*this, *user, userName, password, sessionId);
      _saveLoginedUser(loginRecord(), domainLogin, domainTimeSid);
      if (autoLogin) {
        if (auto config = QKConfig::getInfoFromXMLConfig()) {
          config->autoLoginUserId = account;
          config->isAutoRun = true;
          (void)QKConfig::saveConfigInfo(*config);
        }
      }
      setUserid(user->uid);
      QKUserSession::shareUserSession().setSessionid(sessionId);
      qklogin::takeRegion(sharedAs<QKNetWork>(), api);
      tellSelfSpace(user->selfSpaceEnable);
    });
    return true;
  });
}

void QKNetWork::LoginWithSessionId(const std::optional<std::string>& sessionId,
                                   SessionReplyCompletion completion) {
  qklogin::endLiveSession(*this);
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  auto self = sharedAs<QKNetWork>();
  if (!isConnectionAvailable()) {
    // A session that cannot be checked is not taken up.
    setSessionid(std::nullopt);
    auto offline = HttpResponse::responseWithNotReachable();
    return done(SessionResponse::responseWithError(offline->errorInfo));
  }
  setSessionid(sessionId);
  const QKSession::Generation generation = session().generation();
  getNewSeverApi()->getUserInfoByUserInformationResult(
      [self, sessionId, generation, done](const std::shared_ptr<SessionResponse>& reply) {
        if (!self->session().isCurrent(generation)) return;
        if (!reply || reply->errorInfo) {
          self->setSessionid(std::nullopt);
          QKUserSession::shareUserSession().setSessionid(std::nullopt);
          return done(reply ? reply : withUnreadableUser(nullptr));
        }
        QKUserSecurityManager::manager().handleLoginedWithSessionResponse(reply);
        std::optional<std::string> replySession = reply->sessionId();
        self->setSessionid(replySession ? replySession : sessionId);
        const std::string userName =
            reply->userInfo ? qk_stringValueForKey(*reply->userInfo, "user_name") : "";
        QKBlockingCall::publish<std::shared_ptr<SessionResponse>>(
            [self, reply, userName, sessionId] {
              auto info = self->_handleReceicedSessionResponse(reply, userName, std::nullopt,
                                                               false, std::nullopt, sessionId);
              if (!info || info->errorInfo) {
                qklogin::dropSession(*self);
                return info ? info : withUnreadableUser(nullptr);
              }
              return info;
            },
            [done](std::shared_ptr<SessionResponse> info) { done(info); });
      });
}

void QKNetWork::clearLocalSession() {
  settings_.removeMirroredSession();
  for (const char* item : {kAutoLoginSessionDefaultsKey, QKSessionItems::kCsrfString,
                           QKSessionItems::kSessionID, QKSessionItems::kOfflineSessionID}) {
    QKSessionItems::write(item, std::nullopt);
  }
  setLoginUserPassword(std::nullopt);
  QKPasswordHelper::clearPublicKey();
  QKShareCookie::cleanShareCookies();
  // Nothing of the ended session stays for the next user.
  QKUserSecurityManager::manager().reset();
  QKUserSession::shareUserSession().setSessionid(std::nullopt);
  auto& cookies = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
  for (const auto& cookie : cookies.cookies()) {
    if (cookie->name() == "S" || cookie->name() == QKShareCookie::kSessionIdKey ||
        cookie->name() == QKShareCookie::kTwoFactorIdKey) {
      cookies.deleteCookie(*cookie);
    }
  }
  dispose();
}

void QKNetWork::logoutWithCompletion(LogoutCompletion completion) {
  // The logout ends the session and still reports its own outcome.
  auto done = QKNetWorkCompletion::unbound(std::move(completion));
  std::optional<QKServerLogout::Ended> ended = QKServerLogout::current(session());
  if (ended) {
    const QKLoginModel& record = loginRecord();
    ended->accountId = text(record.accountId);
    ended->userId = text(record.userId);
    ended->userName = text(record.userName);
  }
  // Nothing that would bring the session back stays while the server is
  // asked: a logout cut short by a kill is finished by the next start,
  // which tells the server again.
  session().end();
  clearLocalSession();
  if (!ended) {
    done(true, nullptr);
    return;
  }
  QKServerLogout::tell(*ended, [done](const std::shared_ptr<HttpResponse>& reply) {
    QKNetWorkCompletion::Flag outcome = QKNetWorkCompletion::flagOf(reply);
    if (!reply) outcome.error = HttpResponse::responseWithNotReachable()->errorInfo;
    done(outcome.success, outcome.error);
  });
}

std::optional<std::string> QKNetWork::syncRequestPasswordPublicKey() {
  return QKBlockingCall::wait<std::optional<std::string>>([&]() -> std::optional<std::string> {
    std::shared_ptr<HttpResponse> reply = getNewSeverApi()->syncRequestPublicKey();
    if (!reply || reply->errorInfo || !reply->response) return std::nullopt;
    Json parsed = Json::parse(*reply->response, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    auto key = parsed.find("public_key");
    if (key == parsed.end() || !key->is_string()) return std::nullopt;
    return key->get<std::string>();
  });
}

bool QKNetWork::getDomainLoginEnabled() {
  return QKBlockingCall::wait<bool>([&] {
    auto reply = getNewSeverApi()->syncRequestDomainConfig();
    return reply && !reply->errorInfo && reply->isDomainLoginEnabled();
  });
}

std::optional<std::vector<std::shared_ptr<QKDomainNode>>> QKNetWork::getDomainList() {
  using List = std::optional<std::vector<std::shared_ptr<QKDomainNode>>>;
  return QKBlockingCall::wait<List>([&]() -> List {
    auto reply = getNewSeverApi()->syncRequestDomainList();
    if (!reply || reply->errorInfo) return std::nullopt;
    return reply->domainList;
  });
}
