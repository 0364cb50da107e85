#include "ui/screens/QKBaseBackViewController.h"

#include <numbers>

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageGeometry.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"

namespace {

// The action of an item or button refers to its screen weakly: the screen
// owns them through its navigation item.
std::function<void()> goBack(const std::weak_ptr<QKBaseBackViewController>& weak) {
  return [weak] {
    if (auto screen = weak.lock()) screen->naviPopBack();
  };
}

}  // namespace

const std::shared_ptr<platform::UIBarButtonItem>& QKBaseBackViewController::backButton() {
  if (!backButton_) {
    auto back = goBack(sharedAs<QKBaseBackViewController>());
    backButton_ = std::make_shared<platform::UIBarButtonItem>(
        platform::UIImage::imageNamed(kBackImageName), platform::UIBarButtonItemStyle::Plain,
        [back](const auto&) { back(); });
  }
  return backButton_;
}

void QKBaseBackViewController::naviPopBack() {
  if (!shouldTapToGoBack()) return;
  endEditingOnKeyWindow();
  auto navigation = navigationController();
  if (!navigation) return;
  if (navigation->viewControllers().size() != 1) {
    navigation->popViewControllerAnimated(true);
  } else {
    dismissViewControllerAnimated(true);
  }
}

void QKBaseBackViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(qk_colorWithRGB(0xF3F3F3));

  auto navigation = navigationController();
  if (!navigation) return;
  auto& item = navigationItem();
  if (presentingViewController() && navigation->viewControllers().size() == 1) {
    item->setLeftBarButtonItem(makeCloseItem());
  } else if (navigation->viewControllers().size() >= 2) {
    backButton_ = imageBarButtonItem(platform::UIImage::imageNamed(kBackImageName), nullptr,
                                     goBack(sharedAs<QKBaseBackViewController>()));
    item->setLeftBarButtonItem(backButton_);
  }
}

void QKBaseBackViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

std::shared_ptr<platform::UIBarButtonItem> QKBaseBackViewController::makeCloseItem() {
  auto back = goBack(sharedAs<QKBaseBackViewController>());
  return std::make_shared<platform::UIBarButtonItem>(
      closeImage(), platform::UIBarButtonItemStyle::Plain, [back](const auto&) { back(); });
}

std::shared_ptr<platform::UIImage> QKBaseBackViewController::closeImage() {
  auto image = platform::UIImage::imageNamed(kCloseImageName);
  return image ? qk_imageByRotate(*image, std::numbers::pi / 4, true) : nullptr;
}

void QKBaseBackViewController::endEditingOnKeyWindow() {
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
    window->endEditing(true);
  }
}

std::shared_ptr<platform::UIBarButtonItem> QKBaseBackViewController::imageBarButtonItem(
    const std::shared_ptr<platform::UIImage>& image,
    const std::shared_ptr<platform::Object>& target,
    std::function<void()> action) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setFrame({0, 0, kBackButtonSide, kBackButtonSide});
  qk_setNormalImage(*button, image);
  if (action) {
    // The control keeps the target weakly and skips the action once it is gone.
    button->addTarget(
        target,
        [action = std::move(action)](platform::UIControl&, const platform::UIEvent*) { action(); },
        platform::UIControlEventTouchUpInside);
  }
  return std::make_shared<platform::UIBarButtonItem>(button);
}
