/*
 * Shows the signed-in user's files recorded in a local database table, with a more sheet for a
 * single row and a bottom bar for a selection. A load runs from _prepareData or a pull through the
 * table query and a metadata look-up to fileModels_, and _reloadView then draws that list. The
 * base class owns the list, the query and the row deletion; the two subclasses supply the table
 * name, the conversion of rows and the actions. Removing a file deletes its row first and drops it
 * from the list only if that worked. Handlers recognise a tapped item by pointer, so the items are
 * created once and kept.
 */
#include "commonuse/container/QKCommonUseLocalFilesDataSource.h"

#include <filesystem>
#include <system_error>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediator.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/browse/QKFilesEditionRules.h"
#include "files/model/QKDBTableFileModels.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "storage/QKDBHelper.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKCommonUseLocalFilesDataSource, QKCommonPageDataSource);
QK_CLASS(QKCommonUseLocalRecentDataSource, QKCommonUseLocalFilesDataSource);
QK_CLASS(QKCommonUseOfflineDataSource, QKCommonUseLocalFilesDataSource);

namespace commonuse_local_files {
namespace {

std::string localFilesText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Only hands the files to the transmission service and reports nothing back; with no such service
// registered the call has no effect.
void downloadAgain(const QKCommonPageDataSource::Files& files) {
  if (files.empty()) return;
  if (auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>()) {
    service->addDownloadTransmissionsWithFileModels(files);
  }
}

// One deleted file is enough: with three files selected and the second one gone, the answer is
// true and download is disabled for the whole selection. Null entries are passed over.
bool anyDeletedOnServer(const QKCommonPageDataSource::Files& files) {
  for (const auto& file : files) {
    if (file && file->fileState == QKFileListModel::kFileStateDeleted) return true;
  }
  return false;
}

}  // namespace
}  // namespace commonuse_local_files

using commonuse_local_files::localFilesText;

std::optional<std::string> QKCommonUseLocalFilesDataSource::currentUserId() const {
  return userSettings().loginUserId();
}

void QKCommonUseLocalFilesDataSource::registerCellClassWithTableView(platform::UITableView& table) {
  table.registerClassForCellReuseIdentifier<QKFileListTableViewCell>(
      QKFileListTableViewCell::cellReuseIdentifier(), userContext());
}

void QKCommonUseLocalFilesDataSource::_prepareData() {
  auto screen = editableTableViewController();
  // The loading view goes up only when files will be loaded, because the branch of
  // _loadLatestRecentFileModels for pages without files never takes it down. A pull comes in below
  // this method, so it keeps the selection mode and shows no loading view.
  if (screen && loadsFiles()) {
    screen->showLoadingView();
    screen->setSelecting(false);
  }
  _loadLatestRecentFileModels();
}

void QKCommonUseLocalFilesDataSource::_loadLatestRecentFileModels() {
  // Identifies this load. The completion gives it to wantsAnswer, and a refused answer returns
  // before touching the list, the loading view or the pull.
  const uint64_t request = beginRequest();
  // A page that keeps no files still has to end the pull and draw itself, which brings up the
  // empty view as fileModels_ was never filled.
  if (!loadsFiles()) {
    endPull();
    _reloadView();
    return;
  }
  // The metadata look-up may answer after the page is gone; a strong pointer here would keep the
  // page alive until then.
  std::weak_ptr<QKCommonUseLocalFilesDataSource> weak = sharedAs<QKCommonUseLocalFilesDataSource>();
  _requestLocalRecentFileModelsWithCompletion([weak, request](bool read, const Files& listed) {
    auto self = weak.lock();
    if (!self || !self->wantsAnswer(request)) return;
    if (auto screen = self->editableTableViewController()) QKHUDHelper::hideHUDLoadingInView(screen->view());
    self->endPull();
    // Only a table that could not be read keeps the rows shown before.
    if (read) self->fileModels_ = listed;
    // Runs after a failed read too. With five rows shown, a failed read leaves the five, while a
    // good read that finds nothing empties the list and shows the empty view.
    self->_reloadView();
  });
}

void QKCommonUseLocalFilesDataSource::_requestLocalRecentFileModelsWithCompletion(
    std::function<void(bool read, const Files& files)> completion) {
  // With nobody signed in, null is bound, and in SQL "userid = NULL" matches no row. The query
  // then succeeds with an empty list instead of counting as a failed read.
  const auto user = currentUserId();
  bool read = false;
  Files files;
  // The user id is bound: no one's rows but the signed-in user's.
  const std::string sql = std::string("select * from ") + tableName() + " where userid = ? order by dateTime desc";
  // The callback captures read and files by reference and both are used right after this call, so
  // the query must have finished when it returns. Making it asynchronous would need shared state
  // instead.
  QKDBHelper::sharedDBHelper()->excuteQuerryWithSql(
      sql, {user ? QKSQLValue(*user) : QKSQLValue::null()}, [&](bool success, QKSQLiteResultSet* rows) {
        if (!success || !rows) return;
        // The rows are converted before succeeded() is asked, since a failing step shows only once
        // the rows have been walked.
        files = filesOfRows(rows);
        // A step that failed part way is no answer: the rows shown stay.
        read = rows->succeeded();
        // Drops the rows read before the failure, so the empty check below answers at once and no
        // metadata is requested for half a list.
        if (!read) files.clear();
      });
  // Reached by a failed read as well as by an empty table; read tells the two apart. The
  // completion then runs before this method returns.
  if (files.empty()) {
    completion(read, files);
    return;
  }
  // The list waits for every look-up, whatever each answered.
  userFacade()->requestAndUpdateMetaDataOfFileModels(
      files, [completion, read, files](bool, const std::shared_ptr<ErrorInfo>&) { completion(read, files); });
}

// Draws from fileModels_ alone, so whoever changes that list must call this afterwards;
// removeFromList does not.
void QKCommonUseLocalFilesDataSource::_reloadView() {
  auto screen = editableTableViewController();
  if (!screen) return;
  screen->selectableTableView()->reloadData();
  if (fileModels_.empty()) {
    screen->showEmptyViewCanReload(canReloadWhenEmpty());
  } else {
    screen->hideEmptyView();
  }
}

std::optional<std::vector<platform::ObjectPtr>> QKCommonUseLocalFilesDataSource::tableViewDatasInSection(
    QKSelectableTableView&, long) {
  return std::vector<platform::ObjectPtr>(fileModels_.begin(), fileModels_.end());
}

std::shared_ptr<QKSelectableTableViewCell> QKCommonUseLocalFilesDataSource::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table,
    const platform::NSIndexPath& path) {
  auto cell = fileRowCell(table, fileModels_, path);
  std::weak_ptr<QKCommonUseLocalFilesDataSource> weak = sharedAs<QKCommonUseLocalFilesDataSource>();
  // The block keeps the row number, not the file, and the handler looks the file up at the time of
  // the tap. After a removal the numbers shift, so the table must be reloaded for the cells to
  // name the right rows again.
  const long row = path.row;
  cell->setMoreButtonTapedBlock([weak, row](platform::UIButton&) {
    if (auto self = weak.lock()) self->_handleMoreButtonTapedAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
  });
  qk_addLinesForCell(table, *cell, path, 0, qk_colorWithRGB(0xC6CDD7, 0.4));
  return cell;
}

// The more sheet -----------------------------------------------------------------------------

bool QKCommonUseLocalFilesDataSource::canDownload(const File& file) {
  // The null test comes first because the state is read through the pointer. A file deleted on the
  // server is refused whatever its privileges say.
  return file && file->fileState != QKFileListModel::kFileStateDeleted && QKPriviligeHelper::canDownloadWithModel(file);
}

// One sheet serves all rows: the more button's handler replaces its object, title and items before
// each showing.
const std::shared_ptr<QKActionSheet>& QKCommonUseLocalFilesDataSource::moreActionSheet() {
  if (!moreActionSheet_) {
    auto self = sharedAs<QKCommonUseLocalFilesDataSource>();
    moreActionSheet_ = qk_commonUseMoreActionSheet(self, self);
  }
  return moreActionSheet_;
}

void QKCommonUseLocalFilesDataSource::_handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path) {
  auto screen = editableTableViewController();
  if (screen && screen->selectableTableView()->isSelecting()) return;
  if (path.row < 0 || path.row >= static_cast<long>(fileModels_.size())) return;
  auto file = fileModels_[static_cast<size_t>(path.row)];
  auto sheet = moreActionSheet();
  // The sheet carries the file itself, so the tapped action still reaches this file if the list is
  // reloaded while the sheet is open.
  sheet->setObject(file);
  // Keeps the last path component: "docs/plan.txt" gives the title "plan.txt", and a file without
  // a name gives an empty one.
  sheet->setTitle(std::filesystem::path(file->fileName.value_or("")).filename().string());
  actionItems_ = sheetItemsForFile(file);
  sheet->show();
}

void QKCommonUseLocalFilesDataSource::actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                                                         const std::shared_ptr<QKActionSheetItem>& item,
                                                                         long) {
  if (auto file = std::dynamic_pointer_cast<QKFileListModel>(sheet.object())) sheetItemTaped(item, file);
}

double QKCommonUseLocalFilesDataSource::tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                                         const platform::NSIndexPath& path) {
  return fileRowHeight(fileModels_, path);
}

void QKCommonUseLocalFilesDataSource::tableViewDidSelectedCell(QKSelectableTableView&,
                                                               QKSelectableTableViewCell*,
                                                               const platform::NSIndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<long>(fileModels_.size())) return;
  // The preview works on a copy: what it changes stays out of the list.
  auto file = fileModels_[static_cast<size_t>(path.row)];
  auto copy = file ? file->qk_copy() : nullptr;
  // A null entry or a deleted file opens nothing.
  if (!copy || copy->isDeleted()) return;
  previewFile(copy, {copy}, false);
}

QKCommonPageDataSource::Files QKCommonUseLocalFilesDataSource::selectedFiles() { return selectedFileModels(); }

// The model's filePath, not its fileName, is matched against the table's fileName column. Without
// a path or a signed-in user no statement runs, and the false result makes callers leave the file
// listed.
bool QKCommonUseLocalFilesDataSource::_removeLocalFileModel(const File& file) const {
  if (!file || !file->filePath) return false;
  const auto user = currentUserId();
  if (!user) return false;
  const std::string sql = std::string("delete from ") + tableName() + " where fileName = ? and userid = ?";
  return QKDBHelper::sharedDBHelper()->deleteTableData(sql, {*file->filePath, *user});
}

void QKCommonUseLocalFilesDataSource::removeFromList(const File& file) {
  // Compares pointers, so only this very object goes; another model of the same file would stay.
  std::erase(fileModels_, file);
}

// Recently viewed, kept locally -----------------------------------------------------------

const std::shared_ptr<QKBottomToolBarItem>& QKCommonUseLocalRecentDataSource::downloadItem() {
  if (!downloadItem_) downloadItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDownload);
  return downloadItem_;
}

const std::shared_ptr<QKBottomToolBarItem>& QKCommonUseLocalRecentDataSource::deleteItem() {
  if (!deleteItem_) deleteItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDelete);
  return deleteItem_;
}

std::shared_ptr<platform::UIImage> QKCommonUseLocalRecentDataSource::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_recent");
}

QKCommonPageDataSource::Files QKCommonUseLocalRecentDataSource::filesOfRows(QKSQLiteResultSet* rows) const {
  return QKDBTableFileModels::fileModelsWithResultSet<QKDBTableRecentInfo>(rows);
}

std::vector<std::shared_ptr<QKBottomToolBarItem>> QKCommonUseLocalRecentDataSource::bottomBarItems() {
  const Files selected = selectedFiles();
  // Deleting touches only the local row, so it stays available for files gone from the server.
  // With two files selected, one of them deleted there, delete is enabled and download is not.
  deleteItem()->enable = !selected.empty();
  downloadItem()->enable = !selected.empty() && !commonuse_local_files::anyDeletedOnServer(selected);
  return {downloadItem(), deleteItem()};
}

void QKCommonUseLocalRecentDataSource::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  if (item == downloadItem()) {
    _downloadSelectedFileModels();
  } else if (item == deleteItem()) {
    _deleteSelectedFileModels();
  }
  // Must stay last: the actions above read the selection themselves.
  if (auto screen = editableTableViewController()) screen->setSelecting(false);
}

std::vector<std::shared_ptr<QKActionSheetItem>> QKCommonUseLocalRecentDataSource::sheetItemsForFile(const File& file) {
  // The five items are created together, so this one pointer stands for all of them. A new item
  // added outside this block would lose the identity that sheetItemTaped compares.
  if (!downloadActionItem_) {
    downloadActionItem_ = qk_commonUseSheetItem("Download", "qk_actionsheet_download", "qk_actionsheet_download_selected");
    deleteActionItem_ = qk_commonUseSheetItem("delete", "qk_actionsheet_delete", "qk_actionsheet_delete_selected");
    collectActionItem_ = qk_commonUseSheetItem("Add To Favorite", "qk_actionsheet_collect", "qk_actionsheet_collect_seleted");
    cancelCollectActionItem_ = qk_commonUseSheetItem("Unsubscribe", "qk_actionsheet_uncollect", "qk_actionsheet_uncollect");
    shareActionItem_ =
        qk_commonUseSheetItem("Share Link", "qk_actionsheet_create_delivery", "qk_actionsheet_create_delivery_selected");
  }
  // The order of the pushes is the order of the items. A file deleted on the server that is no
  // favourite and may not be linked gets just delete and "Add To Favorite".
  std::vector<std::shared_ptr<QKActionSheetItem>> items;
  if (canDownload(file)) items.push_back(downloadActionItem_);
  items.push_back(deleteActionItem_);
  items.push_back(QKFilesEditionRules::isFavourite(*file) ? cancelCollectActionItem_ : collectActionItem_);
  if (QKPriviligeHelper::canCreateLinkWithModel(file)) items.push_back(shareActionItem_);
  return items;
}

void QKCommonUseLocalRecentDataSource::sheetItemTaped(const std::shared_ptr<QKActionSheetItem>& item, const File& file) {
  if (item == downloadActionItem_) {
    _downloadFileModel(file);
  } else if (item == deleteActionItem_) {
    _deleteFileModel(file);
  } else if (item == collectActionItem_ || item == cancelCollectActionItem_) {
    // The service says how it went.
    if (auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>()) {
      // The branch admits two items, so the comparison yields true for adding and false for
      // unsubscribing.
      service->collectFileModel(file, item == collectActionItem_, [](bool) {});
    }
  } else if (item == shareActionItem_) {
    if (auto service = QKMediator::sharedInstance().service<QKDeliveryServiceProtocol>()) {
      service->shareDelivery(nullptr, file);
    }
  }
}

// Checks nothing itself; the sheet offers this item only when canDownload agreed.
void QKCommonUseLocalRecentDataSource::_downloadFileModel(const File& file) {
  commonuse_local_files::downloadAgain({file});
}

void QKCommonUseLocalRecentDataSource::_downloadSelectedFileModels() {
  commonuse_local_files::downloadAgain(selectedFiles());
}

void QKCommonUseLocalRecentDataSource::_deleteFileModels(const Files& files) {
  if (files.empty()) return;
  auto screen = editableTableViewController();
  if (screen) QKHUDHelper::showHUDLoadingInView(screen->view());
  // A file whose row could not be deleted stays listed while the others go on. Never pass
  // fileModels_ itself as files, because removeFromList erases from it during this loop.
  for (const auto& file : files) {
    if (_removeLocalFileModel(file)) removeFromList(file);
  }
  if (screen) QKHUDHelper::hideHUDLoadingInView(screen->view());
  _reloadView();
}

// Offline files ----------------------------------------------------------------------------

const std::shared_ptr<QKBottomToolBarItem>& QKCommonUseOfflineDataSource::reDownloadItem() {
  if (!reDownloadItem_) reDownloadItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeUpdate);
  return reDownloadItem_;
}

const std::shared_ptr<QKBottomToolBarItem>& QKCommonUseOfflineDataSource::cancelDownloadItem() {
  if (!cancelDownloadItem_) {
    cancelDownloadItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeCancelOffline);
  }
  return cancelDownloadItem_;
}

std::shared_ptr<platform::UIImage> QKCommonUseOfflineDataSource::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_file_list");
}

QKCommonPageDataSource::Text QKCommonUseOfflineDataSource::contentTitleWhenNoData() {
  // The network message needs both a page that keeps no files and a missing connection. A page
  // that keeps files says "No offline files" even when offline.
  if (!keepsFiles_ && !userFacade()->isConnectionAvailable()) {
    return qk_noDataStyleTipWithString(localFilesText("Your company can't browse offline files \n without network status"));
  }
  return qk_noDataStyleTipWithString(localFilesText("No offline files"));
}

void QKCommonUseOfflineDataSource::didReLogin() {
  if (!keepsFiles_) platform::NSNotificationCenter::defaultCenter().postNotificationName("kLoginOutNotification", nullptr);
}

QKCommonPageDataSource::Files QKCommonUseOfflineDataSource::filesOfRows(QKSQLiteResultSet* rows) const {
  return QKDBTableFileModels::fileModelsWithResultSet<QKDBTableDownloadInfo>(rows);
}

std::vector<std::shared_ptr<QKBottomToolBarItem>> QKCommonUseOfflineDataSource::bottomBarItems() {
  const Files selected = selectedFiles();
  cancelDownloadItem()->enable = !selected.empty();
  reDownloadItem()->enable = !selected.empty() && !commonuse_local_files::anyDeletedOnServer(selected);
  return {reDownloadItem(), cancelDownloadItem()};
}

void QKCommonUseOfflineDataSource::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  // Taken once, before an action changes the list and before selection mode ends.
  const Files selected = selectedFiles();
  if (item == reDownloadItem()) {
    _reDownloadFileModels(selected);
  } else if (item == cancelDownloadItem()) {
    _cancelOfflineFileModels(selected);
  }
  if (auto screen = editableTableViewController()) screen->setSelecting(false);
}

std::vector<std::shared_ptr<QKActionSheetItem>> QKCommonUseOfflineDataSource::sheetItemsForFile(const File& file) {
  if (!reDownloadActionItem_) {
    reDownloadActionItem_ = qk_commonUseSheetItem("Download", "qk_actionsheet_download", "qk_actionsheet_download_selected");
    deleteActionItem_ = qk_commonUseSheetItem("Cancel offline", "qk_actionsheet_delete", "qk_actionsheet_delete_selected");
  }
  std::vector<std::shared_ptr<QKActionSheetItem>> items;
  // Cancelling needs neither the server nor a privilege, so a file deleted there still gets that
  // one item.
  if (canDownload(file)) items.push_back(reDownloadActionItem_);
  items.push_back(deleteActionItem_);
  return items;
}

void QKCommonUseOfflineDataSource::sheetItemTaped(const std::shared_ptr<QKActionSheetItem>& item, const File& file) {
  if (item == reDownloadActionItem_) {
    _reDownloadFileModels({file});
  } else if (item == deleteActionItem_) {
    _cancelOfflineFileModels({file});
  }
}

void QKCommonUseOfflineDataSource::_reDownloadFileModels(const Files& files) {
  // Filters here as well, so a mixed list is queued in part: of one live file, one deleted and one
  // null, only the live one is downloaded. If none is left, downloadAgain returns at once.
  Files live;
  for (const auto& file : files) {
    if (file && file->fileState != QKFileListModel::kFileStateDeleted) live.push_back(file);
  }
  commonuse_local_files::downloadAgain(live);
}

bool QKCommonUseOfflineDataSource::removeLocalCopy(const File& file) {
  const auto path = QKUnity::getLocalFilePath(file);
  if (!path) return false;
  std::error_code error;
  // Both paths are resolved the same way, so symbolic links and ".." are gone before they are
  // compared. The weak form accepts a path whose last parts do not exist.
  const auto folder = std::filesystem::weakly_canonical(platform::AppDirectories::home() / QKUnity::kLocalFileFolder, error);
  if (error) return false;
  const auto copy = std::filesystem::weakly_canonical(*path, error);
  if (error) return false;
  // Inside the downloads' folder, never the folder itself.
  const auto relative = copy.lexically_relative(folder);
  // With the folder at /h/File, a copy at /h/File/7/a.txt becomes "7/a.txt" and passes, while
  // /h/other/a.txt becomes "../other/a.txt" and is refused. The folder itself gives ".".
  if (relative.empty() || relative == "." || *relative.begin() == "..") return false;
  // remove_all returns 0 when nothing was there, and the largest unsigned value on failure, which
  // is also above 0; hence the second test on error.
  return std::filesystem::remove_all(copy, error) > 0 && !error;
}

void QKCommonUseOfflineDataSource::_cancelOfflineFileModels(const Files& files) {
  // Membership is tested by pointer, so a reload that replaced the models while a sheet was open
  // makes its file count as no longer listed.
  for (const auto& file : files) {
    // One that left the list meanwhile is not this page's to remove.
    if (std::find(fileModels().begin(), fileModels().end(), file) == fileModels().end()) continue;
    if (!_removeLocalFileModel(file)) continue;
    // The file leaves the list as soon as its row is gone; the result of removing the copy is
    // ignored, so a copy already missing does not hold it back.
    removeFromList(file);
    (void)removeLocalCopy(file);
  }
  _reloadView();
}
