#include "server/requests/QKSessionResponses.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"
#include <cctype>

#include "platform/foundation/NSURL.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"


namespace {

std::string textOf(const Json& reply, const char* key) {
  const Json* value = reply.is_object() && reply.contains(key) ? &reply.at(key) : nullptr;
  if (!value || value->is_null()) return "";
  return value->is_string() ? value->get<std::string>() : value->dump();
}

}  // namespace

std::shared_ptr<SessionResponse> SessionResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto session = std::make_shared<SessionResponse>();
  session->setHttpResponse(response);
  if (!session->errorInfo && ErrorInfo::isNonErrorDictionary(session->responseObject)) {
    session->userInfo = session->responseObject;
  }
  return session;
}

std::shared_ptr<SessionResponse> SessionResponse::responseWithError(
    std::shared_ptr<ErrorInfo> error) {
  auto session = std::make_shared<SessionResponse>();
  session->errorInfo = std::move(error);
  return session;
}

std::optional<std::string> SessionResponse::sessionId() const {
  if (!userInfo) return std::nullopt;
  const std::string id = textOf(*userInfo, "X-VANTOR-SESS-ID");
  if (id.empty()) return std::nullopt;
  return id;
}

bool SessionResponse::asksForSecondVerification() const {
  return userInfo && qk_boolValueForKey(*userInfo, "captcha");
}

std::shared_ptr<HttpResponse> SessionResponse::userRecord(const QKReplyMakers& makers) const {
  return userInfo ? QKNewSeverApi::getUserInfo(*userInfo, makers) : nullptr;
}

std::shared_ptr<QKEnterpriseServerAddressResponse>
QKEnterpriseServerAddressResponse::responseWithHttpResponse(const HttpResponse& response) {
  auto address = std::make_shared<QKEnterpriseServerAddressResponse>();
  address->setHttpResponse(response);
  if (address->errorInfo || !address->responseObject) return address;
  const Json& reply = *address->responseObject;
  address->enterpriseLoginAddressText = textOf(reply, "ent_login_addr");
  address->enterpriseName = textOf(reply, "ent_name");
  address->entLoginUrl = textOf(reply, "ent_login_url");
  address->entSSOLoginType = textOf(reply, "ent_sso_login_type");
  address->entSSOUrl = textOf(reply, "ent_sso_url");
  address->entSSOName = textOf(reply, "ent_sso_name");
  return address;
}

std::optional<std::string> QKEnterpriseServerAddressResponse::enterpriseLoginAddress() const {
  if (enterpriseLoginAddressText.empty()) return std::nullopt;
  auto url = platform::NSURL::URLWithString(enterpriseLoginAddressText);
  // Only a full address names a server: a scheme and a host.
  if (!url || url->scheme().empty() || !url->host() || url->host()->empty()) return std::nullopt;
  std::string address = url->scheme() + "://" + *url->host();
  if (url->port()) address += ":" + std::to_string(*url->port());
  return address;
}

std::shared_ptr<QKMoreLoginConfigResponse> QKMoreLoginConfigResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto config = std::make_shared<QKMoreLoginConfigResponse>();
  config->setHttpResponse(response);
  return config;
}

std::shared_ptr<QKDeviceRegistedResponse> QKDeviceRegistedResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto registered = std::make_shared<QKDeviceRegistedResponse>();
  registered->setHttpResponse(response);
  if (registered->errorInfo || !registered->responseObject ||
      !registered->responseObject->is_object()) {
    return registered;
  }
  // A successful reply that does not say otherwise leaves the device as
  // registered: no re-login is forced on it.
  registered->deviceRegisted =
      qk_boolValueForKey(*registered->responseObject, "registered", true);
  return registered;
}

std::shared_ptr<QKMorvelQrcodeResultResponse> QKMorvelQrcodeResultResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto configs = std::make_shared<QKMorvelQrcodeResultResponse>();
  configs->setHttpResponse(response);
  if (!configs->errorInfo) configs->_morvelQrcodeResponseWithDictionary();
  // The body holds the app secret.
  configs->response.reset();
  configs->responseObject.reset();
  configs->responseData.reset();
  return configs;
}

void QKMorvelQrcodeResultResponse::_morvelQrcodeResponseWithDictionary() {
  if (!responseObject || !responseObject->is_object()) return;
  const Json& reply = *responseObject;
  auto section = [&reply](const char* name) { return qk_dictionaryValueForKey(reply, name); };
  // A missing section has no configuration either.
  auto configuration = [](const Json* of) { return qk_dictionaryValueForKey(of, "configuration"); };
  auto text = [](const Json* dict, const char* key) {
    return dict ? qk_stringValueForKey(*dict, key) : std::string();
  };
  const Json* ding = section("dingding");
  const Json* dingConfig = configuration(ding);
  dingTalkConfigId = text(ding, "id");
  dingTalkAppIdMobile = text(dingConfig, "appIdMobile");
  hasDingTalkAppSecretMobile = !qk_isEmptyWithString(text(dingConfig, "appSecretMobile"));
  const Json* wecom = section("corp_wx");
  const Json* wecomConfig = configuration(wecom);
  weWorkConfigId = text(wecom, "id");
  weWorkSchema = text(wecomConfig, "schema");
  weWorkCorpId = text(wecomConfig, "corpid");
  weWorkAgentId = text(wecomConfig, "agent_id");
  const Json* lark = section("feishu");
  const Json* larkConfig = configuration(lark);
  larkConfigId = text(lark, "id");
  larkAppIdMobile = text(larkConfig, "appId");
  larkScheme = text(larkConfig, "scheme");
}

std::shared_ptr<QKConfigResponse> QKConfigResponse::responseWithHttpResponse(
    const HttpResponse& response,
    const QKReplyMakers& makers) {
  auto typed = std::make_shared<QKConfigResponse>();
  typed->setHttpResponse(response);
  if (typed->errorInfo) return typed;
  auto made = std::dynamic_pointer_cast<QKConfigResponse>(
      makers.make(QKReplyMakers::kConfigResponse, typed));
  if (made && made != typed) typed->config = made->config;
  return typed;
}
