#include "transfer/engine/QKTransferOperation.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "transfer/engine/QKDownloadTableOperation.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransferStoreOwner.h"
#include "transfer/engine/QKTransmissionError.h"

namespace {

// Whether two snapshots differ only in their byte counts.
bool progressOnly(const QKTaskInfoFields& a, const QKTaskInfoFields& b) {
  return a.task_state == b.task_state && a.fileBits == b.fileBits && a.fileSize == b.fileSize &&
         a.block_size == b.block_size && a.path == b.path && a.rev == b.rev &&
         a.fileHash == b.fileHash && a.localPath == b.localPath && a.neid == b.neid &&
         a.subFileHashArray == b.subFileHashArray && a.transmissionError == b.transmissionError;
}

void storeChange(const char* kind, const std::shared_ptr<QKTaskInfo>& info, const std::string& owner) {
  if (!info) return;
  auto table = QKDownloadTableOperation::shardDownloadTable();
  const std::string what = kind;
  // The record as it was when the change was made: writes land in the
  // order they were made, each with its own values.
  auto copy = info->copy();
  table->queue()->async([table, copy, owner, what] {
    QKDBOperationParams params;
    params.method = QKDBOperationParams::kMethodSingle;
    params.records = {copy};
    bool ok = false;
    if (what == "insert") ok = table->insertData(params, owner);
    else if (what == "update") ok = table->updateData(params, owner);
    else ok = table->deleteData(params, owner);
    (void)ok;  // the store logs its own failures
  });
}

}  // namespace

QKTransferOperation::~QKTransferOperation() = default;

void QKTransferOperation::setStoreOwner(std::string owner) {
  QKTransferStoreOwner::engine().setOwner(std::move(owner));
}

std::string QKTransferOperation::storeOwner() {
  if (auto owner = QKTransferStoreOwner::engine().owner()) return *owner;
  return platform::isMainThread() ? QKDownloadTableOperation::currentOwner()
                                  : QKDownloadTableOperation::guestOwner();
}

std::shared_ptr<QKTransferOperation> QKTransferOperation::initWithTransferInfo(
    const std::shared_ptr<QKTaskInfo>& info,
    const std::shared_ptr<NetworkParam>& networkParam,
    const std::shared_ptr<QKNetWork>& facade) {
  if (!info) return nullptr;
  auto operation = std::make_shared<QKTransferOperation>();
  // Every start of an upload splits and checks the whole file again.
  info->update([](QKTaskInfoFields& f) {
    if (f.isUpload()) f.fileBits.reset();
  });
  operation->owner_ = storeOwner();
  operation->task_ = QKTransferTask::initDownloadTask(info);
  operation->task_->setDownloadTaskDelegate(operation);
  operation->task_->setNetworkParam(networkParam);
  operation->task_->setFacade(facade);
  operation->taskInfo_ = operation->task_->taskInfo()->copy();
  if (!info->read([](const QKTaskInfoFields& f) { return f.isOriginalImage; })) {
    operation->insertTaskInfoToDb(operation->taskInfo_);
  }
  return operation;
}

std::string QKTransferOperation::getTaskId() const {
  auto info = getTaskInfo();
  return info ? info->taskId() : std::string();
}

std::shared_ptr<QKTaskInfo> QKTransferOperation::getTaskInfo() const {
  std::lock_guard hold(mutex_);
  return taskInfo_;
}

void QKTransferOperation::start() {
  if (task_) task_->start1();
}

void QKTransferOperation::pauseTask(bool autoRunNext) {
  if (task_) task_->pause();
  auto info = getTaskInfo();
  if (info) {
    info->update([](QKTaskInfoFields& f) {
      if (f.task_state == kQKTaskStateRunning || f.task_state == kQKTaskStateWaiting) {
        f.task_state = kQKTaskStatePaused;
      }
    });
    updateTaskInfoToDb(info);
    transferChangedCallBack(info);
  }
  if (autoRunNext) BLOperation::cancel();
  else BLOperation::stop();
}

void QKTransferOperation::cancel() { pauseTask(true); }

void QKTransferOperation::stop() { pauseTask(false); }

void QKTransferOperation::pauseAutoRunNext(bool autoRunNext) {
  if (task_) task_->pause();
  auto info = getTaskInfo();
  if (info) {
    // A failed or finished record keeps its state: a pause must not make
    // it look resumable.
    info->update([](QKTaskInfoFields& f) {
      if (f.task_state == kQKTaskStateRunning || f.task_state == kQKTaskStateWaiting) {
        f.task_state = kQKTaskStatePaused;
      }
    });
    updateTaskInfoToDb(info);
    transferChangedCallBack(info);
  }
  if (autoRunNext) BLOperation::cancel();
  else BLOperation::stop();
}

void QKTransferOperation::removeWithDeleteFile(bool deleteFile, bool deleteFromDataBase,
                                               bool autoRunNext) {
  if (task_) task_->cancel(deleteFile);
  if (deleteFromDataBase) {
    {
      std::lock_guard hold(mutex_);
      deleted_ = true;
    }
    deleteTaskInfoToDb(getTaskInfo());
  }
  if (autoRunNext) cancel();
  else stop();
}

void QKTransferOperation::downloadTaskProgress(const std::shared_ptr<QKTaskInfo>& info) {
  if (!info || isCanceled()) return;
  auto copy = info->copy();
  {
    std::lock_guard hold(mutex_);
    taskInfo_ = copy;
  }
  transferProgressChanged(copy);
  const int32_t state = copy->task_state();
  if (state == kQKTaskStateFailed || state == kQKTaskStateFinished) cancel();
}

void QKTransferOperation::downloadTaskKeepBlocks(const std::shared_ptr<QKTaskInfo>& info,
                                                 std::function<void()> then) {
  // A stopped operation's record is its successor's to write.
  if (info && !isCanceled()) write(info);
  // The queue runs in order: past this, the write is done.
  QKDownloadTableOperation::shardDownloadTable()->queue()->async(
      [then = std::move(then)] { platform::DispatchQueue::main().async(then); });
}

void QKTransferOperation::transferProgressChanged(const std::shared_ptr<QKTaskInfo>& info) {
  if (!info) return;
  updateTaskInfoToDb(info);
  const QKTaskInfoFields child = info->snapshot();
  if (child.direction != kQKTransferDirectionFolderFile) {
    transferChangedCallBack(info);
    return;
  }
  auto folder = QKTransferManager::getTaskInfo(child.parentTaskId);
  if (!folder) return;
  if (child.folderSubTaskResumeStartBytes != 0) {
    info->update([](QKTaskInfoFields& f) { f.folderSubTaskResumeStartBytes = 0; });
  }
  // The folder's progress is the sum of its files' own totals, taken anew
  // at each report, so that no report counts twice.
  int64_t total = 0;
  if (auto files = QKTransferManager::manager(kQKTransferDirectionFolderFile)) {
    for (const auto& each : files->getTransferListWithParentTaskId(child.parentTaskId)) {
      total += each->taskId() == child.taskId
                   ? child.total_transferred_bytes
                   : each->read([](const QKTaskInfoFields& f) { return f.total_transferred_bytes; });
    }
  }
  folder->update([&](QKTaskInfoFields& f) {
    if (f.task_state != kQKTaskStateFinished && f.task_state != kQKTaskStateFailed) {
      f.task_state = kQKTaskStateRunning;
    }
    f.total_transferred_bytes = total;
  });
  if (child.task_state == kQKTaskStateFinished || child.task_state == kQKTaskStateFailed) {
    const std::string neid = !child.neid.empty() || child.extractId.empty() ? child.neid : child.extractId;
    const std::string tag = QKTaskInfoFields::fileHashTag(child.fileHash, neid);
    const bool failed = child.task_state == kQKTaskStateFailed;
    // The file leaves the outstanding ones and, when it failed, marks the
    // whole pass (whatever ends after it) in one change: the walk's own
    // end check, on another thread, must never see the last file gone
    // without its failure.
    folder->update([&](QKTaskInfoFields& f) {
      if (f.subFileHashArray) std::erase(*f.subFileHashArray, tag);
      if (failed) f.inComplete = true;
    });
    if (endFolder(folder)) return;
  }
  updateTaskInfoToDb(folder);
  transferChangedCallBack(folder);
}

bool QKTransferOperation::endFolder(const std::shared_ptr<QKTaskInfo>& folder) {
  bool ended = false;
  folder->update([&](QKTaskInfoFields& f) {
    const bool none = !f.subFileHashArray || f.subFileHashArray->empty();
    const bool over = f.task_state == kQKTaskStateFinished || f.task_state == kQKTaskStateFailed;
    if (!none || !f.isSubTaskAllCompleted() || over) return;
    if (f.inComplete) {
      f.task_state = kQKTaskStateFailed;
      f.transmissionError = QKTransmissionError::defaultTransmissionErrorWithCode(QKTransmissionError::kTransmissionFailed);
    } else {
      f.task_state = kQKTaskStateFinished;
      f.currentTransferbytes = f.total_transferred_bytes;
    }
    ended = true;
  });
  if (!ended) return false;
  // The folder's operation takes the final state over, stores and
  // announces it, and hands its slot on.
  if (auto downloads = QKTransferManager::manager(kQKTransferDirectionDownload)) {
    downloads->cancelOperationTask(folder);
  }
  return true;
}

void QKTransferOperation::endFolderIfAllEnded(const std::shared_ptr<QKTaskInfo>& folder) {
  if (folder) endFolder(folder);
}

void QKTransferOperation::transferChangedCallBack(const std::shared_ptr<QKTaskInfo>& info) {
  if (!info) return;
  auto snapshot = info->copy();
  platform::DispatchQueue::main().async([snapshot] {
    platform::NSNotificationCenter::defaultCenter().postNotificationName(
        kQKTransportChangedNotification, nullptr,
        {{kQKTransportChangedTaskInfoKey, platform::Value(platform::ObjectPtr(snapshot))}});
  });
}

void QKTransferOperation::insertTaskInfoToDb(const std::shared_ptr<QKTaskInfo>& info) {
  if (!info) return;
  {
    std::lock_guard hold(mutex_);
    written_ = info->snapshot();
    writtenAt_ = std::chrono::steady_clock::now();
  }
  storeChange("insert", info, owner_);
}

void QKTransferOperation::deleteTaskInfoToDb(const std::shared_ptr<QKTaskInfo>& info) {
  storeChange("delete", info, owner_);
}

void QKTransferOperation::write(const std::shared_ptr<QKTaskInfo>& info) {
  {
    std::lock_guard hold(mutex_);
    if (deleted_) return;
    written_ = info->snapshot();
    writtenAt_ = std::chrono::steady_clock::now();
  }
  storeChange("update", info, owner_);
}

void QKTransferOperation::updateTaskInfoToDb(const std::shared_ptr<QKTaskInfo>& info) {
  if (!info) return;
  // A folder's record belongs to another operation; it is written as is.
  if (info != getTaskInfo()) {
    std::lock_guard hold(mutex_);
    if (!written_ || info->taskId() != written_->taskId) {
      storeChange("update", info, owner_);
      return;
    }
  }
  const QKTaskInfoFields now = info->snapshot();
  std::chrono::steady_clock::duration wait{};
  {
    std::lock_guard hold(mutex_);
    const auto elapsed = std::chrono::steady_clock::now() - writtenAt_;
    const bool onlyProgress = written_ && progressOnly(*written_, now);
    if (onlyProgress && elapsed < kProgressWriteInterval) {
      if (writePending_) return;
      writePending_ = true;
      wait = kProgressWriteInterval - elapsed;
    }
  }
  if (wait == std::chrono::steady_clock::duration{}) {
    write(info);
    return;
  }
  std::weak_ptr<QKTransferOperation> weak = sharedAs<QKTransferOperation>();
  QKDownloadTableOperation::shardDownloadTable()->queue()->after(wait, [weak] {
    if (auto self = weak.lock()) self->flushPendingWrite();
  });
}

void QKTransferOperation::flushPendingWrite() {
  {
    std::lock_guard hold(mutex_);
    writePending_ = false;
  }
  if (auto info = getTaskInfo()) write(info);
}
