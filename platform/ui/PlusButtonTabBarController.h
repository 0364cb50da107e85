#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITabBarButton.h"
#include "platform/ui/UITabBarController.h"

namespace platform {

class PlusButtonTabBarController;

// What the raised centre button of every such controller answers; registered
// once, before a controller is made.
struct PlusButtonClass {
  std::function<std::shared_ptr<UIButton>()> plusButton;
  std::function<size_t()> indexOfPlusButtonInTabBar;
  std::function<CGFloat(CGFloat tabBarHeight)> constantOfPlusButtonCenterYOffsetForTabBarHeight;
};

// One tab's look: title, image names and the title's offset.
struct TabBarItemAttributes {
  std::string title;
  std::string imageName;
  std::string selectedImageName;
  UIOffset titlePositionAdjustment;
};

class PlusButtonTabBarControllerDelegate {
 public:
  virtual ~PlusButtonTabBarControllerDelegate() = default;
  virtual bool tabBarControllerShouldSelectViewController(
      PlusButtonTabBarController&, const std::shared_ptr<UIViewController>&) {
    return true;
  }
  virtual void tabBarControllerDidSelectViewController(PlusButtonTabBarController&,
                                                       const std::shared_ptr<UIViewController>&) {}
  // The control the user tapped: a tab button or the plus button.
  virtual void tabBarControllerDidSelectControl(PlusButtonTabBarController&,
                                                const std::shared_ptr<UIControl>&) {}
};

// A tab bar controller whose bar carries one button per child and a raised
// button between them (the registered plus button class). Tapping a tab
// button asks the delegate, selects the child and reports the control; the
// plus button reports nothing here, its own action does its work. Main
// thread only.
class PlusButtonTabBarController : public UITabBarController {
  QK_OBJECT(PlusButtonTabBarController)

 public:
  // The raised button's class, set by whoever builds the controller before
  // its setUp; none: no raised button.
  void setPlusButtonClass(PlusButtonClass plusClass) { plusButtonClass_ = std::move(plusClass); }
  const std::optional<PlusButtonClass>& plusButtonClass() const { return plusButtonClass_; }

  PlusButtonTabBarController() = default;

  // Children and their looks; a child without attributes gets an empty tab.
  void setUp(std::vector<std::shared_ptr<UIViewController>> children,
             const std::vector<TabBarItemAttributes>& attributes,
             const UIEdgeInsets& imageInsets,
             const UIOffset& titlePositionAdjustment);

  PlusButtonTabBarControllerDelegate* tabDelegate() const { return delegate_; }
  void setTabDelegate(PlusButtonTabBarControllerDelegate* delegate) { delegate_ = delegate; }

  const std::vector<std::shared_ptr<UITabBarButton>>& tabButtons() const { return tabButtons_; }
  const std::vector<std::shared_ptr<UITabBarItem>>& tabItems() const { return tabItems_; }

  // The red dot on a child's tab button.
  void showTabBadgePoint(const std::shared_ptr<UIViewController>& child);
  void removeTabBadgePoint(const std::shared_ptr<UIViewController>& child);

  bool isTabButton(const UIControl* control) const;
  std::shared_ptr<UIImageView> tabImageViewOfControl(const UIControl* control) const;
  // NSNotFound-like: none for a controller that is not a child.
  std::optional<size_t> tabIndexOfViewController(const std::shared_ptr<UIViewController>& c) const;

  // As a tap on the tab's button: the delegate may refuse.
  void tapTab(size_t index);

  void setTabBar(std::shared_ptr<UITabBar> bar);
  void loadView() override;
  void viewWillLayoutSubviews() override;

 private:
  void installButtons();
  void refreshSelection();

  PlusButtonTabBarControllerDelegate* delegate_ = nullptr;
  std::optional<PlusButtonClass> plusButtonClass_;
  std::vector<std::shared_ptr<UITabBarItem>> tabItems_;
  std::vector<std::shared_ptr<UITabBarButton>> tabButtons_;
  UIEdgeInsets imageInsets_;
};

}  // namespace platform
