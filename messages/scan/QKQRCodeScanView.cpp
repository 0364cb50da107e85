/*
 * Draws the dimmed overlay with its clear square, corner marks and hint, and runs the line that
 * moves down the square. One geometry calculation serves both layout and drawing, so the painted
 * square, the hint and the line's path agree. Layout hands the square to the animation view, which
 * reads it at the beginning of each pass. A pass schedules the next one after a pause, and a
 * generation number cuts that chain when the line is stopped.
 */
#include "messages/scan/QKQRCodeScanView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/CALayer.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKQRCodeScanAnimationView, platform::UIImageView);
QK_CLASS(QKQRCodeScanLineAnimationView, QKQRCodeScanAnimationView);
QK_CLASS(QKQRCodeScanGridAnimationView, QKQRCodeScanAnimationView);
QK_CLASS(QKQRCodeScanView, platform::UIView);

using platform::CGPoint;
using platform::CGRect;

// The moving line -----------------------------------------------------------------------

QKQRCodeScanLineAnimationView::~QKQRCodeScanLineAnimationView() { ++generation_; }

// A second start while scanning does nothing, which keeps a single chain of passes. The scanning
// flag must be set before runPass, which returns at once without it. With no image the line counts
// as scanning but no pass begins.
void QKQRCodeScanLineAnimationView::startScanAnimation() {
  if (isScanning()) return;
  setScanning(true);
  setHidden(false);
  if (image()) runPass();
}

void QKQRCodeScanLineAnimationView::stopScanAnimation() {
  setScanning(false);
  // Invalidates the callback still waiting from this run. If a start follows within the 0.3 second
  // pause, the old callback carries generation 0 against the current 1 and is dropped; otherwise
  // two chains would run side by side.
  ++generation_;
  setHidden(true);
}

void QKQRCodeScanLineAnimationView::runPass() {
  if (!isScanning() || !image()) return;
  ++passes_;
  const CGRect r = scanRect();
  const auto size = image()->size();
  // Keeps the image's proportions at the square's width: 300 x 6 in 255 gives 5.1. An image of
  // zero width gives height 0 instead of a division by zero.
  const double lineHeight = size.width > 0 ? r.width() * size.height / size.width : 0;
  // Starts one line height below the square's top, outside the animation block so that it applies
  // at once. For the square at 206 the line goes from 211.1 to 455.9, where its lower edge meets
  // 461.
  setFrame(CGRect(r.minX(), r.minY() + lineHeight, r.width(), lineHeight));
  setAlpha(0);
  // The callbacks hold the view weakly, so a pending pass does not keep it alive after its owner
  // has let go.
  std::weak_ptr<QKQRCodeScanLineAnimationView> weak = sharedAs<QKQRCodeScanLineAnimationView>();
  const long generation = generation_;
  platform::UIView::animateWithDuration(
      kPassSeconds,
      [weak, r, lineHeight] {
        if (auto self = weak.lock()) {
          self->setAlpha(1);
          self->setFrame(CGRect(r.minX(), r.minY() + r.height() - lineHeight, r.width(), lineHeight));
        }
      },
      [weak, generation](bool) {
        platform::DispatchQueue::main().after(
            std::chrono::milliseconds(static_cast<int>(kPauseSeconds * 1000)), [weak, generation] {
              auto self = weak.lock();
              // Checked after the pause, so a stop during either the pass or the pause ends the
              // chain.
              if (self && self->generation_ == generation) self->runPass();
            });
      });
}

// The overlay ---------------------------------------------------------------------------

std::shared_ptr<QKQRCodeScanView> QKQRCodeScanView::initWithFrame(const CGRect& frame,
                                                                  std::shared_ptr<QKQRCodeScanViewStyle> style) {
  auto view = std::make_shared<QKQRCodeScanView>();
  view->setFrame(frame);
  // The style has to be in place before animationView() is called below, since that method makes
  // nothing without one.
  view->style_ = style ? std::move(style) : std::make_shared<QKQRCodeScanViewStyle>();
  view->setBackgroundColor(platform::UIColor::clearColor());
  if (auto animation = view->animationView()) view->addSubview(animation);
  if (view->style_->showTipsLabel) {
    auto label = std::make_shared<platform::UILabel>();
    label->setBackgroundColor(view->style_->tipBackgroundColor);
    label->setTextColor(platform::UIColor::whiteColor());
    label->setTextAlignment(platform::NSTextAlignment::kCenter);
    label->setFont(view->style_->tipFont);
    label->layer().setCornerRadius(view->style_->tipBackgroudHeight / 2);
    // Clipping is what makes the label's background follow the rounded corners; a radius of half
    // the height gives round ends.
    label->setClipsToBounds(true);
    label->setText(view->style_->tipString);
    view->tipsLabel_ = label;
    view->addSubview(label);
  }
  return view;
}

const std::shared_ptr<QKQRCodeScanAnimationView>& QKQRCodeScanView::animationView() {
  // The flag, not the pointer, records that the choice was made, because a style without animation
  // leaves the pointer null. The kind and image are read once, so later changes to the style do
  // not reach the view.
  if (!animationViewMade_ && style_) {
    animationViewMade_ = true;
    const long kind = style_->scanViewAnimation;
    if (kind == 1) {
      animationView_ = std::make_shared<QKQRCodeScanLineAnimationView>();
    } else if (kind == 2 || kind == 3) {
      animationView_ = std::make_shared<QKQRCodeScanGridAnimationView>();
    }
    if (animationView_) animationView_->setImage(style_->scanAnimationImage);
  }
  return animationView_;
}

void QKQRCodeScanView::startScanAnimation() {
  if (auto animation = animationView()) animation->startScanAnimation();
}

void QKQRCodeScanView::stopScanAnimation() {
  if (auto animation = animationView()) animation->stopScanAnimation();
}

QKQRCodeScanView::Geometry QKQRCodeScanView::geometryInSize(double width, double height) const {
  Geometry g;
  const auto& s = *style_;
  g.square = s.cameraRetangleInSize(width, height);
  const double m = g.square.minX(), t = g.square.minY(), w = g.square.width(), h = g.square.height();
  // Relies on the square being centred: the right band reuses the left margin and the lower band
  // the upper height. At 375 x 667 these are 60 and 206, and 461 + 206 closes at 667.
  g.maskBands = {CGRect(0, 0, width, t), CGRect(0, t, m, h), CGRect(width - m, t, m, h), CGRect(0, t + h, width, t)};
  g.tips = CGRect(m, t + h + 24, w, s.tipBackgroudHeight);
  const double L = s.angleLineWidthForCameraRetangle;
  // Positive d moves the mark lines outward and negative d inward. For L = 6, style 0 gives -3,
  // style 1 gives 2 and any other value 0.
  const double d = s.angleStyle == 0 ? -L / 2 : s.angleStyle == 1 ? L / 3 : 0;
  g.top = t - d;
  g.bottom = t + h + d;
  g.left = m - d;
  g.right = width - m + d;
  const double aw = s.angleWidthForCameraRetangle, ah = s.angleHeightForCameraRetangle;
  // Each leg starts half a line width beyond its corner, so that the two
  // legs of a corner meet without a notch.
  for (const double y : {g.top, g.bottom}) {
    // The sign points from the mark towards the middle of the square: down at the top, up at the
    // bottom. With a bottom line at 461, L = 6 and ah = 24, the vertical leg runs from 464 to 437.
    const double inward = y == g.top ? 1 : -1;
    g.legs.push_back({platform::CGPointMake(g.left - L / 2, y), platform::CGPointMake(g.left + aw, y)});
    g.legs.push_back({platform::CGPointMake(g.left, y - inward * L / 2), platform::CGPointMake(g.left, y + inward * ah)});
    g.legs.push_back({platform::CGPointMake(g.right + L / 2, y), platform::CGPointMake(g.right - aw, y)});
    g.legs.push_back({platform::CGPointMake(g.right, y - inward * L / 2), platform::CGPointMake(g.right, y + inward * ah)});
  }
  return g;
}

void QKQRCodeScanView::layoutSubviews() {
  const auto bounds = this->bounds();
  const auto g = geometryInSize(bounds.width(), bounds.height());
  // Uses the member rather than the accessor, so layout does not create an animation view. The new
  // rectangle takes effect with the next pass; one already running keeps its own.
  if (animationView_) animationView_->setScanRect(g.square);
  if (tipsLabel_) tipsLabel_->setFrame(g.tips);
}

void QKQRCodeScanView::drawRect(const CGRect& rect) const {
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!context || !style_) return;
  const auto g = geometryInSize(rect.width(), rect.height());
  context->setFillColor(style_->maskBackgroudColor);
  // The mask goes first so that the outline and the corner legs are painted over it at full
  // strength.
  for (const auto& band : g.maskBands) context->fillRect(band);
  if (style_->showCameraRetangle) {
    context->setStrokeColor(style_->lineColorForCameraRetangle);
    context->setLineWidth(1);
    context->strokeRect(g.square);
  }
  context->setStrokeColor(style_->angleColorForCameraRetangle);
  context->setLineWidth(style_->angleLineWidthForCameraRetangle);
  for (const auto& [from, to] : g.legs) {
    context->beginPath();
    context->moveToPoint(from.x, from.y);
    context->addLineToPoint(to.x, to.y);
    context->strokePath();
  }
}
