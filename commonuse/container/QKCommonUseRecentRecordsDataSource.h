#pragma once

#include <memory>
#include <vector>

#include "commonuse/screens/QKCommonDataSources.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKActionSheetItem.h"

// The public cloud's recent records as the Common tab lists them, with a
// record's more sheet: download, delete, favourites, share link and the
// file's location. Main thread only.
class QKCommonUseRecentRecordsDataSource : public QKCommonRecentDataSourceVersionPublic,
                                           public QKActionSheetDataSource,
                                           public QKActionSheetDelegate {
  QK_OBJECT(QKCommonUseRecentRecordsDataSource)

 public:
  const std::shared_ptr<QKActionSheet>& moreActionSheet();
  const std::vector<std::shared_ptr<QKActionSheetItem>>& actionItems() const { return actionItems_; }

  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  long numberOfItemsAtActionSheet(QKActionSheet&) override { return static_cast<long>(actionItems_.size()); }
  std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet&, long index) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override;

  void _handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path);

 private:
  std::shared_ptr<QKActionSheet> moreActionSheet_;
  std::shared_ptr<QKActionSheetItem> downloadActionItem_, deleteActionItem_, collectActionItem_,
      recollectActionItem_, cancelCollectActionItem_, shareActionItem_, locationActionItem_;
  std::vector<std::shared_ptr<QKActionSheetItem>> actionItems_;
};
