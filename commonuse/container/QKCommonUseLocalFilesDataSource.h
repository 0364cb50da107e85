#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "commonuse/screens/QKCommonDataSources.h"
#include "commonuse/screens/QKCommonUseRowSheet.h"
#include "storage/QKSQLite.h"
#include "ui/screens/QKBottomToolBarItem.h"

// The files a page keeps on the device for the signed-in user (user default
// "userId"), newest first, each refreshed from the server's metadata before
// it is shown. Every statement binds its values. Main thread; the queries
// run on the database's queue.
class QKCommonUseLocalFilesDataSource : public QKCommonPageDataSource,
                                        public QKCommonUseRowSheet {
  QK_OBJECT(QKCommonUseLocalFilesDataSource)

 public:
  static constexpr const char* kUserIdDefaultsKey = QKSettingsStore::kLoginUserIdKey;

  const Files& fileModels() const { return fileModels_; }

  void registerCellClassWithTableView(platform::UITableView& table) override;
  void prepareData() override { _prepareData(); }
  void reloadData() override { _prepareData(); }
  void didStartRefresh() override { _loadLatestRecentFileModels(); }
  void didReloadData() override { _prepareData(); }

  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&, long) override;
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(QKSelectableTableView&, const platform::NSIndexPath& path) override;
  void tableViewDidSelectedCell(QKSelectableTableView&,
                                QKSelectableTableViewCell*,
                                const platform::NSIndexPath& path) override;

  // A row's more sheet: its object is the row's file, its title the name.
  const std::shared_ptr<QKActionSheet>& moreActionSheet();
  void _handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path);
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override;

  void _prepareData();
  void _loadLatestRecentFileModels();
  // Reads the user's rows and refreshes their metadata; read is false when
  // the table could not be read.
  void _requestLocalRecentFileModelsWithCompletion(std::function<void(bool read, const Files& files)> completion);
  void _reloadView();
  Files selectedFiles();

  // The signed-in user, or none.
  std::optional<std::string> currentUserId() const;

 protected:
  // The table's name and what removing one file means; false keeps it.
  virtual const char* tableName() const = 0;
  virtual Files filesOfRows(QKSQLiteResultSet* rows) const = 0;
  virtual bool canReloadWhenEmpty() const { return true; }
  // The sheet's items for the file, and what a tapped one does.
  virtual std::vector<std::shared_ptr<QKActionSheetItem>> sheetItemsForFile(const File& file) = 0;
  virtual void sheetItemTaped(const std::shared_ptr<QKActionSheetItem>& item, const File& file) = 0;
  static bool canDownload(const File& file);
  // Whether this edition keeps files of its own.
  virtual bool loadsFiles() const { return true; }
  // Deletes the user's row of the file; true once the statement completed.
  bool _removeLocalFileModel(const File& file) const;
  void removeFromList(const File& file);

 private:
  Files fileModels_;

 public:
  explicit QKCommonUseLocalFilesDataSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonPageDataSource(context) {}
};

// The private deployment's recently viewed files, from the local RecentInfo
// table; removing one only deletes its local row.
class QKCommonUseLocalRecentDataSource : public QKCommonUseLocalFilesDataSource {
  QK_OBJECT(QKCommonUseLocalRecentDataSource)

 public:
  const std::shared_ptr<QKBottomToolBarItem>& downloadItem();
  const std::shared_ptr<QKBottomToolBarItem>& deleteItem();

  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;

  void _downloadFileModel(const File& file);
  void _downloadSelectedFileModels();
  void _deleteFileModel(const File& file) { _deleteFileModels({file}); }
  void _deleteSelectedFileModels() { _deleteFileModels(selectedFiles()); }
  // Deletes each file's row; the files whose row went leave the list.
  void _deleteFileModels(const Files& files);

 protected:
  const char* tableName() const override { return "RecentInfo"; }
  Files filesOfRows(QKSQLiteResultSet* rows) const override;
  std::vector<std::shared_ptr<QKActionSheetItem>> sheetItemsForFile(const File& file) override;
  void sheetItemTaped(const std::shared_ptr<QKActionSheetItem>& item, const File& file) override;

 private:
  std::shared_ptr<QKBottomToolBarItem> downloadItem_;
  std::shared_ptr<QKBottomToolBarItem> deleteItem_;
  std::shared_ptr<QKActionSheetItem> downloadActionItem_, deleteActionItem_, collectActionItem_,
      cancelCollectActionItem_, shareActionItem_;

 public:
  explicit QKCommonUseLocalRecentDataSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUseLocalFilesDataSource(context) {}
};

// The user's downloaded files, from the local DownLoadInfo table: "Cancel
// offline" takes a file off the device, "update" downloads it again. The
// public cloud keeps none on this page.
class QKCommonUseOfflineDataSource : public QKCommonUseLocalFilesDataSource {
  QK_OBJECT(QKCommonUseOfflineDataSource)

 public:
  explicit QKCommonUseOfflineDataSource(std::shared_ptr<const QKUserContext> context,
                                        bool keepsFiles = true)
      : QKUserContextClient(context),
        QKCommonUseLocalFilesDataSource(context),
        keepsFiles_(keepsFiles) {}

  const std::shared_ptr<QKBottomToolBarItem>& reDownloadItem();
  const std::shared_ptr<QKBottomToolBarItem>& cancelDownloadItem();

  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;
  float verticalOffset() override { return -22; }
  bool pullToRefreshEnable() override { return keepsFiles_; }
  bool editable() override { return keepsFiles_; }
  void didReLogin() override;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;

  // Row first, then the copy: a file whose row stays keeps its copy; a file
  // no longer listed is skipped and the others go on.
  void _cancelOfflineFileModels(const Files& files);
  void _reDownloadFileModels(const Files& files);
  // Removes the downloaded copy, only inside Documents/File; false when
  // there was none or the path leaves that folder.
  static bool removeLocalCopy(const File& file);

 protected:
  const char* tableName() const override { return "DownLoadInfo"; }
  Files filesOfRows(QKSQLiteResultSet* rows) const override;
  bool loadsFiles() const override { return keepsFiles_; }
  std::vector<std::shared_ptr<QKActionSheetItem>> sheetItemsForFile(const File& file) override;
  void sheetItemTaped(const std::shared_ptr<QKActionSheetItem>& item, const File& file) override;

 private:
  bool keepsFiles_ = true;
  std::shared_ptr<QKActionSheetItem> reDownloadActionItem_, deleteActionItem_;
  std::shared_ptr<QKBottomToolBarItem> reDownloadItem_;
  std::shared_ptr<QKBottomToolBarItem> cancelDownloadItem_;
};
