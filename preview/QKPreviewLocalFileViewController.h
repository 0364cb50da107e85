/*
 * Declares a table screen that acts as data source and delegate for both its table and its tool
 * bar. Its state is the request that names the folder and the list of rows read from it. The
 * static loading functions take what they need as arguments and touch no member, which is what
 * lets them run away from the main thread. The remaining methods work on members without locks,
 * and blocks sent to the background carry copies instead. The tool bar, its items and the
 * selection controls are reached through getters, which create them or fetch them on demand.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIBarButtonItem.h"
#include "preview/QKPreviewViewControllerProtocols.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/screens/QKBottomToolBarItem.h"
#include "ui/widgets/QKSelectableTableView.h"
#include "ui/widgets/QKSelectionModeControls.h"

class QKFileListModel;
class QKPreviewRequest;

// What lies on the device in the local copy of a downloaded folder, one row
// per entry in directory order (unfinished downloads left out): a row opens
// its viewer from the copy (a sub-folder another such list), "update"
// downloads the checked rows again, "Cancel offline" removes copies. The
// listing, hashing and removal run on a global queue. Main thread only.
class QKPreviewLocalFileViewController : public QKBaseTableViewController,
                                         public QKSelectableTableViewDataSource,
                                         public QKSelectableTableViewDelegate,
                                         public QKBottomToolBarDataSource,
                                         public QKBottomToolBarDelegate,
                                         public virtual QKPreviewLocalFileViewControllerProtocol,
                                         public virtual QKUserContextClient {
  QK_OBJECT(QKPreviewLocalFileViewController)

 public:
  using File = std::shared_ptr<QKFileListModel>;
  using Files = std::vector<File>;
  // Written without a dot; the listing adds it before comparing, so a dot here would stop
  // unfinished downloads from being left out.
  static constexpr const char* kTemporaryExtension = "vantorhalvextmp";

  std::string currentVersion() const override { return "Default"; }
  // Replaces the request only if the parameters hold one.
  void initWithParams(const platform::Dictionary& params);
  const std::shared_ptr<QKPreviewRequest>& previewRequest() const { return previewRequest_; }
  // Only swaps the pointer. The list is read in viewDidLoad, so a request set after that changes
  // no rows until _prepareData runs again.
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override { previewRequest_ = std::move(request); }
  // Refers to the live list, which is replaced after loading and shortened after a removal; copy
  // it to keep it across either.
  const Files& fileModels() const { return fileModels_; }
  bool isEditing() const { return editing_; }
  // Follows the table's selection mode rather than starting it; see tableViewDidSelectingChanged.
  void setEditing(bool editing);
  const std::shared_ptr<platform::UIBarButtonItem>& cancelButtonItem();
  const std::shared_ptr<platform::UIBarButtonItem>& checkAllButtonItem();
  const std::shared_ptr<QKBottomToolBar>& bottomToolBar();
  const std::shared_ptr<QKBottomToolBarItem>& updateToolItem();
  const std::shared_ptr<QKBottomToolBarItem>& cancelToolItem();
  // The same object as tableView(), cast without a check, so makeTableView must go on returning
  // this type.
  std::shared_ptr<QKSelectableTableView> selectableTableView();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepare() override;

  // Returns before the rows are there; they arrive later on the main queue.
  void _prepareData();
  // The listing of the folder's local copy, in directory order (any thread).
  static Files _loadLocalFiles(const File& folder);
  // Empty when the folder is null or no copy of it is found on the device.
  static std::optional<std::string> _localDirFilePathWithFileModel(const File& folder);
  // The folder must not be null. A null result means the entry could not be read and should be
  // left out.
  static File _fileModelWithLocalFilePath(const std::string& path, const File& folder);
  void _reloadView();
  void _handleTableViewSelectStateChanged(unsigned long state);
  void _reloadBottomToolBar();
  // Does nothing outside selection mode, where the title belongs to the folder.
  void _refreshTitleWithSelectedItems(const Files& selected);
  void _handleSelectCellAtIndexPath(const platform::NSIndexPath& path);
  std::vector<std::shared_ptr<platform::UIButton>> _rightButtonsForCellAtIndexPath(const platform::NSIndexPath& path);
  void _handleRightButtonTapedWithIndex(long index, const platform::NSIndexPath& path);
  void _updateSelectedFileModels();
  void _updateFileModel(const File& file);
  void _updateFileModes(const Files& files);
  void _cancelSelectedFileModels();
  void _cancelFileModel(const File& file);
  // Asks the user first and deletes only after a yes; an empty list shows no alert.
  void _cancelFileModels(const Files& files);
  // Deletes at once, without a question; the confirmation is in _cancelFileModels. Expects records
  // taken from fileModels(), since rows are dropped by pointer.
  void _deleteLocalFilesWithFileModels(const Files& files);
  void cancelButtonTaped();
  void checkAllButtonTaped();

  // Table -------------------------------------------------------------------------
  using QKBaseTableViewController::tableViewCellForRowAtIndexPath;
  using QKBaseTableViewController::tableViewHeightForRowAtIndexPath;
  // The two using lines above keep the base class's overloads visible; the overrides of the same
  // names below would otherwise hide them.
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&, long) override;
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(QKSelectableTableView&,
                                                                           const platform::NSIndexPath&) override;
  // Gives 0 for a row outside the list.
  std::optional<double> tableViewHeightForRowAtIndexPath(QKSelectableTableView&, const platform::NSIndexPath&) override;
  void tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) override;
  void tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long state) override;
  void tableViewDidSelectChangedForCell(QKSelectableTableView&, bool, QKSelectableTableViewCell*,
                                        const std::optional<platform::NSIndexPath>&) override;
  void tableViewDidSelectedCell(QKSelectableTableView&, QKSelectableTableViewCell*,
                                const platform::NSIndexPath& path) override;
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&, QKSelectableTableViewCell&, const platform::NSIndexPath& path) override;
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&, unsigned long index, QKSelectableTableViewCell&,
                                             const std::optional<platform::NSIndexPath>& path) override;

  // Tool bar ---------------------------------------------------------------------
  long numberOfItemsAtBottomToolBar(QKBottomToolBar&) override { return 2; }
  // Null for an index other than 0 or 1, in step with the count above.
  std::shared_ptr<QKBottomToolBarItem> bottomToolBarItemAtIndex(QKBottomToolBar&, long index) override;
  void bottomToolBarTapItem(QKBottomToolBar&, const std::shared_ptr<QKBottomToolBarItem>&, long index) override;

 protected:
  std::shared_ptr<platform::UITableView> makeTableView() override;

 private:
  // Builds a new list on each call, so a caller can keep it after the selection has changed.
  Files selectedFileModels();
  QKSelectionModeControls& selectionControls();

  // May be null; the screen then shows an empty list and an empty title.
  std::shared_ptr<QKPreviewRequest> previewRequest_;
  // One record per row, in row order, so a row number is an index here. Read and written on the
  // main thread only.
  Files fileModels_;
  // The mode last passed to setEditing. The cancel and check-all buttons do nothing while it is
  // false.
  bool editing_ = false;
  // Null until selectionControls() is first called, so go through that method rather than this
  // pointer.
  std::unique_ptr<QKSelectionModeControls> selectionControls_;
  // Both items are empty until their getters run and are then reused, so that their enabled state
  // lasts between reloads of the bar.
  std::shared_ptr<QKBottomToolBarItem> updateToolItem_;
  std::shared_ptr<QKBottomToolBarItem> cancelToolItem_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
