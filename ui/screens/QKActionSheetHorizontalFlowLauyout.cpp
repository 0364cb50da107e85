/*
 * Places collection items on pages that are one view width wide. A layout pass lets the flow
 * layout prepare first, then asks for every item's attributes in section order; each request works
 * out the frame and records the page count of the item's section. A horizontal position adds up
 * the counts of the lower sections, so those must have been recorded earlier in the pass. The
 * content width is the sum of the same counts.
 */
#include "ui/screens/QKActionSheetHorizontalFlowLauyout.h"

#include <algorithm>
#include <cmath>

namespace {

std::string sectionKey(long section) {
  return std::to_string(section);
}

}  // namespace

void QKActionSheetHorizontalFlowLauyout::prepareLayout() {
  platform::UICollectionViewFlowLayout::prepareLayout();
  // Both caches are rebuilt on each pass; the count of a section that no longer exists would
  // otherwise still widen the content.
  allAttributes_.clear();
  sectionPageDictionary_.clear();
  auto* view = collectionView();
  if (!view) return;
  long sections = view->numberOfSections();
  for (long s = 0; s < sections; ++s) {
    long items = view->numberOfItemsInSection(s);
    // A section without items never reaches the code that records a count, so its zero is entered
    // here.
    if (items == 0 && recordsEmptySections_) sectionPageDictionary_[sectionKey(s)] = 0;
    for (long i = 0; i < items; ++i) {
      if (auto attributes = layoutAttributesForItemAtIndexPath({s, i})) {
        allAttributes_.push_back(*attributes);
      }
    }
  }
}

std::optional<QKActionSheetHorizontalFlowLauyout::Attributes>
QKActionSheetHorizontalFlowLauyout::layoutAttributesForItemAtIndexPath(
    const platform::NSIndexPath& path) const {
  auto attributes = platform::UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(path);
  // Only the size of the flow layout's frame is kept; its origin is replaced.
  if (attributes) _updateItemLayoutAttributes(*attributes);
  return attributes;
}

std::vector<QKActionSheetHorizontalFlowLauyout::Attributes>
QKActionSheetHorizontalFlowLauyout::layoutAttributesForElementsInRect(
    const platform::CGRect&) const {
  return allAttributes_;
}

platform::CGSize QKActionSheetHorizontalFlowLauyout::collectionViewContentSize() const {
  auto* view = collectionView();
  if (!view) return {};
  long pages = 0;
  for (const auto& [key, count] : sectionPageDictionary_) pages += count;
  // With a view 375 wide and three pages in all, the width is 1125. The height is the one the view
  // already has.
  return {view->frame().width() * static_cast<double>(pages), view->contentSize().height};
}

// The delegate's answer wins; without a delegate, or when it returns nothing, the layout's own
// property applies. The two spacing methods below work the same way.
platform::UIEdgeInsets QKActionSheetHorizontalFlowLauyout::_evaluatedInsetForSectionAtIndex(
    long section) const {
  auto* view = collectionView();
  auto* delegate = view ? view->delegate() : nullptr;
  if (delegate) {
    if (auto inset = delegate->collectionViewLayoutInsetForSectionAtIndex(*view, section)) {
      return *inset;
    }
  }
  return sectionInset;
}

platform::CGFloat
QKActionSheetHorizontalFlowLauyout::_evaluatedMinimumInteritemSpacingForSectionAtIndex(
    long section) const {
  auto* view = collectionView();
  auto* delegate = view ? view->delegate() : nullptr;
  if (delegate) {
    if (auto spacing =
            delegate->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(*view, section)) {
      return *spacing;
    }
  }
  return minimumInteritemSpacing;
}

platform::CGFloat QKActionSheetHorizontalFlowLauyout::_evaluatedMinimumLineSpacingForSectionAtIndex(
    long section) const {
  auto* view = collectionView();
  auto* delegate = view ? view->delegate() : nullptr;
  if (delegate) {
    if (auto spacing =
            delegate->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(*view, section)) {
      return *spacing;
    }
  }
  return minimumLineSpacing;
}

void QKActionSheetHorizontalFlowLauyout::_updateItemLayoutAttributes(
    Attributes& attributes) const {
  auto* view = collectionView();
  // Attributes with an element kind, such as headers, keep the frame the flow layout gave them.
  if (attributes.representedElementKind || !view) return;
  const long s = attributes.indexPath.section;
  const long i = attributes.indexPath.row;
  const long n = view->numberOfItemsInSection(s);
  const auto inset = _evaluatedInsetForSectionAtIndex(s);
  double g = _evaluatedMinimumInteritemSpacingForSectionAtIndex(s);
  double v = _evaluatedMinimumLineSpacingForSectionAtIndex(s);
  const double w = attributes.frame.width(), h = attributes.frame.height();
  const double W = view->frame().width(), H = view->frame().height();

  // Columns: as many as fit between the insets, one at least; a size of
  // nothing (before the view has its size) never divides.
  const double A = W - inset.left - inset.right;
  long c = w > 0 ? static_cast<long>(std::floor(std::max(A / w, 1.0))) : 1;
  // The first count ignores the gaps. At W 375, w 93.75 and g 10, four columns need 405, so it
  // drops to three.
  if (inset.left + inset.right + c * w + (c - 1) * g > W) c = std::max(1L, c - 1);
  // The gap then grows to use up the width: (375 - 281.25) / 2 = 46.875. One column has no gap,
  // and c - 1 would be zero.
  if (c >= 2) g = (A - c * w) / static_cast<double>(c - 1);

  // Rows: as many as fit; none when not even one does.
  const double B = H - inset.top - inset.bottom;
  long r = h > 0 ? static_cast<long>(std::trunc(B / h)) : 0;
  // This can bring r to zero or lower, which the perPage check below catches before any division.
  if (inset.top + inset.bottom + r * h + (r - 1) * v > H) r = r - 1;
  if (r >= 2) v = (B - r * h) / static_cast<double>(r - 1);

  long perPage = r * c;
  long page = 0, column = 0, row = 0, pages = 0;
  if (perPage > 0) {
    page = i / perPage;
    long k = i - page * perPage;
    column = k % c;
    row = k / c;
    // Rounds up: nine items at eight a page give (9 + 7) / 8 = 2 pages, with item 8 first on page
    // 1.
    pages = (n + perPage - 1) / perPage;
  } else {
    // Too small for one row: all on the first page, rows running on below.
    column = i % c;
    row = i / c;
    pages = n > 0 ? 1 : 0;
  }
  double x = inset.left + column * (w + g);
  double y = inset.top + row * (h + v);
  sectionPageDictionary_[sectionKey(s)] = pages;
  if (scrollDirection == platform::UICollectionViewScrollDirection::Horizontal) {
    long before = 0;
    for (const auto& [key, count] : sectionPageDictionary_) {
      // Keys sort as text, "10" before "2", so they are compared as numbers.
      if (std::stol(key) < s) before += count;
    }
    x += W * static_cast<double>(before + page);
  } else {
    y += static_cast<double>(s) * H;
  }
  attributes.frame = {x, y, w, h};
}
