/*
 * Computes the month grid's geometry once into tables and answers layout queries from them.
 * Preparation fills the column, row and section tables; the per-element methods turn an index path
 * into a frame and cache it, and the rectangle query finds the sections and rows it touches and
 * collects their elements through those methods. The calendar has to be set before the first
 * preparation, because it supplies the row counts unless the placeholder type is 2.
 */
#include "ui/widgets/QKCalendarCollectionViewLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/widgets/QKCalendar.h"
#include "ui/widgets/QKCalendarCollectionViewFlowLayout.h"

using platform::CGRect;
using platform::NSIndexPath;

QKCalendarCollectionViewLayout::QKCalendarCollectionViewLayout(const QKCalendarConfig::Ptr& config)
    : config_(config) {}

std::shared_ptr<QKCalendarCollectionViewLayout> QKCalendarCollectionViewLayout::layoutWithConfig(
    const QKCalendarConfig::Ptr& config) {
  return std::make_shared<QKCalendarCollectionViewLayout>(config);
}

std::string QKCalendarCollectionViewLayout::separatorKind() {
  return QKCalendarSeparatorReusableView::reuseIdentifier();
}

void QKCalendarCollectionViewLayout::setLayoutScrollDirection(long direction) {
  direction_ = direction;
  // Preparation skips its work while the size is unchanged; this value matches no ordinary view
  // size and so forces a new computation.
  collectionViewSize_ = {-1, -1};
}

// May be called at any time, since the tables stay and the next query builds its entry again from
// them.
void QKCalendarCollectionViewLayout::clearCaches() {
  itemAttributes_.clear();
  headerAttributes_.clear();
  rowSeparatorAttributes_.clear();
}

void QKCalendarCollectionViewLayout::prepareLayout() {
  auto* view = collectionView();
  auto config = config_.lock();
  // The local pointer keeps the configuration alive through the computation. Without a view or
  // configuration, the earlier tables stay as they are.
  if (!view || !config) return;
  platform::CGSize size = view->frame().size;
  long sections = view->numberOfSections();
  if (size == collectionViewSize_ && sections == numberOfSections_) return;
  collectionViewSize_ = size;
  // Cached frames come from the old tables, so they must go before new ones are computed.
  clearCaches();

  const auto& inset = sectionInsets;
  double width = view->bounds().width();
  headerHeight_ = config->sectionHeaderHeight();
  estimatedItemSize = {(size.width - inset.left - inset.right) / 7, config->dateRowHeight()};
  widths_ = QKCalendarCollectionViewFlowLayout::columnWidths(width - inset.left - inset.right);
  lefts_.assign(7, inset.left);
  // Each column starts where the one before it ends. At a width of 375 without side insets, the
  // left edges begin 0, 53.5, 107.
  for (size_t i = 1; i < 7; ++i) lefts_[i] = lefts_[i - 1] + widths_[i - 1];
  heights_.assign(6, estimatedItemSize.height);
  // Row tops are measured from the bottom of the month's header, not from the section's top. With
  // the default inset of 5 and rows of 40 they are 5, 45, 85, 125, 165 and 205.
  tops_.assign(6, inset.top);
  for (size_t i = 1; i < 6; ++i) tops_[i] = tops_[i - 1] + heights_[i - 1];

  numberOfSections_ = sections;
  sectionHeights_.assign(static_cast<size_t>(std::max(0L, sections)), 0);
  sectionRowCounts_ = sectionTops_ = sectionBottoms_ = sectionHeights_;
  auto calendar = calendar_.lock();
  double content = 0;
  for (long s = 0; s < sections; ++s) {
    // Type 2 gives six rows to each month without asking the calculator. Otherwise a missing
    // calendar gives none, and the section is just its header.
    long rows = 6;
    if (config->placeHolderType() != 2) {
      rows = calendar ? static_cast<long>(calendar->calculator()->numberOfRowsInSection(
                            static_cast<unsigned long>(s)))
                      : 0;
    }
    // heights_ and tops_ have six entries, so a larger count would read past their end.
    rows = std::clamp(rows, 0L, 6L);
    sectionRowCounts_[s] = static_cast<double>(rows);
    double height = headerHeight_;
    for (long r = 0; r < rows; ++r) height += heights_[r];
    sectionHeights_[s] = height;
    // `content` is the running height: a section's bottom is the next one's top, which keeps the
    // tables sorted for the binary searches.
    sectionTops_[s] = content;
    content += height;
    sectionBottoms_[s] = content;
  }
  contentSize_ = {width, content};
}

// Guards the table reads of the item and separator methods. The section is checked before its row
// count is read; with 5 rows, items 0 to 34 pass and 35 does not.
bool QKCalendarCollectionViewLayout::inTables(const NSIndexPath& path) const {
  return path.section >= 0 && path.section < numberOfSections_ &&
         path.section < static_cast<long>(sectionTops_.size()) && path.item() >= 0 &&
         path.item() / 7 < static_cast<long>(sectionRowCounts_[path.section]);
}

std::optional<QKCalendarCollectionViewLayout::Attributes>
QKCalendarCollectionViewLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& path) const {
  if (!inTables(path)) return std::nullopt;
  if (auto it = itemAttributes_.find(path); it != itemAttributes_.end()) return it->second;
  auto c = QKCalendarCalculator::coordinateForIndexPath(path);
  Attributes a{path,
               {lefts_[c.column], sectionTops_[path.section] + headerHeight_ + tops_[c.row],
                widths_[c.column], heights_[c.row]},
               std::nullopt};
  // The caches are mutable, so this const query writes to them, which is one reason to stay on a
  // single thread.
  return itemAttributes_[path] = a;
}

std::optional<QKCalendarCollectionViewLayout::Attributes>
QKCalendarCollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind,
    const NSIndexPath& path) const {
  if (kind != platform::UICollectionElementKindSectionHeader) return std::nullopt;
  if (path.section < 0 || path.section >= static_cast<long>(sectionTops_.size())) {
    return std::nullopt;
  }
  // Whatever item the path names, a section has one header and one cache entry, under item 0.
  NSIndexPath key = NSIndexPath::indexPathForItem(0, path.section);
  if (auto it = headerAttributes_.find(key); it != headerAttributes_.end()) return it->second;
  double width = collectionView() ? collectionView()->bounds().width() : contentSize_.width;
  Attributes a{key, {0, sectionTops_[path.section], width, headerHeight_}, kind};
  return headerAttributes_[key] = a;
}

std::optional<QKCalendarCollectionViewLayout::Attributes>
QKCalendarCollectionViewLayout::layoutAttributesForDecorationViewOfKind(
    const std::string& kind,
    const NSIndexPath& path) const {
  if (kind != separatorKind() || !inTables(path)) return std::nullopt;
  long row = QKCalendarCalculator::coordinateForIndexPath(path).row;
  // None under a month's last row.
  if (row >= static_cast<long>(sectionRowCounts_[path.section]) - 1) return std::nullopt;
  if (auto it = rowSeparatorAttributes_.find(path); it != rowSeparatorAttributes_.end()) {
    return it->second;
  }
  double width = collectionView() ? collectionView()->bounds().width() : contentSize_.width;
  Attributes a{path,
               {0, sectionTops_[path.section] + headerHeight_ + tops_[row] + heights_[row], width,
                0.5},
               kind,
               true};
  return rowSeparatorAttributes_[path] = a;
}

std::vector<QKCalendarCollectionViewLayout::Attributes>
QKCalendarCollectionViewLayout::layoutAttributesForElementsInRect(const CGRect& rect) const {
  std::vector<Attributes> found;
  CGRect content{0, 0, contentSize_.width, contentSize_.height};
  double minY = std::max(rect.minY(), content.minY());
  double maxY = std::min(rect.maxY(), content.maxY());
  double minX = std::max(rect.minX(), content.minX());
  double maxX = std::min(rect.maxX(), content.maxX());
  // Leaving here when there are no sections also keeps the searches below from reading empty
  // tables.
  if (numberOfSections_ <= 0 || minY >= maxY || minX >= maxX) return found;
  long last = static_cast<long>(sectionTops_.size()) - 1;
  // The section whose [top, bottom) holds minY, and whose (top, bottom] holds maxY.
  long lo = 0, hi = last;
  while (lo < hi) {
    long mid = lo + (hi - lo) / 2;
    // The half-open bounds settle a shared edge. If one section ends at 300 and the next starts
    // there, a rectangle from 300 begins in the second, while one that ends at 300 stops in the
    // first.
    if (minY >= sectionTops_[mid] && minY < sectionBottoms_[mid]) {
      lo = hi = mid;
    } else if (minY < sectionTops_[mid]) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  long first = lo;
  // maxY is greater than minY, so the last section cannot come before the first, and the search
  // can start there.
  lo = first, hi = last;
  while (lo < hi) {
    long mid = lo + (hi - lo) / 2;
    if (maxY > sectionTops_[mid] && maxY <= sectionBottoms_[mid]) {
      lo = hi = mid;
    } else if (maxY <= sectionTops_[mid]) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  long end = lo;
  const double rowHeight = heights_.empty() ? 0 : heights_[0];
  for (long s = first; s <= end; ++s) {
    long rows = static_cast<long>(sectionRowCounts_[s]);
    long fromRow = 0, toRow = rows - 1;
    if (rowHeight > 0 && s == first) {
      // Rows wholly above the rectangle's top are left out.
      double below = std::min(sectionBottoms_[s] - minY - sectionInsets.bottom, rows * rowHeight);
      fromRow = rows - static_cast<long>(std::ceil(static_cast<float>(below / rowHeight)));
    }
    if (rowHeight > 0 && s == end) {
      double rowsTop = sectionTops_[s] + headerHeight_ + sectionInsets.top;
      double into = std::max(0.0, maxY - rowsTop);
      // Counts the rows begun above maxY. With the rows starting at 45 and 40 high, a maxY of 130
      // gives 85 / 40, rounded up to 3, so the last row is 2. At 45 or less the result is -1 and
      // no row is added.
      toRow = std::min(rows - 1, static_cast<long>(std::ceil(static_cast<float>(into / rowHeight))) - 1);
    }
    fromRow = std::max(0L, fromRow);
    // The header is added for each section touched, even when the rectangle covers just its rows.
    if (auto h = layoutAttributesForSupplementaryViewOfKind(
            platform::UICollectionElementKindSectionHeader, NSIndexPath::indexPathForItem(0, s))) {
      found.push_back(*h);
    }
    for (long r = fromRow; r <= toRow; ++r) {
      // Columns are not tested against the rectangle, so a row that is included brings all seven
      // cells.
      for (long c = 0; c < 7; ++c) {
        NSIndexPath path = NSIndexPath::indexPathForItem(r * 7 + c, s);
        if (auto item = layoutAttributesForItemAtIndexPath(path)) found.push_back(*item);
        if (auto line = layoutAttributesForDecorationViewOfKind(separatorKind(), path)) {
          found.push_back(*line);
        }
      }
    }
  }
  return found;
}
