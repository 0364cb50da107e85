#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"

// The geometry both tab strips share: where the titles go, where the line and
// the cover sit under or behind a title, and how far the strip scrolls to
// bring a title into view. Nothing is rounded.
struct QKSegmentTitleLayout {
  bool scrollTitle = true;
  bool autoAdjustTitlesWidth = false;
  bool adjustCoverOrLineWidth = false;
  bool showLine = false;
  // Where the first scrolling title starts, and the gap between titles.
  double firstTitleX = 15;
  double titleMargin = 20;
  double lineHeight = 2;
  double coverHeight = 28;

  // One frame per measured text width, in a strip of the given scroll width
  // and height.
  std::vector<platform::CGRect> titleFrames(const std::vector<double>& textWidths,
                                            double scrollWidth,
                                            double height) const;
  // The line's x and width under a title of that frame and text width.
  std::pair<double, double> lineSpan(const platform::CGRect& title, double textWidth) const;
  // The cover's x and width behind it when it settles there.
  std::pair<double, double> coverSpan(const platform::CGRect& title, double textWidth) const;
  // The cover's x and width at the first placement (the line taken into account).
  std::pair<double, double> firstCoverSpan(const platform::CGRect& title, double textWidth) const;
  // The offset x that centres the title in a strip `visibleWidth` wide, or
  // none when the content is too narrow to scroll.
  static std::optional<double> offsetBringingIntoView(const platform::CGRect& title,
                                                      double contentWidth,
                                                      double boundsWidth,
                                                      double visibleWidth);
};

namespace platform {
class UIScrollView;
class UIView;
}  // namespace platform

// The parts both strips make the same way.
namespace qk_segment {

std::shared_ptr<platform::UIScrollView> makeScrollView(const platform::CGRect& bounds,
                                                       bool bounces);
std::shared_ptr<platform::UIView> makeLine(const platform::UIColor& color, double cornerRadius);
std::shared_ptr<platform::UIView> makeCover(const platform::UIColor& color, double cornerRadius);
// A one-pixel line along the bottom, as the strip's lowest layer.
void addSeparatorLine(platform::UIView& strip, const platform::UIColor& color);
struct Shadow {
  double width;
  platform::UIColor color;
  double opacity;
};
// Each shadow just outside its end of the strip, falling into it.
void placeShadows(platform::UIView& strip,
                  platform::UIView& left,
                  platform::UIView& right,
                  const Shadow& shadow);
// Sets the view's x and width, keeping y and height.
void setSpan(platform::UIView& view, std::pair<double, double> span);

}  // namespace qk_segment
