/*
 * Shows a level with its icon and hides itself again after a delay. Each update shows the view,
 * cancels the hiding that the previous update queued and queues a new one, so a run of quick
 * changes keeps it visible. The view starts hidden and appears with the first update.
 */
#include "platform/media/MediaVolumeBrightnessView.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaTimeFormatter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

namespace platform {

QK_CLASS(MediaLoadingView, UIActivityIndicatorView);
QK_CLASS(MediaVolumeBrightnessView, UIView);

MediaVolumeBrightnessView::MediaVolumeBrightnessView()
    : iconImageView_(std::make_shared<UIImageView>()), progressView_(std::make_shared<UIProgressView>()) {
  setBackgroundColor(UIColor::colorWithWhite(0, 0.7));
  layer().setCornerRadius(4);
  setClipsToBounds(true);
  setHidden(true);
  progressView_->setProgressTintColor(UIColor::whiteColor());
  progressView_->setTrackTintColor(UIColor::colorWithWhite(1, 0.3));
  addSubview(iconImageView_);
  addSubview(progressView_);
}

void MediaVolumeBrightnessView::updateProgress(float progress, MediaVolumeBrightnessType type) {
  type_ = type;
  progress = std::clamp(progress, 0.0f, 1.0f);
  progressView_->setProgress(progress);
  iconImageView_->setImage(UIImage::imageNamed(type == MediaVolumeBrightnessType::Volume ? media_images::kVolume
                                                                                          : media_images::kBrightness));
  setHidden(false);
  setAlpha(1);
  setNeedsLayout();
  // A queued block can't be taken back, so each one shares a flag with the view. Raising the old
  // flag makes the earlier block do nothing: with updates at 0 s and 0.6 s, the block due at 1 s
  // is skipped and the view hides at 1.6 s.
  if (hideCancelled_) *hideCancelled_ = true;
  auto cancelled = std::make_shared<bool>(false);
  hideCancelled_ = cancelled;
  // Held weakly, so a pending hiding doesn't keep a discarded view alive.
  std::weak_ptr<MediaVolumeBrightnessView> weak = sharedAs<MediaVolumeBrightnessView>();
  DispatchQueue::main().after(std::chrono::milliseconds(static_cast<long long>(kShownSeconds * 1000)),
                              [weak, cancelled] {
                                if (*cancelled) return;
                                if (auto self = weak.lock()) self->setHidden(true);
                              });
}

float MediaVolumeBrightnessView::progress() const { return progressView_->progress(); }

void MediaVolumeBrightnessView::layoutSubviews() {
  const CGRect all = bounds();
  iconImageView_->setFrame({(all.size.width - 32) / 2, 10, 32, 32});
  progressView_->setFrame({16, all.size.height - 22, all.size.width - 32, 2});
}

}  // namespace platform
