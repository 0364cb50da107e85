/*
 * Drives a search bar in a test window and checks its layout and the messages its delegate gets,
 * in order. bar() configures a bar, gives it the delegate, adds it to the window and lays it out,
 * so frames can be read at once. The tests then type, delete, press Return or tap, let time pass
 * with settle() where the placeholder moves, and compare the log kept by screen_. Where only later
 * messages matter, the log is cleared first.
 */
#include "ui/screens/QKNavSearchBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"

namespace {

// A search screen: it records what the bar tells, in order.
class SearchScreen : public QKNavSearchBarDelegate {
 public:
  bool searchBarShouldBeginEditing(QKNavSearchBar&) override {
    log.push_back("shouldBegin");
    // Answers with the flag after logging, so a refused attempt still leaves its "shouldBegin" in
    // the log.
    return allowBegin;
  }
  void searchBarTextDidBeginEditing(QKNavSearchBar&) override { log.push_back("didBegin"); }
  bool searchBarShouldEndEditing(QKNavSearchBar&) override {
    log.push_back("shouldEnd");
    return true;
  }
  void searchBarTextDidEndEditing(QKNavSearchBar&) override { log.push_back("didEnd"); }
  void searchBarTextDidChange(QKNavSearchBar&, const std::string& text) override {
    log.push_back("change " + text);
  }
  bool searchBarShouldChangeTextInRangeReplacementText(QKNavSearchBar&,
                                                       platform::NSRange range,
                                                       const std::string& text) override {
    log.push_back("shouldChange " + range.description() + " " + text);
    // Refuses just the text "!", which gives the tests a rejected keystroke. A deletion arrives as
    // empty text and passes.
    return text != "!";
  }
  void searchBarSearchButtonClicked(QKNavSearchBar& bar) override {
    // The editing state is recorded inside the callback, because a check made afterwards could not
    // tell whether editing ended before or after the message.
    log.push_back(std::string("search") + (bar.isFirstResponder() ? " editing" : ""));
  }
  void searchBarCancelButtonClicked(QKNavSearchBar& bar) override {
    log.push_back(std::string("cancel") + (bar.isFirstResponder() ? " editing" : ""));
  }

  bool allowBegin = true;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

class QKNavSearchBarTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = show(controller("search"));
  }

  // As the search screens make it: no cancel button, the icon inset.
  std::shared_ptr<QKNavSearchBar> bar(bool cancel = false, long position = 1) {
    auto made = QKNavSearchBar::searchBarWithFrame(
        {0, 0, 375, 44}, [&](const QKNavSearchBarConfig::Ptr& config) {
          // Strings the chainable setters together, while the position below uses the plain one,
          // so both forms are exercised.
          config->setShowCancelButton()(cancel)->setIconMargin()(6, 10, 6, 10)->setBarHeight()(30);
          config->setPlaceHolderPosition(position);
        });
    made->setPlaceHolder("Search files");
    made->setDelegate(screen_);
    window_->addSubview(made);
    // Without this pass the frames read by the tests would not be worked out yet.
    made->layoutIfNeeded();
    return made;
  }

  // Compares for exact equality, without a tolerance, so the widths used have to give midpoints
  // that come out the same.
  static bool centred(QKNavSearchBar& bar) {
    return bar.placeHolderView()->frame().midX() == bar.searchBackgroundView()->bounds().midX();
  }
  // Moves the manual clock on by 0.2 seconds, past the placeholder's move, without any real
  // waiting.
  void settle() { clock_.advanceSeconds(0.2); }

  // Declared before the window and the screen, so it is destroyed after them.
  platform::ManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<SearchScreen> screen_ = std::make_shared<SearchScreen>();
};

TEST_F(QKNavSearchBarTest, TheSearchScreensLayout) {
  auto search = bar();
  EXPECT_FALSE(search->cancelButton()->superview());
  // The 30 high background is centred in the 44 high bar: (44 - 30) / 2 = 7.
  EXPECT_EQ(search->searchBackgroundView()->frame(), platform::CGRect(0, 7, 375, 30));
  // No radius was set, so it is half of the height of 30.
  EXPECT_EQ(search->searchBackgroundView()->layer().cornerRadius(), 15);
  // The insets of 6 leave 30 - 12 = 18 for the icon, and the left inset of 10 places it.
  EXPECT_EQ(search->placeHolderView()->iconImageView()->frame(), platform::CGRect(10, 6, 18, 18));
  // The icon ends at 10 + 18 = 28, and its right inset of 10 brings the text to 38.
  EXPECT_EQ(search->textField()->frame().minX(), 38);
  EXPECT_EQ(search->textField()->frame().maxX(), 375);
  EXPECT_TRUE(centred(*search));
  EXPECT_EQ(search->textField()->returnKeyType(), platform::UIReturnKeyType::Search);
  // With a cancel button the background ends where the button begins.
  auto withCancel = bar(true);
  EXPECT_EQ(withCancel->cancelButton()->superview(), withCancel);
  EXPECT_EQ(withCancel->searchBackgroundView()->frame().maxX(),
            withCancel->cancelButton()->frame().minX());
  EXPECT_EQ(withCancel->cancelButton()->frame().maxX(), 375);
}

TEST_F(QKNavSearchBarTest, SetTextDrivesThePlaceholderAndTheDelegateAsTypingWould) {
  auto search = bar();
  const auto& label = search->placeHolderView()->placeHolderLabel();
  search->setText("abc");
  EXPECT_TRUE(label->isHidden());
  // Only the label gives way to the text; the icon stays visible.
  EXPECT_FALSE(search->placeHolderView()->iconImageView()->isHidden());
  search->setText("");
  EXPECT_FALSE(label->isHidden());
  // Text set from code is reported as a change, but the delegate is not asked for permission as it
  // is for a keystroke.
  EXPECT_EQ(screen_->log, (Log{"change abc", "change "}));
}

TEST_F(QKNavSearchBarTest, EditingMovesThePlaceholderLeftAndBackWhenLeftEmpty) {
  auto search = bar();
  ASSERT_TRUE(qktest::typeText(*search->textField(), "q"));
  settle();
  EXPECT_TRUE(search->isPlaceHolderAtLeft());
  EXPECT_EQ(search->placeHolderView()->frame().minX(), 0);
  EXPECT_TRUE(search->placeHolderView()->placeHolderLabel()->isHidden());
  EXPECT_FALSE(search->textField()->insertText("!"));  // the screen refuses it
  EXPECT_EQ(search->text(), "q");
  // The ranges are location and length: "q" goes in at {0, 0} and the refused "!" would have gone
  // in at {1, 0}. No "change" follows the refusal.
  EXPECT_EQ(screen_->log, (Log{"shouldBegin", "didBegin", "shouldChange {0, 0} q", "change q",
                               "shouldChange {1, 0} !"}));
  screen_->log.clear();

  // Ending with text keeps it at the left; ending empty puts it back.
  ASSERT_TRUE(search->resignFirstResponder());
  settle();
  EXPECT_TRUE(search->isPlaceHolderAtLeft());
  ASSERT_TRUE(search->becomeFirstResponder());
  ASSERT_TRUE(search->textField()->deleteBackward());
  ASSERT_TRUE(search->resignFirstResponder());
  settle();
  EXPECT_FALSE(search->isPlaceHolderAtLeft());
  EXPECT_TRUE(centred(*search));
  EXPECT_FALSE(search->placeHolderView()->placeHolderLabel()->isHidden());
  // Deleting the "q" asks about {0, 1} with an empty replacement, hence the trailing spaces in
  // both entries.
  EXPECT_EQ(screen_->log, (Log{"shouldEnd", "didEnd", "shouldBegin", "didBegin",
                               "shouldChange {0, 1} ", "change ", "shouldEnd", "didEnd"}));
}

TEST_F(QKNavSearchBarTest, AnotherPlaceholderPositionStaysCentred) {
  // Position 0 instead of the default 1 is what keeps the placeholder from moving.
  auto search = bar(false, 0);
  ASSERT_TRUE(qktest::typeText(*search->textField(), "x"));
  settle();
  EXPECT_FALSE(search->isPlaceHolderAtLeft());
  EXPECT_TRUE(centred(*search));
}

TEST_F(QKNavSearchBarTest, ARefusedBeginLeavesEverythingAsItWas) {
  auto search = bar();
  screen_->allowBegin = false;
  EXPECT_FALSE(qktest::typeText(*search->textField(), "a"));
  settle();
  EXPECT_FALSE(search->isFirstResponder());
  EXPECT_FALSE(search->isPlaceHolderAtLeft());
  // A refusal ends the attempt: neither "didBegin" nor a question about the typed text follows.
  EXPECT_EQ(screen_->log, (Log{"shouldBegin"}));
}

// The words can be refined and searched again at once.
TEST_F(QKNavSearchBarTest, TheReturnKeySearchesAndTheFieldKeepsTheKeyboard) {
  auto search = bar();
  ASSERT_TRUE(search->becomeFirstResponder());
  EXPECT_FALSE(search->textField()->pressReturn());  // disabled while empty
  ASSERT_TRUE(search->textField()->insertText("report"));
  // Drops the entries from beginning and typing, so that the comparison below sees the Return key
  // alone.
  screen_->log.clear();
  EXPECT_TRUE(search->textField()->pressReturn());
  EXPECT_TRUE(search->isFirstResponder());
  EXPECT_EQ(screen_->log, (Log{"search editing"}));
}

TEST_F(QKNavSearchBarTest, ClearAndCancel) {
  auto search = bar(true);
  ASSERT_TRUE(qktest::typeText(*search->textField(), "ab"));
  screen_->log.clear();
  EXPECT_TRUE(search->textField()->clearText());
  EXPECT_EQ(search->text(), "");
  // Stops the test here if nothing was logged, since front() on an empty vector is undefined.
  ASSERT_FALSE(screen_->log.empty());
  EXPECT_EQ(screen_->log.front(), "change ");
  EXPECT_FALSE(search->placeHolderView()->placeHolderLabel()->isHidden());
  screen_->log.clear();
  ASSERT_TRUE(qktest::tap(search->cancelButton()));
  EXPECT_FALSE(search->isFirstResponder());
  // Editing has ended by the time the cancel message arrives, which is why it is logged without "
  // editing".
  EXPECT_EQ(screen_->log, (Log{"shouldEnd", "didEnd", "cancel"}));
}

TEST_F(QKNavSearchBarTest, TakesTheWidthItIsGivenAndHandsTheKeyboardOptionsToTheField) {
  auto search = bar();
  // The bar itself is 375 wide, so 320 can only come from the size offered.
  EXPECT_EQ(search->sizeThatFits({320, 0}).width, 320);
  search->setKeyboardType(platform::UIKeyboardType::WebSearch);
  EXPECT_EQ(search->textField()->keyboardType(), platform::UIKeyboardType::WebSearch);
  auto pad = std::make_shared<platform::UIView>();
  search->setInputView(pad);
  search->setInputAccessoryView(pad);
  search->setAutoCapitalizationMode(platform::UITextAutocapitalizationType::None);
  EXPECT_EQ(search->textField()->inputView(), pad);
  EXPECT_EQ(search->textField()->inputAccessoryView(), pad);
  EXPECT_EQ(search->textField()->autocapitalizationType(),
            platform::UITextAutocapitalizationType::None);
}

}  // namespace
