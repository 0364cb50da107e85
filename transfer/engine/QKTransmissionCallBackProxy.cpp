/*
 * Hands the progress and the end of a single transfer to the callback registered for it. Item
 * refreshes come in two ways, through the delegate call and through the upload notification, and
 * both end in dispatch, which looks the target up by task id and acts on the item's state. The
 * targets sit in one vector without a lock, so registration and dispatch are checked to run on the
 * main thread. A running transfer keeps its target; a finished or failed one loses it before the
 * callback is told.
 */
#include "transfer/engine/QKTransmissionCallBackProxy.h"

#include <algorithm>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionHelper.h"
#include "transfer/engine/QKUploadTransmission.h"
#include "transport/ErrorInfo.h"

namespace callback_proxy {

// Size texts are read as single-precision numbers, cut to whole bytes.
int64_t bytesOf(const std::optional<std::string>& text) {
  // A missing size counts as 0. A float holds whole numbers exactly up to 16777216, so "16777217"
  // comes out as 16777216; total and completed counts both pass through here and are rounded
  // alike.
  if (!text) return 0;
  return static_cast<int64_t>(static_cast<float>(qk_doubleValue(*text)));
}

}  // namespace callback_proxy

std::shared_ptr<QKTransmissionCallBackTarget> QKTransmissionCallBackTarget::targetWithFileModel(
    const std::shared_ptr<QKFileListModel>& model, QKTransmissionCallBack callBack) {
  auto target = std::make_shared<QKTransmissionCallBackTarget>();
  target->fileModel = model;
  target->callBack = std::move(callBack);
  target->progress = std::make_shared<QKTransmissionProgress>();
  // The total is read once, at registration, and dispatch later moves only the completed count. It
  // is 0 without a model or a size, so a callback must not divide by it unchecked.
  target->progress->totalUnitCount = model ? callback_proxy::bytesOf(model->fileSize) : 0;
  return target;
}

std::shared_ptr<QKTransmissionCallBackProxy> QKTransmissionCallBackProxy::sharedInstance() {
  static const std::shared_ptr<QKTransmissionCallBackProxy> proxy = [] {
    auto made = std::make_shared<QKTransmissionCallBackProxy>();
    // Observing takes a weak pointer to the object itself, which needs an owning shared pointer
    // first; hence it happens after make_shared and not in a constructor.
    made->observeUploads();
    return made;
  }();
  return proxy;
}

QKTransmissionCallBackProxy::~QKTransmissionCallBackProxy() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKTransmissionCallBackProxy::observeUploads() {
  // The observer holds the proxy weakly, so the notification center does not keep it alive.
  std::weak_ptr<QKTransmissionCallBackProxy> weak = sharedAs<QKTransmissionCallBackProxy>();
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, QKUploadTransmission::kModelRefreshedNotification, [weak](const platform::NSNotification& notification) {
        auto self = weak.lock();
        if (!self || !notification.object) return;
        auto found = notification.userInfo.find(QKUploadTransmission::kFileModelKey);
        // The status form carries no item.
        if (found == notification.userInfo.end()) return;
        if (auto item = std::dynamic_pointer_cast<QKFileListModel>(found->second.object())) self->dispatch(item);
      });
}

std::shared_ptr<QKTransmissionCallBackTarget> QKTransmissionCallBackProxy::existedTargetWithFileModel(
    const std::shared_ptr<QKFileListModel>& model) const {
  // A model without a task id matches nothing, so two items that both lack one are never taken for
  // the same transfer.
  if (!model || !model->fileTaskId || model->fileTaskId->empty()) return nullptr;
  for (const auto& target : targets_) {
    // The id is read from the shared model at each lookup, so an id set on that model after
    // registration is found too.
    const auto& id = target->fileModel ? target->fileModel->fileTaskId : std::nullopt;
    if (id && !id->empty() && *id == *model->fileTaskId) return target;
  }
  return nullptr;
}

bool QKTransmissionCallBackProxy::containsFileModel(const std::shared_ptr<QKFileListModel>& model) const {
  return existedTargetWithFileModel(model) != nullptr;
}

void QKTransmissionCallBackProxy::addFileModel(const std::shared_ptr<QKFileListModel>& model,
                                               QKTransmissionCallBack callBack) {
  platform::checkMainThread("QKTransmissionCallBackProxy::addFileModel");
  if (!model || containsFileModel(model)) return;
  targets_.push_back(QKTransmissionCallBackTarget::targetWithFileModel(model, std::move(callBack)));
}

void QKTransmissionCallBackProxy::removeCallBackForFileModel(const std::shared_ptr<QKFileListModel>& model) {
  auto target = existedTargetWithFileModel(model);
  // The local pointer keeps the target alive through the erase, which compares pointers and not
  // ids.
  if (target) std::erase(targets_, target);
}

void QKTransmissionCallBackProxy::transmission(QKTransmissionInterface&,
                                               const std::shared_ptr<QKFileListModel>& model) {
  dispatch(model);
}

void QKTransmissionCallBackProxy::dispatch(const std::shared_ptr<QKFileListModel>& item) {
  platform::checkMainThread("QKTransmissionCallBackProxy");
  auto target = existedTargetWithFileModel(item);
  // The lookup gives no target for a null item, so item can be read freely below this line.
  if (!target || !target->callBack) return;
  target->progress->completedUnitCount = callback_proxy::bytesOf(item->finishSize);
  const int64_t state = qk_transmissionState(*item);
  if (state == kQKTransmissionStateFinished) {
    // Told once: the target goes now, and the copy's hash is checked off
    // the main queue before the caller hears of it.
    std::erase(targets_, target);
    // Both blocks capture target and item by value, which keeps them alive after the erase. A
    // removal arriving in the meantime finds no target and does not stop the call.
    platform::DispatchQueue::global().async([target, item] {
      auto path = QKTransmissionHelper::absoluteLocalPathWithFileModel(item);
      platform::DispatchQueue::main().async([target, item, path] {
        target->callBack(true, true, target->progress, false, path, nullptr, item);
      });
    });
    return;
  }
  if (state == kQKTransmissionStateFailed) {
    // Erased before the call, so the callback can register the same task id again; addFileModel
    // would ignore it while the old target was still listed.
    std::erase(targets_, target);
    auto failure = qk_transmissionError(*item);
    auto error = ErrorInfo::errorInfoWithType(
        "", failure ? std::to_string(failure->code()) : std::string(),
        failure ? std::optional<std::string>(failure->message()) : std::nullopt);
    target->callBack(false, false, target->progress, false, std::nullopt, error, item);
    return;
  }
  // No complete copy exists while the transfer runs.
  target->callBack(true, false, target->progress, false, std::nullopt, nullptr, item);
}
