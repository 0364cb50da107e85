#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "transport/HttpResponse.h"

// Replies of the approval requests. The policy, approver and approval
// records belong to the approvals feature above, which maps them; these keep
// each record's JSON for it. Each fills its fields only from a reply without
// error information. Plain values.

class QKApprovalExistResponse : public HttpResponse {
  QK_OBJECT(QKApprovalExistResponse)

 public:
  // The first policy of the list "content"; none for no list or an empty one.
  std::optional<Json> approvalPolicy;
  bool hasPolicy = false;

  static std::shared_ptr<QKApprovalExistResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKApproversResponse : public HttpResponse {
  QK_OBJECT(QKApproversResponse)

 public:
  // The reply's list, one approver each.
  std::vector<Json> approvers;

  static std::shared_ptr<QKApproversResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKApprovalDetailInfoResponse : public HttpResponse {
  QK_OBJECT(QKApprovalDetailInfoResponse)

 public:
  std::optional<Json> approval;  // the reply itself

  static std::shared_ptr<QKApprovalDetailInfoResponse> responseWithHttpResponse(
      const HttpResponse& response);
};

class QKUploadApprovalCreateResponse : public HttpResponse {
  QK_OBJECT(QKUploadApprovalCreateResponse)

 public:
  // Each only when the reply has the key, a number as its decimal text.
  std::optional<std::string> approvalTaskId;  // "task_id"
  std::optional<std::string> snapshotNeid;    // "snapshot_neid"
  std::optional<std::string> from;            // "from"
  std::optional<Json> approval;               // the reply itself

  static std::shared_ptr<QKUploadApprovalCreateResponse> responseWithHttpResponse(
      const HttpResponse& response);
};
