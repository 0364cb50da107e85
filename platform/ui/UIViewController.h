#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BackLink.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewControllerTransitioning.h"

namespace platform {

// The platform's values.
enum class UIModalPresentationStyle : long {
  FullScreen = 0,
  PageSheet = 1,
  FormSheet = 2,
  CurrentContext = 3,
  Custom = 4,
  OverFullScreen = 5,
  OverCurrentContext = 6,
  Popover = 7,
  None = -1,
};

// The orientations an interface may take, one bit per UIInterfaceOrientation.
using UIInterfaceOrientationMask = unsigned long;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortrait = 1UL << 1;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortraitUpsideDown = 1UL << 2;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeRight = 1UL << 3;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeLeft = 1UL << 4;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscape =
    UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAll =
    UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskPortraitUpsideDown |
    UIInterfaceOrientationMaskLandscape;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAllButUpsideDown =
    UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscape;

// The edges of a rectangle, one bit each.
using UIRectEdge = unsigned long;
inline constexpr UIRectEdge UIRectEdgeNone = 0;
inline constexpr UIRectEdge UIRectEdgeTop = 1UL << 0;
inline constexpr UIRectEdge UIRectEdgeLeft = 1UL << 1;
inline constexpr UIRectEdge UIRectEdgeBottom = 1UL << 2;
inline constexpr UIRectEdge UIRectEdgeRight = 1UL << 3;
inline constexpr UIRectEdge UIRectEdgeAll =
    UIRectEdgeTop | UIRectEdgeLeft | UIRectEdgeBottom | UIRectEdgeRight;

// The calls a view controller gets about its view, for the hooks below.
enum class UIViewControllerCallback {
  ViewDidLoad,
  ViewWillAppear,
  ViewDidAppear,
  ViewWillDisappear,
  ViewDidDisappear,
};

// What the system asks a screen about the status bar and rotation. Answers
// travel as numbers: the enum's value, the mask, or 0 and 1 for the flags.
enum class UIViewControllerQuestion {
  PreferredStatusBarStyle,
  PrefersStatusBarHidden,
  ShouldAutorotate,
  SupportedInterfaceOrientations,
  PreferredInterfaceOrientationForPresentation,
};

class UINavigationController;
class UINavigationItem;
class UITabBarController;

// What a screen learns of a turn of the device while its views change size.
class UIViewControllerTransitionCoordinator {
 public:
  // The curve as a UIViewAnimationCurve number: 0 ease in and out (a turn of
  // the device), 1 ease in, 2 ease out, 3 linear.
  explicit UIViewControllerTransitionCoordinator(double duration, long completionCurve = 0)
      : duration_(duration), completionCurve_(completionCurve) {}
  double transitionDuration() const { return duration_; }
  long completionCurve() const { return completionCurve_; }

 private:
  double duration_;
  long completionCurve_;
};

// Manages one screen's view. The view loads on first use. The appearance
// calls come from windows, containers and presentation, once per change: a
// view controller that has appeared ignores another call to appear. Main
// thread only; the appearance calls, presenting and dismissing check it.
class UIViewController : public UIResponder {
  QK_OBJECT(UIViewController)

 public:
  // Loads the view first when needed.
  std::shared_ptr<UIView> view();
  std::shared_ptr<UIView> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<UIView> view);

  // Makes the view; the default is a plain view of the screen's size. An
  // override calls setView().
  virtual void loadView();
  // The platform's own versions run the hooks (below); overrides call them.
  virtual void viewDidLoad();
  virtual void viewWillAppear(bool animated);
  virtual void viewDidAppear(bool animated);
  virtual void viewWillDisappear(bool animated);
  virtual void viewDidDisappear(bool animated);

  // Hooks that every view controller runs after the platform's own handling
  // of the callbacks above, in the order added; added once, at load, before
  // any controller exists. They run inside the base versions, so an
  // override that calls its base runs them there; one that does not gets
  // them right after it returns. Either way once per callback.
  using CallbackHook = std::function<
      void(UIViewController& controller, UIViewControllerCallback callback, bool animated)>;
  static void addCallbackHook(CallbackHook hook);

  // Around the view's layoutSubviews(); containers lay out their children's
  // views here, so overrides call the base.
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}

  // For containers: sends viewWill... now and viewDid... at the end, and
  // forwards both to the children whose views are in this one's.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  const std::string& title() const { return title_; }
  // Also the navigation item's title, as on the platform.
  void setTitle(std::string title);
  // Made on first use.
  const std::shared_ptr<UINavigationItem>& navigationItem();

  std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const {
    return children_;
  }
  // Takes the child from its old parent.
  void addChildViewController(std::shared_ptr<UIViewController> child);
  void removeFromParentViewController();
  // The nearest ancestor of that kind.
  std::shared_ptr<UINavigationController> navigationController() const;
  std::shared_ptr<UITabBarController> tabBarController() const;

  // Presents from the outermost ancestor: its view goes into the window
  // above the presenter's. An ancestor that already presents refuses, as
  // the platform does. A full-screen style hides the presenter, which gets
  // its disappearance calls; the styles that show over it (alerts, sheets,
  // popovers) leave it on screen and uncalled.
  //
  // Every presentation first passes the hooks, in the order added, which may
  // adjust the controller (its style); added once, at load.
  void presentViewController(std::shared_ptr<UIViewController> controller,
                             bool animated,
                             std::function<void()> completion = nullptr);
  using PresentHook = std::function<void(UIViewController& presenter, UIViewController& presented)>;
  static void addPresentHook(PresentHook hook);
  // Dismisses what this one (or an ancestor) presents, with everything that
  // presents in turn; else this one (or the ancestor) that was presented.
  // A screen that closes its own way (its own transition) overrides it.
  virtual void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
  // Both look through the ancestors, as the platform does.
  std::shared_ptr<UIViewController> presentedViewController() const;
  std::shared_ptr<UIViewController> presentingViewController() const;
  std::shared_ptr<UIResponder> nextResponder() const override;

  // Held weakly. In the custom style its animators move the views: the
  // presentation's completion waits for the presenting animator, and the
  // dismissal's for the dismissing one, which takes the view away itself.
  UIViewControllerTransitioningDelegate* transitioningDelegate() const {
    return transitioningDelegate_.lock().get();
  }
  void setTransitioningDelegate(const std::shared_ptr<UIViewControllerTransitioningDelegate>& d) {
    transitioningDelegate_ = d;
  }

  // Kept for the presentations that ask for them; the presentation itself
  // does not read them.
  bool providesPresentationContextTransitionStyle() const { return providesPresentationContext_; }
  void setProvidesPresentationContextTransitionStyle(bool provides) { providesPresentationContext_ = provides; }
  bool definesPresentationContext() const { return definesPresentationContext_; }
  void setDefinesPresentationContext(bool defines) { definesPresentationContext_ = defines; }

  UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
  void setModalPresentationStyle(UIModalPresentationStyle style) {
    modalPresentationStyle_ = style;
  }

  // The size the controller would like when shown in a popover.
  const CGSize& preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(const CGSize& size) { preferredContentSize_ = size; }

  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

  // The edges at which the view reaches under a translucent bar of its
  // container (all by default): a navigation controller lays the top view
  // from its own top, under the bar, when this holds the top edge and the
  // bar is translucent; else below the bar.
  UIRectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
  void setEdgesForExtendedLayout(UIRectEdge edges);

  // The screen's wishes for the status bar and rotation. The defaults: dark
  // content, shown, rotating, every orientation but upside down on phones
  // (all on pads), presented in portrait. A class's hooks answer first
  // (answerFromHooks).
  virtual UIStatusBarStyle preferredStatusBarStyle() const;
  virtual bool prefersStatusBarHidden() const;
  virtual bool shouldAutorotate() const;
  virtual UIInterfaceOrientationMask supportedInterfaceOrientations() const;
  virtual UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const;
  // The answer to the question as a number.
  long answer(UIViewControllerQuestion question) const;

  // The device turns (UIApplication::deviceDidChangeOrientation): the size
  // the view will take, then the older call with the new orientation. Both
  // reach the children and what this one presents; overrides call the base.
  virtual void viewWillTransitionToSize(const CGSize& size,
                                        const UIViewControllerTransitionCoordinator& coordinator);
  virtual void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                         double duration);
  // The older call before the turn begins, with the orientation the
  // interface turns to; it comes first of the three.
  virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration);

 protected:
  // A container's hooks for the status bar and rotation questions (see
  // UIViewControllerQuestionHooks); nullopt leaves the default above.
  virtual std::optional<long> answerFromHooks(UIViewControllerQuestion) const {
    return std::nullopt;
  }

  // Whether the view is on screen, all appearance calls sent.
  bool hasAppeared() const { return appearance_ == Appearance::Appeared; }

  // For containers: swaps the shown child with the appearance calls, when
  // this one has appeared, around the change of views.
  void transitionBetweenChildren(const std::shared_ptr<UIViewController>& from,
                                 const std::shared_ptr<UIViewController>& to,
                                 bool animated,
                                 const std::function<void()>& swapViews);

  // For containers that keep their children in an order of their own: makes
  // `children` the child list, adopting the new ones. Answers the former
  // children that are no longer in it, still linked to this parent so that
  // their disappearance calls see it; unlink them after.
  std::vector<std::shared_ptr<UIViewController>> replaceChildren(
      std::vector<std::shared_ptr<UIViewController>> children);
  static void unlinkFormerChildren(
      const std::vector<std::shared_ptr<UIViewController>>& formerChildren);

  // Whether the controllers may become the children here: each one not
  // empty, not this one, not shown by another parent or a presentation, and
  // listed once.
  bool canAdopt(const std::vector<std::shared_ptr<UIViewController>>& controllers) const;

  // For containers: after this controller's own did-appear or
  // did-disappear call and its children's.
  virtual void didEndAppearanceTransition(bool /*appeared*/) {}

 private:
  // Sends the callback (its override, then the hooks if the override did
  // not run them) and runs the hooks from the base versions.
  void sendCallback(UIViewControllerCallback callback, bool animated);
  void runCallbackHooks(UIViewControllerCallback callback, bool animated);
  struct CallbackInFlight {
    UIViewControllerCallback callback;
    bool hooksRan = false;
  };

  // Whether presenting this one takes its presenter off screen.
  bool hidesItsPresenter() const;
  // The custom style's animator for presenting (from `presenting`) or, with
  // none, for dismissing the controller.
  static std::shared_ptr<UIViewControllerAnimatedTransitioning>
  customAnimator(UIViewController& controller, UIViewController* presenting, UIViewController* source);
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  UIViewController* outermost();

  std::shared_ptr<UIView> view_;
  std::string title_;
  std::shared_ptr<UINavigationItem> navigationItem_;
  std::vector<std::shared_ptr<UIViewController>> children_;
  BackLink<UIViewController> parent_;
  std::shared_ptr<UIViewController> presented_;
  BackLink<UIViewController> presenting_;
  BackLink<UIViewController>::Anchor anchor_{this};
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  bool hidesBottomBarWhenPushed_ = false;
  UIRectEdge edgesForExtendedLayout_ = UIRectEdgeAll;
  UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationStyle::FullScreen;
  bool providesPresentationContext_ = false;
  bool definesPresentationContext_ = false;
  std::weak_ptr<UIViewControllerTransitioningDelegate> transitioningDelegate_;
  CGSize preferredContentSize_;
  std::optional<CallbackInFlight> callbackInFlight_;
};

}  // namespace platform
