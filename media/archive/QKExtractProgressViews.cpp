/*
 * Builds and lays out three progress displays that share one pattern: a bar and a label whose
 * frames are recomputed from the view's bounds. The panel and the strip show just the values they
 * are given, while the card also drives itself with a repeating timer. Its path runs from
 * startAnimating through tick to updateMessageWithProgress, which writes the bar and the text and
 * asks for a new layout. In the panel and the card the text may wrap, so its measured height
 * decides the height of the centred block.
 */
#include "media/archive/QKExtractProgressViews.h"

#include <algorithm>
#include <cstdio>

#include "foundation/ui/QKColorHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

QK_CLASS(QKExtractContentView, platform::UIView);
QK_CLASS(QKPackagePreviewExtractingView, platform::UIView);
QK_CLASS(QKUnzipProgressView, platform::UIView);

using platform::CGFloat;

namespace {

// Shared by the panel and the card; the strip sets its own colours in its constructor.
void styleArchiveBar(platform::UIProgressView& bar) {
  bar.setProgressTintColor(qk_colorWithRGB(0x0A64FA));
  bar.setTrackTintColor(qk_colorWithRGB(0xE8EBEF));
}

}  // namespace

QKExtractContentView::QKExtractContentView() {
  setBackgroundColor(platform::UIColor::whiteColor());
  styleArchiveBar(*progressView_);
  // Zero means no line limit, which lets a long message wrap and lets layoutSubviews measure its
  // full height.
  textLabel_->setNumberOfLines(0);
  textLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  textLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  textLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  containerView_->addSubview(progressView_);
  containerView_->addSubview(textLabel_);
  addSubview(containerView_);
}

void QKExtractContentView::updateMessage(const std::string& message) {
  textLabel_->setText(message);
  // A new message can wrap to a different number of lines, which moves the whole centred block.
  setNeedsLayout();
}

// Centres bar, a gap of 25 and text as one block with 40 points free on either side. In a view 375
// wide the block is 295 wide; below 80 the width is held at 0 instead of turning negative.
void QKExtractContentView::layoutSubviews() {
  const CGFloat width = std::max<CGFloat>(0, bounds().width() - 80);
  const CGFloat bar = platform::UIProgressView::kHeight;
  const CGFloat text = textLabel_->sizeThatFits({width, 0}).height;
  const CGFloat height = bar + 25 + text;
  containerView_->setFrame({40, bounds().midY() - height / 2, width, height});
  progressView_->setFrame({0, 0, width, bar});
  textLabel_->setFrame({0, bar + 25, width, text});
}

QKPackagePreviewExtractingView::QKPackagePreviewExtractingView() {
  contentView_->setBackgroundColor(platform::UIColor::whiteColor());
  contentView_->layer().setCornerRadius(4);
  contentView_->layer().setShadowColor(platform::UIColor::blackColor());
  contentView_->layer().setShadowOffset({0, 4});
  contentView_->layer().setShadowOpacity(0.16f);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  messageLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  messageLabel_->setTextColor(qk_colorWithRGB(0x1B2733));
  styleArchiveBar(*progressView_);
  contentView_->addSubview(messageLabel_);
  contentView_->addSubview(progressView_);
  addSubview(contentView_);
}

// A repeating timer can outlive the view that scheduled it, so it is ended here in case
// stopAnimating was not called.
QKPackagePreviewExtractingView::~QKPackagePreviewExtractingView() {
  if (timer_) timer_->invalidate();
}

// Covers the given view at its present size; a null view is ignored. Showing does not start the
// estimate, which needs a separate startAnimating.
void QKPackagePreviewExtractingView::showInView(const std::shared_ptr<platform::UIView>& view) {
  if (!view) return;
  setFrame(view->bounds());
  view->addSubview(sharedAs<platform::UIView>());
}

void QKPackagePreviewExtractingView::startAnimating() {
  progress_ = 0;
  // The view owns the timer and the timer owns this callback, so a strong capture would form a
  // cycle and the destructor would never run.
  std::weak_ptr<QKPackagePreviewExtractingView> weak = sharedAs<QKPackagePreviewExtractingView>();
  timer_ = platform::NSTimer::scheduledTimerWithTimeInterval(kTickInterval, true, [weak](platform::NSTimer&) {
    if (auto self = weak.lock()) self->tick();
  });
  // Ticks once at once, so the card shows a message before the first interval has passed.
  timer_->fire();
}

void QKPackagePreviewExtractingView::tick() {
  progress_ = progress_ + kStep;
  // The timer is dropped on the tick that reaches the limit, yet the line after the block still
  // shows that last value.
  if (progress_ >= kStop && timer_) {
    timer_->invalidate();
    timer_.reset();
  }
  updateMessageWithProgress(progress_);
}

// May be called repeatedly or after the estimate has ended. The progress and the text stay as they
// were, and the card is not taken off its parent.
void QKPackagePreviewExtractingView::stopAnimating() {
  if (timer_ && timer_->isValid()) timer_->invalidate();
  timer_.reset();
}

// Shows a value without storing it in progress_, so the next tick overwrites it with the estimate.
// The percentage is rounded to a whole number, 0.256 giving 26%, and is joined straight onto the
// message, which must bring its own trailing space.
void QKPackagePreviewExtractingView::updateMessageWithProgress(float progress) {
  progressView_->setProgress(progress);
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.f%%", static_cast<double>(progress * 100.0f));
  messageLabel_->setText(extractingMessage_ + percent);
  setNeedsLayout();
}

// In a view 375 wide the card is 307 wide and its content 277. The height is 78 points of fixed
// gaps (25, 25 and 28) plus the text and the bar.
void QKPackagePreviewExtractingView::layoutSubviews() {
  const CGFloat width = std::max<CGFloat>(0, bounds().width() - 68);
  const CGFloat inner = std::max<CGFloat>(0, width - 30);
  const CGFloat text = messageLabel_->sizeThatFits({inner, 0}).height;
  const CGFloat bar = platform::UIProgressView::kHeight;
  const CGFloat height = 25 + text + 25 + bar + 28;
  contentView_->setFrame({34, bounds().midY() - height / 2, width, height});
  messageLabel_->setFrame({15, 25, inner, text});
  progressView_->setFrame({15, 25 + text + 25, inner, bar});
}

QKUnzipProgressView::QKUnzipProgressView() {
  progressView_->setProgressTintColor(qk_colorWithRGB(0x2DCC71));
  progressView_->setTrackTintColor(qk_colorWithRGB(0x637282));
  textLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  textLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  textLabel_->setTextColor(platform::UIColor::whiteColor());
  addSubview(progressView_);
  // Added after the bar so that the text is drawn on top of it.
  addSubview(textLabel_);
}

void QKUnzipProgressView::layoutSubviews() {
  progressView_->setFrame(bounds());
  // The label keeps 40 points free at both ends, while the bar beneath runs the full width.
  textLabel_->setFrame({40, 0, std::max<CGFloat>(0, bounds().width() - 80), bounds().height()});
}
