#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/Object.h"

// A timer on the main queue that holds its target weakly: a page that goes
// away is never kept alive, nor called, by its auto-hide timer. It starts
// suspended; a one-shot timer, or one whose target has gone, ends after it
// fires. The getters and invalidate() may be called from any thread; it
// fires on the main queue.
class QKImagePickerTimer : public platform::Object {
  QK_OBJECT(QKImagePickerTimer)

 public:
  // What the target is sent at each firing, with the timer.
  using Selector = std::function<void(platform::Object& target, QKImagePickerTimer& timer)>;

  // The first firing after the interval, then every interval.
  static std::shared_ptr<QKImagePickerTimer> timerWithTimeInterval(
      double interval,
      const std::shared_ptr<platform::Object>& target,
      Selector selector,
      bool repeats);
  QKImagePickerTimer(double fireTime,
                     double interval,
                     const std::shared_ptr<platform::Object>& target,
                     Selector selector,
                     bool repeats);
  ~QKImagePickerTimer() override;

  bool isValid() const;
  double timeInterval() const;
  bool repeats() const;

  // Once; a timer that is no longer valid stays still.
  void start();
  void fire();
  void invalidate();

 private:
  void schedule(double seconds);

  mutable std::mutex lock_;
  bool valid_ = true;
  bool started_ = false;
  double fireTime_ = 0;
  double timeInterval_ = 0;
  bool repeats_ = false;
  std::weak_ptr<platform::Object> target_;
  Selector selector_;
  // Bumped by invalidate(): a firing scheduled before it is dropped.
  uint64_t generation_ = 0;
};
