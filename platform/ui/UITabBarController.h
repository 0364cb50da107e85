#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UITabBar.h"
#include "platform/ui/UIViewController.h"

namespace platform {

// Tabs of view controllers, the selected one shown above a tab bar. The bar
// hides while the selected tab is a navigation controller whose top (above
// its root) hides the bottom bar when pushed.
class UITabBarController : public UIViewController {
  QK_OBJECT(UITabBarController)

 public:
  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const {
    return childViewControllers();
  }
  // Keeps the selected controller selected when it stays, else selects the
  // first. A controller shown elsewhere, or listed twice, is a programming
  // error.
  void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                          bool animated = false);

  size_t selectedIndex() const { return selectedIndex_; }
  // An index past the end is ignored.
  void setSelectedIndex(size_t index);
  std::shared_ptr<UIViewController> selectedViewController() const;
  // Selecting a controller that is not a tab is a programming error.
  void setSelectedViewController(const std::shared_ptr<UIViewController>& controller);

  const std::shared_ptr<UITabBar>& tabBar() const { return tabBar_; }
  // Puts another bar (a subclass) in place of the current one.
  void setTabBar(std::shared_ptr<UITabBar> bar);
  CGFloat tabBarHeight() const { return tabBarHeight_; }
  void setTabBarHeight(CGFloat height);

  // The status bar and rotation questions ask the hooks first, the last
  // added first; without an answer the platform's own holds (this
  // controller's defaults). Hooks are added once, at load.
  using QuestionHook = std::function<std::optional<long>(const UITabBarController& controller,
                                                         UIViewControllerQuestion question)>;
  static void addQuestionHook(QuestionHook hook);

  void loadView() override;
  void viewWillLayoutSubviews() override;

 protected:
  std::optional<long> answerFromHooks(UIViewControllerQuestion question) const override;

 private:
  void select(size_t index, bool animated);
  void installSelected();
  void layoutContent();
  bool hidesTabBar() const;

  std::shared_ptr<UITabBar> tabBar_ = std::make_shared<UITabBar>();
  CGFloat tabBarHeight_ = UITabBar::kHeight;
  std::weak_ptr<UIView> shownView_;
  size_t selectedIndex_ = 0;
};

}  // namespace platform
