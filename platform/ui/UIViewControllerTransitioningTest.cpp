/*
 * Runs modal presentations against hand-driven animators and popover taps against a delegate with
 * a switch. An animator here records its context and does nothing more, so a transition stays open
 * until the test calls completeTransition on the recorded context. pumpUntilIdle then lets the
 * queued work run, and the checks compare the state before and after that call. The first two
 * tests follow a custom sheet through presenting and dismissing; the last one needs no animator.
 */
#include "platform/ui/UIViewControllerTransitioning.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIViewController.h"
#include "testing/UITestSupport.h"

namespace {

// Completes each transition only when the test says so.
class HeldTransitionAnimator : public platform::UIViewControllerAnimatedTransitioning {
 public:
  // These are strong references, so a recorded context and its container view live until the list
  // is cleared.
  std::vector<std::shared_ptr<platform::UIViewControllerContextTransitioning>> contexts;
  void animateTransition(
      const std::shared_ptr<platform::UIViewControllerContextTransitioning>& context) override {
    // The base version would complete the context right here; leaving that out is what holds the
    // transition open.
    contexts.push_back(context);
  }
};

class CustomTransitions : public platform::UIViewControllerTransitioningDelegate {
 public:
  // The same animator is handed out for each presentation, so the size of its contexts list tells
  // how many presentations have reached it.
  std::shared_ptr<HeldTransitionAnimator> presenting = std::make_shared<HeldTransitionAnimator>();
  std::shared_ptr<HeldTransitionAnimator> dismissing = std::make_shared<HeldTransitionAnimator>();
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
  animationControllerForPresentedController(platform::UIViewController&,
                                            platform::UIViewController&,
                                            platform::UIViewController&) override {
    return presenting;
  }
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
  animationControllerForDismissedController(platform::UIViewController&) override {
    return dismissing;
  }
};

class UIViewControllerTransitioningTest : public qktest::UITest {};

TEST_F(UIViewControllerTransitioningTest, ACustomPresentationWaitsForItsAnimators) {
  auto root = controller("root");
  auto window = show(root);
  auto sheet = controller("sheet");
  auto transitions = std::make_shared<CustomTransitions>();
  sheet->setModalPresentationStyle(platform::UIModalPresentationStyle::Custom);
  sheet->setTransitioningDelegate(transitions);
  std::vector<std::string> done;
  root->presentViewController(sheet, true, [&] { done.push_back("presented"); });
  // The animator is asked within presentViewController, before anything is pumped. An assertion is
  // needed because the next line reads contexts[0].
  ASSERT_EQ(transitions->presenting->contexts.size(), 1u);
  EXPECT_EQ(transitions->presenting->contexts[0]->containerView(), window);
  EXPECT_EQ(sheet->view()->superview(), window);
  qktest::pumpUntilIdle();
  // Everything queued has run and the completion is still missing, so it waits for the context and
  // not for the run loop.
  EXPECT_TRUE(done.empty());
  transitions->presenting->contexts[0]->completeTransition(true);
  // The second call returns early because the context is already complete; otherwise "presented"
  // would be listed twice.
  transitions->presenting->contexts[0]->completeTransition(true);
  qktest::pumpUntilIdle();
  EXPECT_EQ(done, (std::vector<std::string>{"presented"}));

  sheet->dismissViewControllerAnimated(true, [&] { done.push_back("dismissed"); });
  // The presenter lets go of the sheet as soon as the dismissal starts, while the sheet's view is
  // still in the window.
  EXPECT_EQ(root->presentedViewController(), nullptr);
  // The dismissing animator takes the view away itself.
  EXPECT_EQ(sheet->view()->superview(), window);
  qktest::pumpUntilIdle();
  EXPECT_EQ(done.size(), 1u);
  ASSERT_EQ(transitions->dismissing->contexts.size(), 1u);
  transitions->dismissing->contexts[0]->completeTransition(true);
  qktest::pumpUntilIdle();
  EXPECT_EQ(done, (std::vector<std::string>{"presented", "dismissed"}));

  // Another style leaves the delegate unasked.
  auto plain = controller("plain");
  // No style is set on this controller, so having the delegate is not enough: the count stays at
  // the 1 left by the sheet.
  plain->setTransitioningDelegate(transitions);
  root->presentViewController(plain, false);
  EXPECT_EQ(transitions->presenting->contexts.size(), 1u);
}

// A dismissed controller that nothing else holds lives until its animator
// finished, so that the dismissal's completion still finds it; then it goes.
TEST_F(UIViewControllerTransitioningTest, ADismissedControllerLivesUntilItsAnimatorFinished) {
  auto root = controller("root");
  auto window = show(root);
  auto transitions = std::make_shared<CustomTransitions>();
  std::weak_ptr<platform::UIViewController> weakSheet;
  {
    // The inner scope ends the test's own strong reference, after which only the presentation
    // keeps the sheet.
    auto sheet = controller("sheet");
    sheet->setModalPresentationStyle(platform::UIModalPresentationStyle::Custom);
    sheet->setTransitioningDelegate(transitions);
    root->presentViewController(sheet, true);
    ASSERT_EQ(transitions->presenting->contexts.size(), 1u);
    transitions->presenting->contexts[0]->completeTransition(true);
    qktest::pumpUntilIdle();
    // Drops the recorded context so that the test holds nothing of the finished presentation when
    // lifetimes are checked.
    transitions->presenting->contexts.clear();
    weakSheet = sheet;
  }
  ASSERT_FALSE(weakSheet.expired());
  // Three outcomes can be told apart: empty if the completion never ran, false if the controller
  // was gone, true if it was alive.
  std::optional<bool> aliveAtCompletion;
  // The pointer from lock() lasts only to the end of this statement, so from here on the dismissal
  // itself has to keep the controller alive.
  weakSheet.lock()->dismissViewControllerAnimated(true, [&] { aliveAtCompletion = !weakSheet.expired(); });
  qktest::pumpUntilIdle();
  // The animator has not completed its context yet, so the controller must survive an idle run
  // loop.
  EXPECT_FALSE(weakSheet.expired());
  ASSERT_EQ(transitions->dismissing->contexts.size(), 1u);
  transitions->dismissing->contexts[0]->completeTransition(true);
  qktest::pumpUntilIdle();
  EXPECT_EQ(aliveAtCompletion, true);
  transitions->dismissing->contexts.clear();
  qktest::pumpUntilIdle();
  EXPECT_TRUE(weakSheet.expired());
  (void)window;
}

class PopoverTapGate : public platform::UIPopoverPresentationControllerDelegate {
 public:
  // Starts by refusing, so a tap dismisses nothing until the test switches it over.
  bool allow = false;
  bool popoverPresentationControllerShouldDismissPopover(
      platform::UIPopoverPresentationController&) override {
    return allow;
  }
};

TEST_F(UIViewControllerTransitioningTest, ATapOutsideAPopoverAsksItsDelegate) {
  auto root = controller("root");
  show(root);
  auto menu = controller("menu");
  menu->setModalPresentationStyle(platform::UIModalPresentationStyle::Popover);
  auto popover = std::make_shared<platform::UIPopoverPresentationController>();
  auto delegate = std::make_shared<PopoverTapGate>();
  popover->setDelegate(delegate);
  popover->setPresentedViewController(menu);
  EXPECT_FALSE(popover->tapOutside());  // not shown yet
  root->presentViewController(menu, true);
  EXPECT_FALSE(popover->staysPopoverWhenCompact());
  // The popover is shown by now, so this false comes from the delegate's refusal, unlike the one
  // before presenting.
  EXPECT_FALSE(popover->tapOutside());
  EXPECT_EQ(root->presentedViewController(), menu);
  delegate->allow = true;
  EXPECT_TRUE(popover->tapOutside());
  // No pump is needed: the presenter has already let go of the menu when tapOutside returns.
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
