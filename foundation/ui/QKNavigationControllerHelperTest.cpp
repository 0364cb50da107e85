/*
 * Exercises the navigation hooks on whole stacks: back taps, edge swipes and pops from code, then
 * transitions, status bar and rotation answers, and the bar's look by system version. The hooks
 * are already installed when a test runs, so a test has only to build a controller and, where the
 * setup at load matters, load its view by show or view(). GuardedScreen gives scripted answers and
 * counts the pop questions, and CustomNavigationController separates what holds for subclasses
 * from what plain controllers get. Work put on the main queue is run by pumping, and the faked
 * system version is undone in TearDown.
 */
#include "foundation/ui/QKNavigationControllerHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/ui/QKViewControllerHelper.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGPoint;
using platform::UIGestureRecognizer;
using platform::UINavigationController;
using platform::UIViewController;

// Answers the pop questions as told; no answer unless told.
class GuardedScreen : public UIViewController, public QKPopHelerProtocol {
 public:
  explicit GuardedScreen(std::optional<bool> shouldPop = std::nullopt,
                         std::optional<bool> canSlide = std::nullopt)
      : shouldPop_(shouldPop), canSlide_(canSlide) {}

  std::optional<bool> navigationShouldPop() override {
    ++asked;
    return shouldPop_;
  }
  std::optional<bool> canSlideToPop() override { return canSlide_; }

  // Counts navigationShouldPop alone, so a test can tell a screen that refused from one that was
  // never asked.
  int asked = 0;

 private:
  std::optional<bool> shouldPop_;
  std::optional<bool> canSlide_;
};

// Its own class: not a plain navigation controller.
class CustomNavigationController : public UINavigationController {
 public:
  using UINavigationController::UINavigationController;
};

// A swipe from the left edge across most of the screen.
bool swipeBack(UINavigationController& navigation) {
  // Starts at x = 5, by the left edge. The tests read the result as whether the swipe began: false
  // when it was refused or the recogniser is off.
  return qktest::fireGesture(navigation.interactivePopGestureRecognizer(), CGPoint{5, 300},
                             {{100, 0}, {300, 0}});
}

bool halfFaded(const platform::UIView& view) {
  return view.alpha() > 0 && view.alpha() < 1;
}

class QKNavigationControllerHelperTest : public qktest::UITest {
 protected:
  void TearDown() override {
    platform::UIDevice::resetForTesting();
    qktest::UITest::TearDown();
  }

  // A shown stack of the root and the screen.
  std::shared_ptr<UINavigationController> stackWith(std::shared_ptr<UIViewController> screen) {
    auto navigation = std::make_shared<UINavigationController>(controller("root"));
    navigation->pushViewController(std::move(screen), false);
    window_ = show(navigation);
    return navigation;
  }

  std::shared_ptr<platform::UIWindow> window_;
};

// Runs for both kinds of controller because the button hook and the swipe's delegate apply to
// subclasses too; only the navigation delegate is kept for plain ones.
TEST_F(QKNavigationControllerHelperTest, APopThatTheScreenRefusesKeepsTheScreenAndRestoresTheBar) {
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain ? "plain" : "subclass");
    auto screen = std::make_shared<GuardedScreen>(false);
    std::shared_ptr<UINavigationController> navigation =
        std::make_shared<CustomNavigationController>(controller("root"));
    if (plain) navigation = std::make_shared<UINavigationController>(controller("root"));
    navigation->pushViewController(screen, false);
    window_ = show(navigation);
    const auto& bar = navigation->navigationBar();

    ASSERT_TRUE(qktest::tap(bar->backButton()));
    // A refusal queues no pop, but pumping would bring out one queued by mistake before the stack
    // is checked.
    qktest::pumpUntilIdle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->asked, 1);
    ASSERT_EQ(bar->items().size(), 2u);
    EXPECT_EQ(bar->topItem(), screen->navigationItem());
    for (const auto& subview : bar->subviews()) EXPECT_FALSE(halfFaded(*subview));
    EXPECT_EQ(bar->backButton()->alpha(), 1);

    EXPECT_FALSE(swipeBack(*navigation));
    EXPECT_EQ(navigation->topViewController(), screen);
    // One question for the tap and one for the swipe makes 2; the two pops from code below must
    // leave it there.
    EXPECT_EQ(screen->asked, 2);

    // Pops from code are not asked.
    EXPECT_EQ(navigation->popViewControllerAnimated(true), screen);
    // Pushed back so that the helper's pop, the second way to pop from code, also has 2 screens to
    // work on.
    navigation->pushViewController(screen, false);
    EXPECT_EQ(qk_popViewControllerAnimated(*navigation, true, nullptr), screen);
    EXPECT_EQ(screen->asked, 2);
    EXPECT_EQ(navigation->navigationBar()->items().size(), 1u);
  }
}

TEST_F(QKNavigationControllerHelperTest, AnAllowedBackTapPopsOnTheMainQueueAndTheSwipePops) {
  // No answer must act like true here. For the swipe this goes by way of the former delegate, if
  // there is one.
  for (std::optional<bool> answer : {std::optional<bool>(true), std::optional<bool>()}) {
    const bool answers = answer.has_value();
    auto screen = std::make_shared<GuardedScreen>(answer);
    auto navigation = stackWith(screen);
    ASSERT_TRUE(qktest::tap(navigation->navigationBar()->backButton()));
    // The tap only queues the pop, so the screen must still be on top until the queue runs.
    EXPECT_EQ(navigation->topViewController(), screen) << answers;  // not yet
    ASSERT_TRUE(qktest::pumpUntil([&] { return navigation->viewControllers().size() == 1; }))
        << answers;
    EXPECT_EQ(navigation->navigationBar()->items().size(), 1u);

    navigation->pushViewController(screen, false);
    EXPECT_TRUE(swipeBack(*navigation)) << answers;
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << answers;
  }
}

TEST_F(QKNavigationControllerHelperTest, TheBackSwipeNeverStartsOnTheRoot) {
  auto root = std::make_shared<GuardedScreen>(true);
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  EXPECT_FALSE(swipeBack(*navigation));
  // The root would allow the pop but is not even asked: the stack of 1 is refused before the
  // screen gets a say.
  EXPECT_EQ(root->asked, 0);

  // Other gestures of the stack's view are not the controller's business.
  auto other = std::make_shared<platform::UIPanGestureRecognizer>();
  // Even with only the root on the stack, the delegate answers true for a recogniser other than
  // the back swipe, as it compares by identity first.
  navigation->view()->addGestureRecognizer(other);
  EXPECT_TRUE(
      navigation->interactivePopGestureRecognizer()->delegate()->gestureRecognizerShouldBegin(
          *other));
}

// Refuses every gesture, as a former delegate might.
class RefusingDelegate : public platform::UIGestureRecognizerDelegate {
 public:
  bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return false; }
};

TEST_F(QKNavigationControllerHelperTest, TheSwipesFormerDelegateDecidesWhenTheScreenDoesNotAnswer) {
  struct Case {
    std::optional<bool> answer;
    bool keepFormer;
    bool begins;
  };
  // In the first case the former delegate's refusal stands; in the second the screen's true wins
  // and the former one is not asked; in the third the weak reference is empty and the default,
  // true, applies.
  const Case cases[] = {
      {std::nullopt, true, false},
      {true, true, true},
      {std::nullopt, false, true},  // gone: nobody to refuse
  };
  for (const auto& c : cases) {
    auto navigation = std::make_shared<UINavigationController>(controller("root"));
    auto former = std::make_shared<RefusingDelegate>();
    // Set before show, because loading the view is when the delegate in place is saved and
    // replaced.
    navigation->interactivePopGestureRecognizer()->setDelegate(former);
    navigation->pushViewController(std::make_shared<GuardedScreen>(c.answer), false);
    show(navigation);
    ASSERT_NE(navigation->interactivePopGestureRecognizer()->delegate(), former.get());
    if (!c.keepFormer) former.reset();
    EXPECT_EQ(swipeBack(*navigation), c.begins) << c.answer.value_or(false) << c.keepFormer;
  }
}

TEST_F(QKNavigationControllerHelperTest, AScreenCanTurnTheSwipeOffOnPlainNavigationControllers) {
  for (bool plain : {true, false}) {
    std::shared_ptr<UINavigationController> navigation =
        std::make_shared<CustomNavigationController>(controller("root"));
    if (plain) navigation = std::make_shared<UINavigationController>(controller("root"));
    show(navigation);
    const auto& swipe = navigation->interactivePopGestureRecognizer();
    auto still = std::make_shared<GuardedScreen>(std::nullopt, false);
    navigation->pushViewController(still, true);
    // The subclass is given no delegate, so nobody reads canSlideToPop when the screen is shown:
    // the swipe stays on and pops. On the plain controller it is off.
    EXPECT_EQ(swipe->isEnabled(), !plain) << plain;
    EXPECT_EQ(swipeBack(*navigation), !plain) << plain;

    // The swipe above has already popped the subclass's screen, and the remaining steps are about
    // the question that only the plain controller asks.
    if (!plain) continue;
    navigation->pushViewController(std::make_shared<GuardedScreen>(std::nullopt, true), false);
    EXPECT_TRUE(swipe->isEnabled());
    // Popping shows the earlier screen again, which is asked again, so its false returns; a screen
    // without the protocol then turns the swipe back on.
    navigation->popViewControllerAnimated(false);
    EXPECT_FALSE(swipe->isEnabled());
    navigation->pushViewController(controller("plain"), false);
    EXPECT_TRUE(swipe->isEnabled());
  }
}

// Hands out one animator and notes what it was asked.
class TransitionDelegate : public platform::UINavigationControllerDelegate {
 public:
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
  navigationControllerAnimationControllerForOperation(UINavigationController&,
                                                      platform::UINavigationControllerOperation op,
                                                      UIViewController&,
                                                      UIViewController&) override {
    operations.push_back(op);
    return animator;
  }
  std::shared_ptr<platform::UIViewControllerInteractiveTransitioning>
  navigationControllerInteractionControllerForAnimationController(
      UINavigationController&,
      const std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>& given) override {
    // Gives the interactor only for the animator handed out above, which proves the argument
    // arrives unchanged.
    return given == animator ? interactor : nullptr;
  }

  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning> animator =
      std::make_shared<platform::UIViewControllerAnimatedTransitioning>();
  std::shared_ptr<platform::UIViewControllerInteractiveTransitioning> interactor =
      std::make_shared<platform::UIViewControllerInteractiveTransitioning>();
  std::vector<platform::UINavigationControllerOperation> operations;
};

TEST_F(QKNavigationControllerHelperTest, PushAndPopAnimationsComeFromTheTransitionDelegate) {
  auto root = controller("root"), second = controller("second");
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  auto* own = navigation->delegate();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->navigationControllerAnimationControllerForOperation(
                *navigation, platform::UINavigationControllerOperation::Push, *root, *second),
            nullptr);

  auto transitions = std::make_shared<TransitionDelegate>();
  qk_setTransitionDelegate(*navigation, transitions);
  EXPECT_EQ(qk_transitionDelegate(*navigation), transitions);
  navigation->pushViewController(second, true);
  navigation->popViewControllerAnimated(true);
  navigation->pushViewController(second, false);  // nothing to animate
  using Op = platform::UINavigationControllerOperation;
  // Checked before the direct call below, which adds another Pop to the list. The unanimated push
  // left no entry.
  EXPECT_EQ(transitions->operations, (std::vector<Op>{Op::Push, Op::Pop}));
  auto animator = own->navigationControllerAnimationControllerForOperation(*navigation, Op::Pop,
                                                                           *second, *root);
  EXPECT_EQ(animator, transitions->animator);
  EXPECT_EQ(
      own->navigationControllerInteractionControllerForAnimationController(*navigation, animator),
      transitions->interactor);

  // Held weakly.
  transitions.reset();
  EXPECT_EQ(qk_transitionDelegate(*navigation), nullptr);

  auto custom = std::make_shared<CustomNavigationController>(controller("root"));
  // Loads the view, which is when a plain controller would get its delegate.
  custom->view();
  EXPECT_EQ(custom->delegate(), nullptr);
}

TEST_F(QKNavigationControllerHelperTest, APopWithACompletionNeedsTwoScreens) {
  auto navigation = std::make_shared<UINavigationController>(controller("root"));
  show(navigation);
  bool ran = false;
  // With 1 screen the helper returns before storing the completion. Pumping gives it a chance to
  // run, and the last check makes sure that the root holds none that could fire later.
  EXPECT_EQ(qk_popViewControllerAnimated(*navigation, true, [&] { ran = true; }), nullptr);
  qktest::pumpUntilIdle();
  EXPECT_FALSE(ran);
  EXPECT_EQ(qk_popCompletion(*navigation->topViewController()), nullptr);
}

// Wishes for the status bar and rotation other than the defaults.
class StyledScreen : public UIViewController {
 public:
  platform::UIStatusBarStyle preferredStatusBarStyle() const override {
    return platform::UIStatusBarStyle::LightContent;
  }
  bool prefersStatusBarHidden() const override { return true; }
  bool shouldAutorotate() const override { return false; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return platform::UIInterfaceOrientationMaskPortrait;
  }
  platform::UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return platform::UIInterfaceOrientation::LandscapeLeft;
  }
};

using platform::UIViewControllerQuestion;
constexpr UIViewControllerQuestion kQuestions[] = {
    UIViewControllerQuestion::PreferredStatusBarStyle,
    UIViewControllerQuestion::PrefersStatusBarHidden,
    UIViewControllerQuestion::ShouldAutorotate,
    UIViewControllerQuestion::SupportedInterfaceOrientations,
    UIViewControllerQuestion::PreferredInterfaceOrientationForPresentation,
};

// The stack is not shown here: the answers come from whichever screen is on top when asked, so
// popping changes them at once.
TEST_F(QKNavigationControllerHelperTest, TheStatusBarAndRotationFollowTheScreenOnTop) {
  auto styled = std::make_shared<StyledScreen>();
  auto plain = std::make_shared<UIViewController>();
  auto navigation = std::make_shared<UINavigationController>(plain);
  navigation->pushViewController(styled, false);
  for (auto question : kQuestions) {
    EXPECT_EQ(navigation->answer(question), styled->answer(question)) << static_cast<int>(question);
  }
  EXPECT_EQ(navigation->preferredStatusBarStyle(), platform::UIStatusBarStyle::LightContent);
  navigation->popViewControllerAnimated(false);
  for (auto question : kQuestions) {
    EXPECT_EQ(navigation->answer(question), plain->answer(question)) << static_cast<int>(question);
  }

  // Without a top screen there is nobody to ask and topAnswers supplies 0, which is also false for
  // the two yes-or-no questions.
  auto empty = std::make_shared<UINavigationController>();
  for (auto question : kQuestions) {
    EXPECT_EQ(empty->answer(question), 0) << static_cast<int>(question);
  }
}

TEST_F(QKNavigationControllerHelperTest, BarsLookFlatAndWhiteFromSystem13On) {
  platform::UINavigationBarAppearance flat;
  flat.backgroundColor = platform::UIColor::whiteColor();
  flat.shadowColor = std::nullopt;
  struct Case {
    const char* version;
    bool flatAtRest;
    bool flatAtTheEdge;
  };
  // 12.4 is below 13, so the bar is left alone; 13.0 sets only the standard appearance; 15.0
  // passes both thresholds and sets the scroll-edge one as well.
  const Case cases[] = {{"12.4", false, false}, {"13.0", true, false}, {"15.0", true, true}};
  for (const auto& c : cases) {
    // Has to precede view(), since the version is read while the view loads.
    platform::UIDevice::currentDevice().setSystemVersion(c.version);
    auto navigation = std::make_shared<UINavigationController>(controller("root"));
    navigation->view();
    const auto& bar = *navigation->navigationBar();
    const auto& rest = bar.standardAppearance();
    // Compares two truth values, so the 12.4 case also checks that the platform's default look is
    // not flat.
    EXPECT_EQ(rest.backgroundColor == flat.backgroundColor, c.flatAtRest) << c.version;
    EXPECT_EQ(!rest.shadowColor && rest.shadowImage && rest.backgroundImage, c.flatAtRest)
        << c.version;
    EXPECT_EQ(bar.scrollEdgeAppearance().has_value(), c.flatAtTheEdge) << c.version;
    // The optional is empty in the cases below 15 and may be read only here; both slots get the
    // same appearance.
    if (c.flatAtTheEdge) {
      EXPECT_EQ(*bar.scrollEdgeAppearance(), rest);
    }
  }
}

}  // namespace
