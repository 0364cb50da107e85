#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "files/service/QKFileMoveViewControllerProtocol.h"
#include "foundation/util/QKListingPages.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKBreadcrumb.h"

class EntryResponse;
class QKFileCopyRequest;
class QKFileListModel;
class QKFileMoveRequest;
class QKFileOperationResponse;
class QKSpaceNode;

// The modal screen on which the user picks the folder that files are moved,
// copied, uploaded or saved into (moveAction 0 to 3). It browses the spaces
// and their folders 20 at a time, with the path so far in a breadcrumb,
// decides from the folder's rights which buttons work, carries the operation
// out and tells its opener once it has closed after a success. The editions
// give the new-folder button, the action button and the outcome handling.
// Main thread.
class QKFileMoveViewController : public QKBaseTableViewController,
                                 public QKBreadcrumbDelegate,
                                 public virtual QKFileMoveViewControllerProtocol,
                                 public virtual QKUserContextClient {
  QK_OBJECT(QKFileMoveViewController)

 public:
  static constexpr long kRootItemTag = 1000;
  static constexpr long kPageSize = 20;
  using FileRecord = std::shared_ptr<QKFileListModel>;

  explicit QKFileMoveViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  // The lookup's parameters: "moveAction" and "targetFileModels", when given.
  void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  long moveAction() const override { return moveAction_; }
  void setMoveAction(long action) override { moveAction_ = action; }
  const FileRecords& targetFileModels() const override { return targetFileModels_; }
  void setTargetFileModels(FileRecords files) override { targetFileModels_ = std::move(files); }
  const FileRecord& destinationFileModel() const override { return destinationFileModel_; }
  void setDestinationFileModel(FileRecord folder) override { destinationFileModel_ = std::move(folder); }
  const std::optional<std::string>& exchangeTaskId() const override { return exchangeTaskId_; }
  void setExchangeTaskId(std::optional<std::string> id) override { exchangeTaskId_ = std::move(id); }
  const std::optional<std::string>& exchangeSpace() const override { return exchangeSpace_; }
  void setExchangeSpace(std::optional<std::string> space) override { exchangeSpace_ = std::move(space); }
  bool isLockedIfSetDestination() const override { return locked_; }
  void setLockedIfSetDestination(bool locked) override { locked_ = locked; }
  const std::optional<std::string>& targetFileLocalPath() const override { return localPath_; }
  void setTargetFileLocalPath(std::optional<std::string> path) override { localPath_ = std::move(path); }
  const std::vector<std::string>& targetFileLocalPathArray() const override { return localPaths_; }
  void setTargetFileLocalPathArray(std::vector<std::string> paths) override {
    localPaths_ = std::move(paths);
  }
  void setDidCancelBlock(std::function<void()> block) override { didCancelBlock_ = std::move(block); }
  void setDidDismissAfterFinishActionBlock(std::function<void(long)> block) override {
    didDismissAfterFinishActionBlock_ = std::move(block);
  }

  // What the screen shows now.
  const FileRecord& fileModel() const { return fileModel_; }
  const std::vector<FileRecord>& fileModels() const { return fileModels_; }
  int64_t pageIndex() const { return pages_.pageIndex(); }
  bool isRootPage() const { return isRootPage_; }
  const std::shared_ptr<QKBreadcrumb>& breadCrumbView() const { return breadCrumbView_; }
  const std::shared_ptr<platform::UIBarButtonItem>& goBackButton() const { return goBackButton_; }
  const std::shared_ptr<platform::UIButton>& createDirButton() const { return createDirButton_; }
  const std::shared_ptr<platform::UIButton>& moveOrCopyButton() const { return moveOrCopyButton_; }
  const std::shared_ptr<platform::UIView>& bottomToolBar() const { return bottomToolBar_; }

  void viewDidLoad() override;
  void prepare() override;
  void placeSubViews() override;
  void viewDidLayoutSubviews() override;

  // The editions' buttons and outcomes; the base does nothing.
  virtual void createDirButtonTaped() {}
  virtual void moveOrCopyButtonTaped() {}
  virtual void handleMoveCompleteWithResponse(const std::shared_ptr<QKFileOperationResponse>&) {}
  virtual void handleCopyCompleteWithResponse(const std::shared_ptr<QKFileOperationResponse>&) {}

  void breadcrumbDidChangedWithCurrentItem(QKBreadcrumb&,
                                           const std::shared_ptr<QKBreadcrumbItem>& item) override;
  void didStartRefresh() override { requestLatestFileList(); }
  void didStartLoadMoreIsComplete(bool) override { requestPreviousFileList(); }
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  // The empty folder's picture lies on the table, leaving the breadcrumb
  // and the bottom bar's buttons in reach.
  std::shared_ptr<platform::UIView> attechedContainerView() override { return tableView(); }

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table, const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(
      platform::UITableView&, const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

  void requestLatestFileList();
  void requestPreviousFileList();
  // Closes (popped when stacked, else dismissed), then tells the opener.
  void didCopyOrMoveSucced();

 protected:
  const std::shared_ptr<QKFileMoveRequest>& fileMoveRequest();
  const std::shared_ptr<QKFileCopyRequest>& fileCopyRequest();
  // Starts a move (or copy) of the targets into the folder shown when the
  // rules allow it, else the refusal toast; the progress shows meanwhile.
  void startMove(bool ignoreShare, std::optional<bool> autoRename);
  void startCopy(std::optional<bool> autoRename, const std::string& refusal);
  // Sends the one local path (or, with `several`, the list) to the
  // transmission service and closes.
  void handUploadOver(bool several);
  // The retry alert of a refused operation: only "determine" runs `retry`.
  void showRetryAlert(const std::optional<std::string>& message, std::function<void()> retry);
  // Hides the progress, then runs `then` once it has gone.
  void afterProgressHidden(std::function<void()> then);
  // Where the editions show toasts: the picker's view (public) or the
  // window (private).
  virtual void toast(const std::optional<std::string>& message);
  virtual std::vector<std::shared_ptr<QKSpaceNode>> spaceNodes() const;
  void naviPopBackWithCompletion(std::function<void()> completion);

  // What the chooser of a location (which browses the same way) changes.
  virtual std::optional<std::pair<std::string, std::string>> titleAndActionKeys() const;
  virtual std::string rootItemTitle() const;
  virtual std::string listingContentType() const { return "dir"; }
  // The picker lists a folder whose neid is "0" by its path alone.
  virtual bool sendsZeroNeid() const { return false; }
  // After a first page that failed: the picker drops the rows shown.
  virtual bool keepsRowsAfterListingError() const { return false; }
  // Whether load-more stays offered after a further page of `pageRows`.
  virtual bool offersMoreAfterNextPage(size_t pageRows) const;
  virtual bool actionAllowedOn(const FileRecord& folder) const;
  virtual void folderRowTapped(const FileRecord& record);
  void pushFolderItem(const FileRecord& folder, const std::string& title);
  static std::string lastComponent(const std::string& path);

 private:
  void layoutFrames();
  void prepareData();
  void showHomeMenuList();
  void showFileListWithFileModel(const FileRecord& folder);
  using PageCompletion =
      std::function<void(const std::shared_ptr<EntryResponse>&, const std::optional<std::vector<FileRecord>>&)>;
  // The ticket's page of the folder shown; the answer of a ticket no
  // longer current (another folder, a refresh) is dropped unseen.
  void requestFilesWithOffset(const QKListingPages::Ticket& ticket, PageCompletion completion);
  void handleFirstPage(const QKListingPages::Ticket& ticket,
                       const std::shared_ptr<EntryResponse>&,
                       const std::optional<std::vector<FileRecord>>&);
  void handleNextPage(const QKListingPages::Ticket& ticket,
                      const std::shared_ptr<EntryResponse>&,
                      const std::optional<std::vector<FileRecord>>&);
  void setIsRootPage(bool root);
  void reloadView();
  void reloadNavButtons();
  void reloadBottomBar();
  void showActionButtonState();

  long moveAction_ = 0;
  FileRecords targetFileModels_;
  FileRecord destinationFileModel_;
  std::optional<std::string> exchangeTaskId_;
  std::optional<std::string> exchangeSpace_;
  bool locked_ = false;
  std::optional<std::string> localPath_;
  std::vector<std::string> localPaths_;
  std::function<void()> didCancelBlock_;
  std::function<void(long)> didDismissAfterFinishActionBlock_;

  FileRecord fileModel_;
  std::vector<FileRecord> fileModels_;
  // The listing takes offsets; its pages count from 0.
  QKListingPages pages_{kPageSize, 0};
  bool isRootPage_ = true;
  std::shared_ptr<QKFileMoveRequest> fileMoveRequest_;
  std::shared_ptr<QKFileCopyRequest> fileCopyRequest_;
  std::shared_ptr<QKBreadcrumb> breadCrumbView_;
  std::shared_ptr<platform::UIBarButtonItem> goBackButton_;
  std::shared_ptr<platform::UIView> bottomToolBar_;
  std::shared_ptr<platform::UIButton> createDirButton_;
  std::shared_ptr<platform::UIButton> moveOrCopyButton_;
};

// This configuration's edition: the new folder through a name alert, toasts
// in the window, the shared-file retry of a move and the exchange save.
class QKFileMoveViewControllerVersionPrivate : public QKFileMoveViewController {
  QK_OBJECT(QKFileMoveViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  void createDirButtonTaped() override;
  void moveOrCopyButtonTaped() override;
  void handleMoveCompleteWithResponse(const std::shared_ptr<QKFileOperationResponse>&) override;
  void handleCopyCompleteWithResponse(const std::shared_ptr<QKFileOperationResponse>&) override;
  // The name the user typed into the new-folder alert.
  void createFolderWithName(const std::string& typed);

 private:
  std::shared_ptr<platform::Object> newFolderAlertHandler_;

 public:
  explicit QKFileMoveViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileMoveViewController(context) {}
};

// The public cloud's edition: the new-folder dialog, renaming on a name
// clash and toasts in the picker's view.
class QKFileMoveViewControllerVersionPublic : public QKFileMoveViewController {
  QK_OBJECT(QKFileMoveViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void createDirButtonTaped() override;
  void moveOrCopyButtonTaped() override;
  void handleMoveCompleteWithResponse(const std::shared_ptr<QKFileOperationResponse>&) override;
  void handleCopyCompleteWithResponse(const std::shared_ptr<QKFileOperationResponse>&) override;

 protected:
  void toast(const std::optional<std::string>& message) override;

 public:
  explicit QKFileMoveViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileMoveViewController(context) {}
};
