/*
 * Draws the bar in layers, each over the last: the track, the fill for the current progress, then
 * stripes clipped to the fill. Everything is computed from the stored settings at each drawing.
 */
#include "platform/ui/StripedProgressBar.h"

#include <algorithm>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

StripedProgressBar::StripedProgressBar() {
  setBackgroundColor(UIColor::clearColor());
}

void StripedProgressBar::setProgress(double progress, bool) {
  // Kept as given; drawRect limits it to 0 to 1, so 1.5 draws a full bar but still reads back as
  // 1.5.
  progress_ = progress;

}

void StripedProgressBar::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area = bounds();
  if (area.width() <= 0 || area.height() <= 0) return;
  context->saveGState();
  if (!hideTrack_) {
    context->setFillColor(trackTint_);
    context->fillRect(area);
  }
  // The indeterminate bar is full, its stripes telling that work goes on.
  const double shown = indeterminate_ ? 1.0 : std::clamp(progress_, 0.0, 1.0);
  const CGRect fill{area.minX(), area.minY(), area.width() * shown, area.height()};
  if (fill.width() > 0) {
    context->setFillColor(progressTints_.empty() ? trackTint_ : progressTints_.front());
    context->fillRect(fill);
    if (!hideStripes_ && stripesWidth_ > 0) {
      // Stripes start and end outside the fill, so they need the clip; restoreGState lifts it
      // again.
      context->clipToRect(fill);
      context->setFillColor(stripesColor_);
      // A stripe and the gap after it are equally wide.
      const CGFloat step = stripesWidth_ * 2;
      const CGFloat slant = stripesOrientation_ == StripesOrientation::vertical ? 0
                            : stripesOrientation_ == StripesOrientation::right ? area.height()
                                                                               : -area.height();
      // A slanted stripe's top is shifted by one bar height, so the loop runs that much past both
      // ends to leave no bare corner. With height 10 and width 7, stripes start at -10, 4, 18 and
      // so on.
      for (CGFloat x = fill.minX() - area.height(); x < fill.maxX() + area.height(); x += step) {
        context->beginPath();
        context->moveToPoint(x, area.maxY());
        context->addLineToPoint(x + stripesWidth_, area.maxY());
        context->addLineToPoint(x + stripesWidth_ + slant, area.minY());
        context->addLineToPoint(x + slant, area.minY());
        context->closePath();
        context->fillPath();
      }
    }
  }
  context->restoreGState();
}

QK_CLASS(StripedProgressBar, UIView);

}  // namespace platform
