#pragma once

#include <vector>

#include "ui/widgets/QKCollectionViewHorizotalFlowLayout.h"

// The layout of the PDF viewers' strip: the aligned horizontal flow, for a
// document of any length. It answers only the items that meet the
// rectangle asked for, found by halving (the flow places the items left to
// right), and keeps no attributes of every item (allAttributes() stays
// empty), so that laying the strip out or scrolling it costs what the
// tiles on show cost, not what the pages of the document do.
class QKThumbImageBarLayout : public QKCollectionViewHorizotalFlowLayout {
  QK_OBJECT(QKThumbImageBarLayout)

 public:
  void prepareLayout() override;
  std::vector<platform::UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const platform::CGRect& rect) const override;
};
