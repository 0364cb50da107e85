#pragma once

#include "platform/ui/UIView.h"

namespace platform {

// The bar across the bottom of a tab bar controller's view.
class UITabBar : public UIView {
  QK_OBJECT(UITabBar)

 public:
  static constexpr CGFloat kHeight = 49;
};

}  // namespace platform
