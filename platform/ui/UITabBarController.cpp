/*
 * Shows one of several child controllers above a tab bar. A change of tabs or selection first
 * updates the children and selectedIndex_, then runs installSelected inside
 * transitionBetweenChildren, which swaps the views and ends in layoutContent. Until the view is
 * loaded these steps only keep state; loadView then puts the bar and the selected view in place.
 * shownView_ remembers which child view is installed, without owning it.
 */
#include "platform/ui/UITabBarController.h"

#include <algorithm>

#include "platform/foundation/Check.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewControllerQuestionHooks.h"

namespace platform {

QK_CLASS(UITabBarController, UIViewController);

namespace {

// One set of hooks serves all tab bar controllers; it is made on first use, so adding a hook does
// not depend on the order in which globals are initialised.
UIViewControllerQuestionHooks<UITabBarController>& tabQuestionHooks() {
  static UIViewControllerQuestionHooks<UITabBarController> hooks;
  return hooks;
}

}  // namespace

void UITabBarController::addQuestionHook(QuestionHook hook) {
  tabQuestionHooks().add(std::move(hook));
}

std::optional<long> UITabBarController::answerFromHooks(UIViewControllerQuestion question) const {
  return tabQuestionHooks().ask(*this, question);
}

void UITabBarController::setViewControllers(
    std::vector<std::shared_ptr<UIViewController>> controllers,
    bool animated) {
  if (!canAdopt(controllers)) {
    programmingError("tabs take view controllers shown nowhere else, once each");
    return;
  }
  auto oldSelected = selectedViewController();
  // The selection follows the controller, not its position: with B selected, going from A, B, C to
  // C, B gives index 1. If B is gone, the first tab is taken. The search must come before the list
  // is moved from.
  auto kept = std::find(controllers.begin(), controllers.end(), oldSelected);
  size_t index = kept == controllers.end() ? 0 : static_cast<size_t>(kept - controllers.begin());
  auto former = replaceChildren(std::move(controllers));
  selectedIndex_ = index;
  transitionBetweenChildren(oldSelected, selectedViewController(), animated, [this] {
    installSelected();
    if (auto view = viewIfLoaded()) view->layoutIfNeeded();
  });
  // Comes last, so that the transition away from a removed tab runs before that tab is unlinked.
  unlinkFormerChildren(former);
}

void UITabBarController::setSelectedIndex(size_t index) {
  if (index >= viewControllers().size() || index == selectedIndex_) return;
  auto oldSelected = selectedViewController();
  selectedIndex_ = index;
  transitionBetweenChildren(oldSelected, selectedViewController(), false, [this] {
    installSelected();
    if (auto view = viewIfLoaded()) view->layoutIfNeeded();
  });
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
  const auto& tabs = viewControllers();
  return selectedIndex_ < tabs.size() ? tabs[selectedIndex_] : nullptr;
}

void UITabBarController::setSelectedViewController(
    const std::shared_ptr<UIViewController>& controller) {
  const auto& tabs = viewControllers();
  auto it = std::find(tabs.begin(), tabs.end(), controller);
  if (it == tabs.end()) {
    programmingError("only one of the tabs can be selected");
    return;
  }
  setSelectedIndex(static_cast<size_t>(it - tabs.begin()));
}

void UITabBarController::setTabBar(std::shared_ptr<UITabBar> bar) {
  if (!bar || bar == tabBar_) return;
  auto view = viewIfLoaded();
  // The old bar is taken out only if it still stands in this view. With no view loaded the new bar
  // is just stored, and loadView adds it.
  if (view && tabBar_->superview() == view) tabBar_->removeFromSuperview();
  tabBar_ = std::move(bar);
  if (view) {
    view->addSubview(tabBar_);
    layoutContent();
  }
}

void UITabBarController::setTabBarHeight(CGFloat height) {
  tabBarHeight_ = height;
  layoutContent();
}

void UITabBarController::loadView() {
  UIViewController::loadView();
  viewIfLoaded()->addSubview(tabBar_);
  installSelected();
}

void UITabBarController::viewWillLayoutSubviews() {
  UIViewController::viewWillLayoutSubviews();
  layoutContent();
}

void UITabBarController::installSelected() {
  auto view = viewIfLoaded();
  if (!view) return;
  auto selected = selectedViewController();
  auto selectedView = selected ? selected->view() : nullptr;
  auto shown = shownView_.lock();
  // When the same view stays selected it is not taken out and put back; only the layout is done
  // again.
  if (shown != selectedView) {
    if (shown && shown->superview() == view) shown->removeFromSuperview();
    // Index 0 puts the content behind the tab bar.
    if (selectedView) view->insertSubview(selectedView, 0);
    shownView_ = selectedView;
  }
  layoutContent();
}

void UITabBarController::layoutContent() {
  auto view = viewIfLoaded();
  if (!view) return;
  CGRect bounds = view->bounds();
  bool hidden = hidesTabBar();
  tabBar_->setHidden(hidden);
  // With a view 667 high and a bar of 49, the bar starts at 618 and the content is 618 high; a
  // hidden bar keeps its frame but gives the content all 667.
  tabBar_->setFrame({bounds.minX(), bounds.maxY() - tabBarHeight_, bounds.width(), tabBarHeight_});
  tabBar_->layoutIfNeeded();
  CGFloat barHeight = hidden ? 0 : tabBarHeight_;
  if (auto shown = shownView_.lock()) {
    shown->setFrame({bounds.minX(), bounds.minY(), bounds.width(), bounds.height() - barHeight});
  }
}

bool UITabBarController::hidesTabBar() const {
  auto navigation = std::dynamic_pointer_cast<UINavigationController>(selectedViewController());
  // The root of a navigation stack was not pushed, so its wish to hide the bar is not asked; from
  // two controllers on, the top one alone decides.
  if (!navigation || navigation->viewControllers().size() < 2) return false;
  return navigation->topViewController()->hidesBottomBarWhenPushed();
}

}  // namespace platform
