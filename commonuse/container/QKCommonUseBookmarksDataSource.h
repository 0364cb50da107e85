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

  void _handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path);
  void _shareFileModel(const File& file);
  void _commentFileModel(const File& file);
  // Unbookmarked on the server, the records leave this page's list; the
  // list is not fetched again.
  void _cancelCollectFileModel(const File& file);
  void _cancelCollectFileModels(const Files& files);
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;

 private:
  std::shared_ptr<QKActionSheetItem> downloadActionItem_, cancelCollectActionItem_, shareActionItem_,
      commentActionItem_;
};
