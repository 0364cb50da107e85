/*
 * Routes each transfer request to the manager of its direction, which makes a record and an
 * operation from it, lists the operation and then gives it to its own queue. Calls that know just
 * a task id search the managers in direction order and forward to the owner. setNetworkParam()
 * prepares a manager: it stores the parameters and facade, then rebuilds the list from the store.
 * The mutex guards the list, the parameters and the facade; loops run over copies of the list, so
 * operations and the queue are called without it. Record updates and deletions made here run on
 * the table's queue.
 */
#include "transfer/engine/QKTransferManager.h"

#include "platform/foundation/Dispatch.h"
#include "files/model/QKFileListModel.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKDownloadTableOperation.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTransferOperation.h"
#include "transfer/engine/QKTransmissionTransferInfoGenerator.h"

namespace {

// Copies the records at the time of the call, because the block that writes them runs later, when
// the live ones may have moved on.
QKDBOperationParams multi(const std::vector<std::shared_ptr<QKTaskInfo>>& infos) {
  QKDBOperationParams params;
  params.method = QKDownloadTableOperation::kMethodMulti;
  for (const auto& info : infos) params.records.push_back(info->copy());
  return params;
}

// Direction 1 becomes a download and every other value an upload. Absent texts become empty ones,
// and fields the facade's request does not fill here, such as the size and hash, keep their
// defaults.
std::shared_ptr<QKTransferInfo> transferInfoWithRequest(const QKNetWork::TransferRequest& request) {
  const auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
  auto made = std::make_shared<QKTransferInfo>();
  QKTransferInfo& info = *made;
  info.direction = request.direction == 1 ? kQKTransferDirectionDownload : kQKTransferDirectionUpload;
  info.path = text(request.path);
  info.path_type = text(request.path_type);
  info.from = text(request.from);
  info.prefix_neid = text(request.prefix_neid);
  info.neid = text(request.neid);
  info.downloadPath = text(request.downloadPath);
  info.localPath = text(request.localPath);
  info.localIdentifier = text(request.localIdentifier);
  info.rev = text(request.rev);
  info.isDir = request.isDir;
  return made;
}

// The facade's transfers go to the managers.
class QKTransferManagerQueue final : public QKNetWork::TransferQueue {
 public:
  std::optional<std::string> queueTransfer(const QKNetWork::TransferRequest& request) override {
    std::string taskId = QKTransferManager::addFile(*transferInfoWithRequest(request));
    // An empty id means that no operation was made; the facade expects that as an absent value.
    if (taskId.empty()) return std::nullopt;
    return taskId;
  }
  std::string queueOriginalImage(const QKFileListModel& file) override {
    // The generator takes a shared model while the facade lends a reference, so it is given a
    // copy.
    auto request = QKTransmissionTransferInfoGenerator::previewTransferInfoWithFileModel(file.qk_copy());
    return request ? QKTransferManager::addFile(*request) : std::string();
  }
};

}  // namespace

void QKTransferManager::installSources() {
  QKNetWork::shardstance()->setTransferQueue(std::make_shared<QKTransferManagerQueue>());
}

QKTransferManager::QKTransferManager() = default;

// The region observer is registered under this address, so it must be withdrawn before the address
// can be reused.
QKTransferManager::~QKTransferManager() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The function-local static is built once even when several threads arrive together. Each manager
// gets its direction before the array is visible to others, and its index equals that direction,
// which manager() relies on.
std::array<std::shared_ptr<QKTransferManager>, 5>& QKTransferManager::all() {
  static std::array<std::shared_ptr<QKTransferManager>, 5> managers = [] {
    std::array<std::shared_ptr<QKTransferManager>, 5> made;
    for (int i = 0; i < 5; ++i) {
      made[i] = std::make_shared<QKTransferManager>();
      made[i]->setDirection(i);
    }
    return made;
  }();
  return managers;
}

std::shared_ptr<QKTransferManager> QKTransferManager::manager(int direction) {
  // The value is used as an array index, so -1 or 5 must be turned away here.
  if (direction < 0 || direction > 4) return nullptr;
  return all()[direction];
}

std::vector<std::shared_ptr<QKTransferManager>> QKTransferManager::getAllTransferManagers() {
  const auto& managers = all();
  return {managers.begin(), managers.end()};
}

void QKTransferManager::setNetworkParamForAll(const std::shared_ptr<NetworkParam>& networkParam,
                                              const std::shared_ptr<QKNetWork>& facade) {
  // Before any list is rebuilt: no transfer of this process has begun.
  static std::once_flag cleared;
  // A second caller arriving during the first call waits until the clearing is done, so it cannot
  // start rebuilding lists in the middle of it.
  std::call_once(cleared, [] { (void)clearOrphanedTemporaryFiles(); });
  for (const auto& each : getAllTransferManagers()) each->setNetworkParam(networkParam, facade);
}

// Collects the ids still in use from the store and from the managers, then removes the temporary
// files that none of them names. The stored ids are read after the pending writes have landed, so
// a record just queued still protects its file.
std::vector<std::string> QKTransferManager::clearOrphanedTemporaryFiles() {
  auto table = QKDownloadTableOperation::shardDownloadTable();
  // Records still on their way to the store count as stored.
  if (const auto& writes = table->queue()) writes->sync([] {});
  auto named = table->queryAllTaskIds();
  // A failed read must end here: going on with an empty set would make the files of stored
  // transfers look orphaned.
  if (!named) return {};
  for (const auto& each : getAllTransferManagers()) {
    // A listed operation may have no stored record yet, so its id is added from memory.
    for (const auto& operation : each->allOperationArray()) named->insert(operation->getTaskId());
  }
  return QKTaskHelper::removeTemporaryFilesNotNamedBy(*named);
}

// Dropping comes first because clearing spares the file of any operation that is still listed.
void QKTransferManager::dropSessionOperations() {
  for (const auto& each : getAllTransferManagers()) each->dropOperations();
  // The previews' partial files are named by no record any more.
  (void)clearOrphanedTemporaryFiles();
}

std::string QKTransferManager::addFile(const QKTransferInfo& request) {
  auto owner = manager(request.direction);
  return owner ? owner->addFileToManager(request) : std::string();
}

// Returns the first manager whose list holds the id, in direction order, or null when none does.
std::shared_ptr<QKTransferManager> QKTransferManager::managerFromTransferId(const std::string& taskId) {
  for (const auto& each : getAllTransferManagers()) {
    if (each->getTransferOperation(taskId)) return each;
  }
  return nullptr;
}

// Finding the owner and acting on it are separate steps. If the operation is removed in between,
// the owner finds nothing under the id and the call has no effect; the other calls by task id work
// the same way.
void QKTransferManager::excuteTransfer(const std::string& taskId) {
  if (auto owner = managerFromTransferId(taskId)) owner->excuteTransferInManager(taskId);
}

void QKTransferManager::resumeTransfer(const std::string& taskId) {
  if (auto owner = managerFromTransferId(taskId)) owner->resumeTransferInManager(taskId);
}

void QKTransferManager::pauseTransfer(const std::string& taskId, bool autoRunNext) {
  if (auto owner = managerFromTransferId(taskId)) owner->pauseTransferInManager(taskId, autoRunNext);
}

void QKTransferManager::deleteTransfer(const std::string& taskId, bool isDeleteFile, bool autoRunNext) {
  if (auto owner = managerFromTransferId(taskId)) {
    // A deletion by task id also takes the stored record; just the file and the start of the next
    // transfer are left to the caller.
    owner->deleteTransferInManager(taskId, isDeleteFile, true, autoRunNext);
  }
}

std::shared_ptr<QKTaskInfo> QKTransferManager::getTaskInfo(const std::string& taskId) {
  for (const auto& each : getAllTransferManagers()) {
    if (auto operation = each->getTransferOperation(taskId)) return operation->getTaskInfo();
  }
  return nullptr;
}

std::vector<std::shared_ptr<QKTaskInfo>> QKTransferManager::getTranferList(int direction) {
  auto owner = manager(direction);
  // An unknown direction reads as an empty list, so callers need no null check.
  return owner ? owner->getTranferList() : std::vector<std::shared_ptr<QKTaskInfo>>{};
}

void QKTransferManager::pauseAllTransfer(int direction) {
  if (auto owner = manager(direction)) owner->pauseAllTransfer();
}

void QKTransferManager::deleteAllTransfer(int direction) {
  if (auto owner = manager(direction)) owner->deleteAllTransfer();
  if (auto files = manager(kQKTransferDirectionFolderFile)) files->deleteAllTransfer();
}

// One manager --------------------------------------------------------------------

std::shared_ptr<NetworkParam> QKTransferManager::networkParam() const {
  std::lock_guard hold(mutex_);
  return networkParam_;
}

std::shared_ptr<QKNetWork> QKTransferManager::facade() const {
  std::lock_guard hold(mutex_);
  return facade_;
}

// Hands out a copy so that callers can loop and call operations without the lock. The mutex is not
// recursive, and deleteTransferInManager() erases from the list while a caller may be looping over
// it.
std::vector<std::shared_ptr<QKTransferOperation>> QKTransferManager::allOperationArray() const {
  std::lock_guard hold(mutex_);
  return operations_;
}

// The operation is listed before it is queued, so its id can already be found when the queue
// starts it. If no operation could be made, nothing is listed and the id returned is empty.
std::string QKTransferManager::addFileToManager(const QKTransferInfo& request) {
  auto info = taskInfoWithTransferInfo(request);
  auto operation = QKTransferOperation::initWithTransferInfo(info, networkParam(), facade());
  if (!operation) return {};
  {
    std::lock_guard hold(mutex_);
    operations_.push_back(operation);
  }
  queue_->addOperation(operation);
  return operation->getTaskId();
}

void QKTransferManager::excuteTransferInManager(const std::string& taskId) {
  // Goes through the queue's run-now path, whereas resuming adds the operation to the queue again.
  if (auto operation = getTransferOperation(taskId)) queue_->excuteOperation(operation);
}

void QKTransferManager::resumeTransferInManager(const std::string& taskId) {
  if (auto operation = getTransferOperation(taskId)) queue_->addOperation(operation);
}

// The overload without a flag passes true and so ends in cancel(); stop() is for callers that do
// not want the next transfer started.
void QKTransferManager::pauseTransferInManager(const std::string& taskId, bool autoRunNext) {
  auto operation = getTransferOperation(taskId);
  if (!operation) return;
  if (autoRunNext) operation->cancel();
  else operation->stop();
}

// The operation is removed before the lock is taken, so a call back into this manager from it
// would not block. For an unknown id the pointer is null and the erase matches nothing, because
// null operations are kept out of the list wherever it is filled.
void QKTransferManager::deleteTransferInManager(const std::string& taskId, bool isDeleteFile,
                                                bool deleteFromDataBase, bool autoRunNext) {
  auto operation = getTransferOperation(taskId);
  if (operation) operation->removeWithDeleteFile(isDeleteFile, deleteFromDataBase, autoRunNext);
  std::lock_guard hold(mutex_);
  std::erase(operations_, operation);
}

std::shared_ptr<QKTransferOperation> QKTransferManager::getTransferOperation(const std::string& taskId) const {
  for (const auto& operation : allOperationArray()) {
    if (operation->getTaskId() == taskId) return operation;
  }
  return nullptr;
}

std::vector<std::shared_ptr<QKTaskInfo>> QKTransferManager::getTranferList() const {
  std::vector<std::shared_ptr<QKTaskInfo>> infos;
  for (const auto& operation : allOperationArray()) infos.push_back(operation->getTaskInfo());
  return infos;
}

// Folder records are skipped even if their parent matches, so the result holds files only.
// deleteSubFileOperationArrayByParentId() makes no such exception.
std::vector<std::shared_ptr<QKTaskInfo>> QKTransferManager::getTransferListWithParentTaskId(
    const std::string& parentTaskId) const {
  std::vector<std::shared_ptr<QKTaskInfo>> infos;
  for (const auto& info : getTranferList()) {
    if (info->read([&](const QKTaskInfoFields& f) { return !f.isDir && f.parentTaskId == parentTaskId; })) {
      infos.push_back(info);
    }
  }
  return infos;
}

// The hash alone is not enough: two files of one folder with the same content share it, so the
// path must match too, and the parent separates two downloads of the same folder. The first match
// in order of addition is returned.
std::shared_ptr<QKTaskInfo> QKTransferManager::getTaskByHash(const std::string& hash,
                                                              const std::string& parentTaskId,
                                                              const std::string& path) const {
  for (const auto& info : getTranferList()) {
    if (info->read([&](const QKTaskInfoFields& f) {
          return f.direction == kQKTransferDirectionFolderFile && f.fileHash == hash &&
                 f.path == path && f.parentTaskId == parentTaskId;
        })) {
      return info;
    }
  }
  return nullptr;
}

// The operations stay in the list, so each can still be found by its id and resumed.
void QKTransferManager::pauseAllTransfer() { queue_->cancelAllOperations(); }

void QKTransferManager::pauseOperationsByParentTaskId(const std::string& parentTaskId, bool autoRunNext) {
  queue_->pauseOperationsByParentTaskId(parentTaskId, autoRunNext);
}

void QKTransferManager::cancelOperationTaskId(const std::string& taskId) {
  queue_->cancelOperationsByTaskid(taskId);
}

void QKTransferManager::cancelOperationTask(const std::shared_ptr<QKTaskInfo>& info) {
  queue_->cancelOperationByTask(info);
}

void QKTransferManager::deleteSubFileOperationArrayByParentId(const std::string& parentTaskId,
                                                              bool deleteLocalFile, bool autoRunNext) {
  // The loop runs over a copy because each deletion below erases from the manager's own list.
  for (const auto& operation : allOperationArray()) {
    auto info = operation->getTaskInfo();
    if (info && info->read([&](const QKTaskInfoFields& f) { return f.parentTaskId == parentTaskId; })) {
      deleteTransferInManager(operation->getTaskId(), deleteLocalFile, true, autoRunNext);
    }
  }
}

void QKTransferManager::deleteAllTransfer() {
  // The records are gathered from the list, so this has to come before the list is cleared.
  deleteTaskInfos(getTranferList());
  queue_->cancelAllOperations();
  std::lock_guard hold(mutex_);
  operations_.clear();
}

void QKTransferManager::dropOperations() {
  std::vector<std::shared_ptr<QKTransferOperation>> dropped;
  {
    std::lock_guard hold(mutex_);
    // Once swapped out, the operations can no longer be found by id, and the stopping below runs
    // without the lock.
    dropped.swap(operations_);
  }
  // The running ones stop and store their state; the waiting ones leave
  // the queue.
  queue_->cancelAllOperations();
  for (const auto& operation : dropped) {
    auto info = operation->getTaskInfo();
    // An operation without a record counts as paused: it needs no stop, but in the preview
    // direction it is still removed.
    const int32_t state = info ? info->task_state() : kQKTaskStatePaused;
    if (direction_ == kQKTransferDirectionPreview && state != kQKTaskStateFinished) {
      // The record goes but the file is not asked for here; with no record or listed operation
      // naming it, the partial file falls to the clearing in dropSessionOperations().
      operation->removeWithDeleteFile(false, true, false);
    } else if (state == kQKTaskStateRunning || state == kQKTaskStateWaiting) {
      operation->stop();
    }
  }
}

// The owner, parameters and facade are set before the rebuild because the rebuild reads them: the
// owner selects the stored records, the others go into each new operation. Calling it again is
// allowed and replaces the list.
void QKTransferManager::setNetworkParam(const std::shared_ptr<NetworkParam>& networkParam,
                                        const std::shared_ptr<QKNetWork>& facade) {
  // Off the main thread the owner set earlier stays in force.
  if (platform::isMainThread()) QKTransferOperation::setStoreOwner(QKDownloadTableOperation::currentOwner());
  {
    std::lock_guard hold(mutex_);
    networkParam_ = networkParam;
    // A region change passes no facade, and the one already held must survive that.
    if (facade) facade_ = facade;
  }
  initTransferListFromDb();
  observeRegion();
}

// setNetworkParam() comes here at each login and region change. The flag is tested and set under
// one lock, so the handler is registered once; otherwise one region change would be handled
// several times.
void QKTransferManager::observeRegion() {
  {
    std::lock_guard hold(mutex_);
    if (observing_) return;
    observing_ = true;
  }
  // The handler must not keep the manager alive; if it is already gone, the notification is
  // ignored.
  std::weak_ptr<QKTransferManager> weak = sharedAs<QKTransferManager>();
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kRegionAddressChangedNotification, [weak](const platform::NSNotification& notification) {
        if (auto self = weak.lock()) self->resetRegion(notification);
      });
}

// Each manager receives the notification, but the first to handle a new address passes it on to
// all five. For a change from "a" to "b", the first stores "b" and rebuilds every list; a later
// one finds "b" already in its parameters and returns.
void QKTransferManager::resetRegion(const platform::NSNotification& notification) {
  std::optional<std::string> region;
  auto found = notification.userInfo.find(kRegionKey);
  // A missing region, or one that is not text, stays absent and does not replace the file server
  // below.
  if (found != notification.userInfo.end() && found->second.string()) region = *found->second.string();
  auto param = networkParam();
  if (param && param->fileServer == region) return;
  if (!param) param = NetworkParam::initWithServer(std::nullopt, std::nullopt, std::nullopt);
  if (region) param->fileServer = region;
  for (const auto& each : getAllTransferManagers()) each->setNetworkParam(param);
}

// Replaces the whole list with operations made from the stored records, the user's own first and
// then the guest's. Stopping the queue, landing the writes, reading, building and swapping must
// keep this order.
void QKTransferManager::initTransferListFromDb() {
  // The operations of the last session stop first, so that no pass of a
  // replaced operation goes on writing the record of the new list.
  queue_->cancelAllOperations();
  // Writes still queued for the store land first, or the list would be
  // rebuilt without the transfers they record.
  if (const auto& writes = QKDownloadTableOperation::shardDownloadTable()->queue()) writes->sync([] {});
  auto infos = addGuestTaskInfos(getTaskInfosFromDb());
  auto param = networkParam();
  auto facade = this->facade();
  std::vector<std::shared_ptr<QKTransferOperation>> rebuilt;
  for (const auto& info : infos) {
    // No operation is running these records yet, so a stored running or waiting state would be
    // untrue. Other states, such as finished, are left as they are.
    info->update([](QKTaskInfoFields& f) {
      if (f.task_state == kQKTaskStateRunning || f.task_state == kQKTaskStateWaiting) {
        f.task_state = kQKTaskStatePaused;
      }
    });
    if (auto operation = QKTransferOperation::initWithTransferInfo(info, param, facade))
      rebuilt.push_back(operation);
  }
  {
    std::lock_guard hold(mutex_);
    operations_ = rebuilt;
  }
  // Stores the paused states. Adopted guest records are in this list too and are written under the
  // current owner.
  updateTaskInfosToDb(infos);
}

// The store answers with the owner's records of every direction, so they are filtered here. A
// failed read counts as no records.
std::vector<std::shared_ptr<QKTaskInfo>> QKTransferManager::getTaskInfosFromDb() const {
  QKDBOperationParams params;
  params.method = QKDBOperationParams::kMethodAll;
  auto rows = QKDownloadTableOperation::shardDownloadTable()->queryTaskData(params, QKTransferOperation::storeOwner());
  std::vector<std::shared_ptr<QKTaskInfo>> infos;
  for (const auto& info : rows.value_or(std::vector<std::shared_ptr<QKTaskInfo>>{})) {
    if (info->direction() == direction_) infos.push_back(info);
  }
  return infos;
}

std::vector<std::shared_ptr<QKTaskInfo>> QKTransferManager::getGuestTaskInfosFromDb() const {
  QKDBOperationParams params;
  params.method = QKDBOperationParams::kMethodAll;
  auto rows = QKDownloadTableOperation::shardDownloadTable()->queryTaskData(
      params, QKDownloadTableOperation::guestOwner());
  std::vector<std::shared_ptr<QKTaskInfo>> infos;
  for (const auto& info : rows.value_or(std::vector<std::shared_ptr<QKTaskInfo>>{})) {
    if (info->direction() == direction_) infos.push_back(info);
  }
  return infos;
}

std::vector<std::shared_ptr<QKTaskInfo>> QKTransferManager::addGuestTaskInfos(
    std::vector<std::shared_ptr<QKTaskInfo>> infos) const {
  // When the guest is the current owner, the list already comes from the guest's records and a
  // second query would add nothing.
  if (QKTransferOperation::storeOwner() == QKDownloadTableOperation::guestOwner()) return infos;
  for (const auto& guest : getGuestTaskInfosFromDb()) {
    const std::string id = guest->taskId();
    // The user's own record wins over a guest record with the same id. With t1 stored for the user
    // and t1 and t2 for the guest, the result is the user's t1 followed by the guest's t2.
    const bool held = std::any_of(infos.begin(), infos.end(),
                                  [&](const auto& info) { return info->taskId() == id; });
    if (!held) infos.push_back(guest);
  }
  return infos;
}

void QKTransferManager::getTaskInfoFromDBBlock(
    std::function<void(std::vector<std::shared_ptr<QKTaskInfo>>)> callback) const {
  if (!callback) return;
  // The block holds the manager, so it stays alive until the query and the callback have run.
  auto self = std::static_pointer_cast<const QKTransferManager>(shared_from_this());
  platform::DispatchQueue::global().async([self, callback] { callback(self->getTaskInfosFromDb()); });
}

// Looks through the owner's records of every direction, not just this manager's. The loop does not
// stop at a match, so of several the last in query order is returned; null means none matched or
// the read failed.
std::shared_ptr<QKTaskInfo> QKTransferManager::getTaskFromDBByFilePath(const std::string& path,
                                                                       const std::string& fileHash) const {
  QKDBOperationParams params;
  params.method = QKDBOperationParams::kMethodAll;
  auto rows = QKDownloadTableOperation::shardDownloadTable()->queryTaskData(params, QKTransferOperation::storeOwner());
  std::shared_ptr<QKTaskInfo> found;
  for (const auto& info : rows.value_or(std::vector<std::shared_ptr<QKTaskInfo>>{})) {
    if (info->read([&](const QKTaskInfoFields& f) { return f.path == path && f.fileHash == fileHash; })) {
      found = info;
    }
  }
  return found;
}

void QKTransferManager::updateTaskInfosToDb(const std::vector<std::shared_ptr<QKTaskInfo>>& infos) {
  if (infos.empty()) return;
  auto params = multi(infos);
  // The owner is read now and not in the block: the session may change before the block runs, and
  // the records belong to the user of this moment.
  const std::string owner = QKTransferOperation::storeOwner();
  auto table = QKDownloadTableOperation::shardDownloadTable();
  table->queue()->async([table, params, owner] { (void)table->updateData(params, owner); });
}

// Works like the update: copies and owner are fixed at the call, so the caller may clear its list
// at once, as deleteAllTransfer() does.
void QKTransferManager::deleteTaskInfos(const std::vector<std::shared_ptr<QKTaskInfo>>& infos) {
  if (infos.empty()) return;
  auto params = multi(infos);
  const std::string owner = QKTransferOperation::storeOwner();
  auto table = QKDownloadTableOperation::shardDownloadTable();
  table->queue()->async([table, params, owner] { (void)table->deleteData(params, owner); });
}
