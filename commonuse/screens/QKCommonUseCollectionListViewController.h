#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "commonuse/model/QKCommonUseFavoriteFolder.h"
#include "foundation/util/QKListingPages.h"
#include "server/api/QKUserContextClient.h"
#include "ui/widgets/QKBaseEditableTableViewController.h"

class QKFileListModel;

// The files of one public favourite folder, by pages of 20: a tap previews
// a file, a swipe removes it from the favourites or shares it. Removing
// tells the other lists through "kDelBookmarkNotification". Main thread
// only.
class QKCommonUseCollectionListViewController : public QKBaseEditableTableViewController,
                                                public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUseCollectionListViewController)

 public:
  static constexpr int64_t kPageSize = 20;
  using File = std::shared_ptr<QKFileListModel>;
  using Files = std::vector<File>;

  static std::shared_ptr<QKCommonUseCollectionListViewController>
  collectionListViewControllerWithFavoriteFolder(std::shared_ptr<const QKUserContext> context,
                                                 std::shared_ptr<QKCommonUseFavoriteFolder> folder);
  void initWithFavoriteFolder(std::shared_ptr<QKCommonUseFavoriteFolder> folder) { folder_ = std::move(folder); }

  const std::shared_ptr<QKCommonUseFavoriteFolder>& favoriteFolder() const { return folder_; }
  const Files& fileModels() const { return fileModels_; }
  int64_t pageIndex() const { return pages_.pageIndex(); }

  std::string navTitle() override { return folder_ && folder_->name ? *folder_->name : std::string(); }
  void viewDidLoad() override;

  void _requestFirstPage();
  void _requestNextPage();
  void _reloadView();
  void _removeFileModels(const Files& files);

 private:
  friend class QKCommonUseFavoriteFolderFilesSource;
  std::shared_ptr<QKCommonUseFavoriteFolder> folder_;
  Files fileModels_;
  // The folder's pages count from 0. Only the answers of the latest first
  // page and what follows it change the rows: an older one may list files
  // removed since.
  QKListingPages pages_{kPageSize, 0};

 public:
  using QKUserContextClient::QKUserContextClient;
};
