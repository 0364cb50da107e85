#include "platform/ui/UINavigationController.h"

#include <algorithm>

#include "platform/foundation/Check.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UITabBarController.h"

namespace platform {

QK_CLASS(UINavigationController, UIViewController);

UINavigationController::UINavigationController() = default;

UINavigationController::UINavigationController(
    std::shared_ptr<UIViewController> rootViewController) {
  replaceStack({std::move(rootViewController)}, false);
}

void UINavigationController::setViewControllers(
    std::vector<std::shared_ptr<UIViewController>> controllers,
    bool animated) {
  replaceStack(std::move(controllers), animated);
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
  const auto& stack = viewControllers();
  return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
  if (auto presented = presentedViewController()) return presented;
  return topViewController();
}

void UINavigationController::pushViewController(std::shared_ptr<UIViewController> controller,
                                                bool animated) {
  auto stack = viewControllers();
  if (std::find(stack.begin(), stack.end(), controller) != stack.end()) {
    programmingError(controller->description() + " is pushed twice");
    return;
  }
  stack.push_back(std::move(controller));
  replaceStack(std::move(stack), animated);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
  size_t count = viewControllers().size();
  if (count < 2) return nullptr;
  return popAbove(count - 2, animated).front();
}

std::vector<std::shared_ptr<UIViewController>>
UINavigationController::popToRootViewControllerAnimated(bool animated) {
  return popAbove(0, animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller,
    bool animated) {
  const auto& stack = viewControllers();
  auto it = std::find(stack.begin(), stack.end(), controller);
  if (it == stack.end()) {
    programmingError("cannot pop to a view controller that is not in the stack");
    return {};
  }
  return popAbove(static_cast<size_t>(it - stack.begin()), animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popAbove(size_t index,
                                                                                bool animated) {
  auto stack = viewControllers();
  if (index + 1 >= stack.size()) return {};
  std::vector<std::shared_ptr<UIViewController>> popped(stack.begin() + index + 1, stack.end());
  stack.resize(index + 1);
  replaceStack(std::move(stack), animated);
  return popped;
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
  navigationBar_->setHidden(hidden);
  layoutContent();
  if (auto view = viewIfLoaded()) view->layoutIfNeeded();
}

void UINavigationController::loadView() {
  UIViewController::loadView();
  viewIfLoaded()->addSubview(navigationBar_);
  installTop();
}

void UINavigationController::viewWillLayoutSubviews() {
  UIViewController::viewWillLayoutSubviews();
  layoutContent();
}

void UINavigationController::replaceStack(std::vector<std::shared_ptr<UIViewController>> stack,
                                          bool animated) {
  if (!canAdopt(stack)) {
    programmingError("a navigation stack takes view controllers shown nowhere else, once each");
    return;
  }
  auto oldTop = topViewController();
  auto former = replaceChildren(std::move(stack));
  transitionBetweenChildren(oldTop, topViewController(), animated, [this] {
    installTop();
    if (auto view = viewIfLoaded()) view->layoutIfNeeded();
  });
  unlinkFormerChildren(former);
  // The tab bar shows or hides with the top's wish.
  if (auto tabs = tabBarController(); tabs && tabs->isViewLoaded()) {
    tabs->view()->setNeedsLayout();
    tabs->view()->layoutIfNeeded();
  }
}

void UINavigationController::installTop() {
  auto view = viewIfLoaded();
  if (!view) return;
  auto top = topViewController();
  auto topView = top ? top->view() : nullptr;
  auto shown = shownView_.lock();
  if (shown != topView) {
    if (shown && shown->superview() == view) shown->removeFromSuperview();
    if (topView) view->insertSubview(topView, 0);
    shownView_ = topView;
  }
  layoutContent();
}

void UINavigationController::layoutContent() {
  auto view = viewIfLoaded();
  if (!view) return;
  CGRect bounds = view->bounds();
  navigationBar_->setFrame(
      {bounds.minX(), bounds.minY(), bounds.width(), UINavigationBar::kHeight});
  CGFloat barHeight = navigationBar_->isHidden() ? 0 : UINavigationBar::kHeight;
  if (auto shown = shownView_.lock()) {
    shown->setFrame(
        {bounds.minX(), bounds.minY() + barHeight, bounds.width(), bounds.height() - barHeight});
  }
}

}  // namespace platform
