/*
 * Drives the operation queue with operations that transfer nothing and only log their start, stop
 * and cancel, then compares that log with the running and waiting lists. A test adds operations
 * through the fixture, which also keeps them by name, and then acts either on the queue or on one
 * of the operations. The results are read right after the call, with no waiting, so the queue has
 * to finish its bookkeeping before the call returns.
 */
#include "transfer/engine/BLOperationQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace operation_queue_test {

// Writes what the queue did to it into a shared log.
class LoggedOperation : public BLOperation {
 public:
  // The log is held by reference and must outlive the operation. An operation without a parent
  // gets an empty parent id.
  LoggedOperation(std::string name, std::vector<std::string>& log, std::string parent = {})
      : name_(std::move(name)), log_(log) {
    QKTaskInfoFields fields;
    // Reads the member, because the parameter has already been moved from.
    fields.taskId = name_;
    fields.parentTaskId = std::move(parent);
    fields.task_state = kQKTaskStateWaiting;
    info_ = QKTaskInfo::withFields(fields);
  }
  // Does no work and does not finish by itself, so a started operation stays in the running list
  // until something stops or cancels it.
  void start() override { log_.push_back("start " + name_); }
  void cancel() override {
    // Logged before the base call, because that call can make the queue start the next operation:
    // "cancel a" has to come before "start b".
    log_.push_back("cancel " + name_);
    BLOperation::cancel();
  }
  void stop() override {
    log_.push_back("stop " + name_);
    BLOperation::stop();
  }
  std::shared_ptr<QKTaskInfo> getTaskInfo() const override { return info_; }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::shared_ptr<QKTaskInfo> info_;
};

class OperationQueueTest : public ::testing::Test {
 protected:
  std::shared_ptr<LoggedOperation> add(const std::string& name, const std::string& parent = {}) {
    auto operation = std::make_shared<LoggedOperation>(name, log_, parent);
    operations_[name] = operation;
    queue_->addOperation(operation);
    return operation;
  }
  std::string names(const std::vector<BLOperationQueue::OperationPtr>& list) const {
    std::string text;
    for (const auto& operation : list) {
      if (!text.empty()) text += ",";
      text += operation->getTaskInfo()->taskId();
    }
    return text;
  }
  std::string running() const { return names(queue_->runningQueue()); }
  std::string waiting() const { return names(queue_->waittingQueue()); }

  // Declared first and so destroyed last, after the map and the queue whose operations refer to
  // it.
  std::vector<std::string> log_;
  std::map<std::string, std::shared_ptr<LoggedOperation>> operations_;
  std::shared_ptr<BLOperationQueue> queue_ = BLOperationQueue::make();
};

TEST_F(OperationQueueTest, RunsOneAtATimeFirstInFirstOut) {
  add("a");
  add("b");
  add("c");
  // A second add of a waiting operation is ignored: the list stays "b,c" and does not become
  // "b,c,b".
  queue_->addOperation(operations_["b"]);
  EXPECT_EQ(running(), "a");
  EXPECT_EQ(waiting(), "b,c");
  // Cancelled on the operation, not through the queue, which still has to drop it and start the
  // next.
  operations_["a"]->cancel();
  EXPECT_EQ(running(), "b");
  operations_["b"]->cancel();
  operations_["c"]->cancel();
  EXPECT_EQ(log_, (std::vector<std::string>{"start a", "cancel a", "start b", "cancel b", "start c",
                                            "cancel c"}));
  EXPECT_EQ(running(), "");
  EXPECT_TRUE(operations_["c"]->isCanceled());
}

TEST_F(OperationQueueTest, RunNowStopsTheOldestAndQueuesItLast) {
  add("a");
  add("b");
  add("c");
  // The slot goes from "a" to "c" without "b" getting a turn; "a" moves behind "b", so waiting
  // goes from "b,c" to "b,a".
  queue_->excuteOperation(operations_["c"]);
  EXPECT_EQ(running(), "c");
  EXPECT_EQ(waiting(), "b,a");
  // Run-now of the running one changes nothing.
  queue_->excuteOperation(operations_["c"]);
  EXPECT_EQ(running(), "c");
  operations_["c"]->cancel();
  EXPECT_EQ(running(), "b");
  EXPECT_EQ(log_, (std::vector<std::string>{"start a", "stop a", "start c", "cancel c", "start b"}));
}

TEST_F(OperationQueueTest, StopStartsNothingAndAWaitingCancelDoesNotOverfillTheQueue) {
  add("a");
  add("b");
  add("c");
  // Unlike a cancel, a stop leaves the slot empty until runNext is called.
  operations_["a"]->stop();
  EXPECT_EQ(running(), "");
  EXPECT_EQ(waiting(), "b,c");
  queue_->runNext();
  EXPECT_EQ(running(), "b");
  // Cancelling a waiting one frees no slot: the next still waits.
  queue_->cancelOperationsByTaskid("c");
  queue_->addOperation(operations_["a"]);
  // By now "c" has left the queue, so cancelling it again must not start "a" beside the running
  // "b".
  operations_["c"]->cancel();
  EXPECT_EQ(running(), "b");
  EXPECT_EQ(waiting(), "a");
}

TEST_F(OperationQueueTest, RunInQueueStartsAnIdleOperationOnce) {
  auto a = add("a");
  // The add has already started it, so a second start must not appear in the log.
  a->runInQueue(queue_);
  EXPECT_EQ(log_, (std::vector<std::string>{"start a"}));
  EXPECT_FALSE(a->isCanceled());
}

TEST_F(OperationQueueTest, CancelAllEmptiesBothListsAndStartsNothing) {
  add("a");
  add("b");
  queue_->cancelAllOperations();
  EXPECT_EQ(running(), "");
  EXPECT_EQ(waiting(), "");
  // The running operation is stopped, not cancelled, and the waiting "b" leaves without a log
  // entry.
  EXPECT_EQ(log_, (std::vector<std::string>{"start a", "stop a"}));
}

TEST_F(OperationQueueTest, MatchesByParentAndTaskId) {
  struct Case {
    const char* name;
    std::function<void(BLOperationQueue&)> act;
    const char* running;
    const char* waiting;
    const char* lastLog;
  };
  const std::vector<Case> cases = {
      {"pause by parent, next runs", [](BLOperationQueue& q) { q.pauseOperationsByParentTaskId("f"); },
       "x", "", "start x"},
      {"pause by parent without next", [](BLOperationQueue& q) { q.pauseOperationsByParentTaskId("f", false); },
       "", "x", "stop f1"},
      {"cancel by id", [](BLOperationQueue& q) { q.cancelOperationsByTaskid("f2"); }, "f1", "x", "start f1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new log and queue, with "f1" running and "f2" and "x" waiting.
    // Pausing parent "f" removes both of its operations, which lets "x" start unless the second
    // argument is false.
    log_.clear();
    queue_ = BLOperationQueue::make();
    add("f1", "f");
    add("f2", "f");
    add("x");
    c.act(*queue_);
    EXPECT_EQ(running(), c.running);
    EXPECT_EQ(waiting(), c.waiting);
    EXPECT_EQ(log_.back(), c.lastLog);
  }
}

TEST_F(OperationQueueTest, CancelByTaskHandsOverTheRecordsState) {
  add("a");
  add("b");
  QKTaskInfoFields given;
  given.taskId = "b";
  given.task_state = kQKTaskStateFailed;
  queue_->cancelOperationByTask(QKTaskInfo::withFields(given));
  EXPECT_EQ(operations_["b"]->getTaskInfo()->task_state(), kQKTaskStateFailed);
  EXPECT_EQ(waiting(), "");
  // "b" is already gone, so cancelling the running "a" starts nothing and "cancel a" stays the
  // last entry.
  given.taskId = "a";
  given.task_state = kQKTaskStatePaused;
  queue_->cancelOperationByTask(QKTaskInfo::withFields(given));
  EXPECT_EQ(operations_["a"]->getTaskInfo()->task_state(), kQKTaskStatePaused);
  EXPECT_EQ(log_.back(), "cancel a");
}

}  // namespace operation_queue_test
