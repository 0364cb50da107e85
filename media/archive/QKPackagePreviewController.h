/*
 * Declares the screen that shows one folder of a server-side archive at a time and offers preview
 * and unzip actions on its entries. The row count and the empty state both read displayedFiles_,
 * so that list has to be up to date before the table is asked to reload. Server work goes through
 * the helper in unzipOnlineHelper_, and its outcomes come back through the unzipHelper callbacks
 * as a result or an error. The inline setters just store their value, so the archive's model has
 * to be in place before the screen shows.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/archive/QKExtractProgressViews.h"
#include "media/archive/QKPackagePreviewCell.h"
#include "media/archive/QKUnzipOnlineHelper.h"
#include "media/archive/QKUnzipOnlineViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "preview/QKPreviewViewControllerProtocols.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKBreadcrumb.h"
#include "ui/screens/QKEmptySet.h"
#include "ui/screens/QKRefreshFooter.h"

// Forward declarations are enough because this header only holds and passes shared pointers to
// these models. Code that reads a model's members has to include that model's own header.
class QKExtractModel;
class QKFileListModel;
class QKPackageModel;

// The inside of an archive on the server, folder by folder, 50 entries a
// page, without downloading it: entries preview on the server, ticked
// entries (or the whole archive) unzip into a server folder or for the
// download list. The password of an encrypted archive is asked when an
// action needs it and kept in memory while the screen lives. Main thread
// only.
class QKPackagePreviewController : public QKBaseBackViewController,
                                   public QKPackagePreviewControllerProtocol,
                                   public platform::UITableViewDataSource,
                                   public platform::UITableViewDelegate,
                                   public QKBreadcrumbDelegate,
                                   public QKPackagePreviewCellDelegate,
                                   public QKUnzipOnlineHelperDelegate,
                                   public QKEmptySetDataSource,
                                   public QKEmptySetDelegate,
                                   public QKUnzipOnlineViewControllerDelegate,
                                   public virtual QKUserContextClient {
  QK_OBJECT(QKPackagePreviewController)

 public:
  using FileModel = std::shared_ptr<QKFileListModel>;
  using Entry = std::shared_ptr<QKExtractModel>;
  using Entries = std::vector<Entry>;
  using ErrorRef = std::shared_ptr<ErrorInfo>;

  // A folder of 120 entries therefore takes three pages, of 50, 50 and 20 entries.
  static constexpr long kPageSize = 50;
  static constexpr platform::CGFloat kBreadcrumbHeight = 38;
  static constexpr platform::CGFloat kBottomHeight = 73;
  // Returned for each row whatever its entry, so a cell layout that needs more than 67 points has
  // to raise this value as well.
  static constexpr platform::CGFloat kRowHeight = 67;
  static constexpr platform::CGFloat kStripHeight = 35;
  // A tag identifies a view only while it is unique in the view tree being searched, so no other
  // view on this screen should take 7777 or 8888.
  static constexpr long kUnzipButtonTag = 7777;
  static constexpr long kTipsLabelTag = 8888;
  // The kinds of action a password prompt goes on with.
  enum ActionType : long { kUnzipOnline = 1, kUnzipAndDownload = 2, kPreviewEntry = 3 };

  // QKUserContextClient is a virtual base, so the most derived class constructs it. A subclass of
  // this controller has to pass the context to that base itself; the one handed on here would not
  // reach it.
  explicit QKPackagePreviewController(std::shared_ptr<const QKUserContext> context);
  ~QKPackagePreviewController() override;

  // Set by the opener before the screen shows.
  const FileModel& fileModel() const { return fileModel_; }
  // Only replaces the pointer. Nothing is requested or redrawn, so a call made while the screen is
  // up leaves the old listing in the table.
  void setFileModel(FileModel model) { fileModel_ = std::move(model); }
  const FileModel& parentFileModel() const { return parentFileModel_; }
  void setParentFileModel(FileModel model) { parentFileModel_ = std::move(model); }
  bool hideBottomView() const { return hideBottomView_; }
  // Stores the flag alone; a bottom bar that already exists is not touched by this call.
  void setHideBottomView(bool hide) { hideBottomView_ = hide; }
  std::string currentVersion() const override { return "Default"; }
  // From preview dispatch: the archive, its folder, and the exchange space.
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override;

  bool currentFileModelDownloadable() const { return currentFileModelDownloadable_; }
  const std::shared_ptr<QKPackageModel>& package() const { return package_; }
  // A reference to the live list, not a snapshot: it changes with the screen and ends with the
  // controller. Copy it to keep the entries across an asynchronous step.
  const Entries& displayedFiles() const { return displayedFiles_; }
  const Entries& selectedFiles() const { return selectedFiles_; }
  const std::string& parentPath() const { return parentPath_; }
  bool passwordCacheCorrect() const { return passwordCacheCorrect_; }
  // An empty password counts as none: both an unset cache and "" give false, while "a1" gives
  // true. Whether the cached password is right is a separate question, answered by
  // passwordCacheCorrect().
  bool hasPasswordCache() const { return passwordCache_ && !passwordCache_->empty(); }
  const std::optional<std::string>& previewType() const { return previewType_; }
  const FileModel& onlineUnzipDestinationFileModel() const { return onlineUnzipDestinationFileModel_; }
  bool UIProcessing() const { return UIProcessing_; }
  bool downloadUIProcessing() const { return downloadUIProcessing_; }
  bool uploadUIProcessing() const { return uploadUIProcessing_; }
  const std::shared_ptr<QKUnzipOnlineHelper>& unzipOnlineHelper() const { return unzipOnlineHelper_; }
  const std::shared_ptr<platform::UITableView>& fileListTableView() const { return fileListTableView_; }
  const std::shared_ptr<QKBreadcrumb>& breadcrumbView() const { return breadcrumbView_; }
  const std::shared_ptr<QKExtractContentView>& extractContentView() const { return extractContentView_; }
  const std::shared_ptr<QKPackagePreviewExtractingView>& previewExtractingView() const { return previewExtractingView_; }
  const std::shared_ptr<QKUnzipProgressView>& unzipProgressView() const { return unzipProgressView_; }
  const std::shared_ptr<platform::UIView>& tipsView() const { return tipsView_; }
  const std::shared_ptr<platform::UIView>& bottomActionView() const { return bottomActionView_; }
  const std::shared_ptr<QKRefreshFooter>& refreshFooter() const { return refreshFooter_; }
  // Returned by value, as is the label below, because no field of this class holds either view.
  std::shared_ptr<platform::UIButton> unzipButton() const;
  std::shared_ptr<platform::UILabel> tipsLabel() const;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // Table.
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override {
    // The section number is ignored, so the table has to have a single section; with two, the same
    // entries would be listed twice.
    return static_cast<long>(displayedFiles_.size());
  }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView&,
                                                                            const platform::NSIndexPath&) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override;

  // Empty state.
  std::shared_ptr<platform::UIView> attechedContainerViewForEmptySet(platform::UIViewController&) override;
  // Worked out from the list at the moment of the call. The list starts out empty, so the answer
  // is also true before the first listing has arrived, not just for a folder without entries.
  std::optional<bool> isEmptyForEmptySet(platform::UIViewController&) override { return displayedFiles_.empty(); }
  std::shared_ptr<platform::NSAttributedString> titleForEmptySet(platform::UIViewController&) override;
  std::shared_ptr<platform::UIImage> imageForEmptySet(platform::UIViewController&) override;

  void breadcrumbDidChangedWithCurrentItem(QKBreadcrumb&, const std::shared_ptr<QKBreadcrumbItem>& item) override;
  void packagePreviewCell(QKPackagePreviewCell& cell, bool handleCellSelection) override;
  void unzipOnlineViewControllerUnzipTo(const FileModel& folder) override;

  // The driver's callbacks.
  void unzipHelperDidGeneratePackageModel(const std::shared_ptr<QKPackageModel>& package) override;
  // The path names the folder the listing was asked for. Requests are not cancelled when the user
  // moves on, so a late answer may belong to a folder other than parentPath_. The path can be
  // unset when the helper no longer knows the task.
  void unzipHelperDidFinishExtraction(const std::optional<Entries>& entries, const std::optional<std::string>& path,
                                      const ErrorRef& error) override;
  // A null error means the job ended, not that each entry was unzipped: 8 successes and 2 failures
  // arrive without an error. Either count may be unset even then, if the server left it out.
  void unzipHelperDidFinishOnlineUnzip(const ErrorRef& error, std::optional<int64_t> numberOfSuccess,
                                       std::optional<int64_t> numberOfFailure) override;
  void unzipHelperReadyToDownloadFiles() override;
  void unzipHelperFailedToDownloadFiles(const ErrorRef& error) override;
  void unzipHelperDidReceivedPreviewError(const ErrorRef& error) override;
  // Comes before the preview address, possibly unset, and does not promise success: the steps that
  // follow can still end in unzipHelperDidReceivedPreviewError.
  void unzipHelperDidReceivedPreviewType(const std::optional<std::string>& type) override;
  void unzipHelperDidReceivedPreviewUrl(const std::string& url) override;

  // Steps.
  void setupBreadcrumb();
  void showExtractContentView();
  void hideExtractContentView();
  void resumeExtractAnimating();
  void showFileList();
  void loadMoreExtracts();
  void updateRefreshFooterWithFileCount(long count);
  void enterFolder(const Entry& entry);
  // Accepts each entry, a null one included, so no file type is turned away here. A type the
  // server cannot show comes back later as a preview error.
  static bool isKindOfSupportedToPreview(const Entry&) { return true; }
  void previewOnlineWithFileModel(const Entry& entry);
  void unzipFile();
  void alertUnzipTo();
  void unzipAndDownload();
  void unzipOnline();
  bool passwordRequired() const;
  void alertInputPasswordForUnzipType(long type, const platform::ObjectPtr& object);
  // Takes the same type and object as the password prompt above, so what the prompt was opened
  // with can be handed on unchanged once a password is there.
  void continueActionWithType(long type, const platform::ObjectPtr& object);
  void extractFile(const FileModel& file, const std::optional<std::string>& password, QKNetWorkRecords::ExtractRange range,
                   const std::string& parentPath);
  void resetTableViewSelection();
  static bool passwordWrongError(const ErrorRef& error);
  static bool multiplePasswordError(const ErrorRef& error);
  static platform::NSAttributes normalTextAttributes();
  static platform::NSAttributes highlightTextAttributes();
  std::shared_ptr<platform::NSAttributedString> onlineUnzipResultMessageWithErrorInfo(
      const ErrorRef& error, std::optional<int64_t> numberOfSuccess, std::optional<int64_t> numberOfFailure) const;
  void showToastWithError(const ErrorRef& error);
  void showUnzipProgressView();
  void closeUnzipProgressView(bool animated);
  void startUnzipProgressingWithText(const std::string& text);
  void showTipsViewWithMessage(const std::shared_ptr<platform::NSAttributedString>& message);
  void closeTipsView(bool animated);
  // Fixes the animation flag, which leaves a method without arguments that can serve as a tap
  // action.
  void closeTipsViewAction() { closeTipsView(true); }
  void redirectToPath();
  void showPreviewExtractingView();
  void hidePreviewExtractingView();
  void updateBottomActionView();

 private:
  void layoutStrips();
  void makeBottomActionView();
  void makeTipsView();
  void stopUnzipProgressing();
  // A repeating main-queue tick from 0 by `step` until 0.9.
  struct Ticker;
  // The caller has to keep the returned pointer, since runTick receives only a weak one and does
  // not own the ticker. extractTicker_ and unzipTicker_ are the owners, one for each progress
  // display.
  std::shared_ptr<Ticker> startTicker(float step, std::function<void(float)> show);
  static void runTick(const std::weak_ptr<Ticker>& ticker);

  FileModel fileModel_;
  FileModel parentFileModel_;
  bool hideBottomView_ = false;
  bool currentFileModelDownloadable_ = false;
  // The helper's pending steps hold only weak references to it. Releasing this pointer therefore
  // ends a running poll without a further callback, and a progress view waiting for one has to be
  // closed by other means.
  std::shared_ptr<QKUnzipOnlineHelper> unzipOnlineHelper_;
  std::shared_ptr<QKPackageModel> package_;
  Entries displayedFiles_;
  Entries selectedFiles_;
  // Folder inside the archive, not on the server's drive; "/" is the archive's top level.
  std::string parentPath_ = "/";
  std::optional<std::string> passwordCache_;
  // Kept apart from the password because a cached one may still be unproven. Replacing the
  // password makes an earlier true out of date.
  bool passwordCacheCorrect_ = false;
  std::optional<std::string> previewType_;
  // One entry here but a list below, matching the helper's calls: a preview takes a single entry,
  // an unzip for download takes several.
  Entry previewTaskObjectCache_;
  Entries downloadTaskObjectCache_;
  FileModel onlineUnzipDestinationFileModel_;
  bool UIProcessing_ = false;
  bool downloadUIProcessing_ = false;
  bool uploadUIProcessing_ = false;
  std::shared_ptr<platform::UITableView> fileListTableView_;
  std::shared_ptr<QKBreadcrumb> breadcrumbView_;
  std::shared_ptr<QKExtractContentView> extractContentView_;
  std::shared_ptr<QKPackagePreviewExtractingView> previewExtractingView_;
  std::shared_ptr<QKUnzipProgressView> unzipProgressView_;
  std::shared_ptr<platform::UIView> tipsView_;
  std::shared_ptr<platform::UIView> bottomActionView_;
  std::shared_ptr<QKRefreshFooter> refreshFooter_;
  std::shared_ptr<Ticker> extractTicker_;
  std::shared_ptr<Ticker> unzipTicker_;
  // Heights of the strips above the breadcrumb bar.
  platform::CGFloat tipsHeight_ = 0;
  // Zero means the strip takes no room, which is how both heights start.
  platform::CGFloat unzipStripHeight_ = 0;
};
