/*
 * Shifts the items of a plain horizontal flow sideways as one group when the collection has width
 * to spare. prepareLayout lets the flow work first and then stores each item's shifted attributes,
 * which answer the later queries by rectangle. The shift is measured from the flow's own content
 * width, while the size given to the collection is widened to fill it.
 */
#include "ui/widgets/QKCollectionViewHorizotalFlowLayout.h"

#include <algorithm>

#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKCollectionViewHorizotalFlowLayout, UICollectionViewFlowLayout);

// The layout's own value is used when there is no collection, no delegate or no answer from the
// delegate.
template <class T>
T QKCollectionViewHorizotalFlowLayout::delegateOr(
    long section, T own,
    std::optional<T> (UICollectionViewDelegate::*question)(UICollectionView&, long)) const {
  auto* view = collectionView();
  auto* d = view ? view->delegate() : nullptr;
  return d ? (d->*question)(*view, section).value_or(own) : own;
}

QKCollectionViewHorizotalFlowLayout::QKCollectionViewHorizotalFlowLayout() {
  scrollDirection = UICollectionViewScrollDirection::Horizontal;
}

void QKCollectionViewHorizotalFlowLayout::setScrollDirection(UICollectionViewScrollDirection) {
  scrollDirection = UICollectionViewScrollDirection::Horizontal;
}

void QKCollectionViewHorizotalFlowLayout::prepareLayout() {
  // The flow has to place its items first, because the loop below reads and shifts those places.
  UICollectionViewFlowLayout::prepareLayout();
  // Cleared before the check for a collection, so a layout without one keeps no old attributes.
  allAttributes_.clear();
  auto* view = collectionView();
  if (!view) return;
  for (long s = 0, sections = view->numberOfSections(); s < sections; ++s) {
    for (long i = 0, items = view->numberOfItemsInSection(s); i < items; ++i) {
      if (auto attributes = layoutAttributesForItemAtIndexPath({s, i})) {
        allAttributes_.push_back(*attributes);
      }
    }
  }
}

std::optional<UICollectionViewLayoutAttributes>
QKCollectionViewHorizotalFlowLayout::layoutAttributesForItemAtIndexPath(
    const NSIndexPath& path) const {
  auto attributes = UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(path);
  auto* view = collectionView();
  if (!attributes || attributes->representedElementKind || !view) return attributes;
  CGFloat width = view->frame().width();
  // The overridden size is never below the width, so it is larger only when the flow itself
  // doesn't fit.
  if (collectionViewContentSize().width > width) return attributes;
  // The flow's own size is needed here; the overridden one would leave no free space. With 320
  // wide and a flow of 154, 166 are free, so centring adds 83 and right alignment 166.
  CGFloat freeSpace = width - UICollectionViewFlowLayout::collectionViewContentSize().width;
  if (alignment_ == Centred) attributes->frame.origin.x += freeSpace / 2;
  if (alignment_ == Right) attributes->frame.origin.x += freeSpace;
  return attributes;
}

std::vector<UICollectionViewLayoutAttributes>
QKCollectionViewHorizotalFlowLayout::layoutAttributesForElementsInRect(const CGRect&) const {
  // Taken from the last preparation, so the layout must have been prepared first.
  return allAttributes_;
}

CGSize QKCollectionViewHorizotalFlowLayout::collectionViewContentSize() const {
  CGSize size = UICollectionViewFlowLayout::collectionViewContentSize();
  if (auto* view = collectionView()) size.width = std::max(size.width, view->frame().width());
  return size;
}

CGFloat QKCollectionViewHorizotalFlowLayout::evaluatedMinimumInteritemSpacingForSectionAtIndex(
    long section) const {
  return delegateOr(section, minimumInteritemSpacing,
                    &UICollectionViewDelegate::collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex);
}

CGFloat QKCollectionViewHorizotalFlowLayout::evaluatedMinimumLineSpacingForSectionAtIndex(
    long section) const {
  return delegateOr(section, minimumLineSpacing,
                    &UICollectionViewDelegate::collectionViewLayoutMinimumLineSpacingForSectionAtIndex);
}

UIEdgeInsets QKCollectionViewHorizotalFlowLayout::evaluatedInsetForSectionAtIndex(
    long section) const {
  return delegateOr(section, sectionInset,
                    &UICollectionViewDelegate::collectionViewLayoutInsetForSectionAtIndex);
}
