#include "platform/ui/UISwitch.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UISwitch, UIControl);

UISwitch::UISwitch() : UISwitch(CGRect{}) {}

UISwitch::UISwitch(const CGRect& frame) : UIControl(CGRect{frame.origin, kSize}) {}

void UISwitch::setOn(bool on, bool /*animated*/) {
  on_ = on;
}

CGSize UISwitch::sizeThatFits(const CGSize& /*size*/) const {
  return kSize;
}

std::string UISwitch::describeSelf() const {
  return UIControl::describeSelf() + (on_ ? " on" : " off");
}

}  // namespace platform
