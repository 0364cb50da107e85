#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

namespace platform {

// Shows a text: a plain one in the label's font, colour and paragraph
// settings, or an attributed one whose missing attributes take the label's.
// A change of what it measures (text, font, lines, line breaks) invalidates
// its content size, so that whatever sizes it from its text does so again.
// Setting the font, colour or alignment of a label with an attributed text
// applies it to the whole text, as the platform does. The text sits
// vertically centred in the bounds.
class UILabel : public UIView {
  QK_OBJECT(UILabel)

 public:
  UILabel();
  explicit UILabel(const CGRect& frame);

  // The shown text: the attributed text's characters when one is set.
  const std::string& text() const;
  // Drops an attributed text.
  void setText(std::string text);
  // The shown text with every attribute applied; never nullptr.
  std::shared_ptr<NSAttributedString> attributedText() const;
  // nullptr clears the text.
  void setAttributedText(std::shared_ptr<NSAttributedString> text);

  // Never nullptr: 17-point system font unless set; nullptr restores it.
  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font);
  // Black unless set; nullopt restores it.
  const UIColor& textColor() const { return textColor_; }
  void setTextColor(std::optional<UIColor> color);
  NSTextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  // 1 unless set; 0 for any number.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(NSLineBreakMode mode);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Where the text goes within `bounds` at most `numberOfLines` lines (0: any
  // number): whole lines that fit, rounded up to whole pixels.
  virtual CGRect textRectForBounds(const CGRect& bounds, int numberOfLines) const;
  // The text's size within `size`; a side of 0 does not limit.
  CGSize sizeThatFits(const CGSize& size) const override;
  // The whole text on one line, or wrapped within the current width when
  // the label takes more lines; keeps the origin.
  void sizeToFit() override;
  bool hasIntrinsicContentSize() const override { return true; }
  // Draws the text, vertically centred in the rectangle.
  virtual void drawTextInRect(const CGRect& rect) const;
  void drawRect(const CGRect& rect) const override;

  // Whether a label can be the first responder, and which edit-menu actions
  // (selector names) it performs. Every label asks the hooks, the last added
  // first; a hook answers, or nullopt to leave it to the next. Without an
  // answer the platform's own holds: no. Hooks are added once, at load.
  using CanBecomeFirstResponderHook = std::function<std::optional<bool>(const UILabel& label)>;
  static void addCanBecomeFirstResponderHook(CanBecomeFirstResponderHook hook);
  bool canBecomeFirstResponder() const override;
  using CanPerformActionHook = std::function<
      std::optional<bool>(const UILabel& label, std::string_view action, const Object* sender)>;
  static void addCanPerformActionHook(CanPerformActionHook hook);
  bool canPerformAction(std::string_view action, const Object* sender) const;

 protected:
  // ` text="..."` and ` lines=N` when not 1.
  std::string describeSelf() const override;

 private:
  NSAttributes labelAttributes() const;
  void applyToAttributedText(const NSAttributes& attributes);

  std::string text_;
  std::shared_ptr<NSAttributedString> attributedText_;
  std::shared_ptr<UIFont> font_;
  UIColor textColor_ = UIColor::blackColor();
  NSTextAlignment alignment_ = NSTextAlignment::kNatural;
  int numberOfLines_ = 1;
  NSLineBreakMode lineBreakMode_ = NSLineBreakMode::kByTruncatingTail;
  bool enabled_ = true;
  // The last measure and drawing: most frames draw the same text again.
  mutable TextDrawingCache textCache_;
};

}  // namespace platform
