#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIGestureRecognizer.h"

namespace platform {

class UIView;
class UIPanGestureRecognizer;

// One finger on a view, as the touch system would report it: the touch
// begins on the view (touchesBegan goes to it and up its responder chain),
// then the view's pan recogniser follows the finger through the points,
// its location and translation moving with it, and ends as told; as it
// begins it cancels the view's touch (touchesCancelled). A finger that does
// not move leaves the recogniser possible: a tap. Without a pan that takes
// it, the view hears the moves and the end (touchesEnded, or
// touchesCancelled when told to cancel). Main thread.
class UITouchSequence {
 public:
  // Points in the view's coordinates, the first where the finger lands.
  // Answers whether the pan was recognised (began).
  static bool drag(UIView& view,
                   const std::vector<CGPoint>& points,
                   UIGestureRecognizerState end = UIGestureRecognizerState::Ended);
  // The first enabled pan recogniser attached to the view.
  static std::shared_ptr<UIPanGestureRecognizer> panRecognizerOf(const UIView& view);
};

}  // namespace platform
