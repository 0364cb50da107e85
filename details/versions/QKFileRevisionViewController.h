#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "details/versions/QKMilestoneTagInput.h"
#include "files/service/QKFileRevisionViewControllerProtocol.h"
#include "foundation/util/QKListingPages.h"
#include "platform/foundation/Value.h"
#include "platform/ui/SwipeTableCell.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKBaseTableViewController.h"

class QKFileListModel;
class RevisionResponse;
namespace platform {
class UIBarButtonItem;
}  // namespace platform

// The versions of one file, newest first, the current one marked: filter
// to tagged versions, preview, download, make current, set, change and
// remove a tag. Pushed by the Files tab, the folder list and the search
// through "QKFileRevisionViewControllerProtocol"; a lookup makes the
// edition's subclass. What both editions share lives here. Main thread
// only.
class QKFileRevisionViewController : public QKBaseTableViewController,
                                     public QKActionSheetDataSource,
                                     public QKActionSheetDelegate,
                                     public platform::SwipeTableCellDelegate,
                                     public virtual QKFileRevisionViewControllerProtocol,
                                     public virtual QKUserContextClient {
  QK_OBJECT(QKFileRevisionViewController)

 public:
  using FileModel = std::shared_ptr<QKFileListModel>;
  using FileModels = std::vector<FileModel>;
  using Item = std::shared_ptr<QKActionSheetItem>;
  static constexpr double kRowHeight = 60;

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  const FileModel& fileModel() const { return fileModel_; }
  void setFileModel(std::shared_ptr<QKFileListModel> file) override {
    fileModel_ = std::move(file);
  }
  const FileModel& parentFileModel() const { return parentFileModel_; }
  void setParentFileModel(std::shared_ptr<QKFileListModel> folder) override {
    parentFileModel_ = std::move(folder);
  }
  void setDidDateChangedBlock(std::function<void()> block) override {
    didDateChangedBlock_ = std::move(block);
  }

  const FileModels& fileModels() const { return fileModels_; }
  const FileModel& selectFileModel() const { return selectFileModel_; }
  int64_t allCount() const { return allCount_; }
  // Whether the row shows its version as current.
  bool isCurrentVersionAtRow(long row) const;

  // The action sheet of one version and its items, made on first use.
  const std::shared_ptr<QKActionSheet>& moreActionSheet();
  const std::vector<Item>& actionItems() const { return actionItems_; }
  const Item& downloadActionItem();
  const Item& setCurrentVersionActionItem();
  const Item& setTagActionItem();
  const Item& editTagActionItem();
  const Item& deleteTagActionItem();
  // The items the sheet of that version offers, in their order.
  std::vector<Item> actionItemsForFileModel(const FileModel& version);

  // The tag editor, made once and reused; its counter label.
  const std::shared_ptr<platform::UIAlertController>& customMilestoneAlertController();
  const std::shared_ptr<platform::UILabel>& textCountLabel();
  // The confirm action of the editor.
  std::shared_ptr<platform::UIAlertAction> determineAction();
  void customMilestoneCellTextFieldTextChanged();

  // The filter: the bar button, the overlay holding the pop-up.
  const std::shared_ptr<platform::UIBarButtonItem>& selectButtonItem() const {
    return selectButtonItem_;
  }
  const std::shared_ptr<platform::UIButton>& fullScreenButton();
  const std::shared_ptr<platform::UIImageView>& selectImageView();
  const std::shared_ptr<platform::UIButton>& allVersionButton();
  const std::shared_ptr<platform::UIButton>& milestoneButton();
  void showSelectMilestoneView();
  void hideFullButton();
  void selectAllVersion();
  void selectmilestoneVersion();

  // Rows.
  void _handleTapedMoreButtonWithModel(const FileModel& version);
  void _tapedCellAtIndexPath(const platform::NSIndexPath& path);
  void _downloadFileModel(const FileModel& version);
  void _restoreVersionOfFileModel(const FileModel& version);
  void _setMilestoneTag();
  void _editMilestoneTag();
  void _deleteMilestoneTag();
  void _handleCustomMilestoneAlertDetermine();
  void _handleCustomMilestoneAlertCancel() {}
  void updateVersion(bool milestone, const std::string& milestoneDesc);

  // Table and sheet.
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return kRowHeight;
  }
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override {
    return 60;
  }
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;
  long numberOfItemsAtActionSheet(QKActionSheet&) override {
    return static_cast<long>(actionItems_.size());
  }
  Item actionSheetItemAtIndex(QKActionSheet&, long index) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item, long) override;

 protected:
  // The edition's load of the first list, in a mode.
  virtual void loadVersions(bool allVersions) = 0;
  // The tag text of a row of the edition.
  virtual std::string tagTextOf(const FileModel& version) const = 0;
  // Whether the preview of the row may edit the file.
  virtual bool previewEditableAtRow(long row) const = 0;
  // Whether download asks the privilege rule again.
  virtual bool downloadChecksRights() const { return true; }
  // The confirm action is the editor's destructive button (private) or a
  // default one (public).
  virtual bool confirmIsDestructive() const { return true; }
  // After a successful restore: the edition reloads first.
  virtual void reloadAfterRestore() { loadVersions(true); }

  void prepareFilterViews();
  void placeFilterViews();
  // Installs the filter button, again, when a page holds a tag.
  void _setSelectButton();
  void addLinesForCell(platform::UITableView& table,
                       platform::UITableViewCell& cell,
                       const platform::NSIndexPath& path,
                       double leftMargin);
  FileModel versionAt(long row) const;

  FileModel fileModel_;
  FileModel parentFileModel_;
  std::function<void()> didDateChangedBlock_;
  FileModels fileModels_;
  FileModel selectFileModel_;
  int64_t allCount_ = 0;

 private:
  const Item& itemMadeOnce(Item& item, const char* title, const char* icon);
  void showTagEditor(const char* titleKey, const std::string& text);

  std::shared_ptr<QKActionSheet> moreActionSheet_;
  std::vector<Item> actionItems_;
  Item downloadActionItem_, setCurrentVersionActionItem_, setTagActionItem_, editTagActionItem_,
      deleteTagActionItem_;
  std::shared_ptr<platform::UIAlertController> customMilestoneAlertController_;
  std::shared_ptr<platform::UILabel> textCountLabel_;
  std::shared_ptr<platform::UIBarButtonItem> selectButtonItem_;
  std::shared_ptr<platform::UIButton> fullScreenButton_;
  std::shared_ptr<platform::UIImageView> selectImageView_;
  std::shared_ptr<platform::UIView> dividerView_;
  std::shared_ptr<platform::UIButton> allVersionButton_;
  std::shared_ptr<platform::UIButton> milestoneButton_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The private deployment's history: pages of 20 from page 0, one row per
// version text, the protection notice for a file that may only be edited
// online.
class QKFileRevisionViewControllerVersionPrivate : public QKFileRevisionViewController {
  QK_OBJECT(QKFileRevisionViewControllerVersionPrivate)

 public:
  static constexpr int64_t kPageSize = 20;
  static constexpr const char* kProtectedStatus = "online_edit_only";

  std::string currentVersion() const override { return "VersionPrivate"; }
  void initWithParams(const platform::Dictionary& params);
  void viewDidLoad() override;
  void prepare() override;
  void placeSubViews() override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;

  int64_t pageIndex() const { return pages_.pageIndex(); }
  // The mode of the rows listed: load-more asks for the same one.
  bool isAllVersionMode() const { return allVersionMode_; }
  const std::shared_ptr<platform::UILabel>& protectStatusLabel();

  void _requestLatestFiles(bool allVersions);
  void _requestPreviousFiles();

 protected:
  void loadVersions(bool allVersions) override;
  std::string tagTextOf(const FileModel& version) const override;
  bool previewEditableAtRow(long row) const override { return row == 0; }
  void didStartRefresh() override { _requestLatestFiles(true); }
  void didStartLoadMoreIsComplete(bool) override { _requestPreviousFiles(); }
  void didReloadData() override;
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  long defaultNavigationBarShadowStyle() const override { return 0; }
  bool shouldChangeNavigationBarShadowStyleWhenScroll() const override { return false; }

 private:
  // The page's kept versions, and whether the server's page was full: a page
  // that the tag filter thinned out still has more behind it.
  using PageCompletion = std::function<void(const std::shared_ptr<RevisionResponse>&,
                                            const FileModels&, bool fullPage)>;
  void _requestFilesWithPageIndex(int64_t pageIndex, bool isAllVersion, PageCompletion completion);
  void reloadView();

  // The versions' pages count from 0.
  QKListingPages pages_{kPageSize, 0};
  bool allVersionMode_ = true;
  std::shared_ptr<platform::UILabel> protectStatusLabel_;

 public:
  explicit QKFileRevisionViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileRevisionViewController(context) {}
};

// The public cloud's history: all versions at every appearance, in the
// reverse of the server's order; no paging and no empty state.
class QKFileRevisionViewControllerVersionPublic : public QKFileRevisionViewController {
  QK_OBJECT(QKFileRevisionViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void prepare() override;
  void placeSubViews() override;
  void viewDidAppear(bool animated) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;

  void _prepareData(bool allVersions);

 protected:
  void loadVersions(bool allVersions) override { _prepareData(allVersions); }
  std::string tagTextOf(const FileModel& version) const override;
  // Only the current row may be edited, as in the private deployment: an
  // older version must not be saved over the file.
  bool previewEditableAtRow(long row) const override { return row == 0; }
  bool downloadChecksRights() const override { return false; }
  bool confirmIsDestructive() const override { return false; }
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  void didReloadData() override { _prepareData(true); }

 public:
  explicit QKFileRevisionViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileRevisionViewController(context) {}
};
