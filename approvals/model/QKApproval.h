#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"

class QKApprover;
class QKFileExchangeTaskApproveUid;

// The approval records the server hands out. Plain values of their owner:
// no locking. Each modelWithDictionary answers none for anything but a
// dictionary.

// The approval policy that covers a path.
class QKApprovalPolicy : public platform::Object {
  QK_OBJECT(QKApprovalPolicy)

 public:
  static std::shared_ptr<QKApprovalPolicy> modelWithDictionary(const Json& dictionary);

  // The action bits of both masks.
  static constexpr int64_t kUploadBit = 0x2;
  static constexpr int64_t kDownloadBit = 0x4;
  static constexpr int64_t kDeliveryBits = 0x18;  // either one
  static constexpr int64_t kDeleteBit = 0x40;

  // "id"; sent as "policy_id" when the policy's approvers are asked for.
  std::optional<std::string> policyId;
  std::optional<std::string> createUserId;  // "create_uid"
  std::optional<std::string> nsid;
  std::optional<std::string> filePath;  // "path"
  std::vector<std::shared_ptr<QKApprover>> approvers;     // "approve_uids"
  std::vector<std::shared_ptr<QKApprover>> dlpApprovers;  // "dlp_uids"
  int64_t approvalPathDeniedMask = 0;  // "approvePdm": actions under the normal approval
  int64_t dlpPathDeniedMask = 0;       // "dlpPdm": actions under the DLP approval
  int64_t filePathDeniedMask = 0;      // "pdm", carried
  Json attributes = Json::object();

  // The normal rule decides which approvers are asked for; a combined rule
  // holds when the normal one does, else when the DLP one does.
  bool needNormalUploadApproval() const { return (approvalPathDeniedMask & kUploadBit) != 0; }
  bool needDLPUploadApproval() const { return (dlpPathDeniedMask & kUploadBit) != 0; }
  bool needUploadApproval() const { return needNormalUploadApproval() || needDLPUploadApproval(); }
  bool needNormalDownloadApproval() const { return (approvalPathDeniedMask & kDownloadBit) != 0; }
  bool needDLPDownloadApproval() const { return (dlpPathDeniedMask & kDownloadBit) != 0; }
  bool needDownloadApproval() const {
    return needNormalDownloadApproval() || needDLPDownloadApproval();
  }
  bool needNormalDeliveryApproval() const { return (approvalPathDeniedMask & kDeliveryBits) != 0; }
  bool needDLPDeliveryApproval() const { return (dlpPathDeniedMask & kDeliveryBits) != 0; }
  bool needDeliveryApproval() const {
    return needNormalDeliveryApproval() || needDLPDeliveryApproval();
  }
  bool needNormalDeleteApproval() const { return (approvalPathDeniedMask & kDeleteBit) != 0; }
  bool needDLPDeleteApproval() const { return (dlpPathDeniedMask & kDeleteBit) != 0; }
  bool needDeleteApproval() const { return needNormalDeleteApproval() || needDLPDeleteApproval(); }
};

// Someone who approves under a policy.
class QKApprover : public platform::Object {
  QK_OBJECT(QKApprover)

 public:
  static std::shared_ptr<QKApprover> modelWithDictionary(const Json& dictionary);
  // From an exchange channel's approver; red when it names no colour.
  static std::shared_ptr<QKApprover> initWithApproveUid(const QKFileExchangeTaskApproveUid& uid);
  // The colour as "#RRGGBB", or empty without one.
  Json toDictionary() const;

  std::optional<std::string> userId;
  // "name", else "user_name".
  std::optional<std::string> name;
  // The initials badge's; none when the reply names none or it does not read.
  std::optional<platform::UIColor> color;
  std::optional<std::string> email;
};

// One approval task.
class QKApproval : public platform::Object {
  QK_OBJECT(QKApproval)

 public:
  static std::shared_ptr<QKApproval> modelWithDictionary(const Json& dictionary);

  // The key of every later request on the task: "task_id", else "id".
  std::optional<std::string> taskId;
  std::optional<std::string> ruleId;  // "r_id"
  // The server's numbering, not read here.
  int64_t status = 0;
  int64_t actionType = 0;  // "action_type"
  std::optional<std::string> deliveryId;     // "business_id": the link of a link approval
  std::optional<std::string> applyUserId;    // "apply_uid"
  std::optional<std::string> applyUserName;  // "apply_name"
  // The deciding approver's id; the replies carry no key of their own for
  // it, and "apply_uid" is the applicant's, so it stays empty.
  std::optional<std::string> approvedUserId;
  std::optional<std::string> approvedUserName;     // "approved_name"
  std::optional<std::string> approvedDescription;  // "approvedDescription"
  // "ctime", "mtime", "etime" in whole seconds; "approved_time" ISO text.
  std::optional<platform::NSDate> createTime;
  std::optional<platform::NSDate> modifyTime;
  std::optional<platform::NSDate> expiredTime;
  std::optional<platform::NSDate> approvedTime;
  std::optional<std::string> sourceFileModelJson;  // "source_info", carried
  std::optional<std::string> deliveryJson;         // "delivery_json", carried
  // The folder that holds the files uploaded under an upload task.
  std::optional<std::string> snapshotFileNeid;
  // How that folder is addressed.
  std::optional<std::string> from;
  // The applicant's note, sent with a commit.
  std::optional<std::string> approvalDescription;
  // "approve_uids": shown when the applicant commits.
  std::vector<std::shared_ptr<QKApprover>> approvers;
  Json attributes = Json::object();
};
