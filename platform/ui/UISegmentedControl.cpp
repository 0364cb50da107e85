/*
 * Keeps a list of titled segments and one selected index, and turns them into rectangles, hit
 * tests and drawing. No rectangle is stored: rectForSegmentAtIndex works it out from the current
 * bounds and widths, and both segmentIndexAtPoint and drawRect go through it, so what is drawn and
 * what is hit agree. A width of 0 marks a segment without a set width, which shares the leftover
 * room in the layout but counts with its title's width in sizeThatFits.
 */
#include "platform/ui/UISegmentedControl.h"

#include <algorithm>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/ControlColors.h"

namespace platform {

QK_CLASS(UISegmentedControl, UIControl);

namespace {
// Space on each side of a segment's title.
constexpr double kTitlePadding = 12;
constexpr double kTitleFontSize = 13;
}  // namespace

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, long index, bool) {
  // The upper bound is the count, not the last index, so that a segment can go at the end: with
  // three segments, 9 becomes 3 and -2 becomes 0.
  long at = std::clamp(index, 0L, numberOfSegments());
  segments_.insert(segments_.begin() + at, Segment{title, 0});
  setNeedsLayout();
}

void UISegmentedControl::removeAllSegments() {
  segments_.clear();
  // The selection goes with the segments, so that no index is left pointing into an empty list.
  selected_ = kNoSegment;
  setNeedsLayout();
}

std::optional<std::string> UISegmentedControl::titleForSegmentAtIndex(long index) const {
  if (index < 0 || index >= numberOfSegments()) return std::nullopt;
  return segments_[static_cast<size_t>(index)].title;
}

void UISegmentedControl::setWidth(double width, long index) {
  if (index < 0 || index >= numberOfSegments()) return;
  // A negative width is stored as 0, which puts the segment back among those without a set width.
  segments_[static_cast<size_t>(index)].width = std::max(0.0, width);
  setNeedsLayout();
}

double UISegmentedControl::widthForSegmentAtIndex(long index) const {
  if (index < 0 || index >= numberOfSegments()) return 0;
  return segments_[static_cast<size_t>(index)].width;
}

void UISegmentedControl::setSelectedSegmentIndex(long index) {
  // kNoSegment is -1 and would fail the range check, so it is let through first; passing it clears
  // the selection.
  if (index != kNoSegment && (index < 0 || index >= numberOfSegments())) return;
  selected_ = index;
}

void UISegmentedControl::setTitleTextAttributes(std::optional<TitleTextAttributes> attributes,
                                                UIControlState state) {
  if (attributes) {
    attributes_.insert_or_assign(state, std::move(*attributes));
  } else {
    attributes_.erase(state);
  }
}

std::optional<UISegmentedControl::TitleTextAttributes>
UISegmentedControl::titleTextAttributesForState(UIControlState state) const {
  auto it = attributes_.find(state);
  if (it == attributes_.end()) return std::nullopt;
  return it->second;
}

double UISegmentedControl::segmentWidth(const Segment& segment) const {
  if (segment.width > 0) return segment.width;
  NSAttributes attributes;
  attributes.font = UIFont::systemFontOfSize(kTitleFontSize);
  return sizeWithAttributes(segment.title, attributes).width + 2 * kTitlePadding;
}

CGRect UISegmentedControl::rectForSegmentAtIndex(long index) const {
  if (index < 0 || index >= numberOfSegments()) return {};
  const CGRect area = bounds();
  double fixed = 0;
  long shared = 0;
  for (const auto& segment : segments_) {
    if (segment.width > 0) {
      fixed += segment.width;
    } else {
      ++shared;
    }
  }
  // With bounds 320 wide and widths 80, 0 and 0, the share is (320 - 80) / 2 = 120 and the segment
  // at index 2 starts at 80 + 120 = 200. Set widths that overrun the bounds leave a share of 0,
  // not a negative one.
  const double share = shared > 0 ? std::max(0.0, (area.width() - fixed) / shared) : 0;
  double x = area.minX();
  for (long i = 0; i < numberOfSegments(); ++i) {
    const auto& segment = segments_[static_cast<size_t>(i)];
    const double width = segment.width > 0 ? segment.width : share;
    if (i == index) return {x, area.minY(), width, area.height()};
    x += width;
  }
  return {};
}

long UISegmentedControl::segmentIndexAtPoint(const CGPoint& point) const {
  for (long i = 0; i < numberOfSegments(); ++i) {
    if (rectContainsPoint(rectForSegmentAtIndex(i), point)) return i;
  }
  return kNoSegment;
}

void UISegmentedControl::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context || segments_.empty()) return;
  const UIColor tint = tintColor_.value_or(controlcolors::tint());
  const CGRect area = bounds();
  constexpr CGFloat kLine = 1, kRadius = 4;
  if (!isEnabled()) context->setAlpha(0.5);
  // A stroke lies half on each side of its path, so the path is moved in by half a line: the
  // 1-point line then stays inside the bounds.
  const CGRect outline{area.minX() + kLine / 2, area.minY() + kLine / 2, area.width() - kLine,
                       area.height() - kLine};
  if (selected_ != kNoSegment) {
    // The selected segment's fill, inside the outline's rounded corners.
    context->saveGState();
    context->beginPath();
    context->addRoundedRect(outline, kRadius);
    context->clip();
    context->setFillColor(tint);
    context->fillRect(rectForSegmentAtIndex(selected_));
    // Drops the clip, so that the outline, dividers and titles below are not cut by it.
    context->restoreGState();
  }
  context->setStrokeColor(tint);
  context->setLineWidth(kLine);
  context->beginPath();
  context->addRoundedRect(outline, kRadius);
  context->strokePath();
  const auto font = UIFont::systemFontOfSize(kTitleFontSize);
  NSParagraphStyle style;
  style.alignment = NSTextAlignment::kCenter;
  style.lineBreakMode = NSLineBreakMode::kByTruncatingTail;
  for (long i = 0; i < numberOfSegments(); ++i) {
    const CGRect rect = rectForSegmentAtIndex(i);
    // The outline already draws the first segment's left edge, so dividers start at the second.
    if (i > 0) {
      context->beginPath();
      context->moveToPoint(rect.minX(), area.minY());
      context->addLineToPoint(rect.minX(), area.maxY());
      context->strokePath();
    }
    const auto text = NSAttributedString::make(
        segments_[static_cast<size_t>(i)].title,
        NSAttributes::text(font, i == selected_ ? UIColor::whiteColor() : tint, style));
    const CGFloat line = font->lineHeight();
    // The title keeps 4 points free on each side: a segment 100 wide gives it 92, and one narrower
    // than 8 gives it 0.
    drawInRect(
        *context, *text,
        {rect.minX() + 4, rect.midY() - line / 2, std::max<CGFloat>(0, rect.width() - 8), line}, 1);
  }
}

CGSize UISegmentedControl::sizeThatFits(const CGSize&) const {
  double width = 0;
  for (const auto& segment : segments_) width += segmentWidth(segment);
  return {width, kHeight};
}

std::string UISegmentedControl::describeSelf() const {
  std::string titles;
  for (const auto& segment : segments_) {
    if (!titles.empty()) titles += "|";
    titles += segment.title;
  }
  return UIControl::describeSelf() + " segments=" + titles +
         " selected=" + std::to_string(selected_);
}

}  // namespace platform
