/*
 * Shows the focus square at a tapped point and takes it away again after a delay. showAtView
 * places the square enlarged and animates it to its normal size; the end of that animation starts
 * a cancellable block which removes it. pendingDismiss_ holds the latest such block, so a new tap
 * can call off the removal planned for the previous one.
 */
#include "transfer/screens/picker/camera/QKImagePickerCameraFoucsView.h"

#include "foundation/ui/QKViewHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"

using platform::CGFloat;

QK_CLASS(QKImagePickerCameraFoucsView, platform::UIView);

void QKImagePickerCancellableBlock::runAfter(const std::shared_ptr<QKImagePickerCancellableBlock>& pending,
                                             double seconds) {
  if (!pending) return;
  platform::DispatchQueue::main().after(
      std::chrono::duration_cast<platform::Clock::duration>(std::chrono::duration<double>(seconds)),
      [pending] {
        // Checked when the time has come, not when the delay starts, so a cancel during the wait
        // still counts.
        if (pending->cancelled_ || !pending->block_) return;
        // Set before the block runs, so a second runAfter on the same object does nothing;
        // isCancelled() is therefore true after a normal run as well.
        pending->cancelled_ = true;  // once
        pending->block_();
      });
}

platform::UIColor qk_imagePickerCameraGreen() { return platform::UIColor::colorWithRed(0.25, 0.73, 0.51, 1.0); }

QKImagePickerCameraFoucsView::QKImagePickerCameraFoucsView(const platform::CGRect& frame) : UIView(frame) {
  setBackgroundColor(platform::UIColor::clearColor());
  _prepare();
}

// The four ticks are made on first use and kept, so _prepare and layoutSubviews work on the same
// views.
const std::shared_ptr<platform::UIView>& QKImagePickerCameraFoucsView::topLine() {
  if (!topLine_) topLine_ = viewWithColor(qk_imagePickerCameraGreen());
  return topLine_;
}
const std::shared_ptr<platform::UIView>& QKImagePickerCameraFoucsView::leftLine() {
  if (!leftLine_) leftLine_ = viewWithColor(qk_imagePickerCameraGreen());
  return leftLine_;
}
const std::shared_ptr<platform::UIView>& QKImagePickerCameraFoucsView::bottomLine() {
  if (!bottomLine_) bottomLine_ = viewWithColor(qk_imagePickerCameraGreen());
  return bottomLine_;
}
const std::shared_ptr<platform::UIView>& QKImagePickerCameraFoucsView::rightLine() {
  if (!rightLine_) rightLine_ = viewWithColor(qk_imagePickerCameraGreen());
  return rightLine_;
}

void QKImagePickerCameraFoucsView::_prepare() {
  layer().setBorderColor(qk_imagePickerCameraGreen());
  layer().setBorderWidth(2);
  addSubview(topLine());
  addSubview(leftLine());
  addSubview(bottomLine());
  addSubview(rightLine());
}

void QKImagePickerCameraFoucsView::layoutSubviews() {
  UIView::layoutSubviews();
  // For a side of 100 the upright ticks sit at x 49.5, the lower one from y 90 to 100; each starts
  // at its edge and reaches 10 inwards.
  const CGFloat w = bounds().width(), h = bounds().height();
  topLine()->setFrame({(w - 1) / 2, 0, 1, 10});
  bottomLine()->setFrame({(w - 1) / 2, h - 10, 1, 10});
  leftLine()->setFrame({0, (h - 1) / 2, 10, 1});
  rightLine()->setFrame({w - 10, (h - 1) / 2, 10, 1});
}

void QKImagePickerCameraFoucsView::showAtView(const std::shared_ptr<platform::UIView>& view,
                                              const platform::CGPoint& point) {
  if (!view) return;
  // Must come first: the old block would otherwise remove the square from its new place.
  if (pendingDismiss_) pendingDismiss_->cancel();
  pendingDismiss_.reset();
  if (superview()) {
    layer().removeAllAnimations();
    removeFromSuperview();
  }
  // The view owns the block through pendingDismiss_; a strong reference in the block would keep
  // both alive for good.
  std::weak_ptr<QKImagePickerCameraFoucsView> weak = sharedAs<QKImagePickerCameraFoucsView>();
  auto dismiss = QKImagePickerCancellableBlock::blockWith([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->setAlpha(0);
    self->removeFromSuperview();
  });
  pendingDismiss_ = dismiss;
  view->addSubview(sharedAs<platform::UIView>());
  setCenter(point);
  // Starts 125 across and shrinks to 100 around the same centre.
  setTransform(platform::CGAffineTransform{1.25, 0, 0, 1.25, 0, 0});
  setAlpha(1);
  platform::UIView::animateWithDuration(
      kShrinkDuration, [weak] {
        if (auto self = weak.lock()) self->setTransform(platform::CGAffineTransform::identity());
      },
      [dismiss](bool finished) {
        // The half second counts from the end of the shrinking, and a shrink that was cut short
        // starts no removal.
        if (finished) QKImagePickerCancellableBlock::runAfter(dismiss, kShowDuration);
      });
}
