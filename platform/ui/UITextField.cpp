/*
 * Keeps a line of text with its selection, and moves it between idle and editing as it gains and
 * loses first responder status. Typing and deleting both end in replaceSelection, which asks the
 * delegate, rewrites the string and only then announces the change; clearing keeps the same order
 * on its own path. The editing flag also decides which side views are in the view tree, so
 * updateSideViews follows each change to it. Layout, measuring and drawing read that state, and
 * the text gets the area that the side views and the border leave over.
 */
#include "platform/ui/UITextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UITextField, UIControl);

namespace {

// The margin a drawn border keeps between itself and the text.
constexpr CGFloat kBorderPadding = 7;

UIColor placeholderColor() {
  return UIColor::colorWithWhite(0.7);
}

}  // namespace

UITextField::UITextField() : font_(UIFont::defaultFont()) {
  // drawRect fills no background, so whatever lies behind the field has to show through.
  setOpaque(false);
}

UITextField::UITextField(const CGRect& frame) : UITextField() {
  setFrame(frame);
}

void UITextField::setText(std::string text) {
  text_ = std::move(text);
  // The old selection could point past the end of the new text, so it is replaced here and not
  // kept.
  selection_ = {utf16Length(text_), 0};
}

// The attributed placeholder wins. Each of the two setters resets the other's member, so only one
// is in force at a time.
const std::string& UITextField::placeholder() const {
  return attributedPlaceholder_ ? attributedPlaceholder_->string() : placeholder_;
}

void UITextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  attributedPlaceholder_ = nullptr;
}

std::shared_ptr<NSAttributedString> UITextField::attributedPlaceholder() const {
  if (attributedPlaceholder_) return attributedPlaceholder_;
  if (placeholder_.empty()) return nullptr;
  // Built afresh on each call, so it follows a later change of the font.
  return NSAttributedString::make(placeholder_,
                                  NSAttributes::text(font_, placeholderColor(), std::nullopt));
}

void UITextField::setAttributedPlaceholder(std::shared_ptr<NSAttributedString> placeholder) {
  // With the plain one cleared as well, passing nullptr leaves the field without a placeholder.
  placeholder_.clear();
  attributedPlaceholder_ = std::move(placeholder);
}

void UITextField::setFont(std::shared_ptr<UIFont> font) {
  // Measuring and drawing dereference font_ without a check, so nullptr is turned into the default
  // font here.
  font_ = font ? std::move(font) : UIFont::defaultFont();
}

void UITextField::setTextColor(std::optional<UIColor> color) {
  textColor_ = color.value_or(UIColor::blackColor());
}

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
  // The old view must go before the pointer is replaced: updateSideViews knows only the current
  // view and would leave the old one in the tree.
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  updateSideViews();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode) {
  leftViewMode_ = mode;
  updateSideViews();
}

void UITextField::setRightView(std::shared_ptr<UIView> view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  updateSideViews();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode) {
  rightViewMode_ = mode;
  updateSideViews();
}

bool UITextField::showsView(UITextFieldViewMode mode) const {
  switch (mode) {
    case UITextFieldViewMode::Never:
      return false;
    case UITextFieldViewMode::WhileEditing:
      return editing_;
    case UITextFieldViewMode::UnlessEditing:
      return !editing_;
    case UITextFieldViewMode::Always:
      return true;
  }
  // Reached only by a value outside the enumeration.
  return false;
}

// Brings the view tree in line with the modes and can be called repeatedly: a view already in
// place is not added again, and a hidden view is removed only if this field is still its
// superview. Call it after editing_, a mode or a side view changes.
void UITextField::updateSideViews() {
  auto place = [this](const std::shared_ptr<UIView>& view, bool shown) {
    if (!view) return;
    if (shown && view->superview().get() != this) addSubview(view);
    if (!shown && view->superview().get() == this) view->removeFromSuperview();
  };
  place(leftView_, showsView(leftViewMode_));
  place(rightView_, showsView(rightViewMode_));
  setNeedsLayout();
}

// The pointer is null once the delegate is gone and does not keep it alive, so the callers here
// fetch it again for each callback and do not hold it across others.
UITextFieldDelegate* UITextField::delegate() const {
  return delegate_.lock().get();
}

bool UITextField::becomeFirstResponder() {
  // Already editing: succeed without asking the delegate or announcing a second beginning.
  if (editing_) return true;
  if (!canBecomeFirstResponder()) return false;
  // Delegate callbacks and actions may drop the last outside reference to the field; this one
  // keeps it alive to the end and is the object of the notification.
  auto keep = weak_from_this().lock();
  if (auto* d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  // This can still fail after the delegate agreed, for instance when another field refuses to give
  // up editing. Nothing in this field has changed by then.
  if (!UIControl::becomeFirstResponder()) return false;
  editing_ = true;
  // Cleared directly, so no change event or notification is sent. The selection is computed after
  // this, or it would point into the old text.
  if (clearsOnBeginEditing_) text_.clear();
  selection_ = {utf16Length(text_), 0};
  updateSideViews();
  if (auto* d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(UIControlEventEditingDidBegin);
  NSNotificationCenter::defaultCenter().postNotificationName(
      UITextFieldTextDidBeginEditingNotification, keep);
  return true;
}

bool UITextField::resignFirstResponder() {
  if (!editing_) return UIControl::resignFirstResponder();
  auto keep = weak_from_this().lock();
  // A forced resign skips the question altogether; the delegate still hears that editing ended.
  if (auto* d = delegate(); d && !isResignForced() && !d->textFieldShouldEndEditing(*this)) {
    return false;
  }
  UIControl::resignFirstResponder();
  // Must come before updateSideViews, which reads the flag to choose the views to show.
  editing_ = false;
  updateSideViews();
  if (auto* d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(UIControlEventEditingDidEnd);
  NSNotificationCenter::defaultCenter().postNotificationName(
      UITextFieldTextDidEndEditingNotification, keep);
  return true;
}

void UITextField::setSelectedRange(NSRange range) {
  size_t length = utf16Length(text_);
  // The location is cut first, so that the subtraction on the next line cannot wrap below zero.
  // With two units of text, {1, 99} becomes {1, 1}.
  range.location = std::min(range.location, length);
  range.length = std::min(range.length, length - range.location);
  selection_ = range;
}

void UITextField::selectAll() {
  if (editing_) selection_ = {0, utf16Length(text_)};
}

bool UITextField::replaceSelection(NSRange range, const std::string& replacement) {
  auto keep = weak_from_this().lock();
  if (auto* d = delegate();
      d && !d->textFieldShouldChangeCharactersInRangeReplacementString(*this, range, replacement)) {
    return false;
  }
  NSAttributedString current(text_);
  // The range counts UTF-16 units while text_ is UTF-8, so both ends become byte offsets before
  // cutting. Replacing {1, 1} of "abc" with "XY" cuts at bytes 1 and 2 and gives "aXYc", with the
  // caret at 1 + 2 = 3.
  size_t from = current.byteOffsetOfIndex(range.location);
  size_t to = current.byteOffsetOfIndex(range.end());
  text_ = text_.substr(0, from) + replacement + text_.substr(to);
  selection_ = {range.location + utf16Length(replacement), 0};
  sendActionsForControlEvents(UIControlEventEditingChanged);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification,
                                                             keep);
  return true;
}

bool UITextField::insertText(const std::string& text) {
  if (!editing_) return false;
  return replaceSelection(selection_, text);
}

bool UITextField::deleteBackward() {
  if (!editing_) return false;
  NSRange range = selection_;
  if (range.length == 0) {
    if (range.location == 0) return false;
    // A character outside the basic plane is two units: delete both.
    NSAttributedString current(text_);
    // An index in the middle of a surrogate pair has the byte offset of the pair's start, so equal
    // offsets mean the two units before the caret are one character. In "a", an emoji and "b" with
    // the caret at 3, indexes 2 and 1 both give byte 1, and {1, 2} is deleted.
    size_t units = range.location >= 2 && current.byteOffsetOfIndex(range.location - 1) ==
                                              current.byteOffsetOfIndex(range.location - 2)
                       ? 2
                       : 1;
    range = {range.location - units, units};
  }
  return replaceSelection(range, "");
}

// Works whether or not the field is editing, and asks textFieldShouldClear in place of the
// question about changing characters.
bool UITextField::clearText() {
  auto keep = weak_from_this().lock();
  if (auto* d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
  text_.clear();
  selection_ = {0, 0};
  sendActionsForControlEvents(UIControlEventEditingChanged);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification,
                                                             keep);
  return true;
}

bool UITextField::pressReturn() {
  if (!editing_) return false;
  if (enablesReturnKeyAutomatically_ && text_.empty()) return false;
  auto keep = weak_from_this().lock();
  if (auto* d = delegate(); d && !d->textFieldShouldReturn(*this)) return false;
  // Only the event is sent from here; resignFirstResponder is not called.
  sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
  return true;
}

CGRect UITextField::leftViewRectForBounds(const CGRect& bounds) const {
  // A hidden view gets an empty rectangle on the edge, so textRectForBounds can use its side
  // without a special case.
  if (!leftView_ || !showsView(leftViewMode_)) return {bounds.minX(), bounds.midY(), 0, 0};
  CGSize size = leftView_->frame().size;
  return {bounds.minX(), bounds.midY() - size.height / 2, size.width, size.height};
}

CGRect UITextField::rightViewRectForBounds(const CGRect& bounds) const {
  if (!rightView_ || !showsView(rightViewMode_)) return {bounds.maxX(), bounds.midY(), 0, 0};
  CGSize size = rightView_->frame().size;
  return {bounds.maxX() - size.width, bounds.midY() - size.height / 2, size.width, size.height};
}

CGRect UITextField::textRectForBounds(const CGRect& bounds) const {
  CGFloat padding = borderStyle_ == UITextBorderStyle::None ? 0 : kBorderPadding;
  // The padding is measured from the bounds and not added to a side view: the larger inset wins.
  // With a border, a width of 200 and a right view 20 wide, the text runs from 7 to min(180, 193)
  // = 180.
  CGFloat left = std::max(leftViewRectForBounds(bounds).maxX(), bounds.minX() + padding);
  CGFloat right = std::min(rightViewRectForBounds(bounds).minX(), bounds.maxX() - padding);
  return {left, bounds.minY(), std::max<CGFloat>(0, right - left), bounds.height()};
}

void UITextField::layoutSubviews() {
  CGRect b = bounds();
  // Placed through the virtual rectangle methods, so a subclass that overrides them moves the
  // views as well as the text.
  if (leftView_ && showsView(leftViewMode_)) leftView_->setFrame(leftViewRectForBounds(b));
  if (rightView_ && showsView(rightViewMode_)) rightView_->setFrame(rightViewRectForBounds(b));
}

CGSize UITextField::sizeThatFits(const CGSize&) const {
  CGFloat padding = borderStyle_ == UITextBorderStyle::None ? 0 : kBorderPadding;
  CGSize text = sizeWithAttributes(text_.empty() ? placeholder() : text_,
                                   NSAttributes::text(font_, std::nullopt, std::nullopt));
  CGFloat width = text.width + 2 * padding;
  CGFloat height = std::max(text.height, font_->lineHeight());
  // Counts only the views now in the field. Their widths are added on top of the padding, so the
  // result can be wider than textRectForBounds strictly needs.
  for (const auto* side : {&leftView_, &rightView_}) {
    if (*side && (*side)->superview().get() == this) {
      width += (*side)->frame().width();
      height = std::max(height, (*side)->frame().height());
    }
  }
  return {width, height};
}

void UITextField::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  CGRect area = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
  CGFloat lineHeight = font_->lineHeight();
  const CGRect line{area.minX(), area.midY() - lineHeight / 2, area.width(), lineHeight};
  std::string visible = text_;
  if (secure_) {
    visible.clear();
    // One bullet for each UTF-16 unit, and a bullet is itself one unit, so selection indexes into
    // the real text also fit the masked one.
    for (size_t i = utf16Length(text_); i > 0; --i) visible += "\u2022";
  }
  // Drawn before the text, so that the glyphs lie on top of the selection's tint.
  if (editing_) drawSelection(*context, line, visible);
  std::shared_ptr<NSAttributedString> shown;
  if (!text_.empty()) {
    NSParagraphStyle style;
    style.alignment = alignment_;
    shown = NSAttributedString::make(visible, NSAttributes::text(font_, textColor_, style));
  } else {
    // Decided by text_ being empty, not by editing, so the placeholder stays beside the caret
    // until something is typed.
    shown = attributedPlaceholder();
  }
  if (shown) drawInRect(*context, *shown, line, 1);
}

void UITextField::drawSelection(CGContext& context, const CGRect& line, const std::string& visible) const {
  // Where the shown text starts, by its alignment; the caret stays inside
  // the line when the text runs past it.
  const auto attributes = NSAttributes::text(font_, std::nullopt, std::nullopt);
  const CGFloat width = visible.empty() ? 0 : sizeWithAttributes(visible, attributes).width;
  CGFloat start = line.minX();
  if (alignment_ == NSTextAlignment::kCenter) start += (line.width() - width) / 2;
  if (alignment_ == NSTextAlignment::kRight) start = line.maxX() - width;
  NSAttributedString measured(visible);
  auto xAt = [&](size_t index) {
    const std::string before = visible.substr(0, measured.byteOffsetOfIndex(index));
    // On whole points, so that the bar stays sharp.
    const CGFloat x = std::round(start + (before.empty() ? 0 : sizeWithAttributes(before, attributes).width));
    // The upper bound leaves room for the whole caret: right-aligned text ending at 200 puts it at
    // 199. The inner max keeps the bounds in order when the line is narrower than the caret, as
    // std::clamp requires.
    return std::clamp(x, line.minX(), std::max(line.minX(), line.maxX() - kCaretWidth));
  };
  const UIColor tint = tintColor_.value_or(UIColor::colorWithRed(0, 122.0 / 255, 1));
  if (selection_.length > 0) {
    const CGFloat from = xAt(selection_.location), to = xAt(selection_.end());
    context.setFillColor(UIColor::colorWithRed(tint.red(), tint.green(), tint.blue(), 0.25));
    context.fillRect({from, line.minY(), to - from, line.height()});
    return;
  }
  // A steady caret: nothing to wake the window while it idles.
  context.setFillColor(tint);
  context.fillRect({xAt(selection_.location), line.minY(), kCaretWidth, line.height()});
}

std::string UITextField::describeSelf() const {
  std::string out = UIControl::describeSelf();
  if (!text_.empty()) {
    // Secure text appears as one star for each UTF-16 unit, which keeps the text itself out of the
    // description.
    out += secure_ ? " text=\"" + std::string(utf16Length(text_), '*') + "\""
                   : " text=\"" + text_ + "\"";
  } else if (!placeholder().empty()) {
    out += " placeholder=\"" + placeholder() + "\"";
  }
  if (editing_) out += " editing";
  return out;
}

}  // namespace platform
