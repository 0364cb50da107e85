/*
 * Shows the files of one favourite folder page by page and lets the user preview, download, share,
 * locate or unsubscribe them. The data source holds no rows of its own: it reads the screen's list
 * by row and passes refresh, load-more and removal back to the screen. The screen asks the server
 * for pages and takes an answer only while its ticket is current, then reloads the table.
 * Unsubscribing runs through one confirmed path that changes no row locally; after the server
 * agrees it posts a notice and fetches the first page again.
 */
#include "commonuse/screens/QKCommonUseCollectionListViewController.h"

#include "commonuse/screens/QKCommonDataSources.h"

#include "analytics/QKAnalysis.h"
#include "app/framework/QKMediator.h"
#include "commonuse/model/QKBookmarkRecordsNotice.h"
#include "files/model/QKFilePathText.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// The English phrases passed here are lookup keys, so changing a word in one changes which
// translation is found.
std::string folderText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

}  // namespace

// The folder screen's rows; it reads and changes the screen's files.
class QKCommonUseFavoriteFolderFilesSource : public QKCommonPageDataSource {
  QK_OBJECT(QKCommonUseFavoriteFolderFilesSource)

 public:
  using Screen = QKCommonUseCollectionListViewController;
  using Item = std::shared_ptr<QKActionSheetItem>;

  // Null when the controller is gone or of another class, so callers test the result before using
  // it.
  std::shared_ptr<Screen> screen() const {
    return std::dynamic_pointer_cast<Screen>(editableTableViewController());
  }
  // Gives null for a negative row, a row past the end or a missing screen. With 20 files loaded,
  // rows 0 to 19 give a file and row 20 gives null. Callers rely on this when a row number was
  // kept while the list changed.
  Screen::File fileAt(long row) const {
    auto host = screen();
    if (!host || row < 0 || row >= static_cast<long>(host->fileModels_.size())) return nullptr;
    return host->fileModels_[static_cast<size_t>(row)];
  }

  // Created on first use and then kept, because bottomBarTapedWithItem recognises the tapped item
  // by pointer. A new item on each call would match nothing there.
  const std::shared_ptr<QKBottomToolBarItem>& downloadItem() {
    if (!downloadItem_) downloadItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDownload);
    return downloadItem_;
  }
  const std::shared_ptr<QKBottomToolBarItem>& cancelCollectionItem() {
    if (!cancelCollectionItem_) {
      cancelCollectionItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeUncollect);
    }
    return cancelCollectionItem_;
  }

  void didStartRefresh() override {
    if (auto host = screen()) host->_requestFirstPage();
  }
  void didStartLoadMoreIsComplete(bool) override {
    if (auto host = screen()) host->_requestNextPage();
  }
  // The loading view goes up before the request, since the request may replace it at once with the
  // no-network view.
  void didReloadData() override {
    if (auto host = screen()) {
      host->showLoadingView();
      host->_requestFirstPage();
    }
  }
  std::shared_ptr<platform::UIImage> imageWhenNoData() override {
    return platform::UIImage::imageNamed("qk_placeholder_empty_collection");
  }
  Text contentTitleWhenNoData() override { return qk_noDataStyleTipWithString(folderText("no collected file")); }
  // No screen gives nullopt, while a folder without files gives an empty vector.
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&, long) override {
    auto host = screen();
    if (!host) return std::nullopt;
    return std::vector<platform::ObjectPtr>(host->fileModels_.begin(), host->fileModels_.end());
  }
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(QKSelectableTableView& table,
                                                                            const platform::NSIndexPath& path) override {
    auto host = screen();
    auto cell = fileRowCell(table, host ? host->fileModels_ : Screen::Files{}, path);
    // The block is kept by the cell, so it holds the source weakly. It stores the row number and
    // looks the file up at tap time: if the list has become shorter and the row is gone, no sheet
    // opens. Setting it on each call also replaces the block a reused cell had for another row.
    std::weak_ptr<QKCommonUseFavoriteFolderFilesSource> weak = sharedAs<QKCommonUseFavoriteFolderFilesSource>();
    const long row = path.row;
    cell->setMoreButtonTapedBlock([weak, row](platform::UIButton&) {
      if (auto self = weak.lock()) self->showSheetForRow(row);
    });
    addRowSeparator(table, *cell, path, 0);
    return cell;
  }
  double tableViewHeightForRowAtIndexPath(QKSelectableTableView&, const platform::NSIndexPath& path) override {
    return QKFileListTableViewCell::heightForCellWithObj(fileAt(path.row));
  }
  // The order matters: the tap handler knows a button only by its index. Unsubscribe goes in first
  // and so has index 0; sharing, when the file permits a link, has index 1.
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&,
      QKSelectableTableViewCell&,
      const platform::NSIndexPath& path) override {
    auto file = fileAt(path.row);
    if (!file) return std::nullopt;
    std::vector<std::shared_ptr<platform::UIButton>> buttons{qk_commonUseSwipeButton("Unsubscribe", 0xEE4C1B)};
    if (QKPriviligeHelper::canCreateLinkWithModel(file)) buttons.push_back(qk_commonUseSwipeButton("share it", 0xC6C6C6));
    return buttons;
  }
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                             unsigned long index,
                                             QKSelectableTableViewCell&,
                                             const std::optional<platform::NSIndexPath>& path) override {
    auto host = screen();
    auto file = path ? fileAt(path->row) : nullptr;
    if (!host || !file) return;
    if (index == 0) {
      host->_removeFileModels({file});
    } else {
      _shareFileModel(file);
    }
  }
  void tableViewDidSelectedCell(QKSelectableTableView&,
                                QKSelectableTableViewCell* cell,
                                const platform::NSIndexPath& path) override {
    // Recorded before the checks below, so a tap counts even when no preview opens.
    QKAnalysis::recordDefaultEventWithStatType(std::string("item_click"), std::string("favorites_file"), std::nullopt);
    auto host = screen();
    auto file = fileAt(path.row);
    auto service = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
    if (!host || !file || !service) return;
    auto request = std::make_shared<QKPreviewRequest>(file);
    // The preview gets the whole loaded list beside the tapped file; pages not yet fetched are not
    // in it.
    request->fileModels = host->fileModels_;
    // The row's icon view and image are passed as the preview's reference only for a file cell; a
    // null or other cell leaves both unset.
    if (auto row = dynamic_cast<QKFileListTableViewCell*>(cell)) {
      request->defaultReferenceView = row->iconImageView();
      request->defaultReferenceImage = row->iconImageView()->image();
    }
    service->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
      if (response && !response->isSucceed) qk_commonUseToastError(response->error);
    });
  }

  // Selection: one live file may be downloaded; any selection may leave the
  // favourites.
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override {
    const Files selected = selectedFileModels();
    // The size test comes first, so front() is never called on an empty selection. One live file
    // enables download; two files, or one deleted file, disable it.
    downloadItem()->enable = selected.size() == 1 && !selected.front()->isDeleted();
    cancelCollectionItem()->enable = !selected.empty();
    return {downloadItem(), cancelCollectionItem()};
  }
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override {
    // Read before selection mode ends at the bottom of this method. The removal keeps its own copy
    // of the list, so its confirmation can be answered after the selection is gone.
    const Files selected = selectedFileModels();
    auto host = screen();
    if (item == downloadItem()) {
      _downloadFileModels(selected);
    } else if (item == cancelCollectionItem() && host) {
      host->_removeFileModels(selected);
    }
    if (host) host->setSelecting(false);
  }

  // The file's sheet; nothing in selection mode.
  void showSheetForRow(long row) {
    auto file = fileAt(row);
    if (!file || isSelecting()) return;
    std::vector<Item> items;
    if (!file->isDeleted()) {
      items.push_back(sheetItem(downloadActionItem_, "Download", "qk_actionsheet_download",
                                "qk_actionsheet_download_selected"));
    }
    items.push_back(sheetItem(cancelCollectActionItem_, "Unsubscribe", "qk_actionsheet_uncollect",
                              "qk_actionsheet_uncollect_selected"));
    if (!file->isDeleted() && QKPriviligeHelper::canCreateLinkWithModel(file)) {
      items.push_back(sheetItem(shareActionItem_, "Share Link", "qk_actionsheet_create_delivery",
                                "qk_actionsheet_create_delivery_selected"));
    }
    if (!file->isDeleted()) {
      items.push_back(sheetItem(locationActionItem_, "File Location", "qk_actionsheet_location",
                                "qk_actionsheet_location_selected"));
    }
    // The sheet carries the file itself, not its row, so a reload while it is open cannot turn the
    // choice onto another file. A file without a name is treated as having an empty one.
    rowSheet()->showWithObject(file, QKFilePathText::lastComponent(file->fileName.value_or("")), items);
  }
  void _handleSelectActionSheetItem(const Item& item, long) override {
    auto file = std::dynamic_pointer_cast<QKFileListModel>(rowSheet()->sheet()->object());
    auto host = screen();
    // The test for a null item also matters for the comparisons below: an entry that was never
    // built is still null and would otherwise match it.
    if (!file || !item || !host) return;
    if (item == downloadActionItem_) {
      _downloadFileModels({file});
    } else if (item == cancelCollectActionItem_) {
      host->_removeFileModels({file});
    } else if (item == shareActionItem_) {
      _shareFileModel(file);
    } else if (item == locationActionItem_) {
      _locationFileModel(file);
    }
  }

 private:
  std::shared_ptr<QKBottomToolBarItem> downloadItem_, cancelCollectionItem_;
  // The handler compares the chosen entry with these pointers, so they must stay the same objects
  // between showing the sheet and the choice.
  Item downloadActionItem_, cancelCollectActionItem_, shareActionItem_, locationActionItem_;

 public:
  // QKUserContextClient is a virtual base, so the most derived class has to initialise it; the
  // call for it inside QKCommonPageDataSource's constructor is skipped by the language.
  explicit QKCommonUseFavoriteFolderFilesSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonPageDataSource(context) {}
};

QK_CLASS(QKCommonUseFavoriteFolderFilesSource, QKCommonPageDataSource);
QK_CLASS(QKCommonUseCollectionListViewController, QKBaseEditableTableViewController);

// The folder is set right after construction because viewDidLoad already requests its first page
// and needs it by then.
std::shared_ptr<QKCommonUseCollectionListViewController>
QKCommonUseCollectionListViewController::collectionListViewControllerWithFavoriteFolder(
    std::shared_ptr<const QKUserContext> context,
    std::shared_ptr<QKCommonUseFavoriteFolder> folder) {
  auto screen = std::make_shared<QKCommonUseCollectionListViewController>(context);
  screen->initWithFavoriteFolder(std::move(folder));
  return screen;
}

void QKCommonUseCollectionListViewController::viewDidLoad() {
  QKBaseEditableTableViewController::viewDidLoad();
  // The file cell is registered before the data source is attached, so the table knows the class
  // when rows are first asked for.
  tableView()->registerClassForCellReuseIdentifier<QKFileListTableViewCell>(
      QKFileListTableViewCell::cellReuseIdentifier(), userContext());
  auto source = std::make_shared<QKCommonUseFavoriteFolderFilesSource>(userContext());
  reloadDataSource(source, false);
  // This list's selection bar shows its items' icons only.
  bottomToolBar()->config()->setDisplayTitle()(false);
  // Shown before the request: offline, _requestFirstPage puts up the no-network view at once, and
  // a later loading view would come on top of that state.
  showLoadingView();
  _requestFirstPage();
}

// Starts the list again from its first page; used on load, on refresh and after a removal. The old
// rows stay until a successful answer replaces them.
void QKCommonUseCollectionListViewController::_requestFirstPage() {
  auto network = userFacade();
  // Offline, it returns before taking a ticket, so the page state and the loaded rows are
  // untouched and a request already on its way stays current. The refresh control still has to be
  // ended here, as no answer will do it.
  if (!network->isConnectionAvailable()) {
    showNoNetworkView();
    endRefresh();
    return;
  }
  // The callback holds the screen weakly, so a pending request does not keep a closed screen alive
  // and its answer is dropped.
  std::weak_ptr<QKCommonUseCollectionListViewController> weak = sharedAs<QKCommonUseCollectionListViewController>();
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  network->listBookmarksWithFavoritFolder(
      folder_, ticket.page, kPageSize,
      [weak, ticket](bool success, const QKNetWork::Error& error, bool hasMore, const std::optional<Files>& files) {
        auto self = weak.lock();
        if (!self) return;
        // Ended before the ticket test, so an outdated answer still stops the refresh control but
        // changes no rows.
        self->endRefresh();
        if (!self->pages_.isCurrent(ticket)) return;
        self->hideEmptyView();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          self->pages_.failPage(ticket);
          qk_commonUseToastError(error);
          return;
        }
        // Replaces the rows instead of adding to them. A successful answer without a list counts
        // as an empty page and leads to the empty view.
        self->fileModels_ = files.value_or(Files{});
        self->pages_.takePage(ticket, self->fileModels_.size(), hasMore);
        if (self->pages_.canFetchMore()) {
          self->usePullToLoadMore();
        } else {
          self->loadMoreCompleted();
        }
        self->_reloadView();
      });
}

// Fetches the page after the loaded ones and adds its files at the end. A folder of 45 files comes
// as pages 0 and 1 with 20 files each and page 2 with 5.
void QKCommonUseCollectionListViewController::_requestNextPage() {
  std::weak_ptr<QKCommonUseCollectionListViewController> weak = sharedAs<QKCommonUseCollectionListViewController>();
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  userFacade()->listBookmarksWithFavoritFolder(
      folder_, ticket.page, kPageSize,
      [weak, ticket](bool success, const QKNetWork::Error& error, bool hasMore, const std::optional<Files>& files) {
        auto self = weak.lock();
        if (!self) return;
        self->endLoadMore();
        // A refresh started meanwhile makes this ticket outdated; adding its files would mix rows
        // of the old listing into the new one.
        if (!self->pages_.isCurrent(ticket)) return;
        self->hideEmptyView();
        if (!success) {
          qk_commonUseToastError(error);
          return;
        }
        const Files page = files.value_or(Files{});
        // The page state decides first whether to accept the page, and the rows grow only if it
        // does, so both stay in step.
        if (!self->pages_.takePage(ticket, page.size(), hasMore)) return;
        self->fileModels_.insert(self->fileModels_.end(), page.begin(), page.end());
        if (self->pages_.canFetchMore()) {
          self->usePullToLoadMore();
        } else {
          self->loadMoreCompleted();
        }
        self->_reloadView();
      });
}

// Called after the rows have changed; the table is reloaded first, then the empty view follows
// whether any row is left.
void QKCommonUseCollectionListViewController::_reloadView() {
  tableView()->reloadData();
  if (fileModels_.empty()) {
    showEmptyViewCanReload(false);
  } else {
    hideEmptyView();
  }
}

// Swipe, sheet and selection bar all remove through here, so each asks for confirmation first. An
// empty list shows no alert. The files are copied into the callback, which may run long after the
// caller has returned.
void QKCommonUseCollectionListViewController::_removeFileModels(const Files& files) {
  if (files.empty()) return;
  auto alert = qk_alertControllerWithTitle(folderText("Message"), folderText("OK unsubscribe"), folderText("cancel"),
                                           folderText("determine"), {});
  std::weak_ptr<QKCommonUseCollectionListViewController> weak = sharedAs<QKCommonUseCollectionListViewController>();
  qk_showInViewController(alert, sharedAs<QKCommonUseCollectionListViewController>(), [weak, files](const std::shared_ptr<platform::UIAlertController>& shown, const std::shared_ptr<platform::UIAlertAction>&, long index) {
    auto self = weak.lock();
    if (!self || index == qk_cancelButtonIndex(shown)) return;
    QKHUDHelper::showHUDLoadingInView(self->view());
    self->userFacade()->deleteBookmarksWithFileModels(
        files, [weak](bool success, const QKNetWork::Error& error, const std::optional<Json>& content) {
          auto again = weak.lock();
          if (!again) return;
          QKHUDHelper::hideHUDLoadingInView(again->view());
          if (!success) {
            qk_commonUseToastError(error);
            return;
          }
          // Builds one mark per entry of the server's answer, not per requested file. A text neid
          // is taken as it is, a number such as 42 becomes "42", and an entry without one gets an
          // empty string. If the answer is no array, the notice goes out with no marks.
          Json marks = Json::array();
          if (content && content->is_array()) {
            for (const auto& entry : *content) {
              std::string neid;
              if (entry.is_object() && entry.contains("neid")) {
                neid = entry["neid"].is_string() ? entry["neid"].get<std::string>() : entry["neid"].dump();
              }
              marks.push_back({{"bookmark_id", ""}, {"neid", neid}, {"comment_num", ""}});
            }
          }
          platform::NSNotificationCenter::defaultCenter().postNotificationName(
              QKBookmarkRecordsNotice::kDelBookmarkNotification, std::make_shared<QKBookmarkRecordsNotice>(marks));
          QKHUDHelper::showToastWithMessage(folderText("Cancel success"));
          // The rows are fetched anew instead of being erased here, so after a removal the list is
          // back at its first page, even if several were loaded.
          again->_requestFirstPage();
        });
  });
}
