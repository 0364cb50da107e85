#pragma once

#include <memory>
#include <vector>

#include "commonuse/screens/QKCommonDataSources.h"
#include "commonuse/screens/QKCommonUseRowSheet.h"

// The private deployment's bookmarks as the Common tab pages them, with a
// row's more sheet: download, unsubscribe, share link and comments. Main
// thread only.
class QKCommonUseBookmarksDataSource : public QKCommonCollectionDataSourceVersionPrivate,
                                       public QKCommonUseRowSheet {
  QK_OBJECT(QKCommonUseBookmarksDataSource)

 public:
  const std::shared_ptr<QKActionSheet>& moreActionSheet();

  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override;

  void tableViewDidSelectedCell(QKSelectableTableView& table,
                                QKSelectableTableViewCell*,
                                const platform::NSIndexPath& path) override;

  void _handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path);
  // The file opens among the listed ones, editable, out of its row's icon.
  void _handleSelectCellAtIndexPath(QKSelectableTableView& table, const platform::NSIndexPath& path);
  void _shareFileModel(const File& file);
  void _commentFileModel(const File& file);
  // Unbookmarked on the server, the records leave this page's list; the
  // list is not fetched again.
  void _cancelCollectFileModel(const File& file);
  void _cancelCollectFileModels(const Files& files);
  void _cancelCollectSelectedFileModels() { _cancelCollectFileModels(_selectedFileModels()); }
  Files _selectedFileModels() { return selectedFiles(); }
  // Download needs every selected file still on the server (record
  // state 2 is gone); removal needs a selection.
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;
  // The screen kit's empty state: the picture and its reload button.
  Text contentTitleWhenNoData() override { return nullptr; }

  // Page 0 anew; no network check of its own, the request layer answers
  // offline with its error.
  void _reloadDataAnimated(bool animated) override;
  void _requestLatestCollections();
  // An empty list offers a reload.
  void _reloadView();

 private:
  std::shared_ptr<QKActionSheetItem> downloadActionItem_, cancelCollectActionItem_, shareActionItem_,
      commentActionItem_;

 public:
  explicit QKCommonUseBookmarksDataSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonCollectionDataSourceVersionPrivate(context) {}
};
