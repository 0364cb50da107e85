/*
 * Runs the approval uploads on top of the upload list, replacing the steps in which the two
 * differ. Its overrides check the thread first; those that report changes then go straight to the
 * general list. A finished upload passes through itemCompleted, which announces it and moves it to
 * the completed items after a delay, while files uploaded earlier are put there directly.
 */
#include "transfer/engine/QKApprovalUploadTransmission.h"

#include <algorithm>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKLocalFileHelper.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionTransferInfoGenerator.h"

std::shared_ptr<QKApprovalUploadTransmission> QKApprovalUploadTransmission::make() {
  auto list = std::make_shared<QKApprovalUploadTransmission>();
  // Done here and not in the constructor, where no shared pointer owns the list yet.
  list->observeEngine();
  return list;
}

std::shared_ptr<QKTransferInfo> QKApprovalUploadTransmission::uploadRequest(
    const Model& item) const {
  checkThread();
  return QKTransmissionTransferInfoGenerator::approvalUploadTransferInfoWithFileModel(item);
}

// The list's screen is its only listener: the delegate, and the badge's
// count notification of every list.
void QKApprovalUploadTransmission::reportItemsChanged() {
  checkThread();
  // Names the general list on purpose: going through the upload list would bring in its own
  // reporting. The next two overrides do the same.
  QKTransmissionList::reportItemsChanged();
}
void QKApprovalUploadTransmission::reportItemRefreshed(const Model& model) {
  checkThread();
  QKTransmissionList::reportItemRefreshed(model);
}
void QKApprovalUploadTransmission::setStatus(int64_t status) {
  checkThread();
  QKTransmissionList::setStatus(status);
}

void QKApprovalUploadTransmission::addFinishedTransmissionWIthFileModels(const Models& models) {
  checkThread();
  for (const auto& model : models) {
    if (!model) continue;
    model->transmissionState = 4;
    setQk_transmissionState(*model, kQKTransmissionStateFinished);
    // Erasing first keeps a model that is added again from appearing twice. As each one goes to
    // the front, adding "a" and then "b" leaves "b" first.
    std::erase(completed_, model);
    completed_.insert(completed_.begin(), model);
    std::erase(transmissing_, model);
    reportItemsChanged();
    refreshStatus(false);
  }
}

void QKApprovalUploadTransmission::failItem(const Model& item, const QKTaskInfoFields& record) {
  checkThread();
  // Looks at the disk when the failure arrives, so a deleted source file is told apart from a
  // failed transfer.
  const bool gone = !QKLocalFileHelper::localFileIsExist(record.realLocalPath());
  setQk_transmissionError(*item, QKTransmissionError::defaultTransmissionErrorWithCode(
                                     gone ? QKTransmissionError::kLocalFileNotFound
                                          : QKTransmissionError::kTransmissionFailed));
}

void QKApprovalUploadTransmission::itemCompleted(const Model& item,
                                                 const std::shared_ptr<QKTaskInfo>& info) {
  checkThread();
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kFileUploadedNotification,
                                                                       nullptr, {});
  dropCopyOfLandedItem(item, info);
  // The delayed step holds the item but not the list, so a list released in the meantime is not
  // kept alive and the step does nothing.
  std::weak_ptr<QKApprovalUploadTransmission> weak = sharedAs<QKApprovalUploadTransmission>();
  afterCompletionDelay(item, [weak, item] {
    auto self = weak.lock();
    if (!self) return;
    self->moveToCompleted(item);
  });
}
