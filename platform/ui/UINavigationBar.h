#pragma once

#include <optional>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UITextAttributes.h"
#include "platform/ui/UIView.h"

namespace platform {

// The bar across the top of a navigation controller's view. A bar takes the
// look recorded in appearance() when it is made; changing the appearance
// later leaves existing bars as they are.
class UINavigationBar : public UIView {
  QK_OBJECT(UINavigationBar)

 public:
  static constexpr CGFloat kHeight = 44;

  // What is set on the appearance proxy of all navigation bars.
  struct Appearance {
    std::optional<UIColor> barTintColor;
    std::optional<UIColor> tintColor;
    std::optional<UITextAttributes> titleTextAttributes;
  };
  // Main thread only; UIApplication::resetForTesting() clears it.
  static Appearance& appearance();

  UINavigationBar();

  // The bar's background colour; none is the platform's translucent white.
  const std::optional<UIColor>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<UIColor> color) { barTintColor_ = color; }
  // The colour of the bar's buttons.
  const std::optional<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<UIColor> color) { tintColor_ = color; }
  // None until set (the platform's own title look).
  const std::optional<UITextAttributes>& titleTextAttributes() const {
    return titleTextAttributes_;
  }
  void setTitleTextAttributes(std::optional<UITextAttributes> attributes) {
    titleTextAttributes_ = std::move(attributes);
  }

 private:
  std::optional<UIColor> barTintColor_;
  std::optional<UIColor> tintColor_;
  std::optional<UITextAttributes> titleTextAttributes_;
};

}  // namespace platform
