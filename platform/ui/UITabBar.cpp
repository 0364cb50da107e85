/*
 * Lays out the tab buttons and an optional centre button in equal slots. The setters only take out
 * old views and ask for a layout; layoutSubviews adds the new ones, so they join the bar at the
 * next pass.
 */
#include "platform/ui/UITabBar.h"

#include <algorithm>

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UITabBar, UIView);

void UITabBar::setTabButtons(std::vector<std::shared_ptr<UIView>> buttons) {
  for (auto& old : tabButtons_) {
    // A button that has since moved to another parent is left there.
    if (old->superview().get() == this) old->removeFromSuperview();
  }
  tabButtons_ = std::move(buttons);
  setNeedsLayout();
}

void UITabBar::setCenterButton(std::shared_ptr<UIView> button, size_t index, CGFloat centerYOffset) {
  if (centerButton_ && centerButton_->superview().get() == this) centerButton_->removeFromSuperview();
  centerButton_ = std::move(button);
  centerIndex_ = index;
  centerYOffset_ = centerYOffset;
  setNeedsLayout();
}

void UITabBar::layoutSubviews() {
  const size_t slots = tabButtons_.size() + (centerButton_ ? 1 : 0);
  if (slots == 0) return;
  const CGRect b = bounds();
  const CGFloat width = b.width() / static_cast<CGFloat>(slots);
  // The buttons stand in the top 49 points; a taller bar keeps the rest free
  // for the home indicator.
  const CGFloat rowHeight = std::min(b.height(), kHeight);
  size_t slot = 0;
  // Four buttons and a centre index of 2 in a bar 375 wide make five slots of 75: the buttons take
  // 0, 1, 3 and 4, and the centre button's middle is at 187.5. An index past the buttons means the
  // last slot; without a centre button the value matches no slot.
  size_t centerSlot = centerButton_ ? std::min(centerIndex_, tabButtons_.size()) : slots;
  for (const auto& button : tabButtons_) {
    if (slot == centerSlot) ++slot;
    if (button->superview().get() != this) addSubview(button);
    button->setFrame({b.minX() + width * static_cast<CGFloat>(slot), b.minY(), width, rowHeight});
    ++slot;
  }
  if (centerButton_) {
    if (centerButton_->superview().get() != this) addSubview(centerButton_);
    centerButton_->setCenter({b.minX() + width * (static_cast<CGFloat>(centerSlot) + 0.5),
                              b.minY() + rowHeight / 2 + centerYOffset_});
  }
}

}  // namespace platform
