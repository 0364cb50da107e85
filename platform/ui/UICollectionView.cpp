#include "platform/ui/UICollectionView.h"

#include <algorithm>
#include <cmath>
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
  for (const auto& [path, frame] : collectionView_->flowFrames_) {
    if (frame.minX() < rect.maxX() && frame.maxX() > rect.minX() && frame.minY() < rect.maxY() &&
        frame.maxY() > rect.minY()) {
      found.push_back({path, frame, std::nullopt});
    }
  }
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
  if (layout_->scrollDirection == UICollectionViewScrollDirection::Horizontal || !placesByFlow()) {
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
  if (placesByFlow()) {
    frames_ = flowFrames_;
    setContentSize(flowContentSize_);
    return;
  }
  layout_->collectionView_ = this;
  layout_->prepareLayout();
  frames_.clear();
  CGRect everywhere{-1e12, -1e12, 2e12, 2e12};
  for (const auto& attributes : layout_->layoutAttributesForElementsInRect(everywhere)) {
    if (!attributes.representedElementKind) frames_[attributes.indexPath] = attributes.frame;
  }
  setContentSize(layout_->collectionViewContentSize());
}

void UICollectionView::layOutFlowFrames() {
  flowFrames_.clear();
  long sections = numberOfSections();
  const auto& l = *layout_;
  if (l.scrollDirection == UICollectionViewScrollDirection::Vertical) {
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
  for (const auto& [path, frame] : frames_) {
    if (!overlaps(frame) || cells_.count(path) || !source) continue;
    auto cell = source->collectionViewCellForItemAtIndexPath(*this, path);
    if (!cell) continue;
    cell->setFrame(frame);
    cells_[path] = cell;
    if (auto* d = delegate()) d->collectionViewWillDisplayCell(*this, *cell, path);
    if (cell->superview().get() != this) addSubview(cell);
  }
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
