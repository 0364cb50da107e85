/*
 * Drives a navigation controller, and in two tests the bar in focus, through stack changes, taps
 * and drags, then compares what results with exact expectations. Tests that need a screen put the
 * controller in a window with show(), which also empties the log of appearance calls; calls()
 * hands back that log and empties it, so an expectation covers what happened since the last read.
 * An extra or missing calls() therefore shifts what the next comparison sees. Small delegates and
 * a recording subclass stand in for client code, noting what they are told and asked or answering
 * as the test chose.
 */
#include "platform/ui/UINavigationController.h"

#include <gtest/gtest.h>

#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITabBarController.h"
#include "testing/ProgrammingErrors.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UINavigationBar;
using platform::UINavigationController;
using platform::UINavigationItem;
using platform::UINavigationItemLargeTitleDisplayMode;
using platform::UIViewController;
using qktest::Calls;
using Items = std::vector<std::shared_ptr<UINavigationItem>>;

class UINavigationControllerTest : public qktest::UITest {};

// Records the animated flag of each push and pop.
class RecordingNavigationController : public UINavigationController {
 public:
  using UINavigationController::UINavigationController;

  // Notes the flag before forwarding, so the entries stand in the order the calls were made,
  // whatever the base class does inside.
  void pushViewController(std::shared_ptr<UIViewController> controller, bool animated) override {
    flags.push_back("push " + std::string(animated ? "animated" : "at once"));
    UINavigationController::pushViewController(std::move(controller), animated);
  }
  std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated) override {
    flags.push_back("pop " + std::string(animated ? "animated" : "at once"));
    return UINavigationController::popViewControllerAnimated(animated);
  }

  // Entries such as "push animated" or "pop at once", oldest first. The root passed to the
  // inherited constructor leaves no entry here.
  std::vector<std::string> flags;
};

// The old top is told it will disappear before the new one is told it will appear, and the two
// "did" calls follow in the same order. Callers may rely on all four having run when the push or
// pop returns.
TEST_F(UINavigationControllerTest, PushAndPopSwapTheTopWithAppearanceCalls) {
  auto root = controller("root");
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);

  auto second = controller("second");
  // The view of second is loaded lazily, between root's willDisappear and its own willAppear,
  // which is why viewDidLoad sits in the middle of the expected list.
  navigation->pushViewController(second, true);
  EXPECT_EQ(calls(), (Calls{"root willDisappear animated", "second viewDidLoad",
                            "second willAppear animated", "root didDisappear animated",
                            "second didAppear animated"}));
  EXPECT_EQ(navigation->viewControllers(),
            (std::vector<std::shared_ptr<UIViewController>>{root, second}));
  EXPECT_EQ(navigation->topViewController(), second);
  EXPECT_EQ(second->navigationController(), navigation);

  EXPECT_EQ(navigation->popViewControllerAnimated(false), second);
  // No viewDidLoad this time: root kept its loaded view while it was covered. The entries lack "
  // animated" because the pop passed false.
  EXPECT_EQ(calls(), (Calls{"second willDisappear", "root willAppear", "second didDisappear",
                            "root didAppear"}));
  // A popped controller loses its link to the stack at once, even though the test still holds it.
  EXPECT_EQ(second->navigationController(), nullptr);

  EXPECT_EQ(navigation->popViewControllerAnimated(false), nullptr);  // never the root
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(UINavigationControllerTest, TheViewShowsOnlyTheTopBelowTheBar) {
  auto root = controller("root"), second = controller("second");
  auto navigation = std::make_shared<UINavigationController>(root);
  auto window = show(navigation);
  navigation->pushViewController(second, false);
  EXPECT_EQ(root->view()->superview(), nullptr);
  // The window is 375 by 667. The bar takes the top 44, which leaves the content 667 - 44 = 623,
  // starting at y 44. The button's label is centred: (80 - 32) / 2 = 24 across and (44 - 18) / 2 =
  // 13 down.
  EXPECT_EQ(navigation->view()->describeTree(),
            "UIView frame=(0 0; 375 667)\n"
            "  UIView frame=(0 44; 375 623)\n"
            "  UINavigationBar frame=(0 0; 375 44)\n"
            "    UIButton frame=(8 0; 80 44) title=\"Back\"\n"
            "      UILabel frame=(24 13; 32 18) text=\"Back\"\n");
  // Index 0 is the rearmost subview, so the content lies beneath the bar and cannot cover it.
  EXPECT_EQ(navigation->view()->subviews()[0], second->view());

  // Hiding keeps the bar in the tree with its frame and its button; it is just marked hidden. The
  // content then takes the whole 667 from y 0, without an explicit layout call by the test.
  navigation->setNavigationBarHidden(true);
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_EQ(navigation->view()->describeTree(),
            "UIView frame=(0 0; 375 667)\n"
            "  UIView frame=(0 0; 375 667)\n"
            "  UINavigationBar frame=(0 0; 375 44) hidden\n"
            "    UIButton frame=(8 0; 80 44) title=\"Back\"\n"
            "      UILabel frame=(24 13; 32 18) text=\"Back\"\n");
}

TEST_F(UINavigationControllerTest, OffScreenTheStackChangesSilentlyAndItsTopAppearsLater) {
  auto root = controller("root"), second = controller("second");
  auto navigation = std::make_shared<UINavigationController>(root);
  navigation->pushViewController(second, false);
  EXPECT_EQ(calls(), Calls{});  // nothing loads before the navigation view does

  show(navigation);  // the log is cleared here; look at what shows again
  // Hiding and showing the window makes the stack leave and come back without changing it, so the
  // log shows who gets the appearance calls: the top alone.
  navigation->view()->window()->setHidden(true);
  navigation->view()->window()->setHidden(false);
  EXPECT_EQ(calls(), (Calls{"second willDisappear", "second didDisappear", "second willAppear",
                            "second didAppear"}));
  // A covered controller that has not yet been on top never needs its view, so root stays unloaded
  // through all of this.
  EXPECT_FALSE(root->isViewLoaded());
}

TEST_F(UINavigationControllerTest, PoppingToAControllerAnswersThePoppedOnesInOrder) {
  auto a = controller("a"), b = controller("b"), c = controller("c"), d = controller("d");
  auto navigation = std::make_shared<UINavigationController>(a);
  // Set before show(), so the view of d, the top, is loaded then, while b and c have not been on
  // screen.
  navigation->setViewControllers({a, b, c, d});
  show(navigation);

  using List = std::vector<std::shared_ptr<UIViewController>>;
  // The answer runs from the bottom of the stack upwards, {c, d}, not in the order a user would
  // have popped them one by one.
  EXPECT_EQ(navigation->popToViewController(b, false), (List{c, d}));
  // Going from d to b skips c entirely: it was not on screen, so it hears nothing. The view of b
  // loads here because this is its first time on top.
  EXPECT_EQ(calls(), (Calls{"d willDisappear", "b viewDidLoad", "b willAppear", "d didDisappear",
                            "b didAppear"}));
  EXPECT_EQ(c->parentViewController(), nullptr);
  // Popping to the present top is allowed and answers an empty list, as does popping to the root
  // when it is already on top, two lines further down.
  EXPECT_EQ(navigation->popToViewController(b, false), List{});
  EXPECT_EQ(navigation->popToRootViewControllerAnimated(false), List{b});
  EXPECT_EQ(navigation->popToRootViewControllerAnimated(false), List{});
  EXPECT_EQ(navigation->viewControllers(), List{a});
}

TEST_F(UINavigationControllerTest, SetViewControllersReplacesTheStack) {
  auto a = controller("a"), b = controller("b"), c = controller("c");
  auto navigation = std::make_shared<UINavigationController>(a);
  show(navigation);
  // The stack {a} becomes {b, c}: a leaves, and c alone is loaded and appears. b joins as a child
  // without loading its view, as its parent lookup shows below.
  navigation->setViewControllers({b, c}, true);
  EXPECT_EQ(calls(), (Calls{"a willDisappear animated", "c viewDidLoad", "c willAppear animated",
                            "a didDisappear animated", "c didAppear animated"}));
  EXPECT_EQ(a->navigationController(), nullptr);
  EXPECT_EQ(b->navigationController(), navigation);

  // Reordering below the top sends nothing.
  navigation->setViewControllers({a, b, c});
  // The top is c before and after, so putting a back at the bottom causes no appearance calls, yet
  // a is a member of the stack again.
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(a->navigationController(), navigation);
}

// Nests the containers as outer > tabs > inner > screen > embedded. A lookup climbs from the
// controller through its parents, so embedded finds inner although it is a child of screen and not
// itself in the stack. Nothing is put on screen, since parent links are enough.
TEST_F(UINavigationControllerTest, LookupsFindTheNearestContainers) {
  auto screen = controller("screen");
  auto embedded = controller("embedded");
  screen->addChildViewController(embedded);
  auto inner = std::make_shared<UINavigationController>(screen);
  auto tabs = std::make_shared<platform::UITabBarController>();
  auto outer = std::make_shared<UINavigationController>(tabs);
  tabs->setViewControllers({inner});

  EXPECT_EQ(embedded->navigationController(), inner);
  EXPECT_EQ(embedded->tabBarController(), tabs);
  EXPECT_EQ(inner->navigationController(), outer);  // never itself
  EXPECT_EQ(tabs->navigationController(), outer);
  EXPECT_EQ(outer->navigationController(), nullptr);
  EXPECT_EQ(outer->tabBarController(), nullptr);
}

TEST_F(UINavigationControllerTest, VisibleIsWhatThePresentationShowsElseTheTop) {
  auto root = controller("root");
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  EXPECT_EQ(navigation->visibleViewController(), root);
  auto modal = controller("modal");
  // The presentation is begun by root, not by the navigation controller, and still counts as what
  // the navigation controller shows.
  root->presentViewController(modal, false);
  EXPECT_EQ(navigation->visibleViewController(), modal);
}

TEST_F(UINavigationControllerTest, SubclassesSeeTheAnimatedFlagOfPushAndPop) {
  auto navigation = std::make_shared<RecordingNavigationController>(controller("root"));
  navigation->pushViewController(controller("a"), true);
  navigation->pushViewController(controller("b"), false);
  navigation->popViewControllerAnimated(true);
  // After two pushes and one pop the stack is root and a, so this really pops a. It leaves no
  // entry in flags: popping to the root does not pass through the overridable
  // popViewControllerAnimated, and a subclass that must see such pops has to override this method
  // too.
  navigation->popToRootViewControllerAnimated(false);
  EXPECT_EQ(navigation->flags,
            (std::vector<std::string>{"push animated", "push at once", "pop animated"}));
}

TEST_F(UINavigationControllerTest, PushingAControllerShownElsewhereIsAProgrammingError) {
  auto a = controller("a");
  auto navigation = std::make_shared<UINavigationController>(a);
  // Two distinct checks with their own messages: a controller already in this very stack here, and
  // one whose parent is another container below. a stays in the first stack, which is what makes
  // the second push wrong.
  QK_EXPECT_PROGRAMMING_ERROR(navigation->pushViewController(a, false), "pushed twice");
  auto other = std::make_shared<UINavigationController>(controller("b"));
  QK_EXPECT_PROGRAMMING_ERROR(other->pushViewController(a, false), "shown nowhere else");
}

TEST_F(UINavigationControllerTest, TheBarHoldsAnItemPerScreenAndItsBackButtonPops) {
  auto root = controller("root"), second = controller("second");
  // The back button takes its title from the item beneath the top, so root's title has to be set
  // for "Files" to appear once second is pushed.
  root->navigationItem()->setTitle("Files");
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  const auto& bar = navigation->navigationBar();
  EXPECT_EQ(bar->items(), Items{root->navigationItem()});
  // With one item there is nothing to go back to, and the bar has no back button at all rather
  // than a hidden one.
  EXPECT_EQ(bar->backButton(), nullptr);

  navigation->pushViewController(second, false);
  EXPECT_EQ(bar->items(), (Items{root->navigationItem(), second->navigationItem()}));
  ASSERT_NE(bar->backButton(), nullptr);
  EXPECT_EQ(bar->backButton()->titleForState(platform::UIControlStateNormal), "Files");
  // Throws away the entries of the push, so that the next read holds what the tap caused.
  calls();

  ASSERT_TRUE(qktest::tap(bar->backButton()));
  EXPECT_EQ(navigation->topViewController(), root);
  // A tap on the back button pops with animation, unlike the push above that passed false.
  EXPECT_EQ(calls(), (Calls{"second willDisappear animated", "root willAppear animated",
                            "second didDisappear animated", "root didAppear animated"}));
  EXPECT_EQ(bar->items(), Items{root->navigationItem()});
  EXPECT_EQ(bar->backButton(), nullptr);

  // Pops from code take the items along.
  navigation->setViewControllers({root, second, controller("third")});
  // Two items go in one step, from three down to root's; the bar must follow a pop of several
  // controllers as well as a single one.
  navigation->popToRootViewControllerAnimated(false);
  EXPECT_EQ(bar->items(), Items{root->navigationItem()});
}

// Answers the bar as told, and notes what it was asked.
class BarDelegate : public platform::UINavigationBarDelegate {
 public:
  // The answer is fixed at construction and given for whichever item is asked about.
  explicit BarDelegate(bool pops) : pops_(pops) {}
  bool navigationBarShouldPopItem(UINavigationBar&, UINavigationItem& item) override {
    asked.push_back(&item);
    return pops_;
  }
  void navigationBarDidPopItem(UINavigationBar&, UINavigationItem& item) override {
    popped.push_back(&item);
  }
  // Plain pointers kept for comparing identity. They own nothing, so the test must keep the items
  // alive as long as it reads these lists.
  std::vector<UINavigationItem*> asked, popped;

 private:
  bool pops_;
};

// Uses a bar on its own, without a navigation controller, so the delegate's answer alone decides.
// Both answers run with a fresh bar, since a granted pop removes the button that was tapped.
TEST_F(UINavigationControllerTest, TheBackButtonAsksTheBarsDelegateAndStaysDimmedWhenRefused) {
  for (bool pops : {false, true}) {
    auto bar = std::make_shared<UINavigationBar>();
    bar->setFrame({0, 0, 375, UINavigationBar::kHeight});
    auto delegate = std::make_shared<BarDelegate>(pops);
    bar->setDelegate(delegate);
    auto below = std::make_shared<UINavigationItem>(), top = std::make_shared<UINavigationItem>();
    // The delegate is already set at this point, yet the list of questions later holds one entry,
    // from the tap: setting the items asks nothing.
    bar->setItems({below, top});
    // Copies the pointer, because after a granted pop the bar answers nullptr and the refused case
    // still needs to read the button's alpha.
    auto back = bar->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->titleForState(platform::UIControlStateNormal), "Back");

    ASSERT_TRUE(qktest::tap(back));
    EXPECT_EQ(delegate->asked, std::vector<UINavigationItem*>{top.get()}) << pops;
    if (pops) {
      EXPECT_EQ(bar->items(), Items{below});
      EXPECT_EQ(delegate->popped, std::vector<UINavigationItem*>{top.get()});
      EXPECT_EQ(bar->backButton(), nullptr);
    } else {
      EXPECT_EQ(bar->items(), (Items{below, top}));
      EXPECT_TRUE(delegate->popped.empty());
      // A refusal leaves both items in place and the button in its pressed look. Nothing in the
      // bar undoes the dimming during the tap.
      EXPECT_EQ(back->alpha(), UINavigationBar::kPressedAlpha);
    }
  }
}

TEST_F(UINavigationControllerTest, ABarThatPrefersLargeTitlesGrowsForItemsThatShowThem) {
  using Mode = UINavigationItemLargeTitleDisplayMode;
  struct Case {
    bool prefers;
    Mode root, top;
    platform::CGFloat height;
  };
  // The top's mode decides, and Automatic takes the answer of the item below. In the fourth case
  // top is Automatic and root is Never, so the bar stays small; in the second both are Automatic,
  // so the bar's own wish holds and it grows. Always at the top wins over Never below, but not
  // over a bar that does not prefer large titles.
  const Case cases[] = {
      {false, Mode::Always, Mode::Always, UINavigationBar::kHeight},
      {true, Mode::Automatic, Mode::Automatic, UINavigationBar::kLargeTitleHeight},
      {true, Mode::Automatic, Mode::Never, UINavigationBar::kHeight},
      {true, Mode::Never, Mode::Automatic, UINavigationBar::kHeight},
      {true, Mode::Never, Mode::Always, UINavigationBar::kLargeTitleHeight},
  };
  for (const auto& c : cases) {
    auto root = controller("root"), top = controller("top");
    root->navigationItem()->setLargeTitleDisplayMode(c.root);
    top->navigationItem()->setLargeTitleDisplayMode(c.top);
    auto navigation = std::make_shared<UINavigationController>(root);
    navigation->pushViewController(top, false);
    show(navigation);
    navigation->navigationBar()->setPrefersLargeTitles(c.prefers);
    // The preference changes after the controller is on screen, so the pending layout is run here
    // before the frames are read.
    navigation->view()->layoutIfNeeded();
    EXPECT_EQ(navigation->navigationBar()->frame().height(), c.height)
        << c.prefers << static_cast<long>(c.root) << static_cast<long>(c.top);
    // The bar starts at y 0, so its height is also where the content must begin; a bar that grew
    // without moving the content would cover it.
    EXPECT_EQ(top->view()->frame().minY(), c.height);
  }
}

// Notes what the navigation controller tells and asks it.
class NavigationDelegate : public platform::UINavigationControllerDelegate {
 public:
  void navigationControllerDidShowViewController(UINavigationController&,
                                                 UIViewController& controller,
                                                 bool animated) override {
    log.push_back("show " + controller.title() + (animated ? " animated" : ""));
  }
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
  navigationControllerAnimationControllerForOperation(UINavigationController&,
                                                      platform::UINavigationControllerOperation op,
                                                      UIViewController& from,
                                                      UIViewController& to) override {
    // The operation is logged as its number, 1 for a push and 2 for a pop, followed by the titles
    // as from>to. Controllers without a title would leave blanks, which is why the test sets
    // titles first.
    log.push_back("animate " + std::to_string(static_cast<long>(op)) + " " + from.title() + ">" +
                  to.title());
    return animator;
  }
  std::shared_ptr<platform::UIViewControllerInteractiveTransitioning>
  navigationControllerInteractionControllerForAnimationController(
      UINavigationController&,
      const std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>& given) override {
    // Compares pointers, to prove that the very animator handed out a moment before is passed on,
    // not a copy or another one.
    log.push_back(given == animator ? "interact with it" : "interact with another");
    return nullptr;
  }

  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning> animator =
      std::make_shared<platform::UIViewControllerAnimatedTransitioning>();
  std::vector<std::string> log;
};

TEST_F(UINavigationControllerTest, TheDelegateHearsEachNewTopAndIsAskedForAnimatedChanges) {
  auto root = controller("root"), second = controller("second");
  root->setTitle("root");
  second->setTitle("second");
  auto navigation = std::make_shared<UINavigationController>(root);
  auto delegate = std::make_shared<NavigationDelegate>();
  navigation->setDelegate(delegate);
  // An animated push off screen asks for no animator and announces nothing. The pop after it
  // restores root as the top, so that show() has root to announce.
  navigation->pushViewController(second, true);  // off screen: nothing yet
  EXPECT_TRUE(delegate->log.empty());
  navigation->popViewControllerAnimated(false);

  auto window = show(navigation);
  EXPECT_EQ(delegate->log, std::vector<std::string>{"show root"});
  delegate->log.clear();
  navigation->pushViewController(second, true);
  navigation->popViewControllerAnimated(false);
  // The animator is asked for first, then the interaction controller, and the new top is announced
  // last. The pop with false skips both questions and adds just "show root".
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"animate 1 root>second", "interact with it",
                                                     "show second animated", "show root"}));
  delegate->log.clear();
  navigation->pushViewController(second, true);
  navigation->popViewControllerAnimated(true);
  // The push fills entries 0 to 2 (animate, interact, show), so entry 3 is the first one of the
  // pop.
  EXPECT_EQ(delegate->log[3], "animate 2 second>root");

  // Coming back on screen with the same top shows nothing new.
  delegate->log.clear();
  window->setHidden(true);
  window->setHidden(false);
  EXPECT_TRUE(delegate->log.empty());
}

// Holds the transition it is handed until told to end it, as an animation
// does; it adds the arriving view to the container, as animators do.
class HeldNavigationAnimator : public platform::UIViewControllerAnimatedTransitioning {
 public:
  void animateTransition(const std::shared_ptr<platform::UIViewControllerContextTransitioning>& given) override {
    context = given;
    // Checked before the arriving view is added and kept as a flag, since completing the context
    // takes the views out of the container. The null test guards a context without a leaving view.
    fromInContainer = given->fromView() && given->fromView()->superview() == given->containerView();
    if (auto to = given->toView()) given->containerView()->addSubview(to);
  }
  // Keeping the context keeps the transition open: it ends when the test completes it or when the
  // controller does so for a later change.
  std::shared_ptr<platform::UIViewControllerContextTransitioning> context;
  bool fromInContainer = false;
};

class GivesAnimator : public platform::UINavigationControllerDelegate {
 public:
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning> navigationControllerAnimationControllerForOperation(
      UINavigationController&, platform::UINavigationControllerOperation, UIViewController&,
      UIViewController&) override {
    return animator;
  }
  // Null until the test sets it, which stands for a delegate that leaves the change to the
  // platform.
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning> animator;
};

TEST_F(UINavigationControllerTest, TheDelegatesAnimatorMovesTheViewsOfAChangeThatIsDone) {
  auto root = controller("root"), second = controller("second");
  auto navigation = std::make_shared<UINavigationController>(root);
  auto delegate = std::make_shared<GivesAnimator>();
  navigation->setDelegate(delegate);
  show(navigation);
  auto held = std::make_shared<HeldNavigationAnimator>();
  std::weak_ptr<HeldNavigationAnimator> weakHeld = held;
  delegate->animator = held;
  // A reference to the live list, so the later checks see the subviews as they are at that moment.
  // The frame below is a copy, taken while root is in its normal place.
  const auto& subviews = navigation->view()->subviews();
  const auto contentFrame = root->view()->frame();

  navigation->pushViewController(second, true);
  // Drops the delegate's and then the test's own reference, so that the controller is the sole
  // remaining holder of the animator.
  delegate->animator.reset();
  held.reset();
  ASSERT_FALSE(weakHeld.expired()) << "the navigation controller holds its animator while it runs";
  auto animator = weakHeld.lock();
  auto context = animator->context;
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(navigation->topViewController(), second) << "the stack changed at once";
  // The appearance calls have finished while the context is still open: the animator moves views
  // for a change that has already happened and cannot delay it.
  EXPECT_EQ(calls().back(), "second didAppear animated");
  EXPECT_EQ(context->fromViewController(), root);
  EXPECT_EQ(context->toViewController(), second);
  EXPECT_TRUE(animator->fromInContainer);
  auto container = context->containerView();
  ASSERT_EQ(subviews.size(), 2u);
  EXPECT_EQ(subviews[0], container) << "under the bar";
  EXPECT_EQ(subviews[1], navigation->navigationBar());
  EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<platform::UIView>>{root->view(), second->view()}));
  // The temporary hold must go before the context completes, or the expiry check after it would
  // fail through the test's own reference.
  animator.reset();

  // Completing takes the container away and puts second's view straight under the navigation view,
  // with the frame root's view had before.
  context->completeTransition(true);
  EXPECT_TRUE(weakHeld.expired()) << "and lets it go once done";
  EXPECT_EQ(container->superview(), nullptr);
  EXPECT_EQ(root->view()->superview(), nullptr);
  ASSERT_EQ(subviews.size(), 2u);
  EXPECT_EQ(subviews[0], second->view());
  EXPECT_EQ(second->view()->frame(), contentFrame);

  // A change while one runs ends it first; the new top is shown.
  held = std::make_shared<HeldNavigationAnimator>();
  delegate->animator = held;
  navigation->popViewControllerAnimated(true);
  ASSERT_NE(held->context, nullptr);
  // The pop's transition is still open here. The push completes it before changing the stack, so
  // no old container is left beside the new content, and the subviews are again the content and
  // the bar.
  navigation->pushViewController(controller("third"), false);
  EXPECT_TRUE(held->context->isComplete());
  EXPECT_EQ(held->context->containerView()->superview(), nullptr);
  ASSERT_EQ(subviews.size(), 2u);
  EXPECT_EQ(subviews[0], navigation->topViewController()->view());

  // Without an animator, or at once, the views change as always.
  delegate->animator.reset();
  // An animated pop with no animator puts root's view in place before the call returns, so it can
  // be checked right away.
  navigation->popViewControllerAnimated(true);
  EXPECT_EQ(subviews[0], root->view());
  EXPECT_EQ(subviews.size(), 2u);
}

TEST_F(UINavigationControllerTest, TheBackSwipePopsFromAboveTheRootWhenDraggedFarEnough) {
  auto root = controller("root"), second = controller("second");
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  const auto& swipe = navigation->interactivePopGestureRecognizer();
  EXPECT_EQ(swipe->view(), navigation->view());
  // The root is on top, so the recognizer's delegate refuses to begin and the drag has no effect
  // however far it goes.
  EXPECT_FALSE(qktest::fireGesture(swipe, platform::CGPoint{5, 300}, {{300, 0}}));

  navigation->pushViewController(second, false);
  // True means that the gesture began, not that it popped. The view is 375 wide with its middle at
  // 187.5, so a drag ending at 100 leaves second on top, while the next one, ending at 250, pops
  // it.
  EXPECT_TRUE(qktest::fireGesture(swipe, platform::CGPoint{5, 300}, {{100, 0}}));
  EXPECT_EQ(navigation->topViewController(), second);  // let go before the middle
  EXPECT_TRUE(qktest::fireGesture(swipe, platform::CGPoint{5, 300}, {{100, 0}, {250, 0}}));
  EXPECT_EQ(navigation->topViewController(), root);
}

}  // namespace
