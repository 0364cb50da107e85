// Push, statistics and audit-log requests of the REST API.

#include <memory>
#include <mutex>
#include <utility>

#include "foundation/values/QKFormEncoding.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionRequestSupport.h"
#include "transport/QKSession.h"
#include "transport/QKShareCookie.h"
#include "transport/QKUserAgentHelper.h"

namespace sessreq {

struct ReportSettings {
  std::mutex lock;
  std::string beaconAddress;
  std::string collectorAddress;
};

ReportSettings& reportSettings() {
  static ReportSettings settings;
  return settings;
}

std::optional<QKNewSeverApi::LoginRecord> currentLoginRecord(const QKNewSeverApi& api) {
  return api.signedIn() ? api.signedIn()->loginRecord() : std::nullopt;
}

std::string setting(std::string ReportSettings::*field) {
  std::lock_guard lock(reportSettings().lock);
  return reportSettings().*field;
}

// The collection services are not the session's: whatever host they are
// configured on, the session and second-factor ids stay out of their
// "Cookie" (the language may go).
void withoutCredentials(QKHttpClient& client) {
  const auto& request = client.request();
  if (!request) return;
  const auto cookie = request->valueForHTTPHeaderField("Cookie");
  if (!cookie) return;
  std::string kept;
  size_t start = 0;
  while (start <= cookie->size()) {
    size_t end = cookie->find(';', start);
    if (end == std::string::npos) end = cookie->size();
    std::string pair = cookie->substr(start, end - start);
    while (!pair.empty() && pair.front() == ' ') pair.erase(0, 1);
    const std::string name = pair.substr(0, pair.find('='));
    if (!pair.empty() && name != QKShareCookie::kSessionIdKey &&
        name != QKShareCookie::kTwoFactorIdKey) {
      if (!kept.empty()) kept += ";";
      kept += pair;
    }
    start = end + 1;
  }
  request->setValue(kept.empty() ? std::nullopt : std::optional<std::string>(kept), "Cookie");
}

void pushRequest(const QKNewSeverApi& api,
                 const QKRequestPath& path,
                 QKNewSeverApi::PushCompletion completion) {
  auto client = sessionClient(api, path, "POST", api.paramsForRegisterPush());
  auto done = [completion](const QKHttpOperation& operation) {
    if (completion) completion(operation.response);
  };
  client->sendAsyncRequestProgress(
      nullptr, [done](const QKHttpOperation& operation, const std::optional<Json>&) { done(operation); },
      [done](const QKHttpOperation& operation, const platform::Error&) { done(operation); });
}

}  // namespace sessreq

std::shared_ptr<QKNewSeverApi::DeviceTokenSource> QKNewSeverApi::setDeviceTokenSource(
    std::shared_ptr<DeviceTokenSource> source) {
  return std::exchange(deviceTokenSource_, std::move(source));
}

void QKNewSeverApi::setStatisticsBeaconAddress(std::string address) {
  std::lock_guard lock(sessreq::reportSettings().lock);
  sessreq::reportSettings().beaconAddress = std::move(address);
}

void QKNewSeverApi::setClickCollectorAddress(std::string address) {
  std::lock_guard lock(sessreq::reportSettings().lock);
  sessreq::reportSettings().collectorAddress = std::move(address);
}

std::string QKNewSeverApi::clickCollectorAddress() {
  return sessreq::setting(&sessreq::ReportSettings::collectorAddress);
}

std::optional<std::string> QKNewSeverApi::deviceToken() const {
  return deviceTokenSource_ ? deviceTokenSource_->deviceToken() : std::nullopt;
}

Json QKNewSeverApi::paramsForRegisterPush() const {
  using namespace sessreq;
  Json params = Json::object();
  if (auto record = currentLoginRecord(*this); record && !qk_isEmptyWithString(record->userId)) {
    params["uid"] = record->userId;
  }
  if (auto value = deviceToken(); !qk_isEmptyWithString(value)) {
    params["imei"] = *value;
  }
  const std::string clientType = QKUserAgentHelper::userAgentString();
  if (!clientType.empty()) params["clientType"] = clientType;
  return params;
}

void QKNewSeverApi::registerPush(PushCompletion completion) {
  sessreq::pushRequest(*this, "/mobile/add", std::move(completion));
}

void QKNewSeverApi::unRegisterPush(PushCompletion completion) {
  sessreq::pushRequest(*this, "/mobile/delete", std::move(completion));
}

void QKNewSeverApi::recordAction(const std::string& action,
                                 const std::string& category,
                                 const std::string& content) const {
  using namespace sessreq;
  auto record = currentLoginRecord(*this);
  const std::string address = setting(&ReportSettings::beaconAddress);
  if (!record || qk_isEmptyWithString(record->userId) || address.empty()) return;
  // It names the user: over https only.
  if (!qk_isHttpsAddress(address)) return;
  // No session id of its own: the address is used with one "/" after it,
  // and the transport gives the session cookie only to the session's hosts.
  // Built without the edition's form writer: the CSRF text never goes to a
  // service outside the API, least of all into an address it logs.
  const std::string query = QKHttpClient::HTTPBodyWithParametersVersionPublic(
      Json{{"ac", action},
           {"ca", category},
           {"co", content},
           {"uid", record->userId},
           {"aid", record->accountId}});
  auto client = QKHttpClient::initWithUrl(address + "/?" + qk_formPairsAsQuery(query), "GET",
                                          std::nullopt, nullptr, environment_);
  withoutCredentials(*client);
  sendAsync(client, nullptr);
}

void QKNewSeverApi::action(const std::optional<std::string>& userInfo,
                           const std::optional<std::string>& featureInfo,
                           const std::optional<std::string>& deviceInfo,
                           QKHttpClient::Completion completion) {
  using namespace sessreq;
  const std::string address = setting(&ReportSettings::collectorAddress);
  auto client =
      QKHttpClient::initWithUrl(address + "/action", "POST", std::nullopt, nullptr, environment_);
  const std::string body = QKHttpClient::HTTPBodyWithParametersVersionPublic(
      Json{{"user_info", text(userInfo)},
           {"feature_info", text(featureInfo)},
           {"device_info", text(deviceInfo)}});
  client->setRequestPostBody(std::vector<uint8_t>(body.begin(), body.end()));
  if (client->request()) {
    client->request()->setValue(std::string(QKHttpClient::kFormContentType), "Content-Type");
  }
  withoutCredentials(*client);
  sendAsync(client, std::move(completion));
}

unsigned QKNewSeverApi::pathTypeCode(const std::string& pathType) {
  if (pathType == "ent") return 1;
  if (pathType == "self") return 2;
  if (pathType == "share_out") return 3;
  if (pathType == "share_in") return 4;
  return 0;
}

void QKNewSeverApi::recordLoggingWithCategory(const AuditRecord& record,
                                              QKHttpClient::Completion completion) {
  using namespace sessreq;
  send(*this, "/log/logging", "POST",
       {{"category", std::to_string(record.category)},
        {"action", std::to_string(record.actionCode)},
        {"pathType", std::to_string(record.pathTypeCode)},
        {"entityStr1", text(record.entityParam1)},
        {"entityStr2", text(record.entityParam2)},
        {"entityStr3", text(record.entityParam3)},
        {"neid", text(record.file.neid)},
        {"nsid", text(record.file.nsid)}},
       std::move(completion));
}

void QKNewSeverApi::recordBatchLoggingWithCategory(const AuditBatch& batch,
                                                   QKHttpClient::Completion completion) {
  using namespace sessreq;
  // One pair per text, as the server reads them: a text holding "," stays
  // one entity.
  Json pairs = repeatedPairs("entityStr1[]", batch.entityStrings);
  pairs.insert(pairs.begin(), Json{{"category", std::to_string(batch.category)},
                                   {"action", std::to_string(batch.actionCode)},
                                   {"pathType", std::to_string(batch.pathTypeCode)}});
  pairs.push_back(Json{{"neid", text(batch.file.neid)}, {"nsid", text(batch.file.nsid)}});
  send(*this, "/log/batch_logging", "POST", pairs, std::move(completion));
}
