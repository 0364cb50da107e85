#include "platform/ui/UITextView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"

namespace platform {
namespace {

class Recorder : public UITextViewDelegate {
 public:
  bool textViewShouldChangeTextInRangeReplacementText(UITextView&,
                                                      NSRange range,
                                                      const std::string& text) override {
    log.push_back("should " + range.description() + " " + text);
    return text != "no";
  }
  void textViewDidChange(UITextView& view) override { log.push_back("did " + view.text()); }
  std::vector<std::string> log;
};

TEST(UITextViewTest, TypingAsksTheDelegateThenTellsItAndPosts) {
  auto view = std::make_shared<UITextView>();
  auto recorder = std::make_shared<Recorder>();
  view->setDelegate(recorder);
  int posted = 0;
  NSNotificationCenter::defaultCenter().addObserver(&posted, UITextViewTextDidChangeNotification,
                                                    [&](const NSNotification&) { ++posted; });
  EXPECT_FALSE(view->insertText("a"));  // not editing
  ASSERT_TRUE(view->becomeFirstResponder());
  EXPECT_TRUE(view->insertText("ab"));
  EXPECT_FALSE(view->insertText("no"));
  view->setSelectedRange({0, 1});
  EXPECT_TRUE(view->insertText("X"));
  EXPECT_TRUE(view->deleteBackward());
  EXPECT_EQ(view->text(), "b");
  EXPECT_EQ(recorder->log,
            (std::vector<std::string>{"should {0, 0} ab", "did ab", "should {2, 0} no",
                                      "should {0, 1} X", "did Xb", "should {0, 1} ", "did b"}));
  EXPECT_EQ(posted, 3);
  NSNotificationCenter::defaultCenter().removeObserver(&posted);
  EXPECT_TRUE(view->resignFirstResponder());
}

TEST(UITextViewTest, TypedTextTakesTheAttributesAroundIt) {
  auto view = std::make_shared<UITextView>();
  NSAttributes red;
  red.foregroundColor = UIColor::colorWithRed(1, 0, 0);
  view->setAttributedText(NSAttributedString::make("ab", red));
  ASSERT_TRUE(view->becomeFirstResponder());
  view->insertText("c");
  EXPECT_EQ(view->attributedText()->attributesAtIndex(2).foregroundColor, red.foregroundColor);
  EXPECT_EQ(view->selectedRange(), NSMakeRange(3, 0));
  view->resignFirstResponder();
}

}  // namespace
}  // namespace platform
