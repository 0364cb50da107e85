/*
 * Keeps a stack of child view controllers, shows the top one's view below or under a navigation
 * bar, and keeps the bar's items in step with the stack. Pushes, pops and whole replacements go
 * through replaceStack, which swaps the children, updates the bar, exchanges the views, tells the
 * delegate and starts a custom animation if there is one. The back button and the back swipe reach
 * the controller through links that do not own it. The children have to change before the bar
 * does, because navigationBarShouldPopItem compares the two sizes to tell a pop under way from a
 * tap on the back button.
 */
#include "platform/ui/UINavigationController.h"

#include <algorithm>

#include "platform/foundation/Check.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewControllerQuestionHooks.h"

namespace platform {

QK_CLASS(UINavigationController, UIViewController);

namespace {

// One list serves all navigation controllers, which is why the controller is an argument of each
// question. As a local static it is made on first use, so a hook may be added during static
// initialisation.
AnswerHooks<bool, UINavigationController&, UINavigationBar&, UINavigationItem&>&
shouldPopItemHooks() {
  static AnswerHooks<bool, UINavigationController&, UINavigationBar&, UINavigationItem&> hooks;
  return hooks;
}

UIViewControllerQuestionHooks<UINavigationController>& questionHooks() {
  static UIViewControllerQuestionHooks<UINavigationController> hooks;
  return hooks;
}

}  // namespace

// The bar's delegate on the controller's behalf: the bar is made before the
// controller has an owner to be held weakly through.
class UINavigationController::BarDelegate : public UINavigationBarDelegate {
 public:
  explicit BarDelegate(const BackLink<UINavigationController>::Anchor& anchor) {
    controller_.link(anchor);
  }

  bool navigationBarShouldPopItem(UINavigationBar& bar, UINavigationItem& item) override {
    auto keep = controller_.lock();  // the pop may drop the last owner
    UINavigationController* controller = controller_.get();
    // With the controller gone the answer is the same as the base class default.
    return controller ? controller->navigationBarShouldPopItem(bar, item) : true;
  }

 private:
  BackLink<UINavigationController> controller_;
};

// The back swipe's own delegate: there must be a controller to go back to.
class UINavigationController::PopGestureDelegate : public UIGestureRecognizerDelegate {
 public:
  explicit PopGestureDelegate(const BackLink<UINavigationController>::Anchor& anchor) {
    controller_.link(anchor);
  }

  bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override {
    UINavigationController* controller = controller_.get();
    // The same limit as in popViewControllerAnimated: the root stays.
    return controller && controller->viewControllers().size() > 1;
  }

 private:
  BackLink<UINavigationController> controller_;
};

UINavigationController::UINavigationController()
    : barDelegate_(std::make_shared<BarDelegate>(navigationAnchor_)),
      popGestureDelegate_(std::make_shared<PopGestureDelegate>(navigationAnchor_)) {
  // The bar holds its delegate weakly; the member barDelegate_ keeps it alive.
  navigationBar_->setDelegate(barDelegate_);
  // The handler captures a link and not a bare this, since a view may keep the recognizer longer
  // than the controller lives. The event is then dropped.
  BackLink<UINavigationController> self;
  self.link(navigationAnchor_);
  interactivePopGesture_ =
      std::make_shared<UIPanGestureRecognizer>([self](UIGestureRecognizer& gesture) {
        auto keep = self.lock();  // the pop may drop the last owner
        if (UINavigationController* controller = self.get()) controller->popGestureChanged(gesture);
      });
  interactivePopGesture_->setDelegate(popGestureDelegate_);
}

UINavigationController::UINavigationController(std::shared_ptr<UIViewController> rootViewController)
    : UINavigationController() {
  // The delegated constructor has finished by now, so the bar already has its delegate when the
  // first item goes in.
  replaceStack({std::move(rootViewController)}, false);
}

UINavigationController::~UINavigationController() = default;

void UINavigationController::setViewControllers(
    std::vector<std::shared_ptr<UIViewController>> controllers,
    bool animated) {
  checkMainThread("UINavigationController::setViewControllers");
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
  checkMainThread("UINavigationController::pushViewController");
  // A copy: the live stack stays as it is until replaceStack accepts the new one.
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
  // Also keeps count - 2 from wrapping round and front() from reading an empty vector. With three
  // controllers the index is 1, so just the last one is popped.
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

// Every pop comes here.
std::vector<std::shared_ptr<UIViewController>> UINavigationController::popAbove(size_t index,
                                                                                bool animated) {
  checkMainThread("UINavigationController pop");
  auto stack = viewControllers();
  // Nothing lies above the index: the stack is empty, or the index is the top already. Adding to
  // the index, instead of subtracting from the size, keeps an empty stack from wrapping round.
  if (index + 1 >= stack.size()) return {};
  // Lowest first. From [A, B, C] with index 0 this takes [B, C] and leaves [A]; the shared
  // pointers keep the popped controllers alive for the caller.
  std::vector<std::shared_ptr<UIViewController>> popped(stack.begin() + index + 1, stack.end());
  stack.resize(index + 1);
  replaceStack(std::move(stack), animated);
  return popped;
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
  // Comes before layoutContent, which reads the flag to decide whether the content starts below
  // the bar or at the top edge.
  navigationBar_->setHidden(hidden);
  layoutContent();
  if (auto view = viewIfLoaded()) view->layoutIfNeeded();
}

// Asked for a tap on the back button and also for each item that updateBarItems pops. In a pop
// from three controllers to two, the stack already has 2 while the bar still has 3 items, so the
// item may go. After a tap both have 3, and the controller has to be popped here.
bool UINavigationController::navigationBarShouldPopItem(UINavigationBar& bar,
                                                        UINavigationItem& item) {
  // A hook's answer is final, whether true or false: the size test and the pop below are skipped,
  // and the stack stays as the hook left it.
  if (auto answer = shouldPopItemHooks().ask(*this, bar, item)) return *answer;
  // A pop of ours is under way: the item goes with its controller.
  if (viewControllers().size() < bar.items().size()) return true;
  // The back button: the top controller goes, and its item with it.
  popViewControllerAnimated(true);
  // The pop above has come back into this method through updateBarItems, with the stack by then
  // the shorter one.
  return true;
}

void UINavigationController::addShouldPopItemHook(ShouldPopItemHook hook) {
  shouldPopItemHooks().add(std::move(hook));
}

void UINavigationController::addQuestionHook(QuestionHook hook) {
  questionHooks().add(std::move(hook));
}

std::optional<long> UINavigationController::answerFromHooks(
    UIViewControllerQuestion question) const {
  return questionHooks().ask(*this, question);
}

void UINavigationController::loadView() {
  // Makes the view that the lines below use without a null test.
  UIViewController::loadView();
  auto view = viewIfLoaded();
  view->addSubview(navigationBar_);
  view->addGestureRecognizer(interactivePopGesture_);
  installTop();
}

void UINavigationController::viewWillLayoutSubviews() {
  UIViewController::viewWillLayoutSubviews();
  layoutContent();
}

void UINavigationController::didEndAppearanceTransition(bool appeared) {
  // noteShownTop keeps quiet until the controller has appeared, so a top installed earlier is
  // reported here.
  if (appeared) noteShownTop(false);
}

void UINavigationController::replaceStack(std::vector<std::shared_ptr<UIViewController>> stack,
                                          bool animated) {
  if (!canAdopt(stack)) {
    programmingError("a navigation stack takes view controllers shown nowhere else, once each");
    return;
  }
  // A transition still running ends where it is.
  if (auto running = transition_) running->completeTransition(true);
  // Copied after a running transition has ended and before the children change. The copy keeps the
  // leaving controllers alive through this call, and later tells a push from a pop.
  auto oldStack = viewControllers();
  auto oldTop = topViewController();
  auto former = replaceChildren(std::move(stack));
  updateBarItems(oldStack, animated);
  auto newTop = topViewController();
  std::shared_ptr<UIViewControllerAnimatedTransitioning> animator;
  // A change below the top, or one from or to an empty stack, has no pair of views to animate, so
  // the delegate is not asked.
  if (animated && hasAppeared() && oldTop && newTop && oldTop != newTop) {
    animator = askForTransition(oldTop, newTop, oldStack);
  }
  transitionBetweenChildren(oldTop, newTop, animated, [this] {
    installTop();
    if (auto view = viewIfLoaded()) view->layoutIfNeeded();
  });
  unlinkFormerChildren(former);
  if (newTop && newTop != oldTop && hasAppeared()) {
    if (auto delegate = delegate_.lock()) {
      auto keep = weak_from_this().lock();  // the delegate may drop the last owner
      delegate->navigationControllerWillShowViewController(*this, *newTop, animated);
      if (topViewController() != newTop) return;  // it changed the stack: that change has told
    }
  }
  // Needs the new top's view installed by the callback above; runTransition gives up otherwise.
  if (animator) runTransition(animator, oldTop, newTop);
  noteShownTop(animated);
  // The tab bar shows or hides with the top's wish.
  if (auto tabs = tabBarController(); tabs && tabs->isViewLoaded()) {
    tabs->view()->setNeedsLayout();
    tabs->view()->layoutIfNeeded();
  }
}

void UINavigationController::updateBarItems(
    const std::vector<std::shared_ptr<UIViewController>>& oldStack,
    bool animated) {
  const auto& stack = viewControllers();
  std::vector<std::shared_ptr<UINavigationItem>> items;
  items.reserve(stack.size());
  for (const auto& controller : stack) items.push_back(controller->navigationItem());
  // A pop leaves the lower part of the old stack untouched: [A, B, C] to [A] is one, [A, B, C] to
  // [B] is not. The size test has to come first, because std::equal reads as many elements of
  // oldStack as stack has.
  bool popping =
      stack.size() < oldStack.size() && std::equal(stack.begin(), stack.end(), oldStack.begin());
  if (popping) {
    while (navigationBar_->items().size() > items.size()) {
      // A refusal removes nothing, so without the break the loop would not end. The setItems below
      // asks nobody and settles what is left.
      if (!navigationBar_->popNavigationItemAnimated(animated)) break;
    }
  }
  // Whatever the bar's delegate said, the bar shows the stack.
  if (navigationBar_->items() != items) navigationBar_->setItems(std::move(items), animated);
}

std::shared_ptr<UIViewControllerAnimatedTransitioning> UINavigationController::askForTransition(
    const std::shared_ptr<UIViewController>& from,
    const std::shared_ptr<UIViewController>& to,
    const std::vector<std::shared_ptr<UIViewController>>& oldStack) {
  auto delegate = delegate_.lock();
  if (!delegate) return nullptr;
  // The new top decides: found in the old stack it is a pop, otherwise a push. Reordering [A, B]
  // to [B, A] therefore counts as a pop.
  auto operation = std::find(oldStack.begin(), oldStack.end(), to) != oldStack.end()
                       ? UINavigationControllerOperation::Pop
                       : UINavigationControllerOperation::Push;
  auto animator =
      delegate->navigationControllerAnimationControllerForOperation(*this, operation, *from, *to);
  if (animator)
    delegate->navigationControllerInteractionControllerForAnimationController(*this, animator);
  return animator;
}

void UINavigationController::runTransition(
    const std::shared_ptr<UIViewControllerAnimatedTransitioning>& animator,
    const std::shared_ptr<UIViewController>& from,
    const std::shared_ptr<UIViewController>& to) {
  auto view = viewIfLoaded();
  auto fromView = from->viewIfLoaded();
  auto toView = to->viewIfLoaded();
  // Giving up here loses nothing but the animation, as the stack and the shown view have already
  // changed.
  if (!view || !fromView || !toView || toView != shownView_.lock()) return;
  // Under the bar, where the content is; the leaving view is in it, where
  // it was, as the animator expects.
  auto container = std::make_shared<UIView>(view->bounds());
  view->insertSubview(container, 0);
  // The new top's view stays where installTop put it until the animator moves it.
  container->addSubview(fromView);
  BackLink<UINavigationController> self;
  self.link(navigationAnchor_);
  // The controllers live until the views have moved: the one that left may
  // have no other owner.
  auto context = std::make_shared<UIViewControllerContextTransitioning>(
      container, [self, container, from, to](bool) {
        // The completion flag is not looked at: the stack changed before the animation began, so
        // both outcomes end alike.
        auto keep = self.lock();
        if (UINavigationController* controller = self.get()) {
          controller->endTransition(container);
        } else {
          container->removeFromSuperview();
        }
      });
  context->setControllers(from, fromView, to, toView);
  // Both members are set before the animator starts, because it may complete within that call.
  // endTransition would then clear them first, and a later assignment would leave a finished
  // transition looking as if it still ran.
  transition_ = context;
  animator_ = animator;
  animator->animateTransition(context);
}

void UINavigationController::endTransition(const std::shared_ptr<UIView>& container) {
  // The completion may be called from the animator's own code, so its last reference must not go
  // in the middle of that call.
  auto animator = std::move(animator_);  // released once this returns
  transition_.reset();
  // The top's view goes back under the bar, wherever the animator left it;
  // the rest of what the container holds goes with it.
  shownView_.reset();
  // With shownView_ empty, installTop sees a difference and inserts the top's view again even if
  // it is the same one. It comes before the clean-up so that this view is no longer in the
  // container.
  installTop();
  // Goes through a copy of the list, as each removal changes the container's own.
  for (auto subviews = container->subviews(); const auto& moved : subviews) moved->removeFromSuperview();
  container->removeFromSuperview();
}

void UINavigationController::noteShownTop(bool animated) {
  auto top = topViewController();
  if (!top || !hasAppeared() || lastShownTop_.lock() == top) return;
  // Recorded before the delegate is told, so a stack change made from within that call does not
  // report the same top twice.
  lastShownTop_ = top;
  if (auto delegate = delegate_.lock()) {
    delegate->navigationControllerDidShowViewController(*this, *top, animated);
  }
}

void UINavigationController::popGestureChanged(UIGestureRecognizer& gesture) {
  if (gesture.state() != UIGestureRecognizerState::Ended) return;
  auto* pan = dynamic_cast<UIPanGestureRecognizer*>(&gesture);
  auto view = viewIfLoaded();
  if (!pan || !view) return;
  // Over half the width, or still moving right on release. On a 320-point view, 170 points at rest
  // go back, and so do 40 points with rightward speed; 100 points at rest do not.
  bool finishes = pan->translationInView(view.get()).x > view->bounds().width() / 2 ||
                  pan->velocityInView(view.get()).x > 0;
  if (finishes) popViewControllerAnimated(true);
}

void UINavigationController::installTop() {
  auto view = viewIfLoaded();
  if (!view) return;
  auto top = topViewController();
  // Asking for view() may load it, so this waits until the controller's own view exists.
  auto topView = top ? top->view() : nullptr;
  auto shown = shownView_.lock();
  if (shown != topView) {
    // The old view may have been moved into a transition's container or elsewhere; it is taken out
    // only where it is still directly in this view.
    if (shown && shown->superview() == view) shown->removeFromSuperview();
    if (topView) view->insertSubview(topView, 0);
    shownView_ = topView;
  }
  // Needed with an unchanged view too, since a change of items can change the bar's height.
  layoutContent();
}

void UINavigationController::layoutContent() {
  auto view = viewIfLoaded();
  if (!view) return;
  CGRect bounds = view->bounds();
  CGFloat height = navigationBar_->preferredHeight();
  // The bar keeps a full frame even while hidden; only the content's offset drops to 0.
  navigationBar_->setFrame({bounds.minX(), bounds.minY(), bounds.width(), height});
  CGFloat barHeight = navigationBar_->isHidden() ? 0 : height;
  // A view that asks for it reaches under a translucent bar.
  auto top = topViewController();
  if (top && navigationBar_->isTranslucent() &&
      (top->edgesForExtendedLayout() & UIRectEdgeTop) != 0) {
    barHeight = 0;
  }
  if (auto container = transition_ ? transition_->containerView() : nullptr)
    container->setFrame(bounds);
  if (auto shown = shownView_.lock()) {
    // In a 320 by 480 view with a 44-point bar the content starts at 44 and is 436 high. With the
    // bar hidden, or translucent over a top that extends under it, it gets all 480.
    shown->setFrame(
        {bounds.minX(), bounds.minY() + barHeight, bounds.width(), bounds.height() - barHeight});
  }
}

}  // namespace platform
