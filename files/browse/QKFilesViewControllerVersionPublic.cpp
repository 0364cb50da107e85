/*
 * Gives the Files screen its public-cloud behaviour by joining rule functions, which decide what
 * is offered, to shared steps, which build the bars and sheets and send the requests. A listing
 * response has to update the listed folder before its entries are converted, because the files
 * take a flag from that folder. Taps on the tool bar and the sheet go to the shared dispatch
 * first, and what it leaves over is handled here.
 */
#include "files/browse/QKFilesViewControllerVersionPublic.h"

#include <utility>

#include "account/session/QKLoginUserState.h"
#include "app/framework/QKMNavigator.h"
#include "comments/model/QKCommentProtocols.h"
#include "files/browse/QKFilesEditionRules.h"
#include "files/browse/QKFilesEditionSteps.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/QKTypedResponses.h"

QK_CLASS(QKFilesViewControllerVersionPublic, QKFilesViewController);

namespace {

using PublicFiles = QKFilesViewControllerVersionPublic;
using Rules = QKFilesEditionRules;
using Action = QKFilesAction;
using Tool = QKFilesToolItem;
using LoginState = QKLoginUserState;
namespace Steps = QKFilesEditionSteps;

// A tool's place in this list is its index in the bar. The count, the items and the tap handler
// all read it, so an index means the same tool in each.
const std::vector<Tool>& publicToolItems() {
  return Rules::toolItemsVersionPublic();
}

}  // namespace

// Set-up -------------------------------------------------------------------------------

void PublicFiles::viewDidLoad() {
  // Goes past the direct base to the kit's table class, so whatever QKFilesViewController does at
  // this point is left out for this edition.
  QKBaseTableViewController::viewDidLoad();
}

void PublicFiles::prepare() {
  // Set before the work starts, so a repeated call adds no second space strip and starts no second
  // load.
  if (prepared_) return;
  prepared_ = true;
  QKBaseTableViewController::prepare();
  if (isRootStyle()) {
    view()->addSubview(segmentedControl());
    segmentedControl()->reloadData();
  }
  setEditing(false);
  // Only the user and offline states reach _prepareData; the guest and refused states show their
  // view and request no listing from here.
  switch (userSession().loginState()) {
    case LoginState::kLoginStateUser:
      usePullToRefresh();
      _prepareData();
      break;
    case LoginState::kLoginStateOffline:
      _prepareData();
      break;
    case LoginState::kLoginStateGuest:
      showGuestView();
      break;
    case LoginState::kLoginStateRefused:
      showInvalidSessionView();
      break;
    default:
      break;
  }
}

void PublicFiles::didContentViewTouched() {
  if (userSession().loginState() == LoginState::kLoginStateGuest) return;
  QKFilesViewController::didContentViewTouched();
}

// Listing ------------------------------------------------------------------------------

void PublicFiles::currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) {
  if (!response) return;
  // An entry the public cloud makes no record of leaves the listed folder
  // as it was, so that later pages still name it.
  if (auto folder = QKFileListModel::convertFileListModelByEntry(response->entry)) {
    setCurrentFileModel(std::move(folder));
  }
}

QKFilesViewController::FileRecords PublicFiles::fileModelsFromResponse(
    const std::shared_ptr<EntryResponse>& response) {
  FileRecords records;
  if (!response || !response->entry || !response->entry->entryArray) return records;
  // Read once for the whole page from the folder now listed; with no listed folder the files get
  // false.
  const bool authable = currentFileModel() && currentFileModel()->authable;
  for (const auto& entry : *response->entry->entryArray) {
    auto record = QKFileListModel::convertFileListModelByEntry(entry);
    if (!record) continue;
    // Folders keep the flag of their own entry. With a listed folder whose flag is false, a page
    // of one folder and two files gives two files with false and leaves the folder's flag alone.
    if (!record->isDir) record->authable = authable;
    records.push_back(std::move(record));
  }
  return records;
}

// Tool bar -----------------------------------------------------------------------------

std::shared_ptr<QKBottomToolBar> PublicFiles::bottomToolBar() {
  if (!bottomToolBar_) bottomToolBar_ = Steps::makeToolBar(*this, nullptr);
  return bottomToolBar_;
}

long PublicFiles::numberOfItemsAtBottomToolBar(QKBottomToolBar&) {
  return static_cast<long>(publicToolItems().size());
}

QKFilesViewController::BarItem PublicFiles::bottomToolBarItemAtIndex(QKBottomToolBar&, long index) {
  // The valid range is 0 to size minus 1: with four tools, index 4 and index -1 both give null.
  if (index < 0 || index >= static_cast<long>(publicToolItems().size())) return nullptr;
  return Steps::barItem(*this, publicToolItems()[static_cast<size_t>(index)]);
}

void PublicFiles::refreshBottomToolBar() {
  // Worked out from the selection at the moment of the call, so it has to run again once the
  // selection changes.
  Steps::applyToolBarState(*this, publicToolItems(),
                           Rules::toolBarStateVersionPublic(_selectedModels()));
}

void PublicFiles::bottomToolBarTapItem(QKBottomToolBar& bar, const BarItem& item, long index) {
  if (index >= 0 && index < static_cast<long>(publicToolItems().size())) {
    const Tool tool = publicToolItems()[static_cast<size_t>(index)];
    // Collecting is the one tool handled here, and only when the shared dispatch has not taken the
    // tap.
    if (!Steps::dispatchCommonToolItem(*this, tool) && tool == Tool::collect) {
      _collectSelectedFilesWithCollectFlag(Rules::collectFlagVersionPublic(collectItem()->isSelected()));
    }
  }
  // The base hears of every tap, including one whose index lies outside the list.
  QKFilesViewController::bottomToolBarTapItem(bar, item, index);
}

// Action sheet --------------------------------------------------------------------------

void PublicFiles::showMoreActionSheetWithFileModel(const FileRecord& file) {
  if (!file) return;
  Steps::fillSheet(*this, file, Rules::sheetVersionPublic(file, currentFileModel()).items);
  moreActionSheet()->show();
}

void PublicFiles::actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item, long) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(sheet.object());
  const std::optional<Action> action = Steps::actionOf(*this, item);
  // An item without a known action ends here, as does an action the shared dispatch has carried
  // out.
  if (!action || Steps::dispatchCommonAction(*this, *action, file)) return;
  switch (*action) {
    case Action::shareDelivery:
      return _createDeliveryWithFileModel(file);
    case Action::recollect:
      // Passes true whatever state the entry is in.
      return _collectFileModel(file, true);
    case Action::remove:
      return _wantDeleteFileModel(file);
    case Action::createFileCopy:
      return _createCopyFile(file);
    default:
      return;  // the private deployment's actions
  }
}

// Favourites, deletion, rename, comments ----------------------------------------------------

void PublicFiles::_collectSelectedFilesWithCollectFlag(bool collect) {
  const FileRecords selected = _selectedModels();
  if (selected.size() == 1) _collectFileModel(selected.front(), collect);
}

void PublicFiles::_deleteFileModels(const FileRecords& files, bool ignoreShare) {
  if (files.empty()) return;
  if (!userFacade()->isConnectionAvailable()) return;
  // One check covers the whole group, so a refusal deletes nothing, not even the entries that
  // could have gone alone.
  if (!QKPriviligeHelper::canDeleteWithModels(files)) {
    return showToastWithKey("You do not have permission to delete");
  }
  Steps::deleteWithService(*this, files, ignoreShare, &Rules::asksShareConfirmationVersionPublic);
}

void PublicFiles::_renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) {
  Steps::renameWithService(*this, file, name, renamedPath("/", file, name), ignoreShare, nullptr);
}

void PublicFiles::_commentFileModel(const FileRecord& file) {
  if (!file) return;
  // Recorded before the screen is looked up, so the event counts even when no comments screen is
  // available.
  recordAction(file, "comments");
  auto screen = serviceOrToast<QKCommentListViewControllerProtocol>();
  if (!screen) return;
  screen->setFileModel(file);
  QKMNavigator::sharedInstance().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(screen), true);
}
