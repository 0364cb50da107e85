/*
 * Turns the facade's link calls into requests and their replies into link models. Each call
 * follows one path: refuse missing arguments at once, build the request from the model, then pass
 * a reader to the completion helpers that picks the model out of the reply. A reader returns
 * nullopt for a reply it cannot read, which differs from an engaged optional holding a null
 * pointer. flagResultFirst serves completions that take the result before the error, flag those
 * that take the error first, so the helper has to match the signature of the completion.
 */
#include <utility>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySecurity.h"
#include "links/model/QKDeliverySettings.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkFileRefs.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "server/requests/QKSessionRequestSupport.h"
#include "transport/QKHttpClient.h"

namespace {

using Text = std::optional<std::string>;
namespace completion = QKNetWorkCompletion;

Text isoText(const std::optional<platform::NSDate>& date) {
  if (!date) return std::nullopt;
  return qk_stringWithISOFormat(*date);
}

// What the public create and update send beside the link's key.
QKNewSeverApi::LinkSettings publicSettingsOf(const QKDelivery& delivery) {
  // Create and update share this mapping, so a field changed here changes both requests.
  QKNewSeverApi::LinkSettings settings;
  settings.mode = delivery.mode.value_or("");
  settings.password = delivery.password;
  // "-1" is "never"; a link that expires but has no date sends no expiry.
  settings.expiration = delivery.hasExpiration ? isoText(delivery.expiration) : Text("-1");
  settings.description = delivery.descriptionString;
  settings.name = delivery.name;
  settings.startTime = isoText(delivery.startTime);
  // The public requests carry the downloads that remain, whereas the private form further down
  // carries downloadTimesLimit.
  settings.downloadLimit = static_cast<long>(delivery.downloadTimesRemaining);
  settings.mirrorVersion = delivery.mirrorVersion;
  settings.staffOnly = delivery.staffOnly;
  settings.security = delivery.secure;
  // Without a security setting the field keeps its initial value, and no JSON text is built for
  // it.
  if (delivery.securitySetting) {
    settings.securitySetting = qk_jsonString(delivery.securitySetting->dictionary());
  }
  settings.applicantReason = delivery.reasonOfApplication;
  settings.requestApproval = delivery.approved;
  // Either sign is enough: the selected type of the link or its own redazEvude flag.
  settings.isRedazevude =
      delivery.deliverySelectType == QKDelivery::kRedazEvudeKind || delivery.redazEvude;
  settings.receiverSetting = std::to_string(delivery.receiverSetting);
  return settings;
}

// The link of a record reply; a reply without a link dictionary does not
// read. Every link the server hands out has its code: one without is no
// link.
std::shared_ptr<QKDelivery> linkOf(const Json& dictionary) {
  // The model can be null, so it is tested before its code is looked at. An empty code counts as a
  // missing one.
  auto delivery = QKDelivery::modelWithDictionary(dictionary);
  return delivery && !qk_params::isEmpty(delivery->code) ? delivery : nullptr;
}

// Reader shared by the create, update and info replies, whose response types each have a delivery
// member. The outer optional says whether the reply could be read, the pointer inside is the link.
template <class Response>
std::optional<std::shared_ptr<QKDelivery>> deliveryOf(const Response& response) {
  if (!response.delivery) return std::nullopt;
  auto delivery = linkOf(*response.delivery);
  // A null pointer returned as it is would become an engaged optional and pass for a reply that
  // was read.
  if (!delivery) return std::nullopt;
  return delivery;
}

// The links of a list reply, in order; an element that is no link makes
// the reply unreadable.
std::optional<QKNetWork::Deliveries> deliveriesOf(const std::optional<std::vector<Json>>& list) {
  // An absent list is unreadable, while an empty one gives an engaged, empty vector: a file
  // without links is a proper answer.
  if (!list) return std::nullopt;
  QKNetWork::Deliveries deliveries;
  for (const Json& item : *list) {
    auto delivery = linkOf(item);
    // One bad element discards the links already collected. With three elements of which the
    // second has no code, the result is nullopt, not a list of two.
    if (!delivery) return std::nullopt;
    deliveries.push_back(std::move(delivery));
  }
  return deliveries;
}

}  // namespace

// The public form of creation, keyed by the file's neid. The overload that also takes a file model
// builds the private form, and its completion takes the error before the link.
void QKNetWork::createAnDelivery(const DeliveryRef& delivery,
                                 std::function<void(bool, DeliveryRef, const ErrorRef&)> done) {
  // A missing link is answered with false and neither a link nor an error, before anything is
  // sent. The other calls here treat a missing model the same way.
  if (!delivery) return completion::now(session(), done, false, nullptr, nullptr);
  getNewSeverApi()->createAnDeliveryWithFileNeid(
      {.neid = delivery->neid.value_or(""), .settings = publicSettingsOf(*delivery)},
      completion::flagResultFirst<QKDeliveryResponse>(session(), std::move(done),
                                                      deliveryOf<QKDeliveryResponse>));
}

// Sends the whole set of settings, not just the changed ones, under the code of the link. The
// model passed in therefore has to be complete: a name left empty in it is sent as absent rather
// than kept from an earlier call.
void QKNetWork::updateTheDelivery(const DeliveryRef& delivery,
                                  std::function<void(bool, DeliveryRef, const ErrorRef&)> done) {
  if (!delivery) return completion::now(session(), done, false, nullptr, nullptr);
  getNewSeverApi()->updateTheDeliveryWithCode(
      {.code = delivery->code.value_or(""), .settings = publicSettingsOf(*delivery)},
      completion::flagResultFirst<QKDeliveryResponse>(session(), std::move(done),
                                                      deliveryOf<QKDeliveryResponse>));
}

// Has three outcomes: a rule, no rule at all, and a reply that cannot be read. The first two both
// count as read, so a caller has to test the pointer even when the flag is true.
void QKNetWork::deliveryRuleWithFileModel(
    const FileModel& file,
    bool security,
    std::function<void(bool, const ErrorRef&, std::shared_ptr<QKDeliveryRule>)> done) {
  if (!file) return completion::now(session(), done, false, nullptr, nullptr);
  getNewSeverApi()->deliveryRuleDetailWithNeid(
      file->neid.value_or(""), security,
      completion::flag<QKDeliveryRuleDetailResponse>(
          session(), std::move(done),
          [](const QKDeliveryRuleDetailResponse& response)
              -> std::optional<std::shared_ptr<QKDeliveryRule>> {
            // No "content": the company has no rule.
            const auto& reply = response.responseObject;
            // The key lookup below is made on an object only; a reply without a body or with
            // another shape is unreadable, not a company without a rule.
            if (!reply || !reply->is_object()) return std::nullopt;
            if (!qk_containsObjectForKey(*reply, "content")) {
              // An engaged optional around a null pointer. Returning std::nullopt here would turn
              // "no rule" into a failed read.
              return std::shared_ptr<QKDeliveryRule>();
            }
            // "content" was there, but no rule could be taken from it, so this is an unreadable
            // reply and must not be mistaken for the case above.
            if (!response.deliveryRule) return std::nullopt;
            auto rule = QKDeliveryRule::modelWithDictionary(*response.deliveryRule);
            if (!rule) return std::nullopt;
            return rule;
          }));
}

// Looks the settings up by the link's code; an absent code is sent as an empty text. A reply whose
// security part is absent or gives no model does not read.
void QKNetWork::securityInfoOfDelivery(
    const DeliveryRef& delivery,
    std::function<void(bool, std::shared_ptr<QKDeliverySecurity>, const ErrorRef&)> done) {
  if (!delivery) return completion::now(session(), done, false, nullptr, nullptr);
  getNewSeverApi()->securityInfoOfDeliveryWithCode(
      delivery->code.value_or(""),
      completion::flagResultFirst<QKDeliverySecurityInfoResponse>(
          session(), std::move(done),
          [](const QKDeliverySecurityInfoResponse& response)
              -> std::optional<std::shared_ptr<QKDeliverySecurity>> {
            if (!response.security) return std::nullopt;
            auto security = QKDeliverySecurity::modelWithDictionary(*response.security);
            if (!security) return std::nullopt;
            return security;
          }));
}

// The private form of creation. It names the file by its full reference, built by qk_fileRefOf,
// and carries the code and id of the link as well, both empty when the model has none yet.
void QKNetWork::createAnDelivery(const DeliveryRef& delivery,
                                 const FileModel& file,
                                 std::function<void(bool, const ErrorRef&, DeliveryRef)> done) {
  if (!delivery || !file) return completion::now(session(), done, false, nullptr, nullptr);
  Text eod;
  // The setting goes along just for a secure link; one left on a link that is not secure is
  // dropped.
  if (delivery->EODSetting && delivery->secure) {
    eod = qk_jsonString(delivery->EODSetting->dictionary());
    // An empty text is turned into an absent one, so the form holds either real JSON or nothing.
    if (eod && eod->empty()) eod.reset();
  }
  // Designated initializers have to stay in the order in which the struct declares its members.
  // The expiry differs from the public form: here it is the date itself, and a link that does not
  // expire has none, where the public one sends "-1". A date still stored on a link whose
  // hasExpiration is false is ignored.
  QKNewSeverApi::PrivateLinkForm form{
      .file = qk_fileRefOf(*file),
      .mode = delivery->mode.value_or(""),
      .waterMarkEnable = delivery->waterMarkEnable,
      .password = delivery->password.value_or(""),
      .expiration = delivery->hasExpiration ? delivery->expiration : std::nullopt,
      .description = std::nullopt,
      .needLoginVerify = delivery->needLoginVerify,
      .snapshotEnable = delivery->snapshotEnable,
      .downloadTimesLimit = static_cast<long>(delivery->downloadTimesLimit),
      .eodJson = eod,
      .name = delivery->name.value_or(""),
      .deliveryCode = delivery->code.value_or(""),
      .deliveryId = delivery->deliveryId.value_or(""),
      .approveDescription = delivery->approvalDescription,
      .needApproval = delivery->needApproval,
  };
  getNewSeverApi()->createAnDeliveryWithFilePath(
      form, completion::flag<QKCreateDeliveryResponse>(session(), std::move(done),
                                                       deliveryOf<QKCreateDeliveryResponse>));
}

// isCreate is passed on unchanged, so the caller decides whether the conditions are asked for a
// new link or not.
void QKNetWork::preconditionOfDeliveryForFileModel(
    const FileModel& file,
    bool isCreate,
    std::function<void(bool, std::shared_ptr<QKDeliveryPrecondition>, const ErrorRef&)> done) {
  if (!file) return completion::now(session(), done, false, nullptr, nullptr);
  getNewSeverApi()->preconditionOfDeliveryForFileModelWithNeid(
      file->neid.value_or(""), isCreate,
      completion::flagResultFirst<QKDeliveryPreconditionResponse>(
          session(), std::move(done),
          [](const QKDeliveryPreconditionResponse& response)
              -> std::optional<std::shared_ptr<QKDeliveryPrecondition>> {
            if (!response.deliveryPrecondition) return std::nullopt;
            auto precondition =
                QKDeliveryPrecondition::modelWithDictionary(*response.deliveryPrecondition);
            if (!precondition) return std::nullopt;
            return precondition;
          }));
}

// Asks with the full file reference rather than the neid alone. The completion gets a list by
// value, so a missing file yields an empty list and not a null one.
void QKNetWork::deliveryListOfFileModel(
    const FileModel& file,
    std::function<void(bool, Deliveries, const ErrorRef&)> done) {
  if (!file) return completion::now(session(), done, false, Deliveries{}, nullptr);
  getNewSeverApi()->deliveryListOfFileModelWithNeid(
      qk_fileRefOf(*file),
      completion::flagResultFirst<QKDeliveryListResponse>(
          session(), std::move(done), [](const QKDeliveryListResponse& response) {
            return deliveriesOf(response.deliveries);
          }));
}

void QKNetWork::existDeliveryWithFileModel(const FileModel& file,
                                           std::function<void(bool, const ErrorRef&, bool)> done) {
  // Both the path and the neid are needed; the space id may be absent and is passed on as it is.
  if (!file || qk_params::isEmpty(file->filePath) || qk_params::isEmpty(file->neid)) {
    return completion::now(session(), done, false, nullptr, false);
  }
  auto block = completion::once(session(), std::move(done));
  getNewSeverApi()->deliveryExistWithFilePath(
      file->filePath, file->neid, file->nsid,
      [block](const std::shared_ptr<HttpResponse>& response) {
        // Existence is read from the success of the reply itself, so the first and the last
        // argument are equal. A failed request therefore also says false, and the error is what
        // tells it from a link that does not exist.
        completion::Flag flag = completion::flagOf(response);
        block(flag.success, flag.error, flag.success);
      });
}

void QKNetWork::deliveryInfoWithDeliveryId(
    const std::optional<std::string>& deliveryId,
    std::function<void(bool, const ErrorRef&, DeliveryRef)> done) {
  if (qk_params::isEmpty(deliveryId))
    return completion::now(session(), done, false, nullptr, nullptr);
  // Asked as the signed-in user; no stand-in ids.
  std::optional<QKNewSeverApi::LoginRecord> login = sessreq::currentLoginRecord(*getNewSeverApi());
  // A login record lacking either id counts as nobody signed in, and the caller gets an error of
  // its own for that, unlike the empty id above, which completes without one.
  if (!login || login->userId.empty() || login->accountId.empty()) {
    return completion::now(session(), done, false,
                           ErrorInfo::errorInfoWithType("error", QKNewSeverApi::kNoSignedInUserCode,
                                                        "No user is signed in."),
                           nullptr);
  }
  getNewSeverApi()->deliveryInfoWithDeliveryId(
      deliveryId, login->accountId, login->userId,
      completion::flag<QKDeliveryInfoResponse>(session(), std::move(done),
                                               deliveryOf<QKDeliveryInfoResponse>));
}

// Same pattern as the precondition: a status part that is absent or gives no model makes the reply
// unreadable, so no null status is passed off as one that was read.
void QKNetWork::statusOfDeliveryForFileModel(
    const FileModel& file,
    std::function<void(bool, std::shared_ptr<QKDeliveryStatus>, const ErrorRef&)> done) {
  if (!file) return completion::now(session(), done, false, nullptr, nullptr);
  getNewSeverApi()->statusOfDeliveryForFileModelWithNeid(
      file->neid.value_or(""),
      completion::flagResultFirst<QKDeliveryStatusResponse>(
          session(), std::move(done),
          [](const QKDeliveryStatusResponse& response)
              -> std::optional<std::shared_ptr<QKDeliveryStatus>> {
            if (!response.deliveryStatus) return std::nullopt;
            auto status = QKDeliveryStatus::modelWithDictionary(*response.deliveryStatus);
            if (!status) return std::nullopt;
            return status;
          }));
}

// The neid travels as a JSON string value. One link in the page without a code makes the whole
// page unreadable, since deliveriesOf reads it.
void QKNetWork::deliveryHistoryListOfFileModel(
    const FileModel& file,
    unsigned long offset,
    unsigned long limit,
    std::function<void(bool, Deliveries, const ErrorRef&)> done) {
  if (!file) return completion::now(session(), done, false, Deliveries{}, nullptr);
  getNewSeverApi()->deliveryHistoryListOfFileModelWithNeid(
      Json(file->neid.value_or("")), offset, limit,
      completion::flagResultFirst<QKDeliveryHistoryListResponse>(
          session(), std::move(done), [](const QKDeliveryHistoryListResponse& response) {
            return deliveriesOf(response.deliveryList);
          }));
}

void QKNetWork::deliveryHistoryListOfFileModel(
    const FileModel& file,
    unsigned long offset,
    std::function<void(bool, Deliveries, const ErrorRef&)> done) {
  // Callers that name no limit ask for 20 links at a time.
  deliveryHistoryListOfFileModel(file, offset, 20, std::move(done));
}

// Asks for a history of one link from offset 0 and takes what comes first, so "latest" rests on
// the order in which the server lists them.
void QKNetWork::latestDeliveryHistoryForFileModel(
    const FileModel& file,
    std::function<void(bool, DeliveryRef, const ErrorRef&)> done) {
  auto block = completion::once(session(), std::move(done));
  deliveryHistoryListOfFileModel(
      file, 0, 1, [block](bool success, const Deliveries& deliveries, const ErrorRef& error) {
        // front() on an empty list is undefined, and the list is empty for a missing file and for
        // a file without history. The latter completes with a null link and no failure.
        block(success, deliveries.empty() ? nullptr : deliveries.front(), error);
      });
}

void QKNetWork::deleteDeliveries(const Deliveries& deliveries,
                                 std::function<void(bool, const ErrorRef&)> done) {
  // A link without code names nothing to delete, and an empty code would
  // make the server refuse the others with it.
  std::vector<std::string> codes;
  // Null entries are skipped as well. For links coded A, none and B the request names A and B, and
  // the flag speaks for those two alone.
  for (const auto& delivery : deliveries) {
    if (delivery && !qk_params::isEmpty(delivery->code)) codes.push_back(*delivery->code);
  }
  // Reached for an empty list as well as for one in which no link has a code; without it a request
  // naming nothing would go out.
  if (codes.empty()) return completion::now(session(), done, false, nullptr);
  getNewSeverApi()->deleteDeliveriesWithCodes(
      QKNewSeverApi::joinedValue(codes),
      completion::flag<HttpResponse>(session(), std::move(done)));
}

// Leaves the test of the code to deleteDeliveries, so a link without one is answered there, also
// without a request.
void QKNetWork::deleteOneDelevery(const DeliveryRef& delivery,
                                  std::function<void(bool, const ErrorRef&)> done) {
  if (!delivery) return completion::now(session(), done, false, nullptr);
  deleteDeliveries({delivery}, std::move(done));
}

void QKNetWork::batchDeleteDelivery(const std::optional<std::vector<std::string>>& codes,
                                    std::function<void()> sucess,
                                    std::function<void()> fail) {
  // One of the two runs, once, on the main queue.
  auto outcome = completion::once(
      session(), std::function<void(bool)>(
                     [sucess = std::move(sucess), fail = std::move(fail)](bool succeeded) {
                       // Either function may be left out by the caller, and calling an empty
                       // std::function throws.
                       const auto& block = succeeded ? sucess : fail;
                       if (block) block();
                     }));
  // No connection, no list and an empty list all run the fail function without a request.
  if (!isConnectionAvailable() || !codes || codes->empty()) return outcome(false);
  getNewSeverApi()->batchDeleteDelivery(
      codes, [outcome](const std::shared_ptr<HttpResponse>& response) {
        // A refusal can come with status 200: the reply's own error counts.
        outcome(response && !response->errorInfo && response->status_code == "200");
      });
}

// Blocks the caller until the reply is there. nullopt covers an empty address, a failed request
// and a reply without an entry list alike, so the caller cannot tell them apart.
std::optional<std::vector<std::shared_ptr<Entry>>> QKNetWork::deliveryEntriesWithMetaURL(
    const std::string& metaURL) {
  if (metaURL.empty()) return std::nullopt;
  using Entries = std::optional<std::vector<std::shared_ptr<Entry>>>;
  // The lambda captures metaURL and this object by reference, so it must not run on after this
  // call has returned.
  return QKBlockingCall::wait<Entries>([&]() -> Entries {
    std::shared_ptr<HttpResponse> response =
        QKHttpClient::initWithURLString(metaURL, "GET", /*urlEncode=*/true, signedIn(),
                                        transportEnvironment())
            ->sendSyncRequest();
    if (!response || response->errorInfo) return std::nullopt;
    auto entry = QKNewSeverApi::getEntry(response->responseObject);
    if (!entry || !entry->entryArray) return std::nullopt;
    return entry->entryArray;
  });
}

void QKNetWork::createDeliveryPathType(
    const QKFileRef& file,
    const std::optional<std::string>& expired,
    const std::optional<std::string>& description,
    const std::optional<std::string>& mode,
    const std::optional<std::string>& password,
    std::function<void(const std::shared_ptr<DeliveryResponse>&)> result) {
  // The gate is asked before the request is built and is given the completion; when it refuses,
  // this method neither sends nor completes on its own.
  if (!passesGate(result, nullptr)) return;
  getNewSeverApi()->createDeliveryPathType(
      {.file = file,
       .expired = expired,
       .description = description,
       .mode = mode,
       .password = password},
      completion::response<DeliveryResponse>(session(), std::move(result)));
}

void QKNetWork::getDeliveryInfo(
    const std::string& path,
    const std::optional<std::string>& pathType,
    const std::optional<std::string>& from,
    const std::optional<std::string>& prefixNeid,
    std::function<void(const std::shared_ptr<DeliveryResponse>&)> result) {
  getNewSeverApi()->getDeliveryInfo(
      path, pathType, from, prefixNeid,
      completion::response<DeliveryResponse>(session(), std::move(result)));
}
