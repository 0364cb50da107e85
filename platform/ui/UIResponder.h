#pragma once

#include <memory>

#include "platform/foundation/Object.h"

namespace platform {

class UIEvent;

// The base of everything that takes part in event handling: views, view
// controllers, the application and its delegate.
class UIResponder : public Object {
  QK_OBJECT(UIResponder)

 public:
  // The next object of the responder chain, or none at its end: a view's
  // controller when it is that controller's root view, else its superview;
  // a controller's view's superview, else its presenter, else its parent.
  virtual std::shared_ptr<UIResponder> nextResponder() const { return nullptr; }

  // The phases of one touch, each given to the view it began on (the hit
  // view); the defaults pass them on to the next responder. A touch that
  // began ends once: with touchesEnded when the finger lifts, or with
  // touchesCancelled when a gesture recogniser of the view or of one above
  // it takes the touch (a pan or long press once it begins, a tap once it
  // recognises) or the finger leaves the window.
  virtual void touchesBegan(const UIEvent* event) {
    if (auto next = nextResponder()) next->touchesBegan(event);
  }
  virtual void touchesMoved(const UIEvent* event) {
    if (auto next = nextResponder()) next->touchesMoved(event);
  }
  virtual void touchesEnded(const UIEvent* event) {
    if (auto next = nextResponder()) next->touchesEnded(event);
  }
  virtual void touchesCancelled(const UIEvent* event) {
    if (auto next = nextResponder()) next->touchesCancelled(event);
  }
};

}  // namespace platform
