/*
 * Builds alerts and action sheets whose buttons all report to one callback with a fixed index per
 * role. A target object attached to the controller holds that callback. The builder attaches the
 * target and adds the buttons, and showing the controller stores the callback in the target. Each
 * button looks the target up when tapped, so the callback may be set after the buttons are made.
 */
#include "foundation/ui/QKAlertHelper.h"

#include "app/framework/QKMediator.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "platform/runtime/AssociatedObjects.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIWindow.h"

using platform::UIAlertAction;
using platform::UIAlertActionStyle;
using platform::UIAlertController;
using platform::UIAlertControllerStyle;

namespace {

// The numbers stand for roles, not positions. An alert with just two other buttons still reports 2
// and 3, never 0 or 1.
constexpr long kCancelIndex = 0;
constexpr long kDestructiveIndex = 1;
constexpr long kFirstOtherIndex = 2;

// Its address is the key of the attached target, and the value plays no part.
const char kTargetKey = 0;

void addAction(const std::shared_ptr<UIAlertController>& controller,
               const std::string& title,
               UIAlertActionStyle style,
               long index) {
  // The controller keeps its actions, so a handler with a strong pointer back to it would form a
  // cycle and neither would be freed.
  std::weak_ptr<UIAlertController> weakController = controller;
  controller->addAction(UIAlertAction::actionWithTitle(
      title, style, [weakController, index](const std::shared_ptr<UIAlertAction>& action) {
        auto controller = weakController.lock();
        if (!controller) return;
        auto target = qk_target(controller);
        if (target && target->tapBlock()) {
          // Running a copy keeps the function alive for the whole call, even if it sets a new tap
          // block on the target.
          auto tap = target->tapBlock();  // the callback may replace itself
          tap(controller, action, index);
        }
      }));
}

}  // namespace

std::shared_ptr<UIAlertController> qk_controllerWithStyle(
    UIAlertControllerStyle style,
    std::string title,
    std::string message,
    std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> destructiveButtonTitle,
    const std::vector<std::string>& otherButtonTitles) {
  auto controller =
      UIAlertController::alertControllerWithTitle(std::move(title), std::move(message), style);
  // Has to be attached here, since qk_showInViewController stores the callback only in a target
  // that already exists.
  qk_setTarget(controller, std::make_shared<QKAlertControllerTarget>());
  // The check is for a missing value, not for an empty title: std::nullopt leaves the button out,
  // while "" still adds one.
  if (cancelButtonTitle) {
    addAction(controller, *cancelButtonTitle, UIAlertActionStyle::Cancel, kCancelIndex);
  }
  if (destructiveButtonTitle) {
    addAction(controller, *destructiveButtonTitle, UIAlertActionStyle::Destructive,
              kDestructiveIndex);
  }
  // The first other button gets 0 + 2 = 2 and the second 1 + 2 = 3, with or without a cancel or
  // destructive button before them.
  for (size_t i = 0; i < otherButtonTitles.size(); ++i) {
    addAction(controller, otherButtonTitles[i], UIAlertActionStyle::Default,
              static_cast<long>(i) + kFirstOtherIndex);
  }
  return controller;
}

std::shared_ptr<UIAlertController> qk_alertControllerWithTitle(
    std::string title,
    std::string message,
    std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> destructiveButtonTitle,
    const std::vector<std::string>& otherButtonTitles) {
  return qk_controllerWithStyle(UIAlertControllerStyle::Alert, std::move(title), std::move(message),
                                std::move(cancelButtonTitle), std::move(destructiveButtonTitle),
                                otherButtonTitles);
}

std::shared_ptr<UIAlertController> qk_actionSheetControllerWithTitle(
    std::string title,
    std::string message,
    std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> destructiveButtonTitle,
    const std::vector<std::string>& otherButtonTitles) {
  return qk_controllerWithStyle(UIAlertControllerStyle::ActionSheet, std::move(title),
                                std::move(message), std::move(cancelButtonTitle),
                                std::move(destructiveButtonTitle), otherButtonTitles);
}

void qk_showInViewController(const std::shared_ptr<UIAlertController>& controller,
                             const std::shared_ptr<platform::UIViewController>& viewController,
                             const platform::ObjectPtr& targetView,
                             QKAlertTapBlock tapBlock) {
  if (!controller) return;
  // Replaces the callback of any earlier showing. An empty tapBlock clears it, and the buttons
  // then report to nobody.
  if (auto target = qk_target(controller)) target->setTapBlock(std::move(tapBlock));

  auto presenter = viewController;
  if (!presenter)
    presenter = QKMediator::sharedInstance().navigator().topmostNavigationController();

  // UIKit shows an action sheet on an iPad as a popover and raises an exception if it has no
  // anchor, so the anchor is set before presenting.
  auto popover = controller->popoverPresentationController();
  if (controller->preferredStyle() == UIAlertControllerStyle::ActionSheet && popover &&
      isPad(platform::UIDevice::currentDevice())) {
    if (auto view = std::dynamic_pointer_cast<platform::UIView>(targetView)) {
      popover->setSourceView(view);
      popover->setSourceRect(view->bounds());
    } else if (auto item = std::dynamic_pointer_cast<platform::UIBarButtonItem>(targetView)) {
      popover->setBarButtonItem(item);
    } else if (!targetView) {
      // Without a target the sheet is anchored to a 1 by 1 point at the middle of the window's
      // bottom edge. For a window of 1024 by 768 that is (512, 768).
      if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
        const auto size = window->bounds().size;
        popover->setSourceView(window);
        popover->setSourceRect({size.width * 0.5, size.height, 1, 1});
      }
    }
  }

  // With neither a given controller nor one from the navigator, nothing is shown and the callback
  // is not called.
  if (presenter) presenter->presentViewController(controller, true);
}

void qk_showInViewController(const std::shared_ptr<UIAlertController>& controller,
                             const std::shared_ptr<platform::UIViewController>& viewController,
                             QKAlertTapBlock tapBlock) {
  qk_showInViewController(controller, viewController, nullptr, std::move(tapBlock));
}

bool qk_isVisible(const std::shared_ptr<UIAlertController>& controller) {
  // viewIfLoaded() gives the view only if it exists already, so asking does not create it. A null
  // controller counts as not visible.
  auto view = controller ? controller->viewIfLoaded() : nullptr;
  return view && view->superview();
}

// The controller is not consulted here or in the two functions below, so an index is returned even
// if it has no such button.
long qk_cancelButtonIndex(const std::shared_ptr<UIAlertController>&) {
  return kCancelIndex;
}

long qk_destructiveButtonIndex(const std::shared_ptr<UIAlertController>&) {
  return kDestructiveIndex;
}

long qk_firstOtherButtonIndex(const std::shared_ptr<UIAlertController>&) {
  return kFirstOtherIndex;
}

// Null for a null controller. Callers check the result, as a controller not built by
// qk_controllerWithStyle may have no target.
std::shared_ptr<QKAlertControllerTarget> qk_target(
    const std::shared_ptr<UIAlertController>& controller) {
  if (!controller) return nullptr;
  return platform::getAssociatedObject(*controller, &kTargetKey)
      .as<std::shared_ptr<QKAlertControllerTarget>>();
}

// Attaching another target also drops the tap block held by the former one, since the buttons read
// whichever target is attached when tapped.
void qk_setTarget(const std::shared_ptr<UIAlertController>& controller,
                  std::shared_ptr<QKAlertControllerTarget> target) {
  if (!controller) return;
  platform::setAssociatedObject(*controller, &kTargetKey, std::move(target));
}
