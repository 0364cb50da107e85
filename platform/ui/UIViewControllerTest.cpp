/*
 * Checks the life of a view controller: loading its view, joining and leaving a parent,
 * presenting, dismissing, hooks and device defaults. Most tests set up named controllers, act
 * once, and compare the fixture's log of callbacks with an exact list, so an extra, missing or
 * reordered call fails. Hook tests use a second log, filled by hooks that are registered during
 * static initialization and stay for the process. Completions arrive on the main queue, so tests
 * that wait for one pump the run loop.
 */
#include "platform/ui/UIViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGRect;
using platform::UINavigationController;
using platform::UIView;
using platform::UIViewController;
using qktest::Calls;

// Reading calls() also empties the log, so each expectation covers only what happened since the
// last read. A bare calls() throws away the entries of the setup.
class UIViewControllerTest : public qktest::UITest {};

class CustomViewController : public UIViewController {
 public:
  // Does not call the base, which would make a view of the screen's size; setView() alone fulfils
  // what loadView() owes.
  void loadView() override { setView(std::make_shared<UIView>(CGRect(0, 0, 10, 10))); }
  void viewDidLoad() override { ++loads; }
  int loads = 0;
};

TEST_F(UIViewControllerTest, TheViewLoadsOnFirstUseAndOnce) {
  auto plain = controller("a");
  EXPECT_FALSE(plain->isViewLoaded());
  // Asked before view() on purpose: neither this nor isViewLoaded() may cause a load, as the empty
  // log then confirms.
  EXPECT_EQ(plain->viewIfLoaded(), nullptr);
  EXPECT_EQ(calls(), Calls{});
  auto view = plain->view();
  EXPECT_TRUE(plain->isViewLoaded());
  EXPECT_EQ(plain->view(), view);
  EXPECT_EQ(view->frame(), platform::UIScreen::mainScreen().bounds());
  EXPECT_EQ(calls(), Calls{"a viewDidLoad"});

  auto custom = std::make_shared<CustomViewController>();
  EXPECT_EQ(custom->view()->frame(), CGRect(0, 0, 10, 10));
  // A second request must reuse the view, so the load count stays at 1.
  custom->view();
  EXPECT_EQ(custom->loads, 1);
}

TEST_F(UIViewControllerTest, ChildrenKnowTheirParentWhileTheyAreChildren) {
  auto parent = controller("p"), other = controller("o"), child = controller("c");
  parent->addChildViewController(child);
  other->addChildViewController(child);  // taken from the first parent
  EXPECT_TRUE(parent->childViewControllers().empty());
  EXPECT_EQ(child->parentViewController(), other);
  child->removeFromParentViewController();
  EXPECT_EQ(child->parentViewController(), nullptr);
  EXPECT_TRUE(other->childViewControllers().empty());

  other->addChildViewController(child);
  // Drops the last owner of the parent. The child is still held here, and its link back is weak,
  // so it answers null instead of keeping the parent alive.
  other.reset();
  EXPECT_EQ(child->parentViewController(), nullptr);
}

// A container that sends its child's appearance calls itself, as app
// containers do, on top of those forwarded to it.
class ManualContainer : public UIViewController {
 public:
  // The parameter has been moved from by the time the body runs, so the body uses the member.
  explicit ManualContainer(std::shared_ptr<UIViewController> child) : child_(std::move(child)) {
    addChildViewController(child_);
  }
  // Loads the child's view too. Being inside this view is what makes the child eligible for the
  // forwarded appearance calls.
  void viewDidLoad() override { view()->addSubview(child_->view()); }
  // The base class forwards the same transition to the child, so the child is told twice;
  // whichever call comes second has to be ignored.
  void viewWillAppear(bool animated) override { child_->beginAppearanceTransition(true, animated); }
  void viewDidAppear(bool) override { child_->endAppearanceTransition(); }

 private:
  std::shared_ptr<UIViewController> child_;
};

TEST_F(UIViewControllerTest, AChildAppearsOnceThoughItsCallsComeTwice) {
  auto window = std::make_shared<platform::UIWindow>();
  window->setRootViewController(std::make_shared<ManualContainer>(controller("child")));
  // Discards the child's viewDidLoad, which came when the window took its root controller.
  calls();
  window->makeKeyAndVisible();
  EXPECT_EQ(calls(), (Calls{"child willAppear", "child didAppear"}));
}

TEST_F(UIViewControllerTest, PresentingCoversThePresenterAndDismissingUncoversIt) {
  auto root = controller("root");
  auto window = show(root);
  auto modal = controller("modal");
  bool presented = false;
  root->presentViewController(modal, true, [&] { presented = true; });
  // Both "will" calls come before either "did" call. The modal's view loads only after the
  // presenter has been told it will disappear, and before the modal's own willAppear.
  EXPECT_EQ(calls(),
            (Calls{"root willDisappear animated", "modal viewDidLoad", "modal willAppear animated",
                   "root didDisappear animated", "modal didAppear animated"}));
  EXPECT_EQ(root->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), root);
  // The presented view covers the window, above the presenter's.
  EXPECT_EQ(window->subviews(), (std::vector{root->view(), modal->view()}));
  EXPECT_EQ(modal->view()->frame(), window->bounds());
  EXPECT_FALSE(presented);  // completions come later, on the main queue
  // The completion writes to a local by reference, so the test has to wait for it before that
  // local goes out of scope.
  ASSERT_TRUE(qktest::pumpUntil([&] { return presented; }));

  bool dismissed = false;
  // The modal presents nothing itself, so the call dismisses the modal. It passes false, hence no
  // "animated" in the names below.
  modal->dismissViewControllerAnimated(false, [&] { dismissed = true; });
  EXPECT_EQ(calls(), (Calls{"modal willDisappear", "root willAppear", "modal didDisappear",
                            "root didAppear"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(modal->presentingViewController(), nullptr);
  EXPECT_EQ(window->subviews(), std::vector{root->view()});
  EXPECT_FALSE(dismissed);
  ASSERT_TRUE(qktest::pumpUntil([&] { return dismissed; }));
}

TEST_F(UIViewControllerTest, StylesThatShowOverThePresenterLeaveItOnScreen) {
  for (auto style : {platform::UIModalPresentationStyle::Custom,
                     platform::UIModalPresentationStyle::OverFullScreen,
                     platform::UIModalPresentationStyle::OverCurrentContext,
                     platform::UIModalPresentationStyle::Popover}) {
    auto root = controller("root");
    show(root);
    auto over = controller("over");
    over->setModalPresentationStyle(style);
    root->presentViewController(over, false);
    // No entry for root: with these styles it neither disappears now nor appears again after the
    // dismissal.
    EXPECT_EQ(calls(), (Calls{"over viewDidLoad", "over willAppear", "over didAppear"}))
        << static_cast<long>(style);
    over->dismissViewControllerAnimated(false);
    EXPECT_EQ(calls(), (Calls{"over willDisappear", "over didDisappear"}))
        << static_cast<long>(style);
  }
}

TEST_F(UIViewControllerTest, PresentationGoesThroughTheOutermostAncestor) {
  auto inner = controller("inner");
  auto navigation = std::make_shared<UINavigationController>(inner);
  show(navigation);
  auto modalRoot = controller("modalRoot");
  auto modalNavigation = std::make_shared<UINavigationController>(modalRoot);

  inner->presentViewController(modalNavigation, false);
  // Only the inner controllers write to the log; the two navigation controllers are plain ones
  // that forward the calls to them.
  EXPECT_EQ(calls(), (Calls{"inner willDisappear", "modalRoot viewDidLoad", "modalRoot willAppear",
                            "inner didDisappear", "modalRoot didAppear"}));
  EXPECT_EQ(navigation->presentedViewController(), modalNavigation);
  // The link is held by the navigation controller, the outermost ancestor; inner finds it by
  // looking upwards, as modalRoot does below for its presenter.
  EXPECT_EQ(inner->presentedViewController(), modalNavigation);
  EXPECT_EQ(modalNavigation->presentingViewController(), navigation);
  EXPECT_EQ(modalRoot->presentingViewController(), navigation);

  // A child of the presented controller dismisses the whole presentation.
  modalRoot->dismissViewControllerAnimated(false);
  EXPECT_EQ(calls(), (Calls{"modalRoot willDisappear", "inner willAppear", "modalRoot didDisappear",
                            "inner didAppear"}));
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(UIViewControllerTest, DismissingFromBelowRemovesEveryPresentationAbove) {
  auto root = controller("root");
  auto window = show(root);
  auto first = controller("first"), second = controller("second");
  root->presentViewController(first, false);
  first->presentViewController(second, false);
  EXPECT_EQ(first->presentedViewController(), second);
  calls();

  // Only the one on top disappears; the one between has already.
  root->dismissViewControllerAnimated(false);
  // The first one was covered full screen by the second and got its disappearance calls then, so
  // it must not get them again here.
  EXPECT_EQ(calls(), (Calls{"second willDisappear", "root willAppear", "second didDisappear",
                            "root didAppear"}));
  EXPECT_EQ(first->presentingViewController(), nullptr);
  EXPECT_EQ(second->presentingViewController(), nullptr);
  EXPECT_EQ(window->subviews(), std::vector{root->view()});
}

TEST_F(UIViewControllerTest, APresenterThatAlreadyPresentsRefuses) {
  auto root = controller("root");
  show(root);
  auto first = controller("first"), second = controller("second");
  root->presentViewController(first, false);
  calls();
  bool completed = false;
  root->presentViewController(second, false, [&] { completed = true; });
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(root->presentedViewController(), first);
  EXPECT_EQ(second->presentingViewController(), nullptr);
  // Gives a completion that was queued by mistake the chance to run; without this the check below
  // would pass too early to mean anything.
  qktest::pumpUntilIdle();
  EXPECT_FALSE(completed);
}

TEST_F(UIViewControllerTest, APresenterOffScreenSendsNoAppearanceCalls) {
  auto root = controller("root"), modal = controller("modal");
  root->presentViewController(modal, false);
  // Not even a viewDidLoad: presenting off screen records the link but leaves the modal's view
  // unloaded.
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(root->presentedViewController(), modal);

  // Shown later, the presented view covers the presenter's and only it
  // appears.
  auto window = std::make_shared<platform::UIWindow>();
  window->setRootViewController(root);
  EXPECT_EQ(window->subviews(), (std::vector{root->view(), modal->view()}));
  // Drops the viewDidLoad entries, since the views loaded when the window took the root.
  calls();
  window->makeKeyAndVisible();
  EXPECT_EQ(calls(), (Calls{"modal willAppear", "modal didAppear"}));
}

// The hooks below stay for the process; they note only these controllers.
std::vector<std::string>& hookLog() {
  // Built on first use, so it exists whenever a hook writes to it. The tests share it, and each
  // clears it before its own steps.
  static std::vector<std::string> log;
  return log;
}

const char* callbackName(platform::UIViewControllerCallback callback) {
  switch (callback) {
    case platform::UIViewControllerCallback::ViewDidLoad:
      return "viewDidLoad";
    case platform::UIViewControllerCallback::ViewWillAppear:
      return "willAppear";
    case platform::UIViewControllerCallback::ViewDidAppear:
      return "didAppear";
    case platform::UIViewControllerCallback::ViewWillDisappear:
      return "willDisappear";
    case platform::UIViewControllerCallback::ViewDidDisappear:
      return "didDisappear";
  }
  return "?";
}

// Overrides will-appear, calling its base or not.
class HookedController : public UIViewController {
 public:
  HookedController(std::string name, bool callsBase)
      : name(std::move(name)), callsBase_(callsBase) {}
  void viewWillAppear(bool animated) override {
    // The two entries bracket the base call, so the log shows where the hook ran: between them
    // when the base is called, after both when it is not.
    hookLog().push_back(name + " own willAppear");
    if (callsBase_) UIViewController::viewWillAppear(animated);
    hookLog().push_back(name + " own done");
  }
  const std::string name;

 private:
  bool callsBase_;
};

// Its override goes through its base's, which calls the platform's.
class HookedChildController : public HookedController {
 public:
  explicit HookedChildController(std::string name) : HookedController(std::move(name), true) {}
  void viewWillAppear(bool animated) override {
    HookedController::viewWillAppear(animated);
    hookLog().push_back(name + " child done");
  }
};

// The initializer runs before the tests start, which registers the hooks once and before any
// controller exists. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool gHooksAdded = [] {
  UIViewController::addCallbackHook(
      [](UIViewController& controller, platform::UIViewControllerCallback callback, bool animated) {
        // The hook is called for every controller in the process; the cast limits it to
        // HookedController and classes derived from it.
        if (auto* hooked = dynamic_cast<HookedController*>(&controller)) {
          hookLog().push_back(hooked->name + " hook " + callbackName(callback) +
                              (animated ? " animated" : ""));
        }
      });
  UIViewController::addPresentHook([](UIViewController& presenter, UIViewController& presented) {
    if (auto* hooked = dynamic_cast<HookedController*>(&presented)) {
      hookLog().push_back(hooked->name + " presented by " + presenter.title());
      // Replaces the default FullScreen, which would take the presenter off screen, so a test can
      // see whether the change came in time.
      presented.setModalPresentationStyle(platform::UIModalPresentationStyle::OverFullScreen);
    }
  });
  return true;
}();

TEST_F(UIViewControllerTest, HooksRunOncePerCallbackInTheBaseOrAfterAnOverrideThatSkipsIt) {
  struct Case {
    std::shared_ptr<HookedController> controller;
    std::vector<std::string> log;
  };
  std::vector<Case> cases = {
      {std::make_shared<HookedController>("calls", true),
       {"calls hook viewDidLoad", "calls own willAppear", "calls hook willAppear", "calls own done",
        "calls hook didAppear"}},
      {std::make_shared<HookedController>("skips", false),
       {"skips hook viewDidLoad", "skips own willAppear", "skips own done", "skips hook willAppear",
        "skips hook didAppear"}},
      {std::make_shared<HookedChildController>("child"),
       {"child hook viewDidLoad", "child own willAppear", "child hook willAppear", "child own done",
        "child child done", "child hook didAppear"}},
  };
  for (const auto& c : cases) {
    hookLog().clear();
    auto window = show(c.controller);
    // Compared before the window is hidden, so the lists end at didAppear.
    EXPECT_EQ(hookLog(), c.log) << c.controller->name;
    window->setHidden(true);
  }

  // A base version called directly, outside the platform's calls, runs them
  // as the platform's own would.
  hookLog().clear();
  auto plain = std::make_shared<HookedController>("direct", true);
  // The qualified name skips virtual dispatch and enters the base version with no callback being
  // sent by the platform.
  plain->UIViewController::viewDidDisappear(true);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"direct hook didDisappear animated"}));
}

TEST_F(UIViewControllerTest, PresentHooksAdjustTheControllerBeforeItIsShown) {
  auto root = controller("root");
  root->setTitle("root");
  show(root);
  auto hooked = std::make_shared<HookedController>("sheet", true);
  hookLog().clear();
  root->presentViewController(hooked, false);
  // Only the first entry matters here; the appearance hooks add more after it.
  EXPECT_EQ(hookLog().front(), "sheet presented by root");
  // The hook's style holds already: the presenter stays on screen.
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(hooked->modalPresentationStyle(), platform::UIModalPresentationStyle::OverFullScreen);
}

TEST_F(UIViewControllerTest, TheStatusBarAndRotationDefaultsSuitTheDevice) {
  auto plain = std::make_shared<UIViewController>();
  using platform::UIViewControllerQuestion;
  EXPECT_EQ(plain->answer(UIViewControllerQuestion::PreferredStatusBarStyle), 0);
  EXPECT_EQ(plain->answer(UIViewControllerQuestion::PrefersStatusBarHidden), 0);
  EXPECT_EQ(plain->answer(UIViewControllerQuestion::ShouldAutorotate), 1);
  // Portrait 2, landscape right 8 and landscape left 16 make 26; the pad's mask below adds upside
  // down, 4, for 30.
  EXPECT_EQ(plain->supportedInterfaceOrientations(),
            platform::UIInterfaceOrientationMaskAllButUpsideDown);
  EXPECT_EQ(plain->answer(UIViewControllerQuestion::PreferredInterfaceOrientationForPresentation),
            static_cast<long>(platform::UIInterfaceOrientation::Portrait));
  // The same controller now answers differently, so the default is worked out at each call and not
  // stored at construction.
  platform::UIDevice::currentDevice().setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
  EXPECT_EQ(plain->answer(UIViewControllerQuestion::SupportedInterfaceOrientations),
            static_cast<long>(platform::UIInterfaceOrientationMaskAll));
  // The device is shared by the process. The checks above are EXPECTs, which do not return on
  // failure, so this reset is still reached.
  platform::UIDevice::resetForTesting();
}

}  // namespace
