#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMediator.h"
#include "files/model/QKFilesViewControllerProtocol.h"
#include "foundation/ui/QKViewControllerHelper.h"
#include "foundation/util/QKListingModel.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKActionSheetItem.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/screens/QKBottomToolBarItem.h"
#include "ui/screens/QKPopoverMenuController.h"
#include "ui/widgets/QKSegmentedView.h"
#include "ui/widgets/QKSelectableTableView.h"

class EntryResponse;
class ErrorInfo;
class QKFileExchange;
class QKFileListModel;
class QKSpaceNode;

// The Files tab: the root screen shows the user's spaces in a strip above
// the listing of the selected space; every folder opened below it is a new
// screen of this class pushed onto the tab's stack. Folders are listed 50
// entries a page in the stored sort order. Selection mode checks rows and
// brings up the bottom tool bar; each row's more button opens the entry's
// action sheet. The editions fill the hooks marked "edition": the base does
// nothing there or answers empty. Only the answer of the latest page-1
// request replaces the rows, so a late answer for a space or folder no
// longer shown changes nothing. Main thread only.
class QKFilesViewController : public QKBaseTableViewController,
                              public QKSelectableTableViewDataSource,
                              public QKSelectableTableViewDelegate,
                              public QKSegmentedViewDelegate,
                              public QKPopoverMenuControllerDataSource,
                              public QKPopoverMenuControllerDelegate,
                              public QKBottomToolBarDataSource,
                              public QKBottomToolBarDelegate,
                              public QKActionSheetDataSource,
                              public QKActionSheetDelegate,
                              public QKLargeNavigationBarFrameObserving,
                              public virtual QKFilesViewControllerProtocol,
                              public virtual QKUserContextClient {
  QK_OBJECT(QKFilesViewController)

 public:
  using FileRecord = std::shared_ptr<QKFileListModel>;
  using FileRecords = std::vector<FileRecord>;
  using Item = std::shared_ptr<QKActionSheetItem>;
  using BarItem = std::shared_ptr<QKBottomToolBarItem>;
  // (reply, models): no reply without a network; no models for an error.
  using PageCompletion = std::function<void(const std::shared_ptr<EntryResponse>& response,
                                            const std::optional<FileRecords>& models)>;

  // The edition steps act for the screen with its user's facade.
  using QKUserContextClient::userFacade;

  static constexpr int64_t kPageSize = 50;
  static constexpr const char* kFileListNeedRefreshNotification =
      "kQKFileListNeedRefreshNotification";
  static constexpr const char* kLoginOutNotification = "kLoginOutNotification";
  static constexpr const char* kSettingProtocol = "QKSettingViewControllerProtocol";
  static constexpr const char* kPreviewProtocol = "QKPreviewServiceProtocol";
  static constexpr const char* kFileServiceProtocol = "QKFileServiceProtocol";
  static constexpr const char* kExchangeControllerClass = "QKFileExchangeController";
  // Shown where a feature's service is not part of this program.
  static constexpr const char* kUnavailableKey = "This feature is not available yet";

  explicit QKFilesViewController(std::shared_ptr<const QKUserContext> context);
  ~QKFilesViewController() override;
  // The lookup's factory: registers the observers.
  void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  // The protocol ------------------------------------------------------------------------
  void setRootPathType(const std::string& pathType) override;
  bool isRootStyle() const override { return rootStyle_; }
  // Also the large-title preference.
  void setRootStyle(bool rootStyle) override;
  const FileRecord& currentFileModel() const override { return currentFileModel_; }
  // Recomputes isRootDirectry.
  void setCurrentFileModel(FileRecord folder) override;
  const FileRecord& parentFileModel() const override { return parentFileModel_; }
  void setParentFileModel(FileRecord folder) override { parentFileModel_ = std::move(folder); }
  bool needRefresh() const override { return needRefresh_; }
  void setNeedRefresh(bool needRefresh) override { needRefresh_ = needRefresh; }

  // Listing state ------------------------------------------------------------------------
  bool isRootDirectry() const { return isRootDirectry_; }
  int64_t pageIndex() const { return listing_.pageIndex(); }
  const FileRecords& fileModels() const { return listing_.records(); }
  // The paging state the rows are drawn from.
  const QKListingModel<FileRecord>& listing() const { return listing_; }
  double navigationBarHeiht() const { return navigationBarHeiht_; }
  const std::shared_ptr<QKFileExchange>& currentFileExchange() const { return currentFileExchange_; }
  void setCurrentFileExchange(std::shared_ptr<QKFileExchange> exchange) {
    currentFileExchange_ = std::move(exchange);
  }
  bool isEditing() const { return editing_; }

  // The path of the listed folder as the page requests send it.
  // (The older folder list answers these its own way.)
  virtual std::optional<std::string> _currentFilePathType() const;
  virtual std::string _currentFilePath() const;
  virtual std::optional<std::string> _currentNeid() const;
  virtual std::optional<std::string> _currentFrom() const;
  virtual std::optional<std::string> _currentPrefixNeid() const;
  virtual std::string _currentFilePathName() const;

  // Views, made on first use ------------------------------------------------------------------
  std::shared_ptr<QKSelectableTableView> selectableTableView();
  const std::shared_ptr<platform::UIView>& headerView();
  const std::shared_ptr<platform::UIButton>& searchButton();
  const std::shared_ptr<QKSegmentedView>& segmentedControl();
  // Root style: over the list from the view's top down to the strip, so
  // that the list, which reaches under the large-title bar, shows only
  // below its header (the bar and the strip).
  const std::shared_ptr<platform::UIView>& listTopCover();
  const std::shared_ptr<platform::UIBarButtonItem>& editButton();
  const std::shared_ptr<platform::UIBarButtonItem>& sortButton();
  const std::shared_ptr<platform::UIBarButtonItem>& mineButtonItem();
  const std::shared_ptr<platform::UIBarButtonItem>& cancelButtonItem();
  const std::shared_ptr<platform::UIBarButtonItem>& checkAllButtonItem();
  const std::shared_ptr<QKPopoverMenuController>& sortMenu() const { return sortMenu_; }

  // The entry action sheet and its items; single objects per screen, so an
  // edition tells the tapped item by identity.
  const std::shared_ptr<QKActionSheet>& moreActionSheet();
  std::vector<Item>& actionItems() { return actionItems_; }
  const Item& createDeliveryActionItem();
  const Item& commentActionItem();
  const Item& cancelCollectActionItem();
  const Item& collectActionItem();
  const Item& recollectActionItem();
  const Item& downloadActionItem();
  const Item& shareDeliveryActionItem();
  const Item& authoriseManagerActionItem();
  const Item& shareManagerActionItem();
  const Item& shareActionItem();
  const Item& moveActionItem();
  const Item& fileCopyActionItem();
  const Item& renameActionItem();
  const Item& deleteActionItem();
  const Item& versionListActionItem();
  const Item& propertyActionItem();
  const Item& createFileCopyActionItem();
  const Item& vOfficeOnlineEditingItem();
  const Item& wpsOnlineEditingItem();
  const Item& fileExchangeActionItem();
  const Item& fileTimeExchangeActionItem();
  const Item& fileTimeCancelExchangeActionItem();
  const Item& fileReferenceActionItem();
  const Item& openPackageActionItem();

  // The tool bar items (by the screen kit's common types).
  const BarItem& downloadItem();
  const BarItem& collectItem();
  const BarItem& deleteItem();
  const BarItem& fileShareItem();
  const BarItem& fileCopyItem();
  const BarItem& fileMoveItem();
  const BarItem& fileCreateCopyItem();
  const BarItem& fileExchangeItem();

  // Edition: the stored tool bar, which the base never makes.
  virtual std::shared_ptr<QKBottomToolBar> bottomToolBar();
  void setBottomToolBar(std::shared_ptr<QKBottomToolBar> bar) { bottomToolBar_ = std::move(bar); }

  // Lifecycle -----------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void prepare() override;
  void placeSubViews() override;
  void _prepareData();
  void qk_largeNavigationBarFrameChangedWithFrame(const platform::CGRect& frame) override;

  // Requests ------------------------------------------------------------------------------
  // Page 1; replaces the rows.
  void requestLatestFiles();
  // The next page; appends.
  void requestPreviousFiles();
  void requestFilesWithOffset(int64_t offset, PageCompletion completion);
  // The loading state, then page 1.
  void _refreshFilesData();
  void _reloadTableViewData();

  // Edition: a page-1 reply (none without a network) has come, before it is
  // read; the base does nothing.
  virtual void didReceiveFirstPage() {}
  // Edition: the rename prompt's field, before the prompt is shown.
  virtual void prepareRenameField(const std::shared_ptr<platform::UITextField>& field) {
    (void)field;
  }
  // Edition: the listed folder from a reply; the base does nothing.
  virtual void currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) {
    (void)response;
  }
  // Edition: one model per entry of a reply; the base answers none.
  virtual FileRecords fileModelsFromResponse(const std::shared_ptr<EntryResponse>& response) {
    (void)response;
    return {};
  }

  // Screen-kit hooks ---------------------------------------------------------------------
  void didStartRefresh() override;
  void didStartLoadMoreIsComplete(bool complete) override;
  void didReloadData() override;
  bool contentViewCanTouch() override { return true; }
  void didContentViewTouched() override;
  void didReLogin() override;
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;
  std::shared_ptr<platform::UIView> attechedContainerView() override;
  platform::UIEdgeInsets emptySetContentInsets() override;
  bool displayLargeTitle() const override { return rootStyle_; }
  bool refreshHeaderCompatibleWithLargeTitle() override { return rootStyle_; }
  platform::CGFloat refreshControlIgnoredScrollViewContentInsetTop() override {
    return rootStyle_ ? -44 : 0;
  }
  long defaultNavigationBarShadowStyle() const override { return 0; }
  bool shouldChangeNavigationBarShadowStyleWhenScroll() const override { return false; }

  // Selectable table. The plain table's members of the same names stay visible.
  using QKBaseTableViewController::scrollViewDidScroll;
  using QKBaseTableViewController::scrollViewWillBeginDragging;
  using QKBaseTableViewController::tableViewCellForRowAtIndexPath;
  using QKBaseTableViewController::tableViewHeightForRowAtIndexPath;
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&,
                                                                         long section) override;
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table, const platform::NSIndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                         const platform::NSIndexPath& path) override;
  void tableViewDidSelectedCell(QKSelectableTableView&, QKSelectableTableViewCell* cell,
                                const platform::NSIndexPath& path) override;
  void tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) override;
  void tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long state) override;
  void tableViewDidSelectChangedForCell(QKSelectableTableView&, bool checked,
                                        QKSelectableTableViewCell* cell,
                                        const std::optional<platform::NSIndexPath>& path) override;
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&, QKSelectableTableViewCell& cell,
      const platform::NSIndexPath& path) override;
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&, unsigned long index,
                                             QKSelectableTableViewCell& cell,
                                             const std::optional<platform::NSIndexPath>& path) override;
  void scrollViewDidScroll(QKSelectableTableView& table) override;
  void scrollViewWillBeginDragging(QKSelectableTableView& table) override;
  // Outside selection mode: opens the entry of the row.
  void handleSelectCellAtIndexPath(const platform::NSIndexPath& path);
  void _handleMoreButtonTapedForCellAtIndexPath(const platform::NSIndexPath& path);

  // Space strip and sort menu -------------------------------------------------------------
  void segmentedViewDidSelectedItemAtIndex(QKSegmentedView&, long index, bool isTrigger) override;
  std::vector<std::shared_ptr<QKPopoverMenuItem>> menuItemsForPopoverMenuController(
      QKPopoverMenuController&) override;
  void popoverMenuControllerDidDismissedWithSelectMenuItem(
      QKPopoverMenuController&, const std::shared_ptr<QKPopoverMenuItem>& item, long index) override;
  void sortButtonTaped();
  void mineButtonTaped();
  void searchButtonTaped();

  // Selection mode ------------------------------------------------------------------------
  void editButtonTaped();
  void cancelButtonTaped();
  void checkAllButtonTaped();
  void setEditing(bool editing);
  void _handleTableViewSelectStateChanged(unsigned long state);
  void _refreshTitleWithSelectedItems(const FileRecords& items);
  FileRecords _selectedModels();
  // Edition: which tool bar items work for the selection; the base does nothing.
  virtual void refreshBottomToolBar() {}

  // Tool bar (edition: the items; the base offers none) -----------------------------------
  long numberOfItemsAtBottomToolBar(QKBottomToolBar&) override { return 0; }
  BarItem bottomToolBarItemAtIndex(QKBottomToolBar&, long) override { return nullptr; }
  // The base only leaves selection mode; the editions act first.
  void bottomToolBarTapItem(QKBottomToolBar&, const BarItem& item, long index) override;
  bool bottomToolBarTapMoreItem(QKBottomToolBar&) override { return false; }

  // Action sheet --------------------------------------------------------------------------
  long numberOfItemsAtActionSheet(QKActionSheet&) override;
  Item actionSheetItemAtIndex(QKActionSheet&, long index) override;
  // Edition: the dispatch of the tapped item; the base does nothing.
  void actionSheetDidDismissedAfterTapItem(QKActionSheet&, const Item&, long) override {}
  // Edition: fills actionItems for the entry and shows the sheet.
  virtual void showMoreActionSheetWithFileModel(const FileRecord& file) { (void)file; }
  void handleWillResignActiveNotification();
  void handleFileCreatedNotification(const platform::Dictionary& userInfo);

  // One entry -----------------------------------------------------------------------------
  void _downloadFileModel(const FileRecord& file);
  void _collectFileModel(const FileRecord& file, bool collect);
  void _copyFileModel(const FileRecord& file);
  void _moveFileModel(const FileRecord& file);
  void _createCopyFile(const FileRecord& file);
  void _wantDeleteFileModel(const FileRecord& file);
  void _createDeliveryWithFileModel(const FileRecord& file);
  void _shareDeliveryWithFileModel(const FileRecord& file);
  void _showVersionOfFileModel(const FileRecord& file);
  void _showPropertyWithFileModel(const FileRecord& file);
  void _shareManagerFileModel(const FileRecord& file);
  // The prompt: the name without a file's extension, checked by the rights.
  void _renameFileModel(const FileRecord& file);
  void openPackage(const FileRecord& file);
  // The entry lies directly in a space root ("/name").
  static bool packageAtRootPathOfSpaceNode(const FileRecord& file);

  // Lists and the selection ------------------------------------------------------------------
  void _downloadFileModels(const FileRecords& files);
  void _copyFileModels(const FileRecords& files);
  void _moveFileModels(const FileRecords& files);
  void _createCopyFiles(const FileRecords& files);
  // The confirmation; only "determine" goes on to _deleteFileModels.
  void _wantDeleteFileModels(const FileRecords& files);
  void _fileExchangeFileModels(const FileRecords& files);
  void _downloadSelectedFiles();
  void _copySelectedFileModels();
  void _moveSelectedFileModels();
  void _wantDeleteSelectedFileModels();
  void _fileExchangeSelectFileModels();
  void _createDeliveryWithSelectedFileModels();

  // Edition hooks of the actions; the base does nothing ------------------------------------
  virtual void _collectSelectedFilesWithCollectFlag(bool collect) { (void)collect; }
  virtual void _deleteFileModels(const FileRecords& files, bool ignoreShare) {
    (void)files;
    (void)ignoreShare;
  }
  virtual void _commentFileModel(const FileRecord& file) { (void)file; }
  virtual void _renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) {
    (void)file;
    (void)name;
    (void)ignoreShare;
  }

  // What the rename prompt offers: a file's name without its extension, a
  // folder's whole.
  static std::string editableNameOf(const FileRecord& file);
  // The path a rename sends: `folderPath` with one component, the typed name
  // and, for a file whose old name had one, the old extension.
  static std::string renamedPath(const std::string& folderPath, const FileRecord& file,
                                 const std::string& typedName);
  // That path for a typed name the file service's name check accepts; none
  // (after the check's own toast) for one it refuses, so that a hostile name
  // ("a/b", "..") never becomes a path.
  std::optional<std::string> validatedRenamePath(const FileRecord& file,
                                                 const std::string& typedName);

 protected:
  // A toast on the screen's view; none for an empty text.
  void showToast(const std::optional<std::string>& message);
  void showToastWithKey(const char* key);
  // The service of that protocol name, or none with the unavailable toast.
  platform::ObjectPtr serviceOrToast(const char* protocol);
  template <class P>
  std::shared_ptr<P> serviceOrToast() {
    auto service = QKMediator::sharedInstance().service<P>();
    if (!service) showToastWithKey(kUnavailableKey);
    return service;
  }
  // The statistics event of an entry action, before any right check.
  static void recordAction(const FileRecord& file, const char* type);
  void pushScreen(const platform::ObjectPtr& screen);
  virtual void layoutFrames();
  // The bar buttons and title outside selection mode.
  virtual void refreshNavigationBar();
  void setFileModels(FileRecords models) { listing_.setRecords(std::move(models)); }
  double statusBarHeight() const;
  FileRecord fileModelAtIndexPath(const std::optional<platform::NSIndexPath>& path) const;

  std::shared_ptr<QKBottomToolBar> bottomToolBar_;

 private:
  std::shared_ptr<platform::UITableView> makeTableView() override;
  std::vector<std::shared_ptr<QKSpaceNode>> spaceNodes() const;
  using Ticket = QKListingModel<FileRecord>::Ticket;
  void handleFirstPage(const Ticket& ticket,
                       const std::shared_ptr<EntryResponse>& response,
                       const std::optional<FileRecords>& models);
  void handleNextPage(const Ticket& ticket,
                      const std::shared_ptr<EntryResponse>& response,
                      const std::optional<FileRecords>& models);
  void setEditButtonEnabled(bool enabled);
  Item& itemNamed(Item& slot, const char* title, const char* icon, const char* selectedIcon);
  BarItem& barItemOfType(BarItem& slot, long type);

  bool rootStyle_ = false;
  FileRecord currentFileModel_;
  bool isRootDirectry_ = false;
  FileRecord parentFileModel_;
  bool needRefresh_ = false;
  // The rows, the next page and the listing's generation: an answer to a
  // request sent before the latest page-1 request is dropped, and so is a
  // next page asked before the latest refresh.
  QKListingModel<FileRecord> listing_{kPageSize};
  double navigationBarHeiht_ = 96.0;
  double barInset_ = 0;  // the table's top inset under the large-title bar
  std::shared_ptr<QKFileExchange> currentFileExchange_;
  bool editing_ = false;
  bool prepared_ = false;

  std::shared_ptr<platform::UIView> headerView_;
  std::shared_ptr<platform::UIButton> searchButton_;
  std::shared_ptr<QKSegmentedView> segmentedControl_;
  std::shared_ptr<platform::UIView> listTopCover_;
  std::shared_ptr<platform::UIBarButtonItem> editButton_;
  std::shared_ptr<platform::UIBarButtonItem> sortButton_;
  std::shared_ptr<platform::UIBarButtonItem> mineButtonItem_;
  std::shared_ptr<platform::UIBarButtonItem> cancelButtonItem_;
  std::shared_ptr<platform::UIBarButtonItem> checkAllButtonItem_;
  std::shared_ptr<QKPopoverMenuController> sortMenu_;
  std::shared_ptr<QKActionSheet> moreActionSheet_;
  std::vector<Item> actionItems_;

  Item createDeliveryActionItem_, commentActionItem_, cancelCollectActionItem_,
      collectActionItem_, recollectActionItem_, downloadActionItem_, shareDeliveryActionItem_,
      authoriseManagerActionItem_, shareManagerActionItem_, shareActionItem_, moveActionItem_,
      fileCopyActionItem_, renameActionItem_, deleteActionItem_, versionListActionItem_,
      propertyActionItem_, createFileCopyActionItem_, vOfficeOnlineEditingItem_,
      wpsOnlineEditingItem_, fileExchangeActionItem_, fileTimeExchangeActionItem_,
      fileTimeCancelExchangeActionItem_, fileReferenceActionItem_, openPackageActionItem_;
  BarItem downloadItem_, collectItem_, deleteItem_, fileShareItem_, fileCopyItem_, fileMoveItem_,
      fileCreateCopyItem_, fileExchangeItem_;
};
