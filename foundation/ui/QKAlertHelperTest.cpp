/*
 * Builds alert controllers, shows them from a root screen or from none, taps their buttons and
 * checks what the callback is told and where an action sheet points. A tap names a button by its
 * position in the alert's list of actions, while the callback gets the fixed index, so the two
 * numbers often differ. Each test starts with a root screen in a shown window. The device idiom
 * and the device helper's cache outlive a single test, so they are put back around each one.
 */
#include "foundation/ui/QKAlertHelper.h"

#include <gtest/gtest.h>

#include "app/framework/QKMAppDelegate.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "testing/AlertTesting.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UIAlertActionStyle;
using platform::UIAlertController;
using platform::UIViewController;

class QKAlertHelperTest : public qktest::UITest {
 protected:
  // The cache is cleared before the root screen is shown, so that nothing remembered from an
  // earlier test's device takes part in this one.
  void SetUp() override {
    qktest::UITest::SetUp();
    resetDeviceHelperCacheForTesting();
    root_ = controller("root");
    window_ = show(root_);
  }
  // The device is reset first and the cache cleared after it: in the other order, something read
  // in between could keep the pad idiom for a later test.
  void TearDown() override {
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    qktest::UITest::TearDown();
  }

  // The indexes reported by tapping each button in turn, shown afresh each
  // time.
  std::vector<long> reportedIndexes(const std::shared_ptr<UIAlertController>& alert) {
    std::vector<long> reported;
    // Choosing an action closes the alert, so one showing can try only one button. The same
    // controller is shown again for the next, and each showing replaces the callback. The callback
    // reads i by reference, so it has to run inside chooseAlertAction, before the loop moves on.
    for (size_t i = 0; i < alert->actions().size(); ++i) {
      qk_showInViewController(alert, root_,
                              [&](const auto& controller, const auto& action, long index) {
                                EXPECT_EQ(controller, alert);
                                EXPECT_EQ(action, alert->actions()[i]);
                                reported.push_back(index);
                              });
      EXPECT_TRUE(qktest::chooseAlertAction(i));
    }
    return reported;
  }

  std::shared_ptr<qktest::RecordingViewController> root_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKAlertHelperTest, ButtonsReportFixedIndexesWhateverIsMissing) {
  using Titles = std::vector<std::string>;
  // The expected indexes and styles follow the order of the alert's actions: cancel, destructive,
  // others. In the first case the actions sit at positions 0, 1 and 2 but report 0, 2 and 3,
  // because index 1 stays reserved for the destructive button that was not given.
  struct Case {
    std::optional<std::string> cancel;
    std::optional<std::string> destructive;
    Titles others;
    std::vector<long> indexes;
    std::vector<UIAlertActionStyle> styles;
  } cases[] = {
      {"Cancel",
       std::nullopt,
       {"A", "B"},
       {0, 2, 3},
       {UIAlertActionStyle::Cancel, UIAlertActionStyle::Default, UIAlertActionStyle::Default}},
      {"Cancel",
       "Delete",
       {"A"},
       {0, 1, 2},
       {UIAlertActionStyle::Cancel, UIAlertActionStyle::Destructive, UIAlertActionStyle::Default}},
      {std::nullopt, "Delete", {}, {1}, {UIAlertActionStyle::Destructive}},
      {std::nullopt,
       std::nullopt,
       {"A", "B", "C"},
       {2, 3, 4},
       {UIAlertActionStyle::Default, UIAlertActionStyle::Default, UIAlertActionStyle::Default}},
  };
  for (const auto& c : cases) {
    auto alert = qk_alertControllerWithTitle("T", "M", c.cancel, c.destructive, c.others);
    EXPECT_EQ(alert->preferredStyle(), platform::UIAlertControllerStyle::Alert);
    std::vector<UIAlertActionStyle> styles;
    for (const auto& action : alert->actions()) styles.push_back(action->style());
    EXPECT_EQ(styles, c.styles);
    EXPECT_EQ(reportedIndexes(alert), c.indexes);
  }
  // The getters answer 0, 1 and 2 even for a sheet with no buttons at all: they tell which index a
  // button would report, not whether the button is there.
  auto any = qk_actionSheetControllerWithTitle("", "", std::nullopt, std::nullopt, {});
  EXPECT_EQ(any->preferredStyle(), platform::UIAlertControllerStyle::ActionSheet);
  EXPECT_EQ(qk_cancelButtonIndex(any), 0);
  EXPECT_EQ(qk_destructiveButtonIndex(any), 1);
  EXPECT_EQ(qk_firstOtherButtonIndex(any), 2);
}

TEST_F(QKAlertHelperTest, TheCallbackGivenAtShowTimeGetsTheTaps) {
  auto alert = qk_alertControllerWithTitle("T", "", "Cancel", std::nullopt, {"OK"});
  ASSERT_NE(qk_target(alert), nullptr);
  // A new controller already has its target, but with an empty callback until one is set or the
  // controller is shown.
  EXPECT_FALSE(qk_target(alert)->tapBlock());
  std::vector<std::string> taps;
  // Set straight on the target and then replaced by the show call below, so "old" must not turn up
  // among the taps.
  qk_target(alert)->setTapBlock([&](const auto&, const auto&, long) { taps.push_back("old"); });
  qk_showInViewController(alert, root_, [&](const auto&, const auto&, long index) {
    // Gone from the screen by the time the callback runs.
    EXPECT_FALSE(qk_isVisible(alert));
    taps.push_back("new " + std::to_string(index));
  });
  EXPECT_TRUE(qk_isVisible(alert));
  // Position 1 is OK, the first of the other buttons, hence the 2 in the report.
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  EXPECT_EQ(taps, std::vector<std::string>{"new 2"});
  EXPECT_FALSE(qk_isVisible(alert));

  // Without a target the buttons report to nobody.
  qk_showInViewController(alert, root_,
                          [&](const auto&, const auto&, long) { taps.push_back("x"); });
  // The target is removed after the show call has put the callback into it. That the tap then
  // reports nothing shows that a button looks up the target when tapped and holds no callback of
  // its own. The one entry left in taps is the earlier one.
  qk_setTarget(alert, nullptr);
  ASSERT_TRUE(qktest::chooseAlertAction(0));
  EXPECT_EQ(taps.size(), 1u);
}

TEST_F(QKAlertHelperTest, WithoutAViewControllerTheTopmostScreenPresents) {
  auto delegate = std::make_shared<QKMAppDelegate>();
  auto top = std::make_shared<UIViewController>();
  auto navigation = std::make_shared<platform::UINavigationController>(controller("base"));
  // With top pushed over the base screen, the topmost screen and the navigator's root differ, so
  // the test can tell which of them was chosen.
  navigation->pushViewController(top, false);
  delegate->setWindow(std::make_shared<platform::UIWindow>());
  delegate->window()->setRootViewController(navigation);
  delegate->window()->makeKeyAndVisible();
  platform::UIApplication::sharedApplication().setDelegate(delegate);

  auto alert = qk_alertControllerWithTitle("T", "", "OK", std::nullopt, {});
  // With three arguments the last null is the callback and the one before it the view controller,
  // so the helper has to find a screen through the application's delegate.
  qk_showInViewController(alert, nullptr, nullptr);
  // A presentation asked of a screen inside a navigator is carried out by the navigator, so it is
  // the presenting controller, although top reports the alert as its presented one too.
  EXPECT_EQ(alert->presentingViewController(), navigation);
  EXPECT_EQ(qktest::presentedAlertController(), alert);
  EXPECT_EQ(top->presentedViewController(), alert);
}

TEST_F(QKAlertHelperTest, AnActionSheetOnAPadPointsAtItsAnchor) {
  platform::UIDevice::currentDevice().setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
  auto anchorView = std::make_shared<platform::UIView>(platform::CGRect{10, 20, 30, 40});
  root_->view()->addSubview(anchorView);
  auto item =
      std::make_shared<platform::UIBarButtonItem>("More", platform::UIBarButtonItemStyle::Plain);
  // Each anchor case gets a new sheet, so an anchor set in one case cannot be carried into the
  // next.
  auto sheet = [] {
    return qk_actionSheetControllerWithTitle("T", "", "Cancel", std::nullopt, {"A"});
  };

  // No anchor: the bottom centre of the key window.
  auto plain = sheet();
  qk_showInViewController(plain, root_, nullptr);
  auto popover = plain->popoverPresentationController();
  ASSERT_NE(popover, nullptr);
  EXPECT_EQ(popover->sourceView(), window_);
  // 187.5 is half of a window width of 375, and 667 is the window's bottom edge; the anchor is a 1
  // by 1 rectangle there.
  EXPECT_EQ(popover->sourceRect(), (platform::CGRect{187.5, 667, 1, 1}));
  // Each sheet is closed before the next is shown, since a view controller presents one controller
  // at a time.
  ASSERT_TRUE(qktest::chooseAlertAction(0));

  auto fromView = sheet();
  qk_showInViewController(fromView, root_, anchorView, nullptr);
  EXPECT_EQ(fromView->popoverPresentationController()->sourceView(), anchorView);
  // The rectangle is in the view's own coordinates: the frame's origin 10, 20 is dropped and its
  // size 30 by 40 stays.
  EXPECT_EQ(fromView->popoverPresentationController()->sourceRect(),
            (platform::CGRect{0, 0, 30, 40}));
  ASSERT_TRUE(qktest::chooseAlertAction(0));

  auto fromItem = sheet();
  qk_showInViewController(fromItem, root_, item, nullptr);
  EXPECT_EQ(fromItem->popoverPresentationController()->barButtonItem(), item);
  EXPECT_EQ(fromItem->popoverPresentationController()->sourceView(), nullptr);
  ASSERT_TRUE(qktest::chooseAlertAction(0));

  // An anchor of another kind gives no anchor at all.
  auto fromOther = sheet();
  // A plain Object is neither a view nor a bar button item. The key window stands in only for a
  // null target, so it is not used here either.
  qk_showInViewController(fromOther, root_, std::make_shared<platform::Object>(), nullptr);
  EXPECT_FALSE(fromOther->popoverPresentationController()->hasAnchor());
}

TEST_F(QKAlertHelperTest, AnActionSheetOnAPhoneIsNoPopover) {
  auto sheet = qk_actionSheetControllerWithTitle("T", "", "Cancel", std::nullopt, {});
  qk_showInViewController(sheet, root_, nullptr);
  // No idiom is set in this test. Without a popover controller there is nothing to anchor, so code
  // that sets an anchor has to allow for null here.
  EXPECT_EQ(sheet->popoverPresentationController(), nullptr);
  EXPECT_EQ(qktest::presentedAlertController(), sheet);
}

}  // namespace
