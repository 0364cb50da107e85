/*
 * Gives a tab bar one button per child plus an optional centre button, and keeps the buttons in
 * step with the selected child. setUp builds an item and a button for each child, and
 * installButtons puts them in the bar, again whenever the bar is replaced or the view is loaded.
 * Children, tabItems_ and tabButtons_ are matched by index alone. A tap travels through tapTab,
 * where the delegate may refuse it, to the base class's selection, and refreshSelection then
 * copies that selection back to the buttons.
 */
#include "platform/ui/PlusButtonTabBarController.h"

#include <algorithm>

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(PlusButtonTabBarController, UITabBarController);

// Can be called again: items and buttons are rebuilt from nothing, so badge dots set earlier are
// lost. The controller must already be owned by a shared_ptr, because shared_from_this throws
// otherwise.
void PlusButtonTabBarController::setUp(std::vector<std::shared_ptr<UIViewController>> children,
                                       const std::vector<TabBarItemAttributes>& attributes,
                                       const UIEdgeInsets& imageInsets,
                                       const UIOffset& titlePositionAdjustment) {
  imageInsets_ = imageInsets;
  tabItems_.clear();
  tabButtons_.clear();
  for (size_t i = 0; i < children.size(); ++i) {
    auto item = std::make_shared<UITabBarItem>();
    if (i < attributes.size()) {
      const auto& a = attributes[i];
      item->setTitle(a.title);
      if (!a.imageName.empty()) item->setImage(UIImage::imageNamed(a.imageName));
      if (!a.selectedImageName.empty())
        item->setSelectedImage(UIImage::imageNamed(a.selectedImageName));
      // A zero offset in the attributes means "not set" and takes the shared one, so a single tab
      // cannot ask for zero while the shared offset is something else.
      item->setTitlePositionAdjustment(a.titlePositionAdjustment == UIOffset{}
                                           ? titlePositionAdjustment
                                           : a.titlePositionAdjustment);
    }
    tabItems_.push_back(item);
    auto button = std::make_shared<UITabBarButton>(item);
    // The controller owns the button and the button owns this action; a strong pointer here would
    // close the circle and keep both alive for good.
    std::weak_ptr<PlusButtonTabBarController> weakSelf =
        std::static_pointer_cast<PlusButtonTabBarController>(shared_from_this());
    button->addAction(
        [weakSelf, i](UIControl&, const UIEvent*) {
          if (auto self = weakSelf.lock()) self->tapTab(i);
        },
        UIControlEventTouchUpInside);
    tabButtons_.push_back(button);
  }
  // The children are moved away here, so this has to come after the loop that counts them.
  setViewControllers(std::move(children));
  installButtons();
}

// Runs from setUp, setTabBar and loadView, and calls the plusButton factory each time, so the
// factory must cope with repeated calls. Index and offset fall back to 0 when their functions are
// not set.
void PlusButtonTabBarController::installButtons() {
  std::vector<std::shared_ptr<UIView>> buttons(tabButtons_.begin(), tabButtons_.end());
  tabBar()->setTabButtons(std::move(buttons));
  if (const auto& plus = plusButtonClass(); plus && plus->plusButton) {
    auto button = plus->plusButton();
    size_t index = plus->indexOfPlusButtonInTabBar ? plus->indexOfPlusButtonInTabBar() : 0;
    CGFloat offset = plus->constantOfPlusButtonCenterYOffsetForTabBarHeight
                         ? plus->constantOfPlusButtonCenterYOffsetForTabBarHeight(tabBarHeight())
                         : 0;
    tabBar()->setCenterButton(button, index, offset);
  }
  refreshSelection();
}

// Also runs before each layout of the view, so a selection or item changed by other means than a
// tap shows at the next layout.
void PlusButtonTabBarController::refreshSelection() {
  for (size_t i = 0; i < tabButtons_.size(); ++i) {
    tabButtons_[i]->setSelected(i == selectedIndex());
    tabButtons_[i]->updateFromItem();
  }
}

void PlusButtonTabBarController::showTabBadgePoint(const std::shared_ptr<UIViewController>& child) {
  // The size check covers children set without setUp, which have no button; for those, and for a
  // controller that is not a child, nothing happens.
  if (auto index = tabIndexOfViewController(child); index && *index < tabButtons_.size())
    tabButtons_[*index]->setShowsBadgeDot(true);
}

void PlusButtonTabBarController::removeTabBadgePoint(
    const std::shared_ptr<UIViewController>& child) {
  if (auto index = tabIndexOfViewController(child); index && *index < tabButtons_.size())
    tabButtons_[*index]->setShowsBadgeDot(false);
}

// Compares by identity, so the plus button and null both answer false.
bool PlusButtonTabBarController::isTabButton(const UIControl* control) const {
  return std::any_of(tabButtons_.begin(), tabButtons_.end(),
                     [control](const auto& b) { return b.get() == control; });
}

std::shared_ptr<UIImageView> PlusButtonTabBarController::tabImageViewOfControl(
    const UIControl* control) const {
  for (const auto& b : tabButtons_) {
    if (b.get() == control) return b->imageView();
  }
  return nullptr;
}

std::optional<size_t> PlusButtonTabBarController::tabIndexOfViewController(
    const std::shared_ptr<UIViewController>& c) const {
  const auto& tabs = viewControllers();
  auto it = std::find(tabs.begin(), tabs.end(), c);
  if (it == tabs.end()) return std::nullopt;
  return static_cast<size_t>(it - tabs.begin());
}

void PlusButtonTabBarController::tapTab(size_t index) {
  const auto& tabs = viewControllers();
  if (index >= tabs.size()) return;
  // The delegate may release the controller or change its children during these calls; keep and
  // the copied child pointer hold both alive until the end.
  auto keep = shared_from_this();
  auto child = tabs[index];
  if (delegate_ && !delegate_->tabBarControllerShouldSelectViewController(*this, child)) return;
  // Selection and buttons are updated before the delegate hears of it, so its callbacks see the
  // new state. Tapping the tab already selected goes through the same steps and is reported too.
  setSelectedIndex(index);
  refreshSelection();
  if (delegate_) {
    delegate_->tabBarControllerDidSelectViewController(*this, child);
    delegate_->tabBarControllerDidSelectControl(*this, tabButtons_[index]);
  }
}

void PlusButtonTabBarController::setTabBar(std::shared_ptr<UITabBar> bar) {
  // The bar has to be in place first, since installButtons fills whatever tabBar() answers.
  UITabBarController::setTabBar(std::move(bar));
  installButtons();
}

void PlusButtonTabBarController::loadView() {
  UITabBarController::loadView();
  installButtons();
}

void PlusButtonTabBarController::viewWillLayoutSubviews() {
  UITabBarController::viewWillLayoutSubviews();
  refreshSelection();
}

}  // namespace platform
