/*
 * Measures and draws text held in one of two forms: a plain string styled by the label's own font,
 * colour, alignment and line break mode, or an attributed string. Setting one form clears the
 * other, so they never compete. Measuring and drawing both take their input from attributedText(),
 * which turns either form into one attributed string, and hand it to textCache_. The responder
 * answers come from hooks shared by all labels.
 */
#include "platform/ui/UILabel.h"

#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/AnswerHooks.h"

namespace platform {

QK_CLASS(UILabel, UIView);

namespace {

// Stands for "no limit" in a measure: wide enough for any text, small
// enough for the text engine's integer units.
constexpr CGFloat kLabelUnlimited = 1e6;

// The function-local static is built on first use, so a hook may be added even during static
// initialisation elsewhere.
AnswerHooks<bool, const UILabel&>& firstResponderHooks() {
  static AnswerHooks<bool, const UILabel&> hooks;
  return hooks;
}

AnswerHooks<bool, const UILabel&, std::string_view, const Object*>& performActionHooks() {
  static AnswerHooks<bool, const UILabel&, std::string_view, const Object*> hooks;
  return hooks;
}

}  // namespace

void UILabel::addCanBecomeFirstResponderHook(CanBecomeFirstResponderHook hook) {
  firstResponderHooks().add(std::move(hook));
}

// False is the answer when the hooks yield no value.
bool UILabel::canBecomeFirstResponder() const {
  return firstResponderHooks().ask(*this).value_or(false);
}

void UILabel::addCanPerformActionHook(CanPerformActionHook hook) {
  performActionHooks().add(std::move(hook));
}

bool UILabel::canPerformAction(std::string_view action, const Object* sender) const {
  return performActionHooks().ask(*this, action, sender).value_or(false);
}

UILabel::UILabel() : font_(UIFont::defaultFont()) {
  setOpaque(false);
  setUserInteractionEnabled(false);
}

UILabel::UILabel(const CGRect& frame) : UILabel() {
  setFrame(frame);
}

const std::string& UILabel::text() const {
  return attributedText_ ? attributedText_->string() : text_;
}

void UILabel::setText(std::string text) {
  // The shortcut holds for plain text only: with an attributed string set, text_ is empty, so
  // setText("") must go on to drop that string.
  if (!attributedText_ && text == text_) return;
  text_ = std::move(text);
  attributedText_ = nullptr;
  invalidateIntrinsicContentSize();
}

NSAttributes UILabel::labelAttributes() const {
  NSParagraphStyle style;
  style.alignment = alignment_;
  style.lineBreakMode = lineBreakMode_;
  return NSAttributes::text(font_, textColor_, style);
}

std::shared_ptr<NSAttributedString> UILabel::attributedText() const {
  if (!attributedText_) return NSAttributedString::make(text_, labelAttributes());
  return attributedStringWithDefaults(*attributedText_, labelAttributes());
}

void UILabel::setAttributedText(std::shared_ptr<NSAttributedString> text) {
  text_.clear();
  attributedText_ = std::move(text);
  invalidateIntrinsicContentSize();
}

// Works on a copy because the string is shared with whoever set it. Plain text needs nothing here,
// as labelAttributes() reads the fields afresh on each request.
void UILabel::applyToAttributedText(const NSAttributes& attributes) {
  if (!attributedText_) return;
  auto changed = attributedText_->mutableCopy();
  changed->addAttributes(attributes, {0, changed->length()});
  attributedText_ = changed;
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
  // Null falls back to the default font, which keeps font_ non-null.
  if (!font) font = UIFont::defaultFont();
  if (font == font_) return;
  font_ = std::move(font);
  applyToAttributedText(NSAttributes::text(font_, std::nullopt, std::nullopt));
  invalidateIntrinsicContentSize();
}

// No value means black. Colour leaves the measured size alone, so the intrinsic size stays valid.
void UILabel::setTextColor(std::optional<UIColor> color) {
  textColor_ = color.value_or(UIColor::blackColor());
  applyToAttributedText(NSAttributes::text(nullptr, textColor_, std::nullopt));
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
  alignment_ = alignment;
  if (!attributedText_) return;
  auto changed = attributedText_->mutableCopy();
  ::platform::setTextAlignment(*changed, alignment);
  attributedText_ = changed;
}

void UILabel::setNumberOfLines(int lines) {
  if (lines == numberOfLines_) return;
  numberOfLines_ = lines;
  invalidateIntrinsicContentSize();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
  if (mode == lineBreakMode_) return;
  lineBreakMode_ = mode;
  invalidateIntrinsicContentSize();
}

CGRect UILabel::textRectForBounds(const CGRect& bounds, int numberOfLines) const {
  return textCache_.textRectForBounds(*attributedText(), bounds, numberOfLines);
}

CGSize UILabel::sizeThatFits(const CGSize& size) const {
  // A zero or negative side means unlimited: {0, 40} is measured in 1e6 by 40.
  CGRect limit{0, 0, size.width > 0 ? size.width : kLabelUnlimited,
               size.height > 0 ? size.height : kLabelUnlimited};
  return textRectForBounds(limit, numberOfLines_).size;
}

void UILabel::sizeToFit() {
  // A single line may grow to its text's full width; otherwise the current width is kept as the
  // wrapping limit, so a 200-wide, three-line label is measured in 200 by 1e6.
  CGSize limit{numberOfLines_ == 1 ? 0 : frame().width(), 0};
  setFrame({frame().origin, sizeThatFits(limit)});
}

void UILabel::drawTextInRect(const CGRect& rect) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  CGRect used = textRectForBounds(rect, numberOfLines_);
  // Centres vertically: with minY 10, height 50 and used height 20, text starts at 10 + 15 = 25.
  // The full width is kept so alignment has room to act.
  CGRect centred{rect.minX(), rect.minY() + (rect.height() - used.height()) / 2, rect.width(),
                 used.height()};
  textCache_.drawInRect(*context, *attributedText(), centred, numberOfLines_);
}

void UILabel::drawRect(const CGRect&) const {
  // The whole bounds are passed, whatever area was asked for, since centring depends on the full
  // height.
  drawTextInRect(bounds());
}

std::string UILabel::describeSelf() const {
  std::string out;
  if (!text().empty()) out += " text=\"" + text() + "\"";
  if (numberOfLines_ != 1) out += " lines=" + std::to_string(numberOfLines_);
  return out;
}

}  // namespace platform
