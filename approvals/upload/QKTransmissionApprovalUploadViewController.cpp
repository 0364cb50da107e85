/*
 * Runs one upload approval from opening to submission. loadData asks the approval service for the
 * task, enters the files already uploaded as finished items, then queues the files the opener
 * handed over. Files picked from the menu join the same list after a count check and a cloud space
 * check. The table source built over that list calls back here to redraw rows, headers and the
 * empty view and to recompute the buttons. approval_ decides the button states and the snapshot
 * fields of each file, so it must be set before files are prepared. Submitting and leaving both
 * clear the list before the screen pops.
 */
#include "approvals/upload/QKTransmissionApprovalUploadViewController.h"

#include <algorithm>
#include <utility>

#include "app/framework/QKMediator.h"
#include "approvals/model/QKApproval.h"
#include "approvals/model/QKApprovalServiceProtocol.h"
#include "approvals/upload/QKApprovalFileUploadDataSource.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/graphics/UIImage.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionHelper.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "transfer/screens/lists/QKTransmissionCompletedTableViewCells.h"
#include "transfer/screens/lists/QKTransmissionLoadingTableViewCell.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerController.h"
#include "ui/screens/QKHUDHelper.h"

// The strings are the names under which these methods are registered at runtime, so they have to
// stay as they are when a C++ method is renamed. Two setters already differ: "setApproval:" leads
// to setApprovalObject and "setTargetFileModel:" to setTargetFileModelObject.
QK_CLASS(QKTransmissionApprovalUploadViewController, QKBaseLoadingViewController,
         QKTransmissionApprovalUploadViewControllerProtocol)
    .method("initWithParams:", &QKTransmissionApprovalUploadViewController::initWithParams)
    .method("setApproval:", &QKTransmissionApprovalUploadViewController::setApprovalObject)
    .method("setTargetFileModel:",
            &QKTransmissionApprovalUploadViewController::setTargetFileModelObject)
    .method("setUploadFileModels:",
            &QKTransmissionApprovalUploadViewController::setUploadFileModels);

namespace approval_upload_screen {

using platform::CGFloat;

// The layout takes this height off the list and gives it to the Next bar, so both frames have to
// use the same constant.
constexpr CGFloat kApprovalUploadBarHeight = 60;
constexpr const char* kApprovalUploadShareIn = "share_in";

std::string approvalUploadText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Puts the count in place of the first "%@" of the localized text, so "uploading(%@)" with 3
// becomes "uploading(3)". A translation without the placeholder comes back unchanged, with no
// number.
std::string approvalUploadCount(const char* key, size_t count) {
  std::string text = approvalUploadText(key);
  const auto at = text.find("%@");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

void approvalUploadToast(const std::optional<std::string>& message,
                         const std::shared_ptr<platform::UIView>& view) {
  QKHUDHelper::showToastWithMessage(message, view);
}

// A null error gives no message, so callbacks can pass on their error without checking it first.
std::optional<std::string> approvalUploadErrorText(const std::shared_ptr<ErrorInfo>& error) {
  return error ? error->message : std::nullopt;
}

}  // namespace approval_upload_screen

using namespace approval_upload_screen;

// Changes a field only when its key is present. A present key with an object of another type still
// overwrites: the cast yields null, and approval_ or targetFileModel_ becomes null.
void QKTransmissionApprovalUploadViewController::initWithParams(const platform::Dictionary& params) {
  if (auto it = params.find("approval"); it != params.end())
    approval_ = std::dynamic_pointer_cast<QKApproval>(it->second.object());
  if (auto it = params.find("targetFileModel"); it != params.end())
    targetFileModel_ = std::dynamic_pointer_cast<QKFileListModel>(it->second.object());
  if (auto it = params.find("uploadFileModels"); it != params.end()) {
    // The old files go before the value is examined, so a value that is neither a typed vector nor
    // an array leaves the list empty.
    uploadFileModels_.clear();
    if (auto models = it->second.get<Models>()) {
      uploadFileModels_ = *models;
    } else if (auto array = it->second.get<platform::Array>()) {
      // An untyped array is filtered item by item, and entries that are not file models are
      // dropped. Nulls in a typed vector pass here and are skipped later by addPreparedFileModels.
      for (const auto& value : *array) {
        if (auto model = std::dynamic_pointer_cast<QKFileListModel>(value.object()))
          uploadFileModels_.push_back(model);
      }
    }
  }
}

// Fetches the shared approval-upload list on first use and keeps it. While the shared instance
// returns null, each call asks again, which is why callers test the result.
QKTransmissionApprovalUploadViewController::List
QKTransmissionApprovalUploadViewController::transmission() {
  if (!transmission_) transmission_ = QKTransmission::sharedInstance().approvalUploadTransmission();
  return transmission_;
}

// Parts ------------------------------------------------------------------------------

const std::shared_ptr<QKBottomButton>& QKTransmissionApprovalUploadViewController::nextButton() {
  if (!nextButton_) {
    nextButton_ = std::make_shared<QKBottomButton>(platform::CGRect{});
    nextButton_->setTitle(approvalUploadText("Next"), platform::UIControlStateNormal);
    // Stays disabled until reloadButtonStates has a loaded, open approval with finished files.
    nextButton_->setEnabled(false);
    // The screen owns the button and the button owns the action, so a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<QKTransmissionApprovalUploadViewController> weak =
        sharedAs<QKTransmissionApprovalUploadViewController>();
    nextButton_->button()->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->nextButtonTapped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return nextButton_;
}

const std::shared_ptr<QKSelectableTableView>& QKTransmissionApprovalUploadViewController::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<QKSelectableTableView>(platform::CGRect{},
                                                         platform::UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    // A display list: no selection mode, no row taps.
    tableView_->setSelectable(false);
    tableView_->setAllowsSelection(false);
    // Both cell classes must be registered before the first reload, because
    // tableViewCellForRowAtIndexPath dequeues by these two identifiers and casts to these two
    // types.
    tableView_->registerClassForCellReuseIdentifier<QKTransmissionLoadingTableViewCell>(
        QKTransmissionLoadingTableViewCell::reuseIdentifier(), userContext());
    tableView_->registerClassForCellReuseIdentifier<QKTransmissionDownloadedTableViewCell>(
        QKTransmissionDownloadedTableViewCell::reuseIdentifier(), userContext());
    auto self = sharedAs<QKTransmissionApprovalUploadViewController>();
    tableView_->setQk_dataSource(self);
    tableView_->setQk_delegate(self);
  }
  return tableView_;
}

const std::shared_ptr<QKTransmissionLoadingSectionView>&
QKTransmissionApprovalUploadViewController::loadingSectionView() {
  if (!loadingSectionView_) {
    loadingSectionView_ = std::make_shared<QKTransmissionLoadingSectionView>();
    loadingSectionView_->setClearButtonHidden(true);
    std::weak_ptr<QKTransmissionApprovalUploadViewController> weak =
        sharedAs<QKTransmissionApprovalUploadViewController>();
    // One button serves for both start and stop: a running list is paused, a list that is not
    // running is resumed. Taps with any other tag are ignored.
    loadingSectionView_->setOptionButtonTapedBlock([weak](long tag) {
      auto self = weak.lock();
      if (!self || tag != QKTransmissionLoadingSectionView::kStartOrStopTag) return;
      if (self->tableView()->isSelecting()) self->tableView()->setSelecting(false);
      auto list = self->transmission();
      if (!list) return;
      if (list->isTransmissing()) {
        list->pause();
      } else {
        list->resume();
      }
    });
  }
  return loadingSectionView_;
}

const std::shared_ptr<QKTransmissionCompletedSectionView>&
QKTransmissionApprovalUploadViewController::completedSectionView() {
  if (!completedSectionView_) {
    completedSectionView_ = std::make_shared<QKTransmissionCompletedSectionView>();
    completedSectionView_->setClearButtonHidden(true);
  }
  return completedSectionView_;
}

const std::shared_ptr<platform::UIBarButtonItem>&
QKTransmissionApprovalUploadViewController::moreButton() {
  if (!moreButton_) {
    std::weak_ptr<QKTransmissionApprovalUploadViewController> weak =
        sharedAs<QKTransmissionApprovalUploadViewController>();
    moreButton_ = std::make_shared<platform::UIBarButtonItem>(
        platform::UIImage::imageNamed("file_add_gengduo"), platform::UIBarButtonItemStyle::Plain,
        [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
          auto self = weak.lock();
          // moreEnabled_ is tested again here, so the menu does not open for a closed or unloaded
          // approval even if the action fires.
          if (!self || !self->moreEnabled_) return;
          // Each tap builds a new menu, and menu_ keeps it alive after this block returns.
          self->menu_ = QKPopoverMenuController::popoverMenuControllerWithConfig(
              QKPopoverMenuControllerConfig::defaultConfig());
          self->menu_->setDataSource(self);
          self->menu_->setDelegate(self);
          // The popover needs an anchor before it is shown. It hangs below the navigation bar
          // button, hence the upward arrow.
          if (const auto& popover = self->menu_->popoverController()) {
            popover->setBarButtonItem(self->moreButton_);
            popover->setPermittedArrowDirections(platform::UIPopoverArrowDirectionUp);
          }
          self->menu_->showMenuFromViewController(self);
        });
    moreButton_->setEnabled(false);
  }
  return moreButton_;
}

const std::shared_ptr<QKTransmissionTableViewSource>&
QKTransmissionApprovalUploadViewController::dataSource() {
  if (!dataSource_) {
    // The source is bound to the list returned at this moment, and setting the delegate is what
    // brings its reload, refresh and status callbacks to this screen.
    dataSource_ = QKTransmissionTableViewSource::initWithTransmission(transmission());
    dataSource_->setDelegate(sharedAs<QKTransmissionApprovalUploadViewController>());
  }
  return dataSource_;
}

const std::shared_ptr<QKApprovalFileUploadDataSource>&
QKTransmissionApprovalUploadViewController::uploadFileDataSource() {
  // Built when the picker is first opened. By then the loaded task can supply the folder; if the
  // object exists before a later load finishes, loadData gives it the new folder.
  if (!uploadFileDataSource_)
    uploadFileDataSource_ = QKApprovalFileUploadDataSource::dataSourceWithTargetFileModel(
        uploadTargetFolder());
  return uploadFileDataSource_;
}

std::shared_ptr<platform::UIImage> QKTransmissionApprovalUploadViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_file_list");
}

// The snapshot folder ------------------------------------------------------------------

QKTransmissionApprovalUploadViewController::Model
QKTransmissionApprovalUploadViewController::uploadTargetFolder() const {
  // A folder set by the opener wins over the snapshot folder. With neither, the result is null,
  // and handlePickerResults then stops without uploading.
  if (targetFileModel_) return targetFileModel_;
  // From the approval page there is no folder: the task's snapshot folder
  // stands in, so that nothing is checked or made against an empty one.
  if (!approval_ || !approval_->snapshotFileNeid || approval_->snapshotFileNeid->empty())
    return nullptr;
  auto folder = std::make_shared<QKFileListModel>();
  folder->neid = approval_->snapshotFileNeid;
  folder->prefix_neid = approval_->snapshotFileNeid;
  folder->from = approval_->from.value_or("");
  folder->pathType = kApprovalUploadShareIn;
  folder->filePath = "/";
  folder->fileName = "/";
  folder->isDir = true;
  return folder;
}

// Rewrites the caller's model in place, so that the file belongs to the task's snapshot folder and
// no longer to where it came from. It reads approval_, so it has to run after the task is known;
// without one, from is empty and the prefix id is unset.
void QKTransmissionApprovalUploadViewController::prepareFileModelForSnapshot(
    QKFileListModel& model) const {
  model.from = approval_ ? approval_->from.value_or("") : std::string();
  model.prefix_neid = approval_ ? approval_->snapshotFileNeid : std::nullopt;
  // The id is blanked because the file is now addressed by the snapshot's prefix id and a path.
  model.neid = std::string();
  model.pathType = kApprovalUploadShareIn;
  // Only the last part of the name is kept, directly under the root: a fileName of "trip/a.jpg"
  // gives "/a.jpg".
  model.uploadedPath = "/" + QKFilePathText::lastComponent(model.fileName.value_or(""));
}

// Opening --------------------------------------------------------------------------------

void QKTransmissionApprovalUploadViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  setTitle(approvalUploadText("Upload approval"));
  navigationItem()->setRightBarButtonItem(moreButton());
  view()->addSubview(tableView());
  view()->addSubview(nextButton());
  // Sets the frames at once instead of waiting for the first layout pass; the call also creates
  // the lazy views if needed.
  viewDidLayoutSubviews();
  (void)dataSource();
  // Comes last, because a missing service is handled inside the call itself and touches the empty
  // view and both buttons straight away.
  loadData();
}

void QKTransmissionApprovalUploadViewController::viewDidLayoutSubviews() {
  QKBaseLoadingViewController::viewDidLayoutSubviews();
  // The bar rests on the safe area's bottom; the list fills what is above.
  const auto bounds = view()->bounds();
  // With a height of 800 and a bottom inset of 34, bottom is 766: the bar starts at 706 and the
  // list is 706 high. In a view too low for the bar the list height is held at 0 and does not go
  // negative.
  const CGFloat bottom = bounds.height() - view()->safeAreaInsets().bottom;
  nextButton()->setFrame(
      {0, bottom - kApprovalUploadBarHeight, bounds.width(), kApprovalUploadBarHeight});
  tableView()->setFrame({0, 0, bounds.width(), std::max<CGFloat>(0, bottom - kApprovalUploadBarHeight)});
}

// Asks the service for the task and fills the list from the answer. It serves a new approval too,
// where approval_ is null and the target folder is passed along. On failure the opener's files
// stay in uploadFileModels_, so a later successful load still queues them.
void QKTransmissionApprovalUploadViewController::loadData() {
  auto service = QKMediator::sharedInstance().service<QKApprovalServiceProtocol>();
  showLoadingView();
  // Without a service no callback will ever come, so the loading view has to be replaced here.
  if (!service) {
    showEmptyViewCanReload(true);
    reloadButtonStates();
    return;
  }
  std::weak_ptr<QKTransmissionApprovalUploadViewController> weak =
      sharedAs<QKTransmissionApprovalUploadViewController>();
  service->uploadApprovalDetailWithApproval(
      approval_, targetFileModel_,
      [weak](bool succeed, const std::shared_ptr<ErrorInfo>& error,
             const std::shared_ptr<QKApproval>& task, const Models& uploaded) {
        auto self = weak.lock();
        if (!self) return;
        // Success without a task counts as failure, since the steps below depend on approval_.
        if (!succeed || !task) {
          self->showEmptyViewCanReload(true);
          approvalUploadToast(approvalUploadErrorText(error), self->view());
          self->reloadButtonStates();
          return;
        }
        // Has to precede the rest: uploadTargetFolder, prepareFileModelForSnapshot and
        // reloadButtonStates all read approval_.
        self->approval_ = task;
        if (self->uploadFileDataSource_)
          self->uploadFileDataSource_->setTargetFileModel(self->uploadTargetFolder());
        auto list = self->transmission();
        if (list && !uploaded.empty()) {
          // Files the server already holds get the same snapshot fields as new ones, but enter the
          // list as finished, so they are not sent again.
          for (const auto& model : uploaded) {
            if (model) self->prepareFileModelForSnapshot(*model);
          }
          list->addFinishedTransmissionWIthFileModels(uploaded);
        }
        // The files are taken out of the member before they are queued, so loading again does not
        // add them twice. The clear gives the moved-from vector a definite empty state.
        Models picked = std::move(self->uploadFileModels_);
        self->uploadFileModels_.clear();
        self->addPreparedFileModels(picked);
        // A task without files yet shows the list's empty state, as an
        // emptied list does.
        if (self->itemCount() == 0) {
          self->showEmptyViewCanReload(false);
        } else {
          self->hideEmptyView();
        }
        // Runs after the files are queued, because the counts decide whether Next is enabled:
        // files just queued keep it off until their transfer is done.
        self->reloadButtonStates();
      });
}

// Common entrance for the opener's files and the picked ones. Nulls are skipped, the rest are
// rewritten for the snapshot folder, and the list is not touched when nothing remains.
void QKTransmissionApprovalUploadViewController::addPreparedFileModels(const Models& models) {
  Models prepared;
  for (const auto& model : models) {
    if (!model) continue;
    prepareFileModelForSnapshot(*model);
    prepared.push_back(model);
  }
  if (prepared.empty()) return;
  if (auto list = transmission()) list->addToTransmissionWithFileModels(prepared);
}

// States -------------------------------------------------------------------------------------

size_t QKTransmissionApprovalUploadViewController::itemCount() {
  auto list = transmission();
  // Unfinished and finished items both count: 2 in transfer and 5 completed make 7. Without a list
  // the count is 0.
  return list ? list->transmissingItems().size() + list->completedItems().size() : 0;
}

// Derives both button states from the approval and the list, so it must be called after either
// changes. With status 0 and 3 completed files both buttons are on; one more file in transfer
// turns Next off but leaves the add button on. Any other status, or no approval, turns both off.
void QKTransmissionApprovalUploadViewController::reloadButtonStates() {
  auto list = transmission();
  const bool open = approval_ && approval_->status == 0;
  // Paused items still sit in transmissingItems, so this looks at the items themselves and not at
  // isTransmissing, which tells whether the list is running.
  const bool transferring = list && !list->transmissingItems().empty();
  nextEnabled_ = open && itemCount() > 0 && !transferring;
  moreEnabled_ = open;
  nextButton()->setEnabled(nextEnabled_);
  moreButton()->setEnabled(moreEnabled_);
}

void QKTransmissionApprovalUploadViewController::reloadLoadingHeader() {
  auto list = transmission();
  // The number comes from the table source, so the header matches the rows shown, while the start
  // or stop state comes from the list itself.
  const auto& items = dataSource()->transmissingItems();
  loadingSectionView()->setTitle(approvalUploadCount("uploading(%@)", items ? items->size() : 0));
  loadingSectionView()->setTransmissing(list && list->isTransmissing());
}

// Adding ---------------------------------------------------------------------------------------

std::vector<std::shared_ptr<QKPopoverMenuItem>>
QKTransmissionApprovalUploadViewController::menuItemsForPopoverMenuController(
    QKPopoverMenuController&) {
  // The index of the chosen item is later compared with the kMenu constants, so the order here has
  // to match their values.
  return {QKPopoverMenuItem::defaultItemWithType(kMenuPhotos),
          QKPopoverMenuItem::defaultItemWithType(kMenuVideos),
          QKPopoverMenuItem::defaultItemWithType(kMenuCamera)};
}

void QKTransmissionApprovalUploadViewController::popoverMenuControllerDidDismissedWithSelectMenuItem(
    QKPopoverMenuController&,
    const std::shared_ptr<QKPopoverMenuItem>&,
    long index) {
  openPickerForMenuIndex(index);
}

void QKTransmissionApprovalUploadViewController::openPickerForMenuIndex(long index) {
  long source = QKImagePickerConfig::kSourcePhotoAlbums;
  if (index == kMenuVideos) source = QKImagePickerConfig::kSourceVideoAlbums;
  if (index == kMenuCamera) source = QKImagePickerConfig::kSourceSystemCamera;
  // An index outside the menu, such as a negative one, opens nothing. Without this test it would
  // open the photo albums, the default chosen above.
  if (index < kMenuPhotos || index > kMenuCamera) return;
  // The picker is created by class name through the runtime, within the current user's context. An
  // unregistered class or one of another type gives null, and the method then returns quietly.
  const auto cls = platform::Runtime::classNamed(QKImagePickerController::kClassName);
  auto picker =
      cls ? std::dynamic_pointer_cast<QKImagePickerController>(cls->instantiate(userContext()))
          : nullptr;
  auto from = QKMediator::sharedInstance().navigator().topmostNavigationController();
  if (!picker || !from) return;
  // setSourceType() returns a callable that takes the value, hence the second pair of parentheses;
  // setShowEmptyAlbum works the same way.
  picker->config()->setSourceType()(source);
  picker->config()->setShowEmptyAlbum()(true);
  // The upload bar, the callbacks and the source type are all in place before the picker is
  // presented below.
  picker->setUploadDataSource(uploadFileDataSource());
  std::weak_ptr<QKTransmissionApprovalUploadViewController> weak =
      sharedAs<QKTransmissionApprovalUploadViewController>();
  picker->setPickAssetsFinishBlock([weak](const Results& results, int64_t totalSize) {
    if (auto self = weak.lock()) self->handlePickerResults(results, totalSize);
  });
  picker->setPickAssetsErrorBlock(
      [](int64_t code) { QKImagePickerController::showAlertViewWithError(code); });
  picker->presentInViewController(from);
}

// Removes a single file through the list; a null model or a missing list does nothing.
void QKTransmissionApprovalUploadViewController::deleteItemWithFileModel(const Model& model) {
  auto list = transmission();
  if (model && list) list->deleteItemWithFileModel(model);
}

// Takes the picker's choice through three steps: local checks, the cloud space check, then
// queuing. A selection is accepted or refused as a whole, so one result without a file URL stops
// the others too.
void QKTransmissionApprovalUploadViewController::handlePickerResults(const Results& results,
                                                                     int64_t totalSize) {
  if (results.empty()) return;
  for (const auto& result : results) {
    if (!result || !result->absoluteURL || result->absoluteURL->empty()) {
      return approvalUploadToast(approvalUploadText("The picture does not exist."), view());
    }
  }
  // Files already in the list count as well, finished or not. Reaching kMaxApprovalFiles exactly
  // is allowed; one more refuses the whole selection.
  if (itemCount() + results.size() > kMaxApprovalFiles) {
    return approvalUploadToast(approvalUploadText("Allow 200 documents for one approval"), view());
  }
  // Resolved once and captured by the callback, so the models are built for the same folder whose
  // space was checked, even if approval_ is replaced meanwhile.
  const Model folder = uploadTargetFolder();
  if (!folder) return;
  std::weak_ptr<QKTransmissionApprovalUploadViewController> weak =
      sharedAs<QKTransmissionApprovalUploadViewController>();
  // The total size and the file types describe the whole selection, so one request covers all
  // picked files. If no types can be told, an empty list is sent.
  QKNetWork::CloudSpaceCheck check{
      .fileSize = totalSize,
      .target = {.path = folder->filePath,
                 .pathType = folder->pathType,
                 .from = std::string(folder->from),
                 .prefixNeid = folder->prefix_neid,
                 .nsid = folder->nsid.get()},
      .fileTypes = QKTransmissionHelper::fileTypesWithImagePickerResults(results).value_or(
          std::vector<std::string>{})};
  userFacade()->checkCloudSpaceWithFileSize(
      check, [weak, results, folder](bool allowed, const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (!allowed) return approvalUploadToast(approvalUploadErrorText(error), self->view());
        auto models = QKTransmissionHelper::uploadFileModelsWithImagePickerResults(
            results, folder, self->userSettings());
        // The helper may return no models; nothing is queued then, but the buttons are still
        // recomputed.
        if (models) self->addPreparedFileModels(*models);
        self->reloadButtonStates();
      });
}

// Submitting and leaving ---------------------------------------------------------------------

void QKTransmissionApprovalUploadViewController::nextButtonTapped() {
  auto list = transmission();
  // The state is tested afresh, because the button reflects the list only as of the last
  // reloadButtonStates. Everything must be finished before the approval is committed.
  if (!list || itemCount() == 0 || !list->transmissingItems().empty()) return;
  // A separate check from the picker's, since files from the opener and files already on the
  // server enter the list without passing that one.
  if (list->completedItems().size() > kMaxApprovalFiles) {
    return approvalUploadToast(approvalUploadText("Allow 200 documents for one approval"), view());
  }
  auto service = QKMediator::sharedInstance().service<QKApprovalServiceProtocol>();
  if (!service) return;
  std::weak_ptr<QKTransmissionApprovalUploadViewController> weak =
      sharedAs<QKTransmissionApprovalUploadViewController>();
  service->commitApproval(approval_, [weak](bool succeed, const std::shared_ptr<ErrorInfo>& error,
                                            bool cancelled) {
    auto self = weak.lock();
    if (!self) return;
    if (!succeed) return approvalUploadToast(approvalUploadErrorText(error), self->view());
    // A cancelled commit arrives as a success with this flag set. The screen and its files stay as
    // they are, with no message, so the user can submit again.
    if (cancelled) return;
    // No view is passed, unlike in the error toasts: this screen's own view goes away with the
    // next call.
    QKHUDHelper::showToastWithMessage(approvalUploadText("Submitted successfully"));
    self->leaveAfterClearing();
  });
}

// Stands in for the plain back action. A list that is not running is left at once; a running one
// asks first, and transfers continue while the alert is open. Cancel has no handler, so the screen
// simply stays.
void QKTransmissionApprovalUploadViewController::naviPopBack() {
  auto list = transmission();
  if (!list || !list->isTransmissing()) return leaveAfterClearing();
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      approvalUploadText("prompt"),
      approvalUploadText("The task that has not been uploaded will be deleted. Will it continue"),
      platform::UIAlertControllerStyle::Alert);
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      approvalUploadText("cancel"), platform::UIAlertActionStyle::Cancel, nullptr));
  std::weak_ptr<QKTransmissionApprovalUploadViewController> weak =
      sharedAs<QKTransmissionApprovalUploadViewController>();
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      approvalUploadText("exit"), platform::UIAlertActionStyle::Destructive,
      [weak](const std::shared_ptr<platform::UIAlertAction>&) {
        if (auto self = weak.lock()) self->leaveAfterClearing();
      }));
  presentViewController(alert, true, nullptr);
}

void QKTransmissionApprovalUploadViewController::leaveAfterClearing() {
  // Only the approval-upload list's own items go, with their temporary
  // copies; the list owns nothing else.
  if (auto list = transmission()) {
    // The clearing comes before the pop. The list is shared and outlives this screen, so items
    // left in it would show up in the next approval.
    list->deleteAllCompletedItems();
    list->deleteAllTransmissingItems();
  }
  // Calls the base class by name. The override above would come back to this method, and the two
  // would call each other without end.
  QKBaseLoadingViewController::naviPopBack();
}

// The list -------------------------------------------------------------------------------------

std::optional<long> QKTransmissionApprovalUploadViewController::numberOfSectionsInTableView(
    QKSelectableTableView&) {
  return dataSource()->numberOfSections();
}

std::optional<std::vector<platform::ObjectPtr>>
QKTransmissionApprovalUploadViewController::tableViewDatasInSection(QKSelectableTableView&,
                                                                    long section) {
  const Models& models = dataSource()->fileModelsForRowsInSection(section);
  // Copies the pointers into the table's general object type; the table and the source go on
  // sharing the same models.
  return std::vector<platform::ObjectPtr>(models.begin(), models.end());
}

std::shared_ptr<QKSelectableTableViewCell>
QKTransmissionApprovalUploadViewController::tableViewCellForRowAtIndexPath(
    QKSelectableTableView& table,
    const platform::NSIndexPath& path) {
  auto model = dataSource()->fileModelOfRowAtIndexPath(path);
  std::shared_ptr<QKSelectableTableViewCell> cell;
  // The cell type follows the section's kind, not its number, just as the header does.
  if (dataSource()->modelTypeOfRowAtIndexPath(path) ==
      QKTransmissionTableViewSource::kTransmissingSection) {
    auto loading = std::dynamic_pointer_cast<QKTransmissionLoadingTableViewCell>(
        table.dequeueReusableCellWithIdentifier(
            QKTransmissionLoadingTableViewCell::reuseIdentifier(), path));
    if (loading) loading->updateCellWithObj(model);
    cell = loading;
  } else {
    auto done = std::dynamic_pointer_cast<QKTransmissionDownloadedTableViewCell>(
        table.dequeueReusableCellWithIdentifier(
            QKTransmissionDownloadedTableViewCell::reuseIdentifier(), path));
    if (done) {
      done->updateCellWithObj(model);
      // The row's own menu is hidden each time, as the cell may be a reused one.
      done->setMoreButtonHidden(true);
    }
    cell = done;
  }
  // cell is null when the dequeued cell had another type, so the separator is drawn only on a real
  // cell and null is passed on.
  if (cell) {
    qk_addLinesForCell(table, *cell, path, 57,
                       platform::UIColor::colorWithRed(0.7765, 0.8039, 0.8431, 0.4));
  }
  return cell;
}

std::optional<double> QKTransmissionApprovalUploadViewController::tableViewHeightForRowAtIndexPath(
    QKSelectableTableView&,
    const platform::NSIndexPath&) {
  // Both kinds of row take the loading cell's height, computed without a model, so a row keeps its
  // height when its upload finishes.
  return QKTransmissionLoadingTableViewCell::heightForCellWithObj(nullptr);
}

std::shared_ptr<platform::UIView>
QKTransmissionApprovalUploadViewController::tableViewViewForHeaderInSection(QKSelectableTableView&,
                                                                            long section) {
  if (dataSource()->modelTypeOfSection(section) ==
      QKTransmissionTableViewSource::kTransmissingSection) {
    // The one loading header is refreshed every time it is requested, so its count and start or
    // stop state are current when it is shown.
    reloadLoadingHeader();
    return loadingSectionView();
  }
  // The title is set anew on each request from the rows of this section; 4 rows give
  // "completed(4)".
  completedSectionView()->setTitle(approvalUploadCount(
      "completed(%@)", static_cast<size_t>(dataSource()->numberOfRowsForSection(section))));
  return completedSectionView();
}

std::optional<double> QKTransmissionApprovalUploadViewController::tableViewHeightForHeaderInSection(
    QKSelectableTableView&,
    long) {
  return QKTransmissionSectionView::defaultHeight();
}

// Called when the set of rows has changed. The empty view and the buttons depend on that set, so
// both are brought up to date after the table.
void QKTransmissionApprovalUploadViewController::didReloadedAtTableViewDataSource(
    QKTransmissionTableViewSource& source) {
  tableView()->reloadData();
  if (source.isNoData()) {
    showEmptyViewCanReload(false);
  } else {
    hideEmptyView();
  }
  reloadButtonStates();
}

void QKTransmissionApprovalUploadViewController::tableViewDataSourceDidFileModelRefreshed(
    QKTransmissionTableViewSource&,
    const Model& model,
    const std::optional<platform::NSIndexPath>& path) {
  // No path means the model has no row to redraw. A row without a cell is skipped as well, because
  // it is filled when the table next asks for it.
  if (!path) return;
  if (auto cell = tableView()->cellForRowAtIndexPath(*path)) {
    // The cell's real type is tested instead of the model's state, since a file may have changed
    // state while its old cell is still in place.
    if (auto loading = std::dynamic_pointer_cast<QKTransmissionLoadingTableViewCell>(cell)) {
      loading->updateCellWithFileModel(model, true);
    } else if (auto done = std::dynamic_pointer_cast<QKTransmissionDownloadedTableViewCell>(cell)) {
      done->updateCellWithObj(model);
    }
  }
}

void QKTransmissionApprovalUploadViewController::tableViewDataSourceDidTransmissingStatusChanged(
    QKTransmissionTableViewSource& source,
    int64_t status,
    bool) {
  // The header shows whether the list is running, so it is refreshed on every status change, not
  // just on reloads.
  reloadLoadingHeader();
  reloadButtonStates();
  const auto list = source.transmission();
  // The notification is posted for the finished status alone, through the list that the source
  // belongs to; pausing or resuming only refreshes the screen.
  if (status == kQKTransmissionStatusFinished && list) {
    list->notification()->postAppNotificatoinWithMessage(
        approvalUploadText("upload completed"),
        {{"moudle", platform::Value(std::string("transmission"))},
         {"action", platform::Value(std::string("upload"))}});
  }
}
