/*
 * Keeps a text with its selection and an optional marked range, and turns typing into edits that
 * the delegate can refuse. The typing calls meet in replaceRange, which asks the delegate, changes
 * text_, tells layout_ what moved and then notifies. layout_ stores byte and UTF-16 offsets into
 * text_, so a change of characters has to reach it through reset or replaced before anything is
 * measured or drawn. Layout passes and scrolling measure the paragraphs in view and set the
 * content size from the result. Drawing uses the same layout_ and brings its geometry up to date
 * first.
 */
#include "platform/ui/UITextView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextViewLayout.h"

namespace platform {

QK_CLASS(UITextView, UIScrollView);

namespace {

// Stands for a text container without a height limit.
constexpr CGFloat kTextViewUnlimited = 1e6;

}  // namespace

UITextView::UITextView() : layout_(std::make_unique<UITextViewLayout>()) {
  // Gives the layout its one empty paragraph, so that its methods have something to index before a
  // text is set.
  layout_->reset(*text_);
}

UITextView::UITextView(const CGRect& frame)
    : UIScrollView(frame), layout_(std::make_unique<UITextViewLayout>()) {
  layout_->reset(*text_);
}

// Defined here, where UITextViewLayout is complete: layout_ is a unique_ptr to a class that the
// header merely declares.
UITextView::~UITextView() = default;

void UITextView::setFont(std::shared_ptr<UIFont> font) {
  font_ = std::move(font);
  // A null font changes the defaults alone; runs that already carry a font keep it.
  if (font_) text_->addAttributes(NSAttributes::text(font_, std::nullopt), {0, text_->length()});
  // This drops the layouts but keeps their heights. If the new font has another line height or
  // point size, syncLayoutGeometry has the heights estimated afresh.
  layout_->invalidate();
  setNeedsLayout();
}

void UITextView::setTextColor(std::optional<UIColor> color) {
  textColor_ = color.value_or(UIColor::blackColor());
  text_->addAttributes(NSAttributes::text(nullptr, textColor_), {0, text_->length()});
  layout_->invalidate();
  setNeedsLayout();
}

void UITextView::setTextAlignment(NSTextAlignment alignment) {
  alignment_ = alignment;
  ::platform::setTextAlignment(*text_, alignment);
  layout_->invalidate();
  setNeedsLayout();
}

NSAttributes UITextView::drawingDefaults() const {
  return NSAttributes::text(font_, textColor_);
}

void UITextView::syncLayoutGeometry() const {
  // The font's numbers feed the height estimates and the caret of an empty line; laid-out text is
  // measured from its own runs. Calling this before each pass is cheap, because setGeometry
  // returns at once when nothing differs.
  const auto& font = font_ ? font_ : UIFont::defaultFont();
  layout_->setGeometry(textRect().width(), font->lineHeight(), font->pointSize());
}

size_t UITextView::paragraphLayoutsMade() const {
  return layout_->layoutsMade();
}

void UITextView::textDidReset() {
  layout_->reset(*text_);
  setNeedsLayout();
}

void UITextView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  layOutVisibleParagraphs();
  // The key comes last: laying out can move the content offset, and the key is placed against what
  // is then in view.
  placeReturnKey();
}

void UITextView::layoutAfterScroll() {
  UIScrollView::layoutAfterScroll();
  layOutVisibleParagraphs();
  placeReturnKey();
}

void UITextView::setReturnKeyType(UIReturnKeyType type) {
  returnKeyType_ = type;
  // The key is made once. If the type later changes from Send, placeReturnKey hides it and it is
  // kept for reuse.
  if (showsReturnKey() && !returnKey_) {
    returnKey_ = UIButton::buttonWithType(UIButtonType::Custom);
    returnKey_->setTitle("Send", UIControlStateNormal);
    returnKey_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    returnKey_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(14));
    returnKey_->setBackgroundColor(UIColor::colorWithRed(0, 122.0 / 255, 1));
    returnKey_->layer().setCornerRadius(5);
    // The button belongs to the view and holds this action, so a strong pointer would form a
    // cycle. A shared_ptr must already own the view here, as the tap reaches it through this
    // pointer.
    std::weak_ptr<UITextView> weak = std::static_pointer_cast<UITextView>(weak_from_this().lock());
    returnKey_->addAction(
        [weak](UIControl&, const UIEvent*) {
          // The tap takes the typing path, so the delegate sees "\n" and may treat it as Send and
          // refuse the edit.
          if (auto self = weak.lock(); self && self->isEditing()) (void)self->insertText("\n");
        },
        UIControlEventTouchUpInside);
    addSubview(returnKey_);
  }
  placeReturnKey();
  setNeedsLayout();
}

void UITextView::placeReturnKey() {
  if (!returnKey_) return;
  returnKey_->setHidden(!showsReturnKey() || !editing_);
  const CGRect shown = bounds();
  // In bounds 100 high the key is 28 high with a margin of 4. At 30 it shrinks to 26 with a margin
  // of 2, and below 4 its height stops at 0 instead of turning negative.
  const CGFloat height = std::max<CGFloat>(0, std::min<CGFloat>(28, shown.height() - 4));
  const CGFloat margin = std::min<CGFloat>(4, (shown.height() - height) / 2);
  returnKey_->setFrame({shown.maxX() - kReturnKeyWidth - 3, shown.maxY() - height - margin, kReturnKeyWidth, height});
}

void UITextView::layOutVisibleParagraphs() {
  // Setting the content size or offset below may lead back here through layoutAfterScroll; the
  // flag makes such a nested call return.
  if (layingOut_) return;
  layingOut_ = true;
  syncLayoutGeometry();
  const CGRect area = textRect();
  const NSAttributes defaults = drawingDefaults();
  // A shift brings other paragraphs into view: a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    // y0 and y1 are in the layout's coordinates, which start below the top inset: an offset of 108
    // with an inset of 8 gives y0 = 100. At offset 0 it is -8, hence the clamp before paragraphAt.
    const CGFloat y0 = contentOffset().y - area.minY();
    const CGFloat y1 = y0 + bounds().height();
    CGFloat shift = 0;
    if (text_->length() > 0 && area.width() > 0) {
      for (size_t i = layout_->paragraphAt(std::max<CGFloat>(y0, 0));
           i < layout_->count() && layout_->top(i) < y1; ++i) {
        // This has to be read before layOut, which clears the estimated mark and may change the
        // height.
        const bool above = layout_->top(i) < y0 && layout_->isEstimated(i);
        const CGFloat grew = layout_->layOut(i, *text_, defaults);
        // With y0 = 100, a paragraph at 80 that was estimated at 40 and measures 60 pushes what
        // follows down by 20. Moving the offset by the same 20 keeps that text still on screen. A
        // paragraph that shrinks gives a negative shift.
        if (above) shift += grew;
      }
    }
    // An empty view has no content to scroll, as before it had text.
    const CGSize content =
        text_->length() == 0
            ? CGSize{}
            : CGSize{bounds().width(),
                     textContainerInset_.top + layout_->height() + textContainerInset_.bottom};
    setContentSize(content);
    if (shift == 0) break;
    setContentOffset({contentOffset().x, contentOffset().y + shift});
  }
  layingOut_ = false;
}

CGRect UITextView::textRect() const {
  const CGFloat padding = textContainer_.lineFragmentPadding;
  const UIEdgeInsets& inset = textContainerInset_;
  // A send key takes 52 points plus 6, which leaves 3 on each side of it, since placeReturnKey
  // sets it 3 points in from the edge.
  const CGFloat key = showsReturnKey() ? kReturnKeyWidth + 6 : 0;
  return {inset.left + padding, inset.top,
          std::max<CGFloat>(0, bounds().width() - inset.left - inset.right - 2 * padding - key),
          kTextViewUnlimited};
}

void UITextView::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  const CGRect area = textRect();
  // An empty text is still drawn while editing, because the caret has to show.
  if (!context || area.width() <= 0 || (text_->length() == 0 && !editing_)) return;
  syncLayoutGeometry();
  std::optional<NSRange> marked;
  // A marked range that reaches past the text is left out, not cut.
  if (markedRange_ && markedRange_->end() <= text_->length()) marked = markedRange_;
  // What scrolled out of the bounds is not seen: only the paragraphs in
  // them are drawn.
  const CGRect shown = bounds();
  context->saveGState();
  context->clipToRect(shown);
  const NSAttributes defaults = drawingDefaults();
  const UIColor tint = UIColor::colorWithRed(0, 122.0 / 255, 1);
  // Filled before the text is drawn, so that the glyphs lie over the tint.
  if (editing_ && selection_.length > 0) {
    context->setFillColor(UIColor::colorWithRed(tint.red(), tint.green(), tint.blue(), 0.25));
    for (const CGRect& piece : layout_->selectionRects(selection_, *text_, defaults))
      context->fillRect({area.minX() + piece.minX(), area.minY() + piece.minY(), piece.width(), piece.height()});
  }
  if (text_->length() > 0) {
    layout_->draw(*context, *text_, defaults, area.origin, shown.minY() - area.minY(),
                  shown.maxY() - area.minY(), marked);
  }
  if (editing_ && selection_.length == 0) {
    // A steady caret, on whole points so that it stays sharp.
    const CGRect caret = layout_->caretRect(selection_.location, *text_, defaults);
    context->setFillColor(tint);
    context->fillRect({std::round(area.minX() + caret.minX()), area.minY() + caret.minY(), 1, caret.height()});
  }
  context->restoreGState();
}

void UITextView::setText(std::string text) {
  NSAttributes attributes;
  attributes.font = font_;
  attributes.foregroundColor = textColor_;
  // A natural alignment adds no paragraph style at all.
  if (alignment_ != NSTextAlignment::kNatural) {
    NSParagraphStyle style;
    style.alignment = alignment_;
    attributes.paragraphStyle = style;
  }
  text_ = NSMutableAttributedString::make(std::move(text), attributes);
  selection_ = {text_->length(), 0};
  markedRange_.reset();
  textDidReset();
}

void UITextView::setAttributedText(std::shared_ptr<NSAttributedString> text) {
  // The view edits its own mutable copy, and null becomes an empty text, which keeps text_
  // non-null for the methods that dereference it.
  text_ = text ? text->mutableCopy() : NSMutableAttributedString::make("");
  selection_ = {text_->length(), 0};
  markedRange_.reset();
  textDidReset();
}

UITextViewDelegate* UITextView::delegate() const {
  return delegate_.lock().get();
}

bool UITextView::becomeFirstResponder() {
  if (editing_) return true;
  if (!canBecomeFirstResponder()) return false;
  // Keeps the view alive if a delegate call drops its last other owner, and serves as the
  // notification's object.
  auto keep = weak_from_this().lock();
  if (auto* d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  if (!UIScrollView::becomeFirstResponder()) return false;
  // Set once both the delegate and the base class have agreed, and before placeReturnKey, which
  // hides the key while this is false.
  editing_ = true;
  placeReturnKey();
  if (auto* d = delegate()) d->textViewDidBeginEditing(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(
      UITextViewTextDidBeginEditingNotification, keep);
  return true;
}

bool UITextView::resignFirstResponder() {
  if (!editing_) return UIScrollView::resignFirstResponder();
  auto keep = weak_from_this().lock();
  // A forced resign skips the question, so the delegate cannot hold on to the focus.
  if (auto* d = delegate(); d && !isResignForced() && !d->textViewShouldEndEditing(*this)) {
    return false;
  }
  UIScrollView::resignFirstResponder();
  editing_ = false;
  // Leaving commits the composition: its characters stay and lose the mark before the delegate
  // hears that editing ended.
  markedRange_.reset();
  placeReturnKey();
  if (auto* d = delegate()) d->textViewDidEndEditing(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(
      UITextViewTextDidEndEditingNotification, keep);
  return true;
}

void UITextView::setSelectedRange(NSRange range) {
  size_t length = text_->length();
  range.location = std::min(range.location, length);
  // Cut by subtraction, so that a huge length cannot overflow. In a text of 5 units {3, 10}
  // becomes {3, 2} and {9, 1} becomes {5, 0}.
  range.length = std::min(range.length, length - range.location);
  if (range == selection_) return;
  selection_ = range;
  if (auto* d = delegate()) d->textViewDidChangeSelection(*this);
}

// The shared path of typing, deleting and composing. A false answer means that the view is not
// editing or that the delegate refused; in both cases this method itself has changed nothing.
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
    // Sizes from before the edit, needed for the differences below. They are signed because a
    // deletion shrinks the text: "é" replaced by "a" gives -1 byte and 0 units.
    const size_t bytes = text_->string().size();
    const size_t units = text_->length();
    text_->replaceCharactersInRange(range, text);
    // Called after the text has changed, but with the range as it stood in the old text, which is
    // what the layout's stored offsets still describe.
    layout_->replaced(*text_, range,
                      static_cast<long>(text_->string().size()) - static_cast<long>(bytes),
                      static_cast<long>(text_->length()) - static_cast<long>(units));
    setNeedsLayout();
  }
  // Assigned directly, so typing does not report a selection change to the delegate. Replacing {2,
  // 3} with "ab" puts the caret at 4.
  selection_ = {range.location + utf16Length(text), 0};
  if (auto* d = delegate()) d->textViewDidChange(*this);
  NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification,
                                                             keep);
  return true;
}

bool UITextView::insertText(const std::string& text) {
  const bool changed = replaceRange(markedRange_.value_or(selection_), text);
  // Ends the composition even when the edit was refused.
  markedRange_.reset();
  return changed;
}

bool UITextView::setMarkedText(const std::string& text) {
  NSRange range = markedRange_.value_or(selection_);
  // Taken before replaceRange, which clears the mark and moves the selection.
  const size_t start = std::min(range.location, text_->length());
  std::string typed = text;
  // A composition that grows by letters asks for the new letters only, at
  // its end, as a keyboard's does.
  if (markedRange_) {
    // With "ni" marked at {4, 2}, a new "nih" becomes an insertion of "h" at {6, 0}, and {4, 3} is
    // marked afterwards. A shorter or different composition replaces the whole marked range.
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
  // An action not listed above is not offered.
  return false;
}

std::string UITextView::describeSelf() const {
  const std::string& full = text();
  std::string shown = full.size() > 40 ? full.substr(0, 40) + "..." : full;
  return UIScrollView::describeSelf() + " text=\"" + shown + "\"" +
         (editable_ ? "" : " editable=NO") + (editing_ ? " editing" : "");
}

}  // namespace platform
