#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/Object.h"

// A timer of the main queue that holds its target weakly: a timer whose
// target has gone away stops at its next firing without calling anything.
// The target's method gets the timer as its argument.
//
// There is no plain initialiser: a timer is made started, by
// timerWithTimeInterval or initWithFireTime. Releasing the last reference
// invalidates it.
//
// Threading: firings run on the main thread; invalidate() and the property
// reads may come from any thread. The target is called without the timer's
// lock held, so it may invalidate the timer or read it from the call.
class QKTimer : public platform::Object {
  QK_OBJECT(QKTimer)

  struct Passkey {};

 public:
  template <class C>
  using Method = void (C::*)(QKTimer& timer);

  // Sends the message to the target, which is live.
  using Selector = std::function<void(void* target, QKTimer& timer)>;

  QKTimer(Passkey, double interval, std::weak_ptr<void> target, Selector selector, bool repeats);
  ~QKTimer() override;

  // A started timer whose first firing comes one interval from now.
  template <class T, class C>
  requires std::is_convertible_v<T*, C*>
  static std::shared_ptr<QKTimer> timerWithTimeInterval(double interval,
                                                        const std::shared_ptr<T>& target,
                                                        Method<C> selector,
                                                        bool repeats) {
    return initWithFireTime(interval, interval, target, selector, repeats);
  }

  // A started timer whose first firing comes fireTime seconds from now, then
  // (when it repeats) every interval.
  template <class T, class C>
  requires std::is_convertible_v<T*, C*>
  static std::shared_ptr<QKTimer> initWithFireTime(double fireTime,
                                                   double interval,
                                                   const std::shared_ptr<T>& target,
                                                   Method<C> selector,
                                                   bool repeats) {
    Selector send;
    if (selector) {
      send = [selector](void* object, QKTimer& timer) {
        (static_cast<T*>(object)->*selector)(timer);
      };
    }
    return start(fireTime, interval, std::weak_ptr<void>(target), std::move(send), repeats);
  }

  // One firing now: the target's message when the target is still there;
  // then a timer that does not repeat, or whose target has gone, is
  // invalidated. An invalid timer does nothing.
  void fire();
  // Stops the timer for good; later calls do nothing.
  void invalidate();

  bool repeats() const { return repeats_; }
  double timeInterval() const { return timeInterval_; }
  bool isValid() const;

 private:
  static std::shared_ptr<QKTimer> start(double fireTime,
                                        double interval,
                                        std::weak_ptr<void> target,
                                        Selector selector,
                                        bool repeats);

  // Fixed at creation, so read without the lock.
  const double timeInterval_;
  const bool repeats_;
  const Selector selector_;

  mutable std::mutex mutex_;
  bool valid_ = true;
  std::weak_ptr<void> target_;
  std::shared_ptr<platform::NSTimer> source_;
};
