/*
 * Shows data objects as table rows and tracks which are checked, with the check stored on the
 * object rather than in the cell. The table installs itself as the platform's data source and
 * delegate and answers from rows_, a snapshot a rebuild takes from the weakly held qk_dataSource.
 * Taps come back through those callbacks and row swipes through a block on each cell; both change
 * flags or mode, repaint cells and inform qk_delegate. Order matters, because a rebuild forces the
 * flags according to the aggregate state.
 */
#include "ui/widgets/QKSelectableTableView.h"

#include "platform/foundation/Value.h"
#include "platform/runtime/AssociatedObjects.h"
#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKSelectableTableView, UITableView);

namespace {
const char kTableCheckedKey = 0;
}  // namespace

bool isLst_checked(const Object& object) {
  return getAssociatedObject(object, &kTableCheckedKey).as<bool>();
}

// The flag is attached beside the object, which is why a const reference is enough. Every
// selectable table uses this one key, so two tables showing the same object share its check.
void setLst_checked(const Object& object, bool checked) {
  setAssociatedObject(object, &kTableCheckedKey, Value(checked), AssociationPolicy::Strong);
}

QKSelectableTableView::QKSelectableTableView(const CGRect& frame, UITableViewStyle style)
    : UITableView(frame, style) {
  // Heights are always asked, never estimated.
  setEstimatedRowHeight(0);
}

// Does nothing while the table is already installed. shared_from_this needs an owning shared_ptr,
// so this cannot be called from the constructor.
void QKSelectableTableView::adoptAsPlatformSource() {
  if (dataSource() == this) return;
  auto self = std::static_pointer_cast<QKSelectableTableView>(shared_from_this());
  UITableView::setDataSource(self);
  UITableView::setDelegate(self);
}

void QKSelectableTableView::setQk_dataSource(
    const std::shared_ptr<QKSelectableTableViewDataSource>& source) {
  dataSource_ = source;
  adoptAsPlatformSource();
}

void QKSelectableTableView::setQk_delegate(
    const std::shared_ptr<QKSelectableTableViewDelegate>& delegate) {
  delegate_ = delegate;
  adoptAsPlatformSource();
}

// Without a source, or with one that gives no section count, one section is assumed. The current
// state is passed on: in state 1 rows that are new since the last rebuild arrive checked, in state
// 2 unchecked, and in state 0 each object keeps its own flag.
void QKSelectableTableView::rebuildDatas() {
  auto* source = qk_dataSource();
  long sections = source ? source->numberOfSectionsInTableView(*this).value_or(1) : 1;
  rows_.rebuild(sections, selectedState_, [this](long section) {
    auto* source = qk_dataSource();
    return source ? source->tableViewDatasInSection(*this, section) : std::nullopt;
  });
}

void QKSelectableTableView::reloadData() {
  adoptAsPlatformSource();
  rebuildDatas();
  rebuiltForReload_ = true;
  UITableView::reloadData();
}

ObjectPtr QKSelectableTableView::dataAtIndexPath(const std::optional<NSIndexPath>& path) const {
  return path ? rows_.at(*path) : nullptr;
}

// Sections come in the text order of their keys, so with eleven or more of them section 10
// precedes section 2.
std::vector<ObjectPtr> QKSelectableTableView::allDatas() const { return rows_.all(); }

std::vector<ObjectPtr> QKSelectableTableView::selectedDatas() const { return rows_.checked(); }

void QKSelectableTableView::setSelectedState(unsigned long state) {
  if (state == selectedState_) return;
  // Stored before the callback, so a delegate that reads selectedState() sees the new value.
  selectedState_ = state;
  if (auto* delegate = qk_delegate()) delegate->tableViewDidSelectedStateChanged(*this, state);
}

void QKSelectableTableView::setSelecting(bool selecting) {
  if (selecting == selecting_) return;
  // Holds the table for the length of the call, since a delegate callback may drop the last other
  // reference.
  auto keep = weak_from_this().lock();
  // Must be set before deSelectAllCells, which repaints the cells from it. On leaving, the
  // delegate hears a change to state none, if there is one, before the mode change.
  selecting_ = selecting;
  if (selecting)
    setVisableCellsSelecting(true, true);
  else
    deSelectAllCells();
  if (auto* delegate = qk_delegate()) delegate->tableViewDidSelectingChanged(*this, selecting);
}

void QKSelectableTableView::checkAll(bool checked) {
  auto keep = weak_from_this().lock();
  rows_.checkAll(checked);
  // An empty list has nothing selected: it never reports "all".
  bool empty = rows_.total() == 0;
  // The state has to change before the rebuild: unchecking with state 1 still in place would make
  // rebuildDatas check every row again.
  setSelectedState(checked && !empty ? QKSelectedStateAll : QKSelectedStateNone);
  rebuildDatas();
  setVisableCellsSelecting(selecting_, true);
  setVisableCellsChecked(checked, true);
}

void QKSelectableTableView::selectAllCells() { checkAll(true); }

void QKSelectableTableView::deSelectAllCells() { checkAll(false); }

// With 4 rows, 3 checked gives 0 and 4 checked gives 1. Unchecking the last checked row also gives
// 0, not 2; stateAfterTap keeps 2 for an empty table.
void QKSelectableTableView::refreshSelectState() { setSelectedState(rows_.stateAfterTap()); }

void QKSelectableTableView::setVisableCellsSelecting(bool selecting, bool animated) {
  for (const auto& cell : visibleCells())
    if (auto* row = dynamic_cast<QKSelectableTableViewCell*>(cell.get()))
      row->setSelecting(selecting, animated);
}

void QKSelectableTableView::setVisableCellsChecked(bool checked, bool animated) {
  for (const auto& cell : visibleCells())
    if (auto* row = dynamic_cast<QKSelectableTableViewCell*>(cell.get()))
      row->setChecked(checked, animated);
}

void QKSelectableTableView::handleCellSwipWithDirection(unsigned long direction) {
  if (!selectable_) return;
  if (direction == UISwipeGestureRecognizerDirectionLeft) {
    if (selecting_) setSelecting(false);
  } else if (!selecting_) {
    setSelecting(true);
  }
}

long QKSelectableTableView::numberOfSectionsInTableView(UITableView&) {
  // A reload through the platform table's own reloadData (a base screen's
  // tableView()) rebuilds the rows here, once per reload.
  if (!rebuiltForReload_) rebuildDatas();
  // Good for one query only, so a later platform reload that bypasses reloadData rebuilds again.
  rebuiltForReload_ = false;
  auto* source = qk_dataSource();
  return source ? source->numberOfSectionsInTableView(*this).value_or(1) : 1;
}

// Counts the snapshot, not the source, so row counts and dataAtIndexPath agree even if the source
// has changed since.
long QKSelectableTableView::tableViewNumberOfRowsInSection(UITableView&, long section) {
  return rows_.rowCount(section);
}

std::shared_ptr<UITableViewCell> QKSelectableTableView::tableViewCellForRowAtIndexPath(
    UITableView&,
    const NSIndexPath& path) {
  auto* source = qk_dataSource();
  auto cell = source ? source->tableViewCellForRowAtIndexPath(*this, path) : nullptr;
  if (!cell) return nullptr;
  // A reused cell may still carry its previous row's look, so mode and check are both set,
  // unanimated.
  cell->setSelecting(selecting_, false);
  auto self = std::static_pointer_cast<QKSelectableTableView>(shared_from_this());
  cell->setSwipeDelegate(self);
  std::vector<std::shared_ptr<UIButton>> buttons;
  if (auto* delegate = qk_delegate())
    buttons = delegate->tableViewSwipeButtonsForCell(*this, *cell, path).value_or(buttons);
  // Also set when empty, which clears buttons left from the cell's previous row.
  cell->setRightButtons(std::move(buttons));
  cell->setRightTransition(SwipeTransition::Drag);
  auto data = dataAtIndexPath(path);
  cell->setChecked(rows_.isChecked(data), false);
  // The cell keeps this block and the table keeps its cells; a strong pointer here would close a
  // cycle and the table would not be freed.
  std::weak_ptr<QKSelectableTableView> weak = self;
  cell->setSwipeBlock([weak](unsigned long direction) {
    if (auto table = weak.lock()) table->handleCellSwipWithDirection(direction);
  });
  return cell;
}

std::optional<std::string> QKSelectableTableView::tableViewTitleForHeaderInSection(UITableView&,
                                                                                   long section) {
  auto* source = qk_dataSource();
  return source ? source->tableViewTitleForHeaderInSection(*this, section) : std::nullopt;
}

std::optional<std::string> QKSelectableTableView::tableViewTitleForFooterInSection(UITableView&,
                                                                                   long section) {
  auto* source = qk_dataSource();
  return source ? source->tableViewTitleForFooterInSection(*this, section) : std::nullopt;
}

double QKSelectableTableView::tableViewHeightForRowAtIndexPath(UITableView&,
                                                               const NSIndexPath& path) {
  auto* delegate = qk_delegate();
  auto height = delegate ? delegate->tableViewHeightForRowAtIndexPath(*this, path) : std::nullopt;
  return height.value_or(rowHeight());
}

double QKSelectableTableView::tableViewHeightForHeaderInSection(UITableView&, long section) {
  auto* delegate = qk_delegate();
  return delegate ? delegate->tableViewHeightForHeaderInSection(*this, section).value_or(0) : 0;
}

double QKSelectableTableView::tableViewHeightForFooterInSection(UITableView&, long section) {
  auto* delegate = qk_delegate();
  return delegate ? delegate->tableViewHeightForFooterInSection(*this, section).value_or(0) : 0;
}

std::shared_ptr<UIView> QKSelectableTableView::tableViewViewForHeaderInSection(UITableView&,
                                                                               long section) {
  auto* delegate = qk_delegate();
  return delegate ? delegate->tableViewViewForHeaderInSection(*this, section) : nullptr;
}

std::shared_ptr<UIView> QKSelectableTableView::tableViewViewForFooterInSection(UITableView&,
                                                                               long section) {
  auto* delegate = qk_delegate();
  return delegate ? delegate->tableViewViewForFooterInSection(*this, section) : nullptr;
}

void QKSelectableTableView::tableViewWillDisplayCellForRowAtIndexPath(UITableView&,
                                                                      UITableViewCell& cell,
                                                                      const NSIndexPath& path) {
  if (auto* delegate = qk_delegate())
    delegate->tableViewWillDisplayCellForRowAtIndexPath(*this, cell, path);
}

void QKSelectableTableView::tableViewDidSelectRowAtIndexPath(UITableView&,
                                                             const NSIndexPath& path) {
  auto keep = weak_from_this().lock();
  // The platform selection is never kept; a checked row's grey comes from its cell.
  deselectRowAtIndexPath(path, true);
  // Null when the row has no cell at the moment; the check is still toggled, since it lives on the
  // data object.
  auto cell = std::dynamic_pointer_cast<QKSelectableTableViewCell>(cellForRowAtIndexPath(path));
  auto data = dataAtIndexPath(path);
  if (selecting_) {
    bool checked = !rows_.isChecked(data);
    rows_.setChecked(data, checked);
    if (cell) cell->setChecked(checked, true);
    // Comes before the row callback, so the delegate hears of the new aggregate state first:
    // checking the last of 4 rows reports state 1, then the row.
    refreshSelectState();
    if (auto* delegate = qk_delegate()) {
      std::optional<NSIndexPath> cellPath = cell ? indexPathForCell(*cell) : std::nullopt;
      delegate->tableViewDidSelectChangedForCell(*this, cell ? cell->isChecked() : checked,
                                                 cell.get(), cellPath);
    }
    return;
  }
  if (auto* delegate = qk_delegate()) delegate->tableViewDidSelectedCell(*this, cell.get(), path);
}

void QKSelectableTableView::scrollViewDidScroll(UIScrollView&) {
  if (auto* delegate = qk_delegate()) delegate->scrollViewDidScroll(*this);
}

void QKSelectableTableView::scrollViewWillBeginDragging(UIScrollView&) {
  if (auto* delegate = qk_delegate()) delegate->scrollViewWillBeginDragging(*this);
}

void QKSelectableTableView::scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) {
  // The delegate is passed as a lookup rather than a pointer because the helper calls it twice,
  // and the first callback may replace or release it.
  qk_selectableListDidEndDragging(*this, [this] { return qk_delegate(); }, willDecelerate);
}

void QKSelectableTableView::scrollViewDidEndDecelerating(UIScrollView&) {
  // Reports the end of scrolling for a drag that ended with willDecelerate set; the drag handler
  // skips it in that case.
  qk_selectableListDidEndDecelerating(*this, [this] { return qk_delegate(); });
}

void QKSelectableTableView::scrollViewDidEndScrollingAnimation(UIScrollView&) {
  if (auto* delegate = qk_delegate()) delegate->scrollViewDidEndScrollingAnimation(*this);
}

bool QKSelectableTableView::swipeTableCellCanSwipe(SwipeTableCell&, SwipeDirection direction) {
  return direction == SwipeDirection::RightToLeft && !selecting_;
}

bool QKSelectableTableView::swipeTableCellTappedButtonAtIndex(SwipeTableCell& cell,
                                                              long index,
                                                              SwipeDirection,
                                                              bool) {
  auto* row = dynamic_cast<QKSelectableTableViewCell*>(&cell);
  if (!row) return true;
  // The path is looked up at the tap, as rows may have moved since the cell was configured, and it
  // can be none.
  if (auto* delegate = qk_delegate())
    delegate->tableViewDidTapedSwipeButtonWithIndex(*this, static_cast<unsigned long>(index), *row,
                                                    indexPathForCell(cell));
  return true;
}
