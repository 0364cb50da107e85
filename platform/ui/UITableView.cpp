#include "platform/ui/UITableView.h"

#include <algorithm>

#include "platform/foundation/Check.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/ControlColors.h"
#include "platform/ui/UILabel.h"

namespace platform {

QK_CLASS(UITableView, UIScrollView);

namespace {

constexpr CGFloat kTitleHeaderHeight = 28;
constexpr CGFloat kGroupedGapHeight = 18;
constexpr CGFloat kDefaultRowHeight = 44;

// A section title as the table shows it: a label inset like the cells' text.
class TitleView : public UIView {
 public:
  explicit TitleView(const std::string& title) {
    label_->setText(title);
    label_->setFont(UIFont::systemFontOfSize(13));
    label_->setTextColor(UIColor::colorWithWhite(0.43));
    addSubview(label_);
  }

  void layoutSubviews() override {
    CGRect b = bounds();
    label_->setFrame({15, 0, std::max<CGFloat>(0, b.width() - 30), b.height()});
  }

 private:
  std::shared_ptr<UILabel> label_ = std::make_shared<UILabel>();
};

std::shared_ptr<UIView> titleView(const std::string& title) {
  return std::make_shared<TitleView>(title);
}

bool overlaps(CGFloat top, CGFloat height, CGFloat from, CGFloat to) {
  return height > 0 && top < to && top + height > from;
}

}  // namespace

CGFloat UITableViewDelegate::tableViewHeightForRowAtIndexPath(UITableView& table,
                                                              const NSIndexPath&) {
  return table.rowHeight();
}

CGFloat UITableViewDelegate::tableViewHeightForHeaderInSection(UITableView& table, long) {
  return table.sectionHeaderHeight();
}

CGFloat UITableViewDelegate::tableViewHeightForFooterInSection(UITableView& table, long) {
  return table.sectionFooterHeight();
}

UITableView::UITableView(const CGRect& frame, UITableViewStyle style)
    : UIScrollView(frame), style_(style) {}

UITableViewDataSource* UITableView::dataSource() const {
  return dataSource_.lock().get();
}

UITableViewDelegate* UITableView::delegate() const {
  return delegate_.lock().get();
}

void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource) {
  dataSource_ = dataSource;
  reloadData();
}

void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate) {
  delegate_ = delegate;
  UIScrollView::setDelegate(delegate);
  reloadData();
}

void UITableView::setRowHeight(CGFloat height) {
  rowHeight_ = height;
  reloadData();
}

void UITableView::setSectionHeaderHeight(CGFloat height) {
  sectionHeaderHeight_ = height;
  reloadData();
}

void UITableView::setSectionFooterHeight(CGFloat height) {
  sectionFooterHeight_ = height;
  reloadData();
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  reloadData();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  reloadData();
}

void UITableView::reloadData() {
  for (auto& [path, cell] : visible_) enqueue(cell);
  visible_.clear();
  geometryValid_ = false;
  visibleValid_ = false;
  setNeedsLayout();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>&) {
  reloadData();
}

void UITableView::reloadSections(const std::vector<long>&) {
  reloadData();
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>&,
                                         UITableViewRowAnimation animation) {
  lastRowAnimation_ = animation;
  reloadData();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths,
                                         UITableViewRowAnimation animation) {
  lastRowAnimation_ = animation;
  if (selected_ && std::find(paths.begin(), paths.end(), *selected_) != paths.end()) {
    selected_.reset();
  }
  reloadData();
}

CGFloat UITableView::resolvedHeaderHeight(long section, const Section& s, bool header) {
  auto* d = delegate();
  CGFloat height =
      header ? (d ? d->tableViewHeightForHeaderInSection(*this, section) : sectionHeaderHeight_)
             : (d ? d->tableViewHeightForFooterInSection(*this, section) : sectionFooterHeight_);
  if (height >= 0) return height;
  const auto& view = header ? s.headerView : s.footerView;
  const auto& title = header ? s.headerTitle : s.footerTitle;
  if (view && !title) return view->frame().height();
  if (title) return kTitleHeaderHeight;
  return style_ == UITableViewStyle::Grouped ? kGroupedGapHeight : 0;
}

void UITableView::updateGeometry() {
  if (geometryValid_) return;
  geometryValid_ = true;
  visibleValid_ = false;
  for (const auto& section : sections_) {
    enqueueHeaderFooterView(section.headerView);
    enqueueHeaderFooterView(section.footerView);
  }
  sections_.clear();
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  long count = ds ? std::max(0L, ds->numberOfSectionsInTableView(*this)) : 0;
  CGFloat y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  for (long i = 0; i < count; ++i) {
    Section s;
    long rows = std::max(0L, ds->tableViewNumberOfRowsInSection(*this, i));
    s.headerTitle = ds->tableViewTitleForHeaderInSection(*this, i);
    s.footerTitle = ds->tableViewTitleForFooterInSection(*this, i);
    s.headerView = d ? d->tableViewViewForHeaderInSection(*this, i) : nullptr;
    s.footerView = d ? d->tableViewViewForFooterInSection(*this, i) : nullptr;
    if (!s.headerView && s.headerTitle) s.headerView = titleView(*s.headerTitle);
    if (!s.footerView && s.footerTitle) s.footerView = titleView(*s.footerTitle);
    s.top = y;
    s.headerHeight = resolvedHeaderHeight(i, s, true);
    y += s.headerHeight;
    for (long row = 0; row < rows; ++row) {
      CGFloat h = d ? d->tableViewHeightForRowAtIndexPath(*this, {i, row}) : rowHeight_;
      if (h < 0) h = kDefaultRowHeight;
      s.rowTops.push_back(y);
      s.rowHeights.push_back(h);
      y += h;
    }
    s.footerTop = y;
    s.footerHeight = resolvedHeaderHeight(i, s, false);
    y += s.footerHeight;
    sections_.push_back(std::move(s));
  }
  CGFloat width = bounds().width();
  if (tableHeaderView_) {
    tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
  }
  if (tableFooterView_) {
    tableFooterView_->setFrame({0, y, width, tableFooterView_->frame().height()});
    y += tableFooterView_->frame().height();
  }
  setContentSize({width, y});
}

size_t UITableView::Section::firstRowEndingBelow(CGFloat y) const {
  auto after = std::upper_bound(rowTops.begin(), rowTops.end(), y);
  return after == rowTops.begin() ? 0 : static_cast<size_t>(after - rowTops.begin()) - 1;
}

size_t UITableView::Section::endOfRowsStartingAbove(CGFloat y) const {
  return static_cast<size_t>(std::lower_bound(rowTops.begin(), rowTops.end(), y) - rowTops.begin());
}

const UITableView::Section* UITableView::sectionAt(long section) {
  updateGeometry();
  if (section < 0 || section >= static_cast<long>(sections_.size())) return nullptr;
  return &sections_[static_cast<size_t>(section)];
}

long UITableView::numberOfSections() {
  updateGeometry();
  return static_cast<long>(sections_.size());
}

long UITableView::numberOfRowsInSection(long section) {
  const Section* s = sectionAt(section);
  return s ? s->rowCount() : 0;
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& path) {
  const Section* s = sectionAt(path.section);
  if (!s || path.row < 0 || path.row >= s->rowCount()) return {};
  auto row = static_cast<size_t>(path.row);
  return {0, s->rowTops[row], bounds().width(), s->rowHeights[row]};
}

CGRect UITableView::rectForHeaderInSection(long section) {
  const Section* s = sectionAt(section);
  return s ? CGRect{0, s->top, bounds().width(), s->headerHeight} : CGRect{};
}

CGRect UITableView::rectForFooterInSection(long section) {
  const Section* s = sectionAt(section);
  return s ? CGRect{0, s->footerTop, bounds().width(), s->footerHeight} : CGRect{};
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(const CGPoint& point) {
  updateGeometry();
  if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    size_t row = s.firstRowEndingBelow(point.y);
    if (row < s.rowTops.size() && point.y >= s.rowTops[row] &&
        point.y < s.rowTops[row] + s.rowHeights[row]) {
      return NSIndexPath{static_cast<long>(i), static_cast<long>(row)};
    }
  }
  return std::nullopt;
}

void UITableView::enqueue(std::shared_ptr<UITableViewCell> cell) {
  cell->removeFromSuperview();
  if (!cell->reuseIdentifier().empty()) {
    reusable_[cell->reuseIdentifier()].push_back(std::move(cell));
  }
}

void UITableView::enqueueHeaderFooterView(const std::shared_ptr<UIView>& view) {
  if (!view) return;
  view->removeFromSuperview();
  auto reusable = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view);
  if (!reusable || reusable->reuseIdentifier().empty()) return;
  // A delegate may hand out the same view again without dequeuing it.
  auto& pool = reusableHeaderFooterViews_[reusable->reuseIdentifier()];
  if (std::find(pool.begin(), pool.end(), reusable) == pool.end()) {
    pool.push_back(std::move(reusable));
  }
}

void UITableView::updateVisibleViews() {
  updateGeometry();
  visibleValid_ = true;
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  CGFloat from = contentOffset().y, to = from + bounds().height();
  CGFloat width = bounds().width();

  // Cells that left go to the reuse pool first, so the new rows can take them.
  auto onShow = [&](const NSIndexPath& path) {
    if (path.section < 0 || path.section >= static_cast<long>(sections_.size())) return false;
    const Section& s = sections_[static_cast<size_t>(path.section)];
    if (path.row < 0 || path.row >= s.rowCount()) return false;
    auto r = static_cast<size_t>(path.row);
    return overlaps(s.rowTops[r], s.rowHeights[r], from, to);
  };
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (onShow(it->first)) {
      ++it;
    } else {
      enqueue(std::move(it->second));
      it = visible_.erase(it);
    }
  }

  for (size_t i = 0; i < sections_.size(); ++i) {
    Section& s = sections_[i];
    auto section = static_cast<long>(i);
    auto place = [&](const std::shared_ptr<UIView>& view, CGFloat top, CGFloat height) {
      if (!view) return;
      if (overlaps(top, height, from, to)) {
        view->setFrame({0, top, width, height});
        if (view->superview().get() != this) addSubview(view);
      } else if (view->superview().get() == this) {
        view->removeFromSuperview();
      }
    };
    place(s.headerView, s.top, s.headerHeight);
    place(s.footerView, s.footerTop, s.footerHeight);
    for (size_t r = s.firstRowEndingBelow(from), end = s.endOfRowsStartingAbove(to); r < end; ++r) {
      NSIndexPath path{section, static_cast<long>(r)};
      if (!onShow(path)) continue;
      auto& cell = visible_[path];
      bool fresh = !cell;
      if (fresh) {
        if (ds) cell = ds->tableViewCellForRowAtIndexPath(*this, path);
        if (!cell) {
          if (ds) programmingError("the data source gave no cell for row " + path.description());
          visible_.erase(path);
          continue;
        }
      }
      cell->setFrame({0, s.rowTops[r], width, s.rowHeights[r]});
      if (cell->superview().get() != this) addSubview(cell);
      if (fresh) {
        cell->setSelected(selected_ == path, false);
        if (d) d->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, path);
      }
    }
  }
}

void UITableView::ensureVisibleViews() {
  if (!visibleValid_) updateVisibleViews();
}

void UITableView::drawRect(const CGRect&) const {
  if (backgroundColor()) return;
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  context->setFillColor(style_ == UITableViewStyle::Grouped ? controlcolors::groupedBackground()
                                                            : UIColor::whiteColor());
  context->fillRect(bounds());
}

void UITableView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  CGFloat width = bounds().width();
  if (geometryValid_ && contentSize().width != width) {
    setContentSize({width, contentSize().height});
    for (const auto* view : {&tableHeaderView_, &tableFooterView_}) {
      if (*view) (*view)->setFrame({0, (*view)->frame().minY(), width, (*view)->frame().height()});
    }
  }
  updateVisibleViews();
}

void UITableView::contentOffsetDidChange() {
  visibleValid_ = false;
  setNeedsLayout();
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const NSIndexPath& path) {
  ensureVisibleViews();
  auto it = visible_.find(path);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() {
  ensureVisibleViews();
  std::vector<std::shared_ptr<UITableViewCell>> cells;
  for (const auto& [path, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() {
  ensureVisibleViews();
  std::vector<NSIndexPath> paths;
  for (const auto& [path, cell] : visible_) paths.push_back(path);
  return paths;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) {
  ensureVisibleViews();
  for (const auto& [path, shown] : visible_) {
    if (shown.get() == &cell) return path;
  }
  return std::nullopt;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(long section) {
  ensureVisibleViews();
  const Section* s = sectionAt(section);
  return s && s->headerView && s->headerView->superview().get() == this ? s->headerView : nullptr;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(long section) {
  ensureVisibleViews();
  const Section* s = sectionAt(section);
  return s && s->footerView && s->footerView->superview().get() == this ? s->footerView : nullptr;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
  auto it = reusable_.find(identifier);
  if (it == reusable_.end() || it->second.empty()) return nullptr;
  auto cell = std::move(it->second.back());
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier,
    const NSIndexPath&) {
  if (auto cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
  auto it = factories_.find(identifier);
  if (it == factories_.end()) {
    programmingError("no cell class is registered for \"" + identifier + "\"");
    return nullptr;
  }
  return it->second(identifier);
}

void UITableView::registerCellFactory(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<UITableViewHeaderFooterView>
UITableView::dequeueReusableHeaderFooterViewWithIdentifier(const std::string& identifier) {
  auto pool = reusableHeaderFooterViews_.find(identifier);
  if (pool != reusableHeaderFooterViews_.end() && !pool->second.empty()) {
    auto view = std::move(pool->second.back());
    pool->second.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto factory = headerFooterFactories_.find(identifier);
  return factory == headerFooterFactories_.end() ? nullptr : factory->second(identifier);
}

void UITableView::registerHeaderFooterViewFactory(const std::string& identifier,
                                                  HeaderFooterViewFactory factory) {
  headerFooterFactories_[identifier] = std::move(factory);
}

void UITableView::selectRowAtIndexPath(std::optional<NSIndexPath> path,
                                       bool animated,
                                       UITableViewScrollPosition position) {
  if (selected_) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
  }
  selected_ = path;
  if (!path) return;
  if (auto cell = cellForRowAtIndexPath(*path)) cell->setSelected(true, animated);
  if (position != UITableViewScrollPosition::None)
    scrollToRowAtIndexPath(*path, position, animated);
}

std::optional<NSIndexPath> UITableView::selectRowByTouch(const NSIndexPath& path) {
  if (!allowsSelection_ || !isReachableByTouch()) return std::nullopt;
  if (path.section >= numberOfSections() || path.row >= numberOfRowsInSection(path.section))
    return std::nullopt;
  auto keep = weak_from_this().lock();
  std::optional<NSIndexPath> target = path;
  if (auto* d = delegate()) target = d->tableViewWillSelectRowAtIndexPath(*this, path);
  if (!target) return std::nullopt;
  auto previous = selected_;
  if (previous && previous != target) {
    deselectRowAtIndexPath(*previous, false);
    if (auto* d = delegate()) d->tableViewDidDeselectRowAtIndexPath(*this, *previous);
  }
  selectRowAtIndexPath(target, false, UITableViewScrollPosition::None);
  if (auto* d = delegate()) d->tableViewDidSelectRowAtIndexPath(*this, *target);
  return target;
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& path, bool animated) {
  if (selected_ != path) return;
  selected_.reset();
  if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected(false, animated);
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& path,
                                         UITableViewScrollPosition position,
                                         bool animated) {
  CGRect row = rectForRowAtIndexPath(path);
  if (row.size == CGSize{} && row.origin == CGPoint{}) return;
  CGFloat height = bounds().height();
  CGFloat y = contentOffset().y;
  switch (position) {
    case UITableViewScrollPosition::Top:
      y = row.minY();
      break;
    case UITableViewScrollPosition::Middle:
      y = row.midY() - height / 2;
      break;
    case UITableViewScrollPosition::Bottom:
      y = row.maxY() - height;
      break;
    case UITableViewScrollPosition::None:
      scrollRectToVisible(row, animated);
      return;
  }
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

}  // namespace platform
