/*
 * Sizes a text view to the number of lines its text wraps to, and passes the inner view's editing
 * events on to an outer delegate. Typing and setText both end in textViewDidChange, which measures
 * the text, limits the line count, switches scrolling and then sets the frame. The inner view
 * takes its size from the outer bounds in layoutSubviews.
 */
#include "platform/ui/GrowingTextView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/NSStringDrawing.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(GrowingTextView, UIView);

GrowingTextView::GrowingTextView(Passkey) {
  internal_->setFont(UIFont::systemFontOfSize(13));
  internal_->setScrollEnabled(false);
}

// The delegate link is made here and not in the constructor, because setDelegate is given a shared
// pointer to the view, which exists only once make_shared has returned.
std::shared_ptr<GrowingTextView> GrowingTextView::make(const CGRect& frame) {
  auto view = std::make_shared<GrowingTextView>(Passkey{});
  view->setFrame(frame);
  view->internal_->setDelegate(view);
  view->addSubview(view->internal_);
  return view;
}

void GrowingTextView::setText(std::string text) {
  internal_->setText(std::move(text));
  // The old and new texts are not compared, so setting the same text again still reaches the
  // delegate's growingTextViewDidChange.
  textViewDidChange(*internal_);
}

CGFloat GrowingTextView::heightForLines(int lines) const {
  auto font = internal_->font() ? internal_->font() : UIFont::defaultFont();
  const auto& inset = internal_->textContainerInset();
  return std::ceil(font->lineHeight() * lines) + inset.top + inset.bottom;
}

void GrowingTextView::textViewDidChange(UITextView& view) {
  auto font = view.font() ? view.font() : UIFont::defaultFont();
  double padding = view.textContainer().lineFragmentPadding * 2;
  const auto& inset = view.textContainerInset();
  // The floor of 1 keeps the measuring width positive when the frame is narrower than its insets,
  // as with the empty default frame of make.
  double width = std::max(1.0, frame().width() - inset.left - inset.right - padding);
  auto text = view.attributedText();
  double textHeight =
      text->length() == 0
          ? 0
          : boundingRectWithSize(*text, {width, 0}, NSStringDrawingUsesLineFragmentOrigin).height();
  // The 0.01 absorbs measuring noise: 31.21 over a line height of 15.6 is 2.0006, which would
  // otherwise round up to 3 lines. Empty text gives 0 and is raised to minLines_ below.
  int lines = static_cast<int>(std::ceil(textHeight / font->lineHeight() - 0.01));
  lines = std::clamp(lines, minLines_, maxLines_);
  CGFloat height = heightForLines(lines);
  // Scrolling is on as soon as the limit is reached, not only past it: with a maximum of 3, text
  // of exactly 3 lines already scrolls.
  view.setScrollEnabled(lines >= maxLines_);
  if (height != frame().height()) {
    // The delegate is called before the resize, so frame() still has the old height during the
    // call. The frame is read afterwards, which keeps a new origin or width the delegate may have
    // set.
    if (auto* d = delegate()) d->growingTextViewWillChangeHeight(*this, height);
    auto f = frame();
    setFrame({f.minX(), f.minY(), f.width(), height});
  }
  if (auto* d = delegate()) d->growingTextViewDidChange(*this);
}

bool GrowingTextView::textViewShouldChangeTextInRangeReplacementText(UITextView&,
                                                                     NSRange range,
                                                                     const std::string& text) {
  auto* d = delegate();
  // With no delegate set, or one that is gone, every edit is allowed.
  return !d || d->growingTextViewShouldChangeTextInRange(*this, range, text);
}

void GrowingTextView::textViewDidChangeSelection(UITextView&) {
  if (auto* d = delegate()) d->growingTextViewDidChangeSelection(*this);
}

void GrowingTextView::textViewDidBeginEditing(UITextView&) {
  if (auto* d = delegate()) d->growingTextViewDidBeginEditing(*this);
}

void GrowingTextView::textViewDidEndEditing(UITextView&) {
  if (auto* d = delegate()) d->growingTextViewDidEndEditing(*this);
}

void GrowingTextView::layoutSubviews() {
  internal_->setFrame(bounds());
}

}  // namespace platform
