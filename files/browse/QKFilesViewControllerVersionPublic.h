#pragma once

#include <memory>
#include <string>

#include "files/browse/QKFilesViewController.h"
#include "server/api/QKUserContextClient.h"

// The Files tab of the public cloud. Its set-up follows the login state
// (read once): a guest sees the guest view, a refused session the
// invalid-session view, an offline user the folder without pull-to-refresh.
// It asks the server nothing before a sheet; files inherit the listed
// folder's authorisation flag. A deletion the server refuses over shared
// entries is confirmed and sent again ignoring them. Main thread only.
class QKFilesViewControllerVersionPublic : public QKFilesViewController,
                                           public virtual QKUserContextClient {
  QK_OBJECT(QKFilesViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }

  // The kit's table, the space strip, then the login state decides.
  void prepare() override;
  // The set-up loads the first page itself.
  void viewDidLoad() override;
  // Ignored for a guest.
  void didContentViewTouched() override;

  void currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) override;
  FileRecords fileModelsFromResponse(const std::shared_ptr<EntryResponse>& response) override;

  std::shared_ptr<QKBottomToolBar> bottomToolBar() override;
  long numberOfItemsAtBottomToolBar(QKBottomToolBar& bar) override;
  BarItem bottomToolBarItemAtIndex(QKBottomToolBar& bar, long index) override;
  void refreshBottomToolBar() override;
  void bottomToolBarTapItem(QKBottomToolBar& bar, const BarItem& item, long index) override;

  // Built and shown at once.
  void showMoreActionSheetWithFileModel(const FileRecord& file) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item,
                                           long index) override;

  // A single selected entry only.
  void _collectSelectedFilesWithCollectFlag(bool collect) override;
  void _deleteFileModels(const FileRecords& files, bool ignoreShare) override;
  // Records the statistics event, then the comments screen.
  void _commentFileModel(const FileRecord& file) override;
  using QKFilesViewController::_renameFileModel;
  void _renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) override;

 private:
  bool prepared_ = false;

 public:
  explicit QKFilesViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFilesViewController(context) {}
};
