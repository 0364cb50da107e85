#pragma once

#include "app/framework/QKMServiceProtocol.h"

// The upload-approval screen, looked up by name: the upload flow of the
// approval gate opens it once the approvers are known. The screen comes
// with the transfer screens; it takes "setTargetFileModel:" (the folder),
// "setUploadFileModels:" (the picked files) and "setApproval:" (nil for a
// new approval) before it is pushed.
class QKTransmissionApprovalUploadViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKTransmissionApprovalUploadViewControllerProtocol)
};
