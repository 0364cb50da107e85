#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/browse/legacy/QKFileListViewController.h"

class QKNavDropDownButton;
class QKNavDropDownButtonItem;

// The older folder list of the private deployment: a space menu as the
// title at a root, filled from the user's server information each time it
// opens; copies in the listed folder; deletion through the approval-aware
// file service. A deletion or rename the server refuses with 412 (shared
// entries) is confirmed and sent again ignoring them. Main thread only.
class QKFileListViewControllerVersionPrivate : public QKFileListViewController {
  QK_OBJECT(QKFileListViewControllerVersionPrivate)

 public:
  using MenuItems = std::vector<std::shared_ptr<QKNavDropDownButtonItem>>;

  std::string currentVersion() const override { return "VersionPrivate"; }
  long renameFieldTag() const override { return kRenameFieldTagPrivate; }

  // The space menu, made on first use; it loads its first space once its
  // entries are there.
  const std::shared_ptr<QKNavDropDownButton>& dropDownButton();
  std::shared_ptr<platform::UIView> spaceSwitcherView() override;
  // The menu's entries from the user's information, asked off the main
  // thread; none without a reply or with an error.
  void _dropDownBtnItems(std::function<void(MenuItems)> done);
  void _handleDropDownButtonDismissedWithSelectedIndex(unsigned long index);
  void setRootPathType(const std::string& pathType) override;

  void currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) override;
  FileRecords fileModelsFromResponse(const std::shared_ptr<EntryResponse>& response) override;

  std::shared_ptr<QKBottomToolBar> bottomToolBar() override;
  long numberOfItemsAtBottomToolBar(QKBottomToolBar& bar) override;
  BarItem bottomToolBarItemAtIndex(QKBottomToolBar& bar, long index) override;
  void refreshBottomToolBar() override;
  void bottomToolBarTapItem(QKBottomToolBar& bar, const BarItem& item, long index) override;

  void showMoreActionSheetWithFileModel(const FileRecord& file) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item,
                                           long index) override;
  // Only a row whose file may get a link has the swipe button.
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView& table, QKSelectableTableViewCell& cell,
      const platform::NSIndexPath& path) override;

  void _collectSelectedFilesWithCollectFlag(bool collect) override;
  void _deleteFileModels(const FileRecords& files, bool ignoreShare) override;
  void _commentFileModel(const FileRecord& file) override;
  using QKFilesViewController::_renameFileModel;
  void _renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) override;
  // Copies in the listed folder, named by the server.
  void _createCopyOfFileModels(const FileRecords& files);

 protected:
  void prepareListing() override;

 private:
  std::shared_ptr<QKNavDropDownButton> dropDownButton_;
  // The entries were just rebuilt for this opening.
  bool menuItemsFresh_ = false;

 public:
  explicit QKFileListViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileListViewController(context) {}
};
