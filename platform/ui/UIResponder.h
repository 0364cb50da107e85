#pragma once

#include "platform/foundation/Object.h"

namespace platform {

// The base of everything that takes part in event handling: views, view
// controllers, the application and its delegate.
class UIResponder : public Object {
  QK_OBJECT(UIResponder)
};

}  // namespace platform
