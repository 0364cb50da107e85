/*
 * Turns the HTTP replies of approval requests into typed objects. Each factory hands the transport
 * reply to a new object through one shared template, then reads errorInfo and responseObject back
 * from that object to decide whether to fill its fields. The pointer returned is non-null even for
 * a failed request, so callers must look at errorInfo or the fields.
 */
#include "server/requests/QKApprovalResponses.h"

#include "foundation/values/QKDictionaryHelper.h"

namespace {

// T must be default constructible, and setHttpResponse has to run before a factory tests the new
// object's fields.
template <class T>
std::shared_ptr<T> approvalReply(const HttpResponse& response) {
  auto reply = std::make_shared<T>();
  reply->setHttpResponse(response);
  return reply;
}

}  // namespace

std::shared_ptr<QKApprovalExistResponse> QKApprovalExistResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = approvalReply<QKApprovalExistResponse>(response);
  if (reply->errorInfo || !reply->responseObject) return reply;
  const Json* policies = qk_arrayValueForKey(*reply->responseObject, "content");
  // The emptiness test must precede front(), which is undefined on an empty array. Just the first
  // element counts: "x" followed by an object gives no policy.
  if (policies && !policies->empty() && policies->front().is_object()) {
    reply->approvalPolicy = policies->front();
    reply->hasPolicy = true;
  }
  return reply;
}

std::shared_ptr<QKApproversResponse> QKApproversResponse::responseWithHttpResponse(
    const HttpResponse& response) {
  auto reply = approvalReply<QKApproversResponse>(response);
  if (reply->errorInfo || !reply->responseObject || !reply->responseObject->is_array()) {
    return reply;
  }
  // Entries that are not objects are skipped, so {"id":"u2"}, null, 5 gives one approver.
  for (const auto& approver : *reply->responseObject) {
    if (approver.is_object()) reply->approvers.push_back(approver);
  }
  return reply;
}

std::shared_ptr<QKApprovalDetailInfoResponse>
QKApprovalDetailInfoResponse::responseWithHttpResponse(const HttpResponse& response) {
  auto reply = approvalReply<QKApprovalDetailInfoResponse>(response);
  if (!reply->errorInfo && reply->responseObject && reply->responseObject->is_object()) {
    reply->approval = reply->responseObject;
  }
  return reply;
}

std::shared_ptr<QKUploadApprovalCreateResponse>
QKUploadApprovalCreateResponse::responseWithHttpResponse(const HttpResponse& response) {
  auto reply = approvalReply<QKUploadApprovalCreateResponse>(response);
  if (reply->errorInfo || !reply->responseObject || !reply->responseObject->is_object()) {
    return reply;
  }
  const Json& object = *reply->responseObject;
  reply->approvalTaskId = qk_stringValueForKey(object, "task_id", std::nullopt);
  reply->snapshotNeid = qk_stringValueForKey(object, "snapshot_neid", std::nullopt);
  reply->from = qk_stringValueForKey(object, "from", std::nullopt);
  reply->approval = object;
  return reply;
}
