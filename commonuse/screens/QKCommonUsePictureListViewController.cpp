/*
 * Shows the pictures of one recent group in a four-column grid, loads them page by page and lets
 * the user act on a selection through a bottom toolbar. A load takes a ticket from pages_, and its
 * answer changes fileModels_ only while that ticket is current; _reloadView then redraws the grid.
 * The grid owns the selecting mode: buttons change it there, and its callback brings the
 * navigation bar and toolbar into line through setEditing. The toolbar items are kept for the life
 * of the screen, and their flags are worked out anew from the selection. The two edition
 * subclasses differ in how they set those flags and in how many files can be added to the
 * favourites at once.
 */
#include "commonuse/screens/QKCommonUsePictureListViewController.h"

#include "app/framework/QKMediator.h"
#include "comments/model/QKCommentProtocols.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "commonuse/screens/QKCommonDataSources.h"
#include "files/browse/QKFilesEditionRules.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKImageViewHelper.h"

using namespace platform;

QK_CLASS(QKCommonUsePictureCollectionViewCell, QKSelectableCollectionViewCell);
QK_CLASS(QKCommonUsePictureListViewController, QKBaseCollectionViewController,
         QKCommonUsePictureListViewControllerProtocol);
QK_CLASS(QKCommonUsePictureListViewControllerVersionPublic, QKCommonUsePictureListViewController);
QK_CLASS(QKCommonUsePictureListViewControllerVersionPrivate, QKCommonUsePictureListViewController);

namespace {
std::string pictureListText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
}  // namespace

// A grid cell ---------------------------------------------------------------------

QKCommonUsePictureCollectionViewCell::QKCommonUsePictureCollectionViewCell(
    std::shared_ptr<const QKUserContext> context,
    const CGRect& frame)
    : QKUserContextClient(std::move(context)), QKSelectableCollectionViewCell(frame) {
  // While a scroll view is being dragged the main run loop is in its tracking mode, not the
  // default mode named here, so work tied to the default mode waits until the drag ends.
  imageView_ = qk_imageViewWithRunloopMode(kNSDefaultRunLoopMode);
  // Aspect fill covers the whole square and lets the longer side run over, so clipping is needed
  // to keep it off the neighbouring cells. A 200 by 100 picture in a 100 by 100 cell loses 50 at
  // each side.
  imageView_->setContentMode(UIViewContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  customContentView()->addSubview(imageView_);
}

void QKCommonUsePictureCollectionViewCell::placeSubViews() {
  QKSelectableCollectionViewCell::placeSubViews();
  // Set after the base class has done its layout, because the picture takes its size from the
  // content view.
  imageView_->setFrame(customContentView()->bounds());
}

void QKCommonUsePictureCollectionViewCell::updateCellWithObj(const ObjectPtr& object) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(object);
  // An object that is not a file leaves the cell with the file and picture it had.
  if (!file) return;
  fileModel_ = file;
  QKFileIconHelper::setFileIconForImageView(userSession(), imageView_, file,
                                            40, 40);
}

// The screen -----------------------------------------------------------------------

CGFloat QKCommonUsePictureListViewController::_sizeOfCell() {
  // Four columns with three gaps of 1 between them fill the width exactly: at 375 wide, (375 - 3)
  // / 4 = 93, and 4 * 93 + 3 = 375. The 3 depends on the spacing of 1 set in makeCollectionView,
  // so the two must change together.
  return (UIScreen::mainScreen().bounds().width() - 3) / 4;
}

std::shared_ptr<UICollectionView> QKCommonUsePictureListViewController::makeCollectionView() {
  auto layout = collectionViewFlowLayout();
  layout->minimumLineSpacing = 1;
  layout->minimumInteritemSpacing = 1;
  layout->itemSize = {_sizeOfCell(), _sizeOfCell()};
  auto grid = std::make_shared<QKSelectableCollectionView>(CGRect{}, layout);
  auto self = sharedAs<QKCommonUsePictureListViewController>();
  grid->setQk_dataSource(self);
  grid->setQk_delegate(self);
  // Cells need the user context, so they are made by this factory. It captures the context alone
  // and not the screen, which owns the grid.
  grid->registerClass(
      [context = userContext()] {
        return std::make_shared<QKCommonUsePictureCollectionViewCell>(context);
      },
      QKCommonUsePictureCollectionViewCell::kReuseIdentifier);
  return grid;
}

// The methods here use the result without a null check, so makeCollectionView has to go on
// returning a QKSelectableCollectionView.
std::shared_ptr<QKSelectableCollectionView> QKCommonUsePictureListViewController::selectableCollectionView() {
  return std::dynamic_pointer_cast<QKSelectableCollectionView>(collectionView());
}

const std::shared_ptr<UIBarButtonItem>& QKCommonUsePictureListViewController::selectBarButton() {
  if (!selectBarButton_) {
    // The screen owns the button and the button owns this handler, so a strong pointer would keep
    // the screen alive for good.
    std::weak_ptr<QKCommonUsePictureListViewController> weak = sharedAs<QKCommonUsePictureListViewController>();
    selectBarButton_ = std::make_shared<UIBarButtonItem>(pictureListText("select all"), UIBarButtonItemStyle::Plain,
                                                         [weak](const std::shared_ptr<UIBarButtonItem>&) {
                                                           if (auto self = weak.lock()) self->selectBarButtonTaped();
                                                         });
  }
  return selectBarButton_;
}

// One button serves both ways: setEditing titles it "Select" outside the selecting mode and
// "Cancel" within it, while the handler stays the same.
const std::shared_ptr<UIBarButtonItem>& QKCommonUsePictureListViewController::editBarButton() {
  if (!editBarButton_) {
    std::weak_ptr<QKCommonUsePictureListViewController> weak = sharedAs<QKCommonUsePictureListViewController>();
    editBarButton_ = std::make_shared<UIBarButtonItem>(pictureListText("Select"), UIBarButtonItemStyle::Plain,
                                                       [weak](const std::shared_ptr<UIBarButtonItem>&) {
                                                         if (auto self = weak.lock()) self->editBarButtonTaped();
                                                       });
  }
  return editBarButton_;
}

// Built on first use, which is at the latest the setEditing(false) in prepare. The key window is
// read once at that moment, so the bar stays with that window.
const std::shared_ptr<QKBottomToolBar>& QKCommonUsePictureListViewController::bottomToolBar() {
  if (!bottomToolBar_) {
    // Over the whole window, as the other selection screens' bars.
    std::weak_ptr<UIView> parent = UIApplication::sharedApplication().keyWindow();
    bottomToolBar_ = QKBottomToolBar::bottomToolBarWithConfigUseBlock([&](QKBottomToolBarConfig& c) {
      // The same grey as 0xC6CDD7, at 0.4 opacity: C6 is 198, CD is 205 and D7 is 215.
      c.setTopBorderColor()(UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4));
      c.setParentView()(parent);
      c.setShowAnimationDuration()(0.1);
    });
    auto self = sharedAs<QKCommonUsePictureListViewController>();
    bottomToolBar_->setDataSource(self);
    bottomToolBar_->setDelegate(self);
  }
  return bottomToolBar_;
}

// The four items are created once and then reused. _reloadBottomToolBar writes its flags into
// these objects and bottomToolBarItemAtIndex hands out the same ones, so a new object per call
// would lose the flags.
const std::shared_ptr<QKBottomToolBarItem>& QKCommonUsePictureListViewController::downloadItem() {
  if (!downloadItem_) downloadItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDownload);
  return downloadItem_;
}
const std::shared_ptr<QKBottomToolBarItem>& QKCommonUsePictureListViewController::collectItem() {
  if (!collectItem_) collectItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeCollect);
  return collectItem_;
}
const std::shared_ptr<QKBottomToolBarItem>& QKCommonUsePictureListViewController::commentItem() {
  if (!commentItem_) commentItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeComment);
  return commentItem_;
}
const std::shared_ptr<QKBottomToolBarItem>& QKCommonUsePictureListViewController::shareItem() {
  if (!shareItem_) shareItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeShare);
  return shareItem_;
}

void QKCommonUsePictureListViewController::prepare() {
  QKBaseCollectionViewController::prepare();
  setNavigationBarShadowStyle(1);
  usePullToRefresh();
  // Puts the back button, the "Select" button and the title in place. It runs after the base class
  // has prepared, and not in a constructor, because sharedAs needs an object that a shared pointer
  // already owns.
  setEditing(false);
}

void QKCommonUsePictureListViewController::viewDidLoad() {
  QKBaseCollectionViewController::viewDidLoad();
  showLoadingView();
  _requestLatestPictureFileModels();
}

void QKCommonUsePictureListViewController::viewWillAppear(bool animated) {
  QKBaseCollectionViewController::viewWillAppear(animated);
  // The bar's parent is the window, so it does not come and go with this screen's view. It has to
  // be told here and in viewWillDisappear.
  bottomToolBar()->prepareToShow();
}

void QKCommonUsePictureListViewController::viewWillDisappear(bool animated) {
  QKBaseCollectionViewController::viewWillDisappear(animated);
  bottomToolBar()->prepareToDispose();
}

void QKCommonUsePictureListViewController::didReloadData() {
  showLoadingView();
  _requestLatestPictureFileModels();
}

// Starts the group over from its first page; the ticket it takes makes answers to earlier tickets
// out of date.
void QKCommonUsePictureListViewController::_requestLatestPictureFileModels() {
  requestPage(pages_.beginFirstPage());
}

void QKCommonUsePictureListViewController::_requestPreviousPictureFileModels() {
  requestPage(pages_.beginNextPage());
}

// Sends one page request and applies its answer. The ticket travels with the callback, so the
// answer is judged against the state of pages_ when it arrives, not when it was sent.
void QKCommonUsePictureListViewController::requestPage(const QKListingPages::Ticket& ticket) {
  // The group has to be set before viewDidLoad for the first load to send a request.
  if (!recentInfo_) return;
  std::weak_ptr<QKCommonUsePictureListViewController> weak = sharedAs<QKCommonUsePictureListViewController>();
  userFacade()->listPictureFileModelsWithRencentInfo(
      recentInfo_, ticket.page, kPageLimit,
      [weak, ticket](bool success, const QKNetWork::Error& error, bool hasMore, const std::optional<Files>& files) {
        auto self = weak.lock();
        if (!self) return;
        // Both indicators stop before the ticket is checked, so an outdated answer ends them as
        // well.
        self->endRefresh();
        self->endLoadMore();
        // A page of a group refreshed since is not added to it.
        if (!self->pages_.isCurrent(ticket)) return;
        self->hideEmptyView();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          // The files already shown stay in the grid; only pages_ learns that this page did not
          // arrive.
          self->pages_.failPage(ticket);
          qk_commonUseToastError(error);
          return;
        }
        const Files page = files.value_or(Files{});
        // pages_ has the last word: when it refuses the page, the list and the grid are left
        // alone.
        if (!self->pages_.takePage(ticket, page.size(), hasMore)) return;
        // The old files go only once a new first page is in hand, so a failed refresh does not
        // empty the grid. With 40 shown, a refresh that brings 30 leaves 30, and a next page of 10
        // makes 40 again.
        if (ticket.first) self->fileModels_.clear();
        self->fileModels_.insert(self->fileModels_.end(), page.begin(), page.end());
        // Read after takePage, which has just been given hasMore for this page.
        if (self->pages_.canFetchMore()) {
          self->usePullToLoadMore();
        } else {
          self->loadMoreCompleted();
        }
        self->_reloadView();
      });
}

void QKCommonUsePictureListViewController::_reloadView() {
  selectableCollectionView()->reloadData();
  if (fileModels_.empty()) {
    showEmptyViewCanReload(false);
  } else {
    hideEmptyView();
  }
}

std::optional<std::vector<ObjectPtr>> QKCommonUsePictureListViewController::collectionViewDatasInSection(
    QKSelectableCollectionView&, long) {
  // The files go out as plain objects in the order of fileModels_, which is also the order cells
  // and previews are indexed by.
  return std::vector<ObjectPtr>(fileModels_.begin(), fileModels_.end());
}

std::shared_ptr<QKSelectableCollectionViewCell> QKCommonUsePictureListViewController::collectionViewCellForItemAtIndexPath(
    QKSelectableCollectionView& view, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKCommonUsePictureCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(QKCommonUsePictureCollectionViewCell::kReuseIdentifier, path));
  // Covers a dequeue that gives nothing or a cell of another type, so a picture cell is returned
  // in either case.
  if (!cell) cell = std::make_shared<QKCommonUsePictureCollectionViewCell>(userContext());
  // A path outside the list still gets a cell, but one that is not filled from fileModels_.
  if (path.item() >= 0 && path.item() < static_cast<long>(fileModels_.size())) {
    cell->updateCellWithObj(fileModels_[static_cast<size_t>(path.item())]);
  }
  return cell;
}

std::optional<CGSize> QKCommonUsePictureListViewController::collectionViewLayoutSizeForItemAtIndexPath(
    QKSelectableCollectionView&, const NSIndexPath&) {
  return CGSize{_sizeOfCell(), _sizeOfCell()};
}

void QKCommonUsePictureListViewController::collectionViewDidSelectedCell(QKSelectableCollectionView&,
                                                                         QKSelectableCollectionViewCell* cell,
                                                                         const NSIndexPath& path) {
  // In the selecting mode a tap only changes the selection and opens no preview.
  if (editing_) return;
  _previewPictureWithCell(dynamic_cast<QKCommonUsePictureCollectionViewCell*>(cell), path);
}

void QKCommonUsePictureListViewController::_previewPictureWithCell(QKCommonUsePictureCollectionViewCell* cell,
                                                                   const NSIndexPath& path) {
  if (path.item() < 0 || path.item() >= static_cast<long>(fileModels_.size())) return;
  const auto& picture = fileModels_[static_cast<size_t>(path.item())];
  if (!picture) return;
  // A deleted picture can still be in the loaded list, so it is caught here and answered with a
  // message before the preview service is asked.
  if (picture->isDeleted()) {
    QKHUDHelper::showToastWithMessage(pictureListText("File does not exist or has been deleted."));
    return;
  }
  auto service = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!service) return;
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(picture);
  // The preview receives the pictures loaded so far, not just the one tapped. Pages not fetched
  // yet are not among them.
  request->fileModels = fileModels_;
  // The cell gives the preview a view and an image to refer to. It may be null, and the preview is
  // then requested without them.
  if (cell) {
    request->defaultReferenceView = cell->imageView();
    request->defaultReferenceImage = cell->imageView()->image();
  }
  service->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
    if (response && !response->isSucceed) qk_commonUseToastError(response->error);
  });
}

// The one place where a change of mode in the grid reaches the bars. Code that wants to start or
// end selecting calls setSelecting on the grid, not setEditing, or the two would disagree.
void QKCommonUsePictureListViewController::collectionViewDidSelectingChanged(QKSelectableCollectionView&,
                                                                             bool selecting) {
  setEditing(selecting);
}

void QKCommonUsePictureListViewController::collectionViewDidSelectedStateChanged(QKSelectableCollectionView&,
                                                                                 long state) {
  // State 1 stands for everything being selected, which is why the button then offers the
  // opposite; selectBarButtonTaped tests the same value.
  selectBarButton()->setTitle(pictureListText(state == 1 ? "unselect all" : "select all"));
  _reloadBottomToolBar();
}

void QKCommonUsePictureListViewController::collectionViewDidSelectChangedForCell(
    QKSelectableCollectionView&, bool, QKSelectableCollectionViewCell*, const std::optional<NSIndexPath>&) {
  if (editing_) {
    const size_t count = selectedFileModels().size();
    if (count == 0) {
      navigationItem()->setTitle(pictureListText("Select a document"));
    } else {
      std::string title = pictureListText("Select%@ items");
      // Puts the count where the translation has its mark: with 3 files chosen, "%@" becomes "3".
      // A translation without the mark is shown unchanged.
      if (auto at = title.find("%@"); at != std::string::npos) title.replace(at, 2, std::to_string(count));
      navigationItem()->setTitle(title);
    }
  }
  _reloadBottomToolBar();
}

void QKCommonUsePictureListViewController::setEditing(bool editing) {
  editing_ = editing;
  auto& item = *navigationItem();
  if (editing) {
    const long state = selectableCollectionView()->selectedState();
    selectBarButton()->setTitle(pictureListText(state == 1 ? "unselect all" : "select all"));
    item.setLeftBarButtonItem(selectBarButton());
    editBarButton()->setTitle(pictureListText("Cancel"));
    item.setRightBarButtonItem(editBarButton());
    item.setTitle(pictureListText("Select a document"));
    // The flags are set before the bar slides in, so it does not appear with those of an earlier
    // selection.
    _reloadBottomToolBar();
    bottomToolBar()->showAnimated(true);
  } else {
    item.setLeftBarButtonItem(backButton());
    editBarButton()->setTitle(pictureListText("Select"));
    item.setRightBarButtonItem(editBarButton());
    // Outside the selecting mode the title is the day of the group, or empty when there is no
    // group or it has no time.
    item.setTitle(recentInfo_ && recentInfo_->createTime ? qk_stringWithFormat(*recentInfo_->createTime, "yyyy-MM-dd")
                                                         : std::string());
    bottomToolBar()->dismissAnimated(true);
  }
}

// These numbers are the ones bottomToolBarTapItem branches on, so a new or moved item has to be
// changed in both.
std::shared_ptr<QKBottomToolBarItem> QKCommonUsePictureListViewController::bottomToolBarItemAtIndex(QKBottomToolBar&,
                                                                                                  long index) {
  switch (index) {
    case 0: return downloadItem();
    case 1: return collectItem();
    case 2: return commentItem();
    case 3: return shareItem();
    default: return nullptr;
  }
}

QKCommonUsePictureListViewController::Files QKCommonUsePictureListViewController::selectedFileModels() {
  Files files;
  for (const auto& object : selectableCollectionView()->selectedDatas()) {
    if (auto file = std::dynamic_pointer_cast<QKFileListModel>(object)) files.push_back(file);
  }
  return files;
}

// Carries out the tapped item for the selection and then leaves the selecting mode, even when the
// service was not found. The files are copied first, because the selection must still be there
// when they are read.
void QKCommonUsePictureListViewController::bottomToolBarTapItem(QKBottomToolBar&,
                                                                const std::shared_ptr<QKBottomToolBarItem>&,
                                                                long index) {
  const Files selected = selectedFileModels();
  auto& mediator = QKMediator::sharedInstance();
  if (index == 0) {
    if (auto transmission = mediator.service<QKTransmissionServiceProtocol>()) {
      transmission->addDownloadTransmissionsWithFileModels(selected);
    }
  } else if (index == 1) {
    // The flag was set by the edition's _reloadBottomToolBar and means the selection is already a
    // favourite, so a tap removes it; otherwise the edition's own method adds it. It must be read
    // before selecting ends, since the callbacks from the grid can set the flags anew.
    if (collectItem()->selected) {
      if (auto collect = mediator.service<QKCollectServiceProtocol>()) collect->collectFileModels(selected, false, {});
    } else {
      _collectSelectedFileModel();
    }
  } else if (index == 2 && selected.size() == 1) {
    if (auto comments = mediator.service<QKCommentListViewControllerProtocol>()) {
      comments->setFileModel(selected.front());
      mediator.navigator().presentService(std::dynamic_pointer_cast<Object>(comments),
                                          sharedAs<QKCommonUsePictureListViewController>(), false, nullptr);
    }
  } else if (index == 3 && selected.size() == 1) {
    if (auto delivery = mediator.service<QKDeliveryServiceProtocol>()) delivery->createDeliveryWithFileModel(selected.front());
  }
  selectableCollectionView()->setSelecting(false);
}

void QKCommonUsePictureListViewController::selectBarButtonTaped() {
  auto grid = selectableCollectionView();
  if (grid->selectedState() == 1) {
    grid->deSelectAllCells();
  } else {
    grid->selectAllCells();
  }
}

// Only the grid is switched here. editing_ follows when the grid reports back through
// collectionViewDidSelectingChanged.
void QKCommonUsePictureListViewController::editBarButtonTaped() { selectableCollectionView()->setSelecting(!editing_); }

// The editions' rules ---------------------------------------------------------------

void QKCommonUsePictureListViewControllerVersionPublic::_reloadBottomToolBar() {
  const Files selected = selectedFileModels();
  // The items outlive each call, so all flags are cleared first; otherwise those of the previous
  // selection would remain. With two files selected, download is the only item that can be enabled
  // again below.
  for (const auto& item : {downloadItem(), collectItem(), commentItem(), shareItem()}) {
    item->enable = false;
    item->selected = false;
  }
  if (selected.size() == 1) {
    const auto& file = *selected.front();
    const bool favourite = QKFilesEditionRules::isFavourite(file);
    // A deleted file that is a favourite keeps the item enabled, so that it can still be taken off
    // the favourites. A deleted file that is not one leaves the item disabled.
    collectItem()->enable = !file.isDeleted() || favourite;
    collectItem()->selected = favourite;
    commentItem()->enable = !file.isDeleted() && file.canComment();
    shareItem()->enable = !file.isDeleted() && QKPriviligeHelper::canCreateLinkWithModel(selected.front());
  }
  if (!selected.empty()) downloadItem()->enable = QKPriviligeHelper::canDownloadWithModels(selected);
  bottomToolBar()->reloadData();
}

void QKCommonUsePictureListViewControllerVersionPublic::_collectSelectedFileModel() {
  const Files selected = selectedFileModels();
  // This edition adds one file at a time, matching the flags above, which enable the item for a
  // single file only.
  if (selected.size() != 1) return;
  if (auto collect = QKMediator::sharedInstance().service<QKCollectServiceProtocol>()) {
    collect->collectFileModel(selected.front(), true, {});
  }
}

void QKCommonUsePictureListViewControllerVersionPrivate::_reloadBottomToolBar() {
  const Files selected = selectedFileModels();
  for (const auto& item : {downloadItem(), collectItem(), commentItem(), shareItem()}) {
    item->enable = false;
    item->selected = false;
  }
  // The check for an empty selection matters: "all" starts as true, so with no files the loop
  // would count the selection as favourites.
  if (!selected.empty()) {
    collectItem()->enable = true;
    bool all = true;
    for (const auto& file : selected) all = all && QKFilesEditionRules::isFavourite(*file);
    // Marked only when every file is a favourite. With 2 favourites among 3 files the flag is
    // false and a tap adds all 3; with 3 of 3 it is true and a tap removes all 3.
    collectItem()->selected = all;
    downloadItem()->enable = QKPriviligeHelper::canDownloadWithModels(selected);
  }
  if (selected.size() == 1) {
    commentItem()->enable = selected.front()->canComment();
    shareItem()->enable = QKPriviligeHelper::canCreateLinkWithModel(selected.front());
  }
  bottomToolBar()->reloadData();
}

void QKCommonUsePictureListViewControllerVersionPrivate::_collectSelectedFileModel() {
  if (auto collect = QKMediator::sharedInstance().service<QKCollectServiceProtocol>()) {
    std::weak_ptr<QKCommonUsePictureListViewControllerVersionPrivate> weak =
        sharedAs<QKCommonUsePictureListViewControllerVersionPrivate>();
    // The toolbar is worked out again once the change is answered, from whatever is selected at
    // that time rather than from the files sent. The weak pointer lets the screen close while the
    // request is running.
    collect->collectFileModels(selectedFileModels(), true, [weak](auto&&...) {
      if (auto self = weak.lock()) self->_reloadBottomToolBar();
    });
  }
}
