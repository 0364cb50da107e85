/*
 * Keeps an on/off state and draws it as a ring, with a check mark when on. The state changes at
 * once in setOn; an animated switch also raises a flag and queues a main-queue block that lowers
 * it after the duration and tells the delegate. Drawing reads the state but not the flag, so no
 * in-between frames appear.
 */
#include "platform/ui/CheckToggle.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(CheckToggle, UIView);

CheckToggle::CheckToggle(const CGRect& frame) : UIView(frame) {}

void CheckToggle::setOn(bool on, bool animated) {
  on_ = on;
  if (!animated) {
    // The count stays as it is here: a block still pending finds the flag down and reports no end.
    animating_ = false;
    return;
  }
  animating_ = true;
  long generation = ++animationCount_;
  // Weak, so a pending block does not keep a dropped toggle alive.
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
  // Holds the toggle until the end of the call, even if the delegate releases its last other
  // owner.
  auto keep = weak_from_this().lock();
  setOn(!on_, true);
  if (auto* delegate = this->delegate()) delegate->didTapCheckBox(*this);
}

void CheckToggle::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area = bounds();
  const CGFloat side = std::min(area.width(), area.height());
  if (side <= lineWidth_) return;
  // A stroke straddles its path, so half its width goes inside: in 20 by 20 bounds with width 2,
  // the ring is 18 wide, starts at 1 and its ink reaches 0 to 20.
  const CGFloat inset = lineWidth_ / 2;
  const CGRect ring{area.midX() - side / 2 + inset, area.midY() - side / 2 + inset,
                    side - lineWidth_, side - lineWidth_};
  context->setFillColor(on_ ? onFillColor_ : offFillColor_);
  context->fillEllipseInRect(ring);
  context->setLineWidth(lineWidth_);
  context->setStrokeColor(on_ ? onTintColor_ : tintColor_);
  context->strokeEllipseInRect(ring);
  if (!on_) return;
  context->setStrokeColor(onCheckColor_);
  // Side 24 gives 2 points; below 18 the floor of 1.5 holds.
  context->setLineWidth(std::max<CGFloat>(1.5, side / 12));
  context->setLineCap(CGLineCap::kRound);
  context->beginPath();
  context->moveToPoint(ring.minX() + ring.width() * 0.27, ring.minY() + ring.height() * 0.52);
  context->addLineToPoint(ring.minX() + ring.width() * 0.44, ring.minY() + ring.height() * 0.68);
  context->addLineToPoint(ring.minX() + ring.width() * 0.74, ring.minY() + ring.height() * 0.36);
  context->strokePath();
}

std::string CheckToggle::describeSelf() const {
  std::string out = UIView::describeSelf();
  if (on_) out += " on";
  if (animating_) out += " animating";
  return out;
}

}  // namespace platform
