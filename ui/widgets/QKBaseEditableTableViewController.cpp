/*
 * Runs a table screen with a selection mode, while a replaceable data source supplies the content.
 * Lifecycle, refresh, empty-state and table calls go on to dataSource_, with a plain fallback when
 * there is none. The selection mode goes through the table: the edit and cancel buttons call
 * setSelecting, the table reports back through tableViewDidSelectingChanged, and setEditing then
 * swaps the navigation bar and shows or hides the bottom bar. Changes in the checked rows come
 * back the same way and refresh the title and the bottom bar's items.
 */
#include "ui/widgets/QKBaseEditableTableViewController.h"


#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKArrayHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIStatusBar.h"
#include "platform/ui/UIWindow.h"

using namespace platform;

QK_CLASS(QKBaseEditableTableViewControllerDataSource, Object);
QK_CLASS(QKBaseEditableTableViewController, QKBaseTableViewController);


// The screen makes itself the table's data source and delegate, so the table's questions arrive in
// the methods below and are passed on from there. The source can then be swapped without touching
// the table.
std::shared_ptr<UITableView> QKBaseEditableTableViewController::makeTableView() {
  auto table = std::make_shared<QKSelectableTableView>(CGRect{}, UITableViewStyle::Plain);
  table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  auto self = sharedAs<QKBaseEditableTableViewController>();
  table->setQk_dataSource(self);
  table->setQk_delegate(self);
  return table;
}

// The cast is unchecked. It holds as long as tableView() is the table built by makeTableView, so
// an override there must still return a QKSelectableTableView.
std::shared_ptr<QKSelectableTableView> QKBaseEditableTableViewController::selectableTableView() {
  return std::static_pointer_cast<QKSelectableTableView>(tableView());
}

// Built on first use and then kept, so the buttons and the bottom bar all come from one set of
// controls.
QKSelectionModeControls& QKBaseEditableTableViewController::selectionControls() {
  if (!selectionControls_) selectionControls_ = QKSelectionModeControls::forScreen(sharedAs<QKBaseEditableTableViewController>());
  return *selectionControls_;
}

const std::shared_ptr<UIBarButtonItem>& QKBaseEditableTableViewController::cancelButtonItem() {
  return selectionControls().cancelButtonItem();
}

const std::shared_ptr<UIBarButtonItem>& QKBaseEditableTableViewController::checkAllButtonItem() {
  return selectionControls().checkAllButtonItem();
}

const std::shared_ptr<UIBarButtonItem>& QKBaseEditableTableViewController::editButton() {
  if (!editButton_) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame({0, 0, 30, 30});
    qk_setNormalImage(*button, UIImage::imageNamed("qk_nav_edit"));
    // Weak, because the screen keeps the button through editButton_: a strong pointer in the
    // action would close a cycle and neither would be freed.
    std::weak_ptr<QKBaseEditableTableViewController> weak =
        sharedAs<QKBaseEditableTableViewController>();
    button->addAction(
        [weak](UIControl&, const UIEvent*) {
          if (auto self = weak.lock()) self->editButtonTaped();
        },
        UIControlEventTouchUpInside);
    editButton_ = std::make_shared<UIBarButtonItem>(button);
  }
  return editButton_;
}

// The screen is handed over twice, as it both supplies the bar's items and takes its taps.
const std::shared_ptr<QKBottomToolBar>& QKBaseEditableTableViewController::bottomToolBar() {
  auto self = sharedAs<QKBaseEditableTableViewController>();
  return selectionControls().bottomToolBar(self, self);
}

// Swaps the content. The new source is stored and told its screen first, so table calls set off by
// the later steps already reach it. A null source is allowed: refreshing ends, the table stops
// being selectable and reloads with the fallbacks below.
void QKBaseEditableTableViewController::reloadDataSource(
    const std::shared_ptr<QKBaseEditableTableViewControllerDataSource>& source,
    bool) {
  dataSource_ = source;
  if (source) source->setEditableTableViewController(sharedAs<QKBaseEditableTableViewController>());
  // Leaves the selection mode before the reload, so checked rows of the old source are not carried
  // over to the new one.
  setSelecting(false);
  if (source && source->pullToRefreshEnable())
    usePullToRefresh();
  else
    refreshCompleted();
  selectableTableView()->setSelectable(source && source->editable());
  selectableTableView()->reloadData();
}

// Leaves the bars alone: they follow in setEditing once the table reports the change.
void QKBaseEditableTableViewController::setSelecting(bool selecting) {
  selecting_ = selecting;
  selectableTableView()->setSelecting(selecting);
}

void QKBaseEditableTableViewController::setSelectable(bool selectable) {
  selectable_ = selectable;
  selectableTableView()->setSelectable(selectable);
  editButton()->setEnabled(selectable);
  // The item wraps a button of its own, and that button takes the taps, so it is switched along
  // with the item. A custom view that is no control gives null here and is skipped.
  if (auto button = std::dynamic_pointer_cast<UIControl>(editButton()->customView()))
    button->setEnabled(selectable);
  // Rows that can no longer be selected must not leave the screen stuck in the selection mode.
  if (!selectable) setSelecting(false);
}

// Dresses the screen for one mode or the other. It does not switch the table's mode; setSelecting
// does that, and calling this alone would leave bars and table apart.
void QKBaseEditableTableViewController::setEditing(bool editing) {
  editing_ = editing;
  auto& item = *navigationItem();
  auto table = selectableTableView();
  if (editing) {
    selectionControls().showInNavigationItem(item, table->selectedState());
    // The items are fetched before the bar slides in, so it does not appear with those of an
    // earlier selection.
    refreshBottomToolBar();
    bottomToolBar()->showAnimated(true);
  } else {
    // Puts back what the selection controls replaced, asking for the items and the title anew, so
    // changes made meanwhile are picked up.
    item.setLeftBarButtonItems(leftNavBarItems());
    item.setRightBarButtonItems(rightNavBarItems());
    item.setTitle(navTitle());
    // Without this the rows checked now would still be checked the next time the mode starts.
    table->deSelectAllCells();
    bottomToolBar()->dismissAnimated(true);
  }
}

std::vector<ObjectPtr> QKBaseEditableTableViewController::selectedDatas() {
  return selectableTableView()->selectedDatas();
}

void QKBaseEditableTableViewController::editButtonTaped() {
  // A tap while the mode is already on does nothing.
  if (!editing_) setSelecting(true);
}

void QKBaseEditableTableViewController::cancelButtonTaped() { setSelecting(false); }

void QKBaseEditableTableViewController::checkAllButtonTaped() {
  if (editing_) QKSelectionModeControls::toggleAllCells(*selectableTableView());
}

// Shows the number of checked rows as the title. Outside the selection mode it must return early,
// or the count would overwrite the navTitle() that setEditing(false) has just put back.
void QKBaseEditableTableViewController::refreshTitle() {
  if (!dataSource_ || !selectableTableView()->isSelecting()) return;
  navigationItem()->setTitle(QKSelectionModeControls::titleForCheckedCount(selectedDatas().size()));
}

void QKBaseEditableTableViewController::refreshBottomToolBar() {
  if (!dataSource_) return;
  // Keeps a copy, so the count and the items the bar asks for during one reload come from the same
  // list, even if the source would answer differently by then.
  bottomBarItems_ = dataSource_->bottomBarItems();
  bottomToolBar()->reloadData();
}

// Lifecycle ----------------------------------------------------------------------------------

void QKBaseEditableTableViewController::prepare() {
  QKBaseTableViewController::prepare();
  // Starts in the normal mode, which also fills the navigation bar for the first time.
  setEditing(false);
}

// As in the other lifecycle methods here, the base class goes first, so the source finds its part
// of the work done.
void QKBaseEditableTableViewController::viewDidLoad() {
  QKBaseTableViewController::viewDidLoad();
  if (dataSource_) dataSource_->viewDidLoad();
}

void QKBaseEditableTableViewController::viewWillAppear(bool animated) {
  QKBaseTableViewController::viewWillAppear(animated);
  if (dataSource_) dataSource_->viewWillAppear(animated);
}

void QKBaseEditableTableViewController::viewDidAppear(bool animated) {
  QKBaseTableViewController::viewDidAppear(animated);
  // Paired with prepareToDispose in viewDidDisappear, so the bar is set up again whenever the
  // screen returns.
  bottomToolBar()->prepareToShow();
  if (dataSource_) dataSource_->viewDidAppear(animated);
}

void QKBaseEditableTableViewController::viewWillDisappear(bool animated) {
  QKBaseTableViewController::viewWillDisappear(animated);
  if (dataSource_) dataSource_->viewWillDisappear(animated);
}

void QKBaseEditableTableViewController::viewDidDisappear(bool animated) {
  QKBaseTableViewController::viewDidDisappear(animated);
  bottomToolBar()->prepareToDispose();
  if (dataSource_) dataSource_->viewDidDisappear(animated);
}

void QKBaseEditableTableViewController::didStartRefresh() {
  if (dataSource_) dataSource_->didStartRefresh();
}

void QKBaseEditableTableViewController::didStartLoadMoreIsComplete(bool complete) {
  if (dataSource_) dataSource_->didStartLoadMoreIsComplete(complete);
}

void QKBaseEditableTableViewController::didReloadData() {
  if (dataSource_) dataSource_->didReloadData();
}

void QKBaseEditableTableViewController::didReLogin() {
  if (dataSource_) dataSource_->didReLogin();
}

// Without a source the empty state has no image, no title and no offset.
std::shared_ptr<UIImage> QKBaseEditableTableViewController::imageWhenNoData() {
  return dataSource_ ? dataSource_->imageWhenNoData() : nullptr;
}

QKBaseEditableTableViewController::Text
QKBaseEditableTableViewController::contentTitleWhenNoData() {
  return dataSource_ ? dataSource_->contentTitleWhenNoData() : nullptr;
}

float QKBaseEditableTableViewController::verticalOffset() {
  return dataSource_ ? dataSource_->verticalOffset() : 0;
}

// Tool bar -----------------------------------------------------------------------------------

long QKBaseEditableTableViewController::numberOfItemsAtBottomToolBar(QKBottomToolBar&) {
  return static_cast<long>(bottomBarItems_.size());
}

std::shared_ptr<QKBottomToolBarItem> QKBaseEditableTableViewController::bottomToolBarItemAtIndex(
    QKBottomToolBar&,
    long index) {
  // Checked before the cast, which would turn -1 into a huge unsigned index.
  if (index < 0) return nullptr;
  // An index past the end yields no value, which becomes a null item: with 3 items, index 3 gives
  // null.
  return qk_objectOrNilAtIndex(bottomBarItems_, static_cast<size_t>(index)).value_or(nullptr);
}

void QKBaseEditableTableViewController::bottomToolBarTapItem(
    QKBottomToolBar&,
    const std::shared_ptr<QKBottomToolBarItem>& item,
    long) {
  // The source's handler may close this screen or give it another source. The two local pointers
  // keep both objects alive until the method ends, so the call below still has a screen to work
  // on.
  auto keep = sharedAs<QKBaseEditableTableViewController>();
  if (auto source = dataSource_) source->bottomBarTapedWithItem(item);
  // Comes after the handler, because leaving the mode unchecks the rows and the source could no
  // longer read selectedDatas().
  setSelecting(false);
}

// Selectable table ---------------------------------------------------------------------------

std::optional<std::vector<ObjectPtr>> QKBaseEditableTableViewController::tableViewDatasInSection(
    QKSelectableTableView& table,
    long section) {
  // No value means no rows to show, as long as there is no source.
  return dataSource_ ? dataSource_->tableViewDatasInSection(table, section) : std::nullopt;
}

std::shared_ptr<QKSelectableTableViewCell>
QKBaseEditableTableViewController::tableViewCellForRowAtIndexPath(QKSelectableTableView& table,
                                                                  const NSIndexPath& path) {
  return dataSource_ ? dataSource_->tableViewCellForRowAtIndexPath(table, path) : nullptr;
}

std::optional<long> QKBaseEditableTableViewController::numberOfSectionsInTableView(
    QKSelectableTableView& table) {
  // One section without a source; it stays empty, since tableViewDatasInSection has nothing for
  // it.
  return dataSource_ ? dataSource_->numberOfSectionsInTableView(table) : 1;
}

std::optional<double> QKBaseEditableTableViewController::tableViewHeightForRowAtIndexPath(
    QKSelectableTableView& table,
    const NSIndexPath& path) {
  return dataSource_ ? dataSource_->tableViewHeightForRowAtIndexPath(table, path) : 0;
}

std::optional<std::vector<std::shared_ptr<UIButton>>>
QKBaseEditableTableViewController::tableViewSwipeButtonsForCell(QKSelectableTableView& table,
                                                                QKSelectableTableViewCell& cell,
                                                                const NSIndexPath& path) {
  return dataSource_ ? dataSource_->tableViewSwipeButtonsForCell(table, cell, path)
                     : std::nullopt;
}

void QKBaseEditableTableViewController::tableViewDidSelectedCell(QKSelectableTableView& table,
                                                                 QKSelectableTableViewCell* cell,
                                                                 const NSIndexPath& path) {
  // The cell is a plain pointer and is passed on unchecked, so a source has to expect null.
  if (dataSource_) dataSource_->tableViewDidSelectedCell(table, cell, path);
}

void QKBaseEditableTableViewController::tableViewDidTapedSwipeButtonWithIndex(
    QKSelectableTableView& table,
    unsigned long index,
    QKSelectableTableViewCell& cell,
    const std::optional<NSIndexPath>& path) {
  // The path is optional and goes on as it came; a source must check it before looking up a row.
  if (dataSource_) dataSource_->tableViewDidTapedSwipeButtonWithIndex(table, index, cell, path);
}

std::shared_ptr<UIView> QKBaseEditableTableViewController::tableViewViewForHeaderInSection(
    QKSelectableTableView& table,
    long section) {
  return dataSource_ ? dataSource_->tableViewViewForHeaderInSection(table, section) : nullptr;
}

std::optional<double> QKBaseEditableTableViewController::tableViewHeightForHeaderInSection(
    QKSelectableTableView& table,
    long section) {
  return dataSource_ ? dataSource_->tableViewHeightForHeaderInSection(table, section) : 0;
}

// The order counts: setEditing lays out the bars first, then the count goes over the title set
// there. On the way out refreshTitle leaves the normal title alone, and the last call refetches
// the items now that the rows are unchecked.
void QKBaseEditableTableViewController::tableViewDidSelectingChanged(QKSelectableTableView&,
                                                                     bool selecting) {
  setEditing(selecting);
  refreshTitle();
  refreshBottomToolBar();
}

void QKBaseEditableTableViewController::tableViewDidSelectedStateChanged(QKSelectableTableView&,
                                                                         unsigned long state) {
  // The controls in the navigation bar follow the overall state, while the title and the bottom
  // bar follow the rows themselves, so all three are brought up to date.
  selectionControls().handleSelectedStateChanged(state);
  refreshTitle();
  refreshBottomToolBar();
}

void QKBaseEditableTableViewController::tableViewDidSelectChangedForCell(
    QKSelectableTableView&,
    bool,
    QKSelectableTableViewCell*,
    const std::optional<NSIndexPath>&) {
  // One row more or less changes the count, and the source may offer other actions for the new
  // selection, so its items are asked for again.
  refreshTitle();
  refreshBottomToolBar();
}

// Scrolling is handled by the base class; this and the next method bring the table's calls to it
// and leave the source out.
void QKBaseEditableTableViewController::scrollViewDidScroll(QKSelectableTableView& table) {
  QKBaseTableViewController::scrollViewDidScroll(table);
}

void QKBaseEditableTableViewController::scrollViewWillBeginDragging(QKSelectableTableView& table) {
  QKBaseTableViewController::scrollViewWillBeginDragging(table);
}

// With the status bar hidden a fixed height stands in, 44 on the iPhone X series and 20 elsewhere,
// so what hangs below it keeps its place.
double QKBaseEditableTableViewController::statusBarHeight() const {
  if (platform::isStatusBarHidden()) return isIphoneXSeries(platform::UIDevice::currentDevice()) ? 44 : 20;
  return platform::statusBarFrame().height();
}

// Places a bar right under the navigation bar and moves the table's top inset along.
// pinnedBarInset_ remembers the share this method has added, so other parts of the inset survive:
// going from 64 to 88 adds just 24.
void QKBaseEditableTableViewController::layoutPinnedBar(platform::UIView& bar, double barHeight,
                                                        double navigationBarHeight) {
  const double top = navigationBarHeight + statusBarHeight();
  bar.setFrame({0, top, view()->bounds().width(), barHeight});
  // The view reaches under the large-title bar: the rows start below it.
  auto table = tableView();
  // The frame is set before this, since the width can change while the top does not. Returning
  // here leaves the inset as it is on repeated layouts.
  if (top == pinnedBarInset_) return;
  auto insets = table->contentInset();
  // Has to be read before the inset changes: a table resting at the top has an offset of minus its
  // inset, such as -64 for 64.
  const bool atTop = table->contentOffset().y <= -insets.top;
  insets.top += top - pinnedBarInset_;
  pinnedBarInset_ = top;
  table->setContentInset(insets);
  // Moves a resting table along, from -64 to -88 in that example, or its first rows would stay
  // under the bars. A table the user has scrolled keeps its place.
  if (atTop) table->setContentOffset({table->contentOffset().x, -insets.top});
}
