#pragma once

#include <map>
#include <memory>
#include <string>

#include "files/browse/legacy/QKFileListViewController.h"
#include "server/api/QKUserContextClient.h"
#include "ui/widgets/QKSegmentedControl.h"

class Entry;
class QKFileOperationResponse;
class QKFileRenameRequest;
class QKGuestLoginView;

// The older folder list of the public cloud: a segmented space switcher as
// the title at a root (the enterprise and personal spaces, or the sharing
// spaces for a non-zero `type`), the guest, no-network and refused-session
// states, favourites kept in step with the favourites list, and a reload on
// every appearance but the first. A deletion the server refuses over
// shared entries is confirmed and sent again ignoring them. Main thread
// only.
class QKFileListViewControllerVersionPublic : public QKFileListViewController,
                                              public QKSegmentedControlDelegate,
                                              public virtual QKUserContextClient {
  QK_OBJECT(QKFileListViewControllerVersionPublic)

 public:
  static constexpr const char* kCollectionChangeNotification =
      "QKCollectionOfFileChangeNotification";
  static constexpr const char* kDeliveryWebViewHandlerClass = "QKDeliveryWebViewHandler";
  static constexpr const char* kCreateFolderCatalogPage = "/m/createFolderCatalog";
  // The rename reply's code for a name another entry of the folder has.
  static constexpr const char* kTargetNameExists = "target name exists";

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
  // Favourite records ("neid", "bookmark_id", "comment_num") merged into
  // the rows of the same neid; the table is not reloaded. A merge that comes
  // back after the rows were listed anew leaves the new rows as they are.
  void mergeBookmarkRecords(const Json& records);

  // The space switcher takes no tap from a space change until the first
  // page of that space is back.
  void didReceiveFirstPage() override;

  long renameFieldTag() const override { return kRenameFieldTagPublic; }
  // The screen's one rename request, made on first use.
  const std::shared_ptr<QKFileRenameRequest>& renameRequest();
  // Success with the renamed entry's path ends selection mode and lists the
  // folder again; a name already taken is an alert, another failure a
  // toast.
  void _handleRenameCompleteWithResponse(const std::shared_ptr<QKFileOperationResponse>& response);

  // Opens the folder of the reply's entry (a file's parent folder) through
  // the preview dispatch; an entry of a space this user has not, or of an
  // unknown path type, goes nowhere.
  void pushToFileList(const std::shared_ptr<EntryResponse>& response);
  void _pushToFileEntry(const std::shared_ptr<Entry>& entry);
  // The web page that creates a folder structure in the listed folder.
  void _handleCreateFolderStructure();

 protected:
  void didInitWithParams(const platform::Dictionary& params) override;
  void prepareListing() override;
  void layoutFrames() override;

 private:
  bool firstInit_ = true;
  std::map<std::string, std::string> segmentTitleAndFlagDictionary_;
  std::shared_ptr<QKSegmentedControl> navSegmentControl_;
  std::shared_ptr<QKGuestLoginView> guestLoginView_;
  std::shared_ptr<QKFileRenameRequest> renameRequest_;

 public:
  explicit QKFileListViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileListViewController(context) {}
};
