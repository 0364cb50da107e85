#pragma once

#include <map>
#include <memory>
#include <string>

#include "files/browse/QKFileListViewController.h"
#include "ui/widgets/QKSegmentedControl.h"

class QKGuestLoginView;

// The older folder list of the public cloud: a segmented space switcher as
// the title at a root (the enterprise and personal spaces, or the sharing
// spaces for a non-zero `type`), the guest, no-network and refused-session
// states, favourites kept in step with the favourites list, and a reload on
// every appearance but the first. A deletion the server refuses over
// shared entries is confirmed and sent again ignoring them. Main thread
// only.
class QKFileListViewControllerVersionPublic : public QKFileListViewController,
                                              public QKSegmentedControlDelegate {
  QK_OBJECT(QKFileListViewControllerVersionPublic)

 public:
  static constexpr const char* kCollectionChangeNotification = "QKCollectionOfFileChangeNotification";
  static constexpr const char* kCommentListProtocol = "QKCommentListViewControllerProtocol";

  std::string currentVersion() const override { return "VersionPublic"; }

  bool isFirstInit() const { return firstInit_; }
  const std::map<std::string, std::string>& segmentTitleAndFlagDictionary() const {
    return segmentTitleAndFlagDictionary_;
  }
  const std::shared_ptr<QKSegmentedControl>& navSegmentControl();
  std::shared_ptr<platform::UIView> spaceSwitcherView() override;
  bool backButtonAtSwitcherRoot() const override { return type() != 0; }
  void segmentedControlDidSelectedSegmentChanged(QKSegmentedControl& control, long index) override;
  void setRootPathType(const std::string& pathType) override;
  const std::shared_ptr<QKGuestLoginView>& guestLoginView();

  void viewWillAppear(bool animated) override;
  void didStartRefresh() override;
  void didReloadData() override;
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;

  // Each non-folder entry takes the listed folder's authorisation flag.
  FileRecords fileModelsFromResponse(const std::shared_ptr<EntryResponse>& response) override;
  void currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) override;

  std::shared_ptr<QKBottomToolBar> bottomToolBar() override;
  long numberOfItemsAtBottomToolBar(QKBottomToolBar& bar) override;
  BarItem bottomToolBarItemAtIndex(QKBottomToolBar& bar, long index) override;
  void refreshBottomToolBar() override;
  void bottomToolBarTapItem(QKBottomToolBar& bar, const BarItem& item, long index) override;

  void showMoreActionSheetWithFileModel(const FileRecord& file) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item,
                                           long index) override;

  void _deleteFileModels(const FileRecords& files, bool ignoreShare) override;
  void _commentFileModel(const FileRecord& file) override;
  using QKFilesViewController::_renameFileModel;
  void _renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) override;

  // A favourite change made elsewhere: the file's state copied to the
  // first row of the same neid.
  void takeFavouriteStateOf(const FileRecord& file);

 protected:
  void didInitWithParams(const platform::Dictionary& params) override;
  void prepareListing() override;
  void layoutFrames() override;

 private:
  bool firstInit_ = true;
  std::map<std::string, std::string> segmentTitleAndFlagDictionary_;
  std::shared_ptr<QKSegmentedControl> navSegmentControl_;
  std::shared_ptr<QKGuestLoginView> guestLoginView_;
};
