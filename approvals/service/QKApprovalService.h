#pragma once

#include <memory>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "approvals/model/QKApprovalServiceProtocol.h"

class QKApprovalPolicy;

// The approval gate (registered as "QKApprovalServiceProtocol"). A new
// object answers each lookup and keeps no state: every check lives in the
// chain of its server answers and popups. Main queue only.
class QKApprovalService : public QKMediatorObject, public virtual QKApprovalServiceProtocol {
  QK_OBJECT(QKApprovalService)

 public:
  // Texts.
  static constexpr const char* kDifferentDownloadApprovalsKey =
      "Cannot be performed because the download approval is set";
  static constexpr const char* kSubmittedKey = "Submitted successfully";
  static constexpr const char* kTooManyUploadsKey = "Allow 200 documents for one approval";
  static constexpr const char* kPreviewUnderApprovalKey =
      "Cannot perform this operation because download approval is set for this directory";
  // The code of the error a preview under a download approval answers.
  static constexpr const char* kApprovalErrorCode = "approval Error";
  // The most files one upload approval takes.
  static constexpr size_t kMaxUploadFiles = 200;

  std::string currentVersion() const override { return "Default"; }

  void commitDownloadApprovalWithFileModels(FileModels files, Completion completion) override;
  void requestDownloadApprovalWithFileModels(FileModels files, Completion completion) override;
  void requestUploadApprovalWithTargetFileModel(FileModel target, Completion completion) override;
  void uploadApprovalWithFileModels(FileModels files,
                                    FileModel target,
                                    Completion completion) override;
  void commitDeleteApprovalWithFileModels(FileModels files, Completion completion) override;
  void commitApproval(ApprovalRef approval, CommitCompletion completion) override;
  void uploadApprovalDetailWithApproval(ApprovalRef approval,
                                        FileModel target,
                                        DetailCompletion completion) override;

  // The answer of a policy lookup for one action.
  enum class PolicyAnswer { failed, notNeeded, needed };
  using PolicyRule = bool (QKApprovalPolicy::*)() const;
  using PolicyCompletion = std::function<void(PolicyAnswer answer,
                                              const std::shared_ptr<QKApprovalPolicy>& policy,
                                              const Error& error)>;
  // Asks whether the file's policy needs approval for the action the rule
  // names.
  static void checkPolicy(const FileModel& file, PolicyRule rule, PolicyCompletion completion);
};
