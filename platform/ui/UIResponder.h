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

  // A finger came down on the hit view; the default passes it on to the
  // next responder.
  virtual void touchesBegan(const UIEvent* event) {
    if (auto next = nextResponder()) next->touchesBegan(event);
  }
};

}  // namespace platform
