#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

class QKExpandedLabel;

class QKExpandedLabelProtocol {
 public:
  virtual ~QKExpandedLabelProtocol() = default;
  // The height the label's text now needs.
  virtual void expandedLabelDidChangeHeight(QKExpandedLabel& label, double height) = 0;
};

// A text folded to `defaultLines` lines, with a button at its bottom right
// that unfolds the whole text and folds it again. Lines are measured once
// per text, at the width the view has when the text is set; the delegate
// hears each change of the height the text needs. Main thread only.
class QKExpandedLabel : public platform::UIView {
  QK_OBJECT(QKExpandedLabel)

 public:
  // Characters a folded text gives up for the button on its last line.
  static constexpr size_t kTruncatedCharacterCount = 10;

  QKExpandedLabel();

  bool isExtended() const { return extended_; }
  // Held weakly.
  void setDelegate(const std::shared_ptr<QKExpandedLabelProtocol>& delegate) {
    delegate_ = delegate;
  }
  const std::string& text() const { return text_; }
  // A different text is measured and shown folded; the same one changes
  // nothing.
  void setText(const std::string& text);
  const std::shared_ptr<platform::UIFont>& font() const { return font_; }
  // Restyles nothing already made; the height is measured in this font.
  void setFont(std::shared_ptr<platform::UIFont> font) { font_ = std::move(font); }
  const platform::UIColor& textColor() const { return textColor_; }
  void setTextColor(const platform::UIColor& color) { textColor_ = color; }
  unsigned long defaultLines() const { return defaultLines_; }
  // Takes effect at the next refill.
  void setDefaultLines(unsigned long lines) { defaultLines_ = lines; }
  const std::vector<std::string>& linesStringCache() const { return linesStringCache_; }
  double heightCache() const { return heightCache_; }

  const std::shared_ptr<platform::UILabel>& textLabel();
  const std::shared_ptr<platform::UIButton>& extendButton();

  static std::shared_ptr<platform::UIFont> defaultTextFont();
  static platform::UIColor defaultTextColor();
  static platform::UIColor defaultExtendButtonColor();
  static std::shared_ptr<platform::UIFont> defaultExtendButtonTitleFont();
  // The localised "Put away" when unfolded, "Unfold" when folded.
  static std::string buttonTitleWithExtended(bool extended);
  // The text less its last ten characters (all of them when it has fewer),
  // followed by "...".
  static std::string truncateString(const std::string& text);

  void extendButtonPress();
  void layoutSubviews() override;

 private:
  std::vector<std::string> linesString();
  void loadTextToLabel();

  bool extended_ = false;
  std::weak_ptr<QKExpandedLabelProtocol> delegate_;
  std::string text_;
  std::shared_ptr<platform::UILabel> textLabel_;
  std::shared_ptr<platform::UIButton> extendButton_;
  std::shared_ptr<platform::UIFont> font_;
  platform::UIColor textColor_;
  unsigned long defaultLines_ = 4;
  std::vector<std::string> linesStringCache_;
  double heightCache_ = 0;
};
