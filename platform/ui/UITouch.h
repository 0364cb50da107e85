#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class UIView;

enum class UITouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// One finger on the screen. Headless, touches are only made by tests and the
// test hooks; the location is kept in the coordinates of the touched view.
class UITouch : public Object {
  QK_OBJECT(UITouch)

 public:
  UITouch(const std::shared_ptr<UIView>& view, const CGPoint& location);

  std::shared_ptr<UIView> view() const { return view_.lock(); }
  UITouchPhase phase() const { return phase_; }
  void setPhase(UITouchPhase phase) { phase_ = phase; }
  unsigned long tapCount() const { return tapCount_; }
  void setTapCount(unsigned long count) { tapCount_ = count; }

  // The location in the given view's coordinates; nullptr means the
  // coordinates of the touched view's root.
  CGPoint locationInView(const UIView* view) const;
  void setLocation(const CGPoint& locationInTouchedView) { location_ = locationInTouchedView; }

 private:
  std::weak_ptr<UIView> view_;
  CGPoint location_;
  UITouchPhase phase_ = UITouchPhase::Began;
  unsigned long tapCount_ = 1;
};

}  // namespace platform
