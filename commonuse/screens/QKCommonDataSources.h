#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commonuse/model/QKCommonUseFavoriteFolder.h"
#include "commonuse/model/QKCommonUseRecentInfo.h"
#include "commonuse/screens/QKCommonUseRowSheet.h"
#include "foundation/util/QKListingPages.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKActionSheetItem.h"
#include "ui/screens/QKBottomToolBarItem.h"
#include "ui/widgets/QKBaseEditableTableViewController.h"

class ErrorInfo;
class QKFileListModel;
class QKFileListTableViewCell;

// A row's swipe button of the Common tab's lists: white title, 80 wide.
std::shared_ptr<platform::UIButton> qk_commonUseSwipeButton(const char* titleKey, uint32_t rgb);
// The error's message as a toast.
void qk_commonUseToastError(const std::shared_ptr<ErrorInfo>& error);
// An entry of a more sheet: the localised title, its icon and the icon
// shown while pressed.
std::shared_ptr<QKActionSheetItem> qk_commonUseSheetItem(const char* titleKey, const char* icon,
                                                         const char* selectedIcon);
// A row's more sheet in the common-use look, cancel titled "cancel".
std::shared_ptr<QKActionSheet> qk_commonUseMoreActionSheet(const std::shared_ptr<QKActionSheetDataSource>& source,
                                                          const std::shared_ptr<QKActionSheetDelegate>& delegate);

// What both pages of the Common tab share: whether they are the page shown,
// which answers are still wanted, and the ends of a pull.
class QKCommonPageDataSource : public QKBaseEditableTableViewControllerDataSource,
                               public virtual QKUserContextClient {
  QK_OBJECT(QKCommonPageDataSource)

 public:
  using File = std::shared_ptr<QKFileListModel>;
  using Files = std::vector<File>;

  // The screen shows this page now.
  bool isInstalled() const;

 protected:
  // A new request: every answer to an older one is dropped.
  uint64_t beginRequest() { return ++latestRequest_; }
  // The latest request, for one that must not drop it (a next page).
  uint64_t latestRequest() const { return latestRequest_; }
  // An answer is used only when it is the latest request's and this page
  // is still the one shown.
  bool wantsAnswer(uint64_t request) const { return request == latestRequest_ && isInstalled(); }
  // Leaves a pull and a running request behind (the page was left or a
  // state was shown without asking).
  void endPull();
  static void toastError(const std::shared_ptr<ErrorInfo>& error);
  // From the tapped row's icon when the row is a file row.
  void previewFile(const File& file, const Files& files, bool editable, QKSelectableTableViewCell* row = nullptr);
  // A list of files: the Files tab's row of the file at the path (handed
  // this source's user), its height, and the ticked files.
  std::shared_ptr<QKFileListTableViewCell> fileRowCell(QKSelectableTableView& table, const Files& files,
                                                       const platform::NSIndexPath& path);
  static double fileRowHeight(const Files& files, const platform::NSIndexPath& path);
  Files selectedFileModels() const;
  // A sheet entry made on first use, in the common-use look.
  static const std::shared_ptr<QKActionSheetItem>& sheetItem(std::shared_ptr<QKActionSheetItem>& slot,
                                                            const char* titleKey, const char* icon,
                                                            const char* selectedIcon);
  // The row sheet, made on first use; a tapped entry reaches
  // `_handleSelectActionSheetItem`.
  const std::shared_ptr<QKCommonUseRowSheetRelay>& rowSheet();
  virtual void _handleSelectActionSheetItem(const std::shared_ptr<QKActionSheetItem>&, long) {}
  // A row's separator: a line under it from `leftMargin`.
  static void addRowSeparator(QKSelectableTableView& table, platform::UITableViewCell& cell,
                              const platform::NSIndexPath& path, double leftMargin);
  bool isSelecting() const;
  // The actions the lists share on one file.
  void _downloadFileModel(const File& file);
  void _downloadFileModels(const Files& files);
  void _shareFileModel(const File& file);
  void _commentWithFileModel(const File& file);
  void _locationFileModel(const File& file);
  // Online editing of one file once the security check lets it: in the
  // document editor (mode 3) through the preview, or on the online editing
  // screen (mode 5).
  void _openTovDocsEditWith(const File& file);
  void onlineEditingWithWps(const File& file);
  void openPackage(const File& file);
  void showLoading(bool shown);

 private:
  uint64_t latestRequest_ = 0;
  std::shared_ptr<QKCommonUseRowSheetRelay> rowSheet_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The "Recently Viewed" page: the user's recent records from the server,
// one row per record by its type. Main thread only.
class QKCommonRecentDataSource : public QKCommonPageDataSource {
  QK_OBJECT(QKCommonRecentDataSource)

 public:
  using Record = std::shared_ptr<QKCommonUseRecentInfo>;
  using Records = std::vector<Record>;
  using Item = std::shared_ptr<QKActionSheetItem>;

  // The record's sheet; its object is the record it was opened for.
  const std::shared_ptr<QKActionSheet>& moreActionSheet() { return rowSheet()->sheet(); }
  const std::vector<Item>& shownActionItems() { return rowSheet()->actionItems(); }
  const Item& downloadActionItem();
  const Item& deleteActionItem();
  const Item& collectActionItem();
  const Item& recollectActionItem();
  const Item& cancelCollectActionItem();
  const Item& shareActionItem();
  const Item& commentActionItem();
  const Item& locationActionItem();
  const Item& renameActionItem();
  const Item& openPackageActionItem();
  const Item& vOfficeOnlineEditingItem();
  const Item& wpsOnlineEditingItem();

  std::vector<Record>& recentInfos() { return recentInfos_; }
  const std::shared_ptr<QKBottomToolBarItem>& downloadItem();
  const std::shared_ptr<QKBottomToolBarItem>& collectItem();
  const std::shared_ptr<QKBottomToolBarItem>& deleteItem();

  void registerCellClassWithTableView(platform::UITableView& table) override;
  void prepareData() override { _reloadDataAnimated(true); }
  void reloadData() override { _reloadDataAnimated(false); }
  void didStartRefresh() override { _reloadDataAnimated(false); }
  void didReloadData() override { _reloadDataAnimated(true); }
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;

  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&, long) override;
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(QKSelectableTableView&, const platform::NSIndexPath& path) override;
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&,
      QKSelectableTableViewCell&,
      const platform::NSIndexPath& path) override;
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                             unsigned long index,
                                             QKSelectableTableViewCell&,
                                             const std::optional<platform::NSIndexPath>& path) override;
  void tableViewDidSelectedCell(QKSelectableTableView&,
                                QKSelectableTableViewCell*,
                                const platform::NSIndexPath& path) override;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;

  void _reloadDataAnimated(bool animated);
  // Ends a pull, and the indicator a deletion leaves up, once the list
  // answered (or could not be asked).
  void _requestLatestRecentInfoList();
  void endListing();
  void _reloadTableView();
  void _handleSelectCellAtIndexPath(const platform::NSIndexPath& path);
  // A tile of a picture group's row: a preview among the row's pictures, or
  // on the "more" tile the whole group.
  void _handleImageTapedWithIndex(long index, const std::shared_ptr<platform::UIImageView>& imageView,
                                  bool isMoreButton, const platform::NSIndexPath& path);
  // The record's sheet with the edition's entries; nothing in selection
  // mode.
  void _handleMoreButtonTapedForCell(QKSelectableTableViewCell* cell, const platform::NSIndexPath& path);
  void _downloadRecentInfo(const Record& record) { _downloadRecentInfos({record}); }
  void _downloadRecentInfos(const Records& records);
  void _downloadSelectedRecentInfos() { _downloadRecentInfos(selectedRecords()); }
  void _deleteRecentInfo(const Record& record) { _deleteRecentInfos({record}); }
  void _deleteRecentInfos(const Records& records);
  void _deleteSelectedRecentInfos() { _deleteRecentInfos(selectedRecords()); }
  void _requestDeleteRecentInfos(const Records& records);
  // Adds the file to the favourites (the service lets the user pick the
  // folder), then fetches the list again.
  virtual void _collectFileModel(const File& file);
  void _collectSelectedFileModes();

 protected:
  // The edition's sheet entries for the record, in order.
  virtual std::vector<Item> actionItemsForRecord(const Record&) { return {}; }
  // The entries both editions run alike (delete, comments, share link, file
  // location); false for any other.
  bool handleSharedSheetItem(const Item& item, const Record& record);
  static bool isFileRecord(const Record& record) {
    return record && record->type == QKCommonUseRecentInfo::kFileType && record->fileModel;
  }
  // Whether the login state lets the list load; else it shows the state.
  virtual bool loginAllowsLoading() { return true; }
  // The edition's tool-bar items, in order.
  virtual std::vector<std::shared_ptr<QKBottomToolBarItem>> editionItems() {
    return {downloadItem(), deleteItem()};
  }
  Records selectedRecords();
  // The files of the file records among them.
  static Files fileModelsOfRecords(const Records& records);
  Record recordAt(const std::optional<platform::NSIndexPath>& path) const;
  // The pictures of a group a tapped one opens among.
  virtual Files pictureNeighbours(const Files& pictures) const;

 private:
  Records recentInfos_;
  std::shared_ptr<QKBottomToolBarItem> downloadItem_;
  std::shared_ptr<QKBottomToolBarItem> collectItem_;
  std::shared_ptr<QKBottomToolBarItem> deleteItem_;
  Item downloadActionItem_, deleteActionItem_, collectActionItem_, recollectActionItem_, cancelCollectActionItem_,
      shareActionItem_, commentActionItem_, locationActionItem_, renameActionItem_, openPackageActionItem_,
      vOfficeOnlineEditingItem_, wpsOnlineEditingItem_;

 public:
  explicit QKCommonRecentDataSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonPageDataSource(context) {}
};

class QKCommonRecentDataSourceVersionPublic : public QKCommonRecentDataSource {
  QK_OBJECT(QKCommonRecentDataSourceVersionPublic)

 public:
  void didReLogin() override;
  // Counts a download of the ticked records in the public statistics first.
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;
  void _handleSelectActionSheetItem(const Item& item, long index) override;
  // Removes the file from the favourites and fetches the list again.
  void _cancelCollectFileModel(const File& file);

 protected:
  bool loginAllowsLoading() override;
  std::vector<Item> actionItemsForRecord(const Record& record) override;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> editionItems() override {
    return {downloadItem(), collectItem(), deleteItem()};
  }

 public:
  explicit QKCommonRecentDataSourceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonRecentDataSource(context) {}
};

class QKCommonRecentDataSourceVersionPrivate : public QKCommonRecentDataSource {
  QK_OBJECT(QKCommonRecentDataSourceVersionPrivate)

 public:
  // A pull also asks the server again which files the document editor
  // may open.
  void didStartRefresh() override;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override;
  // Downloads the ticked records' files.
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;
  void _handleSelectActionSheetItem(const Item& item, long index) override;
  void _downloadSelectedFileModels() { _downloadFileModels(fileModelsOfRecords(selectedRecords())); }
  // Adds or removes the favourite; the rows are drawn again, not fetched.
  using QKCommonRecentDataSource::_collectFileModel;
  void _collectFileModel(const File& file, bool collectFlag);
  // Asks for the new name of a file (without its extension) or folder.
  void _renameFileModel(const File& file);
  // Renames within the file's folder, keeping a file's extension; a refusal
  // because the item is shared asks, then sends again ignoring that.
  void _renameFileModel(const File& file, const std::string& name, bool ignoreShare);

 protected:
  std::vector<Item> actionItemsForRecord(const Record& record) override;

 public:
  explicit QKCommonRecentDataSourceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonRecentDataSource(context) {}
};

// The "Collection" page; each edition lists its own kind of favourites.
class QKCommonCollectionDataSource : public QKCommonPageDataSource {
  QK_OBJECT(QKCommonCollectionDataSource)

 public:
  static constexpr int64_t kPageSize = 20;
  // The index of the next page to ask for.
  int64_t pageNumber() const { return pages_.pageIndex(); }

  void prepareData() override { _reloadDataAnimated(true); }
  void reloadData() override { _reloadDataAnimated(false); }
  void didStartRefresh() override { _reloadDataAnimated(false); }
  void didReloadData() override { _reloadDataAnimated(true); }
  virtual void _reloadDataAnimated(bool) {}

 protected:
  // The favourites' pages count from 0.
  QKListingPages pages_{kPageSize, 0};

 public:
  explicit QKCommonCollectionDataSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonPageDataSource(context) {}
};

// The public cloud's favourite folders; a folder opens its files.
class QKCommonCollectionDataSourceVersionPublic : public QKCommonCollectionDataSource {
  QK_OBJECT(QKCommonCollectionDataSourceVersionPublic)

 public:
  using Folder = std::shared_ptr<QKCommonUseFavoriteFolder>;

  const std::vector<Folder>& favoriteFolders() const { return folders_; }

  bool editable() override { return false; }
  void registerCellClassWithTableView(platform::UITableView& table) override;
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&, long) override;
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(QKSelectableTableView&, const platform::NSIndexPath&) override;
  void tableViewDidSelectedCell(QKSelectableTableView&,
                                QKSelectableTableViewCell*,
                                const platform::NSIndexPath& path) override;
  void _reloadDataAnimated(bool animated) override;

 protected:
  void setFavoriteFolders(std::vector<Folder> folders) { folders_ = std::move(folders); }

 private:
  std::vector<Folder> folders_;

 public:
  explicit QKCommonCollectionDataSourceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonCollectionDataSource(context) {}
};

// The private deployment's bookmarks, by pages of 20 while the server holds
// more than are listed.
class QKCommonCollectionDataSourceVersionPrivate : public QKCommonCollectionDataSource {
  QK_OBJECT(QKCommonCollectionDataSourceVersionPrivate)

 public:
  using Completion = std::function<void(bool, const std::shared_ptr<ErrorInfo>&, const Files&, int64_t total)>;

  using Item = std::shared_ptr<QKActionSheetItem>;

  const Files& fileModels() const { return fileModels_; }
  const std::shared_ptr<QKBottomToolBarItem>& downloadItem();
  const std::shared_ptr<QKBottomToolBarItem>& cancelCollectionItem();
  const std::shared_ptr<QKActionSheet>& moreActionSheet() { return rowSheet()->sheet(); }
  const std::vector<Item>& shownActionItems() { return rowSheet()->actionItems(); }

  // One bookmark of a page as a file record; one without its file's
  // snapshot is a deleted file.
  static File fileModelWithBookmark(const Json& bookmark);

  void registerCellClassWithTableView(platform::UITableView& table) override;
  // A pull also asks the server again which files the document editor
  // may open.
  void didStartRefresh() override;
  void didStartLoadMoreIsComplete(bool) override { _requestPreviousCollections(); }
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&, long) override;
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(QKSelectableTableView&, const platform::NSIndexPath& path) override;
  void tableViewDidSelectedCell(QKSelectableTableView&,
                                QKSelectableTableViewCell*,
                                const platform::NSIndexPath& path) override;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;

  void _reloadDataAnimated(bool animated) override;
  void _requestLatestCollections();
  void _requestPreviousCollections();
  void _requestCollectionsWithPageNumber(int64_t page, Completion completion);
  void _reloadTableView();
  // The bookmark's sheet: open, online editing, download, unsubscribe,
  // share link and comments, file location, as the file allows.
  void _handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path);
  void _handleSelectActionSheetItem(const Item& item, long index) override;
  void _downloadSelectedFileModels() { _downloadFileModels(selectedFiles()); }
  // Removes the bookmark; the file leaves the list without a new fetch.
  void _cancelCollectFileModel(const File& file);
  // The same for several files at once, and for the ticked ones.
  void _cancelCollectFileModels(const Files& files);
  void _cancelCollectSelectedFileModels() { _cancelCollectFileModels(selectedFiles()); }
  void _commentFileModel(const File& file) { _commentWithFileModel(file); }

 protected:
  // The records leave the list (by identity) and the table shows the rest.
  void removeFileModels(const Files& files);
  void setFileModels(Files files) { fileModels_ = std::move(files); }
  Files selectedFiles();

 private:
  void updateLoadMore(int64_t total);

  Files fileModels_;
  std::shared_ptr<QKBottomToolBarItem> downloadItem_;
  std::shared_ptr<QKBottomToolBarItem> cancelCollectionItem_;
  Item openPackageActionItem_, vOfficeOnlineEditingItem_, wpsOnlineEditingItem_, downloadActionItem_,
      cancelCollectActionItem_, shareActionItem_, commentActionItem_, locationActionItem_;

 public:
  explicit QKCommonCollectionDataSourceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonCollectionDataSource(context) {}
};
