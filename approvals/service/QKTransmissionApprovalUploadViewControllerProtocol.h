#pragma once

#include <memory>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"

class QKApproval;
class QKFileListModel;

// The upload-approval screen: the upload flow of the approval gate opens it
// once the approvers are known, and the approvals page opens it for a task.
// The screen comes with the transfer screens; the opener sets these before
// it shows it.
class QKTransmissionApprovalUploadViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKTransmissionApprovalUploadViewControllerProtocol)

 public:
  using FileModel = std::shared_ptr<QKFileListModel>;

  virtual void setTargetFileModel(FileModel folder) = 0;
  virtual void setUploadFileModels(std::vector<FileModel> files) = 0;
  // None for a new approval.
  virtual void setApproval(std::shared_ptr<QKApproval> approval) = 0;
};
