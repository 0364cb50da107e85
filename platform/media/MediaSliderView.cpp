/*
 * Turns touches on a bar into values from 0 to 1 and paints the bar from the values it holds. The
 * recognisers pass a point to the drag and tap methods, which map it through valueAtPoint, store
 * the result and then tell the delegate, if it still lives. Setting values from outside clamps
 * them and tells the delegate nothing, so a player can push its position without hearing it back.
 */
#include "platform/media/MediaSliderView.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace platform {

QK_CLASS(MediaSliderView, UIView);

namespace {
constexpr CGFloat kThumbSize = 14;
}

MediaSliderView::MediaSliderView() {
  setOpaque(false);
  setBackgroundColor(std::nullopt);
}

void MediaSliderView::installGestures() {
  gesturesInstalled_ = true;
  // The view owns its recognisers, so a strong pointer in their blocks would form a cycle and keep
  // the view alive for good.
  std::weak_ptr<MediaSliderView> weak = sharedAs<MediaSliderView>();
  auto tap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& g) {
    auto self = weak.lock();
    if (self && g.state() == UIGestureRecognizerState::Ended) self->tapped(g.locationInView(self.get()));
  });
  auto pan = std::make_shared<UIPanGestureRecognizer>([weak](UIGestureRecognizer& g) {
    auto self = weak.lock();
    if (!self) return;
    const CGPoint point = g.locationInView(self.get());
    if (g.state() == UIGestureRecognizerState::Began) self->dragBegan(point);
    if (g.state() == UIGestureRecognizerState::Changed) self->dragMoved(point);
    if (g.state() == UIGestureRecognizerState::Ended || g.state() == UIGestureRecognizerState::Cancelled) {
      self->dragEnded(point);
    }
  });
  addGestureRecognizer(tap);
  addGestureRecognizer(pan);
}

void MediaSliderView::setValue(float value) {
  // The recognisers need a shared pointer to this view, and no shared owner exists yet while the
  // constructor runs. So they come with the first value set; until then the bar takes no touches.
  if (!gesturesInstalled_) installGestures();
  value_ = std::clamp(value, 0.0f, 1.0f);
}

void MediaSliderView::setBufferValue(float value) { bufferValue_ = std::clamp(value, 0.0f, 1.0f); }

float MediaSliderView::valueAtPoint(const CGPoint& point) const {
  const CGFloat width = bounds().size.width - kThumbSize;
  if (width <= 0) return 0;
  // The thumb's centre travels from 7 to width - 7. In a view 214 wide that leaves 200, so x = 57
  // gives 50 / 200 = 0.25, and touches beyond either end clamp to 0 or 1.
  return static_cast<float>(std::clamp((point.x - kThumbSize / 2) / width, 0.0, 1.0));
}

void MediaSliderView::dragBegan(const CGPoint& point) {
  if (auto delegate = delegate_.lock()) delegate->sliderTouchBegan(valueAtPoint(point));
}

void MediaSliderView::dragMoved(const CGPoint& point) {
  const float value = valueAtPoint(point);
  // Compare before value_ is overwritten, or the direction is lost. An unchanged value counts as
  // forward.
  forward_ = value >= value_;
  value_ = value;
  if (auto delegate = delegate_.lock()) delegate->sliderValueChanged(value_);
}

void MediaSliderView::dragEnded(const CGPoint& point) {
  value_ = valueAtPoint(point);
  if (auto delegate = delegate_.lock()) delegate->sliderTouchEnded(value_);
}

void MediaSliderView::tapped(const CGPoint& point) {
  const float value = valueAtPoint(point);
  forward_ = value >= value_;
  value_ = value;
  if (auto delegate = delegate_.lock()) delegate->sliderTapped(value_);
}

void MediaSliderView::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect all = bounds();
  const CGFloat inset = thumb_ ? kThumbSize / 2 : 0;
  const CGFloat width = std::max<CGFloat>(0, all.size.width - 2 * inset);
  const CGFloat y = (all.size.height - sliderHeight_) / 2;
  // The three tracks start at the same left edge and overlap, so the painting order decides what
  // shows: the played part must come last.
  context->setFillColor(maximumTrack_);
  context->fillRect({inset, y, width, sliderHeight_});
  context->setFillColor(bufferTrack_);
  context->fillRect({inset, y, width * bufferValue_, sliderHeight_});
  context->setFillColor(minimumTrack_);
  context->fillRect({inset, y, width * value_, sliderHeight_});
  if (thumb_ && thumb_->cgImage()) {
    const CGFloat x = inset + width * value_ - kThumbSize / 2;
    context->drawImage({x, (all.size.height - kThumbSize) / 2, kThumbSize, kThumbSize}, *thumb_->cgImage());
  }
}

std::string MediaSliderView::describeSelf() const {
  char text[64];
  std::snprintf(text, sizeof text, " value=%.3f buffer=%.3f%s", value_, bufferValue_, dragging_ ? " dragging" : "");
  return text;
}

}  // namespace platform
