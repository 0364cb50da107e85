/*
 * Paints the toolbar white, shadow included, and lays one button over it, sized as the bounds less
 * the insets. The constructor adds the button and places it; later layout passes and inset changes
 * place it again.
 */
#include "ui/screens/QKBottomButton.h"

#include <algorithm>

#include "foundation/ui/QKImageHelper.h"
#include "platform/ui/CALayer.h"

namespace {

platform::UIColor bottomButtonBlue() {
  return platform::UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0);
}

}  // namespace

QKBottomButton::QKBottomButton(const platform::CGRect& frame) : platform::UIToolbar(frame) {
  prepare();
  placeSubViews();
}

const std::shared_ptr<platform::UIButton>& QKBottomButton::button() {
  if (!button_) {
    button_ = std::make_shared<platform::UIButton>();
    button_->setBackgroundImage(qk_imageWithColor(bottomButtonBlue()),
                                platform::UIControlStateNormal);
    // Pressing swaps the colours: white fill with a blue title.
    button_->setBackgroundImage(qk_imageWithColor(platform::UIColor::whiteColor()),
                                platform::UIControlStateHighlighted);
    button_->setBackgroundImage(
        qk_imageWithColor(platform::UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0)),
        platform::UIControlStateDisabled);
    button_->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
    button_->setTitleColor(bottomButtonBlue(), platform::UIControlStateHighlighted);
    button_->layer().setCornerRadius(2);
    // Cuts the square background images to the rounded corners.
    button_->setClipsToBounds(true);
  }
  return button_;
}

void QKBottomButton::prepare() {
  setNeedsLayout();
  layoutIfNeeded();
  // The qualified name is needed because this class's own two-argument setBackgroundImage() hides
  // the toolbar's.
  platform::UIToolbar::setBackgroundImage(qk_imageWithColor(platform::UIColor::whiteColor()));
  setBackgroundColor(platform::UIColor::whiteColor());
  setShadowImage(qk_imageWithColor(platform::UIColor::whiteColor()));
  setNeedsLayout();
  layoutIfNeeded();
  // Added after the forced layout, so the button lies above any views the toolbar makes during it.
  addSubview(button());
}

void QKBottomButton::setButtonEdgeInsets(const platform::UIEdgeInsets& insets) {
  buttonEdgeInsets_ = insets;
  placeSubViews();
}

void QKBottomButton::placeSubViews() {
  auto bounds = this->bounds();
  const auto& in = buttonEdgeInsets_;
  // Clamped so that a small bar gives no negative size: a width of 20 with 16 on each side would
  // be -12 and becomes 0.
  button()->setFrame({in.left, in.top, std::max(0.0, bounds.width() - in.left - in.right),
                      std::max(0.0, bounds.height() - in.top - in.bottom)});
}

void QKBottomButton::layoutSubviews() {
  platform::UIToolbar::layoutSubviews();
  placeSubViews();
}
