#pragma once

#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UICollectionView.h"

// The calendar's flow layout: each element of a row starts at the
// whole-point right edge of the one before it, so seven cells of a
// fractional width sit on whole points without gaps.
class QKCalendarCollectionViewFlowLayout : public platform::UICollectionViewFlowLayout {
  QK_OBJECT(QKCalendarCollectionViewFlowLayout)

 public:
  QKCalendarCollectionViewFlowLayout();

  // The flow's frames, in order, moved as above; an element that starts a
  // new row never fits beside its predecessor and stays.
  static std::vector<platform::CGRect> alignedFrames(std::vector<platform::CGRect> frames,
                                                     platform::CGFloat contentWidth);
  // The seven column widths of the grid within `width`, each what is left
  // divided by the columns left, to the nearest half point.
  static std::vector<double> columnWidths(double width);
};
