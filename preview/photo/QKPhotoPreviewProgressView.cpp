/*
 * Shows loading progress as a ring that either spins or fills, with an optional percentage in its
 * middle. The ring layer sits in a background layer, which together with the label is attached to
 * a replaceable background view. Amounts enter through setProgress, which ends any spinning,
 * updates the arc and the label, and at 1 schedules the finish that calls animationDidStopBlock
 * and hides the view. Geometry is worked out in layoutSubviews, so a new radius takes effect at
 * the next layout pass.
 */
#include "preview/photo/QKPhotoPreviewProgressView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/UILabel.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewRingLayer, platform::CALayer);
QK_CLASS(QKPhotoPreviewProgressView, platform::UIView);

void QKPhotoPreviewRingLayer::drawInContext(CGContext& context) const {
  CALayer::drawInContext(context);
  // An empty or reversed arc, or a missing colour, draws nothing; this is how the ring looks at
  // amount 0.
  if (strokeEnd <= strokeStart || !strokeColor) return;
  // Angle 0 points right, so a quarter turn back puts the start at the top. With strokeStart 0 and
  // strokeEnd 0.25 the arc runs from -90 to 0 degrees, the upper right quarter.
  const double top = -std::numbers::pi / 2;
  context.saveGState();
  context.setStrokeColor(*strokeColor);
  context.setLineWidth(lineWidth);
  context.setLineCap(CGLineCap::kButt);
  context.beginPath();
  context.addArc(centre.x, centre.y, radius, top + 2 * std::numbers::pi * strokeStart,
                 top + 2 * std::numbers::pi * strokeEnd, false);  // false: clockwise on screen (y grows down)
  context.strokePath();
  context.restoreGState();
}

QKPhotoPreviewProgressView::QKPhotoPreviewProgressView(const CGRect& frame) : UIView(frame) {
  setBackgroundColor(UIColor::clearColor());
  progressLayer()->lineWidth = 3;
  // Set before setBackgroundView, which creates the label: a new label takes its text colour from
  // tintColor, and that reads this stroke colour.
  progressLayer()->strokeColor = UIColor::colorWithRed(181 / 255.0, 182 / 255.0, 183 / 255.0, 1);
  backgroundLayer()->addSublayer(progressLayer());
  setBackgroundView(_defaultBackgroundView());
}

std::shared_ptr<UIView> QKPhotoPreviewProgressView::_defaultBackgroundView() {
  auto background = std::make_shared<UIView>();
  background->setBackgroundColor(UIColor::clearColor());
  return background;
}

const std::shared_ptr<CALayer>& QKPhotoPreviewProgressView::backgroundLayer() const {
  if (!backgroundLayer_) {
    backgroundLayer_ = std::make_shared<CALayer>();
    backgroundLayer_->setBackgroundColor(UIColor::clearColor());
  }
  return backgroundLayer_;
}

// Created on first use, also from const getters such as lineWidth, hence the mutable member.
const std::shared_ptr<QKPhotoPreviewRingLayer>& QKPhotoPreviewProgressView::progressLayer() const {
  if (!progressLayer_) progressLayer_ = std::make_shared<QKPhotoPreviewRingLayer>();
  return progressLayer_;
}

const std::shared_ptr<UILabel>& QKPhotoPreviewProgressView::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<UILabel>();
    textLabel_->setTextAlignment(NSTextAlignment::kCenter);
    textLabel_->setTextColor(tintColor());
    textLabel_->setFont(UIFont::systemFontOfSize(12));
    textLabel_->setHidden(true);
  }
  return textLabel_;
}

UIColor QKPhotoPreviewProgressView::tintColor() const {
  return progressLayer()->strokeColor.value_or(UIColor::whiteColor());
}

void QKPhotoPreviewProgressView::setTintColor(const UIColor& color) { progressLayer()->strokeColor = color; }

void QKPhotoPreviewProgressView::setLineWidth(double width) { progressLayer()->lineWidth = width; }

void QKPhotoPreviewProgressView::setRadius(double radius) {
  radius_ = radius;
  setNeedsLayout();
}

void QKPhotoPreviewProgressView::setShowsText(bool shows) {
  showsText_ = shows;
  _layoutTextLabel();
}

void QKPhotoPreviewProgressView::setBackgroundView(std::shared_ptr<UIView> view) {
  if (backgroundView_ && backgroundView_->superview()) backgroundView_->removeFromSuperview();
  if (!view) return;
  view->setFrame(bounds());
  // The background layer and the label are shared by successive background views: adding them here
  // moves them out of the previous one.
  view->layer().addSublayer(backgroundLayer());
  view->addSubview(textLabel());
  addSubview(view);
  backgroundView_ = std::move(view);
}

void QKPhotoPreviewProgressView::layoutSubviews() {
  UIView::layoutSubviews();
  // Resized before its bounds are read below, since the ring is centred in them.
  if (backgroundView_) backgroundView_->setFrame(bounds());
  const CGRect area = backgroundView_ ? backgroundView_->bounds() : bounds();
  backgroundLayer()->setFrame(area);
  progressLayer()->setFrame({{0, 0}, area.size});
  progressLayer()->centre = {area.midX(), area.midY()};
  // The layer wants the radius of the stroke's middle line, so half the width is added to keep
  // radius_ as the inner edge: 20 with a width of 3 gives 21.5.
  progressLayer()->radius = radius_ + lineWidth() / 2;
  _layoutTextLabel();
}

void QKPhotoPreviewProgressView::setIndeterminate(bool indeterminate) {
  // A repeated call must not reset the arc or add the spin again.
  if (indeterminate == indeterminate_) return;
  indeterminate_ = indeterminate;
  setHidden(false);
  if (indeterminate) {
    // A gap at the start; half a turn every half second, without end.
    progressLayer()->strokeStart = 0.1;
    progressLayer()->strokeEnd = 1;
    auto spin = CABasicAnimation::animationWithKeyPath(kRotationKey);
    spin->setToValue(std::numbers::pi);
    spin->setDuration(0.5);
    // Each repeat carries on from the angle where the last one ended; without this the ring would
    // jump back to 0 every half second.
    spin->setCumulative(true);
    spin->setRepeatCount(HUGE_VALF);
    // The spin is put on the background layer, which carries the ring. The label belongs to the
    // background view instead, so it does not turn.
    backgroundLayer()->addAnimation(spin, kRotationKey);
  } else {
    progressLayer()->strokeStart = 0;
    progressLayer()->strokeEnd = 0;
    backgroundLayer()->removeAllAnimations();
  }
  _layoutTextLabel();
}

void QKPhotoPreviewProgressView::setProgress(double value, bool /*animated*/) {
  // Must come before the arc is set below, because leaving the spinning mode resets strokeEnd to
  // 0.
  if (indeterminate_) setIndeterminate(false);
  // Further reports of a finished amount stop here, so the finish is not scheduled a second time.
  if (progress_ >= 1 && value >= 1) {
    progress_ = 1;
    return;
  }
  // Out-of-range amounts are pulled to the nearest end: 1.3 counts as 1 and finishes, -0.2 counts
  // as 0.
  const double p = std::clamp(value, 0.0, 1.0);
  if (p > 0) setHidden(false);
  progressLayer()->strokeEnd = p;
  // The cast cuts off decimals, so 0.456 shows "45%" and "100%" appears only at a full 1.
  textLabel()->setText(std::to_string(static_cast<int>(p * 100)) + "%");
  _layoutTextLabel();
  progress_ = p;
  if (p >= 1) _performFinishAnimation();
}

void QKPhotoPreviewProgressView::_layoutTextLabel() {
  auto& label = textLabel();
  label->setHidden(!showsText_ || indeterminate_);
  if (label->isHidden()) return;
  label->setTextColor(textColor.value_or(tintColor()));
  if (textSize > 0) label->setFont(UIFont::systemFontOfSize(textSize));
  // Needs the final text and font, and has to precede the centring, which depends on the label's
  // size.
  label->sizeToFit();
  const CGRect area = backgroundView_ ? backgroundView_->bounds() : bounds();
  label->setCenter({area.midX(), area.midY()});
}

// The ring opens outward over 0.4 s, 0.4 s after the amount reached 1.
void QKPhotoPreviewProgressView::_performFinishAnimation() {
  opening_ = true;
  // Held weakly, so a pending finish does not keep a discarded view alive.
  std::weak_ptr<QKPhotoPreviewProgressView> weak = sharedAs<QKPhotoPreviewProgressView>();
  DispatchQueue::main().after(std::chrono::milliseconds(800), [weak] {
    if (auto self = weak.lock()) self->animationDidStop(true);
  });
}

void QKPhotoPreviewProgressView::animationDidStop(bool) {
  // The flag lets one finish through: if this is called before the delay runs out, the delayed
  // call finds opening_ false and does nothing.
  if (!opening_) return;
  opening_ = false;
  // Called while the view is still showing; it is hidden right afterwards.
  if (animationDidStopBlock) animationDidStopBlock();
  setHidden(true);
}
