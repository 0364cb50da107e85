#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "approvals/model/QKApproval.h"
#include "approvals/service/QKTransmissionApprovalUploadViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "server/api/QKUserContextClient.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "transfer/screens/lists/QKTransmissionSectionView.h"
#include "transfer/screens/lists/QKTransmissionTableViewSource.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKBottomButton.h"
#include "ui/screens/QKPopoverMenuController.h"
#include "ui/widgets/QKSelectableTableView.h"

class QKApproval;
class QKApprovalFileUploadDataSource;
class QKFileListModel;
class QKImagePickerResult;

// The screen of an upload approval: the task is made (or loaded), every
// picked file uploads into the task's snapshot folder through the
// approval-upload list, more can be added, and "Next" submits the task
// with the applicant's note. Leaving empties the approval-upload list.
// Main thread only.
class QKTransmissionApprovalUploadViewController
    : public QKBaseLoadingViewController,
      public QKTransmissionApprovalUploadViewControllerProtocol,
      public QKTransmissionTableViewSourceDelegate,
      public QKPopoverMenuControllerDataSource,
      public QKPopoverMenuControllerDelegate,
      public QKSelectableTableViewDataSource,
      public QKSelectableTableViewDelegate,
      public virtual QKUserContextClient {
  QK_OBJECT(QKTransmissionApprovalUploadViewController)

 public:
  using Model = std::shared_ptr<QKFileListModel>;
  using Models = std::vector<Model>;
  using List = std::shared_ptr<QKTransmissionInterface>;
  using Results = std::vector<std::shared_ptr<QKImagePickerResult>>;

  static constexpr size_t kMaxApprovalFiles = 200;

  // "approval", "targetFileModel", "uploadFileModels", each when present.
  void initWithParams(const platform::Dictionary& params);

  const std::shared_ptr<QKApproval>& approval() const { return approval_; }
  void setApproval(std::shared_ptr<QKApproval> approval) override {
    approval_ = std::move(approval);
  }
  const Model& targetFileModel() const { return targetFileModel_; }
  void setTargetFileModel(Model folder) override { targetFileModel_ = std::move(folder); }
  // The same, for callers that name the screen.
  void setApprovalObject(platform::ObjectPtr approval) {
    approval_ = std::dynamic_pointer_cast<QKApproval>(approval);
  }
  void setTargetFileModelObject(platform::ObjectPtr folder) {
    targetFileModel_ = std::dynamic_pointer_cast<QKFileListModel>(folder);
  }
  const Models& uploadFileModels() const { return uploadFileModels_; }
  void setUploadFileModels(Models files) override { uploadFileModels_ = std::move(files); }
  // The list the screen fills: the engine's approval-upload list unless one
  // was set (tests set their own).
  List transmission();
  void setTransmission(List list) { transmission_ = std::move(list); }

  std::string currentVersion() const override { return "Default"; }
  bool canSlideToPop() const override { return false; }

  const std::shared_ptr<QKBottomButton>& nextButton();
  const std::shared_ptr<QKSelectableTableView>& tableView();
  const std::shared_ptr<QKTransmissionLoadingSectionView>& loadingSectionView();
  const std::shared_ptr<QKTransmissionCompletedSectionView>& completedSectionView();
  const std::shared_ptr<platform::UIBarButtonItem>& moreButton();
  const std::shared_ptr<QKTransmissionTableViewSource>& dataSource();
  const std::shared_ptr<QKApprovalFileUploadDataSource>& uploadFileDataSource();

  // The folder the picked files are checked against and made for: the
  // target folder, else (opened from the approval page) the task's snapshot
  // folder, never an empty one.
  Model uploadTargetFolder() const;
  // A file model as it goes into the snapshot folder.
  void prepareFileModelForSnapshot(QKFileListModel& model) const;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  // Loads the task again (the load at opening, and the reload button).
  void loadData();
  // The empty state's reload button loads again.
  void didReloadData() override { loadData(); }

  // What the add menu's picker hands back.
  void handlePickerResults(const Results& results, int64_t totalSize);
  void nextButtonTapped();
  // Leaving asks first while uploads run.
  void naviPopBack() override;

  bool isNextEnabled() const { return nextEnabled_; }
  bool isMoreEnabled() const { return moreEnabled_; }

  // The add menu: its three items, in order.
  static constexpr long kMenuPhotos = 0;
  static constexpr long kMenuVideos = 1;
  static constexpr long kMenuCamera = 2;
  std::vector<std::shared_ptr<QKPopoverMenuItem>> menuItemsForPopoverMenuController(
      QKPopoverMenuController&) override;
  void popoverMenuControllerDidDismissedWithSelectMenuItem(
      QKPopoverMenuController&,
      const std::shared_ptr<QKPopoverMenuItem>& item,
      long index) override;
  // Opens the picker for a menu item's source.
  void openPickerForMenuIndex(long index);
  // Takes one file out of the approval-upload list; no control calls it.
  void deleteItemWithFileModel(const Model& model);

  std::optional<long> numberOfSectionsInTableView(QKSelectableTableView&) override;
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&,
                                                                          long section) override;
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView& table,
      const platform::NSIndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                         const platform::NSIndexPath&) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(QKSelectableTableView&,
                                                                    long section) override;
  std::optional<double> tableViewHeightForHeaderInSection(QKSelectableTableView&, long) override;

  void didReloadedAtTableViewDataSource(QKTransmissionTableViewSource&) override;
  void tableViewDataSourceDidFileModelRefreshed(
      QKTransmissionTableViewSource&,
      const Model& model,
      const std::optional<platform::NSIndexPath>& path) override;
  void tableViewDataSourceDidTransmissingStatusChanged(QKTransmissionTableViewSource&,
                                                       int64_t status,
                                                       bool isTransmissing) override;

  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  // The states cover the list; "Next" stays below them.
  std::shared_ptr<platform::UIView> attechedContainerView() override { return tableView(); }

 private:
  void reloadButtonStates();
  void reloadLoadingHeader();
  void addPreparedFileModels(const Models& models);
  void leaveAfterClearing();
  size_t itemCount();

  std::shared_ptr<QKApproval> approval_;
  Model targetFileModel_;
  Models uploadFileModels_;
  List transmission_;
  bool nextEnabled_ = false;
  bool moreEnabled_ = false;
  std::shared_ptr<QKBottomButton> nextButton_;
  std::shared_ptr<QKSelectableTableView> tableView_;
  std::shared_ptr<QKTransmissionLoadingSectionView> loadingSectionView_;
  std::shared_ptr<QKTransmissionCompletedSectionView> completedSectionView_;
  std::shared_ptr<platform::UIBarButtonItem> moreButton_;
  std::shared_ptr<QKTransmissionTableViewSource> dataSource_;
  std::shared_ptr<QKApprovalFileUploadDataSource> uploadFileDataSource_;
  std::shared_ptr<QKPopoverMenuController> menu_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
