/*
 * Runs a stand-alone page for one transfer list by joining two objects: the page has the
 * selectable table and its edit state, and a source made on first use supplies rows, actions and
 * toolbar items. Table callbacks enter the page and go on to the source, which reaches back
 * through the overrides below for the table, the selecting state and an alert presenter. The page
 * holds its source strongly and the source holds the page weakly, so they do not keep each other
 * alive. Selection changes go to the delegate and refresh the bottom toolbar.
 */
#include "transfer/screens/lists/QKTransmissionListPage.h"

#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKTransmissionListPage, QKBaseTableViewController);
QK_CLASS(QKTransmissionDownloadViewController, QKTransmissionListPage);
QK_CLASS(QKTransmissionUploadViewController, QKTransmissionListPage);

namespace {

// A list's data source shown on a page of its own: the page is its screen,
// its table and its edit state; the clear alerts confirm with their one
// other button; the downloads offer no "Third party opens".
template <class Source>
class QKTransmissionPageListSource : public Source {
 public:
  // QKUserContextClient is a virtual base, so the most derived class has to initialise it; handing
  // the context to Source alone would not do that.
  QKTransmissionPageListSource(std::shared_ptr<const QKUserContext> context,
                               const std::shared_ptr<QKTransmissionListPage>& page)
      : QKUserContextClient(context), Source(context), page_(page) {}

  // True as long as the page object lives, whether or not it is on screen.
  bool isCurrent() const override { return !page_.expired(); }
  std::shared_ptr<QKBaseLoadingViewController> hostScreen() const override { return page_.lock(); }
  // Null once the page is gone, as with hostScreen(), so the result needs a test before use.
  std::shared_ptr<QKSelectableTableView> hostTable() const override {
    auto page = page_.lock();
    return page ? page->selectableTableView() : nullptr;
  }
  // A page that is gone counts as not selecting.
  bool isSelecting() const override {
    auto page = page_.lock();
    return page && page->isEditing();
  }
  void endSelecting() override {
    if (auto page = page_.lock()) page->setEditing(false);
  }
  // An empty list switches editing off as a possibility: noData true becomes setEditable(false),
  // and the delegate hears of it if that changes the flag.
  void showListState(bool noData) override {
    if (auto page = page_.lock()) page->setEditable(!noData);
  }
  bool confirmsWithDestructiveButton() const override { return false; }
  // Goes through the page's presenter(), so an alert comes up from the container when the page has
  // one.
  std::shared_ptr<platform::UIViewController> alertPresenter() const override {
    auto page = page_.lock();
    return page ? page->presenter() : nullptr;
  }

 private:
  // Weak because the page owns this source through its source_ member; a shared pointer here would
  // form a cycle and neither would be freed.
  std::weak_ptr<QKTransmissionListPage> page_;
};

class QKTransmissionDownloadPageListSource : public QKTransmissionPageListSource<QKFileTransmissionDownloadDataSource> {
 public:
  QKTransmissionDownloadPageListSource(std::shared_ptr<const QKUserContext> context,
                                       const std::shared_ptr<QKTransmissionListPage>& page)
      : QKUserContextClient(context), QKTransmissionPageListSource(context, page) {}

 protected:
  bool offersOpenIn() const override { return false; }
};

}  // namespace

// The static cast relies on makeTableView() building a QKSelectableTableView; an override that
// builds another kind of table would break it without a compile error.
std::shared_ptr<QKSelectableTableView> QKTransmissionListPage::selectableTableView() {
  return std::static_pointer_cast<QKSelectableTableView>(tableView());
}

std::shared_ptr<platform::UITableView> QKTransmissionListPage::makeTableView() {
  auto table = std::make_shared<QKSelectableTableView>(platform::CGRect{}, platform::UITableViewStyle::Plain);
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // In UIKit an estimated height of zero turns estimation off, so row heights come from
  // tableViewHeightForRowAtIndexPath.
  table->setEstimatedRowHeight(0);
  auto self = sharedAs<QKTransmissionListPage>();
  // The page, not its source, is the table's data source and delegate. Selection events therefore
  // reach the page, which has to report them to the container.
  table->setQk_dataSource(self);
  table->setQk_delegate(self);
  // The cell classes must be registered before the table asks for its first row, so this is done
  // before the table is handed out.
  source()->registerCellClassWithTableView(*table);
  return table;
}

// The delegate interface is not a view controller type, hence the dynamic cast. A delegate that is
// unset, gone or of some other kind leaves the page to present.
std::shared_ptr<platform::UIViewController> QKTransmissionListPage::presenter() {
  if (auto container = std::dynamic_pointer_cast<platform::UIViewController>(delegate_.lock())) return container;
  return sharedAs<platform::UIViewController>();
}

// The source is asked to reload before the base class prepares the page, so that the base does not
// start from a list nobody has asked for yet.
void QKTransmissionListPage::prepare() {
  source()->reloadData();
  QKBaseTableViewController::prepare();
}

// Repeats are dropped, so the delegate hears changes alone. As the flag starts false, a list that
// is empty from the start reports nothing, while the first list with items reports true.
void QKTransmissionListPage::setEditable(bool editable) {
  if (editable_ == editable) return;
  editable_ = editable;
  if (auto* d = delegate()) d->subViewControllerDidEditableChange(*this, editable);
}

// The delegate is not told here but in tableViewDidSelectingChanged, which the table calls back.
void QKTransmissionListPage::setEditing(bool editing) { selectableTableView()->setSelecting(editing); }

bool QKTransmissionListPage::isEditing() { return selectableTableView()->isSelecting(); }

// Outside edit mode the call is ignored, and the same goes for unSelectAll().
void QKTransmissionListPage::selectAll() {
  if (isEditing()) selectableTableView()->selectAllCells();
}

void QKTransmissionListPage::unSelectAll() {
  if (isEditing()) selectableTableView()->deSelectAllCells();
}

// With some rows selected the state is 0, so both this and isAllUnSelected() are false; one is not
// the negation of the other.
bool QKTransmissionListPage::isAllSelected() { return selectableTableView()->selectedState() == 1; }

bool QKTransmissionListPage::isAllUnSelected() { return selectableTableView()->selectedState() == 2; }

std::vector<std::shared_ptr<QKBottomToolBarItem>> QKTransmissionListPage::bottomToolBarItems() {
  return source()->bottomBarItems();
}

// The action runs while the table is still selecting, and edit mode ends afterwards whichever item
// was tapped. In the reverse order the source would act on a table that has already left edit
// mode.
void QKTransmissionListPage::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  source()->bottomBarTapedWithItem(item);
  setEditing(false);
}

// The items are brought up to date before the delegate is told, so a container that fetches them
// in its callback gets the new enabled states. That step also runs when there is no delegate.
void QKTransmissionListPage::_reloadBottomToolBar() {
  (void)source()->bottomBarItems();  // sets the items' enabled state
  auto* d = delegate();
  if (!d) return;
  d->didBottomBarReloadedAtSubViewController(*this);
  d->subViewControllerDidSelectedItemsChanged(*this, selectableTableView()->selectedDatas());
}

// The selectable table ------------------------------------------------------------------

std::optional<std::vector<platform::ObjectPtr>> QKTransmissionListPage::tableViewDatasInSection(
    QKSelectableTableView& table, long section) {
  // Table, section and index path pass through unchanged here and in the forwarding methods that
  // follow, so positions mean the same to the table and to the source.
  return source()->tableViewDatasInSection(table, section);
}

std::shared_ptr<QKSelectableTableViewCell> QKTransmissionListPage::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table, const platform::NSIndexPath& path) {
  return source()->tableViewCellForRowAtIndexPath(table, path);
}

std::optional<long> QKTransmissionListPage::numberOfSectionsInTableView(QKSelectableTableView& table) {
  return source()->numberOfSectionsInTableView(table);
}

std::optional<double> QKTransmissionListPage::tableViewHeightForRowAtIndexPath(QKSelectableTableView& table,
                                                                               const platform::NSIndexPath& path) {
  return source()->tableViewHeightForRowAtIndexPath(table, path);
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>> QKTransmissionListPage::tableViewSwipeButtonsForCell(
    QKSelectableTableView& table, QKSelectableTableViewCell& cell, const platform::NSIndexPath& path) {
  return source()->tableViewSwipeButtonsForCell(table, cell, path);
}

void QKTransmissionListPage::tableViewDidSelectedCell(QKSelectableTableView& table, QKSelectableTableViewCell* cell,
                                                      const platform::NSIndexPath& path) {
  source()->tableViewDidSelectedCell(table, cell, path);
}

void QKTransmissionListPage::tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView& table, unsigned long index,
                                                                   QKSelectableTableViewCell& cell,
                                                                   const std::optional<platform::NSIndexPath>& path) {
  source()->tableViewDidTapedSwipeButtonWithIndex(table, index, cell, path);
}

std::shared_ptr<platform::UIView> QKTransmissionListPage::tableViewViewForHeaderInSection(QKSelectableTableView& table,
                                                                                         long section) {
  return source()->tableViewViewForHeaderInSection(table, section);
}

std::optional<double> QKTransmissionListPage::tableViewHeightForHeaderInSection(QKSelectableTableView& table,
                                                                                long section) {
  return source()->tableViewHeightForHeaderInSection(table, section);
}

// The container learns the new edit state first, so it already knows whether editing is on when
// the toolbar and selection callbacks arrive.
void QKTransmissionListPage::tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) {
  if (auto* d = delegate()) d->subViewControllerDidEditStateChanged(*this, selecting);
  _reloadBottomToolBar();
}

// The state number goes on as the table gives it, followed by the toolbar refresh and the selected
// items themselves.
void QKTransmissionListPage::tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long state) {
  if (auto* d = delegate()) d->subViewControllerDidSelectedStateChanged(*this, state);
  _reloadBottomToolBar();
}

// Needed beside the state callback: ticking a second row out of three leaves the state at 0, yet
// the selected items have changed and the container must get the new list.
void QKTransmissionListPage::tableViewDidSelectChangedForCell(QKSelectableTableView&, bool, QKSelectableTableViewCell*,
                                                              const std::optional<platform::NSIndexPath>&) {
  _reloadBottomToolBar();
}

// The two pages ---------------------------------------------------------------------------

const std::shared_ptr<QKFileTransmissionListDataSource>& QKTransmissionDownloadViewController::source() {
  // Made on first use because the source needs a shared pointer to the page, and none exists while
  // the page's constructor is still running.
  if (!source_) source_ = makeWithUserContext<QKTransmissionDownloadPageListSource>(sharedAs<QKTransmissionListPage>());
  return source_;
}

std::shared_ptr<QKFileTransmissionDownloadDataSource> QKTransmissionDownloadViewController::listDataSource() {
  // The cast holds because source() stores nothing but the download source made above.
  return std::static_pointer_cast<QKFileTransmissionDownloadDataSource>(source());
}

const std::shared_ptr<QKFileTransmissionListDataSource>& QKTransmissionUploadViewController::source() {
  if (!source_) {
    // The upload list has nothing further to override, so the page template is used directly. It
    // is made late for the same reason as the download source.
    source_ = makeWithUserContext<QKTransmissionPageListSource<QKFileTransmissionUploadDataSource>>(
        sharedAs<QKTransmissionListPage>());
  }
  return source_;
}

std::shared_ptr<QKFileTransmissionUploadDataSource> QKTransmissionUploadViewController::listDataSource() {
  return std::static_pointer_cast<QKFileTransmissionUploadDataSource>(source());
}
