/*
 * Draws the switch from its on/off state at a size that callers cannot change through the initial
 * frame or sizeThatFits. Drawing goes from back to front: track, white inside while off, knob
 * shadow, knob.
 */
#include "platform/ui/UISwitch.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/ControlColors.h"

namespace platform {

QK_CLASS(UISwitch, UIControl);

UISwitch::UISwitch() : UISwitch(CGRect{}) {}

// Only the origin of the frame is used; its width and height give way to kSize.
UISwitch::UISwitch(const CGRect& frame) : UIControl(CGRect{frame.origin, kSize}) {}

void UISwitch::setOn(bool on, bool /*animated*/) {
  on_ = on;
}

CGSize UISwitch::sizeThatFits(const CGSize& /*size*/) const {
  return kSize;
}

void UISwitch::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area{0, 0, kSize.width, kSize.height};
  const CGFloat radius = area.height() / 2;
  if (!isEnabled()) context->setAlpha(0.5);
  context->beginPath();
  context->addRoundedRect(area, radius);
  context->setFillColor(on_ ? onTintColor_.value_or(controlcolors::switchOn())
                            : controlcolors::switchTrack());
  context->fillPath();
  if (!on_) {  // the white inside of the track, a rim left round it
    context->beginPath();
    // Leaves a rim of 1.5 points: the inside is 48 by 28, and its radius drops from 15.5 to 14 to
    // keep the ends round.
    context->addRoundedRect({1.5, 1.5, area.width() - 3, area.height() - 3}, radius - 1.5);
    context->setFillColor(UIColor::whiteColor());
    context->fillPath();
  }
  constexpr CGFloat kInset = 2;
  const CGFloat knob = area.height() - 2 * kInset;
  // The knob is 31 - 4 = 27 across, so its left edge is at 51 - 2 - 27 = 22 while on and at 2
  // while off.
  const CGRect knobRect{on_ ? area.width() - kInset - knob : kInset, kInset, knob, knob};
  context->setFillColor(UIColor::colorWithWhite(0, 0.12));
  context->fillEllipseInRect({knobRect.minX() - 0.5, knobRect.minY() + 0.5, knob + 1, knob + 1});
  context->setFillColor(UIColor::whiteColor());
  context->fillEllipseInRect(knobRect);
}

std::string UISwitch::describeSelf() const {
  return UIControl::describeSelf() + (on_ ? " on" : " off");
}

}  // namespace platform
