#include "platform/ui/UITextView.h"

#include <algorithm>
#include <array>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UITextView, UIScrollView);

namespace {

// Stands for a text container without a height limit, small enough for the
// text engine's integer units.
constexpr CGFloat kTextViewUnlimited = 1e6;

}  // namespace

void UITextView::setFont(std::shared_ptr<UIFont> font) {
  font_ = std::move(font);
  if (font_) text_->addAttributes(NSAttributes::text(font_, std::nullopt), {0, text_->length()});
}

void UITextView::setTextColor(std::optional<UIColor> color) {
  textColor_ = color.value_or(UIColor::blackColor());
  text_->addAttributes(NSAttributes::text(nullptr, textColor_), {0, text_->length()});
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
  alignment_ = alignment;
  ::platform::setTextAlignment(*text_, alignment);
}

CGRect UITextView::textRect() const {
  const CGFloat padding = textContainer_.lineFragmentPadding;
  const UIEdgeInsets& inset = textContainerInset_;
  return {inset.left + padding, inset.top,
          std::max<CGFloat>(0, bounds().width() - inset.left - inset.right - 2 * padding),
          kTextViewUnlimited};
}

void UITextView::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  const CGRect area = textRect();
  if (!context || text_->length() == 0 || area.width() <= 0) return;
  auto shown = attributedStringWithDefaults(*text_, NSAttributes::text(font_, textColor_));
  // A composition not yet committed is underlined, as input methods show it.
  if (markedRange_ && markedRange_->location + markedRange_->length <= shown->length()) {
    auto marked = shown->mutableCopy();
    NSAttributes underline;
    underline.underlineStyle = 1;
    marked->addAttributes(underline, *markedRange_);
    shown = marked;
  }
  // What scrolled out of the bounds is not seen.
  context->saveGState();
  context->clipToRect(bounds());
  drawInRect(*context, *shown, area);
  context->restoreGState();
}

void UITextView::setText(std::string text) {
  NSAttributes attributes;
  attributes.font = font_;
  attributes.foregroundColor = textColor_;
  if (alignment_ != NSTextAlignment::kNatural) {
    NSParagraphStyle style;
    style.alignment = alignment_;
    attributes.paragraphStyle = style;
  }
  text_ = NSMutableAttributedString::make(std::move(text), attributes);
  selection_ = {text_->length(), 0};
  markedRange_.reset();
}

void UITextView::setAttributedText(std::shared_ptr<NSAttributedString> text) {
  text_ = text ? text->mutableCopy() : NSMutableAttributedString::make("");
  selection_ = {text_->length(), 0};
  markedRange_.reset();
}

UITextViewDelegate* UITextView::delegate() const {
  return delegate_.lock().get();
}

bool UITextView::becomeFirstResponder() {
  if (editing_) return true;
  if (!canBecomeFirstResponder()) return false;
  auto keep = weak_from_this().lock();
  if (auto* d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  if (!UIScrollView::becomeFirstResponder()) return false;
  editing_ = true;
  if (auto* d = delegate()) d->textViewDidBeginEditing(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(
      UITextViewTextDidBeginEditingNotification, keep);
  return true;
}

bool UITextView::resignFirstResponder() {
  if (!editing_) return UIScrollView::resignFirstResponder();
  auto keep = weak_from_this().lock();
  if (auto* d = delegate(); d && !isResignForced() && !d->textViewShouldEndEditing(*this)) {
    return false;
  }
  UIScrollView::resignFirstResponder();
  editing_ = false;
  markedRange_.reset();
  if (auto* d = delegate()) d->textViewDidEndEditing(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(
      UITextViewTextDidEndEditingNotification, keep);
  return true;
}

void UITextView::setSelectedRange(NSRange range) {
  size_t length = text_->length();
  range.location = std::min(range.location, length);
  range.length = std::min(range.length, length - range.location);
  if (range == selection_) return;
  selection_ = range;
  if (auto* d = delegate()) d->textViewDidChangeSelection(*this);
}

bool UITextView::replaceRange(NSRange range, const std::string& text) {
  if (!editing_) return false;
  size_t length = text_->length();
  range.location = std::min(range.location, length);
  range.length = std::min(range.length, length - range.location);
  auto keep = weak_from_this().lock();
  if (auto* d = delegate();
      d && !d->textViewShouldChangeTextInRangeReplacementText(*this, range, text)) {
    return false;
  }
  // The delegate saw the composition still marked; what replaces it is not.
  markedRange_.reset();
  if (text_->length() == 0) {
    // An empty text has no run to inherit from: type in the view's look.
    setText(text);
  } else {
    text_->replaceCharactersInRange(range, text);
  }
  selection_ = {range.location + utf16Length(text), 0};
  if (auto* d = delegate()) d->textViewDidChange(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification,
                                                             keep);
  return true;
}

bool UITextView::insertText(const std::string& text) {
  const bool changed = replaceRange(markedRange_.value_or(selection_), text);
  markedRange_.reset();
  return changed;
}

bool UITextView::setMarkedText(const std::string& text) {
  NSRange range = markedRange_.value_or(selection_);
  const size_t start = std::min(range.location, text_->length());
  std::string typed = text;
  // A composition that grows by letters asks for the new letters only, at
  // its end, as a keyboard's does.
  if (markedRange_) {
    const std::string before = text_->substring(*markedRange_);
    if (!before.empty() && text.size() > before.size() && text.starts_with(before)) {
      range = {markedRange_->location + markedRange_->length, 0};
      typed = text.substr(before.size());
    }
  }
  const size_t units = utf16Length(text);
  const bool changed = replaceRange(range, typed);
  // A delegate may make the edit itself and refuse the view's: the
  // composition stays marked where it now stands.
  if (text.empty() || start + units > text_->length() || text_->substring({start, units}) != text) {
    return changed;
  }
  markedRange_ = NSRange{start, units};
  return true;
}

bool UITextView::deleteBackward() {
  if (!editing_) return false;
  NSRange range = selection_;
  if (range.length == 0) {
    if (range.location == 0) return false;
    // A character outside the basic plane is two units: delete both.
    size_t units = range.location >= 2 && text_->byteOffsetOfIndex(range.location - 1) ==
                                              text_->byteOffsetOfIndex(range.location - 2)
                       ? 2
                       : 1;
    range = {range.location - units, units};
  }
  return replaceRange(range, "");
}

bool UITextView::canPerformAction(std::string_view action, const Object*) const {
  bool hasText = text_->length() > 0;
  bool hasSelection = selection_.length > 0;
  if (action == "copy:") return selectable_ && hasSelection;
  if (action == "cut:" || action == "delete:") return editable_ && hasSelection;
  if (action == "paste:") return editable_;
  if (action == "select:" || action == "selectAll:") return selectable_ && hasText;
  static constexpr std::array<std::string_view, 4> kStyles = {
      "toggleBoldface:", "toggleItalics:", "toggleUnderline:", "_share:"};
  if (std::find(kStyles.begin(), kStyles.end(), action) != kStyles.end())
    return editable_ && hasSelection;
  return false;
}

std::string UITextView::describeSelf() const {
  const std::string& full = text();
  std::string shown = full.size() > 40 ? full.substr(0, 40) + "..." : full;
  return UIScrollView::describeSelf() + " text=\"" + shown + "\"" +
         (editable_ ? "" : " editable=NO") + (editing_ ? " editing" : "");
}

}  // namespace platform
