/*
 * Paints the drop area by hand: a dark background clipped to a quarter disc by a shape layer, with
 * a title and two rings drawn on top. The highlight and the bounds decide the disc and ring sizes,
 * which are worked out again whenever either may have changed. The style decides the background
 * and the title.
 */
#include "preview/float/QKFloatAreaView.h"

#include <cmath>

#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIImpactFeedbackGenerator.h"

QK_CLASS(QKFloatAreaView, platform::UIView);

namespace {

// About the rings' centre line, wide enough for the full area's longer
// title on two lines: the desktop's font is wider than the phone's.
const platform::CGRect kFloatAreaTitleRect{42.5, 93.5, 90, 26};
// The title's middle, 42.5 + 90 / 2, is the same 87.5; move one and the other must follow.
const platform::CGPoint kFloatAreaRingCentre{87.5, 73};

}  // namespace

QKFloatAreaView::QKFloatAreaView(const platform::CGRect& frame) {
  setFrame(frame);
  setBackgroundColor(platform::UIColor::blackColor());
  // The frame is already set by now, as the disc is built from the bounds.
  title_ = QKUnity::getLocalizedString(std::string(kTitleKey));
  layer().setMask(disc_);
  applyHighlightSizes();
}

void QKFloatAreaView::setHighlight(bool highlight) {
  // Compared before the field is overwritten, so a repeated true while the finger stays gives no
  // second tap.
  const bool turnedOn = highlight && !highlight_;
  highlight_ = highlight;
  applyHighlightSizes();
  if (turnedOn) platform::UIImpactFeedbackGenerator(platform::UIImpactFeedbackStyle::Medium).impactOccurred();
}

void QKFloatAreaView::setFloatAreaStyle(unsigned long style) {
  floatAreaStyle_ = style;
  setBackgroundColor(platform::UIColor::colorWithRed(27.0 / 255, 39.0 / 255, 51.0 / 255, 0.9));
  // Any style but 0 takes the full title, and a title given by setTitle is replaced.
  title_ = QKUnity::getLocalizedString(std::string(style == 0 ? kTitleKey : kFullTitleKey));
}

void QKFloatAreaView::applyHighlightSizes() {
  radiusZero_ = highlight_ ? 22 : 17.5;
  radiusOne_ = 11.5;
  kCoef_ = highlight_ ? 1.0 : 0.95;
  const platform::CGFloat w = bounds().width();
  platform::UIBezierPath disc;
  // The width serves both axes, so the view is meant to be square. With a side of 138 the centre
  // is (138, 138) and the radius 131.1, or 138 when lit; the arc runs from the left point (6.9,
  // 138) up to (138, 6.9).
  disc.addArcWithCenter({w, w}, w * kCoef_, M_PI, 1.5 * M_PI, true);
  disc.addLineToPoint({w, w});
  disc.closePath();
  disc_->setFrame(bounds());
  disc_->setBezierPath(disc);
}

void QKFloatAreaView::layoutSubviews() {
  UIView::layoutSubviews();
  applyHighlightSizes();
}

void QKFloatAreaView::drawRect(const platform::CGRect&) const {
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!context) return;
  platform::NSParagraphStyle centred;
  centred.alignment = platform::NSTextAlignment::kCenter;
  platform::drawInRect(title_, kFloatAreaTitleRect,
                       platform::NSAttributes::text(platform::UIFont::systemFontOfSize(10),
                                                    platform::UIColor::whiteColor(), centred));
  // The rings take the context's stroke colour: white on the dark disc.
  context->setStrokeColor(platform::UIColor::whiteColor());
  context->setLineWidth(1);
  for (double radius : {radiusZero_, radiusOne_}) {
    context->beginPath();
    context->addArc(kFloatAreaRingCentre.x, kFloatAreaRingCentre.y, radius, 0, 2 * M_PI, false);
    context->strokePath();
  }
}

std::vector<platform::UIView::DrawnText> QKFloatAreaView::drawnTexts() const {
  // The title is painted and not a label, so it is reported here with the rectangle drawRect uses.
  return {{title_, kFloatAreaTitleRect}};
}
