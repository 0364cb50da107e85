#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIViewController.h"

namespace platform {

// A stack of view controllers, the top one shown below a navigation bar.
// While the navigation controller has appeared, a change of top makes the
// old top disappear and the new one appear.
class UINavigationController : public UIViewController {
  QK_OBJECT(UINavigationController)

 public:
  UINavigationController();
  explicit UINavigationController(std::shared_ptr<UIViewController> rootViewController);

  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const {
    return childViewControllers();
  }
  // A controller shown elsewhere, or listed twice, is a programming error.
  void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                          bool animated = false);
  std::shared_ptr<UIViewController> topViewController() const;
  // What this one presents, else the top.
  std::shared_ptr<UIViewController> visibleViewController() const;

  // Pushing a controller already in a stack (or shown elsewhere) is a
  // programming error.
  virtual void pushViewController(std::shared_ptr<UIViewController> controller, bool animated);
  // Never pops the root; answers the popped controller.
  virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
  virtual std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(
      bool animated);
  // Popping to a controller that is not in the stack is a programming error.
  virtual std::vector<std::shared_ptr<UIViewController>> popToViewController(
      const std::shared_ptr<UIViewController>& controller,
      bool animated);

  const std::shared_ptr<UINavigationBar>& navigationBar() const { return navigationBar_; }
  bool isNavigationBarHidden() const { return navigationBar_->isHidden(); }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  void loadView() override;
  void viewWillLayoutSubviews() override;

 private:
  // Makes `stack` the stack, with the appearance calls when the top changes.
  void replaceStack(std::vector<std::shared_ptr<UIViewController>> stack, bool animated);
  // Pops the controllers above the index; answers them.
  std::vector<std::shared_ptr<UIViewController>> popAbove(size_t index, bool animated);
  // Puts the top's view in place of the one shown.
  void installTop();
  void layoutContent();

  std::shared_ptr<UINavigationBar> navigationBar_ = std::make_shared<UINavigationBar>();
  std::weak_ptr<UIView> shownView_;
};

}  // namespace platform
