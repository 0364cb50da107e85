#pragma once

#include "platform/ui/UIView.h"

namespace platform {

// The bar across the top of a navigation controller's view.
class UINavigationBar : public UIView {
  QK_OBJECT(UINavigationBar)

 public:
  static constexpr CGFloat kHeight = 44;
};

}  // namespace platform
