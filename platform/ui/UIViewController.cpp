/*
 * Runs a view controller's life: it loads the view on first use, sends the appearance callbacks,
 * keeps the tree of children and presents and dismisses other controllers. Callbacks go out
 * through sendCallback, which notes the one in flight so that the registered hooks run once for
 * each send, whether or not an override calls its base. An appearance change is a begin and an end
 * call with the change of views between them; presentations, dismissals and swaps of children all
 * keep that order. Parents own their children and presenters what they present, while the links
 * upward are BackLinks. Completions are queued on the main queue, not run inside the call.
 */
#include "platform/ui/UIViewController.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewControllerQuestionHooks.h"
#include "platform/ui/UIWindow.h"

namespace platform {

QK_CLASS(UIViewController, UIResponder);

namespace {

// The search starts at the parent, so a navigation controller that asks for its own kind gets an
// enclosing one or nullptr, not itself.
template <class T>
std::shared_ptr<T> nearestAncestor(const UIViewController& controller) {
  for (auto parent = controller.parentViewController(); parent;
       parent = parent->parentViewController()) {
    if (auto found = std::dynamic_pointer_cast<T>(parent)) return found;
  }
  return nullptr;
}

// An empty completion is dropped here, so callers can pass theirs on unchecked, even after moving
// it away with std::exchange.
void completeLater(std::function<void()> completion) {
  if (completion) MainQueue::shared().async(std::move(completion));
}

// The list is built on first use, so a hook can be registered from another file's static
// initialiser, whatever the order of initialisation.
std::vector<UIViewController::CallbackHook>& callbackHooks() {
  static std::vector<UIViewController::CallbackHook> hooks;
  return hooks;
}

std::vector<UIViewController::PresentHook>& presentHooks() {
  static std::vector<UIViewController::PresentHook> hooks;
  return hooks;
}

}  // namespace

void UIViewController::addCallbackHook(CallbackHook hook) {
  // An empty std::function would throw when called, so it is kept out of the list and the loops
  // call each hook unchecked.
  if (hook) callbackHooks().push_back(std::move(hook));
}

void UIViewController::addPresentHook(PresentHook hook) {
  if (hook) presentHooks().push_back(std::move(hook));
}

// This base version and the four below only run the hooks. An override that calls its base thus
// chooses the moment at which they run; one that does not gets them after it returns, from
// sendCallback.
void UIViewController::viewDidLoad() {
  runCallbackHooks(UIViewControllerCallback::ViewDidLoad, false);
}

void UIViewController::viewWillAppear(bool animated) {
  runCallbackHooks(UIViewControllerCallback::ViewWillAppear, animated);
}

void UIViewController::viewDidAppear(bool animated) {
  runCallbackHooks(UIViewControllerCallback::ViewDidAppear, animated);
}

void UIViewController::viewWillDisappear(bool animated) {
  runCallbackHooks(UIViewControllerCallback::ViewWillDisappear, animated);
}

void UIViewController::viewDidDisappear(bool animated) {
  runCallbackHooks(UIViewControllerCallback::ViewDidDisappear, animated);
}

void UIViewController::runCallbackHooks(UIViewControllerCallback callback, bool animated) {
  // Within a send, only the first base call runs them; a direct call of a
  // base version outside one runs them too, as the platform would.
  if (callbackInFlight_ && callbackInFlight_->callback == callback) {
    if (callbackInFlight_->hooksRan) return;
    // Set before the hooks run, so a hook that calls the same base callback again does not start
    // them a second time.
    callbackInFlight_->hooksRan = true;
  }
  ObjectPtr keep = weak_from_this().lock();  // a hook may drop the last owner
  for (const auto& hook : callbackHooks()) hook(*this, callback, animated);
}

void UIViewController::sendCallback(UIViewControllerCallback callback, bool animated) {
  ObjectPtr keep = weak_from_this().lock();
  // A callback may set off another one on the same controller. The outer record is kept here and
  // put back below, so that the inner send does not lose whether the outer one's hooks ran.
  auto outer = std::exchange(callbackInFlight_, CallbackInFlight{callback});
  switch (callback) {
    case UIViewControllerCallback::ViewDidLoad:
      viewDidLoad();
      break;
    case UIViewControllerCallback::ViewWillAppear:
      viewWillAppear(animated);
      break;
    case UIViewControllerCallback::ViewDidAppear:
      viewDidAppear(animated);
      break;
    case UIViewControllerCallback::ViewWillDisappear:
      viewWillDisappear(animated);
      break;
    case UIViewControllerCallback::ViewDidDisappear:
      viewDidDisappear(animated);
      break;
  }
  // Read before the outer record returns. If an override called its base, the flag is true and the
  // send is done; otherwise the loop below makes up for the base call that did not come.
  bool ran = callbackInFlight_ && callbackInFlight_->hooksRan;
  callbackInFlight_ = outer;
  if (ran) return;
  for (const auto& hook : callbackHooks()) hook(*this, callback, animated);
}

void UIViewController::setEdgesForExtendedLayout(UIRectEdge edges) {
  if (edges == edgesForExtendedLayout_) return;
  edgesForExtendedLayout_ = edges;
  if (auto parent = parentViewController()) {
    // It is the parent's view that gets marked, not this controller's, and only if it is loaded.
    // The mark takes effect at the next layoutIfNeeded.
    if (auto view = parent->viewIfLoaded()) view->setNeedsLayout();
  }
}

UIStatusBarStyle UIViewController::preferredStatusBarStyle() const {
  return uiViewControllerQuestionAnswer(
      answerFromHooks(UIViewControllerQuestion::PreferredStatusBarStyle),
      UIStatusBarStyle::Default);
}

bool UIViewController::prefersStatusBarHidden() const {
  return uiViewControllerQuestionAnswer(
      answerFromHooks(UIViewControllerQuestion::PrefersStatusBarHidden), false);
}

bool UIViewController::shouldAutorotate() const {
  return uiViewControllerQuestionAnswer(answerFromHooks(UIViewControllerQuestion::ShouldAutorotate),
                                        true);
}

UIInterfaceOrientationMask UIViewController::supportedInterfaceOrientations() const {
  return uiViewControllerQuestionAnswer(
      answerFromHooks(UIViewControllerQuestion::SupportedInterfaceOrientations),
      UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiom::Pad
          ? UIInterfaceOrientationMaskAll
          : UIInterfaceOrientationMaskAllButUpsideDown);
}

UIInterfaceOrientation UIViewController::preferredInterfaceOrientationForPresentation() const {
  return uiViewControllerQuestionAnswer(
      answerFromHooks(UIViewControllerQuestion::PreferredInterfaceOrientationForPresentation),
      UIInterfaceOrientation::Portrait);
}

// Packs the answer to any question into one long: a bool as 1 or 0, an enum or mask as its number.
// The switch has no default, so a compiler can warn when a new question lacks a case; a value
// outside the enum gives 0.
long UIViewController::answer(UIViewControllerQuestion question) const {
  switch (question) {
    case UIViewControllerQuestion::PreferredStatusBarStyle:
      return static_cast<long>(preferredStatusBarStyle());
    case UIViewControllerQuestion::PrefersStatusBarHidden:
      return prefersStatusBarHidden() ? 1 : 0;
    case UIViewControllerQuestion::ShouldAutorotate:
      return shouldAutorotate() ? 1 : 0;
    case UIViewControllerQuestion::SupportedInterfaceOrientations:
      return static_cast<long>(supportedInterfaceOrientations());
    case UIViewControllerQuestion::PreferredInterfaceOrientationForPresentation:
      return static_cast<long>(preferredInterfaceOrientationForPresentation());
  }
  return 0;
}

namespace {

// The one this controller presents itself (not through an ancestor).
std::shared_ptr<UIViewController> ownPresented(const UIViewController& controller) {
  auto presented = controller.presentedViewController();
  if (!presented) return nullptr;
  auto presenter = presented->presentingViewController();
  // presentedViewController() also looks through the ancestors, so a child would find what its
  // container presents. Without this test the container and each of its children would all pass a
  // rotation on to the same presented controller.
  return presenter.get() == &controller ? presented : nullptr;
}

}  // namespace

// The news goes down the tree: the children first, then the controller this one presents, which
// passes it on to its own. If A presents B and B presents C, then A tells B and B tells C. The
// loop runs over a copy because an override may add or remove children. The two rotation calls
// below travel the same way.
void UIViewController::viewWillTransitionToSize(const CGSize& size,
                                                const UIViewControllerTransitionCoordinator& coordinator) {
  for (const auto& child : std::vector<std::shared_ptr<UIViewController>>(children_))
    child->viewWillTransitionToSize(size, coordinator);
  if (auto presented = ownPresented(*this)) presented->viewWillTransitionToSize(size, coordinator);
}

void UIViewController::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                                 double duration) {
  for (const auto& child : std::vector<std::shared_ptr<UIViewController>>(children_))
    child->willAnimateRotationToInterfaceOrientation(orientation, duration);
  if (auto presented = ownPresented(*this))
    presented->willAnimateRotationToInterfaceOrientation(orientation, duration);
}

void UIViewController::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                        double duration) {
  for (const auto& child : std::vector<std::shared_ptr<UIViewController>>(children_))
    child->willRotateToInterfaceOrientation(orientation, duration);
  if (auto presented = ownPresented(*this))
    presented->willRotateToInterfaceOrientation(orientation, duration);
}

// Loads the view on the first call. ViewDidLoad goes out after view_ is set, so an override that
// calls view() gets the view and does not load again. After setView(nullptr) the next call loads a
// new one and sends ViewDidLoad once more.
std::shared_ptr<UIView> UIViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) {
      programmingError(std::string(className()) + "::loadView() made no view");
      // The qualified call passes over the override that has just made nothing and puts a plain
      // view in place, so the caller does not get a null.
      UIViewController::loadView();
    }
    sendCallback(UIViewControllerCallback::ViewDidLoad, false);
  }
  return view_;
}

// The old view loses its link before the new one gets it, which also works when both are the same
// view. ViewDidLoad comes from view() alone: a view set from outside before the first view() call
// brings none.
void UIViewController::setView(std::shared_ptr<UIView> view) {
  if (view_) view_->viewController_.reset();
  view_ = std::move(view);
  if (view_) view_->viewController_.link(anchor_);
}

void UIViewController::setTitle(std::string title) {
  // The item gets its copy first; after the move below the parameter no longer holds the title.
  navigationItem()->setTitle(title);
  title_ = std::move(title);
}

const std::shared_ptr<UINavigationItem>& UIViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<UINavigationItem>();
  return navigationItem_;
}

void UIViewController::loadView() {
  setView(std::make_shared<UIView>(UIScreen::mainScreen().bounds()));
}

// Opens a change of appearance that endAppearanceTransition must close. It may be turned round
// halfway: begin(true), begin(false) and end send ViewWillAppear, ViewWillDisappear and
// ViewDidDisappear, with no ViewDidAppear.
void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
  checkMainThread("UIViewController::beginAppearanceTransition");
  bool showing = appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
  if (showing == appearing) return;  // already there or on the way
  // Appearing loads the view, so ViewDidLoad comes before ViewWillAppear. Disappearing takes the
  // view as it is, since loading one only to hide it would be pointless.
  auto ownView = appearing ? view() : view_;
  // The state changes before the callback, so a second begin in the same direction from within it
  // returns at the test above.
  appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
  appearanceAnimated_ = animated;
  sendCallback(appearing ? UIViewControllerCallback::ViewWillAppear
                         : UIViewControllerCallback::ViewWillDisappear,
               animated);
  // A copy: the callbacks may change the children.
  auto children = children_;
  for (const auto& child : children) {
    auto childView = child->viewIfLoaded();
    // Only children whose loaded view lies inside this one's follow. A child that is not on show,
    // such as one a container has swapped out, gets no callback.
    if (ownView && childView && childView->isDescendantOfView(ownView.get())) {
      child->beginAppearanceTransition(appearing, animated);
    }
  }
}

void UIViewController::endAppearanceTransition() {
  checkMainThread("UIViewController::endAppearanceTransition");
  ObjectPtr keep = weak_from_this().lock();  // the calls may drop the last owner
  bool appeared;
  if (appearance_ == Appearance::Appearing) {
    // The state is settled before the callback, so a transition begun from within viewDidAppear
    // starts from Appeared.
    appearance_ = Appearance::Appeared;
    appeared = true;
    sendCallback(UIViewControllerCallback::ViewDidAppear, appearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    appeared = false;
    sendCallback(UIViewControllerCallback::ViewDidDisappear, appearanceAnimated_);
  } else {
    return;
  }
  auto children = children_;
  // No test of the views is needed here: a child that has no transition open falls into the return
  // above.
  for (const auto& child : children) child->endAppearanceTransition();
  // Comes last, when the children have had their own callbacks.
  didEndAppearanceTransition(appeared);
}

void UIViewController::addChildViewController(std::shared_ptr<UIViewController> child) {
  if (!child || child.get() == this) {
    programmingError("a view controller cannot be its own child");
    return;
  }
  // A controller that is already a child keeps its place in the order and is not listed twice.
  if (child->parent_.get() == this) return;
  // Leaving the old parent may drop that parent's ownership; the child parameter keeps the
  // controller alive meanwhile. The link must be set before the move below empties the parameter.
  child->removeFromParentViewController();
  child->parent_.link(anchor_);
  children_.push_back(std::move(child));
}

// Only undoes the link and the ownership: no appearance callback is sent and the view stays where
// it is. The link is cleared before the erase, since the erase can destroy this controller.
void UIViewController::removeFromParentViewController() {
  UIViewController* parent = parent_.get();
  if (!parent) return;
  parent_.reset();
  auto& siblings = parent->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& child) { return child.get() == this; });
  // May destroy this controller: nothing touches it after.
  if (it != siblings.end()) siblings.erase(it);
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
  return nearestAncestor<UINavigationController>(*this);
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
  return nearestAncestor<UITabBarController>(*this);
}

// Follows parents only, not presenters. A controller inside containers therefore presents from the
// outermost container, and that is where presented_ is recorded.
UIViewController* UIViewController::outermost() {
  UIViewController* controller = this;
  while (UIViewController* parent = controller->parent_.get()) controller = parent;
  return controller;
}

void UIViewController::presentViewController(std::shared_ptr<UIViewController> controller,
                                             bool animated,
                                             std::function<void()> completion) {
  checkMainThread("UIViewController::presentViewController");
  // The hooks run before the checks, so they also hear of a presentation that is then refused.
  // They take a reference, hence the test for null.
  if (controller) {
    for (const auto& hook : presentHooks()) hook(*this, *controller);
  }
  UIViewController* presenter = outermost();
  // Refuses null, the presenter itself, a child of some parent and a controller already presented.
  // Here and in the refusal below, the completion is not called.
  if (!controller || controller.get() == presenter || controller->parent_.get() ||
      controller->presenting_.get()) {
    programmingError("only a view controller that is not shown yet can be presented");
    return;
  }
  if (presenter->presented_) {
    std::fprintf(stderr, "%s is already presenting %s; %s is not presented\n",
                 presenter->description().c_str(), presenter->presented_->description().c_str(),
                 controller->description().c_str());
    return;
  }
  ObjectPtr keepPresenter = presenter->weak_from_this().lock();  // while the calls run
  bool visible = presenter->hasAppeared();
  const bool hides = controller->hidesItsPresenter();
  presenter->presented_ = controller;
  controller->presenting_.link(presenter->anchor_);
  // Over a visible presenter that gets hidden, the order is: its ViewWillDisappear, the new
  // controller's ViewWillAppear, the view put up, the presenter's ViewDidDisappear, the new
  // ViewDidAppear. When the style leaves the presenter showing, a popover for example, only the
  // new controller hears anything. A presenter that has not appeared brings no callbacks.
  if (visible) {
    if (hides) presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
  }
  auto presenterView = presenter->viewIfLoaded();
  std::shared_ptr<UIViewControllerContextTransitioning> transition;
  // Without a window only the links are recorded and no view is put up.
  if (auto window = presenterView ? presenterView->window() : nullptr) {
    auto view = controller->view();
    view->setFrame(window->bounds());
    window->addSubview(view);
    // Laid out first: the animator moves views to where they end.
    view->layoutIfNeeded();
    if (auto animator = customAnimator(*controller, presenter, this)) {
      transition = std::make_shared<UIViewControllerContextTransitioning>(
          window, [completion = std::exchange(completion, nullptr)](bool) mutable {
            completeLater(std::move(completion));
          });
      transition->setControllers(std::dynamic_pointer_cast<UIViewController>(keepPresenter),
                                 nullptr, controller, view);
      animator->animateTransition(transition);
    }
  }
  if (visible) {
    if (hides) presenter->endAppearanceTransition();
    controller->endAppearanceTransition();
  }
  completeLater(std::move(completion));
}

// Answers nullptr when no custom animation applies: another style, or a delegate that is unset or
// gone. A null presenting stands for a dismissal, and source is not read then; for a presentation
// both must be given, as they are dereferenced.
std::shared_ptr<UIViewControllerAnimatedTransitioning> UIViewController::customAnimator(
    UIViewController& controller,
    UIViewController* presenting,
    UIViewController* source) {
  if (controller.modalPresentationStyle_ != UIModalPresentationStyle::Custom) return nullptr;
  auto delegate = controller.transitioningDelegate_.lock();
  if (!delegate) return nullptr;
  if (!presenting) return delegate->animationControllerForDismissedController(controller);
  return delegate->animationControllerForPresentedController(controller, *presenting, *source);
}

// Decides whether the presenter gets disappearance and appearance callbacks. Presentation and
// dismissal both ask it, and a style not listed here counts as hiding.
bool UIViewController::hidesItsPresenter() const {
  switch (modalPresentationStyle_) {
    case UIModalPresentationStyle::Custom:
    case UIModalPresentationStyle::OverFullScreen:
    case UIModalPresentationStyle::OverCurrentContext:
    case UIModalPresentationStyle::Popover:
      return false;
    default:
      return true;
  }
}

// Dismisses what this controller or its nearest ancestor presents; only if there is none does it
// dismiss the controller itself. If A presents B and B presents C, a call on B or C takes away C
// alone, and a call on A takes away both.
void UIViewController::dismissViewControllerAnimated(bool animated,
                                                     std::function<void()> completion) {
  checkMainThread("UIViewController::dismissViewControllerAnimated");
  UIViewController* presenter = nullptr;
  for (UIViewController* c = this; c && !presenter; c = c->parent_.get()) {
    if (c->presented_) presenter = c;
  }
  for (UIViewController* c = this; c && !presenter; c = c->parent_.get()) {
    presenter = c->presenting_.get();
  }
  if (!presenter) {
    // Having nothing to dismiss is no error, and the completion still runs.
    completeLater(std::move(completion));
    return;
  }
  // Held here while the calls run: the presenter owns the chain.
  ObjectPtr keepPresenter = presenter->weak_from_this().lock();
  std::vector<std::shared_ptr<UIViewController>> chain;
  // Runs from the controller that the presenter shows directly to the topmost one. The vector owns
  // them, so they outlive the cutting of the links below.
  for (auto c = presenter->presented_; c; c = c->presented_) chain.push_back(c);
  const auto top = chain.back();
  // Only the topmost controller is animated. Its container is read now, because the teardown may
  // take the view out of it.
  auto animator = customAnimator(*top, nullptr, nullptr);
  std::shared_ptr<UIView> container;
  if (auto view = top->viewIfLoaded()) container = view->superview();
  std::shared_ptr<UIViewControllerInteractiveTransitioning> interaction;
  if (animator && container) {
    if (auto delegate = top->transitioningDelegate_.lock())
      interaction = delegate->interactionControllerForDismissal(animator);
  }
  // Takes the chain off screen; an interactive dismissal does it only
  // once the user let it finish.
  auto tearDown = [presenter, chain, top, animated](bool animatorTakesView) {
    const bool visible = top->hasAppeared();
    // The presenter comes back only if the first presentation hid it.
    const bool uncovers = chain.front()->hidesItsPresenter();
    if (visible) {
      top->beginAppearanceTransition(false, animated);
      if (uncovers) presenter->beginAppearanceTransition(true, animated);
    }
    presenter->presented_.reset();
    for (const auto& c : chain) {
      // The top view stays in place if an animator is still to move it. Of the others, only views
      // lying directly in a window, where presenting puts them, are removed.
      const bool byAnimator = c == top && animatorTakesView;
      if (auto view = c->viewIfLoaded();
          !byAnimator && view && dynamic_cast<UIWindow*>(view->superview().get())) {
        view->removeFromSuperview();
      }
      c->presented_.reset();
      c->presenting_.reset();
    }
    if (visible) {
      top->endAppearanceTransition();
      if (uncovers) presenter->endAppearanceTransition();
    }
  };
  if (interaction) {
    auto transition = std::make_shared<UIViewControllerContextTransitioning>(
        container, [keepPresenter, tearDown, completion = std::move(completion)](bool finished) mutable {
          // If the user cancels, finished is false: the links and views stay as they were, yet the
          // completion is still queued. When it did finish, the animation is over, so the teardown
          // removes the top view too.
          if (finished) tearDown(false);
          completeLater(std::move(completion));
        });
    transition->setInteractive(true);
    transition->setControllers(top, top->viewIfLoaded(),
                               std::dynamic_pointer_cast<UIViewController>(keepPresenter), nullptr);
    interaction->startInteractiveTransition(transition);
    return;
  }
  // The links and callbacks are settled before the animation starts, so ViewDidDisappear does not
  // wait for its end.
  tearDown(animator && container);
  if (animator && container) {
    // The animator takes the view away; the completion waits for it. The
    // dismissed controller and its animator live until then: the chain no
    // longer holds them, and their animations only hold them weakly.
    auto transition = std::make_shared<UIViewControllerContextTransitioning>(
        container, [top, animator, completion = std::move(completion)](bool) mutable {
          completeLater([top, animator, completion = std::move(completion)] {
            // The wrapping lambda is never empty, so the test in completeLater cannot catch an
            // empty completion; it has to be made here.
            if (completion) completion();
          });
        });
    transition->setControllers(top, top->viewIfLoaded(),
                               std::dynamic_pointer_cast<UIViewController>(keepPresenter), nullptr);
    animator->animateTransition(transition);
    return;
  }
  completeLater(std::move(completion));
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
  // A child also answers what an ancestor presents, since presentations are recorded on the
  // outermost controller.
  for (const UIViewController* c = this; c; c = c->parent_.get()) {
    if (c->presented_) return c->presented_;
  }
  return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
  for (const UIViewController* c = this; c; c = c->parent_.get()) {
    if (auto presenting = c->presenting_.lock()) return presenting;
  }
  return nullptr;
}

std::shared_ptr<UIResponder> UIViewController::nextResponder() const {
  // Reads view_ and not view(), so that walking the responder chain does not load a view. The
  // superview goes first, then the presenter, and the parent only when neither exists.
  if (view_) {
    if (auto superview = view_->superview()) return superview;
  }
  if (auto presenting = presenting_.lock()) return presenting;
  return parent_.lock();
}

void UIViewController::transitionBetweenChildren(const std::shared_ptr<UIViewController>& from,
                                                 const std::shared_ptr<UIViewController>& to,
                                                 bool animated,
                                                 const std::function<void()>& swapViews) {
  // Taken once, so each begin gets its end even if a callback changes the state. A container that
  // has not appeared, or a swap of a child for itself, moves the views without callbacks; either
  // side may be null.
  bool visible = hasAppeared() && from != to;
  if (visible) {
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
  }
  swapViews();
  if (visible) {
    if (from) from->endAppearanceTransition();
    if (to) to->endAppearanceTransition();
  }
}

// Checks a whole list before anything changes. Present children of this controller pass, so a new
// list may keep some of them, and an empty list passes too. For a, b, a the search before the
// third entry finds the first, so the list is refused.
bool UIViewController::canAdopt(
    const std::vector<std::shared_ptr<UIViewController>>& controllers) const {
  for (auto it = controllers.begin(); it != controllers.end(); ++it) {
    const UIViewController* c = it->get();
    UIViewController* parent = c ? c->parent_.get() : nullptr;
    if (!c || c == this || c->presenting_.get() || (parent && parent != this) ||
        std::find(controllers.begin(), it, *it) != it) {
      return false;
    }
  }
  return true;
}

// Expects a list that canAdopt accepts, as it does not take a child out of another parent's list.
// Going from a, b, c to b, d returns a and c: the result owns them, and they still link to this
// parent, so they can get their last callbacks as its children. unlinkFormerChildren then ends
// that.
std::vector<std::shared_ptr<UIViewController>> UIViewController::replaceChildren(
    std::vector<std::shared_ptr<UIViewController>> children) {
  std::vector<std::shared_ptr<UIViewController>> former;
  for (auto& child : children_) {
    if (std::find(children.begin(), children.end(), child) == children.end()) {
      former.push_back(child);
    }
  }
  for (const auto& child : children) child->parent_.link(anchor_);
  children_ = std::move(children);
  return former;
}

void UIViewController::unlinkFormerChildren(
    const std::vector<std::shared_ptr<UIViewController>>& formerChildren) {
  // Clears the link whatever it points to, so this must run before one of them gets another
  // parent.
  for (const auto& child : formerChildren) child->parent_.reset();
}

}  // namespace platform
