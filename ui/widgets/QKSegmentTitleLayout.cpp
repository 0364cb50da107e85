/*
 * Works out in plain numbers where titles, line and cover go and how far to scroll, then builds
 * and styles the views that show them. The geometry touches no view and keeps no state beyond its
 * options. Title frames come first, because the span functions take a title's frame together with
 * its text width. setSpan applies such a span to a view, leaving its vertical placement as it was.
 */
#include "ui/widgets/QKSegmentTitleLayout.h"

#include <algorithm>

#include "platform/ui/CALayer.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"

using platform::CGRect;

std::vector<CGRect> QKSegmentTitleLayout::titleFrames(const std::vector<double>& widths,
                                                      double scrollWidth,
                                                      double height) const {
  std::vector<CGRect> frames;
  const double n = static_cast<double>(widths.size());
  const double h = height - lineHeight;
  // The spare width below is divided by the count, so an empty list has to leave first.
  if (widths.empty()) return frames;
  // Fixed titles share the width equally and ignore their text: three in 300 points start at 0,
  // 100 and 200.
  if (!scrollTitle) {
    for (size_t i = 0; i < widths.size(); ++i) {
      frames.push_back({static_cast<double>(i) * scrollWidth / n, 0, scrollWidth / n, h});
    }
    return frames;
  }
  double extra = 0;
  // The total counts a margin at both ends as well as between titles. Widths 40 and 60 with margin
  // 20 need 160; in 220 points each title gains 30. Starting at 15, the first then sits at 30 and
  // the second at 120, each keeping its own width with half the gain on either side.
  if (autoAdjustTitlesWidth) {
    double total = (n + 1) * titleMargin;
    for (double w : widths) total += w;
    if (scrollWidth > total) extra = (scrollWidth - total) / n;
  }
  double p = firstTitleX;
  for (double w : widths) {
    frames.push_back({p + extra / 2, 0, w, h});
    p += w + extra + titleMargin;
  }
  return frames;
}

std::pair<double, double> QKSegmentTitleLayout::lineSpan(const CGRect& title,
                                                         double textWidth) const {
  if (!scrollTitle && adjustCoverOrLineWidth) {
    double w = textWidth + 10;
    return {title.minX() + (title.width() - w) / 2, w};
  }
  return {title.minX(), title.width()};
}

std::pair<double, double> QKSegmentTitleLayout::coverSpan(const CGRect& title,
                                                          double textWidth) const {
  if (scrollTitle) return {title.minX() - 5, title.width() + 10};
  if (adjustCoverOrLineWidth) {
    double w = textWidth + 10;
    return {title.minX() + (title.width() - w) / 2, w};
  }
  return {title.minX(), title.width()};
}

std::pair<double, double> QKSegmentTitleLayout::firstCoverSpan(const CGRect& title,
                                                               double textWidth) const {
  // The cover reaches 5 points past the line on both sides, so a line at 125, 50 wide, gives a
  // cover at 120, 60 wide.
  if (showLine) {
    auto [x, w] = lineSpan(title, textWidth);
    return {x - 5, w + 10};
  }
  if (adjustCoverOrLineWidth) {
    double w = textWidth + 10;
    return {title.minX() + (title.width() - w) / 2, w};
  }
  return {title.minX(), title.width()};
}

std::optional<double> QKSegmentTitleLayout::offsetBringingIntoView(const CGRect& title,
                                                                   double contentWidth,
                                                                   double boundsWidth,
                                                                   double visibleWidth) {
  // Content less than 20 points wider than the bounds stays put. Otherwise the offset is held
  // within the content: with 600 points of content and 300 visible, a title centred at 400 gives
  // 250, one at 550 stops at 300 and one at 100 stays at 0.
  if (contentWidth < boundsWidth + 20) return std::nullopt;
  double offset = std::max(0.0, title.midX() - visibleWidth / 2);
  double limit = std::max(0.0, contentWidth - visibleWidth);
  return std::min(offset, limit);
}

namespace qk_segment {

using namespace platform;

std::shared_ptr<UIScrollView> makeScrollView(const CGRect& bounds, bool bounces) {
  auto view = std::make_shared<UIScrollView>(bounds);
  view->setShowsHorizontalScrollIndicator(false);
  view->setScrollsToTop(false);
  view->setBounces(bounces);
  view->setPagingEnabled(false);
  return view;
}

std::shared_ptr<UIView> makeLine(const UIColor& color, double cornerRadius) {
  auto line = std::make_shared<UIView>();
  line->setBackgroundColor(color);
  line->layer().setCornerRadius(cornerRadius);
  return line;
}

std::shared_ptr<UIView> makeCover(const UIColor& color, double cornerRadius) {
  auto cover = makeLine(color, cornerRadius);
  cover->setClipsToBounds(true);
  return cover;
}

void addSeparatorLine(UIView& strip, const UIColor& color) {
  // One device pixel in points, so 0.5 at scale 2.
  double pixel = 1 / UIScreen::mainScreen().scale();
  auto layer = std::make_shared<CAShapeLayer>();
  CGRect f = strip.frame();
  layer->setFrame({0, f.height() - pixel, f.width(), pixel});
  layer->setBackgroundColor(color);
  strip.layer().insertSublayer(layer, 0);
}

void placeShadows(UIView& strip, UIView& left, UIView& right, const Shadow& shadow) {
  double w = shadow.width, h = strip.bounds().height();
  auto shade = [&](UIView& view, CGRect frame, double offset) {
    // A shadow view that was never added to a superview is left untouched.
    if (!view.superview()) return;
    view.setFrame(frame);
    // The shadow falls outside the view's own bounds, so clipping would cut it off.
    view.setClipsToBounds(false);
    view.layer().setShadowRadius(w * 0.25);
    view.layer().setShadowColor(shadow.color);
    view.layer().setShadowOpacity(static_cast<float>(shadow.opacity));
    view.layer().setShadowOffset({offset, 0});
  };
  shade(left, {-w, 0, w, h}, w * 0.5);
  shade(right, {strip.bounds().width(), 0, w, h}, -w * 0.5);
}

void setSpan(UIView& view, std::pair<double, double> span) {
  CGRect f = view.frame();
  view.setFrame({span.first, f.minY(), span.second, f.height()});
}

}  // namespace qk_segment
