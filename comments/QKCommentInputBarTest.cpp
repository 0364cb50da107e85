/*
 * Types into a text field and checks what a mention-aware input bar makes of it: the text, the
 * mention ranges, the count against the limit and the calls its delegate hears. The fixture puts a
 * factory-made bar in a window and gives it a recording delegate; the tests then work mostly
 * through the bar's inner field, as a keyboard would. Positions and lengths are in UTF-16 units,
 * so an emoji takes two. The delegate's log grows through a whole test, so several tests clear it
 * just before the step they check.
 */
#include "comments/QKCommentInputBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UITextInputMode.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "transport/QKCommentUser.h"

namespace {

// U+2005 ends every mention.
const std::string kSep = "\xE2\x80\x85";
const platform::UIColor kNameColor = platform::UIColor::colorWithRed(0.2, 0.4, 0.8);

// Records the bar's calls. Text events share one log so that their order can be checked; heights
// and the attributed text are kept apart, so a layout change does not disturb an exact comparison
// of the log.
class Screen : public QKInputBarDelegate {
 public:
  void inputBarDidChangedWithChangedText(QKInputBar&, const std::string& changed) override {
    log.push_back("changed " + changed);
  }
  void inputBarDidFrameChangedWithSize(QKInputBar&, platform::CGSize size) override {
    heights.push_back(size.height);
  }
  bool inputBarShouldSendText(QKInputBar&, const std::string& text) override {
    log.push_back("should send " + text);
    // Refusing an empty text lets a test tell a refused send from a completed one: the log then
    // holds "should send " with no "sent " entry after it.
    return !text.empty();
  }
  void inputBarDidSendText(QKInputBar&, const std::string& text) override {
    log.push_back("sent " + text);
  }
  void inputBarDidSendAttributedText(
      QKInputBar&,
      const std::shared_ptr<platform::NSAttributedString>& text) override {
    sent = text;
  }
  void inputBarDidInputTextReachedMaxLimit(QKInputBar&, long limit) override {
    log.push_back("limit " + std::to_string(limit));
  }
  std::vector<std::string> log;
  std::vector<double> heights;
  std::shared_ptr<platform::NSAttributedString> sent;
};

class QKCommentInputBarTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = show(controller("comments"));
    bar_ = std::dynamic_pointer_cast<QKCommentInputBar>(
        QKCommentInputBar::inputBarFactory()->inputBarWithConfigUseBlock(
            [](const std::shared_ptr<QKInputBarConfig>& config) { config->setType()(0); }));
    // The cast gives null if the factory makes another kind of bar; a fatal failure in SetUp keeps
    // the test body from running on it.
    ASSERT_TRUE(bar_);
    bar_->setDelegate(screen_);
    window_->addSubview(bar_);
    // Typing goes into this inner view, so that edits reach the bar through its text view
    // callbacks.
    field_ = bar_->textView()->internalTextView();
    ASSERT_TRUE(field_->becomeFirstResponder());
  }

  // The person is left blank because the name shown comes from the addCommentAtUser() call; the
  // tests tell people apart by the object alone.
  static std::shared_ptr<QKCommentUser> person() { return std::make_shared<QKCommentUser>(); }

  // Each mention's text and range, in order.
  std::vector<std::pair<std::string, platform::NSRange>> mentions() const {
    std::vector<std::pair<std::string, platform::NSRange>> found;
    auto text = bar_->attributedText();
    qk_enumerateBindingStringsInRange(
        *text, {0, text->length()}, false,
        [&](const std::shared_ptr<QKTextBinding>& binding, platform::NSRange range, bool&) {
          // Plain stretches between mentions come without a binding and are skipped.
          if (!binding) return;
          // The binding holds a range of its own, which must move with edits before it: "Oh "
          // typed at 0 takes Ann's from 3 to 6. A stale range fails here in any test that calls
          // mentions().
          EXPECT_EQ(binding->bindingRange, range);  // kept in step with the text
          found.emplace_back(text->substring(range), range);
        });
    return found;
  }

  // "Hi @Ann\u2005and @Bob\u2005" with the caret at the end: each "@" typed
  // at the end, then the person picked.
  void twoMentions() {
    field_->insertText("Hi @");
    // The false says that the "@" is already in the text, so the mention takes in the one just
    // typed and starts at 3, not 4.
    bar_->addCommentAtUser("Ann", ann_, kNameColor, false);
    field_->insertText("and @");
    bar_->addCommentAtUser("Bob", bob_, kNameColor, false);
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<Screen> screen_ = std::make_shared<Screen>();
  std::shared_ptr<QKCommentInputBar> bar_;
  std::shared_ptr<platform::UITextView> field_;
  std::shared_ptr<QKCommentUser> ann_ = person();
  std::shared_ptr<QKCommentUser> bob_ = person();
};

using Mentions = std::vector<std::pair<std::string, platform::NSRange>>;

TEST_F(QKCommentInputBarTest, AMentionIsColouredButForItsSeparatorAndCountsAsOne) {
  twoMentions();
  EXPECT_EQ(bar_->text(), "Hi @Ann" + kSep + "and @Bob" + kSep);
  EXPECT_EQ(mentions(), (Mentions{{"@Ann" + kSep, {3, 5}}, {"@Bob" + kSep, {12, 5}}}));
  auto text = bar_->attributedText();
  // Ann's mention covers 3 to 7: the "@" is at 3, the last letter at 6 and the separator at 7.
  EXPECT_EQ(text->attributesAtIndex(3).foregroundColor, kNameColor);
  EXPECT_EQ(text->attributesAtIndex(6).foregroundColor, kNameColor);
  EXPECT_NE(text->attributesAtIndex(7).foregroundColor, kNameColor);
  EXPECT_EQ(bar_->mentionedTargets(), (std::vector<platform::ObjectPtr>{ann_, bob_}));
  // Each mention is five units long and counts as one, so 2 × (5 − 1) = 8 units go uncounted. The
  // text has 3 + 5 + 4 + 5 = 17 units, which leaves 191 to type.
  EXPECT_EQ(bar_->textLimitCorrection(), 8);
  EXPECT_EQ(bar_->canInputTextLength(), 200 + 8 - 17);
  EXPECT_EQ(bar_->maxLimitCountOfText(), 200);
  EXPECT_EQ(bar_->maxCommentUserCount(), 200);
  // Each "@" typed was reported as the inserted text.
  EXPECT_EQ(screen_->log, (std::vector<std::string>{"changed Hi @", "changed and @"}));
}

TEST_F(QKCommentInputBarTest, AMentionIsAppendedAtTheEndWhateverTheCaret) {
  field_->insertText("abc");
  // The caret is put after "a" to show that it plays no part: the mention still lands at 3, after
  // "abc".
  field_->setSelectedRange({1, 0});
  bar_->addCommentAtUser("Zoë", ann_, kNameColor, true);
  EXPECT_EQ(bar_->text(), "abc@Zoë" + kSep);
  // The length is 5 because ranges count UTF-16 units, where "ë" is one, although it takes two
  // bytes in the string.
  EXPECT_EQ(mentions(), (Mentions{{"@Zoë" + kSep, {3, 5}}}));
  bar_->addCommentAtUser("", bob_, kNameColor, true);  // no name, nothing
  EXPECT_EQ(bar_->mentionedTargets().size(), 1u);
}

// A replaced range widens to take in each mention it overlaps. The range {5, 9} covers 5 to 13,
// which cuts into both 3..8 and 12..17, so everything from 3 to 17 goes and "Hi " is left. The
// range {1, 2} ends at 3, where Ann's mention starts, and so overlaps nothing and leaves both
// whole.
TEST_F(QKCommentInputBarTest, DeletionsTakeMentionsWholeAndTypingStaysPlain) {
  struct Case {
    const char* what;
    platform::NSRange range;
    std::string replacement;
    std::string text;
    Mentions left;
    int64_t correction;
    size_t caret;
  };
  const std::string ann = "@Ann" + kSep, bob = "@Bob" + kSep;
  const Case cases[] = {
      {"typing before shifts both", {0, 0}, "Oh ", "Oh Hi " + ann + "and " + bob,
       {{ann, {6, 5}}, {bob, {15, 5}}}, 8, 3},
      {"typing right after stays plain", {8, 0}, "x", "Hi " + ann + "xand " + bob,
       {{ann, {3, 5}}, {bob, {13, 5}}}, 8, 9},
      {"a backspace on the separator takes it all", {7, 1}, "", "Hi and " + bob,
       {{bob, {7, 5}}}, 4, 3},
      {"a selection across the end of one and the start of the other takes both", {5, 9}, "",
       "Hi ", {}, 0, 3},
      {"typing over a selection across both takes both", {5, 9}, "-", "Hi -", {}, 0, 4},
      {"a selection touching its start only", {1, 2}, "", "H" + ann + "and " + bob,
       {{ann, {1, 5}}, {bob, {10, 5}}}, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from the same two mentions, so its ranges can be read against "Hi
    // @Ann", the separator and "and @Bob".
    bar_->clearInputText();
    twoMentions();
    field_->setSelectedRange(c.range);
    // An empty replacement stands for the backspace key, which deletes the selection.
    if (c.replacement.empty())
      field_->deleteBackward();
    else
      field_->insertText(c.replacement);
    EXPECT_EQ(bar_->text(), c.text);
    EXPECT_EQ(mentions(), c.left);
    EXPECT_EQ(bar_->textLimitCorrection(), c.correction);
    EXPECT_EQ(field_->selectedRange(), (platform::NSRange{c.caret, 0}));
  }
}

// A caret on an edge, at 3 or 8, stays there, as does one in plain text at 10. Inside the mention,
// 4 goes back to 3, while 5 and 7 go on to 8.
TEST_F(QKCommentInputBarTest, TheCaretSnapsToTheNearerEdgeOfAMention) {
  twoMentions();  // "@Ann\u2005" covers 3..8
  const struct {
    size_t caret;
    size_t snapped;
  } cases[] = {{3, 3}, {4, 3}, {5, 8}, {7, 8}, {8, 8}, {10, 10}};
  for (const auto& c : cases) {
    field_->setSelectedRange({c.caret, 0});
    EXPECT_EQ(field_->selectedRange(), (platform::NSRange{c.snapped, 0})) << c.caret;
  }
}

// Text over the limit is shortened to the whole characters that fit. With 199 units used, one is
// free but the emoji needs two, so nothing goes in. The same holds for "e" with its accent, and
// the "x" behind it is not moved up into the free unit.
TEST_F(QKCommentInputBarTest, TheLimitCountsMentionsAsOneAndCutsBetweenCharacters) {
  struct Case {
    const char* what;
    std::string before;
    std::string typed;
    std::string text;
    bool reported;
  };
  const std::string face = "\xF0\x9F\x98\x80";     // one character, two units
  const std::string accented = "e\xCC\x81";        // e and a combining acute
  const Case cases[] = {
      {"one more letter at 200 changes nothing", std::string(200, 'a'), "b",
       std::string(200, 'a'), true},
      {"ten pasted where three fit: the first three", std::string(197, 'a'), "0123456789",
       std::string(197, 'a') + "012", true},
      {"never half a pair", std::string(199, 'a'), face + face, std::string(199, 'a'), true},
      {"never half a combining sequence", std::string(199, 'a'), accented + "x",
       std::string(199, 'a'), true},
      {"a whole pair that fits", std::string(198, 'a'), face + "x", std::string(198, 'a') + face,
       true},
      {"a line break among other text is text", "", "a\nb", "a\nb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar_->clearInputText();
    bar_->setText(c.before);
    // Cleared after setText(), so that only the typed text can account for a limit report.
    screen_->log.clear();
    field_->insertText(c.typed);
    EXPECT_EQ(bar_->text(), c.text);
    EXPECT_EQ(!screen_->log.empty() && screen_->log.back() == "limit 200", c.reported);
  }
  // 190 plain characters and two mentions of ten-letter names fit: 214 units.
  bar_->clearInputText();
  bar_->setText(std::string(190, 'a'));
  // Each mention is "@", ten letters and the separator, 12 units of which 11 go uncounted: 190 +
  // 24 = 214 units against a limit of 200 + 22, which leaves 8.
  bar_->addCommentAtUser("abcdefghij", ann_, kNameColor, true);
  bar_->addCommentAtUser("klmnopqrst", bob_, kNameColor, true);
  EXPECT_EQ(platform::utf16Length(bar_->text()), 214u);
  EXPECT_EQ(bar_->canInputTextLength(), 8);
}

// A Chinese input method may compose past the limit what it began before
// it; other input methods, or a composition begun at the limit, are cut.
TEST_F(QKCommentInputBarTest, AChineseCompositionBegunBeforeTheLimitMayRunPastIt) {
  struct Case {
    const char* what;
    const char* language;
    size_t before;
    bool passes;
  };
  const Case cases[] = {
      {"zh, begun at 198", "zh-Hans", 198, true},
      {"en, begun at 198", "en", 198, false},
      {"zh, begun at the limit", "zh-Hant", 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::UITextInputMode::setCurrentPrimaryLanguage(c.language);
    bar_->clearInputText();
    bar_->setText(std::string(c.before, 'a'));
    ASSERT_TRUE(field_->isFirstResponder() || field_->becomeFirstResponder());
    field_->setSelectedRange({c.before, 0});
    // The marked text grows a letter at a time, as composing does: from 198 the third step reaches
    // 201, the first length past the limit. From 200 even the first letter would be over.
    field_->setMarkedText("n");
    field_->setMarkedText("ni");
    field_->setMarkedText("nih");
    EXPECT_EQ(platform::utf16Length(bar_->text()) > 200, c.passes) << bar_->text().substr(c.before);
  }
  // The input language is set for the whole process, so it is put back for the tests that follow.
  platform::UITextInputMode::setCurrentPrimaryLanguage(std::nullopt);
}

TEST_F(QKCommentInputBarTest, AtMostTheMentionCountOfPeople) {
  bar_->setMaxCommentUserCount(2);
  twoMentions();
  field_->insertText("@");
  // With two people mentioned and a maximum of two, the call adds nothing, neither name nor
  // separator.
  bar_->addCommentAtUser("Cy", person(), kNameColor, false);
  EXPECT_EQ(bar_->text(), "Hi @Ann" + kSep + "and @Bob" + kSep + "@");  // the "@" stays plain
  EXPECT_EQ(bar_->mentionedTargets().size(), 2u);
}

TEST_F(QKCommentInputBarTest, TheReturnKeySendsTheMentionsAndEmptiesTheField) {
  twoMentions();
  screen_->log.clear();
  // A lone line break is the return key and sends; within a longer insertion, such as "a\nb", it
  // is kept as text.
  field_->insertText("\n");
  ASSERT_TRUE(screen_->sent);
  EXPECT_EQ(qk_bindingTargets(*screen_->sent), (std::vector<platform::ObjectPtr>{ann_, bob_}));
  EXPECT_EQ(screen_->log.front(), "should send Hi @Ann" + kSep + "and @Bob" + kSep);
  EXPECT_EQ(bar_->text(), "");
  EXPECT_EQ(bar_->textLimitCorrection(), 0);
  EXPECT_FALSE(field_->isFirstResponder());
  screen_->log.clear();
  bar_->sendText();  // the screen refuses an empty text, which stays
  EXPECT_EQ(screen_->log, (std::vector<std::string>{"should send "}));
}

TEST_F(QKCommentInputBarTest, TheBarGrowsUpToFourLinesAndFollowsTheKeyboard) {
  platform::UIApplicationDriver::becomeActive();
  // SetUp has already put the bar in the window, so it is taken out for prepareToShow() to place
  // it.
  bar_->removeFromSuperview();
  bar_->prepareToShow();
  bar_->prepareToShow();  // once
  const double screen = QKInputBarUtils::screenHeight();
  EXPECT_EQ(bar_->superview(), window_);
  EXPECT_DOUBLE_EQ(bar_->frame().minY(), screen - bar_->defaultHeight());
  const double oneLine = bar_->frame().height();
  for (int i = 0; i < 12; ++i) field_->insertText("many words in a row ");
  const double grown = bar_->frame().height();
  EXPECT_GT(grown, oneLine);
  // The bottom edge stays put while the bar grows, so the added height goes upwards.
  EXPECT_NEAR(bar_->frame().maxY(), screen, 0.01);
  for (int i = 0; i < 12; ++i) field_->insertText("and then some more ");
  EXPECT_DOUBLE_EQ(bar_->frame().height(), grown);  // four lines, then it scrolls
  platform::postKeyboardNotification(platform::UIKeyboardWillChangeFrameNotification,
                                     {0, screen - 300, 375, 300});
  EXPECT_NEAR(bar_->frame().maxY(), screen - 300, 0.01);
  // A keyboard whose top is at the screen's bottom is out of sight, so the bar returns there.
  platform::postKeyboardNotification(platform::UIKeyboardWillChangeFrameNotification,
                                     {0, screen, 375, 300});
  EXPECT_NEAR(bar_->frame().maxY(), screen, 0.01);
  EXPECT_FALSE(screen_->heights.empty());
  bar_->preapareToDismiss();
  // The bar may leave its superview only after a while, so the test waits for it.
  EXPECT_TRUE(qktest::pumpUntil([&] { return bar_->superview() == nullptr; }));
  bar_->preapareToDismiss();  // no superview: nothing
}

}  // namespace
