/*
 * Feeds the table of bookmarked files and carries out what the user does with a row: preview, the
 * sheet behind the "more" button, and the bottom bar for several selected files. The list comes
 * from the server a page at a time; a first page replaces it, and files leave it once the server
 * has confirmed the unsubscribing. Answers arrive later through callbacks that hold this object
 * weakly and check that it is still wanted before they touch the list. Each change of the list
 * ends in _reloadView, which keeps the table and the empty view in step.
 */
#include "commonuse/container/QKCommonUseBookmarksDataSource.h"

#include <algorithm>
#include <filesystem>

#include "app/framework/QKMediator.h"
#include "comments/model/QKCommentProtocols.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKCommonUseBookmarksDataSource, QKCommonCollectionDataSourceVersionPrivate);

namespace commonuse_bookmarks {
namespace {

// A deleted file can stay in the list as a bookmark, and unsubscribing is the one action its sheet
// then offers.
bool bookmarkGone(const QKCommonPageDataSource::File& file) {
  return !file || file->fileState == QKFileListModel::kFileStateDeleted;
}

}  // namespace
}  // namespace commonuse_bookmarks

// The sheet and its four items are made together on the first call and then kept. Taps are told
// apart by comparing item pointers, so the items must not be made anew, and this has to be called
// before any of them is used.
const std::shared_ptr<QKActionSheet>& QKCommonUseBookmarksDataSource::moreActionSheet() {
  if (!moreActionSheet_) {
    auto self = sharedAs<QKCommonUseBookmarksDataSource>();
    moreActionSheet_ = qk_commonUseMoreActionSheet(self, self);
    downloadActionItem_ = qk_commonUseSheetItem("Download", "qk_actionsheet_download", "qk_actionsheet_download_selected");
    cancelCollectActionItem_ =
        qk_commonUseSheetItem("Unsubscribe", "qk_actionsheet_uncollect", "qk_actionsheet_uncollect_selected");
    shareActionItem_ =
        qk_commonUseSheetItem("Share Link", "qk_actionsheet_create_delivery", "qk_actionsheet_create_delivery_selected");
    commentActionItem_ = qk_commonUseSheetItem("Comments", "qk_actionsheet_comment", "qk_actionsheet_comment_selected");
  }
  return moreActionSheet_;
}

std::shared_ptr<QKSelectableTableViewCell> QKCommonUseBookmarksDataSource::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table,
    const platform::NSIndexPath& path) {
  auto cell = fileRowCell(table, fileModels(), path);
  // The cell keeps the block, so a strong pointer in it would let a cell keep the data source
  // alive.
  std::weak_ptr<QKCommonUseBookmarksDataSource> weak = sharedAs<QKCommonUseBookmarksDataSource>();
  const long row = path.row;
  cell->setMoreButtonTapedBlock([weak, row](platform::UIButton&) {
    if (auto self = weak.lock()) self->_handleMoreButtonTapedAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
  });
  qk_addLinesForCell(table, *cell, path, 0, qk_colorWithRGB(0xC6CDD7, 0.4));
  return cell;
}

void QKCommonUseBookmarksDataSource::_handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path) {
  auto screen = editableTableViewController();
  if (screen && screen->selectableTableView()->isSelecting()) return;
  const auto& files = fileModels();
  // The row was fixed when the cell was made, and the list may have become shorter since.
  if (path.row < 0 || path.row >= static_cast<long>(files.size())) return;
  auto file = files[static_cast<size_t>(path.row)];
  auto sheet = moreActionSheet();
  // The sheet carries the file itself, not its row, so the action still meets the right file if
  // the list changes while the sheet is open.
  sheet->setObject(file);
  // Shows just the last part of a path: "a/b.txt" becomes "b.txt". An unset name gives an empty
  // title.
  sheet->setTitle(std::filesystem::path(file->fileName.value_or("")).filename().string());
  // The sheet is shared by all rows, so the choice is made afresh for the file each time it is
  // shown.
  actionItems_.clear();
  const bool gone = commonuse_bookmarks::bookmarkGone(file);
  if (!gone && QKPriviligeHelper::canDownloadWithModel(file)) actionItems_.push_back(downloadActionItem_);
  actionItems_.push_back(cancelCollectActionItem_);
  // Offered without regard to permission; _shareFileModel checks that on the tap and tells the
  // user if it is missing.
  if (!gone) actionItems_.push_back(shareActionItem_);
  if (!gone && !file->isDir) actionItems_.push_back(commentActionItem_);
  sheet->show();
}

void QKCommonUseBookmarksDataSource::actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                                                        const std::shared_ptr<QKActionSheetItem>& item,
                                                                        long) {
  // The file that _handleMoreButtonTapedAtIndexPath stored on the sheet; without one there is
  // nothing to act on.
  auto file = std::dynamic_pointer_cast<QKFileListModel>(sheet.object());
  if (!file) return;
  if (item == downloadActionItem_) {
    _downloadFileModel(file);
  } else if (item == cancelCollectActionItem_) {
    _cancelCollectFileModel(file);
  } else if (item == shareActionItem_) {
    _shareFileModel(file);
  } else if (item == commentActionItem_) {
    _commentFileModel(file);
  }
}

void QKCommonUseBookmarksDataSource::_cancelCollectFileModel(const File& file) {
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!file || !service) return;
  std::weak_ptr<QKCommonUseBookmarksDataSource> weak = sharedAs<QKCommonUseBookmarksDataSource>();
  // The false asks for the bookmark to be removed. The block holds its own pointer to the file, so
  // the file outlives a list that is replaced before the answer comes.
  service->collectFileModel(file, false, [weak, file](bool success) {
    auto self = weak.lock();
    // After a failure the row stays, so the list doesn't claim a change the server didn't make.
    if (!success || !self || !self->isInstalled()) return;
    self->removeFileModels({file});
    self->_reloadView();
  });
}

void QKCommonUseBookmarksDataSource::_cancelCollectFileModels(const Files& files) {
  auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (files.empty() || !service) return;
  std::weak_ptr<QKCommonUseBookmarksDataSource> weak = sharedAs<QKCommonUseBookmarksDataSource>();
  // One answer covers the whole batch: either all the files leave the list or none does.
  service->collectFileModels(files, false, [weak, files](bool success) {
    auto self = weak.lock();
    if (!success || !self || !self->isInstalled()) return;
    self->removeFileModels(files);
    self->_reloadView();
  });
}

void QKCommonUseBookmarksDataSource::bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) {
  if (item == downloadItem()) {
    _downloadSelectedFileModels();
  } else if (item == cancelCollectionItem()) {
    _cancelCollectSelectedFileModels();
  }
  // Selecting ends once the action has been started, not when the server has answered, and also
  // for an item that is neither of the two.
  if (auto screen = editableTableViewController()) screen->setSelecting(false);
}

void QKCommonUseBookmarksDataSource::_shareFileModel(const File& file) {
  if (!file) return;
  if (!QKPriviligeHelper::canCreateLinkWithModel(file)) {
    auto screen = editableTableViewController();
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("You do not have permission to share."),
                                      screen ? screen->view() : nullptr);
    return;
  }
  if (auto service = QKMediator::sharedInstance().service<QKDeliveryServiceProtocol>()) service->shareDelivery(nullptr, file);
}

void QKCommonUseBookmarksDataSource::_commentFileModel(const File& file) {
  if (!file || file->isDir || !QKPriviligeHelper::canCommentWithModel(file)) return;
  auto screen = QKMediator::sharedInstance().service<QKCommentListViewControllerProtocol>();
  if (!screen) return;
  // Set before the screen is presented, so that it appears with its file.
  screen->setFileModel(file);
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(screen), true);
}

void QKCommonUseBookmarksDataSource::tableViewDidSelectedCell(QKSelectableTableView& table,
                                                              QKSelectableTableViewCell*,
                                                              const platform::NSIndexPath& path) {
  _handleSelectCellAtIndexPath(table, path);
}

void QKCommonUseBookmarksDataSource::_handleSelectCellAtIndexPath(QKSelectableTableView& table,
                                                                  const platform::NSIndexPath& path) {
  const auto& files = fileModels();
  if (path.row < 0 || path.row >= static_cast<long>(files.size())) return;
  auto service = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!service) return;
  auto request = std::make_shared<QKPreviewRequest>(files[static_cast<size_t>(path.row)]);
  // The preview gets the whole list along with the tapped file.
  request->fileModels = files;
  // A row without a cell of this class just leaves the reference view and image unset; the preview
  // opens all the same.
  if (auto row = std::dynamic_pointer_cast<QKFileListTableViewCell>(table.cellForRowAtIndexPath(path))) {
    request->defaultReferenceView = row->iconImageView();
    request->defaultReferenceImage = row->iconImageView()->image();
  }
  request->editable = true;
  // Captures nothing, so an error can still be shown after this object is gone.
  service->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
    if (response && !response->isSucceed) toastError(response->error);
  });
}

void QKCommonUseBookmarksDataSource::_reloadDataAnimated(bool animated) {
  if (animated) {
    if (auto screen = editableTableViewController()) screen->showLoadingView();
  }
  _requestLatestCollections();
}

void QKCommonUseBookmarksDataSource::_requestLatestCollections() {
  const uint64_t request = beginRequest();
  // The ticket ties the answer to this load of the first page, and the request number ties it to
  // this request.
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  std::weak_ptr<QKCommonUseBookmarksDataSource> weak = sharedAs<QKCommonUseBookmarksDataSource>();
  _requestCollectionsWithPageNumber(
      ticket.page, [weak, request, ticket](bool success, const QKNetWork::Error& error, const Files& files, int64_t) {
        auto self = weak.lock();
        // An answer that fails either check is dropped whole, before it can end the pull, hide the
        // loading view or replace a newer list.
        if (!self || !self->wantsAnswer(request) || !self->pages_.isCurrent(ticket)) return;
        self->endPull();
        auto screen = self->editableTableViewController();
        // Comes before the result is looked at, so that a failure ends the loading display as
        // well.
        if (screen) QKHUDHelper::hideHUDLoadingInView(screen->view());
        if (!success) {
          // The load is closed as failed and the files already shown stay in place.
          self->pages_.failPage(ticket);
          toastError(error);
          // Not "no favourites": the list could not be read.
          if (screen && self->fileModels().empty()) screen->showEmptyViewCanReload(true);
          return;
        }
        // A full page may have more behind it.
        self->pages_.takePage(ticket, files.size());
        // Replaces the list instead of adding to it, because this is the first page.
        self->setFileModels(files);
        if (screen) {
          // Relies on the page having been counted just above; asked earlier, the answer would not
          // yet include these files.
          if (self->pages_.canFetchMore()) {
            screen->usePullToLoadMore();
          } else {
            screen->loadMoreCompleted();
          }
        }
        self->_reloadView();
      });
}

void QKCommonUseBookmarksDataSource::_reloadView() {
  auto screen = editableTableViewController();
  if (!screen) return;
  if (fileModels().empty()) {
    screen->showEmptyViewCanReload(true);
  } else {
    screen->hideEmptyView();
  }
  // Also needed for an empty list, or the old rows would remain behind the empty view.
  screen->selectableTableView()->reloadData();
}

std::vector<std::shared_ptr<QKBottomToolBarItem>> QKCommonUseBookmarksDataSource::bottomBarItems() {
  const Files selected = _selectedFileModels();
  // The test for an empty selection is needed because none_of is true for no elements. With three
  // files selected and one of them deleted, downloading is off while unsubscribing stays on.
  downloadItem()->enable =
      !selected.empty() && std::none_of(selected.begin(), selected.end(), commonuse_bookmarks::bookmarkGone);
  cancelCollectionItem()->enable = !selected.empty();
  return {downloadItem(), cancelCollectionItem()};
}
