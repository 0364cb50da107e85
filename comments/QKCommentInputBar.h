#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/GrowingTextView.h"
#include "ui/screens/QKInputBar.h"

// The comment input bar: a growing text field in which people can be
// mentioned. A mention is "@", the name and U+2005, coloured but for the
// separator, and behaves as one unit: an edit that touches it takes all of
// it away. At most 200 characters and 200 mentioned people. Made through
// QKInputBar::inputBarWithConfig with a type-0 configuration. Main thread
// only.
class QKCommentInputBar : public QKInputBar, public platform::GrowingTextViewDelegate {
  QK_OBJECT(QKCommentInputBar)

 public:
  static constexpr long kMaxTextLength = 200;
  static constexpr size_t kMaxMentionCount = 200;
  // U+2005, the four-per-em space that ends a mention.
  static constexpr const char* kMentionSeparator = "\xE2\x80\x85";

  QKCommentInputBar() = default;

  const std::shared_ptr<QKInputBarConfig>& config() const { return config_; }
  const std::shared_ptr<platform::GrowingTextView>& textView() const { return textView_; }

  std::string text() const override;
  void setText(std::string text) override;
  std::shared_ptr<platform::NSAttributedString> attributedText() const override;
  void setAttributedText(std::shared_ptr<platform::NSAttributedString> text) override;

  // Puts a mention of the target at the caret, in place of the selection.
  // False (nothing changes) when it would pass either limit.
  bool addMention(const platform::ObjectPtr& target,
                  const std::string& name,
                  std::optional<platform::UIColor> color);
  // Everyone the text mentions, in order.
  std::vector<platform::ObjectPtr> mentionedTargets() const;
  // The send key: the delegate may refuse; then it hears the text, and the
  // field is emptied.
  void sendText();

  bool notAndBecomeFirstResponder() override;
  bool isAndResignFirstResponder() override;
  void clearInputText() override;
  double defaultHeight() const override;
  int64_t canInputTextLength() const override;

  bool growingTextViewShouldChangeTextInRange(platform::GrowingTextView&,
                                              platform::NSRange range,
                                              const std::string& text) override;
  void growingTextViewWillChangeHeight(platform::GrowingTextView&, double height) override;
  void growingTextViewDidChange(platform::GrowingTextView&) override;

  void layoutSubviews() override;

 protected:
  void setUpWithConfig(std::shared_ptr<QKInputBarConfig> config) override;

 private:
  platform::NSAttributes typingAttributes() const;
  // Replaces the range, widened over every mention it touches, with plain
  // text, within the length limit. Answers whether the text changed.
  bool replace(platform::NSRange range, const std::string& text);
  void apply(std::shared_ptr<platform::NSMutableAttributedString> text, size_t caret);

  std::shared_ptr<QKInputBarConfig> config_ = QKInputBarConfig::defaultConfig();
  std::shared_ptr<platform::GrowingTextView> textView_;
};
