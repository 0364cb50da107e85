/*
 * Feeds one transfer list, uploads or downloads as upload_ says, to a selectable table, and turns
 * taps into pausing, starting, previewing and clearing. Rows come from a
 * QKTransmissionTableViewSource built at first use over the list that QKTransmission supplies.
 * Commands go straight to that list; changes come back through the source's delegate reports,
 * which redraw the table. Those reports touch the table only while this object is the screen's
 * current data source, but the end of a run is announced either way. Screen, table and list may
 * each be null, so they are fetched and checked at each use.
 */
#include "transfer/screens/lists/QKFileTransmissionListDataSource.h"

#include <set>

#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "transfer/engine/QKTransmissionService.h"
#include "transfer/screens/lists/QKTransmissionListLook.h"
#include "transfer/screens/lists/QKTransmissionLoadingTableViewCell.h"

QK_CLASS(QKFileTransmissionListDataSource, QKBaseEditableTableViewControllerDataSource);

using namespace QKTransmissionListLook;

namespace {

// Left margin of the separator lines, used for loading and completed rows alike.
constexpr double kSeparatorLeft = 57;

// The localized text must keep its %@ placeholder: with "completed(%@)" and a count of 3 the
// header reads "completed(3)".
std::string countTitle(const char* key, long count) {
  return QKUnity::stringWithObjectFormat(localized(key), std::to_string(count));
}

}  // namespace

// Looks the list up once and keeps it. A null answer is not remembered in effect, as the next call
// asks again, so callers must check the result.
QKFileTransmissionListDataSource::List QKFileTransmissionListDataSource::transmission() {
  if (!transmission_) {
    auto& facade = QKTransmission::sharedInstance();
    transmission_ = upload_ ? facade.uploadTransmission() : facade.downloadTransmission();
  }
  return transmission_;
}

// Built at first use, with this object set as delegate before it is handed out. Everything that
// needs rows goes through here, so the reports start with the first such call.
const std::shared_ptr<QKTransmissionTableViewSource>& QKFileTransmissionListDataSource::dataSource() {
  if (!dataSource_) {
    dataSource_ = QKTransmissionTableViewSource::initWithTransmission(transmission());
    dataSource_->setDelegate(sharedAs<QKFileTransmissionListDataSource>());
    // What finished before the list was heard is no part of its next end.
    if (const auto list = transmission()) {
      for (const auto& done : list->completedItems()) completedAtLastEnd_.push_back(done);
    }
  }
  return dataSource_;
}

// The view is kept by this object and keeps the block, so the block holds only a weak pointer; a
// shared one would form a cycle and neither would be freed.
const std::shared_ptr<QKTransmissionLoadingSectionView>& QKFileTransmissionListDataSource::loadingSectionView() {
  if (!loadingSectionView_) {
    loadingSectionView_ = std::make_shared<QKTransmissionLoadingSectionView>();
    std::weak_ptr<QKFileTransmissionListDataSource> weak = sharedAs<QKFileTransmissionListDataSource>();
    loadingSectionView_->setOptionButtonTapedBlock([weak](long tag) {
      auto self = weak.lock();
      if (!self) return;
      if (tag == QKTransmissionLoadingSectionView::kClearTag) self->_handleLoadingSectionViewClearButtonTaped();
      if (tag == QKTransmissionLoadingSectionView::kStartOrStopTag) self->_handleLoadingSectionViewStartButtonTaped();
    });
  }
  return loadingSectionView_;
}

// Captures weakly for the same reason as the loading header: this object owns the view that owns
// the block.
const std::shared_ptr<QKTransmissionCompletedSectionView>& QKFileTransmissionListDataSource::completedSectionView() {
  if (!completedSectionView_) {
    completedSectionView_ = std::make_shared<QKTransmissionCompletedSectionView>();
    std::weak_ptr<QKFileTransmissionListDataSource> weak = sharedAs<QKFileTransmissionListDataSource>();
    completedSectionView_->setClearButtonTapedBlock([weak](platform::UIButton&) {
      if (auto self = weak.lock()) self->_handleCompletedSectionClearButtonTaped();
    });
  }
  return completedSectionView_;
}

// Compares by identity, so a screen that has been given another data source makes this one not
// current even though it can still reach that screen.
bool QKFileTransmissionListDataSource::isCurrent() const {
  auto screen = editableTableViewController();
  return screen && screen->dataSource().get() == this;
}

std::shared_ptr<QKBaseLoadingViewController> QKFileTransmissionListDataSource::hostScreen() const {
  return editableTableViewController();
}

std::shared_ptr<QKSelectableTableView> QKFileTransmissionListDataSource::hostTable() const {
  auto screen = editableTableViewController();
  return screen ? screen->selectableTableView() : nullptr;
}

bool QKFileTransmissionListDataSource::isSelecting() const {
  auto screen = editableTableViewController();
  return screen && screen->isSelecting();
}

// Leaves a screen that is not selecting alone, so callers may call this without checking first.
void QKFileTransmissionListDataSource::endSelecting() {
  auto screen = editableTableViewController();
  if (screen && screen->isSelecting()) screen->setSelecting(false);
}

// An empty list cannot be put into selection mode; the mode is allowed again as soon as there are
// rows.
void QKFileTransmissionListDataSource::showListState(bool noData) {
  if (auto screen = editableTableViewController()) screen->setSelectable(!noData);
}

std::shared_ptr<platform::UIView> QKFileTransmissionListDataSource::screenView() const {
  auto screen = hostScreen();
  return screen ? screen->view() : nullptr;
}

// Registers the loading cell only. A subclass whose completedCell dequeues another class has to
// register that one in its override.
void QKFileTransmissionListDataSource::registerCellClassWithTableView(platform::UITableView& table) {
  table.registerClassForCellReuseIdentifier<QKTransmissionLoadingTableViewCell>(
      QKTransmissionLoadingTableViewCell::reuseIdentifier(), userContext());
}

std::shared_ptr<platform::UIImage> QKFileTransmissionListDataSource::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_transmission");
}

QKFileTransmissionListDataSource::Text QKFileTransmissionListDataSource::contentTitleWhenNoData() {
  return qk_noDataStyleTipWithString(localized("no transmit"));
}

long QKFileTransmissionListDataSource::numberOfSectionsInTableView(QKSelectableTableView&) {
  return dataSource()->numberOfSections();
}

// Copies the models into pointers of the base object type. The table returns these same objects as
// its selection, and selectedFileModels() casts them back.
std::optional<std::vector<platform::ObjectPtr>> QKFileTransmissionListDataSource::tableViewDatasInSection(
    QKSelectableTableView&,
    long section) {
  const Models& models = dataSource()->fileModelsForRowsInSection(section);
  return std::vector<platform::ObjectPtr>(models.begin(), models.end());
}

std::shared_ptr<QKSelectableTableViewCell> QKFileTransmissionListDataSource::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table,
    const platform::NSIndexPath& path) {
  auto& source = *dataSource();
  const Model model = source.fileModelOfRowAtIndexPath(path);
  std::shared_ptr<QKSelectableTableViewCell> cell;
  if (source.modelTypeOfRowAtIndexPath(path) == QKTransmissionTableViewSource::kCompletedSection) {
    // Completed rows are left to the subclass; the separator lines below are still added here for
    // both kinds.
    cell = completedCell(table, model, path);
  } else {
    auto loading = std::dynamic_pointer_cast<QKTransmissionLoadingTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QKTransmissionLoadingTableViewCell::reuseIdentifier()));
    // The cast gives null both for no reusable cell and for one of another class; either way a new
    // cell is made.
    if (!loading) loading = makeWithUserContext<QKTransmissionLoadingTableViewCell>();
    loading->updateCellWithObj(model);
    cell = loading;
  }
  // Rows count from 0, so in a section of 3 rows the one with row 2 is last and gets the closing
  // footer line.
  const bool last = path.row == source.numberOfRowsForSection(path.section) - 1;
  qk_addLinesForCell(table, *cell, path,
                     QKCellLines{.leftMargin = kSeparatorLeft,
                                 .lineColor = qk_colorWithRGB(0xC6CDD7, 0.4),
                                 .needFooterLine = last});
  return cell;
}

// Completed rows get the loading cell's height too, and no model is passed, so the height is the
// same for each row.
double QKFileTransmissionListDataSource::tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                                          const platform::NSIndexPath&) {
  return QKTransmissionLoadingTableViewCell::heightForCellWithObj(nullptr);
}

std::shared_ptr<platform::UIView> QKFileTransmissionListDataSource::tableViewViewForHeaderInSection(
    QKSelectableTableView&,
    long section) {
  auto& source = *dataSource();
  const long count = source.numberOfRowsForSection(section);
  if (source.modelTypeOfSection(section) == QKTransmissionTableViewSource::kCompletedSection) {
    completedSectionView()->setTitle(countTitle("completed(%@)", count));
    return completedSectionView();
  }
  // The count is taken afresh each time the table asks for the header, so the title follows the
  // rows after a reload.
  loadingSectionView()->setTitle(countTitle(upload_ ? "uploading(%@)" : "downloading(%@)", count));
  auto list = transmission();
  // The start button's handler later reads this flag back from the header to choose between pause
  // and resume. Without a list it shows as stopped.
  loadingSectionView()->setTransmissing(list && list->isTransmissing());
  return loadingSectionView();
}

double QKFileTransmissionListDataSource::tableViewHeightForHeaderInSection(QKSelectableTableView&, long) {
  return QKTransmissionLoadingSectionView::defaultHeight();
}

// A tap on a completed row previews it. On a loading row it pauses a transferring item and starts
// one in any other state; a row without a model is ignored.
void QKFileTransmissionListDataSource::tableViewDidSelectedCell(QKSelectableTableView& table,
                                                                QKSelectableTableViewCell*,
                                                                const platform::NSIndexPath& path) {
  auto& source = *dataSource();
  const Model model = source.fileModelOfRowAtIndexPath(path);
  if (!model) return;
  if (source.modelTypeOfRowAtIndexPath(path) == QKTransmissionTableViewSource::kCompletedSection) {
    return previewCompletedFileModel(model, table);
  }
  auto list = transmission();
  if (!list) return;
  if (qk_transmissionState(*model) == kQKTransmissionStateTransferring) {
    list->pauseTransmissionWithFileModel(model);
  } else {
    list->startTransmissionWithFileModel(model);
  }
}

// Header buttons ------------------------------------------------------------------------

void QKFileTransmissionListDataSource::_handleLoadingSectionViewStartButtonTaped() {
  endSelecting();
  auto list = transmission();
  if (!list) return;
  // Decides by what the header shows, not by asking the list, so the tap does what the button
  // offered. The header's flag must therefore be kept up to date by the status report.
  if (loadingSectionView()->isTransmissing()) {
    list->pause();
  } else {
    list->resume();
  }
}

// Asks before clearing and runs the action only for the confirming button; Cancel does nothing.
// The confirm text goes in either as the destructive button or as the sole other button, never
// both.
void QKFileTransmissionListDataSource::confirmClear(const std::string& messageKey, std::function<void()> clear) {
  const bool destructive = confirmsWithDestructiveButton();
  const std::string confirm = localized("conform delete");
  auto alert = qk_alertControllerWithTitle("", QKUnity::getLocalizedString(messageKey), localized("Cancel"),
                                           destructive ? std::optional<std::string>(confirm) : std::nullopt,
                                           destructive ? std::vector<std::string>{} : std::vector<std::string>{confirm});
  // The alert is answered after this function has returned, so the block holds its own copy of the
  // action.
  qk_showInViewController(alert, alertPresenter(),
                          [clear, destructive](const std::shared_ptr<platform::UIAlertController>& controller,
                                               const std::shared_ptr<platform::UIAlertAction>&, long index) {
                            // The index is asked of the controller for the style that was used,
                            // since the confirming button's position depends on it.
                            const long confirmed =
                                destructive ? qk_destructiveButtonIndex(controller) : qk_firstOtherButtonIndex(controller);
                            if (index == confirmed) clear();
                          });
}

void QKFileTransmissionListDataSource::_handleLoadingSectionViewClearButtonTaped() {
  endSelecting();
  // With nothing to clear no question is asked, though selection mode has already been ended.
  if (!dataSource()->isContainsTransmissionItem()) return;
  // The alert may outlive this object; a weak pointer turns a late confirmation into nothing.
  std::weak_ptr<QKFileTransmissionListDataSource> weak = sharedAs<QKFileTransmissionListDataSource>();
  confirmClear("clear trasmission tip", [weak] {
    if (auto self = weak.lock()) self->_deleteAllTransmissingFileModels();
  });
}

void QKFileTransmissionListDataSource::_handleCompletedSectionClearButtonTaped() {
  endSelecting();
  if (!dataSource()->isContainsCompletedItem()) return;
  std::weak_ptr<QKFileTransmissionListDataSource> weak = sharedAs<QKFileTransmissionListDataSource>();
  // Uploads and downloads ask with different messages but then take the same path.
  confirmClear(upload_ ? "clear upload transmissin tip" : "clear downloaded files tip", [weak] {
    if (auto self = weak.lock()) self->_deleteAllCompletedFileModels();
  });
}

// Deleting ------------------------------------------------------------------------------

void QKFileTransmissionListDataSource::_deleteFielModel(const Model& model) {
  auto list = transmission();
  if (model && list) list->deleteItemWithFileModel(model);
}

// An empty selection or a missing list makes this a no-op, so the list is never asked to delete
// nothing.
void QKFileTransmissionListDataSource::_deleteFileModels(const Models& models) {
  auto list = transmission();
  if (!models.empty() && list) list->deleteItemsWithFileModels(models);
}

void QKFileTransmissionListDataSource::_deleteSelectedFileModels() { _deleteFileModels(selectedFileModels()); }

// Clears the whole unfinished part through the list, whatever is selected; the next method does
// the same for the completed part.
void QKFileTransmissionListDataSource::_deleteAllTransmissingFileModels() {
  if (auto list = transmission()) list->deleteAllTransmissingItems();
}

void QKFileTransmissionListDataSource::_deleteAllCompletedFileModels() {
  if (auto list = transmission()) list->deleteAllCompletedItems();
}

QKFileTransmissionListDataSource::Models QKFileTransmissionListDataSource::selectedFileModels() {
  Models models;
  auto table = hostTable();
  if (!table) return models;
  for (const auto& object : table->selectedDatas()) {
    // Selected objects that are not file models are skipped, so the result may be shorter than the
    // selection. Without a table it is empty.
    if (auto model = std::dynamic_pointer_cast<QKFileListModel>(object)) models.push_back(model);
  }
  return models;
}

std::shared_ptr<platform::UIButton> QKFileTransmissionListDataSource::swipeButton(const std::string& titleKey,
                                                                                 uint32_t rgb) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(QKUnity::getLocalizedString(titleKey), platform::UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  button->setBackgroundColor(qk_colorWithRGB(rgb));
  // The width is fixed at 80 whatever the title's length; the frame carries no height.
  button->setFrame({0, 0, 80, 0});
  return button;
}

// The table source's reports --------------------------------------------------------------

void QKFileTransmissionListDataSource::didReloadedAtTableViewDataSource(QKTransmissionTableViewSource& source) {
  // While another data source is current the table shows that one's rows, so a change here must
  // not reload it.
  if (!isCurrent()) return;
  auto screen = hostScreen();
  auto table = hostTable();
  if (!screen || !table) return;
  // The rows are reloaded first, then the empty view and the selectable state are set from the
  // same source, so all three agree.
  table->reloadData();
  if (source.isNoData()) {
    screen->showEmptyViewCanReload(false);
  } else {
    screen->hideEmptyView();
  }
  showListState(source.isNoData());
}

void QKFileTransmissionListDataSource::tableViewDataSourceDidFileModelRefreshed(
    QKTransmissionTableViewSource&,
    const Model& model,
    const std::optional<platform::NSIndexPath>& path) {
  // A model without a row has no path, and there is nothing to redraw for it.
  if (!isCurrent() || !path) return;
  _reloadTableViewCellAtIndexPath(*path, model);
}

void QKFileTransmissionListDataSource::_reloadTableViewCellAtIndexPath(const platform::NSIndexPath& path,
                                                                       const Model& model) {
  auto table = hostTable();
  if (!table) return;
  // The table gives no cell for a row that is off screen. Such a row is skipped here and gets the
  // current model when it is scrolled in and its cell is built.
  auto cell = std::dynamic_pointer_cast<QKCellConventions>(table->cellForRowAtIndexPath(path));
  if (cell) cell->updateCellWithObj(model);
}

// True when something has completed since the last end and all of it came from an editor's save.
// With A and B known and A, B, C completed, only C's option counts; if nothing is new the answer
// is false.
bool QKFileTransmissionListDataSource::onlySavesCompletedSinceLastEnd(
    const Models& completed) const {
  std::set<const QKFileListModel*> before;
  for (const auto& weak : completedAtLastEnd_) {
    // Records already freed are left out, so a new record at a reused address is not taken for an
    // old one. The raw pointers are only compared, never followed.
    if (auto alive = weak.lock()) before.insert(alive.get());
  }
  bool any = false;
  for (const auto& item : completed) {
    if (!item || before.contains(item.get())) continue;
    // The text and note editors alone give an upload these options.
    const std::string option = qk_transmissionOption(*item).value_or("");
    if (option != QKTransmissionService::kCreateUploadOption &&
        option != QKTransmissionService::kEditUploadOption) {
      // One ordinary transfer among the new items is enough to make the end worth announcing.
      return false;
    }
    any = true;
  }
  return any;
}

void QKFileTransmissionListDataSource::tableViewDataSourceDidTransmissingStatusChanged(
    QKTransmissionTableViewSource& source,
    int64_t status,
    bool isTransmissing) {
  // The upload header is updated even when its list is not shown; the download header only while
  // it is current, and is otherwise set when the table next asks for it.
  if (upload_ || isCurrent()) loadingSectionView()->setTransmissing(isTransmissing);
  if (status != kQKTransmissionStatusFinished) return;
  const std::string action = upload_ ? "upload" : "download";
  const auto list = source.transmission();
  if (!list) return;
  // One copy serves both the comparison and the new baseline, so the two steps look at the same
  // items.
  const Models completed = list->completedItems();
  const bool onlySaves = onlySavesCompletedSinceLastEnd(completed);
  // Must follow the comparison: replaced earlier, the baseline would hold all the completed items
  // and none would count as new. It comes before the return below, so quiet saves are not counted
  // again at the next end.
  completedAtLastEnd_.assign(completed.begin(), completed.end());
  // An editor's save has said "saved"; "all uploads have finished" over it
  // would take its place on the screen.
  if (upload_ && onlySaves) return;
  list->notification()->postAppNotificatoinWithMessage(
      localized(upload_ ? "upload completed" : "download completed"),
      {{QKTransmissionNotification::kModuleKey, QKTransmissionNotification::kModuleValue},
       {QKTransmissionNotification::kActionKey, action}});
}
