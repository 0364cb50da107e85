/*
 * Implements the list pages that a common-use container switches between. A shared base page joins
 * a table to one lazily made data source: the container's commands go down to the table or the
 * source, and the table's selection events go up to the container through the delegate. The
 * concrete pages mainly choose which source to build, and two of them also record a tap before
 * passing it on. A page either loads once in prepare() and refreshes quietly afterwards, or runs
 * the full load at each appearance, depending on reloadsWithLoadingState().
 */
#include "commonuse/container/QKCommonUsePages.h"

#include "analytics/QKAnalysis.h"
#include "app/framework/QKMediator.h"
#include "commonuse/container/QKCommonUseBookmarksDataSource.h"
#include "commonuse/screens/QKCommonUseFavoriteFoldersDataSource.h"
#include "commonuse/container/QKCommonUseLocalFilesDataSource.h"
#include "commonuse/container/QKCommonUseRecentRecordsDataSource.h"
#include "commonuse/screens/QKCommonDataSources.h"
#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKCommonUseViewControllerProtocol, QKMServiceProtocol);
// Both variants of a page are registered under the same protocol, so a lookup by protocol has more
// than one candidate; currentVersion() is what tells them apart.
QK_PROTOCOL(QKCommonUseRecentViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKCommonUseCollectionViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKCommonUseOfflineViewControllerProtocol, QKMServiceProtocol);

// Registered with neither a protocol nor an initializer: it serves as the parent of the pages
// below, and its default makeDataSource() returns null.
QK_CLASS(QKCommonUseSubPageViewController, QKBaseEditableTableViewController);
QK_CLASS(QKCommonUseRecentViewControllerVersionPublic, QKCommonUseSubPageViewController,
         QKCommonUseRecentViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseRecentViewControllerVersionPublic::initWithParams);
QK_CLASS(QKCommonUseRecentViewControllerVersionPrivate, QKCommonUseSubPageViewController,
         QKCommonUseRecentViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseRecentViewControllerVersionPrivate::initWithParams);
QK_CLASS(QKCommonUseCollectionViewControllerVersionPublic, QKCommonUseSubPageViewController,
         QKCommonUseCollectionViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseCollectionViewControllerVersionPublic::initWithParams);
QK_CLASS(QKCommonUseCollectionViewControllerVersionPrivate, QKCommonUseSubPageViewController,
         QKCommonUseCollectionViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseCollectionViewControllerVersionPrivate::initWithParams);
// The offline page is concrete itself as well as being the parent of two variants, so three
// classes carry this protocol, with the versions "Default", "VersionPublic" and "VersionPrivate".
QK_CLASS(QKCommonUseOfflineViewController, QKCommonUseSubPageViewController, QKCommonUseOfflineViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseOfflineViewController::initWithParams);
QK_CLASS(QKCommonUseOfflineViewControllerVersionPublic, QKCommonUseOfflineViewController,
         QKCommonUseOfflineViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseOfflineViewControllerVersionPublic::initWithParams);
QK_CLASS(QKCommonUseOfflineViewControllerVersionPrivate, QKCommonUseOfflineViewController,
         QKCommonUseOfflineViewControllerProtocol)
    .method("initWithParams:", &QKCommonUseOfflineViewControllerVersionPrivate::initWithParams);

// Cell classes are registered in the same step that creates the source, so they are in place
// before the table asks for a row. If makeDataSource() gives null, nothing is cached and the next
// call tries again; callers therefore have to check the result.
const std::shared_ptr<QKBaseEditableTableViewControllerDataSource>& QKCommonUseSubPageViewController::pageDataSource() {
  if (!source_) {
    source_ = makeDataSource();
    if (source_) source_->registerCellClassWithTableView(*tableView());
  }
  return source_;
}

void QKCommonUseSubPageViewController::prepare() {
  QKBaseEditableTableViewController::prepare();
  // The base class is prepared first, then the source is attached, and only then may it load, so
  // that results arrive at a table already bound to its source.
  auto source = pageDataSource();
  if (!source) return;
  reloadDataSource(source, false);
  // Pages that reload with the loading state skip this, because reloadData() runs prepareData()
  // for them when they appear; loading here too would do the work twice.
  if (!reloadsWithLoadingState()) source->prepareData();
}

// The table's own mode: a row's swipe starts it without this screen.
bool QKCommonUseSubPageViewController::isEditing() const {
  // tableView() is not const, hence the cast. A table that is missing or not selectable counts as
  // not editing, which also makes selectAll() and unSelectAll() do nothing.
  auto table = std::dynamic_pointer_cast<QKSelectableTableView>(
      const_cast<QKCommonUseSubPageViewController*>(this)->tableView());
  return table && table->isSelecting();
}

void QKCommonUseSubPageViewController::selectAll() {
  if (isEditing()) selectableTableView()->selectAllCells();
}

void QKCommonUseSubPageViewController::unSelectAll() {
  if (isEditing()) selectableTableView()->deSelectAllCells();
}

bool QKCommonUseSubPageViewController::isAllSelected() {
  // Reads the state stored on the table and counts nothing. With some rows selected, both this and
  // isAllUnSelected() are false, so one is not the negation of the other.
  return selectableTableView()->selectedState() == QKSelectedStateAll;
}

bool QKCommonUseSubPageViewController::isAllUnSelected() {
  return selectableTableView()->selectedState() == QKSelectedStateNone;
}

std::vector<std::shared_ptr<QKBottomToolBarItem>> QKCommonUseSubPageViewController::bottomToolBarItems() {
  auto source = pageDataSource();
  return source ? source->bottomBarItems() : std::vector<std::shared_ptr<QKBottomToolBarItem>>{};
}

void QKCommonUseSubPageViewController::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  // Holds a strong reference to the page, since the action may make its owner let go of it while
  // setEditing() is still to be called.
  auto keep = sharedAs<QKCommonUseSubPageViewController>();
  if (auto source = pageDataSource()) source->bottomBarTapedWithItem(item);
  // Selection mode ends after the source has handled the item; ending it first could clear the
  // selection the action works on.
  setEditing(false);
}

void QKCommonUseSubPageViewController::bottomToolBarTapItem(QKBottomToolBar&,
                                                            const std::shared_ptr<QKBottomToolBarItem>& item,
                                                            long) {
  bottomBarTapedWithItem(item);
}

void QKCommonUseSubPageViewController::reloadData() {
  // The view (and with it the source) is made on first use.
  (void)view();
  auto source = pageDataSource();
  if (!source) return;
  // Full load with the loading state, or a quiet refresh of a source that prepare() has already
  // started loading. The public Recent and Collection pages take the second path; the public
  // offline page keeps the default and takes the first.
  if (reloadsWithLoadingState()) {
    source->prepareData();
  } else {
    source->reloadData();
  }
}

// The index is ignored: whichever position the page has, appearing means reloading.
void QKCommonUseSubPageViewController::viewWillAppearForIndex(unsigned long) { reloadData(); }

void QKCommonUseSubPageViewController::_reloadBottomToolBar() {
  auto* delegate = this->delegate();
  if (!delegate) return;
  // The container hears that the bar was reloaded before it receives the selection, so the
  // selected items are applied to the current bar.
  delegate->didBottomBarReloadedAtSubViewController(*this);
  delegate->subViewControllerDidSelectedItemsChanged(*this, selectedDatas());
}

// The table's selection goes to the container, never to this page's bar.
void QKCommonUseSubPageViewController::tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) {
  // The mode change is reported before the bar is refreshed, so the container already knows
  // whether it is editing when the bar calls arrive.
  if (auto* delegate = this->delegate()) delegate->subViewControllerDidEditStateChanged(*this, selecting);
  _reloadBottomToolBar();
}

void QKCommonUseSubPageViewController::tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long state) {
  if (auto* delegate = this->delegate()) delegate->subViewControllerDidSelectedStateChanged(*this, state);
  _reloadBottomToolBar();
}

void QKCommonUseSubPageViewController::tableViewDidSelectChangedForCell(QKSelectableTableView&,
                                                                        bool,
                                                                        QKSelectableTableViewCell*,
                                                                        const std::optional<platform::NSIndexPath>&) {
  _reloadBottomToolBar();
  // Pages backed by the device's own lists, and the offline pages, recompute all/some/none after a
  // single row changes; the others leave the state to the table.
  if (setsSelectedStateFromList()) _reloadAllSelectedState();
}

void QKCommonUseSubPageViewController::_reloadAllSelectedState() {
  _reloadTableAllSelectedStateWithSelectedFileModels(selectableTableView()->selectedDatas());
}

void QKCommonUseSubPageViewController::_reloadTableAllSelectedStateWithSelectedFileModels(
    const std::vector<platform::ObjectPtr>& selectedFileModels) {
  auto table = selectableTableView();
  const size_t selected = selectedFileModels.size();
  // Compares counts, not the items themselves. With 5 rows, 5 selected gives All, 3 gives Some and
  // 0 gives None. With no rows, 0 equals 0 and this first test wins, so the order of the tests
  // decides the empty case.
  if (selected == table->allDatas().size()) {
    table->setSelectedState(QKSelectedStateAll);
  } else {
    table->setSelectedState(selected == 0 ? QKSelectedStateNone : QKSelectedStateSome);
  }
}

// The pages ---------------------------------------------------------------------------------

std::shared_ptr<QKBaseEditableTableViewControllerDataSource>
QKCommonUseRecentViewControllerVersionPublic::makeDataSource() {
  return std::make_shared<QKCommonUseRecentRecordsDataSource>(userContext());
}

void QKCommonUseRecentViewControllerVersionPublic::tableViewDidSelectedCell(QKSelectableTableView& table,
                                                                            QKSelectableTableViewCell* cell,
                                                                            const platform::NSIndexPath& path) {
  // The event is recorded before the tap is forwarded; the base call must stay, as it is what
  // passes the tap on for handling.
  QKAnalysis::recordDefaultEventWithStatType(std::string("item_click"), std::string("recent_browse_file"),
                                             std::nullopt);
  QKCommonUseSubPageViewController::tableViewDidSelectedCell(table, cell, path);
}

void QKCommonUseRecentViewControllerVersionPublic::naviPopBack() {
  // Dismisses the whole topmost navigation controller instead of popping one screen from it, and
  // does nothing when there is none.
  auto top = QKMediator::sharedInstance().navigator().topmostNavigationController();
  if (top) top->dismissViewControllerAnimated(true);
}

std::shared_ptr<QKBaseEditableTableViewControllerDataSource>
QKCommonUseRecentViewControllerVersionPrivate::makeDataSource() {
  return std::make_shared<QKCommonUseLocalRecentDataSource>(userContext());
}

std::shared_ptr<QKBaseEditableTableViewControllerDataSource>
QKCommonUseCollectionViewControllerVersionPublic::makeDataSource() {
  return std::make_shared<QKCommonUseFavoriteFoldersDataSource>(userContext());
}

void QKCommonUseCollectionViewControllerVersionPublic::tableViewDidSelectedCell(QKSelectableTableView& table,
                                                                                QKSelectableTableViewCell* cell,
                                                                                const platform::NSIndexPath& path) {
  QKAnalysis::recordDefaultEventWithStatType(std::string("item_click"), std::string("favorites_list"), std::nullopt);
  QKCommonUseSubPageViewController::tableViewDidSelectedCell(table, cell, path);
}

std::shared_ptr<QKBaseEditableTableViewControllerDataSource>
QKCommonUseCollectionViewControllerVersionPrivate::makeDataSource() {
  return std::make_shared<QKCommonUseBookmarksDataSource>(userContext());
}

std::shared_ptr<QKBaseEditableTableViewControllerDataSource> QKCommonUseOfflineViewController::makeDataSource() {
  // The private variant does not override this, so it shares this source and its true flag; the
  // public variant passes false. Both inherit the recomputed selection state.
  return std::make_shared<QKCommonUseOfflineDataSource>(userContext(), true);
}

std::shared_ptr<QKBaseEditableTableViewControllerDataSource>
QKCommonUseOfflineViewControllerVersionPublic::makeDataSource() {
  return std::make_shared<QKCommonUseOfflineDataSource>(userContext(), false);
}
