/*
 * Hooks into navigation controllers at load and keeps its state on them as associated objects, so
 * no subclass is needed. When a controller's view loads, navigationDidLoad styles the bar,
 * attaches one OwnDelegate and puts it in place of the back swipe's delegate, remembering the
 * former one weakly. From then on a back tap goes through shouldPopItem and a swipe through
 * gestureRecognizerShouldBegin; both ask the top screen, but only the swipe falls back on the
 * former delegate. Transitions are forwarded to whatever qk_setTransitionDelegate stored, as long
 * as that object lives.
 */
#include "foundation/ui/QKNavigationControllerHelper.h"

#include <typeinfo>

#include "app/framework/QKMContext.h"
#include "foundation/ui/QKViewControllerHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/AssociatedObjects.h"
#include "platform/ui/UINavigationBarAppearance.h"

using platform::UIGestureRecognizer;
using platform::UIGestureRecognizerDelegate;
using platform::UINavigationBar;
using platform::UINavigationController;
using platform::UINavigationControllerDelegate;
using platform::UINavigationItem;
using platform::UIViewController;
using platform::UIViewControllerQuestion;

namespace {

// The keys' addresses are the keys; the texts name them for debugging.
const char kTransitionDelegateKey[] = "qk_transitionDelegate";
const char kPresentedKey[] = "qk_presented";
const char kOriginDelegate[] = "kOriginDelegate";
const char kOwnDelegateKey[] = "qk_ownDelegate";

constexpr double kRestoreAlphaDuration = 0.25;

// Casting a null pointer gives null, so an empty stack and a screen that does not adopt the
// protocol look the same to callers: nobody to ask.
QKPopHelerProtocol* popHelper(const std::shared_ptr<UIViewController>& controller) {
  return dynamic_cast<QKPopHelerProtocol*>(controller.get());
}

std::shared_ptr<UIGestureRecognizerDelegate> formerPopGestureDelegate(
    const UINavigationController& navigation) {
  auto target = platform::getAssociatedObject(navigation, kOriginDelegate)
                    .as<std::shared_ptr<QKViewControllerDeleteTarget>>();
  return target ? target->delegate() : nullptr;
}

// The navigation controller's own answers as its delegate and as its back
// swipe's delegate. Owned by the controller (attached to it), which both
// delegate slots hold weakly.
class OwnDelegate : public UINavigationControllerDelegate, public UIGestureRecognizerDelegate {
 public:
  // The controller owns this object, so a strong reference back would keep both alive for ever.
  // weak_from_this needs a controller already held by a shared_ptr; otherwise the reference stays
  // empty.
  explicit OwnDelegate(UINavigationController& navigation)
      : navigation_(navigation.weak_from_this()) {}

  void navigationControllerDidShowViewController(UINavigationController& navigation,
                                                 UIViewController& controller,
                                                 bool) override {
    // Decided afresh for the shown screen, in both directions: after a screen that answered false,
    // one with no answer gives true and the swipe comes back on.
    auto* helper = dynamic_cast<QKPopHelerProtocol*>(&controller);
    bool allowed = helper ? helper->canSlideToPop().value_or(true) : true;
    navigation.interactivePopGestureRecognizer()->setEnabled(allowed);
  }

  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
  navigationControllerAnimationControllerForOperation(
      UINavigationController& navigation,
      platform::UINavigationControllerOperation operation,
      UIViewController& from,
      UIViewController& to) override {
    // Looked up at the time of the question, so a delegate set or destroyed later takes effect at
    // the next push or pop. Null leaves the platform its standard transition.
    auto delegate = qk_transitionDelegate(navigation);
    return delegate ? delegate->navigationControllerAnimationControllerForOperation(
                          navigation, operation, from, to)
                    : nullptr;
  }

  std::shared_ptr<platform::UIViewControllerInteractiveTransitioning>
  navigationControllerInteractionControllerForAnimationController(
      UINavigationController& navigation,
      const std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>& animator) override {
    auto delegate = qk_transitionDelegate(navigation);
    return delegate ? delegate->navigationControllerInteractionControllerForAnimationController(
                          navigation, animator)
                    : nullptr;
  }

  bool gestureRecognizerShouldBegin(UIGestureRecognizer& gesture) override {
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(navigation_.lock());
    if (!navigation || &gesture != navigation->interactivePopGestureRecognizer().get()) {
      return true;
    }
    const auto& stack = navigation->viewControllers();
    if (stack.size() < 2) return false;
    if (navigation->visibleViewController() == stack.front()) return false;
    // The first one with an answer decides: screen, then former delegate, then true. A screen
    // answering true starts the swipe even if the former delegate would refuse; with no answer,
    // that refusal holds.
    if (auto* helper = popHelper(navigation->topViewController())) {
      if (auto answer = helper->navigationShouldPop()) return *answer;
    }
    if (auto former = formerPopGestureDelegate(*navigation)) {
      return former->gestureRecognizerShouldBegin(gesture);
    }
    return true;
  }

 private:
  std::weak_ptr<platform::Object> navigation_;
};

std::shared_ptr<OwnDelegate> ownDelegate(UINavigationController& navigation) {
  auto own =
      platform::getAssociatedObject(navigation, kOwnDelegateKey).as<std::shared_ptr<OwnDelegate>>();
  if (!own) {
    own = std::make_shared<OwnDelegate>(navigation);
    platform::setAssociatedObject(navigation, kOwnDelegateKey, own);
  }
  return own;
}

// Drawn as nothing, where the platform's own line or material would show.
std::shared_ptr<platform::UIImage> blankImage() {
  static const auto image =
      platform::UIImage::imageWithCGImage(platform::CGImage::imageWithSize(1, 1));
  return image;
}

void navigationDidLoad(UINavigationController& navigation) {
  const double version = qkm_systemVersionNumber();
  if (version >= 13) {
    platform::UINavigationBarAppearance appearance;
    appearance.shadowImage = blankImage();
    appearance.shadowColor = std::nullopt;
    appearance.backgroundImage = blankImage();
    appearance.backgroundColor = platform::UIColor::whiteColor();
    navigation.navigationBar()->setStandardAppearance(appearance);
    if (version >= 15) navigation.navigationBar()->setScrollEdgeAppearance(appearance);
  }
  auto own = ownDelegate(navigation);
  const auto& gesture = navigation.interactivePopGestureRecognizer();
  // Without a back swipe the controller keeps the bar look but does not get this delegate, which
  // is why the delegate can use the recogniser unchecked.
  if (!gesture) return;
  // Subclasses keep their own delegate and transitions.
  if (typeid(navigation) == typeid(UINavigationController)) navigation.setDelegate(own);
  // Keeps the takeover from running twice. Were own already in place and saved as the former
  // delegate, a screen without an answer would make gestureRecognizerShouldBegin call itself
  // without end. The saving also has to come before setDelegate, which overwrites the value.
  if (gesture->delegate() != static_cast<UIGestureRecognizerDelegate*>(own.get())) {
    platform::setAssociatedObject(
        navigation, kOriginDelegate,
        std::make_shared<QKViewControllerDeleteTarget>(gesture->weakDelegate()));
    gesture->setDelegate(own);
  }
}

// Called for a back tap and again for the pop it leads to. On a tap with 2 controllers and 2 items
// the screen is asked and the item stays; the queued pop leaves 1 controller and 2 items, and that
// time the item may go.
std::optional<bool> shouldPopItem(UINavigationController& navigation,
                                  UINavigationBar& bar,
                                  UINavigationItem&) {
  // The controller is popping itself: let the item go with it.
  if (navigation.viewControllers().size() < bar.items().size()) return true;
  auto* helper = popHelper(navigation.topViewController());
  bool shouldPop = helper ? helper->navigationShouldPop().value_or(true) : true;
  if (shouldPop) {
    // Queued weakly: a controller destroyed before the queue gets there is simply skipped. The pop
    // takes whichever screen is on top by then.
    std::weak_ptr<platform::Object> weak = navigation.weak_from_this();
    platform::MainQueue::shared().async([weak] {
      if (auto later = std::dynamic_pointer_cast<UINavigationController>(weak.lock())) {
        later->popViewControllerAnimated(true);
      }
    });
  } else {
    // The tap left the bar's items half faded. (The animations run now.)
    platform::UIView::animateWithDuration(kRestoreAlphaDuration, [&bar] {
      for (const auto& subview : bar.subviews()) {
        // Strictly between the ends: 0.3 goes to 1, while a subview hidden with alpha 0 stays
        // hidden.
        if (subview->alpha() > 0 && subview->alpha() < 1) subview->setAlpha(1);
      }
    });
  }
  // The bar never pops by itself: the controller does.
  return false;
}

std::optional<long> topAnswers(const UINavigationController& navigation,
                               UIViewControllerQuestion question) {
  auto top = navigation.topViewController();
  return top ? top->answer(question) : 0;
}

// Once, at load, before any controller exists.
struct NavigationRegistrar {
  NavigationRegistrar() {
    UIViewController::addCallbackHook(
        [](UIViewController& controller, platform::UIViewControllerCallback callback, bool) {
          if (callback != platform::UIViewControllerCallback::ViewDidLoad) return;
          if (auto* navigation = dynamic_cast<UINavigationController*>(&controller)) {
            navigationDidLoad(*navigation);
          }
        });
    UINavigationController::addShouldPopItemHook(shouldPopItem);
    UINavigationController::addQuestionHook(topAnswers);
  }
};
// A low priority number is initialised earlier: 101, the first one open to programs, puts the
// hooks in before file-scope objects that have no priority.
NavigationRegistrar gNavigationRegistrar __attribute__((init_priority(101)));

}  // namespace

std::shared_ptr<UIViewController> qk_popViewControllerAnimated(UINavigationController& navigation,
                                                               bool animated,
                                                               std::function<void()> completion) {
  if (navigation.viewControllers().size() < 2) return nullptr;
  // Stored before the pop, since an unanimated pop may finish within the call. An empty completion
  // leaves one set earlier in place.
  if (completion) qk_setPopCompletion(*navigation.topViewController(), std::move(completion));
  return navigation.popViewControllerAnimated(animated);
}

std::shared_ptr<UINavigationControllerDelegate> qk_transitionDelegate(
    const UINavigationController& navigation) {
  auto target = platform::getAssociatedObject(navigation, kTransitionDelegateKey)
                    .as<std::shared_ptr<QKWeakTarget>>();
  return target ? target->delegate() : nullptr;
}

void qk_setTransitionDelegate(UINavigationController& navigation,
                              const std::shared_ptr<UINavigationControllerDelegate>& delegate) {
  // A new holder replaces the old one on each call. Passing null stores a holder of nothing, so
  // the getter returns null just as if none were set.
  platform::setAssociatedObject(navigation, kTransitionDelegateKey,
                                QKWeakTarget::weakTargetWithDelegate(delegate));
}

bool qk_presented(const UINavigationController& navigation) {
  return platform::getAssociatedObject(navigation, kPresentedKey).as<bool>();
}

void qk_setPresented(UINavigationController& navigation, bool presented) {
  platform::setAssociatedObject(navigation, kPresentedKey, presented);
}
