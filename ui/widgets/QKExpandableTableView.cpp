/*
 * Puts an expandable table on top of a plain one by making the table its own data source and
 * delegate and passing the calls on to the ones set by the user. Row calls go through processor_,
 * which adds the extra rows to the counts, supplies their cells and heights, and turns displayed
 * paths into the data source's. Opening and closing change processor_ first and then insert or
 * delete rows in the table, because the table checks its row counts against the data source during
 * such an update. The arrow cell only keeps its own open state and look.
 */
#include "ui/widgets/QKExpandableTableView.h"

#include <cmath>

#include "foundation/ui/QKTableViewHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKExpandableTableViewCell, UITableViewCell);
QK_CLASS(QKExpandableTableView, UITableView);

QKExpandableTableViewCell::QKExpandableTableViewCell(UITableViewCellStyle style,
                                                     std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)),
      arrow_(std::make_shared<UIImageView>()) {
  arrow_->setContentMode(UIViewContentMode::Center);
  arrow_->setImage(UIImage::imageNamed("fabushaidan_dirtion"));
  // Added before the arrow, so the arrow is drawn on top of custom_.
  contentView()->addSubview(custom_);
  contentView()->addSubview(arrow_);
}

void QKExpandableTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  CGRect b = contentView()->bounds();
  double w = widthForArrowImageView();
  double arrowX = b.width() - rightMargin() - w;
  arrow_->setFrame({arrowX, 0, w, b.height()});
  // A row narrower than margin and arrow together makes arrowX negative; the width then stays at
  // 0. With 20 of width, a margin of 10 and an arrow of 15 it would be -5.
  custom_->setFrame({0, 0, std::max(0.0, arrowX), b.height()});
}

// Writes the rotation matrix out by hand. For a quarter turn it is a = 0, b = 1, c = -1, d = 0,
// which takes the direction right to down, as y grows downwards. Without animation the duration is
// 0.
void QKExpandableTableViewCell::turnArrow(double angle) {
  auto arrow = arrow_;
  UIView::animateWithDuration(animated() ? animationDuration() : 0, [&] {
    CGAffineTransform t;
    t.a = std::cos(angle);
    t.b = std::sin(angle);
    t.c = -std::sin(angle);
    t.d = std::cos(angle);
    arrow->setTransform(t);
  });
}

void QKExpandableTableViewCell::open() {
  expanded_ = true;
  initialExpansionDisable_ = true;
  turnArrow(M_PI / 2);
}

void QKExpandableTableViewCell::close() {
  expanded_ = false;
  initialExpansionDisable_ = false;
  arrow_->setTransform({});
  turnArrow(0);
}

QKExpandableTableView::QKExpandableTableView(const CGRect& frame, UITableViewStyle style)
    : UITableView(frame, style) {
  // An estimate of 0 turns estimated heights off, so the table works with the real height of each
  // row.
  setEstimatedRowHeight(0);
}

// Needs a table already owned by a shared_ptr, so it cannot be called while the table is being
// constructed. Both this and setQk_delegate install the table in both roles, so they may be called
// in either order.
void QKExpandableTableView::setQk_dataSource(
    const std::shared_ptr<QKExpandableTableViewDataSource>& d) {
  dataSource_ = d;
  auto self = std::static_pointer_cast<QKExpandableTableView>(shared_from_this());
  UITableView::setDataSource(self);
  UITableView::setDelegate(self);
}

void QKExpandableTableView::setQk_delegate(
    const std::shared_ptr<QKExpandableTableViewDelegate>& d) {
  delegate_ = d;
  auto self = std::static_pointer_cast<QKExpandableTableView>(shared_from_this());
  UITableView::setDataSource(self);
  UITableView::setDelegate(self);
}

long QKExpandableTableView::numberOfSectionsInTableView(UITableView&) {
  auto* source = qk_dataSource();
  // A source that gives no number gets one section, the default of a plain table.
  return source ? source->numberOfSectionsInExpandableTableView(*this).value_or(1) : 1;
}

// This sum has to agree with the rows inserted and deleted, so processor_ must be up to date
// before either happens.
long QKExpandableTableView::tableViewNumberOfRowsInSection(UITableView&, long section) {
  auto* source = qk_dataSource();
  if (!source) return 0;
  return source->expandableTableViewNumberOfRowsInSection(*this, section) +
         processor_.numberOfExpandedRowsInSection(section);
}

std::shared_ptr<UITableViewCell> QKExpandableTableView::tableViewCellForRowAtIndexPath(
    UITableView&,
    const NSIndexPath& path) {
  // Extra rows' lines start 15 in, under their text; data-source rows' at the edge.
  static const UIColor kLineColor = UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4);
  // Extra rows are looked for first, since only data-source rows can be translated. Their cells
  // come from the record that holds them, not from the source.
  if (auto cell = processor_.expandedCellAtIndexPath(path)) {
    qk_addLinesForCell(*this, *cell, path, 15, kLineColor);
    return cell;
  }
  auto* source = qk_dataSource();
  if (!source) return nullptr;
  // The source sees its own numbering: with two extra rows under row 1, displayed row 4 is asked
  // for as row 2. The lines still use the displayed path.
  auto cell = source->expandableTableViewCellForRowAtIndexPath(
      *this, processor_.originalIndexPathWithIndexPath(path));
  if (cell) qk_addLinesForCell(*this, *cell, path, 0, kLineColor);
  return cell;
}

std::optional<std::string> QKExpandableTableView::tableViewTitleForHeaderInSection(UITableView&,
                                                                                   long section) {
  auto* source = qk_dataSource();
  return source ? source->expandableTableViewTitleForHeaderInSection(*this, section) : std::nullopt;
}

std::optional<std::string> QKExpandableTableView::tableViewTitleForFooterInSection(UITableView&,
                                                                                   long section) {
  auto* source = qk_dataSource();
  return source ? source->expandableTableViewTitleForFooterInSection(*this, section) : std::nullopt;
}

// Sections need no translation, because extra rows change only the row numbers within a section.
std::shared_ptr<UIView> QKExpandableTableView::tableViewViewForHeaderInSection(UITableView&,
                                                                              long section) {
  auto* d = qk_delegate();
  return d ? d->expandableTableViewViewForHeaderInSection(*this, section) : nullptr;
}

double QKExpandableTableView::tableViewHeightForHeaderInSection(UITableView&, long section) {
  auto* d = qk_delegate();
  return d ? d->expandableTableViewHeightForHeaderInSection(*this, section) : 0;
}

std::shared_ptr<UIView> QKExpandableTableView::tableViewViewForFooterInSection(UITableView&,
                                                                              long section) {
  auto* d = qk_delegate();
  return d ? d->expandableTableViewViewForFooterInSection(*this, section) : nullptr;
}

double QKExpandableTableView::tableViewHeightForFooterInSection(UITableView&, long section) {
  auto* d = qk_delegate();
  return d ? d->expandableTableViewHeightForFooterInSection(*this, section) : 0;
}

double QKExpandableTableView::tableViewHeightForRowAtIndexPath(UITableView&,
                                                               const NSIndexPath& path) {
  auto* d = qk_delegate();
  if (!d) return 0;
  // A height given for an extra row goes through single precision, so 44.1 comes out as about
  // 44.0999985. The other rows ask the delegate by data-source path.
  if (auto height = processor_.expandedCellHeightAtIndexPath(path)) {
    return static_cast<double>(static_cast<float>(*height));
  }
  return d->expandableTableViewHeightForRowAtIndexPath(
      *this, processor_.originalIndexPathWithIndexPath(path));
}

void QKExpandableTableView::tableViewWillDisplayCellForRowAtIndexPath(UITableView&,
                                                                      UITableViewCell& cell,
                                                                      const NSIndexPath& path) {
  // The path goes out as displayed, extra rows included, unlike in the calls for cells and
  // heights.
  if (auto* d = qk_delegate()) d->expandableTableViewWillDisplayCell(*this, cell, path);
}

// The table holds the delegate's place itself, so the scroll calls reach the user's delegate only
// through these forwards.
void QKExpandableTableView::scrollViewDidScroll(UIScrollView&) {
  if (auto* d = qk_delegate()) d->scrollViewDidScroll(*this);
}

void QKExpandableTableView::scrollViewWillBeginDragging(UIScrollView&) {
  if (auto* d = qk_delegate()) d->scrollViewWillBeginDragging(*this);
}

void QKExpandableTableView::scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) {
  if (auto* d = qk_delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
}

void QKExpandableTableView::scrollViewDidEndDecelerating(UIScrollView&) {
  if (auto* d = qk_delegate()) d->scrollViewDidEndDecelerating(*this);
}

void QKExpandableTableView::scrollViewDidEndScrollingAnimation(UIScrollView&) {
  if (auto* d = qk_delegate()) d->scrollViewDidEndScrollingAnimation(*this);
}

// Null when there is no cell at the path or it is of another class. The pointer owns nothing, so
// openRow and collapseCellAtIndexPath ask again after changing rows instead of keeping it.
QKExpandableTableViewCell* QKExpandableTableView::expandableCellAt(const NSIndexPath& path) {
  return dynamic_cast<QKExpandableTableViewCell*>(cellForRowAtIndexPath(path).get());
}

void QKExpandableTableView::tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& p) {
  auto* d = qk_delegate();
  if (!d) return;
  // Holds the table until the end of the method, as the delegate calls below may drop its last
  // other owner.
  auto keep = weak_from_this().lock();
  // Either the marked cell of an extra row or a new blank one, so it is never null and its mark
  // decides the branch below.
  auto probe = processor_.isExpandedCellAtIndexPath(p);
  bool extra = qk_isExpandedCell(*probe);
  // For an opened row its record decides; closed rows and extra rows follow the table's own
  // setting.
  bool selectable = processor_.isSelectableAtIndexPath(p, allowsSelection());
  if (!selectable || autoRemoveSelection_) deselectRowAtIndexPath(p, true);
  if (extra) {
    d->expandableTableViewDidSelectExpandedRowAtIndexPath(*this, p);
    d->expandableTableViewDidSelectExpandedRowAtIndexPathWithExpandedCell(
        *this, qk_expadableCellIndexPath(*probe), *probe, qk_expadedIndex(*probe));
    return;
  }
  d->expandableTableViewDidSelectRowAtIndexPath(*this, p);
  // A tap on an open row only closes it; the expansion style matters just for opening.
  if (!processor_.isExpandableAtIndexPath(p)) {
    collapseCellAtIndexPath(p, true);
    return;
  }
  // Taken before anything closes, so that style 2 has work to do only if the section had extra
  // rows.
  long before = processor_.numberOfExpandedRowsInSection(p.section);
  // The cell is kept because its path may change when other rows close. If row 1 has two extra
  // rows and row 5 is tapped, closing row 1 leaves the tapped cell at row 3, and that is the row
  // to open.
  auto cell = cellForRowAtIndexPath(p);
  if (!cell) return;
  if (expansionStyle_ == 1) {
    collapseAll();
  } else if (expansionStyle_ == 2 && before > 0) {
    collapseAllInSection(p.section);
  }
  if (auto now = indexPathForCell(*cell)) expandCellAtIndexPath(*now, true);
}

UITableViewRowAnimation QKExpandableTableView::rowAnimation(bool animated) const {
  return animated ? static_cast<UITableViewRowAnimation>(expansionAnimation_)
                  : UITableViewRowAnimation::None;
}

void QKExpandableTableView::expandCellAtIndexPath(const NSIndexPath& path, bool animated) {
  if (!qk_dataSource()) return;
  // This check has to come before the next one, which would let an extra row through because it
  // has no record.
  if (qk_isExpandedCell(*processor_.isExpandedCellAtIndexPath(path))) return;
  if (!processor_.isExpandableAtIndexPath(path)) return;
  openRow(path, animated);
}

void QKExpandableTableView::openRow(const NSIndexPath& p, bool animated) {
  auto* source = qk_dataSource();
  auto* d = qk_delegate();
  if (!source || !d) return;
  // Source and delegate are both asked by data-source path, before the record exists. If either
  // gives nothing, the row stays closed and no state has changed.
  auto original = processor_.originalIndexPathWithIndexPath(p);
  auto cells = source->expandableTableViewExpandedCellsForRowAtIndexPath(*this, original);
  auto heights = d->expandableTableViewHeightsForExpandedRowAtIndexPath(*this, original);
  if (!cells || !heights) return;
  auto* cell = expandableCellAt(p);
  // The record goes in before the rows: the next call reads the new paths from it, and the table's
  // row count must already include them. Without an expandable cell at the path the row is
  // recorded as not selectable.
  processor_.insertExpandedCells(*cells, *heights, cell && cell->isSelectable(), p);
  insertRowsAtIndexPaths(processor_.indexPathsWhereContainsIndexPath(p), rowAnimation(animated));
  if (auto* shown = expandableCellAt(p)) shown->open();
}

void QKExpandableTableView::collapseCellAtIndexPath(const NSIndexPath& p, bool animated) {
  auto* cell = expandableCellAt(p);
  // The cell's own state decides, so a path without an expandable cell is left as it is.
  if (!cell || !cell->isExpanded()) return;
  // Drops the record first, so that the row count is already the smaller one when the table
  // deletes the rows. The opened row keeps its path, since only rows below it go away, and p can
  // be used again afterwards.
  processor_.deleteExpandedCellsAtIndexPath(p);
  if (processor_.willRemovedIndexPaths().empty()) return;
  deleteRowsAtIndexPaths(processor_.willRemovedIndexPaths(), rowAnimation(animated));
  if (auto* shown = expandableCellAt(p)) shown->close();
}

namespace {

// Expects a group whose records processor_ has already dropped. The paths returned are those from
// before the close: with rows 1 and 5 open and two extra rows under row 1, the answer is 1 and 5,
// though the second row now stands at 3.
std::vector<NSIndexPath> closeGroup(QKExpandableTableView& table,
                                    const QKExpandableIndexPathGroup& group,
                                    UITableViewRowAnimation animation) {
  for (const auto& path : group.indexPaths) {
    if (auto* cell = dynamic_cast<QKExpandableTableViewCell*>(table.cellForRowAtIndexPath(path).get())) {
      cell->close();
    }
  }
  if (!group.expandedIndexPaths.empty()) table.deleteRowsAtIndexPaths(group.expandedIndexPaths, animation);
  return group.indexPaths;
}

}  // namespace

std::vector<NSIndexPath> QKExpandableTableView::collapseIndexPathsInSection(long section,
                                                                           bool animated) {
  // The cells close while the rows are still where the group says.
  auto open = processor_.deleteAllIndexPathsInSection(section);
  return closeGroup(*this, *open, rowAnimation(animated));
}

std::vector<NSIndexPath> QKExpandableTableView::collapseAllIndexPaths(bool animated) {
  auto open = processor_.deleteAllIndexPaths();
  return closeGroup(*this, *open, rowAnimation(animated));
}

// Turns the paths into cells up front, because each close and reopen may shift the rows below,
// while a cell can still be asked for its current path.
void QKExpandableTableView::reloadExpandableExpandedCellsWithIndexPaths(
    const std::vector<NSIndexPath>& paths) {
  if (!qk_dataSource()) return;
  std::vector<std::shared_ptr<QKExpandableTableViewCell>> cells;
  for (const auto& path : paths) {
    auto cell = std::dynamic_pointer_cast<QKExpandableTableViewCell>(cellForRowAtIndexPath(path));
    if (cell) cells.push_back(std::move(cell));
  }
  reloadExpandableExpandedCells(cells);
}

// Closing and opening again makes openRow fetch new cells and heights. Null cells, closed ones and
// those no longer in the table are skipped.
void QKExpandableTableView::reloadExpandableExpandedCells(
    const std::vector<std::shared_ptr<QKExpandableTableViewCell>>& cells) {
  auto keep = weak_from_this().lock();
  for (const auto& cell : cells) {
    if (!cell || !cell->isExpanded()) continue;
    auto path = indexPathForCell(*cell);
    if (!path) continue;
    collapseCellAtIndexPath(*path, true);
    // Where the row stands once its extra rows have gone.
    if (auto again = indexPathForCell(*cell)) expandCellAtIndexPath(*again, true);
  }
}

void QKExpandableTableView::expandAllAnimated(bool animated) {
  auto* source = qk_dataSource();
  if (!source) return;
  long sections = source->numberOfSectionsInExpandableTableView(*this).value_or(0);
  for (long s = 0; s < sections; ++s) {
    long rows = source->expandableTableViewNumberOfRowsInSection(*this, s);
    // Becomes the section's length with each row open, so that the loop below can go through
    // displayed rows while they are being added.
    long total = rows;
    for (long r = 0; r < rows; ++r) {
      auto cells = source->expandableTableViewExpandedCellsForRowAtIndexPath(*this, {s, r});
      total += cells ? static_cast<long>(cells->size()) : 0;
    }
    // Extra rows and open rows are turned away by expandCellAtIndexPath. With three rows having 2,
    // 0 and 1 extra rows the total is 6: rows 0, 3 and 4 are opened, and 1, 2 and 5 are passed
    // over as extra rows.
    for (long r = 0; r < total; ++r) expandCellAtIndexPath({s, r}, animated);
  }
}

// Refreshes the cells of open rows from the source before the table reloads; a row for which the
// source gives no cells keeps its old ones.
void QKExpandableTableView::reloadData() {
  auto* source = qk_dataSource();
  auto* d = qk_delegate();
  if (source && d) {
    for (auto& [section, records] : processor_.expandableDatasPerSection()) {
      // Closing and reopening below changes the section's list, so the loop runs over a copy. The
      // copy shares the records, so the ones not yet visited show their shifted paths. The map
      // keeps its entries throughout, which keeps the outer loop valid.
      auto copy = records;
      for (auto& record : copy) {
        auto cells =
            source->expandableTableViewExpandedCellsForRowAtIndexPath(*this, record->originalIndexPath);
        if (!cells) continue;
        if (static_cast<long>(cells->size()) == record->expandedCellCount()) {
          record->expandedCells = *cells;
          continue;
        }
        // A changed count opens the row again with its new cells, so that the
        // rows below move with it and the table's counts stay right.
        auto heights =
            d->expandableTableViewHeightsForExpandedRowAtIndexPath(*this, record->originalIndexPath);
        NSIndexPath at = record->indexPath;
        bool selectable = record->isSelectable;
        processor_.deleteExpandedCellsAtIndexPath(at);
        // If row 1 goes from two cells to three, an open row displayed at 5 moves to 3 on the
        // delete and to 6 on the insert. Missing heights become an empty list.
        processor_.insertExpandedCells(*cells, heights.value_or(std::vector<double>{}), selectable, at);
      }
    }
  }
  // Comes last, so that the table asks for counts and cells after the records have been renewed.
  UITableView::reloadData();
}

void QKExpandableTableView::layoutSubviews() {
  // The plain layout runs first, as it brings in the cells of the visible rows that the loop below
  // asks for.
  UITableView::layoutSubviews();
  auto* source = qk_dataSource();
  if (!source || !qk_delegate()) return;
  long sections = source->numberOfSectionsInExpandableTableView(*this).value_or(0);
  // Paths are collected before any row opens, so that no rows are inserted while the loop is still
  // reading cells by path.
  std::vector<NSIndexPath> initially;
  for (long s = 0; s < sections; ++s) {
    long rows = source->expandableTableViewNumberOfRowsInSection(*this, s);
    for (long i = 0; i < rows; ++i) {
      auto* cell = expandableCellAt({s, i});
      if (cell && cell->isInitiallyExpandedInternal()) initially.push_back({s, i});
    }
  }
  for (const auto& path : initially) expandCellAtIndexPath(path, true);
}
