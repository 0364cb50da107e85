#include "platform/ui/UICollectionView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

namespace platform {

UICollectionViewCell::UICollectionViewCell(const CGRect& frame)
    : UIView(frame), contentView_(std::make_shared<UIView>(CGRect{{0, 0}, frame.size})) {
  addSubview(contentView_);
}

void UICollectionViewCell::layoutSubviews() {
  contentView_->setFrame(bounds());
}

UICollectionView::UICollectionView(const CGRect& frame,
                                   std::shared_ptr<UICollectionViewFlowLayout> layout)
    : UIScrollView(frame),
      layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {
  layout_->collectionView_ = this;
}

UICollectionView::~UICollectionView() {
  if (layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

std::optional<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath& path) const {
  if (!collectionView_) return std::nullopt;
  auto it = collectionView_->flowFrames_.find(path);
  if (it == collectionView_->flowFrames_.end()) return std::nullopt;
  return UICollectionViewLayoutAttributes{path, it->second, std::nullopt};
}

std::vector<UICollectionViewLayoutAttributes>
UICollectionViewFlowLayout::layoutAttributesForElementsInRect(const CGRect& rect) const {
  std::vector<UICollectionViewLayoutAttributes> found;
  if (!collectionView_) return found;
  auto meets = [&](const CGRect& frame) {
    return frame.minX() < rect.maxX() && frame.maxX() > rect.minX() && frame.minY() < rect.maxY() &&
           frame.maxY() > rect.minY();
  };
  // In the flow's order: each section's header before its items.
  const auto& headers = collectionView_->flowHeaderFrames_;
  auto header = headers.begin();
  auto emitHeadersUpTo = [&](long section) {
    for (; header != headers.end() && header->first <= section; ++header) {
      if (meets(header->second)) {
        found.push_back({NSIndexPath::indexPathForItem(0, header->first), header->second,
                         UICollectionElementKindSectionHeader});
      }
    }
  };
  for (const auto& [path, frame] : collectionView_->flowFrames_) {
    emitHeadersUpTo(path.section);
    if (meets(frame)) found.push_back({path, frame, std::nullopt});
  }
  emitHeadersUpTo(std::numeric_limits<long>::max());
  return found;
}

CGSize UICollectionViewFlowLayout::collectionViewContentSize() const {
  return collectionView_ ? collectionView_->flowContentSize_ : CGSize{};
}

bool UICollectionView::placesByFlow() const {
  return typeid(*layout_) == typeid(UICollectionViewFlowLayout);
}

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
  UIScrollView::setDelegate(delegate);
}

void UICollectionView::registerClass(CellFactory factory, const std::string& identifier) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier,
    const NSIndexPath&) {
  auto& free = free_[identifier];
  if (!free.empty()) {
    auto cell = std::move(free.back());
    free.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(identifier);
  if (factory == factories_.end() || !factory->second) return nullptr;
  auto cell = factory->second();
  if (cell) cell->reuseIdentifier_ = identifier;
  return cell;
}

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

CGRect UICollectionView::frameForItemAtIndexPath(const NSIndexPath& path) {
  if (layout_->scrollDirection == UICollectionViewScrollDirection::Horizontal || !placesByFlow() ||
      sizedFlow_) {
    // Columns depend on every item before this one, and a layout of its own
    // places as it likes: read them off the layout.
    if (!valid_ || laidOutFor_ != bounds().size) layoutSubviews();
    auto it = frames_.find(path);
    return it == frames_.end() ? CGRect{} : it->second;
  }
  return flowFrameForItem(path);
}

CGRect UICollectionView::flowFrameForItem(const NSIndexPath& path) {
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
  CGFloat y = 0;
  for (long s = 0; s < path.section; ++s) {
    long rows = (numberOfItemsInSection(s) + perRow - 1) / perRow;
    y += l.sectionInset.top + l.sectionInset.bottom +
         (rows > 0 ? rows * l.itemSize.height + (rows - 1) * l.minimumLineSpacing : 0);
  }
  long row = path.row / perRow, column = path.row % perRow;
  return {l.sectionInset.left + column * (l.itemSize.width + gap),
          y + l.sectionInset.top + row * (l.itemSize.height + l.minimumLineSpacing),
          l.itemSize.width, l.itemSize.height};
}

void UICollectionView::layOutFrames() {
  layOutFlowFrames();
  frames_.clear();
  supplementaryFrames_.clear();
  sectionEnds_.clear();
  if (placesByFlow()) {
    frames_ = flowFrames_;
    for (const auto& [section, frame] : flowHeaderFrames_) {
      supplementaryFrames_[{UICollectionElementKindSectionHeader, {section, 0}}] = frame;
    }
    setContentSize(flowContentSize_);
  } else {
    layout_->collectionView_ = this;
    layout_->prepareLayout();
    CGRect everywhere{-1e12, -1e12, 2e12, 2e12};
    for (const auto& attributes : layout_->layoutAttributesForElementsInRect(everywhere)) {
      if (attributes.isDecoration) continue;
      if (attributes.representedElementKind) {
        supplementaryFrames_[{*attributes.representedElementKind, attributes.indexPath}] =
            attributes.frame;
      } else {
        // Layouts list their items in order mostly: insert at the end cheaply.
        frames_.insert_or_assign(frames_.end(), attributes.indexPath, attributes.frame);
      }
    }
    setContentSize(layout_->collectionViewContentSize());
  }
  sectionStarts_.clear();
  auto last = sectionEnds_.end();
  auto first = sectionStarts_.end();
  for (const auto& [path, frame] : frames_) {
    if (last == sectionEnds_.end() || last->first != path.section) {
      last = sectionEnds_.try_emplace(sectionEnds_.end(), path.section, frame.maxY());
      first = sectionStarts_.try_emplace(sectionStarts_.end(), path.section, frame.minY());
    }
    last->second = std::max(last->second, frame.maxY());
    first->second = std::min(first->second, frame.minY());
  }
}

bool UICollectionView::layOutSizedVerticalFlow() {
  const auto& l = *layout_;
  auto* d = delegate();
  long sections = numberOfSections();
  std::vector<CGSize> headers(static_cast<size_t>(sections), l.headerReferenceSize);
  bool sized = false;
  for (long s = 0; s < sections; ++s) {
    if (d) {
      headers[s] = d->collectionViewLayoutReferenceSizeForHeaderInSection(*this, s)
                       .value_or(l.headerReferenceSize);
    }
    sized = sized || headers[s].height > 0;
  }
  CGFloat width = bounds().width();
  CGFloat y = 0;
  for (long s = 0; s < sections; ++s) {
    if (headers[s].height > 0) {
      flowHeaderFrames_[s] = {0, y, width, headers[s].height};
      y += headers[s].height;
    }
    UIEdgeInsets inset = l.sectionInset;
    CGFloat line = l.minimumLineSpacing, between = l.minimumInteritemSpacing;
    if (d) {
      inset = d->collectionViewLayoutInsetForSectionAtIndex(*this, s).value_or(inset);
      line = d->collectionViewLayoutMinimumLineSpacingForSectionAtIndex(*this, s).value_or(line);
      between =
          d->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(*this, s).value_or(between);
    }
    y += inset.top;
    // A hair of rounding must not push the last of seven equal cells out.
    const CGFloat right = width - inset.right + 1e-6;
    CGFloat x = inset.left, rowTop = y, rowHeight = 0;
    bool rowEmpty = true;
    long items = numberOfItemsInSection(s);
    for (long i = 0; i < items; ++i) {
      CGSize size = l.itemSize;
      if (d) {
        if (auto own = d->collectionViewLayoutSizeForItemAtIndexPath(*this, {s, i})) {
          size = *own;
          sized = true;
        }
      }
      if (!rowEmpty && x + size.width > right) {
        rowTop += rowHeight + line;
        x = inset.left;
        rowHeight = 0;
      }
      flowFrames_.emplace_hint(flowFrames_.end(), NSIndexPath{s, i},
                               CGRect{x, rowTop, size.width, size.height});
      x += size.width + between;
      rowHeight = std::max(rowHeight, size.height);
      rowEmpty = false;
    }
    y = (rowEmpty ? y : rowTop + rowHeight) + inset.bottom;
  }
  if (!sized) {
    flowFrames_.clear();
    flowHeaderFrames_.clear();
    return false;
  }
  flowContentSize_ = {width, y};
  return true;
}

void UICollectionView::layOutFlowFrames() {
  flowFrames_.clear();
  flowHeaderFrames_.clear();
  sizedFlow_ = false;
  long sections = numberOfSections();
  const auto& l = *layout_;
  if (l.scrollDirection == UICollectionViewScrollDirection::Vertical) {
    sizedFlow_ = layOutSizedVerticalFlow();
    if (sizedFlow_) return;
    for (long s = 0; s < sections; ++s) {
      long items = numberOfItemsInSection(s);
      for (long i = 0; i < items; ++i) flowFrames_[{s, i}] = flowFrameForItem({s, i});
    }
    // The flow's end: where a section after the last would begin.
    CGFloat height =
        sections > 0 ? flowFrameForItem({sections, 0}).minY() - l.sectionInset.top : 0;
    flowContentSize_ = {bounds().width(), height};
    return;
  }
  auto* d = delegate();
  CGFloat top = l.sectionInset.top, bottom = bounds().height() - l.sectionInset.bottom;
  CGFloat end = 0;
  for (long s = 0; s < sections; ++s) {
    CGFloat columnX = end + l.sectionInset.left, columnWidth = 0, y = top;
    long items = numberOfItemsInSection(s);
    for (long i = 0; i < items; ++i) {
      CGSize size = l.itemSize;
      if (d) size = d->collectionViewLayoutSizeForItemAtIndexPath(*this, {s, i}).value_or(size);
      // A new column once this one is full; a column holds one item at least.
      if (y > top && y + size.height > bottom) {
        columnX += columnWidth + l.minimumLineSpacing;
        columnWidth = 0;
        y = top;
      }
      flowFrames_[{s, i}] = {columnX, y, size.width, size.height};
      y += size.height + l.minimumInteritemSpacing;
      columnWidth = std::max(columnWidth, size.width);
    }
    end = columnX + columnWidth + l.sectionInset.right;
  }
  flowContentSize_ = {end, bounds().height()};
}

void UICollectionView::updateVisibleCells() {
  auto* source = dataSource();
  CGRect shown = bounds();
  auto overlaps = [&](const CGRect& f) {
    return f.minX() < shown.maxX() && f.maxX() > shown.minX() && f.minY() < shown.maxY() &&
           f.maxY() > shown.minY();
  };
  auto keep = weak_from_this().lock();
  bool added = false;
  std::vector<std::pair<NSIndexPath, std::shared_ptr<UICollectionViewCell>>> leaving;
  for (auto it = cells_.begin(); it != cells_.end();) {
    auto frame = frames_.find(it->first);
    if (frame == frames_.end() || !overlaps(frame->second)) {
      leaving.emplace_back(it->first, std::move(it->second));
      it = cells_.erase(it);
    } else {
      ++it;
    }
  }
  // Only sections that reach into the bounds have items on show.
  std::vector<const std::pair<const NSIndexPath, CGRect>*> candidates;
  for (const auto& [section, start] : sectionStarts_) {
    if (start >= shown.maxY() || sectionEnds_[section] <= shown.minY()) continue;
    for (auto it = frames_.lower_bound({section, 0});
         it != frames_.end() && it->first.section == section; ++it) {
      candidates.push_back(&*it);
    }
  }
  for (const auto* entry : candidates) {
    const auto& [path, frame] = *entry;
    if (!overlaps(frame) || cells_.count(path) || !source) continue;
    auto cell = source->collectionViewCellForItemAtIndexPath(*this, path);
    if (!cell) continue;
    cell->setFrame(frame);
    cells_[path] = cell;
    if (auto* d = delegate()) d->collectionViewWillDisplayCell(*this, *cell, path);
    if (cell->superview().get() != this) addSubview(cell);
    added = true;
  }
  updateSupplementaryViews(added);
  for (auto& [path, cell] : stale_) leaving.emplace_back(path, std::move(cell));
  stale_.clear();
  for (auto& [path, cell] : leaving) {
    // A cell handed out again for an item on show stays.
    bool reused = false;
    for (const auto& [p, c] : cells_) reused = reused || c == cell;
    if (!reused) cell->removeFromSuperview();
    if (auto* d = delegate()) d->collectionViewDidEndDisplayingCell(*this, *cell, path);
    if (!reused) free_[cell->reuseIdentifier_].push_back(cell);
  }
}

CGRect UICollectionView::pinnedFrame(const SupplementaryKey& key, const CGRect& frame) const {
  if (!layout_->sectionHeadersPinToVisibleBounds ||
      layout_->scrollDirection != UICollectionViewScrollDirection::Vertical ||
      key.first != UICollectionElementKindSectionHeader) {
    return frame;
  }
  CGRect pinned = frame;
  CGFloat top = contentOffset().y + contentInset().top;
  auto end = sectionEnds_.find(key.second.section);
  CGFloat limit = end == sectionEnds_.end() ? frame.maxY() : std::max(end->second, frame.maxY());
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
    auto id = supplementaryIdentifiers_.find(view.get());
    view->setFrame(at);
    addSubview(view);
    supplementary_[key] = {view, id == supplementaryIdentifiers_.end() ? "" : id->second};
  }
  for (auto& gone : leaving) {
    bool reused = false;
    for (const auto& [k, v] : supplementary_) reused = reused || v.view == gone.view;
    if (reused) continue;
    gone.view->removeFromSuperview();
    if (!gone.identifier.empty()) freeSupplementary_[gone.identifier].push_back(std::move(gone));
  }
}

void UICollectionView::registerClassForSupplementaryViewOfKind(SupplementaryFactory factory,
                                                               const std::string& kind,
                                                               const std::string& identifier) {
  supplementaryFactories_[kind + '\n' + identifier] = std::move(factory);
}

std::shared_ptr<UIView> UICollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind,
    const std::string& identifier,
    const NSIndexPath&) {
  const std::string key = kind + '\n' + identifier;
  auto& free = freeSupplementary_[key];
  if (!free.empty()) {
    auto view = std::move(free.back().view);
    free.pop_back();
    return view;
  }
  auto factory = supplementaryFactories_.find(key);
  if (factory == supplementaryFactories_.end() || !factory->second) return nullptr;
  auto view = factory->second();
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
  if (valid_) updateVisibleCells();
}

void UICollectionView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  if (!valid_ || laidOutFor_ != bounds().size) {
    valid_ = true;
    laidOutFor_ = bounds().size;
    layOutFrames();
    for (auto& [path, cell] : cells_) {
      if (auto f = frames_.find(path); f != frames_.end()) cell->setFrame(f->second);
    }
  }
  updateVisibleCells();
}

void UICollectionView::scrollToItemAtIndexPath(const NSIndexPath& path,
                                               UICollectionViewScrollPosition position,
                                               bool animated) {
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
  x = std::min(x, contentSize().width - width);
  x = std::max<CGFloat>(x, 0);
  setContentOffset({x, contentOffset().y}, animated);
}

bool UICollectionView::selectItemByTouch(const NSIndexPath& path) {
  layoutIfNeeded();
  auto cell = cellForItemAtIndexPath(path);
  if (!cell || !cell->isReachableByTouch()) return false;
  auto keep = weak_from_this().lock();
  cell->setHighlighted(true);
  cell->setHighlighted(false);
  if (auto* d = delegate()) d->collectionViewDidSelectItemAtIndexPath(*this, path);
  return true;
}

}  // namespace platform
