/*
 * Drives UITextView through typing, input method composition, drawing and scrolling, and checks
 * the outcome from three sides. Edits are read back from the text and from a delegate that logs
 * its calls in order. Drawing is judged on snapshots, either reduced to the box around certain
 * pixels and held against loose ranges, or compared pixel by pixel with a subclass that lays the
 * whole text out at once. The cost of a frame is read from the view's count of paragraph layouts,
 * taken before and after a snapshot, which is what makes the view draw here. Typing needs the view
 * to be first responder, so becomeFirstResponder comes before insertText.
 */
#include "platform/ui/UITextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/PixelTestSupport.h"

namespace platform {
namespace {

// Keeps questions and reports in one log, so a test can check their order as well as their
// content. An accepted edit leaves two entries, "should" then "did"; a refused one leaves just the
// "should".
class Recorder : public UITextViewDelegate {
 public:
  // Logs before it decides, so a refused edit still shows up. The text "no" is the one it turns
  // down, which lets a test provoke a refusal by typing it.
  bool textViewShouldChangeTextInRangeReplacementText(UITextView&,
                                                      NSRange range,
                                                      const std::string& text) override {
    log.push_back("should " + range.description() + " " + text);
    return text != "no";
  }
  // Logs the text as it stands after the edit, so an entry also proves that the change was already
  // made when the delegate was told.
  void textViewDidChange(UITextView& view) override { log.push_back("did " + view.text()); }
  std::vector<std::string> log;
};

TEST(UITextViewTest, TypingAsksTheDelegateThenTellsItAndPosts) {
  auto view = std::make_shared<UITextView>();
  auto recorder = std::make_shared<Recorder>();
  view->setDelegate(recorder);
  int posted = 0;
  // The address of the local counter serves as the observer's identity, and the block captures
  // that counter by reference. The observer therefore has to be removed by the same address before
  // the test returns, or a later post would write to a dead variable.
  NSNotificationCenter::defaultCenter().addObserver(&posted, UITextViewTextDidChangeNotification,
                                                    [&](const NSNotification&) { ++posted; });
  // Turned down before the delegate is asked: the log expected below starts with "ab", with no
  // entry for "a".
  EXPECT_FALSE(view->insertText("a"));  // not editing
  ASSERT_TRUE(view->becomeFirstResponder());
  EXPECT_TRUE(view->insertText("ab"));
  EXPECT_FALSE(view->insertText("no"));
  view->setSelectedRange({0, 1});
  EXPECT_TRUE(view->insertText("X"));
  // After "X" replaced the "a", the caret stands at 1, so deleting backward asks for {0, 1} with
  // an empty replacement. That is why its log entry ends in a space.
  EXPECT_TRUE(view->deleteBackward());
  EXPECT_EQ(view->text(), "b");
  EXPECT_EQ(recorder->log,
            (std::vector<std::string>{"should {0, 0} ab", "did ab", "should {2, 0} no",
                                      "should {0, 1} X", "did Xb", "should {0, 1} ", "did b"}));
  // Three edits went through ("ab", "X" and the deletion). Neither the refused "no" nor the "a"
  // typed before editing posts.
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
  // The new marked text "ni" begins with the old "n", so the delegate is asked just for the "i" at
  // 3, the end of "abn". The marked range still grows to cover both letters, {2, 2}.
  ASSERT_TRUE(view->setMarkedText("ni"));
  // The second letter is asked for alone, after the first.
  EXPECT_EQ(recorder->log[recorder->log.size() - 2], "should {3, 0} i");
  ASSERT_TRUE(view->markedTextRange());
  EXPECT_EQ(view->markedTextRange()->description(), "{2, 2}");
  EXPECT_EQ(view->text(), "abni");
  // The committed character is three bytes in UTF-8 but one UTF-16 unit. It replaces the two
  // marked units, so the question names {2, 2} and the text shrinks from four units to three.
  ASSERT_TRUE(view->insertText("\u4f60"));
  EXPECT_EQ(view->text(), "ab\u4f60");
  EXPECT_FALSE(view->markedTextRange());
  EXPECT_EQ(recorder->log.back(), "did ab\u4f60");
  EXPECT_EQ(recorder->log[recorder->log.size() - 2], "should {2, 2} \u4f60");

  ASSERT_TRUE(view->setMarkedText("h"));
  view->setText("new");
  EXPECT_FALSE(view->markedTextRange());
  ASSERT_TRUE(view->setMarkedText("h"));
  // Leaving editing ends the marking but keeps the letter: the text stays "newh", which the
  // expectation on "nxyewh" further down builds on.
  EXPECT_TRUE(view->resignFirstResponder());
  EXPECT_FALSE(view->markedTextRange());

  // The delegate types the composition itself and refuses the view's edit.
  class SelfEditing : public UITextViewDelegate {
   public:
    // Makes the edit on a mutable copy, which keeps the attributes outside the range, and sets it
    // as a new text while the view is still waiting for the answer. Returning false then stops the
    // view from inserting the same text a second time.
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
  // The caret goes between "n" and "ewh", so that the composition lands inside the text: "xy" at 1
  // gives "nxyewh" with {1, 2} marked. At the end of the text a wrong start of the marked range
  // would be harder to notice.
  view->setSelectedRange({1, 0});
  ASSERT_TRUE(view->setMarkedText("xy"));
  EXPECT_EQ(view->text(), "nxyewh");
  ASSERT_TRUE(view->markedTextRange());
  EXPECT_EQ(view->markedTextRange()->description(), "{1, 2}");
  EXPECT_TRUE(view->resignFirstResponder());
}

// Setting the text leaves the caret at its end, so "c" is typed at 2 with no selection made first.
// It has a red letter before it and nothing after it, and takes the red from there.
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
  // The box starts inside out, with the minimums above any snapshot coordinate used here and the
  // maximums at -1, so the first ink pixel sets all four edges. Testing maxX alone is enough to
  // tell whether there was any ink.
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
      // A pixel is background just when all three channels are above 235, so the faintest
      // antialiased edges don't widen the box. For example 0xFFFFF0F0 (255, 240, 240) is skipped,
      // while (255, 200, 200) counts as ink.
      if (r > 235 && g > 235 && b > 235) continue;
      // Rebuilds the whole box from its old values, in the order the fields are declared. The red
      // flag is carried along, so one clearly red pixel is enough: (255, 0, 0) sets it, a blended
      // edge such as (255, 128, 128) doesn't.
      ink = {std::min(ink.minX, x), std::min(ink.minY, y), std::max(ink.maxX, x),
             std::max(ink.maxY, y), ink.red || (r > 180 && g < 100 && b < 100)};
    }
  }
  return ink;
}

// The ranges follow from the view's 200 by 120 size and the container's margins: 8 points above
// the text and 5 at either side. Wrapped text thus stays within 5 to 195, and an inset of 30 at
// the top and 40 at the left moves the corner to (45, 30).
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
         // The text carries nothing but its alignment, without a font or colour, so the view's own
         // font and colour still apply beneath it.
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
    // The case's position in the array numbers its picture, which works because the loop takes the
    // cases by reference; a copy would have an unrelated address. An empty result means the file
    // was written.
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
  // The container's top moves from 8 to -14, so the first line is cut off by the view's upper edge
  // or gone, and ink begins nearer to row 0. The text is long enough to leave lines below it.
  scrolled->setContentOffset({0, 22});
  EXPECT_LT(textInkOf(*snapshotView(*scrolled)->cgImage()).minY,
            textInkOf(*snapshotView(*still)->cgImage()).minY);
}

// The box of the tint's pixels (the caret, or the selection behind the
// text): blue well above red.
struct TintInk {
  // Starts inside out like TextInk, but is tested by its count, so that a view without any tint
  // can be told from one with a few pixels of it.
  int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1, count = 0;
};

TintInk tintInkOf(const CGImage& image) {
  TintInk ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t p = image.pixelAt(x, y);
      const int r = (p >> 16) & 0xff, b = p & 0xff;
      // Black, white and the greys between them have equal red and blue, a difference of 0, so
      // dark text on white leaves no trace here. The channels are signed ints, so a reddish pixel
      // gives a negative difference and is skipped as well.
      if (b - r < 40) continue;
      ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
      ++ink.count;
    }
  }
  return ink;
}

// The caret of an empty view stands at the container's left edge, x = 5, hence the narrow range
// from 4 to 8. "Hello" and its line feed are six units, so index 6 is the start of the second line
// and its caret has the same x, one line lower.
TEST(UITextViewTest, WhileEditingItDrawsTheCaretWhereTypingGoesAndTheSelectionBehindTheText) {
  struct Case {
    const char* name;
    std::string text;
    bool editing;
    NSRange selection;
    // The tint's box (-1: no tint at all): left at least, right below, top
    // at least, bottom below.
    int minLeft, maxRight, minTop, maxBottom;
  } cases[] = {
      {"an empty view shows the caret at the container's corner", "", true, {0, 0}, 4, 8, 8, 30},
      {"after the text", "Hello", true, {5, 0}, 25, 60, 8, 30},
      {"at the start of the second line", "Hello\nworld", true, {6, 0}, 4, 8, 25, 50},
      {"a selection covers its text, without a caret", "Hello world", true, {0, 11}, 4, 120, 8, 30},
      {"not editing: neither", "Hello", false, {5, 0}, -1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = std::make_shared<UITextView>(CGRect{0, 0, 200, 80});
    view->setBackgroundColor(UIColor::whiteColor());
    view->setText(c.text);
    if (c.editing) ASSERT_TRUE(view->becomeFirstResponder());
    // The range counts units of the text just set, so it has to come after setText.
    view->setSelectedRange(c.selection);
    auto picture = snapshotView(*view);
    ASSERT_NE(picture, nullptr);
    const TintInk ink = tintInkOf(*picture->cgImage());
    if (c.minLeft < 0) {
      EXPECT_EQ(ink.count, 0);
    } else {
      ASSERT_GT(ink.count, 0);
      EXPECT_GE(ink.minX, c.minLeft);
      EXPECT_LT(ink.maxX, c.maxRight);
      EXPECT_GE(ink.minY, c.minTop);
      EXPECT_LT(ink.maxY, c.maxBottom);
    }
    // The box alone would also accept a caret, which is a few pixels wide. A width above 40 shows
    // that the tint runs along the words.
    if (c.selection.length > 0) EXPECT_GT(ink.maxX - ink.minX, 40) << "the selection spans the words";
    (void)view->resignFirstResponder();
  }
}

TEST(UITextViewTest, ASendReturnKeyShowsWhileEditingBesideTheTextAndATapPressesIt) {
  auto view = std::make_shared<UITextView>(CGRect{0, 0, 200, 40});
  auto recorder = std::make_shared<Recorder>();
  view->setDelegate(recorder);
  const CGFloat plainWidth = view->textRect().width();
  view->setReturnKeyType(UIReturnKeyType::Done);
  EXPECT_FALSE(view->returnKey()) << "only a send key is drawn";
  view->setReturnKeyType(UIReturnKeyType::Send);
  ASSERT_TRUE(view->returnKey());
  // The key's visibility and frame are read after a layout pass, here and after editing starts and
  // ends, so that they reflect the latest state.
  view->layoutIfNeeded();
  EXPECT_TRUE(view->returnKey()->isHidden()) << "not while the view does not edit";
  // Compares the new right edge with the old width, which is stricter than comparing edges. With
  // the text from 5 to 195 its width was 190, so the edge has to move left by more than 5 points.
  EXPECT_LT(view->textRect().maxX(), plainWidth) << "the text keeps clear of the key";

  ASSERT_TRUE(view->becomeFirstResponder());
  view->layoutIfNeeded();
  EXPECT_FALSE(view->returnKey()->isHidden());
  const CGRect key = view->returnKey()->frame();
  EXPECT_GE(key.minX(), view->textRect().maxX());
  EXPECT_LE(key.maxX(), 200);
  EXPECT_GE(key.minY(), 0);
  EXPECT_LE(key.maxY(), 40);
  // Sends the event a tap would end in, without a touch. The key goes the way of typed text: the
  // delegate is asked about a line feed at {0, 0} and then told of the change.
  view->returnKey()->sendActionsForControlEvents(UIControlEventTouchUpInside);
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"should {0, 0} \n", "did \n"})) << "as Return";
  (void)view->resignFirstResponder();
  view->layoutIfNeeded();
  EXPECT_TRUE(view->returnKey()->isHidden());
}

TEST(UITextViewTest, AFontOrColourSetAfterTheTextAppliesToAllOfIt) {
  auto view = std::make_shared<UITextView>();
  view->setText("ab");
  // The colour is set after the font, and both are found on the second letter, so neither setter
  // may undo the other or stop at the first character.
  view->setFont(UIFont::boldSystemFontOfSize(30));
  view->setTextColor(UIColor::colorWithRed(0, 0, 1));
  const auto attributes = view->attributedText()->attributesAtIndex(1);
  ASSERT_NE(attributes.font, nullptr);
  // Compares what the fonts describe instead of their pointers, as the two calls need not return
  // the same object.
  EXPECT_TRUE(attributes.font->isEqual(*UIFont::boldSystemFontOfSize(30)));
  EXPECT_EQ(attributes.foregroundColor, UIColor::colorWithRed(0, 0, 1));
  // Typed text takes them too.
  auto empty = std::make_shared<UITextView>();
  // There is no text yet that could hold the colour, so the view has to remember it until the
  // first letter is typed.
  empty->setTextColor(UIColor::colorWithRed(0, 0, 1));
  ASSERT_TRUE(empty->becomeFirstResponder());
  ASSERT_TRUE(empty->insertText("x"));
  EXPECT_EQ(empty->attributedText()->attributesAtIndex(0).foregroundColor,
            UIColor::colorWithRed(0, 0, 1));
  empty->resignFirstResponder();
}

// Draws its whole text as one layout, as the view once did on every frame:
// what the paragraph by paragraph drawing must match.
class WholeTextLayoutView : public UITextView {
 public:
  using UITextView::UITextView;
  // Puts the view's font and colour under the text's own attributes, then draws it with a single
  // call, clipped to the bounds. It draws no caret, selection or underline, so it can be compared
  // only with a view that isn't editing.
  void drawRect(const CGRect&) const override {
    auto context = UIGraphicsGetCurrentContext();
    const CGRect area = textRect();
    if (!context || attributedText()->length() == 0 || area.width() <= 0) return;
    auto shown = attributedStringWithDefaults(*attributedText(), NSAttributes::text(font(), textColor()));
    context->saveGState();
    context->clipToRect(bounds());
    drawInRect(*context, *shown, area);
    context->restoreGState();
  }
};

// How many pixels of two snapshots differ; -1 when their sizes do.
int differingPixels(UIView& a, UIView& b) {
  auto first = snapshotView(a)->cgImage();
  auto second = snapshotView(b)->cgImage();
  if (first->width() != second->width() || first->height() != second->height()) return -1;
  int differing = 0;
  for (int y = 0; y < first->height(); ++y) {
    for (int x = 0; x < first->width(); ++x) differing += first->pixelAt(x, y) != second->pixelAt(x, y);
  }
  return differing;
}

// The font has to be set before the text: set afterwards it would apply to all of the text and
// wipe out the fonts that some cases carry in their attributes.
std::shared_ptr<UITextView> textViewShowing(std::shared_ptr<UITextView> view,
                                            const std::shared_ptr<NSAttributedString>& text,
                                            CGFloat offset) {
  view->setBackgroundColor(UIColor::whiteColor());
  view->setFont(UIFont::systemFontOfSize(17));
  view->setAttributedText(text);
  view->setContentOffset({0, offset});
  return view;
}

TEST(UITextViewTest, DrawsParagraphByParagraphAsTheWholeTextLaidOutAtOnce) {
  const std::string mixed =
      "The first paragraph is long enough to wrap over the width of the view twice or more.\n"
      "\n"
      "第三段在一个空行之后，中文的句子也要换行才能放得下这么多的字。\n"
      "An emoji 😀 in the middle\n"
      "\n";
  auto big = NSMutableAttributedString::make("Big heading\nsmall print under it, wrapping along the "
                                             "width of the container\n\nlast");
  // "Big heading" is units 0 to 10 and its line feed is unit 11. The second range, from 12, covers
  // "small print under it" and stops before the comma, so that paragraph mixes 11 point red text
  // with the view's own 17 point font.
  big->addAttributes(NSAttributes::text(UIFont::boldSystemFontOfSize(30), std::nullopt), {0, 11});
  big->addAttributes(NSAttributes::text(UIFont::systemFontOfSize(11),
                                        UIColor::colorWithRed(1, 0, 0)),
                     {12, 20});
  struct Case {
    const char* name;
    std::shared_ptr<NSAttributedString> text;
    CGFloat offset;
  } cases[] = {
      {"paragraphs, empty ones and a trailing line feed", NSAttributedString::make(mixed), 0},
      {"the same scrolled into the middle of a paragraph", NSAttributedString::make(mixed), 37},
      {"paragraphs in fonts of their own", big, 0},
      {"the same scrolled", big, 61},
      {"one paragraph", NSAttributedString::make("Hello"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ours = textViewShowing(std::make_shared<UITextView>(CGRect{0, 0, 200, 150}), c.text, 0);
    // Laid out from the top first, as a person opening it sees it, then scrolled.
    snapshotView(*ours);
    // The first frame has replaced the estimated heights of the upper paragraphs with real ones.
    // Without it, paragraphs above the new offset could still count as estimates and shift the
    // text against the other view.
    ours->setContentOffset({0, c.offset});
    auto whole = textViewShowing(std::make_shared<WholeTextLayoutView>(CGRect{0, 0, 200, 150}),
                                 c.text, c.offset);
    EXPECT_EQ(differingPixels(*ours, *whole), 0);
  }
}

// A text of 60 numbered paragraphs in a view that shows about seven.
std::string numberedParagraphs(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    // The line feed goes before a paragraph, except the first, so the text doesn't end in an empty
    // one: 60 paragraphs have 59 line feeds, and a count of 0 gives an empty text.
    if (i) text += '\n';
    text += "Paragraph " + std::to_string(i) + " of the text";
  }
  return text;
}

TEST(UITextViewTest, LaysOutOnlyTheParagraphsInViewAndThoseAnEditTouches) {
  auto view = std::make_shared<UITextView>(CGRect{0, 0, 240, 120});
  view->setBackgroundColor(UIColor::whiteColor());
  view->setText(numberedParagraphs(60));
  snapshotView(*view);
  const size_t shown = view->paragraphLayoutsMade();
  // (A snapshot at another scale than the main screen's lays them out twice.)
  EXPECT_GT(shown, 3u);
  // About seven paragraphs show, and twice that when the snapshot's scale differs, which is 14.
  // The limit of 20 allows for this and is still far from the 60 that laying out everything would
  // take.
  EXPECT_LT(shown, 20u);
  // Another frame of the same lays out nothing.
  snapshotView(*view);
  EXPECT_EQ(view->paragraphLayoutsMade(), shown);

  ASSERT_TRUE(view->becomeFirstResponder());
  // Each of the two paragraphs has 23 units, with a line feed between them, so this is 47. The
  // edits below run in order on the same text, each counting on what the one before it left.
  const size_t endOfSecond = utf16Length("Paragraph 0 of the text\nParagraph 1 of the text");
  struct Edit {
    const char* name;
    std::function<void()> make;
    size_t laidOut;  // paragraphs laid out on the next frame
  } edits[] = {
      {"a letter typed", [&] { view->setSelectedRange({endOfSecond, 0}); view->insertText("x"); }, 1},
      {"a line feed splits a paragraph in two", [&] { view->insertText("\nnew"); }, 2},
      {"deleting the line feed joins them again",
       [&] {
         // The line feed is unit 48, so the caret at 49 stands right behind it and deleting
         // backward removes just that.
         view->setSelectedRange({endOfSecond + 2, 0});
         view->deleteBackward();
       },
       1},
      // The two become one, and the paragraph below the last shown comes into view.
      {"a replacement across two paragraphs", [&] { view->replaceRange({5, 30}, "-"); }, 2},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.name);
    // Read afresh for each edit, because the comparison snapshots at the end of the previous round
    // may have added to the count.
    const size_t before = view->paragraphLayoutsMade();
    edit.make();
    snapshotView(*view);
    EXPECT_EQ(view->paragraphLayoutsMade() - before, edit.laidOut);
    // And it draws what the whole text laid out at once draws.
    auto whole = std::make_shared<WholeTextLayoutView>(CGRect{0, 0, 240, 120});
    whole->setBackgroundColor(UIColor::whiteColor());
    whole->setAttributedText(view->attributedText());
    // (Without the caret, which the other does not draw.)
    const NSRange caret = view->selectedRange();
    view->resignFirstResponder();
    EXPECT_EQ(differingPixels(*view, *whole), 0);
    ASSERT_TRUE(view->becomeFirstResponder());
    // Puts the caret back where the edit left it, as the next edit may type there.
    view->setSelectedRange(caret);
  }
  EXPECT_EQ(view->text().substr(0, 22), "Parag- of the textxnew");
  view->resignFirstResponder();

  // Scrolled down, only the paragraphs coming into view are laid out; back
  // at the top, none.
  size_t before = view->paragraphLayoutsMade();
  // More than three view heights down, so none of the paragraphs seen so far is still in view and
  // the count has to grow.
  view->setContentOffset({0, 400});
  snapshotView(*view);
  const size_t scrolledIn = view->paragraphLayoutsMade() - before;
  EXPECT_GT(scrolledIn, 3u);
  EXPECT_LT(scrolledIn, 20u);
  before = view->paragraphLayoutsMade();
  view->setContentOffset({0, 0});
  snapshotView(*view);
  // The layouts from the first frames were kept while they were out of view, and scrolling changed
  // neither text nor width, so coming back costs nothing.
  EXPECT_EQ(view->paragraphLayoutsMade(), before);
  // A new font lays out what shows again.
  view->setFont(UIFont::systemFontOfSize(20));
  snapshotView(*view);
  EXPECT_GT(view->paragraphLayoutsMade(), before);
}

TEST(UITextViewTest, ItsContentSizeBecomesTheWholeTextsHeightAsItIsSeen) {
  auto view = std::make_shared<UITextView>(CGRect{0, 0, 240, 120});
  view->setText(numberedParagraphs(60) + "\nand a last paragraph long enough to wrap over two lines");
  EXPECT_EQ(view->contentSize(), CGSize{});  // nothing laid out yet
  snapshotView(*view);
  EXPECT_GT(view->contentSize().height, view->bounds().height());
  // Scrolled through to the end, every paragraph has its own height.
  while (view->contentOffset().y + view->bounds().height() < view->contentSize().height) {
    // Steps of 100 in a view 120 high overlap by 20 points, so no paragraph is passed over unseen.
    // The loop reads the content height again each time, since it changes as real heights replace
    // estimates.
    view->setContentOffset({0, view->contentOffset().y + 100});
    snapshotView(*view);
  }
  // The reference is one measurement of the whole text at the wrapping width, 240 less 5 points at
  // either side, with the height left open.
  const CGFloat whole =
      boundingRectWithSize(*attributedStringWithDefaults(*view->attributedText(), {}),
                           {240 - 10, 0}, NSStringDrawingUsesLineFragmentOrigin)
          .height();
  // The 8 points above and below the text belong to the content. The small tolerance is for
  // rounding, as a sum of paragraph heights need not match one measurement to the last bit.
  EXPECT_NEAR(view->contentSize().height, 8 + whole + 8, 1e-6);
  EXPECT_EQ(view->contentSize().width, 240);
  // An empty text has no content to scroll.
  view->setText("");
  snapshotView(*view);
  // The size falls back to zero, not to the 16 points of the margins above and below.
  EXPECT_EQ(view->contentSize(), CGSize{});
}

}  // namespace
}  // namespace platform
