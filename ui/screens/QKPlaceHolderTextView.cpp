/*
 * Shows a placeholder in a label of its own, which layoutSubviews() makes, sizes and keeps behind
 * the text. Setting a placeholder asks for a layout; setting text, or a change notification, leads
 * to textChanged(), which fades the label in or out.
 */
#include "ui/screens/QKPlaceHolderTextView.h"

#include <algorithm>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKPlaceHolderTextView, platform::UITextView);

QKPlaceHolderTextView::QKPlaceHolderTextView(const platform::CGRect& frame)
    : platform::UITextView(frame) {
  // The observer is keyed by this object; the block finds it alive because
  // the destructor removes it first.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, platform::UITextViewTextDidChangeNotification,
      [this](const platform::NSNotification&) { textChanged(); });
  observing_ = true;
}

QKPlaceHolderTextView::~QKPlaceHolderTextView() {
  if (observing_) platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKPlaceHolderTextView::setPlaceholder(std::string placeholder) {
  if (placeholder == placeholder_) return;
  placeholder_ = std::move(placeholder);
  setNeedsLayout();
}

void QKPlaceHolderTextView::setText(std::string text) {
  platform::UITextView::setText(std::move(text));
  textChanged();
}

void QKPlaceHolderTextView::textChanged() {
  // Before the first layout there is no label to fade; layoutSubviews() picks the right alpha
  // later.
  if (placeholder_.empty() || !placeHolderLabel_) return;
  auto label = placeHolderLabel_;
  double alpha = text().empty() ? 1 : 0;
  // The block holds the label and not the view, so it does not depend on the view staying alive.
  platform::UIView::animateWithDuration(kFadeDuration, [label, alpha] { label->setAlpha(alpha); });
}

void QKPlaceHolderTextView::layoutSubviews() {
  platform::UITextView::layoutSubviews();
  const auto& inset = textContainerInset();
  // With no side insets a view 200 wide gives 190, starting 5 from the left. The floor of 0 covers
  // views narrower than that.
  double width = std::max(0.0, bounds().width() - (inset.left + inset.right + 10));
  if (!placeholder_.empty()) {
    if (!placeHolderLabel_) {
      placeHolderLabel_ = std::make_shared<platform::UILabel>(
          platform::CGRect{inset.left + 5, inset.top, width, 1});
      placeHolderLabel_->setLineBreakMode(platform::NSLineBreakMode::kByWordWrapping);
      placeHolderLabel_->setNumberOfLines(0);
      placeHolderLabel_->setFont(font() ? font() : platform::UIFont::defaultFont());
      placeHolderLabel_->setBackgroundColor(platform::UIColor::clearColor());
      placeHolderLabel_->setTextColor(placeholderColor_);
      // Starts invisible, so a view that already has text does not flash its placeholder; the last
      // line of the layout shows it when the text is empty.
      placeHolderLabel_->setAlpha(0);
      placeHolderLabel_->setTag(kPlaceHolderLabelTag);
      addSubview(placeHolderLabel_);
    }
    placeHolderLabel_->setText(placeholder_);
    auto fitted = placeHolderLabel_->sizeThatFits({width, 0});
    placeHolderLabel_->setFrame({inset.left + 5, inset.top, width, fitted.height});
    insertSubview(placeHolderLabel_, 0);  // behind the text
  }
  if (text().empty() && !placeholder_.empty() && placeHolderLabel_) placeHolderLabel_->setAlpha(1);
}
