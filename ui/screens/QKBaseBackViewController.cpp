/*
 * Gives a screen its navigation bar set-up and its ways in and out. A screen enters by a push or
 * inside a new navigation controller, and when its view loads the state of the stack at that
 * moment decides between back arrow, close cross or no left item. Taps on those items come back
 * through a weak reference to naviPopBack, which pops or dismisses by the number of screens in the
 * stack. The static helpers that build bar items and end editing hold no screen state, so other
 * screens can call them.
 */
#include "ui/screens/QKBaseBackViewController.h"

#include <numbers>
#include <utility>

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageGeometry.h"
#include "foundation/ui/QKNavigationControllerHelper.h"
#include "foundation/ui/QKViewControllerHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"

namespace {

// The action of an item or button refers to its screen weakly: the screen
// owns them through its navigation item.
std::function<void()> goBack(const std::weak_ptr<QKBaseBackViewController>& weak) {
  // Locking at tap time keeps the screen alive for the length of the call, and a tap after the
  // screen is gone does nothing. A strong capture would form a cycle from screen to item to action
  // and back to the screen.
  return [weak] {
    if (auto screen = weak.lock()) screen->naviPopBack();
  };
}

}  // namespace

const std::shared_ptr<platform::UIBarButtonItem>& QKBaseBackViewController::backButton() {
  // This plain item serves callers that ask before the view loads. viewDidLoad may put another
  // item in backButton_, and since the return value is a reference to that field, a caller who
  // keeps the reference sees the change.
  if (!backButton_) {
    auto back = goBack(sharedAs<QKBaseBackViewController>());
    backButton_ = std::make_shared<platform::UIBarButtonItem>(
        platform::UIImage::imageNamed(kBackImageName), platform::UIBarButtonItemStyle::Plain,
        [back](const auto&) { back(); });
  }
  return backButton_;
}

void QKBaseBackViewController::naviPopBack() {
  // The refusal comes before editing ends, so a screen that declines to go back also keeps its
  // keyboard.
  if (!shouldTapToGoBack()) return;
  endEditingOnKeyWindow();
  auto navigation = navigationController();
  if (!navigation) return;
  // With two screens in the stack the top one is popped. With one there is nothing beneath to
  // return to, so the screen is dismissed along with the navigation controller around it.
  if (navigation->viewControllers().size() != 1) {
    navigation->popViewControllerAnimated(true);
  } else {
    dismissViewControllerAnimated(true);
  }
}

void QKBaseBackViewController::naviPopBackAnimated(bool animated,
                                                   std::function<void()> completion) {
  if (!shouldTapToGoBack()) return;
  endEditingOnKeyWindow();
  auto navigation = navigationController();
  // Without a navigation controller the completion is dropped, not called, though editing has
  // already ended.
  if (!navigation) return;
  if (navigation->viewControllers().size() != 1) {
    qk_popViewControllerAnimated(*navigation, animated, std::move(completion));
  } else {
    dismissViewControllerAnimated(animated, std::move(completion));
  }
}

void QKBaseBackViewController::pushFromViewController(
    const std::shared_ptr<platform::UIViewController>& from,
    bool hidesBottomBarWhenPushed) {
  if (!from) return;
  // Set ahead of the push, so that the navigation controller finds the flag in place when it takes
  // the screen.
  setHidesBottomBarWhenPushed(hidesBottomBarWhenPushed);
  // The cast comes first because `from` may itself be the stack to push onto; only otherwise is
  // its enclosing controller asked for.
  auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(from);
  if (!navigation) navigation = from->navigationController();
  if (navigation) navigation->pushViewController(sharedAs<QKBaseBackViewController>(), true);
}

void QKBaseBackViewController::presentFromViewController(
    const std::shared_ptr<platform::UIViewController>& from,
    bool animated,
    bool defaultCloseButton) {
  if (!from) return;
  auto self = sharedAs<QKBaseBackViewController>();
  // A push needs no wrapper and no close cross: viewDidLoad gives the screen its back arrow once
  // it has another below it.
  if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(from)) {
    navigation->pushViewController(self, animated);
    return;
  }
  auto wrapper = std::make_shared<platform::UINavigationController>(self);
  // Turning the flag off does not promise a bar without a cross, because viewDidLoad adds one to a
  // presented screen that is alone in its stack.
  if (defaultCloseButton) navigationItem()->setLeftBarButtonItem(makeCloseItem());
  // The enclosing navigation controller presents when there is one, so presentedViewController()
  // is to be read there and not on `from`.
  if (auto navigation = from->navigationController()) {
    navigation->presentViewController(wrapper, animated);
  } else {
    from->presentViewController(wrapper, animated);
  }
}

void QKBaseBackViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  // Only a screen that wants it sets the wish: one set by the screen's
  // owner before the view loaded stays.
  if (displayLargeTitle()) qk_setPrefersLargeTitles(*this, true);
  auto navigation = navigationController();
  if (navigation) {
    // The bar belongs to the navigation controller, so these settings reach the other screens of
    // the same stack too.
    auto bar = navigation->navigationBar();
    bar->setBackgroundImage(nullptr);
    bar->setTranslucent(true);
  }
  setEdgesForExtendedLayout(displayLargeTitle() ? platform::UIRectEdgeTop
                                                : platform::UIRectEdgeNone);
  setNavigationBarShadowStyle(defaultNavigationBarShadowStyle());
  view()->setBackgroundColor(qk_colorWithRGB(0xF3F3F3));

  if (navigation) {
    auto& item = navigationItem();
    // Decided once, from the stack as it is when the view loads. A presented stack of one gets the
    // cross, a stack of two or more the arrow, and a lone root that was not presented gets
    // nothing. The screen must therefore be in its stack before its view is first asked for.
    if (presentingViewController() && navigation->viewControllers().size() == 1) {
      item->setLeftBarButtonItem(makeCloseItem());
    } else if (navigation->viewControllers().size() >= 2) {
      // Stored in backButton_ as well, so that backButton() answers with the item really in the
      // bar.
      backButton_ = imageBarButtonItem(platform::UIImage::imageNamed(kBackImageName), nullptr,
                                       goBack(sharedAs<QKBaseBackViewController>()));
      item->setLeftBarButtonItem(backButton_);
    }
  }
  if (const auto& observer = platform::UIApplication::sharedApplication().screenObserver())
    observer->screenDidLoad(*this);
}

void QKBaseBackViewController::viewWillTransitionToSize(
    const platform::CGSize& size,
    const platform::UIViewControllerTransitionCoordinator& coordinator) {
  UIViewController::viewWillTransitionToSize(size, coordinator);
  if (const auto& observer = platform::UIApplication::sharedApplication().screenObserver())
    observer->screenWillTransitionToSize(size, coordinator);
}

void QKBaseBackViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // Repeated at each appearance, without animation, because another screen of the stack may have
  // hidden the shared bar in the meantime.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

std::shared_ptr<platform::UIBarButtonItem> QKBaseBackViewController::makeCloseItem() {
  auto back = goBack(sharedAs<QKBaseBackViewController>());
  return std::make_shared<platform::UIBarButtonItem>(
      closeImage(), platform::UIBarButtonItemStyle::Plain, [back](const auto&) { back(); });
}

std::shared_ptr<platform::UIImage> QKBaseBackViewController::closeImage() {
  auto image = platform::UIImage::imageNamed(kCloseImageName);
  // Turned by pi / 4, or 45 degrees, the upright plus reads as a cross. The check comes first
  // because the rotation needs an image to dereference.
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

void QKBaseBackViewController::setNavigationBarShadowStyle(long style) {
  // Values such as -1 or 3 leave the earlier style in force instead of falling back to 0.
  if (style < 0 || style > 2) return;
  shadowStyle_ = style;
}

void QKBaseBackViewController::setStatusBarHidden(bool hidden, long animation) {
  statusBarHidden_ = hidden;
  // One animation value serves both status bar setters, so the later call of either wins.
  statusBarAnimation_ = animation;
}

void QKBaseBackViewController::setStatusBarStyle(platform::UIStatusBarStyle style, long animation) {
  statusBarStyle_ = style;
  statusBarAnimation_ = animation;
}

void QKBaseBackViewController::touchesBegan(const platform::UIEvent*) {
  if (canTouchToCloseKeyboard()) endEditingOnKeyWindow();
}

std::shared_ptr<platform::UIBarButtonItem> QKBaseBackViewController::barButtonWithImageNamed(
    const std::string& imageName,
    const std::optional<std::string>& title,
    long type,
    const std::shared_ptr<platform::Object>& target,
    std::function<void()> action) {
  switch (type) {
    case 1: {
      auto button = std::make_shared<platform::UIButton>();
      qk_setNormalImage(*button, platform::UIImage::imageNamed(imageName));
      button->setTitle(title, platform::UIControlStateNormal);
      button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(12));
      // Comes after image, title and font, since the fitted size depends on all three.
      button->sizeToFit();
      if (action) {
        button->addTarget(
            target,
            [action = std::move(action)](platform::UIControl&, const platform::UIEvent*) {
              action();
            },
            platform::UIControlEventTouchUpInside);
      }
      return std::make_shared<platform::UIBarButtonItem>(button);
    }
    case 2: {
      if (!title) return nullptr;
      std::weak_ptr<platform::Object> weak = target;
      // A weak pointer that was never given a target locks to null just like one whose target has
      // died. This flag tells them apart: without a target the action runs, with a dead one it is
      // skipped.
      bool hasTarget = target != nullptr;
      return std::make_shared<platform::UIBarButtonItem>(
          *title, platform::UIBarButtonItemStyle::Plain,
          [weak, hasTarget, action = std::move(action)](const auto&) {
            if (hasTarget && !weak.lock()) return;
            if (action) action();
          });
    }
    case 3:
      return imageBarButtonItem(platform::UIImage::imageNamed(imageName), target,
                                std::move(action));
    default:
      return nullptr;
  }
}
