/*
 * Measures, shows and recycles the cells and supplementary views of a scrolling collection. A
 * layout pass first measures the content and sets its size, then asks the layout what meets the
 * bounds and brings the views on show into line with the answer; scrolling repeats just the second
 * half. The flow layout and the view work in both directions: the layout's queries call back
 * through collectionView_ to the view, which holds the flow's geometry. Sections are all measured
 * up front, while item frames are built and cached for a section when first needed. Views that
 * leave go to free lists, from which the dequeue methods serve the data source.
 */
#include "platform/ui/UICollectionView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "platform/ui/UIApplication.h"

namespace platform {

UICollectionViewCell::UICollectionViewCell(const CGRect& frame)
    : UIView(frame), contentView_(std::make_shared<UIView>(CGRect{{0, 0}, frame.size})) {
  // The content view starts at the origin, as its frame is in the cell's coordinates, and follows
  // the cell's size from layoutSubviews on.
  addSubview(contentView_);
}

void UICollectionViewCell::layoutSubviews() {
  contentView_->setFrame(bounds());
}

UICollectionView::UICollectionView(const CGRect& frame,
                                   std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame),
      layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {
  // A plain back pointer, which the destructor has to clear because the layout is shared and can
  // outlive the view.
  layout_->collectionView_ = this;
}

UICollectionView::~UICollectionView() {
  // Another view may have taken the layout over since, and its pointer must stay.
  if (layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

std::optional<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& path) const {
  if (!collectionView_) return std::nullopt;
  auto frame = collectionView_->flowFrameForItem(path);
  if (!frame) return std::nullopt;
  return UICollectionViewLayoutAttributes{path, *frame, std::nullopt};
}

std::vector<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForElementsInRect(const CGRect& rect) const {
  if (!collectionView_) return {};
  return collectionView_->flowElementsInRect(rect);
}

CGSize UICollectionViewFlowLayout::collectionViewContentSize() const {
  if (!collectionView_) return {};
  // Prepares the flow first, so the size is current even when asked for before a layout pass.
  collectionView_->prepareFlow();
  return collectionView_->flowContentSize_;
}

// Compares the exact dynamic type. An instance of a subclass, even one that overrides nothing,
// fails the test and is asked through its virtual methods instead.
bool UICollectionView::placesByFlow() const {
  const auto& layout = *layout_;
  return typeid(layout) == typeid(UICollectionViewFlowLayout);
}

// Null when no data source is set or it is gone. The lock ends with the call, so the pointer does
// not keep the object alive.
UICollectionViewDataSource* UICollectionView::dataSource() const {
  return dataSource_.lock().get();
}

UICollectionViewDelegate* UICollectionView::delegate() const {
  return delegate_.lock().get();
}

void UICollectionView::setDataSource(const std::shared_ptr<UICollectionViewDataSource>& source) {
  dataSource_ = source;
  reloadData();
}

void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate) {
  delegate_ = delegate;
  // The scroll view keeps its own reference to the same object for its scrolling callbacks, so
  // both have to be set together.
  UIScrollView::setDelegate(delegate);
}

void UICollectionView::registerClass(CellFactory factory, const std::string& identifier) {
  factories_[identifier] = std::move(factory);
}

// Serves the cell freed last, or a new one from the factory when none is free. Gives nullptr for
// an identifier without a factory.
std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier,
    const NSIndexPath&) {
  auto& free = free_[identifier];
  if (!free.empty()) {
    auto cell = std::move(free.back());
    free.pop_back();
    // Runs for recycled cells alone; a new one from the factory has nothing to reset.
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(identifier);
  if (factory == factories_.end() || !factory->second) return nullptr;
  auto cell = factory->second();
  // updateVisibleCells reads this identifier to choose the free list a cell returns to.
  if (cell) cell->reuseIdentifier_ = identifier;
  return cell;
}

// Sets the views on show aside without removing them, so the screen does not go blank before the
// next layout pass. That pass asks the data source for every visible item anew and then retires
// the old views.
void UICollectionView::reloadData() {
  for (auto& [path, cell] : cells_) stale_.insert_or_assign(path, std::move(cell));
  cells_.clear();
  for (auto& [key, view] : supplementary_) staleSupplementary_.push_back(std::move(view));
  supplementary_.clear();
  valid_ = false;
  setNeedsLayout();
}

long UICollectionView::numberOfSections() {
  auto* source = dataSource();
  // A negative count from the data source is taken as zero, here and for items, since the counts
  // later size vectors.
  return source ? std::max(0L, source->numberOfSectionsInCollectionView(*this)) : 0;
}

long UICollectionView::numberOfItemsInSection(long section) {
  auto* source = dataSource();
  if (!source || section < 0 || section >= numberOfSections()) return 0;
  return std::max(0L, source->collectionViewNumberOfItemsInSection(*this, section));
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(
    const NSIndexPath& path) const {
  auto it = cells_.find(path);
  return it == cells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
  std::vector<std::shared_ptr<UICollectionViewCell>> out;
  for (const auto& [path, cell] : cells_) out.push_back(cell);
  return out;
}

std::optional<NSIndexPath> UICollectionView::indexPathForCell(
    const UICollectionViewCell& cell) const {
  for (const auto& [path, shown] : cells_) {
    // Matches by identity, so a cell that is not on show gives nullopt.
    if (shown.get() == &cell) return path;
  }
  return std::nullopt;
}

CGRect UICollectionView::frameForItemAtIndexPath(const NSIndexPath& path) {
  prepareLayoutIfNeeded();
  // Gives an empty rectangle for a path without an item.
  if (placesByFlow()) return flowFrameForItem(path).value_or(CGRect{});
  auto attributes = layout_->layoutAttributesForItemAtIndexPath(path);
  return attributes ? attributes->frame : CGRect{};
}

namespace {

bool isVertical(const UICollectionViewFlowLayout& layout) {
  return layout.scrollDirection == UICollectionViewScrollDirection::Vertical;
}

// Strict comparisons: rectangles that merely share an edge do not meet, so a cell ending at 50 is
// not shown in bounds that start at 50.
bool meets(const CGRect& a, const CGRect& b) {
  return a.minX() < b.maxX() && a.maxX() > b.minX() && a.minY() < b.maxY() && a.maxY() > b.minY();
}

}  // namespace

// Rebuilds the section geometry if it is out of date. A vertical flow is first tried with
// individual sizes and headers, and falls back to an even grid when there are none.
void UICollectionView::prepareFlow() {
  if (flowValid_) return;
  // Set before the data source and delegate are asked, so a call from them back into the flow does
  // not start a second rebuild inside this one.
  flowValid_ = true;
  flowSections_.clear();
  flowItemFrames_.clear();
  flowItemsLaidOut_ = 0;
  auto* source = dataSource();
  long sections = numberOfSections();
  flowSections_.resize(static_cast<size_t>(sections));
  for (long s = 0; s < sections; ++s) {
    // Asks the source directly: numberOfItemsInSection would count the sections again for each
    // one.
    flowSections_[s].items =
        source ? std::max(0L, source->collectionViewNumberOfItemsInSection(*this, s)) : 0;
  }
  sizedFlow_ = false;
  if (!isVertical(*layout_)) {
    layOutHorizontalSections();
  } else {
    sizedFlow_ = layOutSizedSections();
    if (!sizedFlow_) layOutEvenSections();
  }
}

// Packs items into rows from the left and returns where the last row ends. It runs once to
// measure, with frames null, and again to collect frames, so both agree by construction. With a
// width of 320, side insets of 10, a gap of 5 and items 100 x 50, the items sit at 10 and 115; a
// third at 220 would end at 320, past 310, and opens a new row. From itemsStart 20 with line
// spacing 8 that row is at 78, and 128 is returned.
CGFloat UICollectionView::walkSizedRows(long section,
                                        const FlowSection& placed,
                                        std::vector<CGRect>* frames,
                                        bool* sized) {
  const auto& l = *layout_;
  auto* d = delegate();
  // A hair of rounding must not push the last of seven equal cells out.
  const CGFloat right = bounds().width() - placed.inset.right + 1e-6;
  CGFloat x = placed.inset.left, rowTop = placed.itemsStart, rowHeight = 0;
  bool rowEmpty = true;
  for (long i = 0; i < placed.items; ++i) {
    CGSize size = l.itemSize;
    if (d) {
      if (auto own = d->collectionViewLayoutSizeForItemAtIndexPath(*this, {section, i})) {
        size = *own;
        if (sized) *sized = true;
      }
    }
    // After a wrap the item is placed without another test, so one wider than the row still gets a
    // row of its own instead of wrapping for ever.
    if (!rowEmpty && x + size.width > right) {
      rowTop += rowHeight + placed.line;
      x = placed.inset.left;
      rowHeight = 0;
    }
    if (frames) frames->push_back({x, rowTop, size.width, size.height});
    x += size.width + placed.between;
    rowHeight = std::max(rowHeight, size.height);
    rowEmpty = false;
  }
  // The next row starts below the tallest item of this one; a section without items takes no
  // height beyond its insets and header.
  return rowEmpty ? placed.itemsStart : rowTop + rowHeight;
}

// Places the sections with the delegate's values where it gives them and the layout's otherwise.
// Returns false, leaving the content size alone, when no item has its own size and no header has a
// height; the caller then lays out the even grid over the same sections.
bool UICollectionView::layOutSizedSections() {
  const auto& l = *layout_;
  auto* d = delegate();
  bool sized = false;
  CGFloat width = bounds().width();
  CGFloat y = 0;
  for (size_t s = 0; s < flowSections_.size(); ++s) {
    auto& section = flowSections_[s];
    const long index = static_cast<long>(s);
    CGSize header = l.headerReferenceSize;
    section.inset = l.sectionInset;
    section.line = l.minimumLineSpacing;
    section.between = l.minimumInteritemSpacing;
    if (d) {
      header = d->collectionViewLayoutReferenceSizeForHeaderInSection(*this, index).value_or(header);
      section.inset = d->collectionViewLayoutInsetForSectionAtIndex(*this, index).value_or(section.inset);
      section.line = d->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(*this, index)
                         .value_or(section.line);
      section.between = d->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(*this, index)
                            .value_or(section.between);
    }
    section.start = y;
    // A header spans the full width and lies above the top inset: with a header of 40 and an inset
    // of 10, a section starting at 0 has its items start at 50.
    if (header.height > 0) {
      section.header = CGRect{0, y, width, header.height};
      y += header.height;
      sized = true;
    }
    section.itemsStart = y + section.inset.top;
    section.itemsEnd = walkSizedRows(index, section, nullptr, &sized);
    section.end = section.itemsEnd + section.inset.bottom;
    y = section.end;
  }
  if (!sized) return false;
  flowContentSize_ = {width, y};
  return true;
}

void UICollectionView::layOutEvenSections() {
  const auto& l = *layout_;
  const long perRow = evenRows().first;
  CGFloat y = 0;
  for (auto& section : flowSections_) {
    const long items = section.items;
    // Wipes what the sized attempt left behind, apart from the item count.
    section = FlowSection{};
    section.items = items;
    section.inset = l.sectionInset;
    section.line = l.minimumLineSpacing;
    section.between = l.minimumInteritemSpacing;
    section.start = y;
    section.itemsStart = y + l.sectionInset.top;
    // Rounds up: 7 items at 3 per row make (7 + 2) / 3 = 3 rows, and no items make none.
    long rows = (section.items + perRow - 1) / perRow;
    // Spacing lies between rows, so 3 rows of 50 with spacing 10 take 150 + 20 = 170. Without the
    // check an empty section would come out one spacing too short.
    section.itemsEnd = section.itemsStart +
                       (rows > 0 ? rows * l.itemSize.height + (rows - 1) * l.minimumLineSpacing : 0);
    section.end = section.itemsEnd + l.sectionInset.bottom;
    y = section.end;
  }
  flowContentSize_ = {bounds().width(), y};
}

// The horizontal counterpart of walkSizedRows: itemsStart and the result are x positions, line
// separates columns and between separates items down a column. With a height of 200, insets of 10
// and items 80 high with a gap of 10, items go at 10 and 100; a third at 190 would end at 270,
// past 190, and starts the next column.
CGFloat UICollectionView::walkColumns(long section,
                                      const FlowSection& placed,
                                      std::vector<CGRect>* frames) {
  const auto& l = *layout_;
  auto* d = delegate();
  CGFloat top = placed.inset.top, bottom = bounds().height() - placed.inset.bottom;
  CGFloat columnX = placed.itemsStart, columnWidth = 0, y = top;
  for (long i = 0; i < placed.items; ++i) {
    CGSize size = l.itemSize;
    if (d) size = d->collectionViewLayoutSizeForItemAtIndexPath(*this, {section, i}).value_or(size);
    // A new column once this one is full; a column holds one item at least.
    if (y > top && y + size.height > bottom) {
      columnX += columnWidth + placed.line;
      columnWidth = 0;
      y = top;
    }
    if (frames) frames->push_back({columnX, y, size.width, size.height});
    y += size.height + placed.between;
    columnWidth = std::max(columnWidth, size.width);
  }
  return columnX + columnWidth;
}

// Here start, end and the item limits of a section run along x. No header is set, so
// flowElementsInRect reports none for a horizontal flow.
void UICollectionView::layOutHorizontalSections() {
  const auto& l = *layout_;
  CGFloat end = 0;
  for (size_t s = 0; s < flowSections_.size(); ++s) {
    auto& section = flowSections_[s];
    section.inset = l.sectionInset;
    section.line = l.minimumLineSpacing;
    section.between = l.minimumInteritemSpacing;
    section.start = end;
    section.itemsStart = end + l.sectionInset.left;
    section.itemsEnd = walkColumns(static_cast<long>(s), section, nullptr);
    section.end = section.itemsEnd + l.sectionInset.right;
    end = section.end;
  }
  flowContentSize_ = {end, bounds().height()};
}

// Builds a section's frames on first request and caches them until the flow is prepared again,
// which also ends the life of the returned reference. The section must be in range; it is not
// checked here.
const std::vector<CGRect>& UICollectionView::flowFramesOfSection(long section) {
  prepareFlow();
  auto found = flowItemFrames_.find(section);
  if (found != flowItemFrames_.end()) return found->second;
  auto& frames = flowItemFrames_[section];
  const FlowSection& placed = flowSections_[static_cast<size_t>(section)];
  frames.reserve(static_cast<size_t>(placed.items));
  if (!isVertical(*layout_)) {
    // Must take the same branch as prepareFlow did, or the frames would not match the section's
    // measured extent.
    walkColumns(section, placed, &frames);
  } else if (sizedFlow_) {
    walkSizedRows(section, placed, &frames, nullptr);
  } else {
    const auto& l = *layout_;
    auto [perRow, gap] = evenRows();
    for (long i = 0; i < placed.items; ++i) {
      // With 3 per row, item 4 goes to row 1, column 1.
      long row = i / perRow, column = i % perRow;
      frames.push_back({l.sectionInset.left + column * (l.itemSize.width + gap),
                        placed.itemsStart + row * (l.itemSize.height + l.minimumLineSpacing),
                        l.itemSize.width, l.itemSize.height});
    }
  }
  flowItemsLaidOut_ += frames.size();
  return frames;
}

// How many items fit in a row of the even grid, and the gap between them. Since n items need n - 1
// gaps, one spacing is added to both sides of the division: for 300 points, items of 90 and
// spacing 10 it is 310 / 100, so 3, and the gap grows to (300 - 270) / 2 = 15.
std::pair<long, CGFloat> UICollectionView::evenRows() const {
  const auto& l = *layout_;
  CGFloat width = bounds().width() - l.sectionInset.left - l.sectionInset.right;
  long perRow = 1;
  if (l.itemSize.width > 0) {
    perRow =
        std::max(1L, static_cast<long>(std::floor((width + l.minimumInteritemSpacing) /
                                                  (l.itemSize.width + l.minimumInteritemSpacing))));
  }
  // Left-over room spreads between the items of a row.
  CGFloat gap = perRow > 1 ? (width - perRow * l.itemSize.width) / (perRow - 1) : 0;
  return {perRow, gap};
}

// Returns a half-open range of section indices, found by binary search and then a short walk. For
// sections 0-120, 120-300 and 300-400 and a rectangle from 120 to 310 it is {1, 3}: the first ends
// exactly at the edge and is left out.
std::pair<size_t, size_t> UICollectionView::flowSectionsMeeting(const CGRect& rect) {
  prepareFlow();
  bool vertical = isVertical(*layout_);
  CGFloat lo = vertical ? rect.minY() : rect.minX();
  CGFloat hi = vertical ? rect.maxY() : rect.maxX();
  // Sections follow one another along the axis: their ends never go back.
  auto first = std::partition_point(flowSections_.begin(), flowSections_.end(),
                                    [&](const FlowSection& s) { return s.end <= lo; });
  auto last = first;
  while (last != flowSections_.end() && last->start < hi) ++last;
  return {static_cast<size_t>(first - flowSections_.begin()),
          static_cast<size_t>(last - flowSections_.begin())};
}

std::vector<UICollectionViewLayoutAttributes> UICollectionView::flowElementsInRect(
    const CGRect& rect) {
  std::vector<UICollectionViewLayoutAttributes> found;
  auto [first, last] = flowSectionsMeeting(rect);
  // In the flow's order: each section's header before its items.
  for (size_t s = first; s < last; ++s) {
    const long section = static_cast<long>(s);
    if (const auto& header = flowSections_[s].header; header && meets(*header, rect)) {
      // A header is identified by its kind together with item 0 of its section.
      found.push_back({NSIndexPath::indexPathForItem(0, section), *header,
                       UICollectionElementKindSectionHeader});
    }
    const auto& frames = flowFramesOfSection(section);
    for (size_t i = 0; i < frames.size(); ++i) {
      if (meets(frames[i], rect)) found.push_back({{section, static_cast<long>(i)}, frames[i], std::nullopt});
    }
  }
  return found;
}

std::optional<CGRect> UICollectionView::flowFrameForItem(const NSIndexPath& path) {
  prepareFlow();
  // flowFramesOfSection and the vector index below trust their arguments, so the path is checked
  // against the prepared sections here.
  if (path.section < 0 || path.section >= static_cast<long>(flowSections_.size()) || path.row < 0 ||
      path.row >= flowSections_[static_cast<size_t>(path.section)].items) {
    return std::nullopt;
  }
  return flowFramesOfSection(path.section)[static_cast<size_t>(path.row)];
}

bool UICollectionView::pinsHeaders() const {
  return layout_->sectionHeadersPinToVisibleBounds && isVertical(*layout_);
}

// Brings the views on show into line with the bounds: collects the frames wanted, moves or takes
// out existing cells, asks for missing ones, and lastly retires those that left. The free lists
// are filled at the end, so a cell leaving in this pass can be dequeued from the next one on.
void UICollectionView::updateVisibleCells() {
  auto* source = dataSource();
  const CGRect shown = bounds();
  // A pinned header stays on show while its section does, though its own
  // place lies above the bounds: the section's top is asked for as well.
  CGRect asked = shown;
  if (pinsHeaders()) {
    auto [first, last] = flowSectionsMeeting(shown);
    if (first < last && flowSections_[first].start < shown.minY()) {
      // For a section starting at 0 and bounds from 300 to 700, the area asked for is 0 to 700.
      // Its extra items are dropped again below, where cells are tested against the real bounds.
      CGFloat top = flowSections_[first].start;
      asked = {shown.minX(), top, shown.width(), shown.maxY() - top};
    }
  }
  frames_.clear();
  supplementaryFrames_.clear();
  layout_->collectionView_ = this;
  for (auto& attributes : layout_->layoutAttributesForElementsInRect(asked)) {
    // No view is made for a decoration.
    if (attributes.isDecoration) continue;
    if (attributes.representedElementKind) {
      supplementaryFrames_[{*attributes.representedElementKind, attributes.indexPath}] =
          attributes.frame;
    } else if (meets(attributes.frame, shown)) {
      // The flow delivers paths in ascending order, so the hint at the end makes each insertion
      // cheap. If a layout repeats a path, the last frame wins.
      frames_.insert_or_assign(frames_.end(), attributes.indexPath, attributes.frame);
    }
  }

  // The calls below run data source and delegate code that may let go of the last outside
  // reference to this view.
  auto keep = weak_from_this().lock();
  bool added = false;
  std::vector<std::pair<NSIndexPath, std::shared_ptr<UICollectionViewCell>>> leaving;
  for (auto it = cells_.begin(); it != cells_.end();) {
    auto frame = frames_.find(it->first);
    if (frame == frames_.end()) {
      leaving.emplace_back(it->first, std::move(it->second));
      it = cells_.erase(it);
    } else {
      it->second->setFrame(frame->second);
      ++it;
    }
  }
  for (const auto& [path, frame] : frames_) {
    // An item that has a cell keeps it, and the data source is not asked again until reloadData.
    if (cells_.count(path) || !source) continue;
    auto cell = source->collectionViewCellForItemAtIndexPath(*this, path);
    if (!cell) continue;
    cell->setFrame(frame);
    // Recorded before the delegate is told, so that it can already look the cell up by its path.
    cells_[path] = cell;
    if (auto* d = delegate()) d->collectionViewWillDisplayCell(*this, *cell, path);
    if (cell->superview().get() != this) addSubview(cell);
    added = true;
  }
  updateSupplementaryViews(added);
  // Cells set aside by reloadData join after the new ones were asked for, so the check below can
  // tell which the data source handed back.
  for (auto& [path, cell] : stale_) leaving.emplace_back(path, std::move(cell));
  stale_.clear();
  std::unordered_set<const UICollectionViewCell*> onShow;
  for (const auto& [p, c] : cells_) onShow.insert(c.get());
  for (auto& [path, cell] : leaving) {
    // A cell handed out again for an item on show stays.
    bool reused = onShow.count(cell.get()) > 0;
    if (!reused) cell->removeFromSuperview();
    // The delegate hears of the end even when the cell lives on at another path, and before the
    // cell becomes free for reuse.
    if (auto* d = delegate()) d->collectionViewDidEndDisplayingCell(*this, *cell, path);
    if (!reused) free_[cell->reuseIdentifier_].push_back(cell);
  }
}

// Holds a header at the top of the visible area until the end of its section's items pushes it
// out. For a header at 0-40 whose items end at 500, an offset of 300 puts it at 300, and an offset
// of 480 at 460. The content inset is added, so the header stops below it.
CGRect UICollectionView::pinnedFrame(const SupplementaryKey& key, const CGRect& frame) const {
  if (!pinsHeaders() || key.first != UICollectionElementKindSectionHeader) return frame;
  CGRect pinned = frame;
  CGFloat top = contentOffset().y + contentInset().top;
  CGFloat limit = frame.maxY();
  const long section = key.second.section;
  if (flowValid_ && section >= 0 && section < static_cast<long>(flowSections_.size())) {
    const auto& placed = flowSections_[static_cast<size_t>(section)];
    // A section without items keeps the header's own bottom as the limit, which leaves the header
    // in its place.
    if (placed.items > 0) limit = std::max(placed.itemsEnd, frame.maxY());
  }
  // The outer max keeps a header from rising above its own place when its section starts further
  // down.
  pinned.origin.y = std::max(frame.minY(), std::min(top, limit - frame.height()));
  return pinned;
}

void UICollectionView::updateSupplementaryViews(bool cellsAdded) {
  auto* source = dataSource();
  CGRect shown = bounds();
  auto overlaps = [&](const CGRect& f) {
    return f.minX() < shown.maxX() && f.maxX() > shown.minX() && f.minY() < shown.maxY() &&
           f.maxY() > shown.minY();
  };
  std::vector<Supplementary> leaving = std::exchange(staleSupplementary_, {});
  for (auto it = supplementary_.begin(); it != supplementary_.end();) {
    auto frame = supplementaryFrames_.find(it->first);
    // Judged by the pinned place, since the header's own may have scrolled out of sight long ago.
    if (frame == supplementaryFrames_.end() || !overlaps(pinnedFrame(it->first, frame->second))) {
      leaving.push_back(std::move(it->second));
      it = supplementary_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [key, frame] : supplementaryFrames_) {
    CGRect at = pinnedFrame(key, frame);
    if (!overlaps(at)) continue;
    auto shownView = supplementary_.find(key);
    if (shownView != supplementary_.end()) {
      shownView->second.view->setFrame(at);
      // Headers stay above the cells that scroll under them.
      if (cellsAdded) addSubview(shownView->second.view);
      continue;
    }
    if (!source) continue;
    auto view = source->collectionViewViewForSupplementaryElementOfKind(*this, key.first, key.second);
    if (!view) continue;
    // The map knows the views made by the dequeue method below; one the data source built by
    // itself is not in it.
    auto id = supplementaryIdentifiers_.find(view.get());
    view->setFrame(at);
    addSubview(view);
    supplementary_[key] = {view, id == supplementaryIdentifiers_.end() ? "" : id->second};
  }
  for (auto& gone : leaving) {
    bool reused = false;
    // The data source may return a view that is already known for another path, and that view must
    // stay in place.
    for (const auto& [k, v] : supplementary_) reused = reused || v.view == gone.view;
    if (reused) continue;
    gone.view->removeFromSuperview();
    if (!gone.identifier.empty()) freeSupplementary_[gone.identifier].push_back(std::move(gone));
  }
}

void UICollectionView::registerClassForSupplementaryViewOfKind(SupplementaryFactory factory,
                                                               const std::string& kind,
                                                               const std::string& identifier) {
  // The line break keeps the two parts apart, so "ab" with "c" and "a" with "bc" give different
  // keys. The dequeue method has to build its key in the same way.
  supplementaryFactories_[kind + '\n' + identifier] = std::move(factory);
}

std::shared_ptr<UIView> UICollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind,
    const std::string& identifier,
    const NSIndexPath&) {
  const std::string key = kind + '\n' + identifier;
  auto& free = freeSupplementary_[key];
  if (!free.empty()) {
    // Unlike a cell, a recycled view gets no prepareForReuse call and comes back as it was left.
    auto view = std::move(free.back().view);
    free.pop_back();
    return view;
  }
  auto factory = supplementaryFactories_.find(key);
  if (factory == supplementaryFactories_.end() || !factory->second) return nullptr;
  auto view = factory->second();
  // Remembered by address, as a plain view has no identifier of its own to carry to
  // updateSupplementaryViews.
  if (view) supplementaryIdentifiers_[view.get()] = key;
  return view;
}

std::shared_ptr<UIView> UICollectionView::supplementaryViewForElementKind(
    const std::string& kind,
    const NSIndexPath& path) const {
  auto it = supplementary_.find({kind, path});
  return it == supplementary_.end() ? nullptr : it->second.view;
}

void UICollectionView::layoutAfterScroll() {
  // After a reload and before the next layout pass the geometry is out of date, so scrolling
  // leaves the work to layoutSubviews.
  if (valid_) updateVisibleCells();
}

void UICollectionView::prepareLayoutIfNeeded() {
  // Compares sizes alone: scrolling moves the origin of the bounds and needs no new measurement,
  // while a new width can change how many items fit in a row.
  if (valid_ && laidOutFor_ == bounds().size) return;
  valid_ = true;
  laidOutFor_ = bounds().size;
  // Forces prepareFlow to start over, as it would otherwise return at once with the old geometry.
  flowValid_ = false;
  layout_->collectionView_ = this;
  if (placesByFlow()) {
    prepareFlow();
    setContentSize(flowContentSize_);
  } else {
    // A layout of another type prepares itself before it is asked for the content size.
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
  }
}

void UICollectionView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  prepareLayoutIfNeeded();
  updateVisibleCells();
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& path,
                                               UICollectionViewScrollPosition position,
                                               bool animated) {
  // Brings frames and content size up to date first, for example right after reloadData.
  layoutIfNeeded();
  if (path.section >= numberOfSections() || path.row >= numberOfItemsInSection(path.section)) {
    return;
  }
  CGRect frame = frameForItemAtIndexPath(path);
  if (position == UICollectionViewScrollPosition::Top ||
      position == UICollectionViewScrollPosition::CenteredVertically ||
      position == UICollectionViewScrollPosition::Bottom) {
    CGFloat height = bounds().height();
    CGFloat y = frame.minY();
    if (position == UICollectionViewScrollPosition::Bottom) y = frame.maxY() - height;
    if (position == UICollectionViewScrollPosition::CenteredVertically) {
      y = frame.midY() - height / 2;
    }
    // The upper limit comes first and zero last, so content shorter than the view rests at 0. With
    // content 1000 high and a view of 400, an item at 900 scrolls to 600.
    y = std::min(y, contentSize().height - height);
    y = std::max<CGFloat>(y, 0);
    setContentOffset({contentOffset().x, y}, animated);
    return;
  }
  CGFloat width = bounds().width();
  CGFloat x = frame.minX();
  if (position == UICollectionViewScrollPosition::Right) x = frame.maxX() - width;
  if (position == UICollectionViewScrollPosition::CenteredHorizontally) {
    x = frame.midX() - width / 2;
  }
  // The same order of limits as for the vertical case, along x.
  x = std::min(x, contentSize().width - width);
  x = std::max<CGFloat>(x, 0);
  setContentOffset({x, contentOffset().y}, animated);
}

// Selects an item as a tap would. It works on a cell that is on show and reachable, and otherwise
// returns false without telling the delegate.
bool UICollectionView::selectItemByTouch(const NSIndexPath& path) {
  layoutIfNeeded();
  auto cell = cellForItemAtIndexPath(path);
  if (!cell || !cell->isReachableByTouch()) return false;
  // The delegate may drop the view while handling the selection, and the hook still needs it
  // afterwards.
  auto keep = weak_from_this().lock();
  cell->setHighlighted(true);
  cell->setHighlighted(false);
  if (auto* d = delegate()) {
    d->collectionViewDidSelectItemAtIndexPath(*this, path);
    if (const auto& hook = UIApplication::sharedApplication().itemSelectionHook())
      hook(*this, path);
  }
  return true;
}

}  // namespace platform
