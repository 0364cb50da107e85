/*
 * Turns a percentage into a water level and a wave height, and moves the waves with a display
 * link. setPresent stores the values and starts the link, action shifts the phase offset b_ on a
 * refresh, and drawRect reads level, amplitude and offset to fill two sine shapes. wasInWindow_
 * remembers whether the view has been on screen, which decides when the link is stopped.
 */
#include "ui/screens/QKWaveView.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIWindow.h"

QK_CLASS(QKWaveView, platform::UIView);

QKWaveView::QKWaveView(const platform::CGRect& frame) : platform::UIView(frame) {
  setBackgroundColor(platform::UIColor::clearColor());
  setOpaque(false);
}

QKWaveView::~QKWaveView() {
  // The run loop holds a link until it is invalidated.
  if (displayLink_) displayLink_->invalidate();
}

platform::UIColor QKWaveView::defaultFrontColor() {
  return platform::UIColor::colorWithRed(108.0 / 255, 179.0 / 255, 223.0 / 255);
}

platform::UIColor QKWaveView::defaultBackColor() {
  return platform::UIColor::colorWithRed(53.0 / 255, 132.0 / 255, 214.0 / 255);
}

void QKWaveView::setPresent(double percentage) {
  present_ = percentage / 100;
  started_ = true;
  createTimer();
  // At 50 percent and a height of 80 this gives 0.5 * 80 * 0.3 = 12 points.
  A_ = present_ * frame().height() * 0.3;
}

void QKWaveView::createTimer() {
  // A later progress keeps the running link; a second one would shift the waves twice per refresh.
  if (displayLink_) return;
  // Weak, because the run loop holds the link and the link holds this block: a strong pointer
  // would keep the view from ever being destroyed.
  std::weak_ptr<QKWaveView> weak = sharedAs<QKWaveView>();
  displayLink_ = platform::CADisplayLink::displayLinkWithBlock([weak](platform::CADisplayLink&) {
    if (auto self = weak.lock()) self->action();
  });
  displayLink_->addToRunLoop();
}

void QKWaveView::stopTimer() {
  if (!displayLink_) return;
  displayLink_->invalidate();
  displayLink_ = nullptr;
}

void QKWaveView::action() {
  // Off screen nobody sees the waves: a view that has left its window (or
  // whose ancestor has) stops refreshing.
  bool inWindow = window() != nullptr;
  // A view that was never in a window keeps its link, so progress may be set before the view is
  // added.
  if (!inWindow && wasInWindow_) {
    wasInWindow_ = false;
    stopTimer();
    return;
  }
  wasInWindow_ = inWindow;
  b_ += 10;
  // Two widths are whole turns for both waves (4 pi and 2 pi), so going back to 0 does not show. A
  // width of 100 wraps after 20 refreshes.
  if (b_ >= 2 * frame().width()) b_ = 0;
  ++redrawRequests_;
}

void QKWaveView::didMoveToSuperview() {
  if (window()) {
    wasInWindow_ = true;
    // Before the first progress there is nothing to animate, so the link waits for setPresent.
    if (started_) createTimer();
  } else if (wasInWindow_) {
    wasInWindow_ = false;
    stopTimer();
  }
}

void QKWaveView::drawRect(const platform::CGRect& rect) const {
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!context) return;
  if (!backColor_) backColor_ = defaultBackColor();
  if (!frontColor_) frontColor_ = defaultFrontColor();
  float width = static_cast<float>(rect.width());
  float height = static_cast<float>(rect.height());
  // The width divides the step and both phases below.
  if (width <= 0) return;
  // y grows downwards: a fraction of 0.25 in a height of 80 puts the level at 60.
  float level = height * (1 - static_cast<float>(present_));
  float amplitude = static_cast<float>(A_);
  // 3 pi across the width shows one and a half waves.
  float step = static_cast<float>(3 * std::numbers::pi) / width;
  float b = static_cast<float>(b_);
  auto wave = [&](const platform::UIColor& color, float phase) {
    context->setLineWidth(1);
    context->setFillColor(color);
    context->beginPath();
    context->moveToPoint(0, level);
    for (float x = 0; x <= width; x += 1) {
      float y =
          amplitude * static_cast<float>(std::sin(static_cast<double>(x * step + phase))) + level;
      context->addLineToPoint(x, y);
    }
    context->addLineToPoint(width, height);
    context->addLineToPoint(0, height);
    context->closePath();
    context->fillPath();
  };
  float pi = static_cast<float>(std::numbers::pi);
  // The back wave is filled first so the front one covers it. It also moves twice as fast: 2 pi
  // per width against pi.
  wave(*backColor_, 2 * pi * b / width);
  wave(*frontColor_, pi * (b / width + 1));
}
