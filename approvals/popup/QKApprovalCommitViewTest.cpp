/*
 * Drives the approval popup on a window with a hand-moved clock and checks its height, layout,
 * answers, note limit and keyboard following. Apart from the height table, the tests go through
 * shown(), which makes the popup, gives it blocks that write into heard, shows it and moves the
 * clock past the slide. Taps, typing, gestures and keyboard notifications then act on it, and the
 * outcome is read from frames, superviews and heard. Checks made before and after a clock advance
 * see different stages of a slide. Device, delegate and cached device values outlive a single
 * test, so the fixture resets them on both sides.
 */
#include "approvals/popup/QKApprovalCommitView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "approvals/model/QKApproval.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"

namespace approval_commit_view_test {

using Approvers = QKApprovalCommitView::Approvers;

// Names repeat after five approvers, while the index keeps each e-mail distinct. The third name
// starts with a multi-byte character, which the initials check relies on.
Approvers approvers(size_t count) {
  Approvers list;
  const char* names[] = {"Alice Chen", "Bob", "王小明", "Dora", "Eve"};
  for (size_t i = 0; i < count; ++i) {
    auto approver = std::make_shared<QKApprover>();
    approver->name = names[i % 5];
    approver->email = std::string("approver") + std::to_string(i) + "@example.com";
    // Red grows by 0.15 per approver, from 0.2 to 0.8 for the fifth; a seventh would pass 1.0.
    approver->color = platform::UIColor::colorWithRed(0.2 + 0.15 * static_cast<double>(i), 0.5, 0.8);
    list.push_back(approver);
  }
  return list;
}

class QKApprovalCommitViewTest : public qktest::UITest {
 protected:
  // The device and its cached values are cleared before the window is made, so a home indicator
  // set up by an earlier test cannot change the heights here. The app is made active because the
  // popup ignores keyboard notifications while it is inactive.
  void SetUp() override {
    qktest::UITest::SetUp();
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    window = show(controller("root"));
    platform::UIApplicationDriver::becomeActive();
  }
  // Undoes useHomeIndicatorDevice(): the delegate goes first and the cache after it, so that
  // nothing read from the old delegate's window stays cached. The base class is torn down last.
  void TearDown() override {
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    qktest::UITest::TearDown();
  }

  // A phone whose app window has a bottom safe-area margin.
  void useHomeIndicatorDevice() {
    auto delegate = std::make_shared<QKMAppDelegate>();
    window->setSafeAreaInsets({44, 0, 34, 0});
    delegate->setWindow(window);
    // The fixture keeps its own reference, so the delegate lives on after this method returns.
    appDelegate = delegate;
    platform::UIApplication::sharedApplication().setDelegate(delegate);
    // Cleared last, once the insets, window and delegate are in place, so that the next lookup
    // sees the 34 margin.
    resetDeviceHelperCacheForTesting();
  }

  // Made, given recording blocks, shown and slid in.
  std::shared_ptr<QKApprovalCommitView> shown(size_t count, unsigned long kind = 1) {
    auto view = QKApprovalCommitView::initWithApprovers(approvers(count), kind);
    view->setConfirmBlock([this](const std::string& note) {
      // The suffix records the moment of the call: it appears if the block runs while the popup
      // still has a superview. Expected values without it therefore also prove that the popup had
      // already gone.
      heard.push_back("confirm '" + note + "'" + (onWindow() ? " while shown" : ""));
    });
    view->setCancelBlock(
        [this] { heard.push_back(std::string("cancel") + (onWindow() ? " while shown" : "")); });
    view->show();
    // Lets the slide-in finish; the layout pass after it settles the frames that the tests read.
    clock.advanceSeconds(0.3);
    window->layoutIfNeeded();
    popup = view;
    return view;
  }
  bool onWindow() const { return popup && popup->superview(); }

  static double screenHeight() { return platform::UIScreen::mainScreen().bounds().height(); }

  bool type(QKApprovalCommitView& view, const std::string& text) {
    const auto& field = view.descriptionTextView()->internalTextView();
    // Focus is taken only when the field is not being edited yet, so a caret placed by the test
    // beforehand is left alone.
    if (!field->isEditing() && !field->becomeFirstResponder()) return false;
    return field->insertText(text);
  }

  platform::ManualClock clock;
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<QKMAppDelegate> appDelegate;
  std::shared_ptr<QKApprovalCommitView> popup;
  std::vector<std::string> heard;
};

TEST_F(QKApprovalCommitViewTest, ItsHeightFollowsTheApproversTheKindAndTheHomeIndicator) {
  struct Row {
    const char* name;
    size_t approvers;
    unsigned long kind;
    bool homeIndicator;
    double height;
  };
  // Each listed approver adds 60 up to three rows: 365 for one, 365 + 2 * 60 = 485 for three, and
  // still 485 for five. A home indicator adds 34, as in 485 + 34 = 519. An outside approval has
  // one fixed height, 249.5 or 283.5 with the indicator, whatever the number of approvers, but an
  // empty list gives 0 for either kind.
  const std::vector<Row> rows = {
      {"one approver", 1, 1, false, 365},
      {"three approvers", 3, 1, false, 485},
      {"five approvers show three rows", 5, 1, false, 485},
      {"an outside approval", 2, 2, false, 249.5},
      {"no approvers", 0, 1, false, 0},
      {"no approvers, outside approval", 0, 2, false, 0},
      {"one approver over a home indicator", 1, 1, true, 399},
      {"three approvers over a home indicator", 3, 1, true, 519},
      {"an outside approval over a home indicator", 1, 2, true, 283.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Nothing in the loop takes the margin away again, so the home indicator rows have to stay at
    // the end of the table.
    if (row.homeIndicator) useHomeIndicatorDevice();
    auto view = QKApprovalCommitView::approalViewWithApprovers(approvers(row.approvers), row.kind);
    EXPECT_EQ(view->frame().height(), row.height);
    EXPECT_EQ(view->frame().minY(), screenHeight());  // below the screen until shown
    EXPECT_EQ(view->frame().width(), platform::UIScreen::mainScreen().bounds().width());
    EXPECT_EQ(view->approvalBy3rd(), row.kind == 2);
  }
}

TEST_F(QKApprovalCommitViewTest, ShownItRestsOnTheBottomOverTheDimmedScreenWithItsTexts) {
  auto view = shown(5);
  EXPECT_EQ(view->frame().maxY(), screenHeight());
  EXPECT_EQ(view->superview().get(), window.get());
  EXPECT_EQ(view->dismissBackgroundView()->superview().get(), window.get());
  EXPECT_DOUBLE_EQ(view->dismissBackgroundView()->alpha(), 0.4);
  EXPECT_EQ(view->titleLabel()->text(), "Notice");
  EXPECT_EQ(view->approverTitleLabel()->text(), "Approvers");
  EXPECT_EQ(view->cancelButton()->titleForState(platform::UIControlStateNormal), "Cancel");
  EXPECT_EQ(view->confirmButton()->titleForState(platform::UIControlStateNormal), "OK");
  EXPECT_EQ(view->placeholderLabel()->text(), "Add a description (optional)");
  // Three rows on show, the others scroll.
  const auto& table = view->approverTableView();
  // 180 is three rows of 60, while the table goes on reporting all five approvers.
  EXPECT_EQ(table->frame().height(), 180);
  EXPECT_EQ(table->numberOfRowsInSection(0), 5);
  auto first = std::dynamic_pointer_cast<QKApprovalCommitViewTableViewCell>(
      table->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->initialsLabel()->text(), "A");
  EXPECT_EQ(first->nameLaebl()->text(), "Alice Chen");
  EXPECT_EQ(first->emailLaebl()->text(), "approver0@example.com");
  auto third = std::dynamic_pointer_cast<QKApprovalCommitViewTableViewCell>(
      table->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(third);
  // The initial is the whole first character, three bytes in UTF-8, not the first byte of the
  // name.
  EXPECT_EQ(third->initialsLabel()->text(), "王");
  // The note's area sits 15 below the list and 15 above the buttons.
  const auto area = view->descriptionTextViewContainer()->frame();
  EXPECT_EQ(area.minY(), view->approverContentView()->frame().maxY() + 15);
  EXPECT_EQ(area.height(), 44);
  EXPECT_EQ(view->buttonsContainerView()->frame().minY(), area.maxY() + 15);
  // An empty result means the picture was written. It is not compared with anything; it is there
  // to be looked at.
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/approval-commit.png"),
            std::nullopt);
}

TEST_F(QKApprovalCommitViewTest, AnOutsideApprovalHasNoApproverBlock) {
  // Has to come before shown(), because the popup takes its height, margin included, when it is
  // made.
  useHomeIndicatorDevice();
  auto view = shown(2, 2);
  // The getter makes the block on first use, so it is never null here; the lack of a superview is
  // what shows that it was not placed.
  EXPECT_FALSE(view->approverContentView()->superview());
  // Without the approver block the note's area moves up to follow the message, with the same gap
  // of 15.
  EXPECT_EQ(view->descriptionTextViewContainer()->frame().minY(),
            view->messageLabel()->frame().maxY() + 15);
  // The buttons end 34 above the bottom, over a white strip.
  const auto strip = view->buttonsContainerView()->frame();
  EXPECT_EQ(strip.maxY(), view->bounds().height());
  EXPECT_EQ(view->cancelButton()->frame().maxY(), 50);
  EXPECT_EQ(view->homeIndicatorBackgroundView()->frame().height(), 34);
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/approval-commit-outside.png"),
            std::nullopt);
}

TEST_F(QKApprovalCommitViewTest, EachWayOutCallsItsOwnBlockOnlyOnceThePopupIsGone) {
  struct Row {
    const char* name;
    std::string typed;
    std::string tap;  // "confirm", "cancel", "outside"
    std::vector<std::string> heard;
  };
  // A confirmed note arrives with its spaces and ampersand untouched. The dimmed screen expects an
  // empty list, since closing that way calls neither block.
  const std::vector<Row> rows = {
      {"confirm without a note", "", "confirm", {"confirm ''"}},
      {"confirm with a note, kept as typed", " need it & now ", "confirm", {"confirm ' need it & now '"}},
      {"cancel", "a note", "cancel", {"cancel"}},
      {"a tap on the dimmed screen", "a note", "outside", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The fixture is shared by all rows, so the answers of the previous row have to go first.
    heard.clear();
    auto view = shown(1);
    if (!row.typed.empty()) ASSERT_TRUE(type(*view, row.typed));
    if (row.tap == "confirm") ASSERT_TRUE(qktest::tap(view->confirmButton()));
    if (row.tap == "cancel") ASSERT_TRUE(qktest::tap(view->cancelButton()));
    if (row.tap == "outside") {
      ASSERT_TRUE(qktest::fireGesture(view->dismissBackgroundView()->gestureRecognizers().front()));
    }
    // A second tap while it slides out answers nothing more.
    (void)qktest::tap(view->confirmButton());
    // The clock has not moved since the first tap, so the popup is still sliding out and its
    // answer is still pending.
    EXPECT_TRUE(heard.empty());
    clock.advanceSeconds(0.3);
    // One entry at most, despite the second tap on confirm: after cancel or the dimmed screen,
    // that tap must not add a confirm.
    EXPECT_EQ(heard, row.heard);
    EXPECT_FALSE(view->superview());
    EXPECT_FALSE(view->dismissBackgroundView()->superview());
    EXPECT_FALSE(view->descriptionTextView()->internalTextView()->isEditing());
  }
}

// Escape while the note is being typed is a tap on the dimmed screen: the
// popup goes without an answer and the folder's screen under it stays.
TEST_F(QKApprovalCommitViewTest, EscapeClosesThePopupAndLeavesTheScreenUnderIt) {
  auto navigation = std::make_shared<platform::UINavigationController>(controller("files"));
  // Replaces the root window from SetUp, so that the popup is shown over a navigation stack of two
  // screens.
  window = show(navigation);
  navigation->pushViewController(controller("folder"), false);
  clock.advanceSeconds(0.5);
  auto view = shown(1);
  ASSERT_TRUE(type(*view, "a note"));
  platform::UIInputRouter router;
  router.key(platform::UIInputRouter::Key::Escape);
  clock.advanceSeconds(0.3);
  EXPECT_FALSE(view->superview());
  EXPECT_FALSE(view->dismissBackgroundView()->superview());
  EXPECT_TRUE(heard.empty());
  // One Escape is used up by the popup and must not also pop the folder.
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the folder stays";

  // With nothing over it, Escape goes back again.
  router.key(platform::UIInputRouter::Key::Escape);
  clock.advanceSeconds(0.5);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(QKApprovalCommitViewTest, TheNoteStopsAtOneHundredUnits) {
  struct Row {
    const char* name;
    std::string before;
    std::string typed;
    std::string after;
  };
  const std::string ninety(90, 'n');
  const std::string hundred(100, 'h');
  std::string emoji;
  for (int i = 0; i < 60; ++i) emoji += "\xF0\x9F\x98\x80";  // two units each
  // The limit counts UTF-16 units, not bytes or characters. After 90 units there is room for 10 of
  // the 30 pasted. Sixty emoji make 120 units, so 50 of them fit, which is 4 * 50 = 200 bytes in
  // the expected string.
  const std::vector<Row> rows = {
      {"a paste of 150 into an empty field keeps 100", "", std::string(150, 'p'),
       std::string(100, 'p')},
      {"typing into a full field changes nothing", hundred, "x", hundred},
      {"a paste of 30 after 90 keeps its first 10", ninety, std::string(30, 'q'),
       ninety + std::string(10, 'q')},
      {"a short note goes in whole", "ab", "cd", "abcd"},
      {"a paste of wide characters is cut between them", "", emoji, emoji.substr(0, 4 * 50)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto view = shown(1);
    view->descriptionTextView()->setText(row.before);
    ASSERT_TRUE(view->descriptionTextView()->internalTextView()->becomeFirstResponder());
    // Puts the caret at the end, so that the typed text is appended. The position is in UTF-16
    // units, like the limit, hence not the byte size of the string.
    view->descriptionTextView()->internalTextView()->setSelectedRange(
        {qk_utf16Length(row.before), 0});
    (void)type(*view, row.typed);
    EXPECT_EQ(view->descriptionTextView()->text(), row.after);
    EXPECT_EQ(view->placeholderLabel()->isHidden(), !row.after.empty());
    view->dismiss();
    clock.advanceSeconds(0.3);
  }
  // What an input method commits past the limit is cut afterwards.
  auto view = shown(1);
  // Goes in through setText rather than insertText, so the limit has to hold for text that was not
  // typed: 120 units become 100.
  view->descriptionTextView()->setText(std::string(120, 'i'));
  EXPECT_EQ(view->descriptionTextView()->text(), std::string(100, 'i'));
}

TEST_F(QKApprovalCommitViewTest, ItRestsOnTheKeyboardAndGrowsUpwardsWithTheNote) {
  auto view = shown(1);
  const double height = view->frame().height();
  // The keyboard's top edge is at 400, so that is where the popup's bottom edge must come to rest.
  // The clock then moves 0.3, past the 0.25 of the animation.
  platform::postKeyboardNotification("UIKeyboardWillChangeFrameNotification",
                                     {0, 400, 375, 267}, 0.25, 7);
  clock.advanceSeconds(0.3);
  EXPECT_EQ(view->frame().maxY(), 400);
  // An inactive app ignores the keyboard.
  platform::UIApplicationDriver::resignActive();
  platform::postKeyboardNotification("UIKeyboardWillChangeFrameNotification",
                                     {0, 300, 375, 367}, 0.25, 7);
  EXPECT_EQ(view->frame().maxY(), 400);
  // Needed for the last step, where the popup has to follow the keyboard again.
  platform::UIApplicationDriver::becomeActive();

  // Line after line the popup grows upwards; from the fifth the field scrolls.
  ASSERT_TRUE(type(*view, "one"));
  // The first line fits into the field's starting height, so the popup does not grow yet.
  EXPECT_EQ(view->frame().height(), height);
  std::vector<double> heights;
  for (const char* line : {"\ntwo", "\nthree", "\nfour", "\nfive", "\nsix"}) {
    ASSERT_TRUE(type(*view, line));
    heights.push_back(view->frame().height());
    EXPECT_EQ(view->frame().maxY(), 400);
  }
  // The entries stand for two to six lines. The height rises up to four lines (heights[2]) and
  // stays there for five and six, while the bottom edge remains at 400, so the growth is all at
  // the top.
  EXPECT_LT(heights[0], heights[1]);
  EXPECT_LT(heights[1], heights[2]);
  EXPECT_EQ(heights[2], heights[3]);
  EXPECT_EQ(heights[3], heights[4]);
  // The gap above the buttons is still 15 with the field at its tallest, as it is for an empty
  // note.
  EXPECT_EQ(view->descriptionTextViewContainer()->frame().maxY() + 15,
            view->buttonsContainerView()->frame().minY());
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/approval-commit-note.png"),
            std::nullopt);

  // A tap on the popup beside the field puts the keyboard away; it goes
  // back to the bottom when the keyboard leaves.
  view->touchesBegan(nullptr);
  EXPECT_FALSE(view->descriptionTextView()->internalTextView()->isEditing());
  // A keyboard whose top edge lies at the screen's bottom is out of sight, which brings the popup
  // back down.
  platform::postKeyboardNotification("UIKeyboardWillChangeFrameNotification",
                                     {0, screenHeight(), 375, 267}, 0.25, 7);
  clock.advanceSeconds(0.3);
  EXPECT_EQ(view->frame().maxY(), screenHeight());
}

}  // namespace approval_commit_view_test
