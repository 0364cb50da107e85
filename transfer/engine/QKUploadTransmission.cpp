/*
 * Turns given file models into upload items, hands their requests to the engine and keeps the
 * list's status in step. Each item is a copy of the caller's model, tied to it and to the engine's
 * record by fileTaskId. The base class drives the hooks for failure, completion and reloaded
 * records, while the overrides here add notifications and clean up local copies. A completed item
 * passes through itemCompleted at once and moves to the completed ones after a delay.
 */
#include "transfer/engine/QKUploadTransmission.h"

#include <utility>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKLocalFileHelper.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionFileModelMaker.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "transfer/engine/QKTransmissionSpeedCalculator.h"
#include "transfer/engine/QKTransmissionTransferInfoGenerator.h"

// A constructor can neither use shared_from_this nor reach a derived class's overrides, so
// observing starts here, once make_shared has returned.
std::shared_ptr<QKUploadTransmission> QKUploadTransmission::make() {
  auto list = std::make_shared<QKUploadTransmission>();
  list->observeEngine();
  return list;
}

void QKUploadTransmission::reportItemsChanged() {
  QKTransmissionList::reportItemsChanged();
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kItemsChangedNotification, shared_from_this(), {});
}

// The calculator decides whether a refresh goes out at all. When canReport declines, neither the
// base report nor the notification happens, and an item without a calculator stays silent.
void QKUploadTransmission::reportItemRefreshed(const Model& model) {
  auto calculator = model ? qk_speedCalculator(*model) : nullptr;
  if (!calculator || !calculator->canReport()) return;
  QKTransmissionList::reportItemRefreshed(model);
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      kModelRefreshedNotification, shared_from_this(), {{kFileModelKey, platform::Value(platform::ObjectPtr(model))}});
}

void QKUploadTransmission::setStatus(int64_t status) {
  // Without this test every added item would announce an unchanged status again. The notification
  // below has the same name as an item refresh; observers tell them apart by the key, kStatusKey
  // here and kFileModelKey there.
  if (status == status_) return;
  QKTransmissionList::setStatus(status);
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      kModelRefreshedNotification, shared_from_this(), {{kStatusKey, platform::Value(status)}});
}

// Pausing one item lets the next start only while the list as a whole is transferring; a stopped
// list stays stopped.
bool QKUploadTransmission::runNextAfterPausing(const Model&) const {
  return status_ == kQKTransmissionStatusTransferring;
}

void QKUploadTransmission::addToTransmissionWithFileModels(const Models& models, bool needToast) {
  checkThread();
  if (models.empty()) return;
  bool added = false;
  for (const auto& given : models) {
    // Null entries are skipped and do not count as added, so a list of nothing but nulls shows no
    // toast.
    if (!given) continue;
    auto item = QKTransmissionFileModelMaker::revisedFileModelWillUpload(given->qk_copy());
    // The copy leaves the attached values behind; the option goes with the
    // request.
    setQk_transmissionOption(*item, qk_transmissionOption(*given));
    setQk_transmissionState(*item, kQKTransmissionStateWaiting);
    setQk_transmissionDirection(*item, 1);
    item->fileState = QKTransmissionFileModelMaker::kFileStateUploadItem;
    // Cleared first, because the copy may carry the id of an earlier transfer. If uploadRequest
    // answers nullptr, the id stays empty, and the caller's model gets that empty id as well.
    item->fileTaskId = "";
    auto request = uploadRequest(item);
    if (request) item->fileTaskId = engine().addFile(*request);
    // The caller matches its own model to the item by this id.
    given->fileTaskId = item->fileTaskId;
    // Made before the item joins the list, since reportItemRefreshed drops items that have no
    // calculator.
    QKTransmissionSpeedCalculator::calculatorWithFileModel(*item);
    const bool allowed = verdict(item);
    transmissing_.push_back(item);
    // The item is already in transmissing_ when it is paused, so a refused upload stays visible as
    // a paused item instead of vanishing.
    if (!allowed) {
      pauseTransmissionWithFileModel(item);
      setStatus(kQKTransmissionStatusStopped);
    } else {
      setStatus(kQKTransmissionStatusTransferring);
    }
    // Reported per item: three models give three reports, but at most one toast after the loop.
    reportItemsChanged();
    added = true;
  }
  if (needToast && added) {
    QKTransmissionNotification::toastWithMessage(QKUnity::getLocalizedString(QKDownloadTransmission::kAddedKey));
  }
  refreshStatus(false);
}

std::shared_ptr<QKTransferInfo> QKUploadTransmission::uploadRequest(const Model& item) const {
  return QKTransmissionTransferInfoGenerator::uploadTransferInfoWithFileModel(item);
}

void QKUploadTransmission::failItem(const Model& item, const QKTaskInfoFields& record) {
  std::shared_ptr<QKTransmissionError> error;
  // The engine's own error wins and is rebuilt from its code and message. Without one, the source
  // file is looked up now: a missing file gives kLocalFileNotFound, a present one the general
  // kTransmissionFailed.
  if (record.transmissionError) {
    error = QKTransmissionError::transmissionErrorWithCode(record.transmissionError->code(),
                                                           record.transmissionError->message());
  } else {
    const bool gone = !QKLocalFileHelper::localFileIsExist(record.realLocalPath());
    error = QKTransmissionError::defaultTransmissionErrorWithCode(
        gone ? QKTransmissionError::kLocalFileNotFound : QKTransmissionError::kTransmissionFailed);
  }
  setQk_transmissionError(*item, error);
}

void QKUploadTransmission::takeRecordFields(const Model& item, const QKTaskInfoFields& record) {
  item->nsid = record.nsid;
}

void QKUploadTransmission::itemCompleted(const Model& item, const std::shared_ptr<QKTaskInfo>& info) {
  // Held for the call: the sink may install another.
  if (const auto sink = fileCreatedSink_) sink->fileCreated(item);
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kFileUploadedNotification, nullptr, {});
  // Now, not after the delay: a session that ends meanwhile empties the
  // list, and a finished record never comes back to this.
  dropCopyOfLandedItem(item, info);
  // The delayed block must not keep the list alive, so it holds the list weakly, but it does own
  // item and info. If the list is gone by then, the photo is not recorded and the item is not
  // moved.
  std::weak_ptr<QKUploadTransmission> weak = sharedAs<QKUploadTransmission>();
  afterCompletionDelay(item, [weak, item, info] {
    auto self = weak.lock();
    if (!self) return;
    if (auto files = self->localFileManager()) {
      files->recordUploadPhotoWithPhotoLocalIdentifier(info->read([](const QKTaskInfoFields& f) {
        return f.localIdentifier;
      }));
    }
    self->moveToCompleted(item);
  });
}

void QKUploadTransmission::finishedRecordLoaded(const Model& item, const std::shared_ptr<QKTaskInfo>& info) {
  // Landed while the app was ending, before its copy could go.
  dropCopyOfLandedItem(item, info);
}

void QKUploadTransmission::dropCopyOfLandedItem(const Model& item, const std::shared_ptr<QKTaskInfo>& info) {
  // Without a local file manager the copy stays where it is.
  if (auto files = localFileManager()) files->deleteTemporaryFileWithFileModel(item, info);
}
