#include "transfer/screens/picker/preview/QKImagePickerTimer.h"

#include <chrono>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKImagePickerTimer, platform::Object);

std::shared_ptr<QKImagePickerTimer> QKImagePickerTimer::timerWithTimeInterval(
    double interval,
    const std::shared_ptr<platform::Object>& target,
    Selector selector,
    bool repeats) {
  return std::make_shared<QKImagePickerTimer>(interval, interval, target, std::move(selector),
                                              repeats);
}

QKImagePickerTimer::QKImagePickerTimer(double fireTime,
                                       double interval,
                                       const std::shared_ptr<platform::Object>& target,
                                       Selector selector,
                                       bool repeats)
    : fireTime_(fireTime),
      timeInterval_(interval),
      repeats_(repeats),
      target_(target),
      selector_(std::move(selector)) {}

QKImagePickerTimer::~QKImagePickerTimer() {
  invalidate();
}

bool QKImagePickerTimer::isValid() const {
  std::lock_guard guard(lock_);
  return valid_;
}

double QKImagePickerTimer::timeInterval() const {
  std::lock_guard guard(lock_);
  return timeInterval_;
}

bool QKImagePickerTimer::repeats() const {
  std::lock_guard guard(lock_);
  return repeats_;
}

void QKImagePickerTimer::schedule(double seconds) {
  uint64_t generation;
  {
    std::lock_guard guard(lock_);
    generation = generation_;
  }
  std::weak_ptr<QKImagePickerTimer> weak = sharedAs<QKImagePickerTimer>();
  platform::DispatchQueue::main().after(
      std::chrono::duration_cast<platform::Clock::duration>(std::chrono::duration<double>(seconds)),
      [weak, generation] {
        auto self = weak.lock();
        if (!self) return;
        {
          std::lock_guard guard(self->lock_);
          if (!self->valid_ || self->generation_ != generation) return;
        }
        self->fire();
      });
}

void QKImagePickerTimer::start() {
  double first;
  {
    std::lock_guard guard(lock_);
    if (!valid_ || started_) return;
    started_ = true;
    first = fireTime_;
  }
  schedule(first);
}

void QKImagePickerTimer::fire() {
  std::shared_ptr<platform::Object> target;
  bool again;
  {
    std::lock_guard guard(lock_);
    if (!valid_) return;
    target = target_.lock();
    again = repeats_ && target;
  }
  if (target && selector_) selector_(*target, *this);
  if (again && isValid()) {
    schedule(timeInterval());
  } else {
    invalidate();
  }
}

void QKImagePickerTimer::invalidate() {
  std::lock_guard guard(lock_);
  if (!valid_) return;
  valid_ = false;
  ++generation_;
  target_.reset();
}
