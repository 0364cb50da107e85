#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"

class ErrorInfo;
class QKApproval;
class QKFileListModel;

// The approval gate of the private edition, looked up by name: callers ask it
// before they download, download for preview, delete or upload. Each check
// answers once, on the main queue, with (succeed, needApproval, canContinue,
// error); a caller goes on with its own action only when succeed and
// canContinue are both YES. Where the user walks away from a popup (a tap
// beside it) or the rule has no approvers, the check ends without an answer.
class QKApprovalServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKApprovalServiceProtocol)

 public:
  using FileModel = std::shared_ptr<QKFileListModel>;
  using FileModels = std::vector<FileModel>;
  using Error = std::shared_ptr<ErrorInfo>;
  using ApprovalRef = std::shared_ptr<QKApproval>;
  using Completion =
      std::function<void(bool succeed, bool needApproval, bool canContinue, const Error& error)>;
  using CommitCompletion = std::function<void(bool succeed, const Error& error, bool cancelled)>;
  using DetailCompletion = std::function<void(bool succeed,
                                              const Error& error,
                                              const ApprovalRef& approval,
                                              const FileModels& uploadedFiles)>;

  // The screen the upload flow opens, when one is registered.
  static constexpr const char* kUploadScreenProtocol =
      "QKTransmissionApprovalUploadViewControllerProtocol";

  virtual void commitDownloadApprovalWithFileModels(FileModels files, Completion completion) = 0;
  virtual void requestDownloadApprovalWithFileModels(FileModels files, Completion completion) = 0;
  virtual void requestUploadApprovalWithTargetFileModel(FileModel target,
                                                        Completion completion) = 0;
  virtual void uploadApprovalWithFileModels(FileModels files,
                                            FileModel target,
                                            Completion completion) = 0;
  virtual void commitDeleteApprovalWithFileModels(FileModels files, Completion completion) = 0;
  virtual void commitApproval(ApprovalRef approval, CommitCompletion completion) = 0;
  virtual void uploadApprovalDetailWithApproval(ApprovalRef approval,
                                                FileModel target,
                                                DetailCompletion completion) = 0;
};
