#include "platform/ui/UICollectionView.h"

#include <algorithm>
#include <cmath>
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
      layout_(layout ? std::move(layout) : std::make_shared<UICollectionViewFlowLayout>()) {}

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
  for (auto& [path, cell] : cells_) {
    cell->removeFromSuperview();
    free_[cell->reuseIdentifier_].push_back(std::move(cell));
  }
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

CGRect UICollectionView::horizontalFrame(const NSIndexPath& path) {
  const auto& l = *layout_;
  auto* delegate = this->delegate();
  auto sizeOf = [&](const NSIndexPath& at) {
    auto size = delegate ? delegate->collectionViewSizeForItemAtIndexPath(*this, at) : std::nullopt;
    return size.value_or(l.itemSize);
  };
  CGFloat x = 0;
  for (long s = 0; s <= path.section; ++s) {
    x += l.sectionInset.left;
    long items = s < path.section ? numberOfItemsInSection(s) : path.row;
    for (long i = 0; i < items; ++i) x += sizeOf({s, i}).width + l.minimumLineSpacing;
    if (s < path.section) {
      if (items > 0) x -= l.minimumLineSpacing;
      x += l.sectionInset.right;
    }
  }
  CGSize size = path.section < numberOfSections() && path.row < numberOfItemsInSection(path.section)
                    ? sizeOf(path)
                    : CGSize{0, 0};
  return {x, l.sectionInset.top, size.width, size.height};
}

CGRect UICollectionView::frameForItemAtIndexPath(const NSIndexPath& path) {
  const auto& l = *layout_;
  if (l.scrollDirection == UICollectionViewScrollDirection::Horizontal) return horizontalFrame(path);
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

void UICollectionView::placeCells() {
  auto* source = dataSource();
  long sections = numberOfSections();
  for (long s = 0; s < sections; ++s) {
    long items = numberOfItemsInSection(s);
    for (long i = 0; i < items; ++i) {
      NSIndexPath path{s, i};
      auto& cell = cells_[path];
      if (!cell && source) cell = source->collectionViewCellForItemAtIndexPath(*this, path);
      if (!cell) {
        cells_.erase(path);
        continue;
      }
      CGRect frame = frameForItemAtIndexPath(path);
      cell->setFrame(frame);
      if (cell->superview().get() != this) addSubview(cell);
    }
  }
  if (layout_->scrollDirection == UICollectionViewScrollDirection::Horizontal) {
    CGFloat width = 0;
    if (sections > 0) {
      long last = sections - 1;
      long items = numberOfItemsInSection(last);
      width = items > 0 ? frameForItemAtIndexPath({last, items - 1}).maxX()
                        : frameForItemAtIndexPath({last, 0}).minX();
      width += layout_->sectionInset.right;
    }
    setContentSize({width, bounds().height()});
    return;
  }
  // The flow's end: where a section after the last would begin.
  CGFloat height =
      sections > 0 ? frameForItemAtIndexPath({sections, 0}).minY() - layout_->sectionInset.top : 0;
  setContentSize({bounds().width(), height});
}

void UICollectionView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  bool horizontal = layout_->scrollDirection == UICollectionViewScrollDirection::Horizontal;
  if (!valid_ || (horizontal ? contentSize().height != bounds().height()
                             : contentSize().width != bounds().width())) {
    valid_ = true;
    placeCells();
  }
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
  if (auto* d = delegate()) d->collectionViewDidSelectItemAtIndexPath(*this, path);
  return true;
}

}  // namespace platform
