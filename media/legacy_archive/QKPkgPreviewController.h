/*
 * Declares a table screen that is its own data source and delegate, and also the delegate of the
 * breadcrumb and of the folder picker. The rows come straight from pkgFileArray_, while the picked
 * entries sit apart in selectPkgFileArray_; both hold shared pointers, so one entry can be in the
 * two at once. A running task is described by progress_, finishTask_, progressBarShown_ and
 * taskGeneration_ together, so a change to how tasks start or end has to keep those four in step.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/util/QKListingPages.h"
#include "media/legacy_archive/QKPkgPreviewControllerProtocol.h"
#include "media/legacy_archive/QKPkgViews.h"
#include "media/legacy_archive/QKSelectExtractController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKBreadcrumb.h"
#include "ui/screens/QKProgressView.h"
#include "ui/screens/QKRefreshFooter.h"

// Forward declarations are enough here because the header holds these types through shared_ptr
// alone; code that reads an entry's fields has to include the model's own header.
class QKPkgFileModel;
class ErrorInfo;

// The older screen of an archive on the server: its entries level by level
// with a breadcrumb bar, picked entries (or the level's) unpacked into a
// server folder or for the download list, an entry previewed as a web page.
// Server work goes through QKPkgManager; replies hold the screen weakly, and
// its polls end with it. Main thread only.
class QKPkgPreviewController : public QKBaseBackViewController,
                               public QKPkgPreviewControllerProtocol,
                               public platform::UITableViewDataSource,
                               public platform::UITableViewDelegate,
                               public QKBreadcrumbDelegate,
                               public QKSelectExtractControllerDelegate,
                               public virtual QKUserContextClient {
  QK_OBJECT(QKPkgPreviewController)

 public:
  using FileModel = std::shared_ptr<QKFileListModel>;
  using Files = std::vector<std::shared_ptr<QKPkgFileModel>>;
  // Feeds pages_ below, so the paging state and this constant cannot drift apart.
  static constexpr int64_t kPageSize = 50;
  static constexpr long kRootTag = 1000;
  static constexpr platform::CGFloat kBarHeight = 38;
  static constexpr platform::CGFloat kBottomHeight = 74;
  // Unsigned like progress_, so the two compare without a sign conversion.
  static constexpr unsigned long kTickTop = 70;

  std::string currentVersion() const override { return "Default"; }
  // The constructors are the inherited QKUserContextClient ones, so the screen's parameters arrive
  // in this separate step.
  void initWithParams(const platform::Dictionary& params);
  // Hands out a reference to the member: copy the pointer to keep the model past a later
  // setFileModel. It is null until a model is set.
  const FileModel& fileModel() const override { return fileModel_; }
  // Just swaps the pointer. The rows, the picks and the paging state stay as they were, so a new
  // model needs its own reload.
  void setFileModel(FileModel model) override { fileModel_ = std::move(model); }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void naviPopBack() override;

  // The section is ignored and a row number is an index into pkgFileArray_. Reload the table
  // whenever that array changes, or the table may ask for a row past its end.
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override {
    return static_cast<long>(pkgFileArray_.size());
  }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView&,
                                                                            const platform::NSIndexPath&) override;
  // Fixed for folders and files alike. In QKPkgPreviewCell's file layout, 15 points above the name
  // and 8 below it leave at most 44 of the 67 for the two labels.
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override {
    return 67;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override;
  void breadcrumbDidChangedWithCurrentItem(QKBreadcrumb&, const std::shared_ptr<QKBreadcrumbItem>& item) override;
  void selectExtractControllerDidDismissedWithSelectedFileModel(QKSelectExtractController&,
                                                               const FileModel& folder) override;

  void extractButtonTaped();
  void jumpSelectPathTaped();
  void handleDlTask();
  void handleExtractTask();
  void dlPkgTask(const std::string& password);
  void extractPkgTask(const std::string& password);
  void setProgress();

  // A reference to the live array, as with the picks below: take a copy before doing anything that
  // may refill the list during a loop.
  const Files& pkgFileArray() const { return pkgFileArray_; }
  const Files& selectPkgFileArray() const { return selectPkgFileArray_; }
  // An unset value and an empty string are different states here, so test the optional itself
  // before reading it.
  const std::optional<std::string>& metaUrlString() const { return metaUrlString_; }
  int64_t pageIndex() const { return pages_.pageIndex(); }
  unsigned long progress() const { return progress_; }
  bool finishTask() const { return finishTask_; }
  const FileModel& selectFileModel() const { return selectFileModel_; }
  // The view pointers start out null, so callers must check them before the screen has built its
  // views.
  const std::shared_ptr<platform::UITableView>& pkgTableView() const { return pkgTableView_; }
  const std::shared_ptr<platform::UIButton>& extractButton() const { return extractButton_; }
  const std::shared_ptr<QKPkgProgressView>& pkgProgressView() const { return pkgProgressView_; }
  const std::shared_ptr<platform::UIButton>& jumpSelectPathButton() const { return jumpSelectPathButton_; }
  const std::shared_ptr<QKBreadcrumb>& breadCrumbView() const { return breadCrumbView_; }
  const std::shared_ptr<platform::UIView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<QKPkgLoadingView>& pkgLoadingView() const { return pkgLoadingView_; }
  const std::shared_ptr<QKProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<QKRefreshFooter>& loadMoreFooter() const { return loadMoreFooter_; }
  bool progressBarShown() const { return progressBarShown_; }

 private:
  void prepare();
  void placeSubviews();
  void _prepareData();
  void _requestFileList();
  void _requestMoreFileList();
  void _showFileListWith(const std::shared_ptr<QKPkgFileModel>& folder);
  void _showRootFileList();
  void usePullToLoadMore();
  void loadMoreCompleted();
  void endLoadMore();
  void createSelectTaskAlert();
  // The flag travels beside the text so that a cancelled prompt can be told from one confirmed
  // with nothing typed.
  void creatPasswordAlert(std::function<void(bool cancelled, const std::string&)> completion);
  void _showPasswordInputAlertViewWithCompletion(std::function<void(bool cancelled, const std::string&)> completion);
  void setFinishDlTask();
  void setFinishExtractTask();
  void _hidePkgProgressView(bool hide);
  void _handleFileSelectedAtIndexPath(const platform::NSIndexPath& path);
  void _willPreviewPackageFileWithPackageFileModel(const std::shared_ptr<QKPkgFileModel>& file,
                                                   const std::string& password);
  void _previewPackageFileWithPreviewURL(const std::shared_ptr<platform::NSURL>& url, const std::string& fileName);
  // The entries an action works on: the picked ones, else the level's.
  Files workingEntries() const;
  // The bar shown and ticking from 0 for a new task.
  std::weak_ptr<QKPkgPreviewController> beginTask();
  // Both setFinishDlTask and setFinishExtractTask fit the finish parameter, so one ending can
  // serve either kind of task. A member pointer keeps no object alive; it needs a living screen to
  // be called on.
  void taskEnded(bool succeeded, const std::shared_ptr<ErrorInfo>& error, void (QKPkgPreviewController::*finish)());
  void taskFailed(const std::shared_ptr<ErrorInfo>& error);
  void updateExtractButton();
  // Two kinds of "nothing" are possible: an empty optional carries no owner at all, while an
  // expired weak pointer says that there was one and it is gone.
  std::optional<std::weak_ptr<const platform::Object>> pollOwner();

  bool finishTask_ = false;
  FileModel fileModel_;
  std::optional<std::string> metaUrlString_;
  std::shared_ptr<platform::UITableView> pkgTableView_;
  Files pkgFileArray_;
  std::shared_ptr<platform::UIView> bottomBackView_;
  std::shared_ptr<platform::UIButton> extractButton_;
  // Entries here also carry their own isPkgSelected flag, which is what a cell reads when it is
  // filled. Change the flag and this array together, or the ticks shown will not match the entries
  // worked on.
  Files selectPkgFileArray_;
  std::shared_ptr<QKPkgProgressView> pkgProgressView_;
  unsigned long progress_ = 0;
  FileModel selectFileModel_;
  std::shared_ptr<platform::UIButton> jumpSelectPathButton_;
  std::shared_ptr<QKBreadcrumb> breadCrumbView_;
  std::shared_ptr<platform::UIView> backgroundView_;
  std::shared_ptr<platform::UIImageView> emptyImageView_;
  std::shared_ptr<platform::UILabel> emptyLabel_;
  std::shared_ptr<QKPkgLoadingView> pkgLoadingView_;
  // The archive's listing takes offsets; its pages count from 0.
  QKListingPages pages_{kPageSize, 0};
  // Not the same as pkgProgressView_ above, which is the percentage bar from QKPkgViews.
  std::shared_ptr<QKProgressView> progressView_;
  std::shared_ptr<QKRefreshFooter> loadMoreFooter_;
  bool progressBarShown_ = false;
  // A new task's ticks replace the old one's.
  uint64_t taskGeneration_ = 0;

 public:
  using QKUserContextClient::QKUserContextClient;
};
