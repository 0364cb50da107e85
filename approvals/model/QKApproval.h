#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The approval records the server hands out. Plain values of their owner:
// no locking. Each modelWithDictionary answers none for anything but a
// dictionary.

// The approval policy that covers a path.
class QKApprovalPolicy : public platform::Object {
  QK_OBJECT(QKApprovalPolicy)

 public:
  static std::shared_ptr<QKApprovalPolicy> modelWithDictionary(const Json& dictionary);

  // "id"; sent as "policy_id" when the policy's approvers are asked for.
  std::optional<std::string> policyId;
  std::optional<std::string> nsid;
  Json attributes = Json::object();
};

// Someone who approves under a policy.
class QKApprover : public platform::Object {
  QK_OBJECT(QKApprover)

 public:
  static std::shared_ptr<QKApprover> modelWithDictionary(const Json& dictionary);

  std::optional<std::string> userId;
  std::optional<std::string> name;
};

// One approval task.
class QKApproval : public platform::Object {
  QK_OBJECT(QKApproval)

 public:
  static std::shared_ptr<QKApproval> modelWithDictionary(const Json& dictionary);

  // The key of every later request on the task.
  std::optional<std::string> taskId;
  // The folder that holds the files uploaded under an upload task.
  std::optional<std::string> snapshotFileNeid;
  // How that folder is addressed.
  std::optional<std::string> from;
  // The applicant's note, sent with a commit.
  std::optional<std::string> approvalDescription;
  Json attributes = Json::object();
};
