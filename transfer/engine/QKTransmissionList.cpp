/*
 * Keeps the items of one transfer direction in two lists, unfinished and completed, and mirrors
 * the engine's records into them. User operations go out through the table from `engine()`,
 * addressed by task id; progress comes back as notifications to `recordChanged`, which updates the
 * matching item and reports it. The list status is not counted along but derived anew from the
 * unfinished items by `refreshStatus`. Calls such as `consultsNetwork()` and
 * `refreshesStatusAfterItemOperations()` decide which steps a list takes. Loading, user operations
 * and engine changes run on one thread, checked by `checkThread()`.
 */
#include "transfer/engine/QKTransmissionList.h"

#include <algorithm>
#include <chrono>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionFileModelMaker.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionNetworkChecker.h"
#include "transfer/engine/QKTransmissionSpeedCalculator.h"

QKTransmissionDelegate::~QKTransmissionDelegate() = default;
void QKTransmissionDelegate::didTransmissionItemsChangedAtTransmission(QKTransmissionInterface&) {}
void QKTransmissionDelegate::transmission(QKTransmissionInterface&, const std::shared_ptr<QKFileListModel>&) {}
void QKTransmissionDelegate::transmission(QKTransmissionInterface&, int64_t) {}
QKTransmissionInterface::~QKTransmissionInterface() = default;

// Wraps the static engine functions in replaceable function objects, so the lists depend on this
// table and not on the manager directly.
QKTransmissionEngineCalls QKTransmissionEngineCalls::transferManagers() {
  QKTransmissionEngineCalls calls;
  calls.addFile = [](const QKTransferInfo& request) { return QKTransferManager::addFile(request); };
  calls.excuteTransfer = [](const std::string& id) { QKTransferManager::excuteTransfer(id); };
  calls.resumeTransfer = [](const std::string& id) { QKTransferManager::resumeTransfer(id); };
  calls.pauseTransfer = [](const std::string& id, bool runNext) { QKTransferManager::pauseTransfer(id, runNext); };
  calls.deleteTransfer = [](const std::string& id, bool files, bool runNext) {
    QKTransferManager::deleteTransfer(id, files, runNext);
  };
  calls.pauseAllTransfer = [](int direction) { QKTransferManager::pauseAllTransfer(direction); };
  calls.getTranferList = [](int direction) { return QKTransferManager::getTranferList(direction); };
  calls.dropSessionOperations = [] { QKTransferManager::dropSessionOperations(); };
  return calls;
}

// One table for all lists, built at first use. It is returned by reference, so replacing an entry
// affects every list from then on.
QKTransmissionEngineCalls& QKTransmissionList::engine() {
  static QKTransmissionEngineCalls calls = QKTransmissionEngineCalls::transferManagers();
  return calls;
}

QKTransmissionList::QKTransmissionList(int direction) : direction_(direction) {
  // The lists rely on their direction's manager being there.
  (void)QKTransferManager::manager(direction);
}

// The observer was registered under `this`, so it has to be removed before the address becomes
// invalid or is reused by another object.
QKTransmissionList::~QKTransmissionList() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Kept apart from the constructor, where no shared owner exists yet from which a weak pointer
// could be taken. The flag makes repeated calls harmless; a second registration would handle each
// record change twice.
void QKTransmissionList::observeEngine() {
  if (observing_) return;
  observing_ = true;
  std::weak_ptr<QKTransmissionList> weak = sharedAs<QKTransmissionList>();
  // The handler holds the list weakly. A strong pointer here would keep the list alive through its
  // own registration, and the destructor that removes it would not run.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kQKTransportChangedNotification, [weak](const platform::NSNotification& notification) {
        if (auto self = weak.lock()) self->recordChanged(notification);
      });
}

// Approval uploads count as uploads, so both kinds share the item direction and file state chosen
// below.
bool QKTransmissionList::isUploadList() const {
  return direction_ == kQKTransferDirectionUpload || direction_ == kQKTransferDirectionApprovalUpload;
}

int64_t QKTransmissionList::itemDirection() const { return isUploadList() ? 1 : 0; }

int32_t QKTransmissionList::itemFileState() const {
  return isUploadList() ? QKTransmissionFileModelMaker::kFileStateUploadItem : QKFileListModel::kFileStateTransferItem;
}

// Reports --------------------------------------------------------------------------

void QKTransmissionList::reportItemsChanged() {
  // The notification names no sender and carries no data, so observers learn that something
  // changed but not in which list. The delegate, told second, receives the list itself.
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kNumberOfTransmittingTaskChangedNotification,
                                                                       nullptr, {});
  if (auto listener = delegate()) listener->didTransmissionItemsChangedAtTransmission(*this);
}

// The speed calculator also limits how often an item is reported. An item without a calculator, or
// one whose calculator declines, is passed over silently, so a call here does not guarantee that
// the delegate hears of it.
void QKTransmissionList::reportItemRefreshed(const Model& model) {
  auto calculator = model ? qk_speedCalculator(*model) : nullptr;
  if (!calculator || !calculator->canReport()) return;
  if (auto listener = delegate()) listener->transmission(*this, model);
}

// Repeated values are dropped, so callers may refresh freely. The new value is stored before the
// delegate is told, so a delegate calling back into the list already works with it.
void QKTransmissionList::setStatus(int64_t status) {
  if (status == status_) return;
  status_ = status;
  if (auto listener = delegate()) listener->transmission(*this, status);
}

// `afterDeletion` matters only for an empty list, where it tells "the user removed everything"
// from "everything was transferred". Otherwise one waiting or transferring item is enough: paused,
// failed and waiting together give Transferring, while paused and failed alone give Stopped. A
// network-held item does not count as moving.
void QKTransmissionList::refreshStatus(bool afterDeletion) {
  if (transmissing_.empty()) {
    setStatus(afterDeletion ? kQKTransmissionStatusEmptied : kQKTransmissionStatusFinished);
    return;
  }
  const bool moving = std::any_of(transmissing_.begin(), transmissing_.end(), [](const Model& item) {
    const int64_t state = qk_transmissionState(*item);
    return state == kQKTransmissionStateWaiting || state == kQKTransmissionStateTransferring;
  });
  setStatus(moving ? kQKTransmissionStatusTransferring : kQKTransmissionStatusStopped);
}

// Loading ----------------------------------------------------------------------------

QKTransmissionInterface::Model QKTransmissionList::itemOfRecord(const std::shared_ptr<QKTaskInfo>& info) {
  return QKTransmissionFileModelMaker::fileModelWithTaskInfo(info);
}

// Replaces whatever the previous user had. An empty id leaves both lists cleared and loads
// nothing.
void QKTransmissionList::initializeDataWithUserId(const std::string& userId) {
  checkThread();
  loginedUserId_ = userId.empty() ? std::nullopt : std::optional<std::string>(userId);
  transmissing_.clear();
  completed_.clear();
  // Assigned directly and not through `setStatus`, so the delegate gets no status report for the
  // reset.
  status_ = kQKTransmissionStatusIdle;
  if (!loginedUserId_ || !loadsRecords()) return;
  for (const auto& info : engine().getTranferList(direction_)) {
    auto item = itemOfRecord(info);
    if (!item) continue;
    if (qk_transmissionState(*item) != kQKTransmissionStateFinished) {
      // Its speed measures from what the record holds, not from none: the
      // first report of a resumed transfer is no speed of bytes never sent.
      auto calculator = QKTransmissionSpeedCalculator::calculatorWithFileModel(*item);
      calculator->stopCalculateWithBytesTransfered(qk_longLongValue(item->finishSize.value_or("")));
      calculator->pauseCalculate();
      transmissing_.push_back(item);
    } else {
      // Inserting at the front reverses the engine's order, so the last finished record loaded
      // stands first, in line with `moveToCompleted`, which also adds at the front.
      completed_.insert(completed_.begin(), item);
      finishedRecordLoaded(item, info);
    }
  }
  reportItemsChanged();
  // Comes after the lists are filled, since `resume()` returns at once for an empty list. The Idle
  // status set above lets it through.
  if (QKTransmissionConfig::sharedConfig().isAutoStartUnCompletedTransmission()) resume();
}

// Stops the engine for this direction before letting go of the items. Changes the engine still
// reports afterwards find no item and are ignored by `recordChanged`.
void QKTransmissionList::disposeDataWithCurrentUser() {
  checkThread();
  loginedUserId_.reset();
  engine().pauseAllTransfer(direction_);
  transmissing_.clear();
  completed_.clear();
  setStatus(kQKTransmissionStatusIdle);
}

// One item ---------------------------------------------------------------------------

bool QKTransmissionList::verdict(const Model& model) {
  // A list that does not consult the network allows everything. Otherwise the answer arrives
  // through the out parameter, which starts as false, so an answer left unwritten counts as a
  // refusal.
  if (!consultsNetwork()) return true;
  bool allowed = false;
  QKTransmissionFileModelMaker::fileModelWithNetworkChecker(networkChecker(), model, &allowed);
  return allowed;
}

// Compares pointers, not contents: an equal copy of the item is not recognised.
bool QKTransmissionList::isOnlyTransferringItem(const Model& model) const {
  return transmissing_.size() == 1 && transmissing_.front() == model;
}

// Tells the engine whether to fill the freed place. With two items in a transferring list, pausing
// one gives true; with a single item there is nothing to run next, and a stopped list must not be
// set going by a pause.
bool QKTransmissionList::runNextAfterPausing(const Model& model) const {
  return !isOnlyTransferringItem(model) && status_ == kQKTransmissionStatusTransferring;
}

namespace transmission_list {

// The engine knows transfers by this id alone, so items without one are left out of engine calls.
bool hasTaskId(const QKFileListModel& model) {
  return model.fileTaskId && !model.fileTaskId->empty();
}

}  // namespace transmission_list

// Finished items are not started again. A refused item does not reach the engine, yet the status
// and the item are still reported, since the check may have altered the model.
void QKTransmissionList::startTransmissionWithFileModel(const Model& model) {
  checkThread();
  if (!model || !transmission_list::hasTaskId(*model) ||
      qk_transmissionState(*model) == kQKTransmissionStateFinished) {
    return;
  }
  if (verdict(model)) {
    // Set before the engine is called: done afterwards, it could overwrite a newer state that the
    // engine had already reported.
    setQk_transmissionState(*model, kQKTransmissionStateWaiting);
    engine().excuteTransfer(*model->fileTaskId);
  }
  if (refreshesStatusAfterItemOperations()) refreshStatus(false);
  reportItemRefreshed(model);
}

// Same course as starting, but for a transfer the engine is to continue and not begin.
void QKTransmissionList::resumeTransmissionWithFileModel(const Model& model) {
  checkThread();
  if (!model || !transmission_list::hasTaskId(*model) ||
      qk_transmissionState(*model) == kQKTransmissionStateFinished) {
    return;
  }
  if (verdict(model)) {
    setQk_transmissionState(*model, kQKTransmissionStateWaiting);
    engine().resumeTransfer(*model->fileTaskId);
  }
  if (refreshesStatusAfterItemOperations()) refreshStatus(false);
  reportItemRefreshed(model);
}

void QKTransmissionList::pauseItem(const Model& model, bool runNext) {
  if (!model || !transmission_list::hasTaskId(*model) ||
      qk_transmissionState(*model) == kQKTransmissionStateFinished) {
    return;
  }
  // The verdict governs only the item's own state. The engine is told to pause in either case, so
  // a refused network cannot leave the transfer running.
  if (verdict(model)) setQk_transmissionState(*model, kQKTransmissionStatePaused);
  engine().pauseTransfer(*model->fileTaskId, runNext);
}

void QKTransmissionList::pauseTransmissionWithFileModel(const Model& model) {
  checkThread();
  if (!model) return;
  pauseItem(model, runNextAfterPausing(model));
  if (refreshesStatusAfterItemOperations()) refreshStatus(false);
  reportItemRefreshed(model);
}

void QKTransmissionList::pause() {
  checkThread();
  if (transmissing_.empty() || status_ == kQKTransmissionStatusStopped) return;
  // Goes through a copy, because an engine call may lead to changes in `transmissing_` that would
  // invalidate the loop. `runNext` is false, as the engine would otherwise start an item that this
  // loop is about to pause.
  for (const auto& item : Models(transmissing_)) pauseItem(item, false);
  if (refreshesStatusAfterItemOperations()) refreshStatus(false);
}

// Does nothing while the status is Transferring, even if single items are paused: with one waiting
// and one paused item, the paused one has to be resumed by itself. In any other status each item
// gets its own verdict, so some may go on while others are refused.
void QKTransmissionList::resume() {
  checkThread();
  if (transmissing_.empty() || status_ == kQKTransmissionStatusTransferring) return;
  const bool refreshes = refreshesStatusAfterItemOperations();
  for (const auto& item : Models(transmissing_)) {
    if (!transmission_list::hasTaskId(*item) || qk_transmissionState(*item) == kQKTransmissionStateFinished) {
      continue;
    }
    if (verdict(item)) {
      setQk_transmissionState(*item, kQKTransmissionStateWaiting);
      engine().resumeTransfer(*item->fileTaskId);
    }
    reportItemRefreshed(item);
  }
  if (refreshes) refreshStatus(false);
}

// Deletion ---------------------------------------------------------------------------

bool QKTransmissionList::deleteItem(const Model& model, bool runNext) {
  // Without a task id nothing is touched and false is returned; callers that must empty a list
  // then remove the item themselves. Otherwise the engine's record goes first, then the local
  // files, then the entry in whichever list holds it.
  if (!model || !transmission_list::hasTaskId(*model)) return false;
  engine().deleteTransfer(*model->fileTaskId, true, runNext);
  if (deletesDownloadedCopy()) {
    if (auto files = localFileManager()) files->deleteDownloadInfoWithFileModel(model);
  } else {
    // A deleted upload's copy made for it will never be sent.
    QKTransmissionLocalFileManager::deleteUploadCopyAtPath(model->localPath);
  }
  std::erase(transmissing_, model);
  std::erase(completed_, model);
  return true;
}

// `runNext` is worked out before the deletion, because removing the item changes the list size it
// depends on.
void QKTransmissionList::deleteItemWithFileModel(const Model& model) {
  checkThread();
  if (!model) return;
  // The pause rule of the download list, in every list.
  const bool runNext = !isOnlyTransferringItem(model) && status_ == kQKTransmissionStatusTransferring;
  if (!deleteItem(model, runNext)) return;
  if (refreshesStatusAfterItemOperations()) refreshStatus(true);
  reportItemsChanged();
}

void QKTransmissionList::deleteItemsWithFileModels(const Models& models) {
  checkThread();
  if (models.empty()) return;
  // Remembered once, so that all deletions of the batch are judged by the status at the start.
  const bool wasTransferring = status_ == kQKTransmissionStatusTransferring;
  for (size_t i = 0; i < models.size(); ++i) {
    const bool last = i + 1 == models.size();
    // Only the last deletion may start another transfer; an earlier one could start an item that
    // is deleted a moment later. Three of five items give false, false, true. If all three of
    // three go, the last one is alone by then and gives false as well.
    const bool runNext = last && wasTransferring && models[i] && !isOnlyTransferringItem(models[i]);
    deleteItem(models[i], runNext);
  }
  if (refreshesStatusAfterItemOperations()) refreshStatus(true);
  reportItemsChanged();
}

void QKTransmissionList::deleteAllTransmissingItems() {
  checkThread();
  if (transmissing_.empty()) return;
  while (!transmissing_.empty()) {
    // A copy, not a reference: `deleteItem` erases the element from this very vector, which would
    // pull a reference away in the middle of the call.
    const Model first = transmissing_.front();
    // An item the engine never knew cannot be deleted there; it leaves the
    // list all the same, so that the loop ends.
    if (!deleteItem(first, false)) std::erase(transmissing_, first);
  }
  if (refreshesStatusAfterItemOperations()) refreshStatus(true);
  reportItemsChanged();
}

// Leaves the status alone, since it depends on the unfinished items only.
void QKTransmissionList::deleteAllCompletedItems() {
  checkThread();
  if (completed_.empty()) return;
  while (!completed_.empty()) {
    const Model first = completed_.front();
    if (!deleteItem(first, false)) std::erase(completed_, first);
  }
  reportItemsChanged();
}

// Acts only when status and network disagree. A list without a checker counts as allowed, so it is
// never paused here but can be resumed.
void QKTransmissionList::upadteTransmissionStateAfterNetworkStateChanged() {
  checkThread();
  auto checker = networkChecker();
  const bool allowed = !checker || checker->isTransmissionEnable();
  if (status_ == kQKTransmissionStatusTransferring && !allowed) {
    pause();
  } else if (status_ != kQKTransmissionStatusTransferring && allowed) {
    resume();
  }
}

// Following the engine ----------------------------------------------------------------

QKTransmissionInterface::Model QKTransmissionList::findItem(const std::string& taskId) const {
  // Completed items are searched as well. An item without a task id matches nothing, because an
  // unset optional never equals a string.
  for (const Models* list : {&transmissing_, &completed_}) {
    for (const auto& item : *list) {
      if (item->fileTaskId == taskId) return item;
    }
  }
  return nullptr;
}

// The engine's changes enter the list here. Notifications that carry no record, belong to the
// other direction or concern an unknown item are dropped before anything is written.
void QKTransmissionList::recordChanged(const platform::NSNotification& notification) {
  checkThread();
  auto found = notification.userInfo.find(kQKTransportChangedTaskInfoKey);
  if (found == notification.userInfo.end()) return;
  auto info = std::dynamic_pointer_cast<QKTaskInfo>(found->second.object());
  if (!info) return;
  // All later reads use this copy, so a record that changes meanwhile cannot mix old and new
  // fields in one update.
  const QKTaskInfoFields record = info->snapshot();
  if (record.direction != direction_ || record.taskId.empty()) return;
  const Model item = findItem(record.taskId);
  // A finished item can still stand in the unfinished list while its move is delayed. Ignoring
  // further changes keeps a repeated report from completing it twice.
  if (!item || qk_transmissionState(*item) == kQKTransmissionStateFinished) return;
  item->pathType = record.path_type;
  item->from = record.from;
  item->prefix_neid = record.prefix_neid;
  item->neid = record.neid;
  item->filePath = record.path;
  item->filehash = record.fileHash;
  item->fileVersion = record.rev;
  item->fileState = itemFileState();
  setQk_transmissionDirection(*item, itemDirection());
  takeRecordFields(item, record);
  // Read before the switch, which needs the state held so far: a network-held item stays held when
  // the engine reports waiting or paused, and leaves that state only once it runs, fails or
  // finishes.
  const int64_t state = qk_transmissionState(*item);
  auto calculator = qk_speedCalculator(*item);
  switch (record.task_state) {
    case kQKTaskStateWaiting:
      if (state != kQKTransmissionStateNetworkHeld) setQk_transmissionState(*item, kQKTransmissionStateWaiting);
      reportItemRefreshed(item);
      break;
    case kQKTaskStateRunning:
      setQk_transmissionState(*item, kQKTransmissionStateTransferring);
      item->fileSize = std::to_string(record.fileSize);
      item->finishSize = std::to_string(record.total_transferred_bytes);
      // Fed before the report below, so the delegate sees a speed that includes these bytes.
      if (calculator) calculator->calculateWithBytesTransfered(record.total_transferred_bytes);
      reportItemRefreshed(item);
      break;
    case kQKTaskStatePaused:
      if (state != kQKTransmissionStateNetworkHeld) setQk_transmissionState(*item, kQKTransmissionStatePaused);
      if (calculator) calculator->pauseCalculate();
      reportItemRefreshed(item);
      break;
    case kQKTaskStateFailed:
      setQk_transmissionState(*item, kQKTransmissionStateFailed);
      // Called with the item already marked as failed and before the report, so what it writes to
      // the item is part of what the delegate sees.
      failItem(item, record);
      if (calculator) calculator->pauseCalculate();
      reportItemRefreshed(item);
      break;
    case kQKTaskStateFinished:
      item->fileSize = std::to_string(record.fileSize);
      item->finishSize = std::to_string(record.total_transferred_bytes);
      item->version = record.version;
      item->filehash = record.fileHash;
      setQk_transmissionState(*item, kQKTransmissionStateFinished);
      if (calculator) calculator->stopCalculateWithBytesTransfered(record.total_transferred_bytes);
      reportItemRefreshed(item);
      // Comes last, after state, sizes and report, since it may take the item out of the
      // unfinished list.
      itemCompleted(item, info);
      break;
    default:
      return;
  }
  // A finished item still waiting to be moved does not count as moving: if it is the only one
  // left, the status is Stopped until the move empties the list.
  if (refreshesStatusAfterItemOperations()) refreshStatus(false);
}

// Runs `step` on the main queue after the configured delay, with negative values taken as zero.
// The list is held weakly, so a pending step does not keep it alive, while the item is held
// strongly. If the item is deleted or the user signed out during the delay, the step is skipped.
void QKTransmissionList::afterCompletionDelay(const Model& model, std::function<void()> step) {
  const double seconds = std::max(0.0, QKTransmissionConfig::sharedConfig().transferCompleteDelay());
  std::weak_ptr<QKTransmissionList> weak = sharedAs<QKTransmissionList>();
  platform::DispatchQueue::main().after(
      std::chrono::duration_cast<platform::Clock::duration>(std::chrono::duration<double>(seconds)),
      [weak, model, step = std::move(step)] {
        auto self = weak.lock();
        // A list dropped or emptied meanwhile has nothing to move.
        if (!self || std::find(self->transmissing_.begin(), self->transmissing_.end(), model) ==
                         self->transmissing_.end()) {
          return;
        }
        step();
      });
}

void QKTransmissionList::moveToCompleted(const Model& model) {
  // Inserted before the erase: `model` may refer to an element of `transmissing_`, and the erase
  // would then change or destroy what it refers to.
  completed_.insert(completed_.begin(), model);
  std::erase(transmissing_, model);
  reportItemsChanged();
  // Not tied to `refreshesStatusAfterItemOperations()`, unlike the item operations. When the last
  // unfinished item has just moved, this yields Finished and not Emptied.
  refreshStatus(false);
}
