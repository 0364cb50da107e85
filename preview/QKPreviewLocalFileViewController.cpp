/*
 * Shows the entries of a folder's copy on the device, and lets the user open them, download them
 * again or remove them. Loading takes a copy of the folder record to a global queue, builds one
 * record per entry there and hands the finished list back to the main queue, where it becomes
 * fileModels_ and the table is reloaded. Selection mode is owned by the table: buttons ask the
 * table to change it, and the table's callbacks then update the navigation item, the title and the
 * tool bar. Both ways of removing a copy meet in one confirmation before the disk is touched.
 */
#include "preview/QKPreviewLocalFileViewController.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKLocalFileListTableViewCell.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

namespace fs = std::filesystem;
using platform::NSIndexPath;
using platform::UIColor;

QK_CLASS(QKPreviewLocalFileViewController, QKBaseTableViewController, QKPreviewLocalFileViewControllerProtocol)
    .method("initWithParams:", &QKPreviewLocalFileViewController::initWithParams);

namespace {

std::string listText(const char* key) {
  return QKUnity::getLocalizedString(key);
}

// Gives an empty string when the time can't be read, so the row still appears, just without a
// time. Files are stamped on their own clock, whose epoch may differ from the system clock's,
// hence the conversion before to_time_t. The reentrant localtime_r is used because this runs on a
// global queue, and the formatted text takes 19 characters of the 32.
std::string modificationTime(const fs::path& path) {
  std::error_code error;
  const auto stamp = fs::last_write_time(path, error);
  if (error) return std::string();
  const auto system = std::chrono::file_clock::to_sys(stamp);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

void QKPreviewLocalFileViewController::initWithParams(const platform::Dictionary& params) {
  // Parameters without a request leave the one already set in place.
  if (auto request = previewRequestInParams(params)) previewRequest_ = request;
}

// The table has to be a QKSelectableTableView, because selectableTableView() casts to that type
// without checking. The cell class is registered here under the identifier that
// tableViewCellForRowAtIndexPath later dequeues with.
std::shared_ptr<platform::UITableView> QKPreviewLocalFileViewController::makeTableView() {
  auto table = std::make_shared<QKSelectableTableView>(platform::CGRect{}, platform::UITableViewStyle::Plain);
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  table->registerClassForCellReuseIdentifier<QKLocalFileListTableViewCell>(
      QKLocalFileListTableViewCell::cellReuseIdentifier(), userContext());
  auto self = sharedAs<QKPreviewLocalFileViewController>();
  table->setQk_dataSource(self);
  table->setQk_delegate(self);
  table->setSelectable(true);
  return table;
}

std::shared_ptr<QKSelectableTableView> QKPreviewLocalFileViewController::selectableTableView() {
  return std::static_pointer_cast<QKSelectableTableView>(tableView());
}

void QKPreviewLocalFileViewController::viewDidLoad() {
  QKBaseTableViewController::viewDidLoad();
  _prepareData();
}

void QKPreviewLocalFileViewController::prepare() {
  QKBaseTableViewController::prepare();
  // Starting outside selection mode also fills in the back button and the folder's title, since
  // setEditing does both.
  setEditing(false);
}

void QKPreviewLocalFileViewController::viewWillAppear(bool animated) {
  QKBaseTableViewController::viewWillAppear(animated);
  // Paired with prepareToDispose() in viewWillDisappear; keep the two in step.
  bottomToolBar()->prepareToShow();
}

void QKPreviewLocalFileViewController::viewWillDisappear(bool animated) {
  QKBaseTableViewController::viewWillDisappear(animated);
  bottomToolBar()->prepareToDispose();
}

// Loading -----------------------------------------------------------------------------

std::optional<std::string> QKPreviewLocalFileViewController::_localDirFilePathWithFileModel(const File& folder) {
  // Home, "Documents/File", the space and the path, only while it is there;
  // ".." and the like refuse it. A folder has no older versions to look for.
  if (!folder) return std::nullopt;
  // The version is cleared on a copy, so the caller's record keeps its own.
  auto current = folder->qk_copy();
  current->version.reset();
  return QKUnity::getLocalFilePath(current);
}

// Builds the record of one entry from what the disk says, with the space taken from the folder.
// The folder must not be null; _loadLocalFiles checks that first. Null comes back when the status
// or the size can't be read, and the caller then leaves the entry out.
QKPreviewLocalFileViewController::File QKPreviewLocalFileViewController::_fileModelWithLocalFilePath(
    const std::string& path, const File& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) return nullptr;
  auto file = std::make_shared<QKFileListModel>();
  file->isDir = fs::is_directory(status);
  file->createTime = modificationTime(path);
  file->pathType = folder->pathType;
  if (!file->isDir) {
    const auto size = fs::file_size(path, error);
    if (error) return nullptr;
    // Sizes are kept as decimal text: a file of 2048 bytes gets "2048", and a folder gets "0"
    // without its contents being added up.
    file->fileSize = std::to_string(size);
  } else {
    file->fileSize = "0";
  }
  // Trailing slashes are dropped so that exactly one joins the parts: "/Docs/" and "a.txt" give
  // "/Docs/a.txt", and the root "/" shrinks to nothing and gives "/a.txt". This is the path inside
  // the space; the path on the device goes into localPath.
  std::string parent = folder->filePath.value_or("");
  while (!parent.empty() && parent.back() == '/') parent.pop_back();
  file->filePath = parent + "/" + fs::path(path).filename().string();
  file->fileName = file->filePath;
  file->fileState = 5;
  // A copy opens from the device only while the record's hash matches it.
  if (!file->isDir) file->filehash = QKUtil::createFileHash(path);
  file->localPath = path;
  return file;
}

// A missing folder, a folder with no copy and a directory that can't be opened all give an empty
// list. Sub-folders become rows but are not entered. Files are hashed one after another as they
// are listed, so a large folder takes time and this belongs off the main thread.
QKPreviewLocalFileViewController::Files QKPreviewLocalFileViewController::_loadLocalFiles(const File& folder) {
  Files found;
  if (!folder) return found;
  auto directory = _localDirFilePathWithFileModel(folder);
  if (!directory) return found;
  std::error_code error;
  // The error-code forms keep a failing disk from throwing on the global queue. If reading breaks
  // off halfway, the loop ends and the rows found so far are kept.
  for (fs::directory_iterator it(*directory, error), end; !error && it != end; it.increment(error)) {
    const fs::path entry = it->path();
    // extension() includes the dot, so the dot is put in front of the constant before comparing.
    // "a.pdf.vantorhalvextmp" is skipped because only the last extension counts.
    if (entry.extension() == std::string(".") + kTemporaryExtension) continue;
    if (auto file = _fileModelWithLocalFilePath(entry.string(), folder)) found.push_back(file);
  }
  return found;
}

void QKPreviewLocalFileViewController::_prepareData() {
  showLoadingView();
  File folder = previewRequest_ ? previewRequest_->fileModel : nullptr;
  // The background work reads its own copy, so changes made to the request's record on the main
  // thread can't race with it.
  if (folder) folder = folder->qk_copy();
  // A weak pointer lets the screen go away while the listing runs; the result is then dropped. A
  // strong one would keep the screen alive until the hashing ended.
  std::weak_ptr<QKPreviewLocalFileViewController> weak = sharedAs<QKPreviewLocalFileViewController>();
  platform::DispatchQueue::global().async([weak, folder] {
    Files found = _loadLocalFiles(folder);
    platform::DispatchQueue::main().async([weak, found = std::move(found)] {
      // fileModels_ is assigned here, on the main queue, because the table callbacks read it there
      // without a lock.
      auto self = weak.lock();
      if (!self) return;
      self->fileModels_ = found;
      self->_reloadView();
    });
  });
}

// Has to follow each change of fileModels_, since the table's row numbers are used as indexes into
// that list. The table is reloaded for an empty list too, so that no old rows remain behind the
// empty view.
void QKPreviewLocalFileViewController::_reloadView() {
  if (fileModels_.empty())
    showEmptyViewCanReload(false);
  else
    hideEmptyView();
  selectableTableView()->reloadData();
}

// Selection mode -----------------------------------------------------------------------

QKSelectionModeControls& QKPreviewLocalFileViewController::selectionControls() {
  // Made on first use and then kept, so the buttons and the tool bar reached through it belong to
  // one object for the life of the screen.
  if (!selectionControls_) selectionControls_ = QKSelectionModeControls::forScreen(sharedAs<QKPreviewLocalFileViewController>());
  return *selectionControls_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKPreviewLocalFileViewController::cancelButtonItem() {
  return selectionControls().cancelButtonItem();
}

const std::shared_ptr<platform::UIBarButtonItem>& QKPreviewLocalFileViewController::checkAllButtonItem() {
  return selectionControls().checkAllButtonItem();
}

const std::shared_ptr<QKBottomToolBar>& QKPreviewLocalFileViewController::bottomToolBar() {
  // The screen is passed twice because it serves the bar both as data source and as delegate.
  auto self = sharedAs<QKPreviewLocalFileViewController>();
  return selectionControls().bottomToolBar(self, self);
}

const std::shared_ptr<QKBottomToolBarItem>& QKPreviewLocalFileViewController::updateToolItem() {
  // The item is kept, not rebuilt: _reloadBottomToolBar switches its enable flag, and
  // bottomToolBarItemAtIndex must hand the bar that same object for the change to show.
  if (!updateToolItem_) updateToolItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeUpdate);
  return updateToolItem_;
}

const std::shared_ptr<QKBottomToolBarItem>& QKPreviewLocalFileViewController::cancelToolItem() {
  if (!cancelToolItem_)
    cancelToolItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeCancelOffline);
  return cancelToolItem_;
}

// Brings the navigation item and the tool bar in line with the mode but does not switch the table
// itself. To enter or leave selection mode, call setSelecting on the table, which reports back
// through tableViewDidSelectingChanged; calling this alone would leave the two out of step.
void QKPreviewLocalFileViewController::setEditing(bool editing) {
  editing_ = editing;
  auto& item = *navigationItem();
  if (editing) {
    selectionControls().showInNavigationItem(item, selectableTableView()->selectedState());
    // The items get their enabled state before the bar slides in, so it doesn't appear with the
    // state of an earlier selection.
    _reloadBottomToolBar();
    bottomToolBar()->showAnimated(true);
  } else {
    item.setLeftBarButtonItems({backButton()});
    std::string path = previewRequest_ && previewRequest_->fileModel ? previewRequest_->fileModel->filePath.value_or("")
                                                                      : std::string();
    while (!path.empty() && path.back() == '/') path.pop_back();
    // The title is the last part of the folder's path: "/Docs/Plans/" loses its slash above and
    // gives "Plans". A path without a slash is used whole, and with no request or path the title
    // is empty.
    setTitle(path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1));
    item.setRightBarButtonItems({});
    bottomToolBar()->dismissAnimated(true);
  }
}

void QKPreviewLocalFileViewController::_handleTableViewSelectStateChanged(unsigned long state) {
  selectionControls().handleSelectedStateChanged(state);
}

QKPreviewLocalFileViewController::Files QKPreviewLocalFileViewController::selectedFileModels() {
  Files selected;
  for (const auto& object : selectableTableView()->selectedDatas()) {
    // The table deals in general objects; one that is not a file record is passed over.
    if (auto file = std::dynamic_pointer_cast<QKFileListModel>(object)) selected.push_back(file);
  }
  return selected;
}

// The checked rows are read once, so the buttons and the count in the title agree. Both buttons
// are off while nothing is checked.
void QKPreviewLocalFileViewController::_reloadBottomToolBar() {
  const Files selected = selectedFileModels();
  updateToolItem()->enable = !selected.empty();
  cancelToolItem()->enable = !selected.empty();
  bottomToolBar()->reloadData();
  _refreshTitleWithSelectedItems(selected);
}

void QKPreviewLocalFileViewController::_refreshTitleWithSelectedItems(const Files& selected) {
  // This also runs just after selection mode has ended. Without the test, a count of checked rows
  // would replace the folder title that setEditing has just put back.
  if (selectableTableView()->isSelecting())
    navigationItem()->setTitle(QKSelectionModeControls::titleForCheckedCount(selected.size()));
}

void QKPreviewLocalFileViewController::checkAllButtonTaped() {
  if (editing_) QKSelectionModeControls::toggleAllCells(*selectableTableView());
}

void QKPreviewLocalFileViewController::cancelButtonTaped() {
  // Only the table is told; the bars follow from its callback.
  if (editing_) selectableTableView()->setSelecting(false);
}

// Table ------------------------------------------------------------------------------------

std::optional<std::vector<platform::ObjectPtr>> QKPreviewLocalFileViewController::tableViewDatasInSection(
    QKSelectableTableView&, long) {
  // The section number is ignored. The table receives the same record objects that fileModels_
  // holds, which the removal of rows later depends on, as it compares pointers.
  return std::vector<platform::ObjectPtr>(fileModels_.begin(), fileModels_.end());
}

std::shared_ptr<QKSelectableTableViewCell> QKPreviewLocalFileViewController::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKLocalFileListTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKLocalFileListTableViewCell::cellReuseIdentifier(), path));
  if (!cell) return nullptr;
  // A row beyond the list leaves the cell unfilled instead of reading past the end.
  if (path.row >= 0 && static_cast<size_t>(path.row) < fileModels_.size())
    cell->updateCellWithObj(fileModels_[static_cast<size_t>(path.row)]);
  qk_addLinesForCell(
      table, *cell, path,
      QKCellLines{.leftMargin = QKLocalFileListTableViewCell::marginLeftOfLine(),
                  .lineColor = UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4),
                  .needFooterLine = true});
  return cell;
}

std::optional<double> QKPreviewLocalFileViewController::tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                                                         const NSIndexPath& path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= fileModels_.size()) return 0.0;
  return QKLocalFileListTableViewCell::heightForCellWithObj(fileModels_[static_cast<size_t>(path.row)]);
}

void QKPreviewLocalFileViewController::tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) {
  // The mode goes first: setEditing(false) restores the title and hides the bar, and the refresh
  // after it then leaves that title alone.
  setEditing(selecting);
  _reloadBottomToolBar();
}

void QKPreviewLocalFileViewController::tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long state) {
  _handleTableViewSelectStateChanged(state);
  _reloadBottomToolBar();
}

void QKPreviewLocalFileViewController::tableViewDidSelectChangedForCell(QKSelectableTableView&, bool,
                                                                        QKSelectableTableViewCell*,
                                                                        const std::optional<NSIndexPath>&) {
  _reloadBottomToolBar();
}

void QKPreviewLocalFileViewController::tableViewDidSelectedCell(QKSelectableTableView&, QKSelectableTableViewCell*,
                                                                const NSIndexPath& path) {
  _handleSelectCellAtIndexPath(path);
}

void QKPreviewLocalFileViewController::_handleSelectCellAtIndexPath(const NSIndexPath& path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= fileModels_.size()) return;
  // Holding the record by its own pointer keeps it valid even if the list changes while the viewer
  // is being opened.
  auto file = fileModels_[static_cast<size_t>(path.row)];
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
  // The viewer gets the whole list as well as the tapped file, in the order of the rows.
  request->fileModels = fileModels_;
  // The table may have no cell for this row; the request then simply goes without a reference view
  // and image.
  if (auto cell = std::dynamic_pointer_cast<QKLocalFileListTableViewCell>(selectableTableView()->cellForRowAtIndexPath(path))) {
    request->defaultReferenceView = cell->iconImageView();
    request->defaultReferenceImage = cell->iconImageView()->image();
  }
  // Local mode is what lets the file open without asking for rights: the tests show that it passes
  // the check at once and grants both preview and download, even for a record marked deleted.
  request->previewMode = QKPreviewRequest::kLocalFileMode;
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview) return QKHUDHelper::showToastWithMessage(listText("This feature is not available yet"));
  // The callback captures nothing, so it may arrive after this screen is gone. Success and a null
  // response are both passed over in silence.
  preview->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
    if (response && !response->isSucceed)
      QKHUDHelper::showToastWithMessage(response->error ? response->error->message : std::nullopt);
  });
}

std::optional<std::vector<std::shared_ptr<platform::UIButton>>>
QKPreviewLocalFileViewController::tableViewSwipeButtonsForCell(QKSelectableTableView&, QKSelectableTableViewCell&,
                                                               const NSIndexPath& path) {
  return _rightButtonsForCellAtIndexPath(path);
}

std::vector<std::shared_ptr<platform::UIButton>> QKPreviewLocalFileViewController::_rightButtonsForCellAtIndexPath(
    const NSIndexPath&) {
  // Every row gets the same single button, so the path is not looked at.
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(listText("Cancel offline"), platform::UIControlStateNormal);
  button->setTitleColor(UIColor::whiteColor(), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  // The button is 80 points wide: a longer text breaks onto a second line
  // rather than losing its middle.
  button->titleLabel()->setNumberOfLines(2);
  button->titleLabel()->setTextAlignment(platform::NSTextAlignment::kCenter);
  button->setBackgroundColor(UIColor::colorWithRed(238 / 255.0, 76 / 255.0, 27 / 255.0, 1));
  button->setFrame({0, 0, 80, 0});
  return {button};
}

void QKPreviewLocalFileViewController::tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                                                             unsigned long index,
                                                                             QKSelectableTableViewCell&,
                                                                             const std::optional<NSIndexPath>& path) {
  // A tap that comes without a row is ignored, as there is nothing to remove.
  if (path) _handleRightButtonTapedWithIndex(static_cast<long>(index), *path);
}

// The button index is ignored because there is one button per row; adding a second means telling
// them apart here.
void QKPreviewLocalFileViewController::_handleRightButtonTapedWithIndex(long, const NSIndexPath& path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= fileModels_.size()) return;
  _cancelFileModel(fileModels_[static_cast<size_t>(path.row)]);
}

// Tool bar and removal ------------------------------------------------------------------

std::shared_ptr<QKBottomToolBarItem> QKPreviewLocalFileViewController::bottomToolBarItemAtIndex(QKBottomToolBar&,
                                                                                               long index) {
  // Index 0 is the update and 1 the removal. bottomToolBarTapItem and the count of 2 in
  // numberOfItemsAtBottomToolBar rely on the same order, so change all three together.
  if (index == 0) return updateToolItem();
  if (index == 1) return cancelToolItem();
  return nullptr;
}

void QKPreviewLocalFileViewController::bottomToolBarTapItem(QKBottomToolBar&, const std::shared_ptr<QKBottomToolBarItem>&,
                                                            long index) {
  // The action reads the checked rows before selection mode ends below. The removal is still
  // waiting for its confirmation at that point, but it already holds its own list of files.
  if (index == 0) _updateSelectedFileModels();
  if (index == 1) _cancelSelectedFileModels();
  selectableTableView()->setSelecting(false);
}

void QKPreviewLocalFileViewController::_updateSelectedFileModels() {
  _updateFileModes(selectedFileModels());
}

void QKPreviewLocalFileViewController::_updateFileModel(const File& file) {
  if (file) _updateFileModes({file});
}

// Only hands the records to the transfer service; the rows on screen are not refreshed when the
// downloads finish. An empty list does nothing, and a missing service is reported to the user.
void QKPreviewLocalFileViewController::_updateFileModes(const Files& files) {
  if (files.empty()) return;
  auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!service) return QKHUDHelper::showToastWithMessage(listText("This feature is not available yet"));
  service->addDownloadTransmissionsWithFileModels(files);
}

void QKPreviewLocalFileViewController::_cancelSelectedFileModels() {
  _cancelFileModels(selectedFileModels());
}

void QKPreviewLocalFileViewController::_cancelFileModel(const File& file) {
  if (file) _cancelFileModels({file});
}

// Both the swipe button and the tool bar end up here, so no path from the buttons deletes without
// asking. The list is captured by value and stays the same whatever is checked or reloaded while
// the alert is open.
void QKPreviewLocalFileViewController::_cancelFileModels(const Files& files) {
  if (files.empty()) return;
  auto alert = qk_alertControllerWithTitle(listText("Message"), listText("confirm deletion"), listText("cancel"),
                                           listText("determine"), {});
  std::weak_ptr<QKPreviewLocalFileViewController> weak = sharedAs<QKPreviewLocalFileViewController>();
  qk_showInViewController(alert, sharedAs<platform::UIViewController>(),
                          [weak, files](const std::shared_ptr<platform::UIAlertController>& controller,
                                        const std::shared_ptr<platform::UIAlertAction>&, long index) {
                            auto self = weak.lock();
                            // Only the destructive button deletes; cancelling, or a screen that
                            // has gone away, leaves the copies alone.
                            if (self && index == qk_destructiveButtonIndex(controller))
                              self->_deleteLocalFilesWithFileModels(files);
                          });
}

// Removes the copies without asking and then drops their rows. The deletion runs to its end even
// if the screen closes meanwhile; only the update of the screen is skipped then.
void QKPreviewLocalFileViewController::_deleteLocalFilesWithFileModels(const Files& files) {
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKPreviewLocalFileViewController> weak = sharedAs<QKPreviewLocalFileViewController>();
  platform::DispatchQueue::global().async([weak, files] {
    // A copy that could not be removed stays listed.
    auto removed = std::make_shared<Files>();
    for (const auto& file : files) {
      auto path = QKUnity::getLocalFilePath(file);
      if (!path) {
        removed->push_back(file);  // nothing there any more
        continue;
      }
      std::error_code error;
      // A reported success is checked against the disk. symlink_status looks at the link itself,
      // so a link whose target is gone still counts as present and keeps its row.
      if (QKFileHelper::removeItemAtPath(*path) && !fs::exists(fs::symlink_status(*path, error))) removed->push_back(file);
    }
    // With three files, one already missing, one deleted and one refused, two are in the removed
    // list; 2 is not 3, so the refused row stays and the message below appears.
    const bool allRemoved = removed->size() == files.size();
    platform::DispatchQueue::main().async([weak, removed, allRemoved] {
      auto self = weak.lock();
      if (!self) return;
      QKHUDHelper::hideHUDLoadingInView(self->view());
      // Rows are matched by pointer, not by path, so the files passed in must be the objects held
      // in fileModels_; equal records built anew would leave the rows standing.
      std::erase_if(self->fileModels_, [&](const File& row) {
        return std::find(removed->begin(), removed->end(), row) != removed->end();
      });
      self->_reloadView();
      if (!allRemoved) QKHUDHelper::showToastWithMessage(listText("Some local copies could not be removed"));
    });
  });
}
