/*
 * Shows the pictures of one group as a grid that loads in pages and can switch into a selection
 * mode with a tool bar of four actions. The record set through setRecentInfo names the group. The
 * refresh and load-more callbacks start the page requests, pages_ keeps the position and
 * fileModels_ holds what has arrived. The two edition subclasses share all of this and override
 * the version name and two hooks, one for the tool bar's state and one for favouriting. The record
 * has to be set before the screen is shown.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commonuse/service/QKCommonUsePictureListViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKListingPages.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImageView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseCollectionViewController.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/widgets/QKSelectableCollectionView.h"

// One picture of the grid.
class QKCommonUsePictureCollectionViewCell : public QKSelectableCollectionViewCell,
                                             public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUsePictureCollectionViewCell)

 public:
  static constexpr const char* kReuseIdentifier = "QKCommonUsePictureCollectionViewCell";

  explicit QKCommonUsePictureCollectionViewCell(std::shared_ptr<const QKUserContext> context,
                                                const platform::CGRect& frame = {});
  const std::shared_ptr<platform::UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  // Only a file record.
  void updateCellWithObj(const platform::ObjectPtr& object) override;

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<QKFileListModel> fileModel_;
};

// Every picture of one picture-group record, four square thumbnails a row,
// loaded twenty at a time; a tap previews among the loaded ones; in
// selection mode a tool bar downloads, favourites, comments on or shares
// them. The editions differ in the tool bar's rules and in favouriting.
// Main thread only.
class QKCommonUsePictureListViewController : public QKBaseCollectionViewController,
                                             public QKSelectableCollectionViewDataSource,
                                             public QKSelectableCollectionViewDelegate,
                                             public QKBottomToolBarDataSource,
                                             public QKBottomToolBarDelegate,
                                             public QKCommonUsePictureListViewControllerProtocol,
                                             public virtual QKUserContextClient {
  QK_OBJECT(QKCommonUsePictureListViewController)

 public:
  // With pages counted from 0, the requests carry the offsets 0, 20 and 40, so a group of 45
  // arrives as 20, 20 and 5.
  static constexpr int64_t kPageLimit = 20;
  using Files = std::vector<std::shared_ptr<QKFileListModel>>;

  // The edition subclasses override this with "VersionPublic" and "VersionPrivate"; "Default" is
  // the answer of the shared base alone.
  std::string currentVersion() const override { return "Default"; }
  const std::shared_ptr<QKCommonUseRecentInfo>& recentInfo() const override { return recentInfo_; }
  // Stores the record and nothing more: no request starts and nothing reloads, so a record set on
  // a screen already showing does not change the grid by itself.
  void setRecentInfo(std::shared_ptr<QKCommonUseRecentInfo> info) override { recentInfo_ = std::move(info); }

  const Files& fileModels() const { return fileModels_; }
  // Moves on when a page has arrived: it is 1 once page 0 has loaded, and the next request then
  // asks for offset 1 * 20 = 20.
  int64_t pageIndex() const { return pages_.pageIndex(); }
  bool isEditing() const { return editing_; }
  // This class keeps no field for the grid, so the pointer comes back by value, unlike the
  // accessors below, which return references to fields that live as long as the screen.
  std::shared_ptr<QKSelectableCollectionView> selectableCollectionView();
  const std::shared_ptr<platform::UIBarButtonItem>& selectBarButton();
  const std::shared_ptr<platform::UIBarButtonItem>& editBarButton();
  const std::shared_ptr<QKBottomToolBar>& bottomToolBar();
  const std::shared_ptr<QKBottomToolBarItem>& downloadItem();
  const std::shared_ptr<QKBottomToolBarItem>& collectItem();
  const std::shared_ptr<QKBottomToolBarItem>& commentItem();
  const std::shared_ptr<QKBottomToolBarItem>& shareItem();
  // (screen width - 3) / 4.
  static platform::CGFloat _sizeOfCell();

  std::shared_ptr<platform::UICollectionView> makeCollectionView() override;
  void viewDidLoad() override;
  void prepare() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Starts the listing over instead of adding to it: with 45 pictures loaded, a refresh leaves the
  // first 20.
  void didStartRefresh() override { _requestLatestPictureFileModels(); }
  // The flag is ignored; the next page is asked for whatever it says.
  void didStartLoadMoreIsComplete(bool) override { _requestPreviousPictureFileModels(); }
  void didReloadData() override;
  void setEditing(bool editing);

  // The grid's own data source and delegate (the platform's are the grid's).
  using QKBaseCollectionViewController::collectionViewCellForItemAtIndexPath;
  using QKBaseCollectionViewController::collectionViewLayoutSizeForItemAtIndexPath;
  std::optional<std::vector<platform::ObjectPtr>> collectionViewDatasInSection(QKSelectableCollectionView&,
                                                                               long) override;
  // Taking the grid's own type makes this an overload of the base class's function with the same
  // name. Without the using declaration above, it would hide that one from callers of this class.
  std::shared_ptr<QKSelectableCollectionViewCell> collectionViewCellForItemAtIndexPath(
      QKSelectableCollectionView& view, const platform::NSIndexPath& path) override;
  std::optional<platform::CGSize> collectionViewLayoutSizeForItemAtIndexPath(QKSelectableCollectionView&,
                                                                            const platform::NSIndexPath&) override;
  void collectionViewDidSelectedCell(QKSelectableCollectionView&, QKSelectableCollectionViewCell* cell,
                                     const platform::NSIndexPath& path) override;
  void collectionViewDidSelectingChanged(QKSelectableCollectionView&, bool selecting) override;
  void collectionViewDidSelectedStateChanged(QKSelectableCollectionView&, long state) override;
  void collectionViewDidSelectChangedForCell(QKSelectableCollectionView&, bool checked,
                                             QKSelectableCollectionViewCell* cell,
                                             const std::optional<platform::NSIndexPath>& path) override;

  // Fixed, whatever is marked: an action that does not apply is disabled, not removed.
  // bottomToolBarItemAtIndex therefore has to answer for the indexes 0 to 3, and download sits at
  // 0.
  long numberOfItemsAtBottomToolBar(QKBottomToolBar&) override { return 4; }
  std::shared_ptr<QKBottomToolBarItem> bottomToolBarItemAtIndex(QKBottomToolBar&, long index) override;
  // Tapping download also leaves selection mode: isEditing() turns false and the title goes back
  // to the group's date.
  void bottomToolBarTapItem(QKBottomToolBar&, const std::shared_ptr<QKBottomToolBarItem>& item, long index) override;

  void selectBarButtonTaped();
  void editBarButtonTaped();

  void _requestLatestPictureFileModels();
  void _requestPreviousPictureFileModels();
  // The list is a copy, so later marks do not change one already handed out; the records in it are
  // still shared with the grid.
  Files selectedFileModels();
  // Does nothing here. The rules for enabling the four items live in the edition subclasses, so a
  // new edition has to override it or its items stay as they were made.
  virtual void _reloadBottomToolBar() {}
  virtual void _collectSelectedFileModel() {}

 protected:
  void requestPage(const QKListingPages::Ticket& ticket);
  void _reloadView();
  void _previewPictureWithCell(QKCommonUsePictureCollectionViewCell* cell, const platform::NSIndexPath& path);

 private:
  std::shared_ptr<QKCommonUseRecentInfo> recentInfo_;
  // Follows the paging: 20, 40 and then 45 records as pages are added, and back to 20 after a
  // refresh.
  Files fileModels_;
  // The group's pages count from 0.
  QKListingPages pages_{kPageLimit, 0};
  bool editing_ = false;
  std::shared_ptr<platform::UIBarButtonItem> selectBarButton_;
  std::shared_ptr<platform::UIBarButtonItem> editBarButton_;
  std::shared_ptr<QKBottomToolBar> bottomToolBar_;
  std::shared_ptr<QKBottomToolBarItem> downloadItem_, collectItem_, commentItem_, shareItem_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// Treats a deleted picture among the marks as a bar to everything: all four items go off, whether
// it is marked alone or with others.
class QKCommonUsePictureListViewControllerVersionPublic : public QKCommonUsePictureListViewController {
  QK_OBJECT(QKCommonUsePictureListViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void _reloadBottomToolBar() override;
  void _collectSelectedFileModel() override;

 public:
  // QKUserContextClient is a virtual base, so the most derived class has to construct it; the base
  // screen's own initializer for it is skipped. The context is copied into both, since moving it
  // into the first would leave the second an empty pointer.
  explicit QKCommonUsePictureListViewControllerVersionPublic(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUsePictureListViewController(context) {}
};

// Lets some actions through for a deleted picture: marked alone, it can be favourited, commented
// on and shared but not downloaded. Marked together with a favourite, only favouriting stays
// enabled.
class QKCommonUsePictureListViewControllerVersionPrivate : public QKCommonUsePictureListViewController {
  QK_OBJECT(QKCommonUsePictureListViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  void _reloadBottomToolBar() override;
  void _collectSelectedFileModel() override;

 public:
  explicit QKCommonUsePictureListViewControllerVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommonUsePictureListViewController(context) {}
};
