#pragma once

#include <optional>
#include <string>

#include "platform/ui/UIControl.h"

namespace platform {

// An on/off switch of the platform's fixed size. Setting the state in code
// sends nothing; when the user flips it, it changes state and then sends
// its value-changed actions (testing/UITestSupport.h plays the user).
class UISwitch : public UIControl {
  QK_OBJECT(UISwitch)

 public:
  static constexpr CGSize kSize{51, 31};

  UISwitch();
  // Made at kSize, at the frame's origin.
  explicit UISwitch(const CGRect& frame);

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);

  const std::optional<UIColor>& onTintColor() const { return onTintColor_; }
  void setOnTintColor(std::optional<UIColor> color) { onTintColor_ = color; }

  CGSize sizeThatFits(const CGSize& size) const override;
  // A rounded track, filled with the on colour while on, and the round knob
  // at the side of the state; faded while disabled.
  void drawRect(const CGRect& rect) const override;

 protected:
  // The control's facts, then ` on` or ` off`.
  std::string describeSelf() const override;

 private:
  bool on_ = false;
  std::optional<UIColor> onTintColor_;
};

}  // namespace platform
