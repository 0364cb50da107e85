#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commonuse/screens/QKCommonDataSources.h"
#include "commonuse/screens/QKCommonUseRowSheet.h"
#include "server/api/QKUserContextClient.h"

// The public cloud's favourite folders as the Common tab lists them, and a
// folder's rename and delete, from a row's swipe or its more sheet. The
// default folder keeps its name and stays. Main thread only.
class QKCommonUseFavoriteFoldersDataSource : public QKCommonCollectionDataSourceVersionPublic,
                                             public QKCommonUseRowSheet,
                                             public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseFavoriteFoldersDataSource)

 public:
  const std::shared_ptr<QKActionSheet>& moreActionSheet();

  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&,
      QKSelectableTableViewCell&,
      const platform::NSIndexPath& path) override;
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                             unsigned long index,
                                             QKSelectableTableViewCell&,
                                             const std::optional<platform::NSIndexPath>& path) override;
  void tableViewDidSelectedCell(QKSelectableTableView& table,
                                QKSelectableTableViewCell* cell,
                                const platform::NSIndexPath& path) override;
  float verticalOffset() override { return -22; }

  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override;

  // A pull always asks the server; the other loads show the guest, refused
  // session or no-network state instead.
  void didStartRefresh() override { _requestLatestFavoriteFolders(); }
  void _reloadDataAnimated(bool animated) override;
  void _requestLatestFavoriteFolders();
  void _reloadView();

  void _handleMoreButtonTapedForCellAtIndexPath(const platform::NSIndexPath& path);
  // Delete and rename, for a folder the user may change only.
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> _rightButtonsForCell(
      QKSelectableTableViewCell& cell,
      const platform::NSIndexPath& path);
  void _handleRightButtonTapedWithIndex(unsigned long index,
                                        QKSelectableTableViewCell& cell,
                                        const std::optional<platform::NSIndexPath>& path);
  // Counts the tap and opens the folder's files.
  void _handleSelectCell(QKSelectableTableView& table,
                         QKSelectableTableViewCell* cell,
                         const platform::NSIndexPath& path);
  void _renameFavoriteFolder(const Folder& folder);
  void _requestRenameFavoriteFolder(const Folder& folder, const std::string& name);
  void _wantDeleteFavoriteFolder(const Folder& folder);
  void _deleteFavoriteFolder(const Folder& folder);

 private:
  // A folder the user may change: listed and not the default one.
  Folder changeableFolderAt(const std::optional<platform::NSIndexPath>& path) const;
  std::function<void(bool, const std::shared_ptr<ErrorInfo>&)> changeCompletion();

  std::shared_ptr<QKActionSheetItem> renameActionItem_;
  std::shared_ptr<QKActionSheetItem> deleteActionItem_;

 public:
  explicit QKCommonUseFavoriteFoldersDataSource(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonCollectionDataSourceVersionPublic(context) {}
};
