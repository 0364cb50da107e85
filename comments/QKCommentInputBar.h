#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKInputBar.h"

// The comment input bar: a growing text field in which people can be
// mentioned. A mention is "@", the name and U+2005, coloured but for the
// separator, and behaves as one unit: a deletion that touches it takes all
// of it away, and the caret never rests inside it. A mention counts as one
// character against the limit. The keyboard's return key sends. Made
// through inputBarFactory() with a type-0 configuration. Main thread only.
class QKCommentInputBar : public QKInputBar, public platform::GrowingTextViewDelegate {
  QK_OBJECT(QKCommentInputBar)

 public:
  // A factory that makes this bar for configurations of type 0: the one
  // the comment screens make their bars with.
  static std::shared_ptr<const QKInputBarFactory> inputBarFactory();

  static constexpr long kMaxTextLength = 200;
  static constexpr int64_t kMaxMentionCount = 200;
  // U+2005, the four-per-em space that ends a mention.
  static constexpr const char* kMentionSeparator = "\xE2\x80\x85";
  // The strip under the field above a home indicator.
  static constexpr double kSafeAreaStrip = 34;

  QKCommentInputBar() = default;
  ~QKCommentInputBar() override;

  const std::shared_ptr<QKInputBarConfig>& config() const { return config_; }
  const std::shared_ptr<platform::GrowingTextView>& textView() const { return textView_; }
  const std::shared_ptr<platform::UILabel>& placeHolderLabel() const { return placeHolderLabel_; }

  // Distinct people the text may mention.
  int64_t maxCommentUserCount() const { return maxCommentUserCount_; }
  void setMaxCommentUserCount(int64_t count) { maxCommentUserCount_ = count; }
  // The characters of the mentions present that do not count: the sum of
  // each mention's length less one.
  int64_t textLimitCorrection() const { return textLimitCorrection_; }
  // The limit the text's length is held to.
  int64_t realMaxLimitCountOfText() const { return maxLimitCountOfText() + textLimitCorrection_; }

  std::string text() const override;
  // The text's length in UTF-16 units, as the limit counts it.
  int64_t textLength() const { return static_cast<int64_t>(platform::utf16Length(text())); }
  void setText(std::string text) override;
  std::shared_ptr<platform::NSAttributedString> attributedText() const override;
  void setAttributedText(std::shared_ptr<platform::NSAttributedString> text) override;
  // An empty text is ignored.
  void setPlaceHolder(std::string placeHolder) override;
  void setEnable(bool enable) override;

  // Appends a mention at the end of the text, whatever the caret: "@",
  // the name and U+2005, or without the "@" when the person typed it just
  // before. Nothing for an empty name or when maxCommentUserCount people
  // are mentioned already.
  void addCommentAtUser(const std::string& name,
                        const platform::ObjectPtr& bindingTarget,
                        std::optional<platform::UIColor> textColor,
                        bool containsAtChar);
  // Everyone the text mentions, in order, without repeats.
  std::vector<platform::ObjectPtr> mentionedTargets() const;
  // The send key: the delegate may refuse; then it hears the text, and the
  // field is emptied.
  void sendText();

  void prepareToShow() override;
  void preapareToDismiss() override;
  bool notAndBecomeFirstResponder() override;
  bool isAndResignFirstResponder() override;
  void clearInputText() override;
  double defaultHeight() const override;
  int64_t canInputTextLength() const override;

  // Tells the delegate when the height the bar takes from the screen's
  // bottom changes.
  void setFrame(const platform::CGRect& frame) override;
  void layoutSubviews() override;

  bool growingTextViewShouldChangeTextInRange(platform::GrowingTextView&,
                                              platform::NSRange range,
                                              const std::string& text) override;
  void growingTextViewWillChangeHeight(platform::GrowingTextView&, double height) override;
  void growingTextViewDidChange(platform::GrowingTextView&) override;
  void growingTextViewDidChangeSelection(platform::GrowingTextView&) override;

 protected:
  void setUpWithConfig(std::shared_ptr<QKInputBarConfig> config) override;

 private:
  platform::NSAttributes typingAttributes() const;
  bool deleteRange(platform::NSRange range);
  void insert(platform::NSRange range, const std::string& text);
  // Whether a composition that began before the limit may run past it.
  bool withinComposition(platform::NSRange range, int64_t limit) const;
  void apply(std::shared_ptr<platform::NSMutableAttributedString> text, size_t caret);
  void keyboardWillChangeFrame(const platform::CGRect& end, double duration, long curve);
  void updatePlaceHolder();
  bool isOnKeyWindow() const;

  std::shared_ptr<QKInputBarConfig> config_ = QKInputBarConfig::defaultConfig();
  std::shared_ptr<platform::GrowingTextView> textView_;
  std::shared_ptr<platform::UILabel> placeHolderLabel_;
  int64_t maxCommentUserCount_ = kMaxMentionCount;
  int64_t textLimitCorrection_ = 0;
  // The text of the last insertion the bar let in, until it is reported.
  std::string replacementText_;
  bool observingKeyboard_ = false;
};
