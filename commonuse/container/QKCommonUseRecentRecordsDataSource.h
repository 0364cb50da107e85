#pragma once

#include <memory>
#include <vector>

#include "commonuse/screens/QKCommonDataSources.h"
#include "commonuse/screens/QKCommonUseRowSheet.h"

// The public cloud's recent records as the Common tab lists them, with a
// record's more sheet: download, delete, favourites, share link and the
// file's location. Main thread only.
class QKCommonUseRecentRecordsDataSource : public QKCommonRecentDataSourceVersionPublic,
                                           public QKCommonUseRowSheet {
  QK_OBJECT(QKCommonUseRecentRecordsDataSource)

 public:
  const std::shared_ptr<QKActionSheet>& moreActionSheet();

  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override;

  void _handleMoreButtonTapedAtIndexPath(const platform::NSIndexPath& path);

 private:
  std::shared_ptr<QKActionSheetItem> downloadActionItem_, deleteActionItem_, collectActionItem_,
      recollectActionItem_, cancelCollectActionItem_, shareActionItem_, locationActionItem_;
};
