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

// appendingFilePath extends these three bases with the file's path, so "/docs/a.txt" under this
// one goes out as /delivery/create/datahalvex/docs/a.txt. Both the first generation and the
// private edition build on them, so a change here moves the requests of both.
constexpr const char* kCreatePath = "/delivery/create/datahalvex";
constexpr const char* kDeletePath = "/delivery/delete/datahalvex";
constexpr const char* kGetPath = "/delivery/get/datahalvex";

// Flags go out in two spellings. This one gives "1" or "0"; qk_params::boolText gives "true" or
// "false". The choice belongs to the key, not to the method, so secondGenerationForm uses both in
// one form.
const char* digit(bool value) { return value ? "1" : "0"; }

using sessreq::sendTyped;

// The second generation's create and update: one form, the first key apart.
Json secondGenerationForm(const char* firstKey,
                          const Text& first,
                          const QKNewSeverApi::LinkSettings& link) {
  using qk_params::setWhenNotEmpty;
  // These two keys go in whatever they hold, an absent value as empty text. The optional pairs
  // below are left out instead when their text is empty, so the server can tell "not given" from a
  // value. The text "(null)" counts as empty too: a description of "(null)" is not sent.
  Json params = {{firstKey, orEmpty(first)}, {"mode", orEmpty(link.mode)}};
  setWhenNotEmpty(params, "password", link.password);
  setWhenNotEmpty(params, "expiration", link.expiration);
  setWhenNotEmpty(params, "description", link.description);
  setWhenNotEmpty(params, "name", link.name);
  setWhenNotEmpty(params, "start_time", link.startTime);
  setWhenNotEmpty(params, "security_setting", link.securitySetting);
  setWhenNotEmpty(params, "applicant_reas", link.applicantReason);
  // From here on each key is always present, so a limit of 0 is sent as "0" and a flag that is off
  // as "0" rather than being dropped.
  params["dl_limit"] = std::to_string(link.downloadLimit);
  params["mirror_ver"] = digit(link.mirrorVersion);
  params["staff_only"] = digit(link.staffOnly);
  params["security"] = digit(link.security);
  // This flag is written as a word while its neighbours are digits: with both off,
  // request_approval is "false" and is_redazevude is "0".
  params["request_approval"] = qk_params::boolText(link.requestApproval);
  params["is_redazevude"] = digit(link.isRedazevude);
  params["receiver_setting"] = orEmpty(link.receiverSetting);
  return params;
}

// The day of a private link's expiry in the device's time zone, always in
// Western digits: a device locale of other digits must not change the date
// the server reads.
std::string expiryDay(platform::NSDate date) {
  // The formatter is built once, on the first call, and shared by later calls. Its locale is fixed
  // here and not read from the device, so a later change of the current locale does not reach it.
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
  // Both sendMailWithPathName overloads build their pairs here, so the blocking and the
  // asynchronous mail cannot drift apart.
  return Json{{"link", orEmpty(link)},
              {"email", orEmpty(email)},
              {"message", orEmpty(message)},
              {"name", orEmpty(name)},
              {"isfolder", qk_params::boolText(isfolder)}};
}

// The first generation's pairs that name the file beside its path.
Json fileForm(const Text& pathType, const Text& from, const Text& prefixNeid) {
  // An absent path type becomes "self", while the other two become empty text. The private
  // edition's methods do not use this default: they send an absent path type as empty.
  return Json{{"path_type", orDefault(pathType, "self")},
              {"from", orEmpty(from)},
              {"prefix_neid", orEmpty(prefixNeid)}};
}

// A refused request's reply: nothing sent, the error for the caller.
template <class T>
std::shared_ptr<T> refused(const char* message) {
  // Works for a reply type that can be default-made and has an errorInfo field. The typed fields
  // stay unset, so a caller must look at errorInfo before reading them.
  auto reply = std::make_shared<T>();
  reply->errorInfo = QKNewSeverApi::invalidParameterError(message);
  return reply;
}

}  // namespace
}  // namespace sharelinks

// First generation -------------------------------------------------------------

void QKNewSeverApi::createDeliveryPathType(const FileLinkCreation& link,
                                           DeliveryCompletion result) const {
  using namespace sharelinks;
  // A link without rights cannot be made; rather than a form that silently
  // loses its other pairs, the caller hears so at once.
  if (!link.mode) {
    // The completion runs here, before the method returns, and gets a reply with an error rather
    // than a null one. A caller that passed no completion learns nothing, and no request is made.
    if (result) result(refused<DeliveryResponse>("mode"));
    return;
  }
  // A reference into the caller's struct, used only until this method returns; the form below is
  // built from it before the request is handed on.
  const QKFileRef& file = link.file;
  Json params = {{"mode", *link.mode},
                 {"password", orEmpty(link.password)},
                 {"description", orEmpty(link.description)}};
  // Merges path_type, from and prefix_neid into the form. None of them is among the three keys
  // above, so nothing set there is overwritten.
  params.update(fileForm(file.pathType, file.from, file.prefixNeid));
  // The field is called expired but travels as "expiration". An empty one leaves the key out
  // instead of sending an empty date.
  qk_params::setWhenNotEmpty(params, "expiration", link.expired);
  sendTyped<DeliveryResponse>(
      clientWithPath(QKRequestPath(kCreatePath).appendingFilePath(orEmpty(file.path)), "POST",
                     params),
      std::move(result));
}

// The path type comes before the path here, but after it in getDeliveryInfo. Both can be given as
// text, so swapped arguments would still compile.
void QKNewSeverApi::deleteDeliveryPathType(const Text& pathType, const std::string& path,
                                           const Text& from, const Text& prefixNeid,
                                           DeliveryCompletion result) const {
  using namespace sharelinks;
  sendTyped<DeliveryResponse>(clientWithPath(QKRequestPath(kDeletePath).appendingFilePath(path),
                                             "POST", fileForm(pathType, from, prefixNeid)),
                              std::move(result));
}

// Sends the same three pairs as the delete, but as a GET, and reads the reply into the same
// DeliveryResponse type.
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
  // An absent list and an empty one are treated alike: the completion, if there is one, gets a
  // null reply at once and nothing is sent. Callers must therefore expect null here, unlike the
  // error reply of createDeliveryPathType.
  if (!codes || codes->empty()) {
    if (result) result(nullptr);
    return;
  }
  // The codes travel as one value under a single key: "L2" and "L3" become "L2,L3". The key is not
  // repeated for each code.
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
  // Returns the reply itself instead of calling back, so the calling thread waits for the answer.
  // The request goes to //mail/sendlink, without the /v2 that the asynchronous overload's path
  // carries.
  return sessreq::sendSync(sessreq::sessionClient(*this, "/mail/sendlink", "POST",
                                                  mailForm(name, isfolder, link, email, message),
                                                  true, 0));
}

// Second generation ------------------------------------------------------------

void QKNewSeverApi::createAnDeliveryWithFileNeid(const LinkCreation& link,
                                                 DeliveryRecordCompletion completion) const {
  using namespace sharelinks;
  // Creating and updating share one form; the first key tells them apart. Here it is "neid", the
  // file to link to, while updateTheDeliveryWithCode puts the existing link's code under
  // "delivery_code".
  sendTyped<QKDeliveryResponse>(
      sessreq::sessionClient(*this, "/delivery/create_ex", "POST",
                             secondGenerationForm("neid", link.neid, link.settings)),
      std::move(completion));
}

void QKNewSeverApi::updateTheDeliveryWithCode(const LinkUpdate& link,
                                              DeliveryRecordCompletion completion) const {
  using namespace sharelinks;
  // The form is the whole set of settings and not a difference. An optional pair left empty is
  // missing from the request, so a caller who wants to keep a setting has to pass it again.
  sendTyped<QKDeliveryResponse>(
      sessreq::sessionClient(*this, "/delivery/update", "POST",
                             secondGenerationForm("delivery_code", link.code, link.settings)),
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
  // Same endpoint and key as batchDeleteDelivery, but the caller joins the codes beforehand, as in
  // "L2,L3". There is no check for empty input: absent codes are still sent, as empty text.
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
  // The neid may arrive as text or as a number, and goes out as text. Text "42" and the integer 42
  // both give "42", and 42.7 loses its fraction and gives "42" too. An absent neid, or JSON of
  // another kind such as a list, leaves "0".
  std::string neidText = "0";
  if (neid && neid->is_string()) {
    neidText = neid->get<std::string>();
  } else if (neid && neid->is_number_integer()) {
    // Integers go through dump, which writes their digits whether they are signed or unsigned.
    // This test must come before is_number, which is true for integers as well.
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

void QKNewSeverApi::deliveryListOfFileModelWithNeid(const QKFileRef& file,
                                                    DeliveryListCompletion completion) const {
  using namespace sharelinks;
  Json params = {{"root", kRootSegment}};
  // A neid replaces the path type and origin: either "neid" is sent, or "path_type" with "from",
  // but not both. The file's path is part of the URL in both cases.
  if (isEmpty(file.neid)) {
    params["path_type"] = orEmpty(file.pathType);
    params["from"] = orEmpty(file.from);
  } else {
    params["neid"] = *file.neid;
  }
  qk_params::setWhenNotEmpty(params, "nsid", file.nsid);
  // The prefix belongs to shared-in files alone. With path type "ent" and prefix "9" it is
  // dropped, and an absent path type compares unequal and drops it as well.
  if (!isEmpty(file.prefixNeid) && file.pathType == "share_in") {
    params["prefix_neid"] = *file.prefixNeid;
  }
  sendTyped<QKDeliveryListResponse>(
      clientWithPath(QKRequestPath(kGetPath).appendingFilePath(orEmpty(file.path)), "GET", params),
      std::move(completion));
}

void QKNewSeverApi::createAnDeliveryWithFilePath(const PrivateLinkForm& link,
                                                 CreateDeliveryCompletion compltion) const {
  using namespace sharelinks;
  using qk_params::boolText;
  const QKFileRef& file = link.file;
  Json params = {{"mode", orEmpty(link.mode)},
                 {"is_checked_watermark", boolText(link.waterMarkEnable)},
                 {"password", orEmpty(link.password)}};
  // Without a date the key is missing altogether; it is not sent empty. With one, only the day
  // travels, so the time of day in link.expiration is lost.
  if (link.expiration) params["expiration"] = expiryDay(*link.expiration);
  params["description"] = orEmpty(link.description);
  params["path_type"] = orEmpty(file.pathType);
  params["prefix_neid"] = orEmpty(file.prefixNeid);
  params["from"] = orEmpty(file.from);
  params["neid"] = orEmpty(file.neid);
  params["nsid"] = orEmpty(file.nsid);
  params["is_login_verify"] = boolText(link.needLoginVerify);
  params["is_snapshot"] = boolText(link.snapshotEnable);
  // The limit is written as it stands, negative values included: -1 is sent as "-1".
  params["limited_download"] = std::to_string(link.downloadTimesLimit);
  params["is_approval"] = boolText(link.needApproval);
  qk_params::setWhenNotEmpty(params, "eod", link.eodJson);
  params["creator_remark"] = orEmpty(link.name);
  // Two different identifiers with similar names: delivery_id carries the link's code, such as
  // "L4", and id carries its deliveryId, such as "4". Both are empty for a new link, and filled in
  // when an existing one is saved through this same request.
  params["delivery_id"] = orEmpty(link.deliveryCode);
  params["id"] = orEmpty(link.deliveryId);
  qk_params::setWhenGiven(params, "approve_desc", link.approveDescription);
  sendTyped<QKCreateDeliveryResponse>(
      clientWithPath(QKRequestPath(kCreatePath).appendingFilePath(orEmpty(file.path)), "POST",
                     params),
      std::move(compltion));
}

void QKNewSeverApi::deliveryInfoWithDeliveryId(const Text& deliveryId, const Text& accountId,
                                               const Text& userId,
                                               DeliveryInfoCompletion completion) const {
  using namespace sharelinks;
  // An empty id, or the text "(null)", ends here with a null reply. The check also makes the two
  // dereferences of deliveryId below valid.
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
  // Both the path and the neid are needed, and either one missing gives a null reply without a
  // request. The nsid may be absent and is then sent empty.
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
  // Unlike fileRefCode there is no check first: an absent neid or nsid still goes to the server,
  // as empty text.
  sessreq::send(*this, "/file_ref/create/short_url", "POST",
                {{"neid", orEmpty(neid)}, {"nsid", orEmpty(nsid)}}, std::move(completion));
}

void QKNewSeverApi::fileRefCode(const Text& code, ResponseCompletion completion) const {
  using namespace sharelinks;
  if (isEmpty(code)) {
    if (completion) completion(nullptr);
    return;
  }
  // The code is added as a segment, so characters such as "?" and "#" in it stay part of the path:
  // "F9?x=1#y" is looked up as that one code and does not open a query.
  sessreq::sendAsync(clientWithPath(QKRequestPath("/file/reference").appendingSegment(*code), "GET",
                                    Json::object()),
                     std::move(completion));
}

// Parsers --------------------------------------------------------------------------

std::optional<std::vector<Json>> QKNewSeverApi::getDelivery(const std::optional<Json>& reply) {
  using namespace sharelinks;
  // Yields no list for an absent reply, an error object or plain text, and a list of one for a
  // single link object.
  return qk_firstGenerationDeliveries(reply);
}

std::vector<Json> QKNewSeverApi::getEmailArray(const std::optional<Json>& reply) {
  using namespace sharelinks;
  std::vector<Json> emails;
  // Each reply without a usable list ends as an empty vector, so callers cannot tell "no
  // addresses" from "not an object". The elements are copied as they are, without a check that
  // they are text.
  if (!reply || !reply->is_object()) return emails;
  auto found = reply->find("result");
  if (found != reply->end() && found->is_array()) emails.assign(found->begin(), found->end());
  return emails;
}
