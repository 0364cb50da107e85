/*
 * Drives the delivery commit popup in its public and private editions on a test window with a
 * hand-moved clock, so an animation ends when a test advances the time. Two functions make
 * approver records, one for each edition; the fixture shows a root window, presents a popup with a
 * confirm block that records its calls, and types into the note field. The tests then read frames,
 * labels and that record. A popup must be presented and the clock moved on before its place on the
 * screen can be checked. The last test reaches the popup through the runtime, by class and
 * selector name.
 */
#include "approvals/popup/QKDeliveryCommitApprovalView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "approvals/model/QKApproval.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"

namespace delivery_commit_approval_view_test {

// An empty name is among them, so lists of four or more rows also lay out a record without one.
// Both makers index this with i % 5, so a change of length has to be made there too, and the first
// name is checked by text and initial below.
const char* const kNames[] = {"Alice Chen", "Bob", "王小明", "", "Eve"};

QKDeliveryCommitApprovalViewVersionPublic::Approvers linkApprovers(size_t count) {
  QKDeliveryCommitApprovalViewVersionPublic::Approvers list;
  for (size_t i = 0; i < count; ++i) {
    auto approver = std::make_shared<QKDeliveryApprover>();
    approver->name = kNames[i % 5];
    approver->slug = std::string("slug") + std::to_string(i);
    // Red climbs by 0.15 a row, from 0.2 for the first to 0.8 for the fifth, so neighbouring rows
    // differ in colour. A seventh row would pass 1.
    approver->profileColor =
        platform::UIColor::colorWithRed(0.2 + 0.15 * static_cast<double>(i), 0.5, 0.8);
    list.push_back(approver);
  }
  return list;
}

QKDeliveryCommitApprovalViewVersionPrivate::Approvers approvers(size_t count) {
  QKDeliveryCommitApprovalViewVersionPrivate::Approvers list;
  for (size_t i = 0; i < count; ++i) {
    auto approver = std::make_shared<QKApprover>();
    approver->name = kNames[i % 5];
    approver->email = std::string("approver") + std::to_string(i) + "@example.com";
    approver->color = platform::UIColor::colorWithRed(0.8, 0.3, 0.2 + 0.1 * static_cast<double>(i));
    list.push_back(approver);
  }
  return list;
}

class QKDeliveryCommitApprovalViewTest : public qktest::UITest {
 protected:
  // The device and the helper's cache are reset before the window is made, so nothing a former
  // test set can reach this one's layout.
  void SetUp() override {
    qktest::UITest::SetUp();
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    window = show(controller("root"));
    platform::UIApplicationDriver::becomeActive();
  }
  void TearDown() override {
    // The shared application outlives the fixture, so the delegate has to be taken off it here or
    // the next test would start with this one's.
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    qktest::UITest::TearDown();
  }

  // Bottom inset 34 stands for the home indicator. The cache is cleared last, once insets and
  // delegate are in place, so the next question about the device is answered from them. Nothing
  // undoes this before TearDown: later table rows of the same test run on this device too.
  void useHomeIndicatorDevice() {
    auto delegate = std::make_shared<QKMAppDelegate>();
    window->setSafeAreaInsets({44, 0, 34, 0});
    delegate->setWindow(window);
    appDelegate = delegate;
    platform::UIApplication::sharedApplication().setDelegate(delegate);
    resetDeviceHelperCacheForTesting();
  }

  void present(const std::shared_ptr<QKDeliveryCommitApprovalView>& view) {
    view->setConfirmBlock([this](const std::string& note) {
      // The suffix is added when the popup still has a superview at the time of the call. An
      // expected entry without it therefore also proves that the popup had left the screen first.
      heard.push_back("confirm '" + note + "'" + (popup && popup->superview() ? " while shown" : ""));
    });
    view->show();
    // Moves past the opening animation, then lays out, so that callers read final frames. The
    // popup is stored only after that, which is early enough for the block above because it looks
    // at the member when it is called.
    clock.advanceSeconds(0.3);
    window->layoutIfNeeded();
    popup = view;
  }

  bool type(QKDeliveryCommitApprovalView& view, const std::string& text) {
    const auto& field = view.descriptionTextView()->internalTextView();
    // Focus is taken only when the field is not being edited yet, so a second call goes on at the
    // present caret. A refused focus gives false and leaves the text alone.
    if (!field->isEditing() && !field->becomeFirstResponder()) return false;
    return field->insertText(text);
  }

  static double screenHeight() { return platform::UIScreen::mainScreen().bounds().height(); }

  platform::ManualClock clock;
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<QKMAppDelegate> appDelegate;
  std::shared_ptr<QKDeliveryCommitApprovalView> popup;
  std::vector<std::string> heard;
};

TEST_F(QKDeliveryCommitApprovalViewTest, HeightFollowsTheApproversAndNeverTheHomeIndicator) {
  struct Row {
    const char* name;
    size_t count;
    bool homeIndicator;
    double height;
  };
  // Each approver adds 60 to a fixed 303: one gives 363, three give 483. Five stay at 483 because
  // the list shows three at most, and none gives no popup height at all. The home indicator rows
  // must stay last, since that device stays on for the rest of the loop.
  const std::vector<Row> rows = {
      {"one", 1, false, 363},         {"three", 3, false, 483},
      {"five show three", 5, false, 483}, {"none", 0, false, 0},
      {"one over a home indicator", 1, true, 363}, {"three over a home indicator", 3, true, 483},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.homeIndicator) useHomeIndicatorDevice();
    auto shared = QKDeliveryCommitApprovalViewVersionPublic::approalViewWithApprovers(
        linkApprovers(row.count));
    auto own = QKDeliveryCommitApprovalViewVersionPrivate::approalViewWithApprovers(
        approvers(row.count));
    for (const std::shared_ptr<QKDeliveryCommitApprovalView>& view :
         {std::static_pointer_cast<QKDeliveryCommitApprovalView>(shared),
          std::static_pointer_cast<QKDeliveryCommitApprovalView>(own)}) {
      EXPECT_EQ(view->frame().height(), row.height);
      // A popup that was made but not shown waits just below the screen, its top edge on the
      // bottom edge of the screen.
      EXPECT_EQ(view->frame().minY(), screenHeight());
    }
  }
  EXPECT_EQ(QKDeliveryCommitApprovalView().currentVersion(), "Default");
  EXPECT_EQ(QKDeliveryCommitApprovalViewVersionPublic().currentVersion(), "VersionPublic");
  EXPECT_EQ(QKDeliveryCommitApprovalViewVersionPrivate().currentVersion(), "VersionPrivate");
}

TEST_F(QKDeliveryCommitApprovalViewTest, EachEditionShowsItsApproversSecondLine) {
  struct Row {
    const char* name;
    // A function and not a finished view, so that each popup is made in its own turn of the loop,
    // after the one before has been dismissed.
    std::function<std::shared_ptr<QKDeliveryCommitApprovalView>()> make;
    std::string second;
    const char* png;
  };
  const std::vector<Row> rows = {
      {"public: the slug",
       [] { return QKDeliveryCommitApprovalViewVersionPublic::approalViewWithApprovers(linkApprovers(5)); },
       "slug0", "/link-approval-public.png"},
      {"private: the e-mail",
       [] { return QKDeliveryCommitApprovalViewVersionPrivate::approalViewWithApprovers(approvers(5)); },
       "approver0@example.com", "/link-approval-private.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto view = row.make();
    present(view);
    EXPECT_EQ(view->frame().maxY(), screenHeight());
    EXPECT_EQ(view->titleLabel()->text(), "Notice");
    EXPECT_EQ(view->approverTitleLabel()->text(), "Approvers");
    EXPECT_EQ(view->placeholderLabel()->text(),
              "Add a note for the approvers (up to 100 characters)");
    EXPECT_EQ(view->cancelButton()->titleForState(platform::UIControlStateNormal), "Cancel");
    EXPECT_EQ(view->confirmButton()->titleForState(platform::UIControlStateNormal), "OK");
    const auto& table = view->approverTableView();
    EXPECT_EQ(table->frame().height(), 180);  // three rows show, the rest scroll
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    auto first = std::dynamic_pointer_cast<QKDeliveryCommitApprovalTableViewCell>(
        table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->initialsLabel()->text(), "A");
    EXPECT_EQ(first->nameLabel()->text(), "Alice Chen");
    EXPECT_EQ(first->emailLabel()->text(), row.second);
    // The field 20 below the list and 20 above the buttons, which reach the bottom.
    const auto field = view->descriptionTextView()->frame();
    EXPECT_EQ(field.minY(), view->approverContentView()->frame().maxY() + 20);
    EXPECT_EQ(view->buttonsContainerView()->frame().minY(), field.maxY() + 20);
    EXPECT_EQ(view->buttonsContainerView()->frame().maxY(), view->bounds().height());
    // The writer returns an error or nothing, so nullopt means that the picture was written. It is
    // a file to look at; no pixels are compared.
    EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + row.png), std::nullopt);
    view->dismiss();
    // Lets the closing animation end, so the next edition opens on a window without this popup.
    clock.advanceSeconds(0.3);
  }
  // A row leaves itself as it is for the other edition's record.
  QKDeliveryCommitApprovalTableViewCellVersionPublic cell;
  // The record is a QKApprover, while the public row wants a QKDeliveryApprover; the name label
  // has to stay empty.
  cell.setObject(approvers(1).front());
  EXPECT_EQ(cell.nameLabel()->text(), "");
}

TEST_F(QKDeliveryCommitApprovalViewTest, OnlyConfirmCallsTheBlockOnceThePopupIsGone) {
  struct Row {
    const char* name;
    std::string typed;
    std::string tap;
    // What the block must have recorded by the end; an empty list means it was not called.
    std::vector<std::string> heard;
  };
  const std::vector<Row> rows = {
      {"confirm with an empty note", "", "confirm", {"confirm ''"}},
      {"confirm keeps the note as typed", " a note ", "confirm", {"confirm ' a note '"}},
      {"cancel", "a note", "cancel", {}},
      {"a tap on the dimmed screen", "a note", "outside", {}},
      {"Escape, as a tap on the dimmed screen", "a note", "escape", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    heard.clear();
    auto view = QKDeliveryCommitApprovalViewVersionPublic::approalViewWithApprovers(linkApprovers(1));
    present(view);
    if (!row.typed.empty()) ASSERT_TRUE(type(*view, row.typed));
    if (row.tap == "confirm") ASSERT_TRUE(qktest::tap(view->confirmButton()));
    if (row.tap == "cancel") ASSERT_TRUE(qktest::tap(view->cancelButton()));
    if (row.tap == "outside")
      ASSERT_TRUE(qktest::fireGesture(view->dismissBackgroundView()->gestureRecognizers().front()));
    if (row.tap == "escape") platform::UIInputRouter().key(platform::UIInputRouter::Key::Escape);
    (void)qktest::tap(view->confirmButton());
    // Still empty right after the taps: the block waits for the closing animation. The extra tap
    // on confirm just before hits a popup that is already leaving, and must neither add a second
    // entry nor turn a cancel into a confirm.
    EXPECT_TRUE(heard.empty());
    clock.advanceSeconds(0.3);
    EXPECT_EQ(heard, row.heard);
    EXPECT_FALSE(view->superview());
  }
}

TEST_F(QKDeliveryCommitApprovalViewTest, TheNoteStopsAtOneHundredAndThePopupRidesTheKeyboard) {
  auto view = QKDeliveryCommitApprovalViewVersionPrivate::approalViewWithApprovers(approvers(2));
  present(view);
  (void)type(*view, std::string(150, 'p'));
  // Of 150 characters typed at once the first 100 stay; the input is cut, not refused as a whole.
  EXPECT_EQ(view->descriptionTextView()->text(), std::string(100, 'p'));
  view->descriptionTextView()->setText(std::string(90, 'n'));
  // Puts the caret behind the 90 characters. There is room for 10 more, so 10 of the 30 typed
  // below are kept.
  view->descriptionTextView()->internalTextView()->setSelectedRange({90, 0});
  (void)type(*view, std::string(30, 'q'));
  EXPECT_EQ(view->descriptionTextView()->text(), std::string(90, 'n') + std::string(10, 'q'));

  platform::postKeyboardNotification("UIKeyboardWillChangeFrameNotification", {0, 400, 375, 267},
                                     0.25, 7);
  clock.advanceSeconds(0.3);
  // The keyboard's frame starts at y 400, so that is where the popup's bottom edge has to rest.
  EXPECT_EQ(view->frame().maxY(), 400);
  view->descriptionTextView()->setText("");
  // Measured with an empty note, as the base for the growth that three lines cause.
  const double height = view->frame().height();
  ASSERT_TRUE(type(*view, "one\ntwo\nthree"));
  EXPECT_GT(view->frame().height(), height);  // grows upwards
  EXPECT_EQ(view->frame().maxY(), 400);
  EXPECT_EQ(view->buttonsContainerView()->frame().minY(),
            view->descriptionTextView()->frame().maxY() + 20);
}

// Exactly as the link settings call it: by the class's name, with the
// approvers and a confirm block of their own types.
TEST_F(QKDeliveryCommitApprovalViewTest, TheLinkSettingsReachThePublicPopupByName) {
  using platform::Runtime;
  // The class and the selector are plain strings here, so a renamed class or method still compiles
  // and fails only in this test.
  auto made = Runtime::send(Runtime::classNamed("QKDeliveryCommitApprovalViewVersionPublic"), "approalViewWithApprovers:",
                            platform::Arguments({platform::Value(linkApprovers(2))}));
  ASSERT_TRUE(made);
  auto object = made->as<platform::ObjectPtr>();
  auto view = std::dynamic_pointer_cast<QKDeliveryCommitApprovalViewVersionPublic>(object);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->approvers().size(), 2u);
  // Two approvers: 303 + 2 * 60 = 423.
  EXPECT_EQ(view->frame().height(), 423);
  std::string confirmed;
  // Takes its string by value, unlike the fixture's block, which takes a reference. The runtime
  // has to convert it to the popup's own block type for the call below to arrive.
  std::function<void(std::string)> block = [&](std::string reason) { confirmed = reason; };
  ASSERT_TRUE(Runtime::send(object, "setConfirmBlock:", platform::Arguments({platform::Value(block)})));
  ASSERT_TRUE(view->confirmBlock());
  view->confirmBlock()("because");
  EXPECT_EQ(confirmed, "because");
}

}  // namespace delivery_commit_approval_view_test
