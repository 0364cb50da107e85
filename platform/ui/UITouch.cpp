/*
 * Converts a touch's stored location through the touched view, held weakly; once that view is
 * gone, the location returns unconverted.
 */
#include "platform/ui/UITouch.h"

#include "platform/ui/UIView.h"

namespace platform {

UITouch::UITouch(const std::shared_ptr<UIView>& view, const CGPoint& location)
    : view_(view), location_(location) {}

CGPoint UITouch::locationInView(const UIView* view) const {
  auto touched = view_.lock();
  if (!touched) return location_;
  return touched->convertPointToView(location_, view);
}

}  // namespace platform
