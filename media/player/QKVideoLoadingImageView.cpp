/*
 * Draws a still icon at evenly spaced angles into one animated image and steps through its frames
 * with delayed blocks on the main queue. startTurning creates a shared flag for the run, step
 * queues the next step while that flag is true, and drawRect paints the frame that frame_ selects.
 * stopTurning clears the flag, so a block still waiting from an old run ends even if a new run has
 * begun.
 */
#include "media/player/QKVideoLoadingImageView.h"

#include <chrono>
#include <numbers>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKVideoLoadingImageView, platform::UIImageView);

std::shared_ptr<platform::UIImage> QKVideoLoadingImageView::turningImage(
    const std::shared_ptr<platform::UIImage>& still) {
  if (!still) return nullptr;
  const platform::CGSize size = still->size();
  std::vector<std::shared_ptr<platform::UIImage>> frames;
  for (int i = 0; i < kFrames; ++i) {
    // With 12 frames, each is 30 degrees further on; frame 3 is a quarter turn.
    const double angle = 2 * std::numbers::pi * i / kFrames;
    auto frame = platform::UIGraphicsImageWithDrawing(size, false, still->scale(), [&](platform::CGContext& context) {
      // Rotation is about the origin, so the centre is moved there first and back afterwards;
      // otherwise the icon would swing round its corner.
      context.translateCTM(size.width / 2, size.height / 2);
      context.rotateCTM(angle);
      context.translateCTM(-size.width / 2, -size.height / 2);
      still->drawInContext(context, {0, 0, size.width, size.height});
    });
    if (frame) frames.push_back(frame);
  }
  if (frames.empty()) return still;
  return platform::UIImage::animatedImageWithImages(std::move(frames), kTurnSeconds);
}

QKVideoLoadingImageView::~QKVideoLoadingImageView() { stopTurning(); }

void QKVideoLoadingImageView::startTurning() {
  // A second chain of steps would advance the frames twice as fast.
  if (ticking_) return;
  startAnimating();
  ticking_ = std::make_shared<bool>(true);
  step(ticking_);
}

void QKVideoLoadingImageView::stopTurning() {
  stopAnimating();
  if (!ticking_) return;
  *ticking_ = false;
  ticking_.reset();
}

void QKVideoLoadingImageView::step(const std::shared_ptr<bool>& ticking) {
  const auto& frames = image() ? image()->images() : std::vector<std::shared_ptr<platform::UIImage>>{};
  if (frames.empty()) return;
  // 1.2 seconds over 12 frames is 100 ms a step.
  const auto interval = std::chrono::milliseconds(static_cast<long long>(kTurnSeconds * 1000 / kFrames));
  std::weak_ptr<QKVideoLoadingImageView> weak = sharedAs<QKVideoLoadingImageView>();
  platform::DispatchQueue::main().after(interval, [weak, ticking] {
    if (!*ticking) return;
    auto self = weak.lock();
    if (!self) return;
    const auto count = self->image() ? static_cast<long>(self->image()->images().size()) : 0;
    if (count == 0) return;
    self->frame_ = (self->frame_ + 1) % count;
    self->step(ticking);
  });
}

void QKVideoLoadingImageView::drawRect(const platform::CGRect& rect) const {
  const auto& shown = image();
  if (!shown || shown->images().empty()) return UIImageView::drawRect(rect);
  const auto& frames = shown->images();
  // The modulo keeps the index in range when the image has been replaced by one with fewer frames.
  const auto& frame = frames[static_cast<size_t>(frame_) % frames.size()];
  frame->drawInRect(platform::contentRectForMode(contentMode(), frame->size(), bounds()));
}
