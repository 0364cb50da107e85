/*
 * Drives UIAlertView through its life: building, showing, tapping, dismissing in code, changing
 * style and being reset. A recording delegate turns each callback into a string, so one comparison
 * checks which calls came, in what order and with which button index. Tests that need a key window
 * first show a controller through the fixture, and the others work on the alert alone. An animated
 * dismissal finishes only when the main queue is pumped, so its checks stand on both sides of the
 * pump.
 */
#include "platform/ui/UIAlertView.h"

#include <gtest/gtest.h>

#include "platform/ui/UITextField.h"
#include "testing/AlertTesting.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UIAlertView;
using platform::UIAlertViewStyle;

// Records the delegate calls as "willPresent", "clicked 1", "didDismiss 1"...
class RecordingDelegate : public platform::UIAlertViewDelegate {
 public:
  void alertViewClickedButtonAtIndex(const std::shared_ptr<UIAlertView>&, long index) override {
    calls.push_back("clicked " + std::to_string(index));
  }
  void willPresentAlertView(const std::shared_ptr<UIAlertView>&) override {
    calls.push_back("willPresent");
  }
  void didPresentAlertView(const std::shared_ptr<UIAlertView>&) override {
    calls.push_back("didPresent");
  }
  void alertViewWillDismissWithButtonIndex(const std::shared_ptr<UIAlertView>&,
                                           long index) override {
    calls.push_back("willDismiss " + std::to_string(index));
  }
  void alertViewDidDismissWithButtonIndex(const std::shared_ptr<UIAlertView>& alert,
                                          long index) override {
    // Visibility is read inside the callback: an alert still up at that moment gives "didDismiss 1
    // visible", which matches none of the expected lists.
    calls.push_back("didDismiss " + std::to_string(index) + (alert->isVisible() ? " visible" : ""));
  }

  std::vector<std::string> calls;
};

class UIAlertViewTest : public qktest::UITest {
 protected:
  // The only strong reference to the delegate. gtest builds a new fixture for each test, so the
  // recorded calls start empty.
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(UIAlertViewTest, ButtonsAreNumberedCancelFirst) {
  auto alert = std::make_shared<UIAlertView>("T", "M", nullptr, "Cancel",
                                             std::vector<std::string>{"A", "B"});
  EXPECT_EQ(alert->numberOfButtons(), 3);
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(2), "B");
  // Cancel, A and B hold 0, 1 and 2, so the new button gets 3. That makes four buttons, and index
  // 4, one past the end, answers an empty title.
  EXPECT_EQ(alert->addButtonWithTitle("C"), 3);
  EXPECT_EQ(alert->buttonTitleAtIndex(4), "");

  auto noCancel =
      std::make_shared<UIAlertView>("T", "M", nullptr, std::nullopt, std::vector<std::string>{"A"});
  // With no cancel title nothing is reserved: the cancel index is -1 and A moves up to 0.
  EXPECT_EQ(noCancel->cancelButtonIndex(), -1);
  EXPECT_EQ(noCancel->firstOtherButtonIndex(), 0);
}

TEST_F(UIAlertViewTest, ShowPutsItOverTheKeyWindowAndATapTakesItAway) {
  auto window = show(controller("root"));
  auto alert = std::make_shared<UIAlertView>("Title", "Message", delegate_, "Cancel",
                                             std::vector<std::string>{"OK"});
  alert->show();
  alert->show();  // already visible: nothing more
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"willPresent", "didPresent"}));
  // The last subview is drawn on top, so the alert covers what the window already shows.
  EXPECT_EQ(window->subviews().back(), alert);
  EXPECT_EQ(alert->frame(), window->bounds());
  EXPECT_EQ(qktest::visibleAlertView(), alert);
  EXPECT_NE(window->describeTree().find(
                "UIAlertView frame=(0 0; 375 667) title=\"Title\" message=\"Message\" "
                "buttons=[\"Cancel\" \"OK\"] cancel=0"),
            std::string::npos)
      << window->describeTree();

  // Forgets the calls made by showing, so the lists below hold only what the tap caused.
  delegate_->calls.clear();
  alert->tapButtonAtIndex(1);
  // Dismissal is animated: the last call comes on the main queue.
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"clicked 1", "willDismiss 1"}));
  // The alert has left the window and the visible list before the queue runs; only didDismiss
  // waits for the animation.
  EXPECT_EQ(alert->superview(), nullptr);
  EXPECT_TRUE(qktest::visibleAlertViews().empty());
  qktest::pumpUntilIdle();
  EXPECT_EQ(delegate_->calls,
            (std::vector<std::string>{"clicked 1", "willDismiss 1", "didDismiss 1"}));
  EXPECT_FALSE(qktest::tapAlertViewButton(alert, 0));
}

TEST_F(UIAlertViewTest, DismissingInCodeTellsOnlyOfTheDismissal) {
  show(controller("root"));
  auto alert =
      std::make_shared<UIAlertView>("T", "", delegate_, "Cancel", std::vector<std::string>{});
  alert->show();
  delegate_->calls.clear();
  // Without animation didDismiss arrives before the call returns, so nothing is pumped. No
  // "clicked" is recorded, since no button was tapped.
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"willDismiss 0", "didDismiss 0"}));
  // Not visible any more: a second dismissal changes nothing.
  alert->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(delegate_->calls.size(), 2u);
}

TEST_F(UIAlertViewTest, WithoutAKeyWindowItIsStillListed) {
  auto alert = std::make_shared<UIAlertView>("T", "", nullptr, "OK", std::vector<std::string>{});
  // No window was shown in this test, so the alert counts as visible while having no superview.
  alert->show();
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(alert->superview(), nullptr);
  EXPECT_TRUE(qktest::tapAlertViewButton(alert, 0));
  EXPECT_FALSE(alert->isVisible());
}

TEST_F(UIAlertViewTest, TheStyleMakesItsTextFields) {
  struct Case {
    UIAlertViewStyle style;
    std::vector<bool> secure;  // one entry per field
  } cases[] = {
      {UIAlertViewStyle::Default, {}},
      {UIAlertViewStyle::PlainTextInput, {false}},
      {UIAlertViewStyle::SecureTextInput, {true}},
      {UIAlertViewStyle::LoginAndPasswordInput, {false, true}},
  };
  for (const auto& c : cases) {
    auto alert = std::make_shared<UIAlertView>();
    alert->setAlertViewStyle(c.style);
    for (size_t i = 0; i < c.secure.size(); ++i) {
      auto field = alert->textFieldAtIndex(static_cast<long>(i));
      // ASSERT ends the test before a null field is dereferenced below; the message names the
      // style and the field index.
      ASSERT_NE(field, nullptr) << static_cast<long>(c.style) << " " << i;
      EXPECT_EQ(field->isSecureTextEntry(), c.secure[i]);
      EXPECT_EQ(field->superview(), alert);
    }
    // Checks one past the last field: the login style has fields 0 and 1, so index 2 must answer
    // null.
    EXPECT_EQ(alert->textFieldAtIndex(static_cast<long>(c.secure.size())), nullptr);
  }
  // Back to no fields.
  auto alert = std::make_shared<UIAlertView>();
  alert->setAlertViewStyle(UIAlertViewStyle::PlainTextInput);
  // Going back to Default must remove the field from the view tree as well as from the index
  // lookup.
  alert->setAlertViewStyle(UIAlertViewStyle::Default);
  EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
  EXPECT_TRUE(alert->subviews().empty());
}

TEST_F(UIAlertViewTest, TheDelegateIsNotOwnedAndAResetClearsTheScreen) {
  auto window = show(controller("root"));
  auto alert = std::make_shared<UIAlertView>("T", "", delegate_, "OK", std::vector<std::string>{});
  std::weak_ptr<RecordingDelegate> weakDelegate = delegate_;
  // Drops the last strong reference. Had the alert kept one, the weak pointer would still lock.
  delegate_.reset();
  EXPECT_EQ(weakDelegate.lock(), nullptr);
  EXPECT_EQ(alert->delegate(), nullptr);

  alert->show();
  // The window and the alert are both still held here, so the null superview below shows that the
  // reset detached the alert, not that either object died.
  platform::UIApplication::resetForTesting();
  EXPECT_TRUE(qktest::visibleAlertViews().empty());
  EXPECT_EQ(alert->superview(), nullptr);
}

}  // namespace
