/*
 * Supplies the tab bar controller with one process-wide plus button and the rules for placing it.
 * plusButtonClass bundles these as callbacks, through which the controller fetches the button, its
 * index and its vertical offset. A tap runs whatever block was set last, so the button itself
 * knows nothing of the home screen.
 */
#include "shell/QKHomePlusButton.h"

#include <algorithm>
#include <mutex>

#include "shell/QKSystemVersion.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKHomePlusButton, platform::UIButton);

using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIControlStateSelected;

QKHomePlusButton::QKHomePlusButton() {
  auto image = platform::UIImage::imageNamed("qk_home_menu_plus");
  setImage(image, UIControlStateNormal);
  setImage(image, UIControlStateHighlighted);
  setImage(image, UIControlStateSelected);
  titleLabel()->setFont(platform::UIFont::systemFontOfSize(9.5));
  titleLabel()->setTextAlignment(platform::NSTextAlignment::kCenter);
  sizeToFit();
  // Replaces the size that sizeToFit has just computed, so this line has to come second.
  setFrame({0, 0, 49, 49});
  // The action captures nothing and gets the button as its argument, so the button does not hold a
  // reference to itself.
  addAction([](platform::UIControl& control,
               const platform::UIEvent*) { static_cast<QKHomePlusButton&>(control).buttonTaped(); },
            platform::UIControlEventTouchUpInside);
}

std::shared_ptr<QKHomePlusButton> QKHomePlusButton::sharedButton() {
  static std::once_flag once;
  static std::shared_ptr<QKHomePlusButton> button;
  std::call_once(once, [] { button = std::make_shared<QKHomePlusButton>(); });
  return button;
}

std::shared_ptr<QKHomePlusButton> QKHomePlusButton::plusButton() {
  auto button = sharedButton();
  // A view has one superview, so the button leaves an earlier bar before a new one takes it.
  if (button->superview()) button->removeFromSuperview();
  return button;
}

platform::CGFloat QKHomePlusButton::constantOfPlusButtonCenterYOffsetForTabBarHeight(double) {
  const auto& device = platform::UIDevice::currentDevice();
  const bool phone = device.userInterfaceIdiom() != platform::UIUserInterfaceIdiom::Pad;
  const auto size = platform::UIScreen::mainScreen().bounds().size;
  const double shorter = std::min(size.width, size.height);
  const double longer = std::max(size.width, size.height);
  // Sorting the two sides makes the test independent of rotation: 375 x 812 and 812 x 375 both
  // give -17 from 11.0 on, while 414 x 736 gives 0 because its longer side is under 812.
  const bool tallPhone = qk_compareSystemVersion(device.systemVersion(), "11.0") >= 0 && phone &&
                         shorter >= 375 && longer >= 812;
  return tallPhone ? -17 : 0;
}

platform::PlusButtonClass QKHomePlusButton::plusButtonClass() {
  return {
      .plusButton = []() -> std::shared_ptr<platform::UIButton> { return plusButton(); },
      .indexOfPlusButtonInTabBar = [] { return indexOfPlusButtonInTabBar(); },
      .constantOfPlusButtonCenterYOffsetForTabBarHeight =
          [](platform::CGFloat height) {
            return constantOfPlusButtonCenterYOffsetForTabBarHeight(height);
          },
  };
}

void QKHomePlusButton::buttonTaped() {
  if (buttonTapedBlock_) buttonTapedBlock_();
}
