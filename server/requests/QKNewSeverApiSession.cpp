// Login and session requests of the REST API.

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionRequestSupport.h"

namespace sessreq {

std::shared_ptr<ErrorInfo> insecureLoginServerError() {
  return ErrorInfo::errorInfoWithType("error", "insecure login server",
                                      "The login server must be reached over https.");
}

// Which session items a successful login writes.
struct Writes {
  bool sessionID = false;
  bool offlineSessionID = false;
  bool provider = false;
};

}  // namespace sessreq

namespace sessreq {

// Adopts the session of a successful login and makes the writes asked for.
void adopt(QKNewSeverApi& api, const SessionResponse& response, Writes writes) {
  if (response.errorInfo) return;
  api.setSessionid(response.sessionId());
  // A private deployment pairs every session with its CSRF text: the next
  // request of the new session must carry the new one.
  takeCsrfCookie(api.signedIn().get(), response);
  if (writes.sessionID) QKSessionItems::write(QKSessionItems::kSessionID, api.sessionid());
  if (writes.offlineSessionID) {
    QKSessionItems::write(QKSessionItems::kOfflineSessionID, api.sessionid());
  }
  if (writes.provider) {
    QKUtil::savetoProviderWithSessionid(api.sessionid());
    QKUtil::savetoProviderWithHostUrlString(api.host());
  }
}

std::shared_ptr<SessionResponse> syncLogin(QKNewSeverApi& api,
                                                  const std::shared_ptr<QKHttpClient>& client,
                                                  Writes writes) {
  auto response = SessionResponse::responseWithHttpResponse(*sendSync(client));
  adopt(api, *response, writes);
  return response;
}

void asyncLogin(QKNewSeverApi& api, const std::shared_ptr<QKHttpClient>& client,
                       Writes writes, QKNewSeverApi::SessionCompletion completion) {
  auto self = api.sharedAs<QKNewSeverApi>();
  sendAsync(client, [self, writes, completion](const std::shared_ptr<HttpResponse>& reply) {
    auto response = SessionResponse::responseWithHttpResponse(*reply);
    adopt(*self, *response, writes);
    if (completion) completion(response);
  });
}

}  // namespace sessreq

std::shared_ptr<SessionResponse> QKNewSeverApi::loginWithUserName(const std::string& userName,
                                                                  const std::string& password) {
  using namespace sessreq;
  Json params = {{"user_slug", userName}, {"password", password}};
  return syncLogin(*this, sessionClient(*this, "/user/login", "POST", params, false),
                   {.sessionID = true});
}

void QKNewSeverApi::loginWithUserName(const std::string& userName, const std::string& password,
                                      SessionCompletion resp) {
  using namespace sessreq;
  Json params = {{"user_slug", userName}, {"password", password}};
  asyncLogin(*this, sessionClient(*this, "/user/login", "POST", params, false), {},
             std::move(resp));
}

namespace sessreq {

Json enterpriseLoginParams(const std::optional<std::string>& user,
                           const std::optional<std::string>& password) {
  return {{"username", text(user)},
          {"password", text(password)},
          {"uuid", QKUtil::UUIDOfCurrentDevice()},
          {"device_name", deviceName()}};
}

}  // namespace sessreq

std::shared_ptr<SessionResponse> QKNewSeverApi::entLoginWithUserName(const std::string& userName,
                                                                     const std::string& password) {
  using namespace sessreq;
  if (!qk_isHttpsAddress(host())) return SessionResponse::responseWithError(insecureLoginServerError());
  return syncLogin(*this,
                   sessionClient(*this, kEnterpriseLoginPath, "POST",
                                 enterpriseLoginParams(userName, password), false, 0),
                   {});
}

void QKNewSeverApi::entLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                         const std::optional<std::string>& password,
                                         SessionCompletion completion) {
  using namespace sessreq;
  if (!qk_isHttpsAddress(host())) {
    if (completion) completion(SessionResponse::responseWithError(insecureLoginServerError()));
    return;
  }
  asyncLogin(*this,
             sessionClient(*this, kEnterpriseLoginPath, "POST",
                           enterpriseLoginParams(loginKey, password), false, 0),
             {.offlineSessionID = true}, std::move(completion));
}

std::shared_ptr<SessionResponse> QKNewSeverApi::syncEntLoginWithLoginKey(
    const std::optional<std::string>& loginKey, const std::optional<std::string>& password) {
  using namespace sessreq;
  if (!qk_isHttpsAddress(host())) return SessionResponse::responseWithError(insecureLoginServerError());
  return syncLogin(*this,
                   sessionClient(*this, kEnterpriseLoginPath, "POST",
                                 enterpriseLoginParams(loginKey, password), false, 0),
                   {});
}

namespace sessreq {

Json loginKeyParams(const QKNewSeverApi::LoginKeyLogin& login) {
  return {{"loginkey", text(login.loginKey)},
          {"password", text(login.password)},
          {"loginType", std::to_string(login.loginType)},
          {"captcha", text(login.captcha)},
          {"uuid", text(login.UUID)},
          {"device_name", deviceName()}};
}

}  // namespace sessreq

void QKNewSeverApi::loginWithLoginKey(const LoginKeyLogin& login, SessionCompletion completion) {
  using namespace sessreq;
  // This form does not send autoLogin.
  asyncLogin(*this, sessionClient(*this, "/user/login_new", "POST", loginKeyParams(login), true),
             {.sessionID = true, .offlineSessionID = true, .provider = true},
             std::move(completion));
}

std::shared_ptr<SessionResponse> QKNewSeverApi::syncNormalLoginWithLoginKey(
    const LoginKeyLogin& login) {
  using namespace sessreq;
  Json params = loginKeyParams(login);
  params["auto_login"] = flag(login.autoLogin);
  return syncLogin(*this, sessionClient(*this, "/user/login_new", "POST", params, true),
                   {.sessionID = true});
}

void QKNewSeverApi::entAuthorizeLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                                  const std::optional<std::string>& password,
                                                  const std::optional<std::string>& enterpriseCode,
                                                  SessionCompletion completion) {
  using namespace sessreq;
  Json params = {{"username", text(loginKey)},
                 {"password", text(password)},
                 {"end_code", text(enterpriseCode)}};
  asyncLogin(*this, sessionClient(*this, "/sso/authorize", "POST", params, false), {},
             std::move(completion));
}

void QKNewSeverApi::ssoAuthorizeLoginWithToken(const std::optional<std::string>& token,
                                               const std::optional<std::string>& corpId,
                                               const std::optional<std::string>& userName,
                                               const std::optional<std::string>& timeStamp,
                                               const std::optional<std::string>& sign,
                                               SessionCompletion completion) {
  using namespace sessreq;
  Json params = {{"token", text(token)},
                 {"corpid", text(corpId)},
                 {"username", text(userName)},
                 {"timestamp", text(timeStamp)},
                 {"sign", text(sign)}};
  asyncLogin(*this, sessionClient(*this, "/sso/authorize", "GET", params, true), {},
             std::move(completion));
}

void QKNewSeverApi::authLoginWithCode(const std::string& code, SessionCompletion completion) {
  using namespace sessreq;
  asyncLogin(*this,
             sessionClient(*this, "/tfa/sms", "POST", Json{{"verify_code", code}}, true),
             {.offlineSessionID = true}, std::move(completion));
}

namespace sessreq {

Json domainLoginParams(const std::optional<std::string>& userName,
                       const std::optional<std::string>& password, bool domainLogin,
                       const std::optional<std::string>& domainTimeSid) {
  return {{"user_slug", text(userName)},
          {"password", text(password)},
          {"bind_type", flag(domainLogin)},
          {"timesid", text(domainTimeSid)}};
}


}  // namespace sessreq

std::shared_ptr<SessionResponse> QKNewSeverApi::loginWithUserName(
    const std::optional<std::string>& userName, const std::optional<std::string>& password,
    bool domainLogin, const std::optional<std::string>& domainTimeSid) {
  using namespace sessreq;
  const auto server = tryBeginLogin(*this);
  if (!server) return loginInProgress();
  dropCsrfCookies();
  auto client = sessionClient(*this, "/user/login", "POST",
                              domainLoginParams(userName, password, domainLogin, domainTimeSid),
                              true);
  auto response = SessionResponse::responseWithHttpResponse(*sendSync(client));
  if (!response->errorInfo) {
    adopt(*this, *response, {.sessionID = true});
    takeCsrfCookie(signedIn().get(), *response);
  }
  endLogin(*server);
  return response;
}

void QKNewSeverApi::loginWithUserName(const std::optional<std::string>& userName,
                                      const std::optional<std::string>& password,
                                      bool domainLogin,
                                      const std::optional<std::string>& domainTimeSid,
                                      SessionCompletion completion) {
  using namespace sessreq;
  csrfLogin(*this, "/user/login",
            domainLoginParams(userName, password, domainLogin, domainTimeSid), true,
            std::move(completion));
}

void QKNewSeverApi::logoutWithAccountId(const std::string& accountId, const std::string& userId,
                                        const std::string& userName,
                                        QKHttpClient::Completion completion) {
  using namespace sessreq;
  Json params = Json::object();
  if (!qk_isEmptyWithString(accountId)) params["account_id"] = accountId;
  if (!qk_isEmptyWithString(userId)) params["uid"] = userId;
  if (!qk_isEmptyWithString(userName)) params["user_slug"] = userName;
  sendAsync(sessionClient(*this, "/user/logout", "POST", params, true), std::move(completion));
}

void QKNewSeverApi::entServerAddressWithEnterpriseCode(
    const std::optional<std::string>& enterpriseCode, EnterpriseAddressCompletion completion) {
  using namespace sessreq;
  sendAsync(sessionClient(*this, "/sso/get_ent_login_addr", "GET",
                          Json{{"ent_code", text(enterpriseCode)}}, false),
            [completion](const std::shared_ptr<HttpResponse>& reply) {
              auto response = QKEnterpriseServerAddressResponse::responseWithHttpResponse(*reply);
              if (completion) completion(response);
            });
}

std::shared_ptr<QKEnterpriseServerAddressResponse>
QKNewSeverApi::syncEntServerAddressWithEnterpriseCode(
    const std::optional<std::string>& enterpriseCode) {
  using namespace sessreq;
  return QKEnterpriseServerAddressResponse::responseWithHttpResponse(
      *sendSync(sessionClient(*this, "/sso/get_ent_login_addr", "GET",
                              Json{{"ent_code", text(enterpriseCode)}}, false)));
}

void QKNewSeverApi::requestMoreLoginConfigWithEnterpriseCode(
    const std::optional<std::string>& enterpriseCode, MoreLoginConfigCompletion completion) {
  using namespace sessreq;
  sendAsync(sessionClient(*this, "/authlogin/get", "GET",
                          Json{{"ent_code", text(enterpriseCode)}, {"terminal", "iphone"}}, true),
            [completion](const std::shared_ptr<HttpResponse>& reply) {
              auto response = QKMoreLoginConfigResponse::responseWithHttpResponse(*reply);
              if (completion) completion(response);
            });
}

std::shared_ptr<HttpResponse> QKNewSeverApi::syncRequestPublicKey() {
  using namespace sessreq;
  auto client = sessionClient(*this, "/system/get_publickey", "GET", Json::object(), true);
  client->setTimeoutInterval(kShortConfigurationTimeout);
  return sendSync(client);
}
