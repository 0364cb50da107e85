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

  void tableViewDidSelectedCell(QKSelectableTableView&,
                                QKSelectableTableViewCell*,
                                const platform::NSIndexPath& path) override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;

  float verticalOffset() override { return -22; }
  // Only a record with a file can be cleared or shared by a swipe.
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView& table,
      QKSelectableTableViewCell& cell,
      const platform::NSIndexPath& path) override;
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView& table,
                                             unsigned long index,
                                             QKSelectableTableViewCell& cell,
                                             const std::optional<platform::NSIndexPath>& path) override;
  // A pull asks the server at once.
  void didStartRefresh() override { _requestLatestRecentInfoList(); }

  // The cell may be gone by the time its button is tapped.
  void _handleMoreButtonTapedForCell(QKSelectableTableViewCell* cell, const platform::NSIndexPath& path);
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> _rightButtonsForCell(
      QKSelectableTableView& table,
      QKSelectableTableViewCell& cell,
      const platform::NSIndexPath& path);
  void _handleRightButtonTapedWithIndex(QKSelectableTableView& table,
                                        unsigned long index,
                                        QKSelectableTableViewCell& cell,
                                        const std::optional<platform::NSIndexPath>& path);
  void _downloadSelectedRecentInfos() { _downloadRecentInfos(selectedRecords()); }
  void _deleteSelectedRecentInfos() { _deleteRecentInfos(selectedRecords()); }
  // A share link opens its page in the web container; the rest as on the
  // Common tab.
  void _handleSelectCellAtIndexPath(const platform::NSIndexPath& path);
  // Adds the file to the favourites, bookmarked already or not; the list
  // stays as it is.
  void _collectFileModel(const File& file) override;
  // The bar's favourite: one file record selected, added.
  void _cancelCollectFileModel(const File& file);

 protected:
  // A picture of a group opens among all of the group's pictures.
  Files pictureNeighbours(const Files& pictures) const override { return pictures; }

 private:
  std::shared_ptr<QKActionSheetItem> downloadActionItem_, deleteActionItem_, collectActionItem_,
      recollectActionItem_, cancelCollectActionItem_, shareActionItem_, locationActionItem_;

 public:
  explicit QKCommonUseRecentRecordsDataSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonRecentDataSourceVersionPublic(context) {}
};
