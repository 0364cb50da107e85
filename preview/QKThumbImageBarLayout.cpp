#include "preview/QKThumbImageBarLayout.h"

#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKThumbImageBarLayout, QKCollectionViewHorizotalFlowLayout);

void QKThumbImageBarLayout::prepareLayout() {
  // The flow's own preparation only: each item is placed when asked for.
  UICollectionViewFlowLayout::prepareLayout();
}

std::vector<UICollectionViewLayoutAttributes>
QKThumbImageBarLayout::layoutAttributesForElementsInRect(const CGRect& rect) const {
  std::vector<UICollectionViewLayoutAttributes> found;
  auto* view = collectionView();
  if (!view) return found;
  for (long section = 0, sections = view->numberOfSections(); section < sections; ++section) {
    const long items = view->numberOfItemsInSection(section);
    const auto left = [&](long item) {
      auto attributes = layoutAttributesForItemAtIndexPath({section, item});
      return attributes ? attributes->frame.minX() : 0;
    };
    // The first of the items before `end` whose left edge is at `x` or past it.
    const auto firstFrom = [&](CGFloat x, long end) {
      long low = 0;
      while (low < end) {
        const long middle = low + (end - low) / 2;
        if (left(middle) < x)
          low = middle + 1;
        else
          end = middle;
      }
      return low;
    };
    const long end = firstFrom(rect.maxX(), items);
    long begin = firstFrom(rect.minX(), end);
    // Items of the column that starts before the rectangle may reach into
    // it; those of the columns before end short of that column's start.
    if (begin > 0) begin = firstFrom(left(begin - 1), begin);
    for (long item = begin; item < end; ++item) {
      auto attributes = layoutAttributesForItemAtIndexPath({section, item});
      if (!attributes) continue;
      const CGRect& frame = attributes->frame;
      if (frame.maxX() > rect.minX() && frame.minY() < rect.maxY() && frame.maxY() > rect.minY())
        found.push_back(*attributes);
    }
  }
  return found;
}
