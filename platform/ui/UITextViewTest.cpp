#include "platform/ui/UITextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGImage.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/PixelTestSupport.h"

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

// An input method's composition: each update replaces the marked text, the
// committed text replaces it and ends the marking; a new text or leaving
// editing ends it too; a delegate that makes the edit itself keeps it marked.
TEST(UITextViewTest, ACompositionStaysMarkedUntilCommitted) {
  auto view = std::make_shared<UITextView>();
  auto recorder = std::make_shared<Recorder>();
  view->setDelegate(recorder);
  ASSERT_TRUE(view->becomeFirstResponder());
  ASSERT_TRUE(view->insertText("ab"));
  ASSERT_TRUE(view->setMarkedText("n"));
  ASSERT_TRUE(view->setMarkedText("ni"));
  // The second letter is asked for alone, after the first.
  EXPECT_EQ(recorder->log[recorder->log.size() - 2], "should {3, 0} i");
  ASSERT_TRUE(view->markedTextRange());
  EXPECT_EQ(view->markedTextRange()->description(), "{2, 2}");
  EXPECT_EQ(view->text(), "abni");
  ASSERT_TRUE(view->insertText("\u4f60"));
  EXPECT_EQ(view->text(), "ab\u4f60");
  EXPECT_FALSE(view->markedTextRange());
  EXPECT_EQ(recorder->log.back(), "did ab\u4f60");
  EXPECT_EQ(recorder->log[recorder->log.size() - 2], "should {2, 2} \u4f60");

  ASSERT_TRUE(view->setMarkedText("h"));
  view->setText("new");
  EXPECT_FALSE(view->markedTextRange());
  ASSERT_TRUE(view->setMarkedText("h"));
  EXPECT_TRUE(view->resignFirstResponder());
  EXPECT_FALSE(view->markedTextRange());

  // The delegate types the composition itself and refuses the view's edit.
  class SelfEditing : public UITextViewDelegate {
   public:
    bool textViewShouldChangeTextInRangeReplacementText(UITextView& view, NSRange range,
                                                        const std::string& text) override {
      auto edited = view.attributedText()->mutableCopy();
      edited->replaceCharactersInRange(range, text);
      view.setAttributedText(edited);
      return false;
    }
  };
  auto editing = std::make_shared<SelfEditing>();
  view->setDelegate(editing);
  ASSERT_TRUE(view->becomeFirstResponder());
  view->setSelectedRange({1, 0});
  ASSERT_TRUE(view->setMarkedText("xy"));
  EXPECT_EQ(view->text(), "nxyewh");
  ASSERT_TRUE(view->markedTextRange());
  EXPECT_EQ(view->markedTextRange()->description(), "{1, 2}");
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

// The box around every pixel that is not the white background; empty when
// there is none.
struct TextInk {
  int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
  bool red = false;  // some pixel is clearly red
  bool any() const { return maxX >= 0; }
};

TextInk textInkOf(const CGImage& image) {
  TextInk ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t p = image.pixelAt(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r > 235 && g > 235 && b > 235) continue;
      ink = {std::min(ink.minX, x), std::min(ink.minY, y), std::max(ink.maxX, x),
             std::max(ink.maxY, y), ink.red || (r > 180 && g < 100 && b < 100)};
    }
  }
  return ink;
}

TEST(UITextViewTest, DrawsItsTextInTheContainerAsItScrolls) {
  const std::string longText =
      "The quarterly report is in the shared folder; the figures for the last month follow "
      "once the branch offices have sent theirs.";
  NSParagraphStyle centred;
  centred.alignment = NSTextAlignment::kCenter;
  struct Case {
    const char* name;
    std::function<void(UITextView&)> set;
    // The ink's box: left edge at least, right edge below, top at least,
    // bottom below (-1: not checked).
    int minLeft, maxRight, minTop, maxBottom;
    bool red;
  } cases[] = {
      {"plain, in the view's colour and font, from the container's corner",
       [](UITextView& v) {
         v.setText("Hello");
         v.setFont(UIFont::systemFontOfSize(20));
         v.setTextColor(UIColor::colorWithRed(1, 0, 0));
       },
       5, 80, 8, 40, true},
      {"the container inset and padding move it",
       [](UITextView& v) {
         v.setText("Hello");
         v.setTextContainerInset({30, 40, 0, 0});
       },
       45, 120, 30, 60, false},
      {"a long text wraps within the width", [&](UITextView& v) { v.setText(longText); }, 5, 195, 8,
       120, false},
      {"an attributed text keeps its own alignment",
       [&](UITextView& v) {
         v.setAttributedText(
             NSAttributedString::make("Hi", NSAttributes::text(nullptr, std::nullopt, centred)));
       },
       80, 120, 8, 40, false},
      {"the view's alignment set before the text",
       [](UITextView& v) {
         v.setTextAlignment(NSTextAlignment::kRight);
         v.setText("Hi");
       },
       160, 196, 8, 40, false},
      {"the view's alignment set after the text",
       [](UITextView& v) {
         v.setText("Hi");
         v.setTextAlignment(NSTextAlignment::kCenter);
       },
       80, 120, 8, 40, false},
      {"the content offset scrolls the first lines away",
       [&](UITextView& v) {
         v.setText(longText);
         v.setContentOffset({0, 40});
       },
       5, 195, 0, 90, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = std::make_shared<UITextView>(CGRect{0, 0, 200, 120});
    view->setBackgroundColor(UIColor::whiteColor());
    c.set(*view);
    auto picture = snapshotView(*view);
    ASSERT_NE(picture, nullptr);
    const TextInk ink = textInkOf(*picture->cgImage());
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.minX, c.minLeft);
    EXPECT_LT(ink.maxX, c.maxRight);
    EXPECT_GE(ink.minY, c.minTop);
    EXPECT_LT(ink.maxY, c.maxBottom);
    EXPECT_EQ(ink.red, c.red);
    EXPECT_EQ(writeViewPNG(*view, ::testing::TempDir() + "/platform-text-view-" +
                                      std::to_string(&c - cases) + ".png"),
              std::nullopt);
  }
  // Scrolled, the text starts higher than unscrolled: the first line went.
  auto still = std::make_shared<UITextView>(CGRect{0, 0, 200, 120});
  still->setBackgroundColor(UIColor::whiteColor());
  still->setText(longText);
  auto scrolled = std::make_shared<UITextView>(CGRect{0, 0, 200, 120});
  scrolled->setBackgroundColor(UIColor::whiteColor());
  scrolled->setText(longText);
  scrolled->setContentOffset({0, 22});
  EXPECT_LT(textInkOf(*snapshotView(*scrolled)->cgImage()).minY,
            textInkOf(*snapshotView(*still)->cgImage()).minY);
}

TEST(UITextViewTest, AFontOrColourSetAfterTheTextAppliesToAllOfIt) {
  auto view = std::make_shared<UITextView>();
  view->setText("ab");
  view->setFont(UIFont::boldSystemFontOfSize(30));
  view->setTextColor(UIColor::colorWithRed(0, 0, 1));
  const auto attributes = view->attributedText()->attributesAtIndex(1);
  ASSERT_NE(attributes.font, nullptr);
  EXPECT_TRUE(attributes.font->isEqual(*UIFont::boldSystemFontOfSize(30)));
  EXPECT_EQ(attributes.foregroundColor, UIColor::colorWithRed(0, 0, 1));
  // Typed text takes them too.
  auto empty = std::make_shared<UITextView>();
  empty->setTextColor(UIColor::colorWithRed(0, 0, 1));
  ASSERT_TRUE(empty->becomeFirstResponder());
  ASSERT_TRUE(empty->insertText("x"));
  EXPECT_EQ(empty->attributedText()->attributesAtIndex(0).foregroundColor,
            UIColor::colorWithRed(0, 0, 1));
  empty->resignFirstResponder();
}

}  // namespace
}  // namespace platform
