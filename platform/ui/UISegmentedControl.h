#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIControl.h"

namespace platform {

// A row of titled segments, at most one selected. Selecting in code sends
// nothing; when the user taps another segment it becomes the selected one
// and the control sends its value-changed actions (testing/UITestSupport.h
// plays the user). Drawn as a rounded outline in the tint colour with the
// selected segment filled and its title in white.
class UISegmentedControl : public UIControl {
  QK_OBJECT(UISegmentedControl)

 public:
  static constexpr long kNoSegment = -1;
  static constexpr double kHeight = 32;
  // Attribute name -> value, as the bars' title attributes are kept.
  using TitleTextAttributes = std::map<std::string, std::string>;

  using UIControl::UIControl;

  long numberOfSegments() const { return static_cast<long>(segments_.size()); }
  // An index past the end appends; a negative one inserts first.
  void insertSegmentWithTitle(const std::string& title, long index, bool animated);
  void removeAllSegments();
  std::optional<std::string> titleForSegmentAtIndex(long index) const;
  // 0: the segment sizes to its title. Ignored outside the segments.
  void setWidth(double width, long index);
  double widthForSegmentAtIndex(long index) const;
  // Where each segment lies in the bounds: a segment of a set width takes
  // it, the others share the rest evenly. Empty for an index out of range.
  CGRect rectForSegmentAtIndex(long index) const;
  // The segment under a point of the bounds; kNoSegment outside them.
  long segmentIndexAtPoint(const CGPoint& point) const;

  // kNoSegment, or an index inside the segments; anything else is ignored.
  long selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(long index);

  void setTitleTextAttributes(std::optional<TitleTextAttributes> attributes,
                              UIControlState state);
  std::optional<TitleTextAttributes> titleTextAttributesForState(UIControlState state) const;

  const std::optional<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<UIColor> color) { tintColor_ = std::move(color); }

  // The segments side by side, each its set width or its title's; the
  // platform's fixed height.
  CGSize sizeThatFits(const CGSize& size) const override;
  void drawRect(const CGRect& rect) const override;

 protected:
  // " segments=A|B selected=1".
  std::string describeSelf() const override;

 private:
  struct Segment {
    std::string title;
    double width = 0;
  };
  double segmentWidth(const Segment& segment) const;

  std::vector<Segment> segments_;
  long selected_ = kNoSegment;
  std::map<UIControlState, TitleTextAttributes> attributes_;
  std::optional<UIColor> tintColor_;
};

}  // namespace platform
