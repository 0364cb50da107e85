/*
 * Starts preview downloads and keeps the callers' models as the list's items. A batch is checked
 * for local space as a whole; then models already listed are skipped, and the others are marked
 * waiting, given to the engine and appended, with the task id stored on the model. Status and
 * delegate are told per added item, so three new models give three reports.
 */
#include "transfer/engine/QKPreviewTransmission.h"

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "transfer/engine/QKTransmissionSpeedCalculator.h"
#include "transfer/engine/QKTransmissionTransferInfoGenerator.h"

// Observing starts once the list is owned by a shared pointer; a list built by its constructor
// alone does not observe the engine.
std::shared_ptr<QKPreviewTransmission> QKPreviewTransmission::make() {
  auto list = std::make_shared<QKPreviewTransmission>();
  list->observeEngine();
  return list;
}

// A record without a path matches nothing, so two such records do not count as the same file. A
// paused, failed or network-held item does not match either, and the new model is added beside it.
bool QKPreviewTransmission::isSameFromResource(const Model& existing, const Model& target) {
  if (!existing || !target) return false;
  const bool samePlace = existing->filePath.has_value() && existing->pathType == target->pathType &&
                         existing->filePath == target->filePath;
  if (!samePlace) return false;
  const int64_t state = qk_transmissionState(*existing);
  return state == kQKTransmissionStateWaiting || state == kQKTransmissionStateTransferring ||
         (target->isDir && state == kQKTransmissionStateFinished);
}

void QKPreviewTransmission::reportItemsChanged() {
  if (auto listener = delegate()) listener->didTransmissionItemsChangedAtTransmission(*this);
}

void QKPreviewTransmission::addToTransmissionWithFileModels(const Models& models, bool) {
  checkThread();
  if (models.empty()) return;
  auto files = localFileManager();
  // A missing file manager is treated like a lack of space, and the whole batch is turned away
  // before a model is touched.
  if (!files || !files->haveEnoughLocalSpaceWithFileModels(models)) {
    QKTransmissionNotification::toastWithMessage(
        QKUnity::getLocalizedString(QKDownloadTransmission::kNotEnoughSpaceKey));
    return;
  }
  for (const auto& model : models) {
    if (!model) continue;
    // The lists are searched anew for each model, so a repeat within the batch is skipped: the
    // first was appended as waiting just before.
    bool listed = false;
    for (const Models* list : {&transmissing_, &completed_}) {
      for (const auto& item : *list) listed = listed || isSameFromResource(item, model);
    }
    if (listed) continue;
    setQk_transmissionState(*model, kQKTransmissionStateWaiting);
    setQk_transmissionDirection(*model, 0);
    model->fileState = QKFileListModel::kFileStateTransferItem;
    // Cleared first, so that when no request can be made the item does not keep the id of an
    // earlier transfer.
    model->fileTaskId = "";
    if (auto request = QKTransmissionTransferInfoGenerator::previewTransferInfoWithFileModel(model)) {
      model->fileTaskId = engine().addFile(*request);
    }
    // The result is not needed: the calculator attaches itself to the model.
    QKTransmissionSpeedCalculator::calculatorWithFileModel(*model);
    transmissing_.push_back(model);
    setStatus(kQKTransmissionStatusTransferring);
    reportItemsChanged();
  }
}

// Sets just the item's error, not its state. The record's own code and message win; without them
// the default error for a failed transfer is used.
void QKPreviewTransmission::failItem(const Model& item, const QKTaskInfoFields& record) {
  auto error = record.error ? QKTransmissionError::transmissionErrorWithCode(
                                  static_cast<uint64_t>(record.error->code), record.error->message)
                            : QKTransmissionError::defaultTransmissionErrorWithCode(
                                  QKTransmissionError::kTransmissionFailed);
  setQk_transmissionError(*item, error);
}
