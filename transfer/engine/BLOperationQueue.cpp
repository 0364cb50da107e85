/*
 * Moves operations from a waiting list to a running list and out again. An operation is entered in
 * running_ under the lock, which reserves its slot, and is started only after the lock is
 * released. It ends through finish(), which calls operationDone() to remove it and, if asked,
 * runNext() to fill the slot. The bulk cancels follow one pattern: edit waiting_ and copy the
 * matching running operations under the lock, then end the copies outside it.
 */
#include "transfer/engine/BLOperationQueue.h"

#include <algorithm>

BLOperation::~BLOperation() = default;

// The queue owns its operations, so the link back is weak to avoid a cycle. The result is null
// before setQueue() or once the queue is gone.
std::shared_ptr<BLOperationQueue> BLOperation::queue() const {
  std::lock_guard hold(mutex_);
  return queue_.lock();
}

void BLOperation::setQueue(const std::shared_ptr<BLOperationQueue>& queue) {
  std::lock_guard hold(mutex_);
  queue_ = queue;
}

// The exchange flips the flag from idle to running in one step, so of two threads starting the
// same operation only one reaches start().
void BLOperation::runInQueue(const std::shared_ptr<BLOperationQueue>&) {
  bool idle = true;
  if (!isCanceled_.compare_exchange_strong(idle, false)) return;
  start();
}

// The flag goes back to idle before the queue hears of it. Otherwise a later runInQueue() would
// take the operation for a running one and not start it.
void BLOperation::finish(bool autoRunNext) {
  isCanceled_ = true;
  if (auto owner = queue()) owner->operationDone(this, autoRunNext);
}

void BLOperation::cancel() { finish(true); }

void BLOperation::stop() { finish(false); }

int64_t BLOperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard hold(mutex_);
  return maxConcurrentOperationCount_;
}

// Takes effect at later decisions only: raising the limit starts nothing by itself, and lowering
// it stops nothing that runs.
void BLOperationQueue::setMaxConcurrentOperationCount(int64_t count) {
  std::lock_guard hold(mutex_);
  maxConcurrentOperationCount_ = count;
}

std::vector<BLOperationQueue::OperationPtr> BLOperationQueue::runningQueue() const {
  std::lock_guard hold(mutex_);
  return running_;
}

std::vector<BLOperationQueue::OperationPtr> BLOperationQueue::waittingQueue() const {
  std::lock_guard hold(mutex_);
  return waiting_;
}

// Compares identity, not task ids, so two operations for the same transfer count as different
// entries.
bool BLOperationQueue::holds(const std::vector<OperationPtr>& list, const BLOperation* operation) {
  return std::any_of(list.begin(), list.end(),
                     [operation](const OperationPtr& item) { return item.get() == operation; });
}

void BLOperationQueue::drop(std::vector<OperationPtr>& list, const BLOperation* operation) {
  std::erase_if(list, [operation](const OperationPtr& item) { return item.get() == operation; });
}

// An operation without a record counts as having the id "", so an empty id matches those.
std::string BLOperationQueue::taskIdOf(const OperationPtr& operation) {
  auto info = operation ? operation->getTaskInfo() : nullptr;
  return info ? info->taskId() : std::string();
}

std::string BLOperationQueue::parentIdOf(const OperationPtr& operation) {
  auto info = operation ? operation->getTaskInfo() : nullptr;
  return info ? info->read([](const QKTaskInfoFields& f) { return f.parentTaskId; })
              : std::string();
}

// With a limit of 1 and A running, adding B puts it in waiting_, and adding B again changes
// nothing. Adding A again does not start it twice.
void BLOperationQueue::addOperation(const OperationPtr& operation) {
  if (!operation) return;
  bool run = false;
  {
    std::lock_guard hold(mutex_);
    if (static_cast<int64_t>(running_.size()) >= maxConcurrentOperationCount_) {
      if (holds(waiting_, operation.get())) return;
      if (!holds(running_, operation.get())) waiting_.push_back(operation);
    } else if (!holds(running_, operation.get())) {
      drop(waiting_, operation.get());
      running_.push_back(operation);
      run = true;
    }
  }
  // Must come before the start: an operation that finishes inside start() finds its queue through
  // this link, and without it would stay in running_ and keep its slot.
  operation->setQueue(sharedAs<BLOperationQueue>());
  if (run) runOperation(operation);
}

// With a limit of 1, A running and B waiting, executing C leaves C running and the waiting list as
// B, A.
void BLOperationQueue::excuteOperation(const OperationPtr& operation) {
  if (!operation) return;
  operation->setQueue(sharedAs<BLOperationQueue>());
  OperationPtr preempted;
  bool run = false;
  {
    std::lock_guard hold(mutex_);
    const bool isRunning = holds(running_, operation.get());
    if (static_cast<int64_t>(running_.size()) < maxConcurrentOperationCount_) {
      if (!isRunning) {
        drop(waiting_, operation.get());
        running_.push_back(operation);
      }
      // Set even for an operation already listed as running, since runInQueue() ignores it unless
      // it is idle.
      run = true;
    } else if (!isRunning) {
      // running_ can be empty here when the limit is 0 or less. The operation then runs without
      // displacing another.
      if (!running_.empty()) {
        preempted = running_.front();
        running_.erase(running_.begin());
      }
      drop(waiting_, operation.get());
      running_.push_back(operation);
      run = true;
    }
  }
  if (preempted) {
    // The stopped operation tells us it is done, which removes it from both
    // lists; it goes back to wait behind every waiting one afterwards.
    preempted->stop();
    // The lock was free during stop(), so the lists may have changed. Checking both keeps the
    // operation from being listed twice.
    std::lock_guard hold(mutex_);
    if (!holds(waiting_, preempted.get()) && !holds(running_, preempted.get())) {
      waiting_.push_back(preempted);
    }
  }
  if (run) runOperation(operation);
}

void BLOperationQueue::cancelAllOperations() {
  std::vector<OperationPtr> running;
  {
    std::lock_guard hold(mutex_);
    waiting_.clear();
    // The copy keeps each operation alive and the loop valid while stop() removes entries from
    // running_.
    running = running_;
  }
  for (const auto& operation : running) operation->stop();
}

void BLOperationQueue::pauseOperationsByParentTaskId(const std::string& parentTaskId,
                                                      bool autoRunNext) {
  std::vector<OperationPtr> running;
  {
    std::lock_guard hold(mutex_);
    // The folder's waiting operations go first, under the same lock, so a slot freed by cancel()
    // below is not filled by one of them.
    std::erase_if(waiting_, [&](const OperationPtr& item) { return parentIdOf(item) == parentTaskId; });
    for (const auto& item : running_) {
      if (parentIdOf(item) == parentTaskId) running.push_back(item);
    }
  }
  for (const auto& operation : running) {
    if (autoRunNext) operation->cancel();
    else operation->stop();
  }
}

void BLOperationQueue::cancelOperationByTask(const std::shared_ptr<QKTaskInfo>& taskInfo) {
  if (!taskInfo) return;
  const std::string taskId = taskInfo->taskId();
  // Read once, so the operations all take the same state even if the record changes meanwhile.
  const int32_t state = taskInfo->task_state();
  auto takeState = [state](const OperationPtr& item) {
    if (auto info = item->getTaskInfo()) info->update([state](QKTaskInfoFields& f) { f.task_state = state; });
  };
  std::vector<OperationPtr> running;
  {
    std::lock_guard hold(mutex_);
    std::erase_if(waiting_, [&](const OperationPtr& item) {
      if (taskIdOf(item) != taskId) return false;
      takeState(item);
      return true;
    });
    for (const auto& item : running_) {
      if (taskIdOf(item) == taskId) running.push_back(item);
    }
  }
  for (const auto& operation : running) {
    // The state is set before cancel(), so code that runs during the cancel already sees it.
    takeState(operation);
    operation->cancel();
  }
}

// Unlike cancelOperationByTask(), leaves the state in the operations' records as it is.
void BLOperationQueue::cancelOperationsByTaskid(const std::string& taskId) {
  std::vector<OperationPtr> running;
  {
    std::lock_guard hold(mutex_);
    std::erase_if(waiting_, [&](const OperationPtr& item) { return taskIdOf(item) == taskId; });
    for (const auto& item : running_) {
      if (taskIdOf(item) == taskId) running.push_back(item);
    }
  }
  for (const auto& operation : running) operation->cancel();
}

void BLOperationQueue::runOperation(const OperationPtr& operation) {
  if (operation) operation->runInQueue(sharedAs<BLOperationQueue>());
}

// Clears both lists because cancel() or stop() may also be called on a waiting operation.
// runNext() takes the same non-recursive lock, so it has to be called after the block ends.
void BLOperationQueue::operationDone(BLOperation* operation, bool autoRunNext) {
  {
    std::lock_guard hold(mutex_);
    drop(running_, operation);
    drop(waiting_, operation);
  }
  if (autoRunNext) runNext();
}

// Starts at most one operation per call.
void BLOperationQueue::runNext() {
  OperationPtr next;
  {
    std::lock_guard hold(mutex_);
    if (waiting_.empty() || static_cast<int64_t>(running_.size()) >= maxConcurrentOperationCount_) {
      return;
    }
    next = waiting_.front();
    waiting_.erase(waiting_.begin());
    running_.push_back(next);
  }
  // An operation that finishes inside start() comes back here through operationDone(), so a row of
  // such operations runs nested.
  runOperation(next);
}
