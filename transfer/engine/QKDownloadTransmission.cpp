/*
 * Maintains the download list, from the models a user picks to the finished files. Adding checks
 * the disk space for the whole batch, then copies each model, skips those already listed,
 * registers the copy with the engine and pauses it if the verdict does not allow it to run. The
 * remaining overrides fill in items rebuilt from records, attach errors to failed items and move
 * finished ones to the completed list after a delay. All of them work on the lists held by the
 * base class.
 */
#include "transfer/engine/QKDownloadTransmission.h"

#include <algorithm>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionFileModelMaker.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "transfer/engine/QKTransmissionSpeedCalculator.h"
#include "transfer/engine/QKTransmissionTransferInfoGenerator.h"

std::shared_ptr<QKDownloadTransmission> QKDownloadTransmission::make() {
  auto list = std::make_shared<QKDownloadTransmission>();
  // Observing starts when the object is fully built and owned by a shared pointer, so the
  // overrides of this class are already in effect.
  list->observeEngine();
  return list;
}

bool QKDownloadTransmission::isSameFromResource(const Model& existing, const Model& target) {
  if (!existing || !target) return false;
  const int64_t state = qk_transmissionState(*existing);
  // Two absent paths compare equal, so has_value keeps items without a path from matching each
  // other.
  const bool samePlace = existing->pathType == target->pathType && existing->filePath == target->filePath &&
                         existing->filePath.has_value();
  if (samePlace && (state == kQKTransmissionStateWaiting || state == kQKTransmissionStateTransferring)) return true;
  // A finished folder still blocks the same place, while a finished file there does not: it is
  // listed again unless the content rule below matches.
  if (samePlace && existing->isDir && state == kQKTransmissionStateFinished) return true;
  // Node and hash must both be set as well as equal. A paused item at the same path but with
  // another hash therefore does not match, and the new version can be added.
  const bool sameContent = existing->neid && existing->neid == target->neid && existing->filehash &&
                           !existing->filehash->empty() && existing->filehash == target->filehash;
  return sameContent && (state == kQKTransmissionStateWaiting || state == kQKTransmissionStateTransferring ||
                         state == kQKTransmissionStatePaused || state == kQKTransmissionStateFinished);
}

bool QKDownloadTransmission::isListed(const Model& model) const {
  for (const Models* list : {&transmissing_, &completed_}) {
    for (const auto& item : *list) {
      if (isSameFromResource(item, model)) return true;
    }
  }
  return false;
}

bool QKDownloadTransmission::addOne(const Model& model) {
  // Works on a copy, so the state, direction and task id set below belong to the list's item and
  // the caller's model is not assigned to.
  auto item = model->qk_copy();
  if (isListed(item)) return false;
  setQk_transmissionState(*item, kQKTransmissionStateWaiting);
  setQk_transmissionDirection(*item, 0);
  item->fileState = QKFileListModel::kFileStateTransferItem;
  // Clears an id the copy may have brought along. If no request can be built the id stays empty,
  // and the item is listed all the same.
  item->fileTaskId = "";
  auto request = QKTransmissionTransferInfoGenerator::downloadTransferInfoWithFileModel(item);
  if (request) item->fileTaskId = engine().addFile(*request);
  QKTransmissionSpeedCalculator::calculatorWithFileModel(*item);
  const bool allowed = verdict(item);
  transmissing_.push_back(item);
  // The item is already on the list when it is paused, and it counts as added either way.
  if (!allowed) {
    pauseTransmissionWithFileModel(item);
    setStatus(kQKTransmissionStatusStopped);
  } else {
    setStatus(kQKTransmissionStatusTransferring);
  }
  reportItemsChanged();
  return true;
}

void QKDownloadTransmission::addToTransmissionWithFileModels(const Models& models, bool needToast) {
  checkThread();
  if (models.empty()) return;
  auto files = localFileManager();
  // A missing file manager is treated like a lack of space. The check covers the whole batch, so
  // either every model goes on to addOne or none does.
  if (!files || !files->haveEnoughLocalSpaceWithFileModels(models)) {
    QKTransmissionNotification::toastWithMessage(QKUnity::getLocalizedString(kNotEnoughSpaceKey));
    return;
  }
  bool added = false;
  for (const auto& model : models) {
    // Null models are skipped. One new model is enough for the "added" message: with three models
    // of which two are listed already, the toast still says added.
    if (model && addOne(model)) added = true;
  }
  // Says what happened: a file downloaded or listed before is not added again.
  if (needToast) QKTransmissionNotification::toastWithMessage(QKUnity::getLocalizedString(added ? kAddedKey : kAlreadyListedKey));
  refreshStatus(false);
}

QKTransmissionInterface::Model QKDownloadTransmission::itemOfRecord(const std::shared_ptr<QKTaskInfo>& info) {
  auto item = QKTransmissionList::itemOfRecord(info);
  // Completes the base class's item from the download records; a null item is returned as it is.
  if (auto files = localFileManager(); files && item) files->amendFileModelFromDownloadInfoDBWithFileModel(item);
  return item;
}

void QKDownloadTransmission::failItem(const Model& item, const QKTaskInfoFields& record) {
  std::shared_ptr<QKTransmissionError> error;
  // The record's own error wins over its transmissionError, and the general failure code is used
  // only when both are absent.
  if (record.error) {
    error = QKTransmissionError::transmissionErrorWithCode(static_cast<uint64_t>(record.error->code),
                                                           record.error->message);
  } else if (record.transmissionError) {
    error = QKTransmissionError::transmissionErrorWithCode(record.transmissionError->code(),
                                                           record.transmissionError->message());
  } else {
    error = QKTransmissionError::defaultTransmissionErrorWithCode(QKTransmissionError::kTransmissionFailed);
  }
  setQk_transmissionError(*item, error);
}

void QKDownloadTransmission::itemCompleted(const Model& item, const std::shared_ptr<QKTaskInfo>&) {
  // The delayed block holds the list weakly, so a list released during the delay stays released
  // and the block does nothing. The item itself is held strongly.
  std::weak_ptr<QKDownloadTransmission> weak = sharedAs<QKDownloadTransmission>();
  afterCompletionDelay(item, [weak, item] {
    auto self = weak.lock();
    if (!self) return;
    if (auto files = self->localFileManager()) files->recordDownloadInfoWithFileModel(item);
    // A newer download of the same file replaces the older one.
    auto older = std::find_if(self->completed_.begin(), self->completed_.end(), [&](const Model& done) {
      return done != item && (done->filePath == item->filePath || done->fileName == item->filePath);
    });
    // Only the first match is removed, and before the item is moved, so the search never has to
    // tell the new entry from the old one by its position.
    if (older != self->completed_.end()) self->completed_.erase(older);
    self->moveToCompleted(item);
  });
}
