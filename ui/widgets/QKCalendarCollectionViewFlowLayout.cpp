/*
 * Keeps the month list free of content insets and scroll-to-top, and closes the fractional gaps
 * between flow-layout cells. The layout lets the platform's flow place the elements, then passes
 * their frames in order through one alignment step, which the lookup of a single item uses too, so
 * both give the same positions. A separate helper divides a width into seven half-point columns.
 */
#include "ui/widgets/QKCalendarCollectionViewFlowLayout.h"

#include <cmath>

#include "platform/runtime/ClassBuilder.h"

using platform::CGRect;
using platform::UICollectionViewLayoutAttributes;

QKCalendarCollectionView::QKCalendarCollectionView(
    const CGRect& frame,
    std::shared_ptr<platform::UICollectionViewFlowLayout> layout)
    : UICollectionView(frame, std::move(layout)) {
  prepare();
}

QKCalendarCollectionView::QKCalendarCollectionView(const CGRect& frame)
    : UICollectionView(frame, nullptr) {
  prepare();
}

void QKCalendarCollectionView::prepare() {
  UICollectionView::setScrollsToTop(false);
  UICollectionView::setContentInset({});
}

void QKCalendarCollectionView::setContentInset(const platform::UIEdgeInsets& insets) {
  // The qualified call reaches the base class; an unqualified one would call this method again
  // without end. With a top inset of 64 and an offset of 10, the inset stays 0 and the offset
  // becomes 74.
  UICollectionView::setContentInset({});
  if (insets.top != 0) setContentOffset({contentOffset().x, contentOffset().y + insets.top});
}

void QKCalendarCollectionView::setScrollsToTop(bool) {
  UICollectionView::setScrollsToTop(false);
}

QKCalendarCollectionViewFlowLayout::QKCalendarCollectionViewFlowLayout() {
  minimumInteritemSpacing = 0;
  minimumLineSpacing = 0;
  sectionInset = {};
}

std::vector<UICollectionViewLayoutAttributes>
QKCalendarCollectionViewFlowLayout::layoutAttributesForElementsInRect(const CGRect& rect) const {
  auto elements = UICollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
  std::vector<CGRect> frames;
  frames.reserve(elements.size());
  for (const auto& e : elements) frames.push_back(e.frame);
  frames = alignedFrames(std::move(frames), collectionViewContentSize().width);
  for (size_t i = 0; i < elements.size(); ++i) elements[i].frame = frames[i];
  return elements;
}

std::optional<UICollectionViewLayoutAttributes>
QKCalendarCollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const platform::NSIndexPath& path) const {
  auto own = UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(path);
  if (!own || path.item() == 0) return own;
  // Aligned against the row as far as this item.
  CGRect row{0, own->frame.minY(), own->frame.maxX(), own->frame.height()};
  for (const auto& e : layoutAttributesForElementsInRect(row)) {
    // A header can carry the same index path as an item, so elements with a kind are passed over.
    if (!e.representedElementKind && e.indexPath == path) return e;
  }
  return own;
}

std::vector<platform::CGRect> QKCalendarCollectionViewFlowLayout::alignedFrames(
    std::vector<platform::CGRect> frames,
    platform::CGFloat contentWidth) {
  for (size_t i = 1; i < frames.size(); ++i) {
    // Uses the predecessor's frame after its own move, so shifts add up along the row. For cells
    // 53.57 wide in 375, the starts are 0, 53, 106 and so on to 318; the next would need 371 +
    // 53.57 and keeps its place.
    platform::CGFloat x = std::trunc(frames[i - 1].maxX());
    if (x + frames[i].width() < contentWidth) frames[i].origin.x = x;
  }
  return frames;
}

std::vector<double> QKCalendarCollectionViewFlowLayout::columnWidths(double width) {
  std::vector<double> widths;
  double remaining = width;
  for (int k = 7; k >= 1; --k) {
    // Rounding twice the share gives half points, and the remainder carries the error on. A width
    // of 375 gives five columns of 53.5, then 54 and 53.5, which add up to 375 again.
    float twice = static_cast<float>(remaining / k * 2);
    double w = std::round(twice) / 2.0;  // ties away from zero
    widths.push_back(w);
    remaining -= w;
  }
  return widths;
}
