// The session a login reply establishes, and the small user and session
// queries.

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKUserInfo.h"
#include "account/session/QKUserSession.h"
#include "app/config/QKConfig.h"
#include "app/config/QKConfigInfoModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Dispatch.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKLoginServiceProtocols.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkLoginSupport.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionItems.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBUserLogin.h"
#include "transport/QKDomainHelper.h"
#include "transport/QKTypedResponses.h"

namespace {

constexpr long kUserConfigAttempts = 3;

// The server the user's configuration names becomes the latest server
// domain, unless it is the one in use.
void takeConfiguredDomain(const QKNetWork& facade, const QKServerConfig& config) {
  if (auto reader = facade.configDomainReader())
    QKDomainHelper::recordLatestDomain(reader->configDomain(config));
}

// What the establishment asks the server before the login counts, off the
// main queue.
struct Confirmation {
  std::shared_ptr<HttpResponse> personalConfiguration;
  std::shared_ptr<SessionResponse> userInformation;
};

std::shared_ptr<QKUserInfo> userOf(const std::shared_ptr<SessionResponse>& response) {
  if (!response || !response->userInfo) return nullptr;
  return QKUserInfo::userInfoWithDictionary(*response->userInfo);
}

// The session id of a login reply: its user's, else the cookie the request
// layer took over.
std::optional<std::string> sessionIdOf(const SessionResponse& response, const QKUserInfo& user) {
  if (user.sessionId && !user.sessionId->empty()) return user.sessionId;
  return response.sessionId();
}

// As the platform describes a date: "2024-05-01 09:30:00 +0000".
std::string currentDateText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
  return text;
}

// A switch of the personal configuration; the default when the key is
// missing.
bool switchOf(const Json& funs, const char* key, bool defaultValue) {
  return qk_boolValueForKey(funs, key, defaultValue);
}

Confirmation confirm(const std::optional<std::string>& host,
                     const std::optional<std::string>& fileHost,
                     const std::optional<std::string>& sessionId,
                     long loginType,
                     const std::shared_ptr<QKSession>& signedIn,
                     const std::shared_ptr<QKHttpClient::Environment>& environment) {
  auto api = QKNewSeverApi::initWithServer(host, fileHost, sessionId, signedIn, environment);
  Confirmation confirmation;
  confirmation.personalConfiguration = api->syncRequestPersonalConfigure();
  if (loginType != QKNetWork::kLoginTypeEnterprise) {
    confirmation.userInformation = api->getUserInfoByUserName();
  }
  return confirmation;
}

bool confirmationFailed(const Confirmation& confirmation, long loginType) {
  if (loginType == QKNetWork::kLoginTypeEnterprise) return false;
  return !confirmation.userInformation || confirmation.userInformation->errorInfo ||
         !confirmation.userInformation->userInfo;
}

// The personal configuration's switches, each from its default when the
// key is missing or the configuration did not come: nothing of the
// previous user's stays.
void applyPersonalConfiguration(const std::optional<Json>& configuration, QKNetWork& facade) {
  const Json empty = Json::object();
  const Json& funs = configuration && configuration->is_object() ? *configuration : empty;
  QKSettingsStore& store = facade.settings();
  QKLoginModel& login = facade.loginRecord();
  login.disable_personal_space = switchOf(funs, "disable_personal_space", false);
  login.openFTS = switchOf(funs, "open_fts", false);
  login.canPreviewVideoOnline = switchOf(funs, "video_view", false);
  login.canPreviewCADView = switchOf(funs, "cad_view", true);
  login.openAV = switchOf(funs, "open_av", false);
  login.openDLPAi = switchOf(funs, "dlp_ai", false);
  login.extractPkg = switchOf(funs, "extract_pkg", false);
  store.setLastUserPersonalSpaceDisabled(login.disable_personal_space);
  store.setAppOfflineCheck(switchOf(funs, "app_offline_check", true));
}

std::optional<Json> configurationOf(const std::shared_ptr<HttpResponse>& reply) {
  if (!reply || reply->errorInfo || !reply->response) return std::nullopt;
  Json parsed = Json::parse(*reply->response, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

// The user of the login reply into the record, with what the user typed.
void fillLoginRecord(QKNetWork& facade,
                     const QKUserInfo& user,
                     const std::optional<std::string>& sessionId,
                     const QKNetWork::LoginAttempt& attempt) {
  QKLoginModel& login = facade.loginRecord();
  login.role = attempt.loginType == QKNetWork::kLoginTypeEnterprise ? std::optional<std::string>("ent")
                                                                    : user.role;
  login.second_auth = user.second_auth;
  login.second_auth_type = user.second_auth_type;
  login.userName = attempt.loginKey;
  // Only what this login brought: a password an earlier login left could be
  // another user's.
  login.passWord = attempt.password && !attempt.password->empty() ? attempt.password : std::nullopt;
  login.userId = user.uid;
  login.isLogin = "1";
  login.createrName = user.userName;
  login.sessionId = sessionId;
  login.size = user.used;
  login.quota = user.quota;
  login.accountId = user.accountId;
  if (user.profile_color) login.photoColor = user.profile_color;
  qklogin::publishLoginRecord(facade);
}

// The user information confirmed with the new session.
void refillLoginRecord(QKNetWork& facade, const QKUserInfo& user, const QKNetWork::LoginAttempt& attempt) {
  QKLoginModel& login = facade.loginRecord();
  if (user.role) login.role = user.role;
  login.userName = attempt.loginKey;
  login.userId = user.uid;
  login.isLogin = "1";
  login.createrName = user.userName;
  login.size = user.used;
  login.quota = user.quota;
  login.accountId = user.accountId;
  login.localEditSwitch = user.localEditSwitch;
  login.docsLimitEnable = user.docsLimitEnable;
  if (user.profile_color) login.photoColor = user.profile_color;
  qklogin::publishLoginRecord(facade);
}

// A login the server accepted but that could not be confirmed: nothing of
// it stays, neither here nor in the keychain, so that no later start
// resumes it.
void rollBack(QKNetWork& facade) {
  facade.setSessionid(std::nullopt);
  QKUserSession::shareUserSession().setSessionid(std::nullopt);
  QKLoginModel& login = facade.loginRecord();
  login.isLogin = "0";
  login.sessionId = std::nullopt;
  qklogin::publishLoginRecord(facade);
  QKSessionItems::write(QKSessionItems::kSessionID, std::nullopt);
  QKSessionItems::write(QKSessionItems::kOfflineSessionID, std::nullopt);
}

void startBackgroundRequests(const std::shared_ptr<QKNetWork>& facade) {
  // The region's reply is taken only while this session is still the
  // facade's: not after a logout or another login.
  qklogin::takeRegion(facade, facade->getNewSeverApi());
  facade->getAccountInfoResult([session = facade->signedIn()](const std::shared_ptr<AccountInfoResponse>& account) {
    if (!account || account->errorInfo || !account->response) return;
    Json parsed = Json::parse(*account->response, nullptr, false);
    if (!parsed.is_object()) return;
    QKLoginUserState::of(*session).accountAuthStatus =
        qk_boolValueForKey(parsed, "account_auth_status", false);
  });
  facade->requestUserConfigWithRetryTimes(
      kUserConfigAttempts, [session = facade->signedIn(), weakFacade = std::weak_ptr<QKNetWork>(facade)](
                               const std::shared_ptr<QKConfigResponse>& response) {
        if (!response || response->errorInfo || !response->config) return;
        QKLoginUserState::of(*session).userConfig = response->config;
        if (auto facade = weakFacade.lock()) takeConfiguredDomain(*facade, *response->config);
      });
}

// On the main queue: the confirmed login becomes the session.
std::shared_ptr<SessionResponse> establish(const std::shared_ptr<QKNetWork>& facade,
                                           const std::shared_ptr<SessionResponse>& response,
                                           const QKNetWork::LoginAttempt& attempt,
                                           const Confirmation& confirmation) {
  if (confirmationFailed(confirmation, attempt.loginType)) {
    rollBack(*facade);
    return confirmation.userInformation
               ? confirmation.userInformation
               : SessionResponse::responseWithError(QKNetWorkCompletion::unreadableReplyError());
  }
  auto user = userOf(response);
  const std::optional<std::string> sessionId = sessionIdOf(*response, *user);
  facade->setSessionid(sessionId);
  fillLoginRecord(*facade, *user, sessionId, attempt);
  QKLoginModel& login = facade->loginRecord();
  facade->settings().setLastUserRole(login.role);

  const std::optional<Json> configuration = configurationOf(confirmation.personalConfiguration);
  applyPersonalConfiguration(configuration, *facade);
  login.adfs = attempt.loginType == QKNetWork::kLoginTypeEntSSO && qklogin::adfsOf(configuration);
  if (configuration) {
    facade->settings().setLastUser(login.userId, login.userName);
  }

  const bool enterprise = attempt.loginType == QKNetWork::kLoginTypeEnterprise;
  if (!enterprise) {
    auto confirmed = userOf(confirmation.userInformation);
    refillLoginRecord(*facade, *confirmed, attempt);
  }
  // Keyed by the user, so that each login updates the one row.
  QKNetWork::saveUserInfo(login.userId.value_or(""), attempt.loginKey, attempt.password,
                          enterprise ? "" : currentDateText(), enterprise ? "ent" : "self");

  facade->getNewSeverApi()->recordAction(QKNetWork::kLoginStatisticsAction,
                                         QKNetWork::kLoginStatisticsCategory,
                                         QKNetWork::kLoginStatisticsContent);
  if (attempt.autoLogin) {
    if (auto config = QKConfig::getInfoFromXMLConfig()) {
      config->autoLoginUserId = attempt.loginKey;
      config->isAutoRun = true;
      (void)QKConfig::saveConfigInfo(*config);
    }
  }
  if (auto push = QKPushRegistrationProtocol::boundService()) {
    push->registerPushWIthUserId(login.userId.value_or(""));
  }
  facade->setUserid(user->uid);
  QKUserSession::shareUserSession().setSessionid(sessionId);
  startBackgroundRequests(facade);
  return response;
}

bool establishesNothing(const std::shared_ptr<SessionResponse>& response) {
  if (!response || response->errorInfo || !response->userInfo) return true;
  auto user = userOf(response);
  return user->needsAuth();
}

}  // namespace

void QKNetWork::handleLoginSessionResponse(const std::shared_ptr<SessionResponse>& response,
                                           const LoginAttempt& attempt,
                                           SessionResult completion) {
  auto done = QKNetWorkCompletion::once(session(), std::move(completion));
  auto facade = sharedAs<QKNetWork>();
  // A login whose session has ended since it began (a logout, dispose) is
  // over: it writes nothing and reports nothing.
  if (!facade->session().isCurrent(attempt.generation)) return;
  if (response) QKDomainHelper::checkForceUpdateCurrentDomainWithHttpResponse(response.get());
  if (establishesNothing(response)) return done(response);
  auto user = userOf(response);
  const std::optional<std::string> sessionId = sessionIdOf(*response, *user);
  const std::optional<std::string> host = hostUrl();
  const std::optional<std::string> fileHost = fileHostUrl();
  QKBlockingCall::publish<Confirmation>(
      [host, fileHost, sessionId, type = attempt.loginType, signedIn = signedIn(),
       environment = transportEnvironment()] {
        return confirm(host, fileHost, sessionId, type, signedIn, environment);
      },
      [facade, response, attempt, done](Confirmation confirmation) {
        if (!facade->session().isCurrent(attempt.generation)) return;
        done(establish(facade, response, attempt, confirmation));
      });
}

std::shared_ptr<QKNetWork::ConfigDomainReader> QKNetWork::setConfigDomainReader(
    std::shared_ptr<ConfigDomainReader> reader) {
  return configDomainReader_.exchange(std::move(reader));
}

std::shared_ptr<SessionResponse> QKNetWork::handleLoginSessionResponse(
    const std::shared_ptr<SessionResponse>& response, const LoginAttempt& attempt) {
  auto facade = sharedAs<QKNetWork>();
  if (!facade->session().isCurrent(attempt.generation)) return nullptr;
  if (response) QKDomainHelper::checkForceUpdateCurrentDomainWithHttpResponse(response.get());
  if (establishesNothing(response)) return response;
  auto user = userOf(response);
  const std::optional<std::string> sessionId = sessionIdOf(*response, *user);
  const std::optional<std::string> host = hostUrl();
  const std::optional<std::string> fileHost = fileHostUrl();
  auto result = QKBlockingCall::wait<std::shared_ptr<SessionResponse>>([&] {
    Confirmation confirmation =
        confirm(host, fileHost, sessionId, attempt.loginType, signedIn(), transportEnvironment());
    std::shared_ptr<SessionResponse> reported;
    // The record and the session fields belong to the main queue.
    platform::DispatchQueue::main().sync(
        [&] {
          if (facade->session().isCurrent(attempt.generation)) {
            reported = establish(facade, response, attempt, confirmation);
          }
        });
    return reported;
  });
  return result;
}

void QKNetWork::saveUserInfo(const std::string& userId,
                             const std::optional<std::string>& name,
                             const std::optional<std::string>& password,
                             const std::string& lastLoginTime,
                             const std::string& role) {
  auto helper = QKDBHelper::sharedDBHelper();
  if (!helper || userId.empty()) return;
  const bool hasPassword = password && !password->empty();
  (void)QKDBUserLogin::recordLogin(*helper, {.userId = userId,
                                             .name = name.value_or(""),
                                             .password = hasPassword ? password : std::nullopt,
                                             .lastLoginTime = lastLoginTime,
                                             .role = role,
                                             .keepStoredPassword = !hasPassword});
}

void QKNetWork::getUserSessionInfoResult(SessionResult result) {
  if (!passesGate(result, std::shared_ptr<SessionResponse>())) return;
  getNewSeverApi()->getUserSessionInfoResult(
      QKNetWorkCompletion::response(session(), std::move(result)));
}

void QKNetWork::getUserInfoByUserInformationResult(SessionResult result) {
  if (!passesGate(result, std::shared_ptr<SessionResponse>())) return;
  getNewSeverApi()->getUserInfoByUserInformationResult(
      QKNetWorkCompletion::response(session(), std::move(result)));
}

std::shared_ptr<SessionResponse> QKNetWork::getUserInfoByUserId(const std::string& userId) {
  return QKBlockingCall::wait<std::shared_ptr<SessionResponse>>(
      [this, &userId]() -> std::shared_ptr<SessionResponse> {
        if (!isConnectionAvailable()) return nullptr;
        return getNewSeverApi()->getUserInfoByUserId(userId);
      });
}

void QKNetWork::getAccountInfoResult(
    std::function<void(const std::shared_ptr<AccountInfoResponse>&)> result) {
  getNewSeverApi()->getAccountInforesult(
      QKNetWorkCompletion::response(session(), std::move(result)));
}
