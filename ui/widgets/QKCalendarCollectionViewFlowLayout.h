#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UICollectionView.h"

// The calendar's month list: it never scrolls to the top on a status-bar
// tap and keeps no content inset, so nothing outside moves its rows.
class QKCalendarCollectionView : public platform::UICollectionView {
  QK_OBJECT(QKCalendarCollectionView)

 public:
  QKCalendarCollectionView(const platform::CGRect& frame,
                           std::shared_ptr<platform::UICollectionViewFlowLayout> layout);
  explicit QKCalendarCollectionView(const platform::CGRect& frame);

  // The inset stays zero; a top inset moves the content offset down by as
  // much instead.
  void setContentInset(const platform::UIEdgeInsets& insets);
  // Always off.
  void setScrollsToTop(bool scrolls);

 private:
  void prepare();
};

// The calendar's flow layout: each element of a row starts at the
// whole-point right edge of the one before it, so seven cells of a
// fractional width sit on whole points without gaps.
class QKCalendarCollectionViewFlowLayout : public platform::UICollectionViewFlowLayout {
  QK_OBJECT(QKCalendarCollectionViewFlowLayout)

 public:
  QKCalendarCollectionViewFlowLayout();

  // The flow's elements, headers included, with their frames aligned.
  std::vector<platform::UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const platform::CGRect& rect) const override;
  std::optional<platform::UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const platform::NSIndexPath& path) const override;

  // The flow's frames, in order, moved as above; an element that starts a
  // new row never fits beside its predecessor and stays.
  static std::vector<platform::CGRect> alignedFrames(std::vector<platform::CGRect> frames,
                                                     platform::CGFloat contentWidth);
  // The seven column widths of the grid within `width`, each what is left
  // divided by the columns left, to the nearest half point.
  static std::vector<double> columnWidths(double width);
};
