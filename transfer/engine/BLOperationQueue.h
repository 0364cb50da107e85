#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "transfer/engine/QKTaskInfo.h"

class BLOperationQueue;

// A unit of a BLOperationQueue. Idle (isCanceled() true) from creation and
// whenever it is not running; runInQueue() starts an idle one, cancel() and
// stop() end it and tell the queue, which then starts the next waiting
// operation (cancel) or nothing (stop). Thread-safe.
class BLOperation : public platform::Object {
  QK_OBJECT(BLOperation)

 public:
  ~BLOperation() override;

  bool isCanceled() const { return isCanceled_.load(); }
  std::shared_ptr<BLOperationQueue> queue() const;
  void setQueue(const std::shared_ptr<BLOperationQueue>& queue);

  // Starts the operation when it is idle; a running one is left alone.
  void runInQueue(const std::shared_ptr<BLOperationQueue>& queue);

  virtual void start() {}
  virtual void cancel();
  virtual void stop();

  // The transfer record the queue matches by task id and parent id; none in
  // the base.
  virtual std::shared_ptr<QKTaskInfo> getTaskInfo() const { return nullptr; }

 protected:
  // Marks the operation idle and tells the queue, with or without starting
  // the next one.
  void finish(bool autoRunNext);

 private:
  std::atomic<bool> isCanceled_{true};
  mutable std::mutex mutex_;
  std::weak_ptr<BLOperationQueue> queue_;
};

// Running and waiting operations, both first in first out, with a limit of
// running ones (1 by default). The lists are guarded by one lock, which is
// never held while an operation is started, cancelled or stopped, so an
// operation may call back into the queue from those calls.
class BLOperationQueue : public platform::Object {
  QK_OBJECT(BLOperationQueue)

 public:
  using OperationPtr = std::shared_ptr<BLOperation>;

  static std::shared_ptr<BLOperationQueue> make() { return std::make_shared<BLOperationQueue>(); }

  int64_t maxConcurrentOperationCount() const;
  void setMaxConcurrentOperationCount(int64_t count);
  std::vector<OperationPtr> runningQueue() const;
  std::vector<OperationPtr> waittingQueue() const;

  // Runs the operation at once while fewer than the limit run, else queues
  // it at the end of the waiting list unless it waits already.
  void addOperation(const OperationPtr& operation);
  // Runs the operation now; when the queue is full, the oldest running one
  // is stopped and waits at the end of the waiting list. A running
  // operation is left alone.
  void excuteOperation(const OperationPtr& operation);
  // Empties the waiting list and stops every running operation.
  void cancelAllOperations();
  void pauseOperationsByParentTaskId(const std::string& parentTaskId) {
    pauseOperationsByParentTaskId(parentTaskId, true);
  }
  // Drops the waiting operations of a folder's files; running ones get
  // cancel() (autoRunNext) or stop().
  void pauseOperationsByParentTaskId(const std::string& parentTaskId, bool autoRunNext);
  // The operations of the record's transfer take over its state; waiting
  // ones are dropped, running ones cancelled.
  void cancelOperationByTask(const std::shared_ptr<QKTaskInfo>& taskInfo);
  void cancelOperationsByTaskid(const std::string& taskId);

  void runOperation(const OperationPtr& operation);
  void operationDone(BLOperation* operation) { operationDone(operation, true); }
  // Forgets the operation; with the flag the next waiting one starts.
  void operationDone(BLOperation* operation, bool autoRunNext);
  // Starts the first waiting operation, only while fewer than the limit run.
  void runNext();

 private:
  static bool holds(const std::vector<OperationPtr>& list, const BLOperation* operation);
  static void drop(std::vector<OperationPtr>& list, const BLOperation* operation);
  static std::string taskIdOf(const OperationPtr& operation);
  static std::string parentIdOf(const OperationPtr& operation);

  mutable std::mutex mutex_;
  int64_t maxConcurrentOperationCount_ = 1;
  std::vector<OperationPtr> running_;
  std::vector<OperationPtr> waiting_;
};
