#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIViewControllerTransitioning.h"

namespace platform {

class UIGestureRecognizer;
class UIGestureRecognizerDelegate;
class UINavigationController;

enum class UINavigationControllerOperation : long { None = 0, Push = 1, Pop = 2 };

// A navigation controller changes screens at once (the stack, the
// appearance calls and the delegate's calls are done when the push or pop
// returns). For an animated change on screen it asks its delegate for an
// animator (UIViewControllerTransitioning.h); one that is given then moves
// the views: the controller hands it a transition context whose container
// lies under the bar and holds the view that leaves; the animator adds the
// arriving view and completes the context, which puts the top's view back
// in place. A later change of the stack first ends a transition still
// running. The interaction controller is only asked for.

// Every member is optional; the defaults answer as if there were no delegate.
class UINavigationControllerDelegate {
 public:
  virtual ~UINavigationControllerDelegate() = default;
  // When a change of stack brings a new top, once the stack is in place and
  // before the top is said to be shown; the delegate may change the stack
  // again from here.
  virtual void navigationControllerWillShowViewController(UINavigationController&,
                                                          UIViewController&,
                                                          bool /*animated*/) {}
  // After a new top is on screen (also when the stack first appears).
  virtual void navigationControllerDidShowViewController(UINavigationController&,
                                                         UIViewController&,
                                                         bool /*animated*/) {}
  // Asked for each animated change of the top while on screen; nullptr
  // leaves it to the platform's own transition (at once, here).
  virtual std::shared_ptr<UIViewControllerAnimatedTransitioning>
  navigationControllerAnimationControllerForOperation(UINavigationController&,
                                                      UINavigationControllerOperation,
                                                      UIViewController& /*from*/,
                                                      UIViewController& /*to*/) {
    return nullptr;
  }
  // Asked when an animation controller was given.
  virtual std::shared_ptr<UIViewControllerInteractiveTransitioning>
  navigationControllerInteractionControllerForAnimationController(
      UINavigationController&,
      const std::shared_ptr<UIViewControllerAnimatedTransitioning>&) {
    return nullptr;
  }
};

// A stack of view controllers, the top one shown below a navigation bar.
// While the navigation controller has appeared, a change of top makes the
// old top disappear and the new one appear. The bar holds one item per
// controller (each controller's navigationItem()), and its back button pops
// the top. An interactive pop gesture on the view pops it too: a drag that
// ends past the middle of the view, or moving right. Main thread only;
// changes of the stack check it.
class UINavigationController : public UIViewController {
  QK_OBJECT(UINavigationController)

 public:
  UINavigationController();
  explicit UINavigationController(std::shared_ptr<UIViewController> rootViewController);
  ~UINavigationController() override;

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

  // Held weakly.
  UINavigationControllerDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<UINavigationControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  // The back swipe, on the view. Its own delegate lets it begin only above
  // the root. Tests drive it with qktest::fireGesture.
  const std::shared_ptr<UIGestureRecognizer>& interactivePopGestureRecognizer() const {
    return interactivePopGesture_;
  }

  // As the bar's delegate. The hooks come first, the last added first; a
  // hook answers, or nullopt to leave it to the next one. Without an answer
  // the platform's own holds: a pop this controller makes lets the item go,
  // and the back button pops the top controller. Hooks are added once, at
  // load.
  virtual bool navigationBarShouldPopItem(UINavigationBar& bar, UINavigationItem& item);
  using ShouldPopItemHook = std::function<std::optional<bool>(UINavigationController& controller,
                                                              UINavigationBar& bar,
                                                              UINavigationItem& item)>;
  static void addShouldPopItemHook(ShouldPopItemHook hook);

  // The status bar and rotation questions ask the hooks first, the last
  // added first; without an answer the platform's own holds (this
  // controller's defaults). Hooks are added once, at load.
  using QuestionHook = std::function<std::optional<long>(const UINavigationController& controller,
                                                         UIViewControllerQuestion question)>;
  static void addQuestionHook(QuestionHook hook);

  void loadView() override;
  void viewWillLayoutSubviews() override;

 protected:
  void didEndAppearanceTransition(bool appeared) override;
  std::optional<long> answerFromHooks(UIViewControllerQuestion question) const override;

 private:
  class BarDelegate;
  class PopGestureDelegate;

  // Makes `stack` the stack, with the appearance calls when the top changes.
  void replaceStack(std::vector<std::shared_ptr<UIViewController>> stack, bool animated);
  // Gives the bar one item per controller of the stack; a pop lets the bar
  // ask its delegate for each item that goes.
  void updateBarItems(const std::vector<std::shared_ptr<UIViewController>>& oldStack,
                      bool animated);
  // The delegate's animator for the change of top, if any.
  std::shared_ptr<UIViewControllerAnimatedTransitioning> askForTransition(
      const std::shared_ptr<UIViewController>& from,
      const std::shared_ptr<UIViewController>& to,
      const std::vector<std::shared_ptr<UIViewController>>& oldStack);
  // Lets the animator move the views of a change of top that is done.
  void runTransition(const std::shared_ptr<UIViewControllerAnimatedTransitioning>& animator,
                     const std::shared_ptr<UIViewController>& from,
                     const std::shared_ptr<UIViewController>& to);
  // The context was completed: the container goes, the top's view is back.
  void endTransition(const std::shared_ptr<UIView>& container);
  // Tells the delegate when the top on screen is a new one.
  void noteShownTop(bool animated);
  void popGestureChanged(UIGestureRecognizer& gesture);
  // Pops the controllers above the index; answers them.
  std::vector<std::shared_ptr<UIViewController>> popAbove(size_t index, bool animated);
  // Puts the top's view in place of the one shown.
  void installTop();
  void layoutContent();

  std::shared_ptr<UINavigationBar> navigationBar_ = std::make_shared<UINavigationBar>();
  std::weak_ptr<UIView> shownView_;
  std::weak_ptr<UINavigationControllerDelegate> delegate_;
  std::weak_ptr<UIViewController> lastShownTop_;
  BackLink<UINavigationController>::Anchor navigationAnchor_{this};
  std::shared_ptr<BarDelegate> barDelegate_;
  std::shared_ptr<PopGestureDelegate> popGestureDelegate_;
  std::shared_ptr<UIGestureRecognizer> interactivePopGesture_;
  // The running transition and its animator, held until it completes.
  std::shared_ptr<UIViewControllerContextTransitioning> transition_;
  std::shared_ptr<UIViewControllerAnimatedTransitioning> animator_;
};

}  // namespace platform
