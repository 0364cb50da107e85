/*
 * Builds a white toolbar that holds one confirm button and passes its tap to a stored block. The
 * button is made on the first call of its accessor, which the constructor makes, and later calls
 * return the same one. The title setter and layout go through that accessor too.
 */
#include "links/settings/QKDeliverySettingBottomBar.h"

#include "foundation/ui/QKImageHelper.h"
#include "links/settings/QKDeliverySettingColors.h"
#include "platform/ui/CALayer.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKDeliverySettingBottomBar, platform::UIToolbar);

QKDeliverySettingBottomBar::QKDeliverySettingBottomBar(const platform::CGRect& frame)
    : platform::UIToolbar(frame) {
  setBackgroundColor(platform::UIColor::whiteColor());
  // White everywhere: no hairline above the bar.
  setBackgroundImage(qk_imageWithColor(platform::UIColor::whiteColor()));
  setShadowImage(qk_imageWithColor(platform::UIColor::whiteColor()));
  addSubview(confirmButton());
}

const std::shared_ptr<platform::UIButton>& QKDeliverySettingBottomBar::confirmButton() {
  if (!confirmButton_) {
    using platform::UIControlStateDisabled;
    using platform::UIControlStateHighlighted;
    using platform::UIControlStateNormal;
    confirmButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    const platform::UIColor blue = qk_deliverySettingRGB(44, 125, 241);
    confirmButton_->setTitleColor(platform::UIColor::whiteColor(), UIControlStateNormal);
    confirmButton_->setBackgroundImage(qk_imageWithColor(blue), UIControlStateNormal);
    // Pressing swaps the colours: blue text on white in place of white on blue.
    confirmButton_->setTitleColor(blue, UIControlStateHighlighted);
    confirmButton_->setBackgroundImage(qk_imageWithColor(platform::UIColor::whiteColor()),
                                       UIControlStateHighlighted);
    confirmButton_->setBackgroundImage(qk_imageWithColor(qk_deliverySettingRGB(146, 156, 169)),
                                       UIControlStateDisabled);
    confirmButton_->layer().setCornerRadius(2);
    // The fill is an image, so the corner radius shows on it only when the button clips to its
    // bounds.
    confirmButton_->setClipsToBounds(true);
    // The button lives inside the bar, so it never outlives it.
    confirmButton_->addAction(
        [this](platform::UIControl&, const platform::UIEvent*) { confirmButtonTaped(); },
        platform::UIControlEventTouchUpInside);
  }
  return confirmButton_;
}

void QKDeliverySettingBottomBar::setTitle(std::string title) {
  title_ = std::move(title);
  confirmButton()->setTitle(title_, platform::UIControlStateNormal);
}

void QKDeliverySettingBottomBar::confirmButtonTaped() {
  // Without a block the tap does nothing; calling an empty std::function would throw.
  if (confirmBlock_) confirmBlock_();
}

void QKDeliverySettingBottomBar::layoutSubviews() {
  platform::UIToolbar::layoutSubviews();
  const platform::CGRect b = bounds();
  // Margins of 16 at the sides and 10 above and below: a bar of 375 by 64 gives a button of 343 by
  // 44. It is set after the base class has done its own layout.
  confirmButton()->setFrame({16, 10, b.width() - 32, b.height() - 20});
}
