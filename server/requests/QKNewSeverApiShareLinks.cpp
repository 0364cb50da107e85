// Share-link and file-reference requests of the REST API.

#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "server/requests/QKSessionRequestSupport.h"

namespace sharelinks {
namespace {

using qk_params::isEmpty;
using qk_params::orDefault;
using qk_params::orEmpty;
using Text = std::optional<std::string>;

constexpr const char* kCreatePath = "/delivery/create/datahalvex";
constexpr const char* kDeletePath = "/delivery/delete/datahalvex";
constexpr const char* kGetPath = "/delivery/get/datahalvex";

const char* digit(bool value) { return value ? "1" : "0"; }

using sessreq::sendTyped;

// The second generation's create and update: one form, the first key apart.
Json secondGenerationForm(const char* firstKey, const Text& first, const Text& mode,
                          const Text& password, const Text& expiration, const Text& description,
                          const Text& name, const Text& startTime, long downloadLimit,
                          bool mirrorVersion, bool staffOnly, bool security,
                          const Text& securitySetting, const Text& applicantReason,
                          bool requestApproval, bool isRedazevude, const Text& receiverSetting) {
  using qk_params::setWhenNotEmpty;
  Json params = {{firstKey, orEmpty(first)}, {"mode", orEmpty(mode)}};
  setWhenNotEmpty(params, "password", password);
  setWhenNotEmpty(params, "expiration", expiration);
  setWhenNotEmpty(params, "description", description);
  setWhenNotEmpty(params, "name", name);
  setWhenNotEmpty(params, "start_time", startTime);
  setWhenNotEmpty(params, "security_setting", securitySetting);
  setWhenNotEmpty(params, "applicant_reas", applicantReason);
  params["dl_limit"] = std::to_string(downloadLimit);
  params["mirror_ver"] = digit(mirrorVersion);
  params["staff_only"] = digit(staffOnly);
  params["security"] = digit(security);
  params["request_approval"] = qk_params::boolText(requestApproval);
  params["is_redazevude"] = digit(isRedazevude);
  params["receiver_setting"] = orEmpty(receiverSetting);
  return params;
}

// The day of a private link's expiry in the device's time zone, always in
// Western digits: a device locale of other digits must not change the date
// the server reads.
std::string expiryDay(platform::NSDate date) {
  static const auto formatter = [] {
    auto made = std::make_shared<platform::NSDateFormatter>();
    made->setLocale(platform::NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
    made->setDateFormat("yyyy-MM-dd");
    return made;
  }();
  return formatter->stringFromDate(date);
}

// The mail form: every pair, an absent text sent empty, so that a missing
// message does not also drop the name.
Json mailForm(const Text& name, bool isfolder, const Text& link, const Text& email,
              const Text& message) {
  return Json{{"link", orEmpty(link)},
              {"email", orEmpty(email)},
              {"message", orEmpty(message)},
              {"name", orEmpty(name)},
              {"isfolder", qk_params::boolText(isfolder)}};
}

// The first generation's pairs that name the file beside its path.
Json fileForm(const Text& pathType, const Text& from, const Text& prefixNeid) {
  return Json{{"path_type", orDefault(pathType, "self")},
              {"from", orEmpty(from)},
              {"prefix_neid", orEmpty(prefixNeid)}};
}

// A refused request's reply: nothing sent, the error for the caller.
template <class T>
std::shared_ptr<T> refused(const char* message) {
  auto reply = std::make_shared<T>();
  reply->errorInfo = QKNewSeverApi::invalidParameterError(message);
  return reply;
}

}  // namespace
}  // namespace sharelinks

// First generation -------------------------------------------------------------

void QKNewSeverApi::createDeliveryPathType(const Text& pathType, const std::string& path,
                                           const Text& from, const Text& prefixNeid,
                                           const Text& expired, const Text& description,
                                           const Text& mode, const Text& password,
                                           DeliveryCompletion result) const {
  using namespace sharelinks;
  // A link without rights cannot be made; rather than a form that silently
  // loses its other pairs, the caller hears so at once.
  if (!mode) {
    if (result) result(refused<DeliveryResponse>("mode"));
    return;
  }
  Json params = {
      {"mode", *mode}, {"password", orEmpty(password)}, {"description", orEmpty(description)}};
  params.update(fileForm(pathType, from, prefixNeid));
  qk_params::setWhenNotEmpty(params, "expiration", expired);
  sendTyped<DeliveryResponse>(
      clientWithPath(QKRequestPath(kCreatePath).appendingFilePath(path), "POST", params),
      std::move(result));
}

void QKNewSeverApi::deleteDeliveryPathType(const Text& pathType, const std::string& path,
                                           const Text& from, const Text& prefixNeid,
                                           DeliveryCompletion result) const {
  using namespace sharelinks;
  sendTyped<DeliveryResponse>(clientWithPath(QKRequestPath(kDeletePath).appendingFilePath(path),
                                             "POST", fileForm(pathType, from, prefixNeid)),
                              std::move(result));
}

void QKNewSeverApi::getDeliveryInfo(const std::string& path, const Text& pathType,
                                    const Text& from, const Text& prefixNeid,
                                    DeliveryCompletion result) const {
  using namespace sharelinks;
  sendTyped<DeliveryResponse>(clientWithPath(QKRequestPath(kGetPath).appendingFilePath(path), "GET",
                                             fileForm(pathType, from, prefixNeid)),
                              std::move(result));
}

void QKNewSeverApi::batchDeleteDelivery(const std::optional<std::vector<std::string>>& codes,
                                        ResponseCompletion result) const {
  using namespace sharelinks;
  if (!codes || codes->empty()) {
    if (result) result(nullptr);
    return;
  }
  sessreq::send(*this, "/delivery/batch_delete", "POST", {{"codes[]", joinedValue(*codes)}},
                std::move(result));
}

void QKNewSeverApi::sendMailWithPathName(const Text& name, bool isfolder, const Text& link,
                                         const Text& email, const Text& message,
                                         ResponseCompletion result) const {
  using namespace sharelinks;
  sessreq::send(*this, "/mail/sendlink", "POST", mailForm(name, isfolder, link, email, message),
                std::move(result));
}

std::shared_ptr<HttpResponse> QKNewSeverApi::sendMailWithPathName(const Text& name, bool isfolder,
                                                                  const Text& link,
                                                                  const Text& email,
                                                                  const Text& message) const {
  using namespace sharelinks;
  return sessreq::sendSync(sessreq::sessionClient(*this, "/mail/sendlink", "POST",
                                                  mailForm(name, isfolder, link, email, message),
                                                  true, 0));
}

// Second generation ------------------------------------------------------------

void QKNewSeverApi::createAnDeliveryWithFileNeid(
    const Text& neid, const Text& mode, const Text& password, const Text& expiration,
    const Text& description, const Text& name, const Text& startTime, long downloadLimit,
    bool mirrorVersion, bool staffOnly, bool security, const Text& securitySetting,
    const Text& applicantReason, bool requestApproval, bool isRedazevude,
    const Text& receiverSetting, DeliveryRecordCompletion completion) const {
  using namespace sharelinks;
  sendTyped<QKDeliveryResponse>(
      sessreq::sessionClient(*this, "/delivery/create_ex", "POST",
                             secondGenerationForm("neid", neid, mode, password, expiration,
                                                  description, name, startTime, downloadLimit,
                                                  mirrorVersion, staffOnly, security,
                                                  securitySetting, applicantReason,
                                                  requestApproval, isRedazevude, receiverSetting)),
      std::move(completion));
}

void QKNewSeverApi::updateTheDeliveryWithCode(
    const Text& code, const Text& mode, const Text& password, const Text& expiration,
    const Text& description, const Text& name, const Text& startTime, long downloadLimit,
    bool mirrorVersion, bool staffOnly, bool security, const Text& securitySetting,
    const Text& applicantReason, bool requestApproval, bool isRedazevude,
    const Text& receiverSetting, DeliveryRecordCompletion completion) const {
  using namespace sharelinks;
  sendTyped<QKDeliveryResponse>(
      sessreq::sessionClient(*this, "/delivery/update", "POST",
                             secondGenerationForm("delivery_code", code, mode, password,
                                                  expiration, description, name, startTime,
                                                  downloadLimit, mirrorVersion, staffOnly,
                                                  security, securitySetting, applicantReason,
                                                  requestApproval, isRedazevude, receiverSetting)),
      std::move(completion));
}

void QKNewSeverApi::securityInfoOfDeliveryWithCode(const Text& code,
                                                   DeliverySecurityCompletion completion) const {
  using namespace sharelinks;
  sendTyped<QKDeliverySecurityInfoResponse>(
      sessreq::sessionClient(*this, "/delivery/security_info", "GET",
                             {{"delivery_code", orEmpty(code)}}),
      std::move(completion));
}

void QKNewSeverApi::deleteDeliveriesWithCodes(const Text& codes,
                                              ResponseCompletion completion) const {
  using namespace sharelinks;
  sessreq::send(*this, "/delivery/batch_delete", "POST", {{"codes[]", orEmpty(codes)}},
                std::move(completion));
}

void QKNewSeverApi::statusOfDeliveryForFileModelWithNeid(
    const Text& neid, DeliveryStatusCompletion completion) const {
  using namespace sharelinks;
  sendTyped<QKDeliveryStatusResponse>(
      sessreq::sessionClient(*this, "/delivery/status", "GET", {{"neid", orEmpty(neid)}}),
      std::move(completion));
}

void QKNewSeverApi::deliveryHistoryListOfFileModelWithNeid(
    const std::optional<Json>& neid, unsigned long offset, unsigned long limit,
    DeliveryHistoryCompletion completion) const {
  using namespace sharelinks;
  std::string neidText = "0";
  if (neid && neid->is_string()) {
    neidText = neid->get<std::string>();
  } else if (neid && neid->is_number_integer()) {
    neidText = neid->dump();
  } else if (neid && neid->is_number()) {
    neidText = std::to_string(neid->get<long long>());
  }
  sendTyped<QKDeliveryHistoryListResponse>(
      sessreq::sessionClient(*this, "/delivery/history", "GET",
                             {{"neid", neidText},
                              {"offset", std::to_string(offset)},
                              {"limit", std::to_string(limit)}}),
      std::move(completion));
}

void QKNewSeverApi::deliveryRuleDetailWithNeid(const Text& neid, bool security,
                                               DeliveryRuleCompletion completion) const {
  using namespace sharelinks;
  sendTyped<QKDeliveryRuleDetailResponse>(
      sessreq::sessionClient(*this, "/deliverymanagementsetting/rule/detail", "GET",
                             {{"security", digit(security)}, {"neid", orEmpty(neid)}}),
      std::move(completion));
}

void QKNewSeverApi::deliverySmartListTotal(const Text& code, ResponseCompletion completion) const {
  using namespace sharelinks;
  sessreq::send(*this, "/smart/list/total", "POST", {{"bindId", orEmpty(code)}},
                std::move(completion));
}

// Private edition ----------------------------------------------------------------

void QKNewSeverApi::preconditionOfDeliveryForFileModelWithNeid(
    const Text& neid, bool isCreate, DeliveryPreconditionCompletion completion) const {
  using namespace sharelinks;
  sendTyped<QKDeliveryPreconditionResponse>(
      sessreq::sessionClient(*this, "/delivery/get_create_precondition", "POST",
                             {{"neid", orEmpty(neid)}, {"is_create", qk_params::boolText(isCreate)}}),
      std::move(completion));
}

void QKNewSeverApi::deliveryListOfFileModelWithNeid(const Text& neid, const Text& nsid,
                                                    const Text& path, const Text& pathType,
                                                    const Text& from, const Text& prefixNeid,
                                                    DeliveryListCompletion completion) const {
  using namespace sharelinks;
  Json params = {{"root", kRootSegment}};
  if (isEmpty(neid)) {
    params["path_type"] = orEmpty(pathType);
    params["from"] = orEmpty(from);
  } else {
    params["neid"] = *neid;
  }
  qk_params::setWhenNotEmpty(params, "nsid", nsid);
  if (!isEmpty(prefixNeid) && pathType == "share_in") params["prefix_neid"] = *prefixNeid;
  sendTyped<QKDeliveryListResponse>(
      clientWithPath(QKRequestPath(kGetPath).appendingFilePath(orEmpty(path)), "GET", params),
      std::move(completion));
}

void QKNewSeverApi::createAnDeliveryWithFilePath(
    const Text& filePath, const Text& mode, bool waterMarkEnable, const Text& password,
    const std::optional<platform::NSDate>& expiration, const Text& description,
    const Text& filePathType, const Text& filePrefixNeid, const Text& from, const Text& neid,
    const Text& nsid, bool needLoginVerify, bool snapshotEnable, long downloadTimesLimit,
    const Text& eodJson, const Text& name, const Text& deliveryCode, const Text& deliveryId,
    const Text& approveDescription, bool needApproval,
    CreateDeliveryCompletion compltion) const {
  using namespace sharelinks;
  using qk_params::boolText;
  Json params = {{"mode", orEmpty(mode)},
                 {"is_checked_watermark", boolText(waterMarkEnable)},
                 {"password", orEmpty(password)}};
  if (expiration) params["expiration"] = expiryDay(*expiration);
  params["description"] = orEmpty(description);
  params["path_type"] = orEmpty(filePathType);
  params["prefix_neid"] = orEmpty(filePrefixNeid);
  params["from"] = orEmpty(from);
  params["neid"] = orEmpty(neid);
  params["nsid"] = orEmpty(nsid);
  params["is_login_verify"] = boolText(needLoginVerify);
  params["is_snapshot"] = boolText(snapshotEnable);
  params["limited_download"] = std::to_string(downloadTimesLimit);
  params["is_approval"] = boolText(needApproval);
  qk_params::setWhenNotEmpty(params, "eod", eodJson);
  params["creator_remark"] = orEmpty(name);
  params["delivery_id"] = orEmpty(deliveryCode);
  params["id"] = orEmpty(deliveryId);
  qk_params::setWhenGiven(params, "approve_desc", approveDescription);
  sendTyped<QKCreateDeliveryResponse>(
      clientWithPath(QKRequestPath(kCreatePath).appendingFilePath(orEmpty(filePath)), "POST",
                     params),
      std::move(compltion));
}

void QKNewSeverApi::deliveryInfoWithDeliveryId(const Text& deliveryId, const Text& accountId,
                                               const Text& userId,
                                               DeliveryInfoCompletion completion) const {
  using namespace sharelinks;
  if (isEmpty(deliveryId)) {
    if (completion) completion(nullptr);
    return;
  }
  sendTyped<QKDeliveryInfoResponse>(
      clientWithPath(
          QKRequestPath("/delivery/info").appendingSegment(*deliveryId), "GET",
          Json{{"id", *deliveryId}, {"account_id", orEmpty(accountId)}, {"uid", orEmpty(userId)}}),
      std::move(completion));
}

void QKNewSeverApi::deliveryExistWithFilePath(const Text& filePath, const Text& neid,
                                              const Text& nsid,
                                              ResponseCompletion completion) const {
  using namespace sharelinks;
  if (isEmpty(filePath) || isEmpty(neid)) {
    if (completion) completion(nullptr);
    return;
  }
  sessreq::sendAsync(clientWithPath(QKRequestPath(kGetPath).appendingFilePath(*filePath), "GET",
                                    Json{{"neid", *neid}, {"nsid", orEmpty(nsid)}}),
                     std::move(completion));
}

// File references ----------------------------------------------------------------

void QKNewSeverApi::fileRefCreate(const Text& neid, const Text& nsid,
                                  ResponseCompletion completion) const {
  using namespace sharelinks;
  sessreq::send(*this, "/file_ref/create/short_url", "POST",
                {{"neid", orEmpty(neid)}, {"nsid", orEmpty(nsid)}}, std::move(completion));
}

void QKNewSeverApi::fileRefCode(const Text& code, ResponseCompletion completion) const {
  using namespace sharelinks;
  if (isEmpty(code)) {
    if (completion) completion(nullptr);
    return;
  }
  sessreq::sendAsync(clientWithPath(QKRequestPath("/file/reference").appendingSegment(*code), "GET",
                                    Json::object()),
                     std::move(completion));
}

// Parsers --------------------------------------------------------------------------

std::optional<std::vector<Json>> QKNewSeverApi::getDelivery(const std::optional<Json>& reply) {
  using namespace sharelinks;
  return qk_firstGenerationDeliveries(reply);
}

std::vector<Json> QKNewSeverApi::getEmailArray(const std::optional<Json>& reply) {
  using namespace sharelinks;
  std::vector<Json> emails;
  if (!reply || !reply->is_object()) return emails;
  auto found = reply->find("result");
  if (found != reply->end() && found->is_array()) emails.assign(found->begin(), found->end());
  return emails;
}
