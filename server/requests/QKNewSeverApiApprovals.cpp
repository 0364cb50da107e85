// Approval and exchange-space requests of the REST API.

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "server/requests/QKApprovalResponses.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionRequestSupport.h"

namespace {

using sessreq::text;

// Answers nothing at once when the key input is missing.
template <class Completion>
bool missing(bool isMissing, const Completion& completion) {
  // The completion runs before the calling method returns, so callers must be ready for a null
  // reply during their own call. An empty completion is allowed. The returned true tells the
  // method to stop without sending.
  if (isMissing && completion) completion(nullptr);
  return isMissing;
}

}  // namespace

// Either nsid or path is enough to ask. Only when both are empty is the request dropped; otherwise
// both fields are sent, including the empty one.
void QKNewSeverApi::approvalExistForFileModelWithNsid(const Text& nsid, const Text& filePath,
                                                      ApprovalExistCompletion completion) {
  if (missing(qk_isEmptyWithString(nsid) && qk_isEmptyWithString(filePath), completion)) return;
  sessreq::sendTyped<QKApprovalExistResponse>(*this, "/approve/is_exist_policy", "GET",
                                              {{"nsid", text(nsid)}, {"path", text(filePath)}},
                                              std::move(completion));
}

// Needs at least one neid; the whole list travels in a single field, and the action type as
// decimal text.
void QKNewSeverApi::hasDifferentApprovalWithFileModelIds(const std::vector<std::string>& neids,
                                                         long actionType, const Text& nsid,
                                                         QKHttpClient::Completion completion) {
  if (missing(neids.empty(), completion)) return;
  sessreq::send(*this, "/approve/is_approval", "GET",
                {{"neids", joinedValue(neids)},
                 {"action_type", std::to_string(actionType)},
                 {"nsid", text(nsid)}},
                std::move(completion));
}

// Has no check on its input: an absent policy id is still sent, so the completion hears from the
// server and not from an early null.
void QKNewSeverApi::approversOfApprovalPolicyWithPolicyId(const Text& policyId, long taskType,
                                                          ApproversCompletion completion) {
  sessreq::sendTyped<QKApproversResponse>(
      *this, "/approve/get_policy_approver", "GET",
      {{"policy_id", text(policyId)}, {"task_type", std::to_string(taskType)}},
      std::move(completion));
}

// The reversion argument goes out under the field name "revision". An empty neid list ends the
// call with a null reply before anything is sent.
void QKNewSeverApi::createDownloadApprovalWithNeids(const std::vector<std::string>& neids,
                                                    const Text& reversion, const Text& description,
                                                    const Text& nsid,
                                                    QKHttpClient::Completion completion) {
  if (missing(neids.empty(), completion)) return;
  sessreq::send(*this, "/approve/create_download_task", "POST",
                {{"neids", joinedValue(neids)},
                 {"revision", text(reversion)},
                 {"apply_desc", text(description)},
                 {"nsid", text(nsid)}},
                std::move(completion));
}

// Works like the download variant but has no revision field.
void QKNewSeverApi::createDeleteApprovalWithNeids(const std::vector<std::string>& neids,
                                                  const Text& description, const Text& nsid,
                                                  QKHttpClient::Completion completion) {
  if (missing(neids.empty(), completion)) return;
  sessreq::send(
      *this, "/approve/create_deletion_task", "POST",
      {{"neids", joinedValue(neids)}, {"apply_desc", text(description)}, {"nsid", text(nsid)}},
      std::move(completion));
}

void QKNewSeverApi::createUploadApprovalWithNeid(const Text& neid, const Text& description,
                                                 const Text& nsid,
                                                 UploadApprovalCompletion completion) {
  // This check must stay ahead of the dereference below, because *neid is undefined for an absent
  // value.
  if (missing(qk_isEmptyWithString(neid), completion)) return;
  Json params = {{"neid", *neid}, {"nsid", text(nsid)}};
  // The description is left out altogether when empty, whereas the download, deletion and commit
  // calls always send apply_desc.
  if (!qk_isEmptyWithString(description)) params["apply_desc"] = *description;
  sessreq::sendTyped<QKUploadApprovalCreateResponse>(*this, "/approve/create_upload_task", "POST",
                                                     params, std::move(completion));
}

// The task id is required and is dereferenced only after the check; the description may be absent
// and its field is sent all the same.
void QKNewSeverApi::commitUploadApprovalWithTaskId(const Text& taskId, const Text& description,
                                                   QKHttpClient::Completion completion) {
  if (missing(qk_isEmptyWithString(taskId), completion)) return;
  sessreq::send(*this, "/approve/update_task_commit", "POST",
                {{"task_id", *taskId}, {"apply_desc", text(description)}}, std::move(completion));
}

// An empty task id gives the completion a null pointer, which is distinct from a reply that
// carries an error, so callers must test the pointer first.
void QKNewSeverApi::approvalDetailInfoWithTaskId(const Text& taskId,
                                                 ApprovalDetailCompletion completion) {
  if (missing(qk_isEmptyWithString(taskId), completion)) return;
  sessreq::sendTyped<QKApprovalDetailInfoResponse>(*this, "/approve/get_task_info", "GET",
                                                   {{"task_id", *taskId}}, std::move(completion));
}

// Reports through the completion whether the third-party approval setting is on for the signed-in
// user. The outcome is a flag plus an error, and the error has to be read first: false is also
// what a failed request or a missing sign-in gives.
void QKNewSeverApi::getApprovalKind(ApprovalKindCompletion completion) {
  // Whose setting is asked is the signed-in user's; no stand-in ids.
  auto record = sessreq::currentLoginRecord(*this);
  // The record is tested before its fields are touched. Both ids are needed: a user id of "10001"
  // with an empty account id still ends here.
  if (!record || qk_isEmptyWithString(record->userId) || qk_isEmptyWithString(record->accountId)) {
    // This path calls the completion at once, before the method returns, while the normal path
    // calls it when the reply arrives.
    if (completion) {
      completion(false, ErrorInfo::errorInfoWithType("error", kNoSignedInUserCode,
                                                     "No user is signed in."));
    }
    return;
  }
  // The ids go in without text() because the check above has ruled out empty ones.
  sessreq::send(*this, "/approve/get_third_approve_enable", "GET",
                {{"uid", record->userId}, {"account_id", record->accountId}},
                [completion = std::move(completion)](const std::shared_ptr<HttpResponse>& reply) {
                  // Without a completion the request is still sent; only its outcome is dropped.
                  if (!completion) return;
                  // All three conditions must hold, in this order: the reply object is
                  // dereferenced only once it is known to exist.
                  const bool enabled = !reply->errorInfo && reply->responseObject &&
                                       qk_boolValueForKey(*reply->responseObject, "result");
                  completion(enabled, reply->errorInfo);
                });
}

// Every filter is sent, including the ones the query leaves unset, and paging comes straight from
// the query as decimal text.
void QKNewSeverApi::exchangeTasksList(const ExchangeTaskQuery& query,
                                      QKHttpClient::Completion completion) {
  // A list of pairs keeps the server's order of the fields.
  const Json params = Json::array({{{"type", std::to_string(query.type)}},
                                   {{"sender", text(query.sender)}},
                                   {{"receiver", text(query.receiver)}},
                                   {{"status", text(query.status)}},
                                   {{"exchange_content", text(query.exchangeContent)}},
                                   {{"exchange_path", text(query.exchangePath)}},
                                   {{"exchange_serial_number", text(query.exchangeSerialNumber)}},
                                   {{"exchange_sender", text(query.exchangeSender)}},
                                   {{"page", std::to_string(query.page)}},
                                   {{"page_size", std::to_string(query.pageSize)}}});
  // Here params is an array of ten one-member objects, not one object as in the other calls. The
  // inner braces matter: with one pair fewer, an entry would become a two-element array instead of
  // a named field.
  sessreq::send(*this, "/exchange/tasks/list", "GET", params, std::move(completion));
}

// The exchange calls do not use missing(): absent values are sent too, and no early null reply
// occurs.
void QKNewSeverApi::exchangeLaunchWithSendId(const Text& sendId, const Text& neid, const Text& nsid,
                                             const Text& receiver, const Text& approveDesc,
                                             QKHttpClient::Completion completion) {
  sessreq::send(*this, "/exchange/launch", "POST",
                {{"send_id", text(sendId)},
                 {"neid", text(neid)},
                 {"nsid", text(nsid)},
                 {"receiver", text(receiver)},
                 {"approve_desc", text(approveDesc)}},
                std::move(completion));
}

// One content text takes the place of the neid and nsid pair of the single launch, and is passed
// on as the caller built it.
void QKNewSeverApi::exchangeLaunchBatch(const Text& sendId, const Text& content,
                                        const Text& receiver, const Text& approveDesc,
                                        QKHttpClient::Completion completion) {
  sessreq::send(*this, "/exchange/launch/batch", "POST",
                {{"send_id", text(sendId)},
                 {"content", text(content)},
                 {"receiver", text(receiver)},
                 {"approve_desc", text(approveDesc)}},
                std::move(completion));
}

// Takes nsid before neid, the reverse of exchangeLaunchWithSendId. Both have the same type, so
// swapped arguments compile without complaint.
void QKNewSeverApi::exchangeTimerCancel(const Text& sendId, const Text& nsid, const Text& neid,
                                        QKHttpClient::Completion completion) {
  sessreq::send(*this, "/exchange/timer/cancel", "POST",
                {{"send_id", text(sendId)}, {"neid", text(neid)}, {"nsid", text(nsid)}},
                std::move(completion));
}

// Type and serial number are parts of the path and not parameters: type 2 with serial A7 asks for
// /exchange/task/2/A7. The parameter object is therefore empty.
void QKNewSeverApi::exchangeTask(long type, const Text& serialNumber,
                                 QKHttpClient::Completion completion) {
  sessreq::send(*this,
                QKRequestPath("/exchange/task")
                    .appendingSegment(std::to_string(type))
                    .appendingSegment(text(serialNumber)),
                "GET", Json::object(), std::move(completion));
}

// Page and page size are texts here, unlike the numbers of exchangeTasksList, so an absent one is
// possible and no default is filled in.
void QKNewSeverApi::metadataPage(const Text& neid, const Text& nsid, const Text& page,
                                 const Text& pageSize, QKHttpClient::Completion completion) {
  sessreq::send(*this, "/metadata_page/datahalvex", "POST",
                {{"neid", text(neid)},
                 {"nsid", text(nsid)},
                 {"page", text(page)},
                 {"page_size", text(pageSize)}},
                std::move(completion));
}

// Several serial numbers share the one field serial_number. An empty list does not stop the
// request, in contrast to the approval calls that take neids.
void QKNewSeverApi::exchangeTasksBatchDelete(const Text& type,
                                             const std::vector<std::string>& serialNumbers,
                                             QKHttpClient::Completion completion) {
  sessreq::send(*this, "/exchange/tasks/batch_delete", "POST",
                {{"type", text(type)}, {"serial_number", joinedValue(serialNumbers)}},
                std::move(completion));
}

// The task id goes into the path and the account id into the parameters.
void QKNewSeverApi::exchangeTaskSendRetry(const Text& taskId, const Text& accountId,
                                          QKHttpClient::Completion completion) {
  sessreq::send(*this, QKRequestPath("/exchange/task/send_retry").appendingSegment(text(taskId)),
                "POST", {{"account_id", text(accountId)}}, std::move(completion));
}

void QKNewSeverApi::exchangeRuleReceivesList(const Text& member,
                                             QKHttpClient::Completion completion) {
  sessreq::send(*this, "/exchange/rule/receives/list", "GET", {{"member", text(member)}},
                std::move(completion));
}

void QKNewSeverApi::expandedMenusWithPath(const Text& path, const Text& neid, const Text& nsid,
                                          const Text& type, QKHttpClient::Completion completion) {
  // The path is URL-encoded here before it becomes a parameter, so callers hand over the plain
  // path. approvalExistForFileModelWithNsid sends its path without this step.
  sessreq::send(*this, "/fileops/expanded_menus", "POST",
                {{"path", qk_stringByURLEncode(text(path))},
                 {"neid", text(neid)},
                 {"nsid", text(nsid)},
                 {"type", text(type)}},
                std::move(completion));
}
