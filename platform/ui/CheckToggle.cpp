#include "platform/ui/CheckToggle.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(CheckToggle, UIView);

CheckToggle::CheckToggle(const CGRect& frame) : UIView(frame) {}

void CheckToggle::setOn(bool on, bool animated) {
  on_ = on;
  if (!animated) {
    animating_ = false;
    return;
  }
  animating_ = true;
  long generation = ++animationCount_;
  std::weak_ptr<Object> weak = weak_from_this();
  MainQueue::shared().after(
      std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(std::max(0.0, animationDuration_))),
      [weak, generation] {
        auto self = std::static_pointer_cast<CheckToggle>(weak.lock());
        // A later switch restarted the animation: only its end counts.
        if (!self || generation != self->animationCount_ || !self->animating_) return;
        self->animating_ = false;
        if (auto* delegate = self->delegate()) delegate->animationDidStopForCheckBox(*self);
      });
}

void CheckToggle::tap() {
  if (!isUserInteractionEnabled()) return;
  auto keep = weak_from_this().lock();
  setOn(!on_, true);
  if (auto* delegate = this->delegate()) delegate->didTapCheckBox(*this);
}

std::string CheckToggle::describeSelf() const {
  std::string out = UIView::describeSelf();
  if (on_) out += " on";
  if (animating_) out += " animating";
  return out;
}

}  // namespace platform
