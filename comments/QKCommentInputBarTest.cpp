#include "comments/QKCommentInputBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/UITestSupport.h"
#include "transport/QKCommentUser.h"

namespace {

// U+2005 ends every mention.
const std::string kSep = "\xE2\x80\x85";
const platform::UIColor kNameColor = platform::UIColor::colorWithRed(0.2, 0.4, 0.8);

class Screen : public QKInputBarDelegate {
 public:
  bool inputBarShouldSendText(QKInputBar&, const std::string& text) override {
    log.push_back("should send " + text);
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
  std::shared_ptr<platform::NSAttributedString> sent;
};

class QKCommentInputBarTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = show(controller("comments"));
    bar_ = std::dynamic_pointer_cast<QKCommentInputBar>(QKInputBar::inputBarWithConfigUseBlock(
        [](const std::shared_ptr<QKInputBarConfig>& config) { config->setType()(0); }));
    ASSERT_TRUE(bar_);
    bar_->setDelegate(screen_);
    window_->addSubview(bar_);
    field_ = bar_->textView()->internalTextView();
    ASSERT_TRUE(field_->becomeFirstResponder());
  }

  static std::shared_ptr<QKCommentUser> person() { return std::make_shared<QKCommentUser>(); }

  // Each mention's text and range, in order.
  std::vector<std::pair<std::string, platform::NSRange>> mentions() const {
    std::vector<std::pair<std::string, platform::NSRange>> found;
    auto text = bar_->attributedText();
    qk_enumerateBindingStringsInRange(
        *text, {0, text->length()}, false,
        [&](const std::shared_ptr<QKTextBinding>& binding, platform::NSRange range, bool&) {
          if (!binding) return;
          EXPECT_EQ(binding->bindingRange, range);  // kept in step with the text
          found.emplace_back(text->substring(range), range);
        });
    return found;
  }

  // "Hi @Ann\u2005and @Bob\u2005" with the caret at the end.
  void twoMentions() {
    // The bar makes each edit itself, so the field reports none of them.
    field_->insertText("Hi ");
    ASSERT_TRUE(bar_->addMention(ann_, "Ann", kNameColor));
    field_->insertText("and ");
    ASSERT_TRUE(bar_->addMention(bob_, "Bob", kNameColor));
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<Screen> screen_ = std::make_shared<Screen>();
  std::shared_ptr<QKCommentInputBar> bar_;
  std::shared_ptr<platform::UITextView> field_;
  std::shared_ptr<QKCommentUser> ann_ = person();
  std::shared_ptr<QKCommentUser> bob_ = person();
};

using Mentions = std::vector<std::pair<std::string, platform::NSRange>>;

TEST_F(QKCommentInputBarTest, AMentionIsColouredButForItsSeparator) {
  twoMentions();
  EXPECT_EQ(bar_->text(), "Hi @Ann" + kSep + "and @Bob" + kSep);
  EXPECT_EQ(mentions(), (Mentions{{"@Ann" + kSep, {3, 5}}, {"@Bob" + kSep, {12, 5}}}));
  auto text = bar_->attributedText();
  EXPECT_EQ(text->attributesAtIndex(3).foregroundColor, kNameColor);
  EXPECT_EQ(text->attributesAtIndex(6).foregroundColor, kNameColor);
  EXPECT_NE(text->attributesAtIndex(7).foregroundColor, kNameColor);
  EXPECT_EQ(bar_->mentionedTargets(), (std::vector<platform::ObjectPtr>{ann_, bob_}));
  EXPECT_EQ(bar_->maxLimitCountOfText(), 200);
  EXPECT_TRUE(bar_->isEnable());
}

TEST_F(QKCommentInputBarTest, BindingsFollowEditsAroundThemAndGoWholeWhenAnEditCrossesThem) {
  struct Case {
    const char* what;
    platform::NSRange range;
    std::string replacement;
    std::string text;
    Mentions left;
  };
  const std::string ann = "@Ann" + kSep, bob = "@Bob" + kSep;
  const Case cases[] = {
      {"typing before shifts both",
       {0, 0},
       "Oh ",
       "Oh Hi " + ann + "and " + bob,
       {{ann, {6, 5}}, {bob, {15, 5}}}},
      {"typing right after stays plain",
       {8, 0},
       "x",
       "Hi " + ann + "xand " + bob,
       {{ann, {3, 5}}, {bob, {13, 5}}}},
      {"deleting its last character takes it all", {7, 1}, "", "Hi and " + bob, {{bob, {7, 5}}}},
      {"typing inside takes it all", {5, 0}, "z", "Hi zand " + bob, {{bob, {8, 5}}}},
      {"a selection across both takes both", {5, 9}, "-", "Hi -", {}},
      {"a selection touching its start only",
       {1, 2},
       "",
       "H" + ann + "and " + bob,
       {{ann, {1, 5}}, {bob, {10, 5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar_->clearInputText();
    twoMentions();
    field_->setSelectedRange(c.range);
    if (c.replacement.empty())
      field_->deleteBackward();
    else
      field_->insertText(c.replacement);
    EXPECT_EQ(bar_->text(), c.text);
    EXPECT_EQ(mentions(), c.left);
  }
}

TEST_F(QKCommentInputBarTest, TheTextStopsAtTwoHundredCharacters) {
  field_->insertText(std::string(195, 'a'));
  field_->insertText("bcdefghij");
  EXPECT_EQ(bar_->text(), std::string(195, 'a') + "bcdef");
  EXPECT_EQ(bar_->canInputTextLength(), 0);
  EXPECT_EQ(screen_->log, (std::vector<std::string>{"limit 200"}));
  field_->insertText("k");
  EXPECT_EQ(platform::utf16Length(bar_->text()), 200u);
  // A mention that does not fit is refused whole.
  EXPECT_FALSE(bar_->addMention(ann_, "Ann", kNameColor));
  EXPECT_TRUE(bar_->mentionedTargets().empty());
}

TEST_F(QKCommentInputBarTest, SendingHandsOverTheMentionsAndEmptiesTheField) {
  twoMentions();
  bar_->sendText();
  ASSERT_TRUE(screen_->sent);
  EXPECT_EQ(qk_bindingTargets(*screen_->sent), (std::vector<platform::ObjectPtr>{ann_, bob_}));
  EXPECT_EQ(bar_->text(), "");
  EXPECT_TRUE(bar_->mentionedTargets().empty());
  screen_->log.clear();
  bar_->sendText();  // the screen refuses an empty text
  EXPECT_EQ(screen_->log, (std::vector<std::string>{"should send "}));
}

}  // namespace
