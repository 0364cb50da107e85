// Account, configuration and tenant requests of the REST API.

#include "foundation/values/QKStringHelper.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "server/requests/QKSessionRequestSupport.h"

namespace sessreq {

template <class Typed>
QKHttpClient::Completion typed(std::function<void(const std::shared_ptr<Typed>&)> completion) {
  return [completion](const std::shared_ptr<HttpResponse>& reply) {
    if (completion) completion(Typed::responseWithHttpResponse(*reply));
  };
}

std::shared_ptr<HttpResponse> sendSyncWithin(const std::shared_ptr<QKHttpClient>& client,
                                             double seconds) {
  if (client) client->setTimeoutInterval(seconds);
  return sendSync(client);
}

void sendAsyncWithin(const std::shared_ptr<QKHttpClient>& client, double seconds,
                     QKHttpClient::Completion completion) {
  if (client) client->setTimeoutInterval(seconds);
  sendAsync(client, std::move(completion));
}

Json dataCenterParams(const std::optional<std::string>& accountId,
                      const std::optional<std::string>& uid) {
  return {{"accountId", text(accountId)}, {"uid", text(uid)}};
}

Json specialisedConfig(long configType, const std::optional<std::string>& configId,
                       long configName, bool synchronous) {
  Json params = {{"config_type", std::to_string(configType)}, {"config_id", text(configId)}};
  switch (configName) {
    case 1:
      params["name"] = "custom_nodes_sort";
      break;
    case 2:
      params["name"] = "recycle_validity_number";
      break;
    case 3:
      if (synchronous) params["name"] = "is_open_approve";
      break;
    default:
      break;
  }
  return params;
}

Json launchParams(const std::optional<std::string>& sys, const std::optional<std::string>& feature,
                  const std::optional<std::string>& language,
                  const std::optional<std::string>& resolution) {
  return {{"sys", text(sys)},
          {"feature", text(feature)},
          {"language", text(language)},
          {"resolution", text(resolution)}};
}

// The launch screen waits for its images no longer than a second.
void launchImages(const QKNewSeverApi& api,
                  const QKRequestPath& path,
                  const Json& params,
                  QKHttpClient::Completion completion) {
  sendAsyncWithin(sessionClient(api, path, "GET", params), QKNewSeverApi::kLaunchImageTimeout,
                  std::move(completion));
}

QKRequestPath abilityPath(const std::optional<std::string>& userId) {
  return QKRequestPath("/user/get/ability").appendingSegment(text(userId));
}

std::shared_ptr<HttpResponse> recordOf(const char* recordClass,
                                       const Json& dataDic,
                                       const QKReplyMakers& makers) {
  if (!ErrorInfo::isNonErrorDictionary(dataDic)) return nullptr;
  return makers.makeRecord(recordClass, dataDic);
}

// The naming-style items of configuration 0, by name; other items and
// other configurations are left out.
Json personStyleOf(const Json& items) {
  Json style = Json::object();
  if (!items.is_array()) return style;
  for (const auto& item : items) {
    if (!item.is_object() || item.value("configId", Json()) != Json(0)) continue;
    const Json name = item.value("name", Json());
    for (const char* known : {QKNewSeverApi::kCompanySpaceNameItem, QKNewSeverApi::kMySpaceNameItem,
                              QKNewSeverApi::kDefaultSelectedNodeItem}) {
      if (name == Json(known)) style[known] = item.value("value", Json());
    }
  }
  return style;
}

}  // namespace sessreq

void QKNewSeverApi::getUserSessionInfoResult(SessionCompletion result) {
  using namespace sessreq;
  send(*this, "/account/getsess", "GET", Json::object(), typed<SessionResponse>(std::move(result)));
}

void QKNewSeverApi::getUserInfoByUserInformationResult(SessionCompletion result) {
  using namespace sessreq;
  send(*this, "/user/info/get", "GET", Json::object(), typed<SessionResponse>(std::move(result)));
}

std::shared_ptr<SessionResponse> QKNewSeverApi::getUserInfoByUserName() {
  using namespace sessreq;
  return SessionResponse::responseWithHttpResponse(
      *sendSync(sessionClient(*this, "/user/info/get", "GET", Json::object())));
}

std::shared_ptr<SessionResponse> QKNewSeverApi::getUserInfoByUserId(const std::string& userId) {
  using namespace sessreq;
  return SessionResponse::responseWithHttpResponse(*sendSync(sessionClient(
      *this, QKRequestPath("/user/info/get").appendingSegment(userId), "GET", Json::object())));
}

void QKNewSeverApi::getDcListWithAccountId(const std::optional<std::string>& accountId,
                                           const std::optional<std::string>& uid,
                                           SessionCompletion result) {
  using namespace sessreq;
  send(*this, "/dc/clouddc/getDcList", "GET", dataCenterParams(accountId, uid),
       typed<SessionResponse>(std::move(result)));
}

void QKNewSeverApi::getDataCenterListWithAccountId(const std::optional<std::string>& accountId,
                                                   const std::optional<std::string>& userId,
                                                   DataCenterListCompletion completion) {
  using namespace sessreq;
  send(*this, "/dc/clouddc/getDcList", "GET", dataCenterParams(accountId, userId),
       typed<QKDataCenterListResponse>(std::move(completion)));
}

bool QKNewSeverApi::syncRequestDisablePersonalSpace() {
  using namespace sessreq;
  auto reply = sendSync(sessionClient(*this, "/account/funs/get", "GET", Json::object()));
  if (reply->errorInfo || !reply->response) return false;
  const Json parsed = Json::parse(*reply->response, nullptr, false);
  if (!parsed.is_object()) return false;
  auto found = parsed.find("disable_personal_space");
  return found != parsed.end() && found->is_string() && found->get<std::string>() == "true";
}

std::shared_ptr<HttpResponse> QKNewSeverApi::syncRequestPersonalConfigure() {
  using namespace sessreq;
  return sendSync(sessionClient(*this, "/account/funs/get", "GET", Json::object()));
}

void QKNewSeverApi::getAccountInforesult(AccountInfoCompletion result) {
  using namespace sessreq;
  send(*this, "/account/info/get", "GET", Json::object(),
       typed<AccountInfoResponse>(std::move(result)));
}

void QKNewSeverApi::functionSetDczSwitchAccountId(const std::optional<std::string>& accountId,
                                                  QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/functionSet/dczSwitch", "GET", {{"accountId", text(accountId)}},
       std::move(completion));
}

void QKNewSeverApi::getConfigWithType(long configType, const std::optional<std::string>& configId,
                                      const std::optional<std::string>& configName,
                                      ConfigCompletion completion) {
  using namespace sessreq;
  Json params = {{"config_type", std::to_string(configType)}};
  if (!qk_isEmptyWithString(configId)) params["config_id"] = *configId;
  if (!qk_isEmptyWithString(configName)) params["name"] = *configName;
  send(*this, "/config/get", "GET", params,
       [makers = replyMakers_, completion](const std::shared_ptr<HttpResponse>& reply) {
         if (completion) completion(QKConfigResponse::responseWithHttpResponse(*reply, *makers));
       });
}

void QKNewSeverApi::serverConfigInfoWithConfigType(long configType,
                                                   const std::optional<std::string>& configId,
                                                   long configName,
                                                   QKHttpClient::Completion completion) {
  using namespace sessreq;
  sendAsyncWithin(sessionClient(*this, "/config/get", "GET",
                                specialisedConfig(configType, configId, configName, false)),
                  kShortConfigurationTimeout, std::move(completion));
}

std::shared_ptr<HttpResponse> QKNewSeverApi::syncServerConfigInfoWithConfigType(
    long configType, const std::optional<std::string>& configId, long configName) {
  using namespace sessreq;
  return sendSyncWithin(sessionClient(*this, "/config/get", "GET",
                                      specialisedConfig(configType, configId, configName, true)),
                        kShortConfigurationTimeout);
}

void QKNewSeverApi::requestConfigWithParams(const Json& params,
                                            QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/config/get", "GET", params, std::move(completion));
}

std::shared_ptr<HttpResponse> QKNewSeverApi::syncRequestRolePrivilegesWithUserId(
    const std::optional<std::string>& userId) {
  using namespace sessreq;
  return sendSync(sessionClient(*this, abilityPath(userId), "GET", Json::object()));
}

void QKNewSeverApi::requestRolePrivilegesWithUserId(const std::optional<std::string>& userId,
                                                    QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, abilityPath(userId), "GET", Json::object(), std::move(completion));
}

std::shared_ptr<QKDomainConfigResponse> QKNewSeverApi::syncRequestDomainConfig() {
  using namespace sessreq;
  return QKDomainConfigResponse::responseWithHttpResponse(*sendSyncWithin(
      sessionClient(*this, "/config/get", "GET",
                    {{"name", "domain_login_enable"}, {"config_type", "0"}, {"config_id", "0"}}),
      kShortConfigurationTimeout));
}

std::shared_ptr<QKDomainListResponse> QKNewSeverApi::syncRequestDomainList() {
  using namespace sessreq;
  return QKDomainListResponse::responseWithHttpResponse(*sendSyncWithin(
      sessionClient(*this, "/ad/get_domains", "GET", {{"isPhoneLogin", "1"}}),
      kShortConfigurationTimeout));
}

void QKNewSeverApi::requestTenantCapabilities(const std::string& tenant,
                                              const std::string& currentUser,
                                              QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/security/switch/get", "GET", {{"account_id", tenant}, {"uid", currentUser}},
       std::move(completion));
}

void QKNewSeverApi::currentUser(const std::string& user, const std::string& tenant,
                                const std::string& neids, const std::optional<std::string>& space,
                                QKHttpClient::Completion completion) {
  using namespace sessreq;
  Json params = {{"account_id", tenant}, {"uid", user}, {"neids", neids}};
  if (!qk_isEmptyWithString(space)) params["nsid"] = *space;
  send(*this, "/security/file/is_enable_operate", "POST", params, std::move(completion));
}

void QKNewSeverApi::requestCountDown(QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/gl/std/countdown", "GET", Json::object(), std::move(completion));
}

void QKNewSeverApi::customLaunchShowSys(const std::optional<std::string>& sys,
                                        const std::optional<std::string>& feature,
                                        const std::optional<std::string>& language,
                                        const std::optional<std::string>& resolution,
                                        QKHttpClient::Completion completion) {
  using namespace sessreq;
  launchImages(*this, "/gl/brandctrl/loginframe/show",
               launchParams(sys, feature, language, resolution), std::move(completion));
}

void QKNewSeverApi::customLaunchCachesSys(const std::optional<std::string>& sys,
                                          const std::optional<std::string>& feature,
                                          const std::optional<std::string>& language,
                                          const std::optional<std::string>& resolution,
                                          QKHttpClient::Completion completion) {
  using namespace sessreq;
  launchImages(*this, "/gl/brandctrl/loginframe/caches",
               launchParams(sys, feature, language, resolution), std::move(completion));
}

void QKNewSeverApi::userOfflineCheck(const std::optional<std::string>& uid,
                                     const std::optional<std::string>& deviceId,
                                     QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/user/offline_check", "POST",
       {{"uid", text(uid)}, {"device_id", text(deviceId)}, {"sessionId", text(sessionid())}},
       std::move(completion));
}

std::shared_ptr<QKMorvelQrcodeResultResponse> QKNewSeverApi::morvelQrcodeConfigs() {
  using namespace sessreq;
  return QKMorvelQrcodeResultResponse::responseWithHttpResponse(*sendSyncWithin(
      sessionClient(*this, "/morvel/qrcodeconfigs", "GET", {{"mapView", "true"}}),
      kShortConfigurationTimeout));
}

void QKNewSeverApi::morvelQrcodeCallback(const std::string& configId,
                                         const std::optional<std::string>& code,
                                         SessionCompletion completion) {
  using namespace sessreq;
  // The id as one path component: nothing after the fixed path for none.
  const QKRequestPath fixed = "/morvel/qrcodecallback";
  csrfLogin(*this, configId.empty() ? fixed : fixed.appendingSegment(configId),
            {{"code", text(code)}, {"client", "true"}, {"client_type", "ios"}}, false,
            std::move(completion));
}

std::shared_ptr<HttpResponse> QKNewSeverApi::getUserInfo(const Json& dataDic,
                                                         const QKReplyMakers& makers) {
  return sessreq::recordOf(kUserInfoRecord, dataDic, makers);
}

std::shared_ptr<HttpResponse> QKNewSeverApi::parseAccountInfo(const Json& dataDic,
                                                              const QKReplyMakers& makers) {
  return sessreq::recordOf(kAccountInfoRecord, dataDic, makers);
}

void QKNewSeverApi::setPersonStyle() {
  using namespace sessreq;
  send(*this, "/config/get", "GET", {{"config_type", "0"}},
       [makers = replyMakers_](const std::shared_ptr<HttpResponse>& reply) {
         if (!reply || reply->errorInfo || !reply->responseObject) return;
         Json style = personStyleOf(*reply->responseObject);
         if (style.empty()) return;
         auto carrier = HttpResponse::responseWithHttpResponse(*reply);
         carrier->responseObject = std::move(style);
         makers->make(kStyleModelRecord, carrier);
       });
}
