#include "platform/foundation/NSThread.h"

#include <thread>
#include <utility>

#include "platform/foundation/Check.h"

namespace platform {

namespace {

// Set on a started thread by the first task of its run loop.
thread_local std::weak_ptr<NSThread> tCurrentThread;
thread_local const NSThread* tCurrentThreadAddress = nullptr;

// Hands the reference to a run loop's queue to a task of its own, so that
// neither cancel() nor the destructor waits for the thread to finish (unless
// the task already ran when ours goes). Ours is kept until async() returns:
// the queue must outlive the call.
void releaseLater(std::shared_ptr<DispatchQueue> queue) {
  if (queue) queue->async([queue] {});
}

}  // namespace

NSThread::NSThread() = default;

NSThread::NSThread(MainTag)
    : isMain_(true),
      // Not owned: the main queue lives as long as the process.
      queue_(std::shared_ptr<DispatchQueue>(std::shared_ptr<void>(), &DispatchQueue::main())) {}

NSThread::~NSThread() {
  if (!isMain_) releaseLater(std::move(queue_));
}

const std::shared_ptr<NSThread>& NSThread::mainThread() {
  static const auto* thread =
      new std::shared_ptr<NSThread>(std::shared_ptr<NSThread>(new NSThread(MainTag{})));
  return *thread;
}

std::shared_ptr<NSThread> NSThread::currentThread() {
  if (platform::isMainThread()) return mainThread();
  return tCurrentThread.lock();
}

bool NSThread::isMainThread() {
  return platform::isMainThread();
}

void NSThread::detachNewThreadWithBlock(Task block) {
  if (!block) return;
  std::thread(std::move(block)).detach();
}

void NSThread::start() {
  if (isMain_) return;
  std::shared_ptr<DispatchQueue> queue;
  {
    std::lock_guard lock(mutex_);
    if (queue_ || cancelled_) return;
    queue_ = DispatchQueue::serial("NSThread");
    queue = queue_;
  }
  auto self = std::static_pointer_cast<NSThread>(weak_from_this().lock());
  queue->async([weak = std::weak_ptr<NSThread>(self), address = this] {
    tCurrentThread = weak;
    tCurrentThreadAddress = address;
  });
}

void NSThread::cancel() {
  if (isMain_) {
    programmingError("the main thread cannot be cancelled");
    return;
  }
  std::shared_ptr<DispatchQueue> queue;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    queue = std::move(queue_);
  }
  releaseLater(std::move(queue));
}

bool NSThread::isCancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

bool NSThread::isExecuting() const {
  return queue() != nullptr;
}

bool NSThread::isCurrent() const {
  if (isMain_) return platform::isMainThread();
  return tCurrentThreadAddress == this;
}

std::shared_ptr<DispatchQueue> NSThread::queue() const {
  std::lock_guard lock(mutex_);
  return queue_;
}

bool NSThread::perform(Task task) {
  auto queue = this->queue();
  if (!queue) return false;
  queue->async(std::move(task));
  return true;
}

bool NSThread::performAfter(Clock::duration delay, Task task) {
  auto queue = this->queue();
  if (!queue) return false;
  queue->after(delay, std::move(task));
  return true;
}

bool NSThread::performAndWait(const Task& task) {
  if (isCurrent()) {
    task();
    return true;
  }
  auto queue = this->queue();
  if (!queue) return false;
  queue->sync(task);
  return true;
}

}  // namespace platform
