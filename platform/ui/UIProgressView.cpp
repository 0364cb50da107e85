/*
 * Draws a progress bar and a spinning activity indicator into the current graphics context, and
 * draws nothing when there is none. The bar's fill follows a clamped fraction. The spinner keeps
 * only its start time and works out its leading spoke from the main queue's clock at each drawing.
 */
#include "platform/ui/UIProgressView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/ControlColors.h"

namespace platform {

void UIProgressView::setProgress(float progress, bool) {
  progress_ = std::clamp(progress, 0.0f, 1.0f);
}

std::string UIProgressView::describeSelf() const {
  char text[32];
  // The longest %g output for a float in this range is far shorter than the buffer; 0.5 gives "
  // progress=0.5".
  std::snprintf(text, sizeof text, " progress=%g", static_cast<double>(progress_));
  return UIView::describeSelf() + text;
}

void UIProgressView::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area = bounds();
  context->setFillColor(trackTint_.value_or(controlcolors::progressTrack()));
  context->fillRect(area);
  context->setFillColor(progressTint_.value_or(controlcolors::tint()));
  // Drawn over the full track: at progress 0.25 a bar 200 wide is filled for 50.
  context->fillRect({area.minX(), area.minY(), area.width() * progress_, area.height()});
}

int UIActivityIndicatorView::leadingSpoke() const {
  if (!animating_) return 0;
  const auto turned =
      std::chrono::duration_cast<std::chrono::milliseconds>(mainQueueNow() - started_);
  // One full turn takes 1000 ms. Multiplying before dividing keeps the steps within a second: with
  // 12 spokes, 250 ms would give 250 * 12 / 1000 = 3.
  return static_cast<int>((turned.count() * kSpokes / 1000) % kSpokes);
}

void UIActivityIndicatorView::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area = bounds();
  const CGFloat radius = std::min(area.width(), area.height()) / 2;
  // Empty bounds leave no room for spokes.
  if (radius <= 0) return;
  const CGFloat cx = area.midX(), cy = area.midY();
  const int lead = leadingSpoke();
  context->setLineWidth(std::max<CGFloat>(1.5, radius * 0.17));
  context->setLineCap(CGLineCap::kRound);
  const UIColor colour = controlcolors::spinner();
  for (int i = 0; i < kSpokes; ++i) {
    // Spoke 0 points up; the ones behind the leading spoke fade out.
    const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
    // Adding kSpokes keeps the remainder from going negative. With 12 spokes and the lead at 1,
    // spoke 3 would be (1 - 3 + 12) % 12 = 10 behind.
    const int behind = (lead - i + kSpokes) % kSpokes;
    // Runs from 1 at the leading spoke down to 0.25 at the one furthest behind, so no spoke
    // vanishes.
    const CGFloat strength = 1.0 - 0.75 * behind / (kSpokes - 1);
    context->setStrokeColor(
        UIColor::colorWithRed(colour.red(), colour.green(), colour.blue(), strength));
    context->beginPath();
    context->moveToPoint(cx + std::cos(angle) * radius * 0.5, cy + std::sin(angle) * radius * 0.5);
    context->addLineToPoint(cx + std::cos(angle) * radius * 0.9,
                            cy + std::sin(angle) * radius * 0.9);
    context->strokePath();
  }
}

void UIActivityIndicatorView::startAnimating() {
  // A second start while running keeps the old start time, otherwise the spinner would jump back
  // to spoke 0.
  if (!animating_) started_ = mainQueueNow();
  animating_ = true;
  if (hidesWhenStopped_) setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // Hides an idle spinner at once. Passing false doesn't show a hidden one again.
  if (hides && !animating_) setHidden(true);
}

std::string UIActivityIndicatorView::describeSelf() const {
  return UIView::describeSelf() + (animating_ ? " animating" : "");
}

}  // namespace platform
