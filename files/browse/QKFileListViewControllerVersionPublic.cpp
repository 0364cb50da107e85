/*
 * Connects one edition's file list to the session state, a space switcher and the entry actions.
 * Picking a segment looks up a space flag by the segment's title, stores it and then asks for the
 * latest files. Rows borrow their authorisation flag from the current folder record, so that
 * record has to be taken from a response before the rows are converted. Tool-bar and sheet
 * contents come from the rule classes, and a tap is mapped back to an action through the same item
 * lists. Deletion and renaming end in shared service steps that carry a flag for ignoring shares.
 */
#include "files/browse/QKFileListViewControllerVersionPublic.h"

#include <utility>

#include "account/gesture/QKGuestCardView.h"
#include "account/session/QKLoginUserState.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMNavigator.h"
#include "files/browse/QKFileListEditionRules.h"
#include "files/browse/QKFilesEditionSteps.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSpaceNode.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "transport/QKTypedResponses.h"

QK_CLASS(QKFileListViewControllerVersionPublic, QKFileListViewController);

namespace {

using PublicList = QKFileListViewControllerVersionPublic;
using Rules = QKFileListEditionRules;
using Action = QKFilesAction;
using Tool = QKFilesToolItem;
namespace Steps = QKFilesEditionSteps;

// UIKit's own name for the notice that the app is about to lose focus; observers are matched by
// this exact text.
constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
constexpr double kSwitcherHeight = 44;

// Read anew on each call, because the session can change between two appearances of the screen.
int64_t loginState() { return QKLoginUserState::sharedInstance().loginState; }

}  // namespace

// A missing key leaves its property as it was, while a key holding another kind of value sets 0 or
// false. The type has to be set here, before the switcher is built from it.
void PublicList::didInitWithParams(const platform::Dictionary& params) {
  if (auto found = params.find("type"); found != params.end()) {
    setType(static_cast<long>(found->second.get<int64_t>().value_or(0)));
  }
  if (auto found = params.find("spaceSwitchDisable"); found != params.end()) {
    setSpaceSwitchDisable(found->second.get<bool>().value_or(false));
  }
  firstInit_ = true;
  // The handlers hold the screen weakly, so an observer left in the notification center neither
  // keeps it alive nor calls into it once it is gone.
  std::weak_ptr<PublicList> weak = sharedAs<PublicList>();
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, kCollectionChangeNotification, [weak](const platform::NSNotification& note) {
    // The cast gives null when the note carries some other object, and takeFavouriteStateOf then
    // returns at its first check.
    auto self = weak.lock();
    if (self) self->takeFavouriteStateOf(std::dynamic_pointer_cast<QKFileListModel>(note.object));
  });
  center.addObserver(this, kWillResignActiveNotification, [weak](const platform::NSNotification&) {
    if (auto self = weak.lock()) self->handleWillResignActiveNotification();
  });
}

// Edits the row record in place and touches just the two favourite fields, without sending a
// request. Null rows are stepped over, and a file that is not in this list changes nothing.
void PublicList::takeFavouriteStateOf(const FileRecord& file) {
  if (!file) return;
  for (const auto& row : fileModels()) {
    if (row && row->neid.value_or("") == file->neid.value_or("")) {
      row->is_bookmark = file->is_bookmark;
      row->bookmarkId = file->bookmarkId;
      return;
    }
  }
}

// States and the space switcher ------------------------------------------------------------

const std::shared_ptr<QKGuestLoginView>& PublicList::guestLoginView() {
  if (!guestLoginView_) guestLoginView_ = std::make_shared<QKGuestLoginView>();
  return guestLoginView_;
}

void PublicList::prepareListing() {
  // The space is chosen before the first request, which the switcher may
  // send at once.
  setSpaceFlag(type() != 0 ? "share_out" : "ent");
  // A guest gets the login view with the navigation bar hidden, and no listing is requested. The
  // refused state matches neither branch; viewWillAppear shows its view.
  const int64_t state = loginState();
  if (state == QKLoginUserState::kLoginStateGuest) {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
    view()->addSubview(guestLoginView());
  } else if (state == QKLoginUserState::kLoginStateUser ||
             state == QKLoginUserState::kLoginStateOffline) {
    // At a switcher root the base listing is bypassed: selecting segment 0 leaves the request to
    // the segment callback, which makes its own network check. Below a root there is no switcher,
    // so the check happens here.
    if (atSwitcherRoot()) {
      showLoadingView();
      navSegmentControl()->setSelectedSegmentIndex(0, false);
    } else if (QKUtil::connectedToNetwork()) {
      QKFileListViewController::prepareListing();
    } else {
      showNoNetworkView();
    }
  }
  selectableTableView()->setSelecting(false);
}

void PublicList::layoutFrames() {
  QKFileListViewController::layoutFrames();
  // Tests the field and not the accessor, since calling guestLoginView() would create the view for
  // signed-in users too.
  if (guestLoginView_) guestLoginView_->setFrame(view()->bounds());
}

// Built on first use and then kept, so a type set later no longer changes the segments. The
// callback gets only an index, hence the map from title to space id filled beside the titles.
// Space names have to differ: a second node with the same name would overwrite the first one's
// flag.
const std::shared_ptr<QKSegmentedControl>& PublicList::navSegmentControl() {
  if (!navSegmentControl_) {
    segmentTitleAndFlagDictionary_.clear();
    std::vector<std::string> titles;
    const auto nodes = type() != 0 ? QKServerConfigHelper::sharedSpaceNodes()
                                   : QKServerConfigHelper::normalSpaceNodes();
    for (const auto& node : nodes) {
      if (!node) continue;
      const std::string title = node->spaceName.value_or("");
      titles.push_back(title);
      segmentTitleAndFlagDictionary_[title] = node->spaceId.value_or("");
    }
    // Half the screen's width, for example 195 points on a screen 390 points wide.
    const double width = platform::UIScreen::mainScreen().bounds().width() / 2;
    navSegmentControl_ = QKSegmentedControl::segmentedContolWithFrame(
        {0, 0, width, kSwitcherHeight}, titles, [](QKSegmentedControlConfig& config) {
          // The radius is half of the height, 1.5 for 3, which gives the indicator fully rounded
          // ends.
          config.indicatorHeight = 3;
          config.indicatorCornerRadius = 1.5;
        });
    navSegmentControl_->setDelegate(sharedAs<PublicList>());
  }
  return navSegmentControl_;
}

std::shared_ptr<platform::UIView> PublicList::spaceSwitcherView() { return navSegmentControl(); }

// Resolves the index to a title and the title to a space flag. An index outside the titles keeps
// the current flag but still reloads.
void PublicList::segmentedControlDidSelectedSegmentChanged(QKSegmentedControl& control, long index) {
  showLoadingView();
  // Content starts below the inset, so the top position is negative: with a top inset of 64 the
  // offset becomes -64. An offset of 0 would leave the first rows under the bar.
  tableView()->setContentOffset({0, -tableView()->contentInset().top});
  const auto& titles = control.titles();
  if (index >= 0 && static_cast<size_t>(index) < titles.size()) {
    setSpaceFlag(segmentTitleAndFlagDictionary_[titles[static_cast<size_t>(index)]]);
  }
  // Checked after the flag is stored, so the choice made without a network is kept for a later
  // reload.
  if (!QKUtil::connectedToNetwork()) return showNoNetworkView();
  requestLatestFiles();
}

// The fixed indexes rely on the normal space nodes listing the enterprise space first and the
// personal one second. Type 1 shows the sharing nodes, where these positions mean something else,
// so it is left alone. Any other path type selects nothing.
void PublicList::setRootPathType(const std::string& pathType) {
  if (type() == 1) return;
  if (pathType == "ent") navSegmentControl()->setSelectedSegmentIndex(0, false);
  if (pathType == "self") navSegmentControl()->setSelectedSegmentIndex(1, false);
}

void PublicList::viewWillAppear(bool animated) {
  QKFileListViewController::viewWillAppear(animated);
  if (!QKUtil::connectedToNetwork()) return showNoNetworkView();
  const int64_t state = loginState();
  if (state == QKLoginUserState::kLoginStateUser) {
    // prepareListing arranges the opening request itself, so one reload is skipped here. The flag
    // is used up only when the network is there and the user is signed in.
    if (firstInit_) {
      firstInit_ = false;
    } else {
      requestLatestFiles();
    }
  } else if (state == QKLoginUserState::kLoginStateRefused) {
    showInvalidSessionView();
  }
}

void PublicList::didStartRefresh() {
  if (!QKUtil::connectedToNetwork()) {
    // No request will follow to finish the refresh, so the indicator has to be stopped by hand.
    endRefresh();
    return showNoNetworkView();
  }
  requestLatestFiles();
}

void PublicList::didReloadData() {
  if (!QKUtil::connectedToNetwork()) return showNoNetworkView();
  QKFileListViewController::didReloadData();
}

std::shared_ptr<platform::UIImage> PublicList::imageWhenNoData() {
  return platform::UIImage::imageNamed(type() != 0 ? "qk_placeholder_empty_share"
                                                   : "qk_placeholder_empty_file_list");
}

PublicList::Text PublicList::contentTitleWhenNoData() {
  return styledText(type() != 0 ? "no shared file" : "file list no data");
}

// Listing ------------------------------------------------------------------------------

void PublicList::currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) {
  takeFolderFromResponse(response, false);
}

QKFilesViewController::FileRecords PublicList::fileModelsFromResponse(
    const std::shared_ptr<EntryResponse>& response) {
  FileRecords records;
  if (!response || !response->entry || !response->entry->entryArray) return records;
  // Without a current folder the flag counts as false, so files are not shown as authorisable by
  // default.
  const bool authable = currentFileModel() && currentFileModel()->authable;
  for (const auto& entry : *response->entry->entryArray) {
    auto record = QKFileListModel::convertFileListModelByEntry(entry);
    if (!record) continue;
    // Files take the folder's flag; a folder entry keeps the one its conversion gave it.
    if (!record->isDir) record->authable = authable;
    records.push_back(std::move(record));
  }
  return records;
}

// Tool bar -----------------------------------------------------------------------------

std::shared_ptr<QKBottomToolBar> PublicList::bottomToolBar() {
  if (!bottomToolBar_) bottomToolBar_ = Steps::makeToolBar(*this, [](QKBottomToolBarConfig&) {});
  return bottomToolBar_;
}

long PublicList::numberOfItemsAtBottomToolBar(QKBottomToolBar&) {
  return static_cast<long>(Rules::toolItems().size());
}

QKFilesViewController::BarItem PublicList::bottomToolBarItemAtIndex(QKBottomToolBar&, long index) {
  // The lower bound matters as much as the upper: -1 cast to size_t would become a huge index.
  if (index < 0 || index >= static_cast<long>(Rules::toolItems().size())) return nullptr;
  return Steps::barItem(*this, Rules::toolItems()[static_cast<size_t>(index)]);
}

void PublicList::refreshBottomToolBar() {
  // The state is worked out afresh from the current selection. With two rows selected, for
  // example, it leaves out collect.
  Steps::applyToolBarState(*this, Rules::toolItems(),
                           QKFilesEditionRules::toolBarStateVersionPublic(_selectedModels()));
}

// The index is read against the list that supplied the items, so both must keep one order. An
// index outside it performs no action, yet the base class is still told of the tap.
void PublicList::bottomToolBarTapItem(QKBottomToolBar& bar, const BarItem& item, long index) {
  if (index >= 0 && index < static_cast<long>(Rules::toolItems().size())) {
    const FileRecords selection = _selectedModels();
    switch (Rules::toolItems()[static_cast<size_t>(index)]) {
      case Tool::download:
        _downloadSelectedFiles();
        break;
      case Tool::collect:
        // Matches the tool-bar state, which enables collect for exactly one record. The flag is
        // true even for a favourite, so a tap adds it again and does not remove it.
        if (selection.size() == 1) _collectFileModel(selection.front(), true);
        break;
      case Tool::remove:
        _wantDeleteSelectedFileModels();
        break;
      case Tool::fileCopy:
        _copySelectedFileModels();
        break;
      case Tool::fileMove:
        _moveSelectedFileModels();
        break;
      default:
        break;
    }
  }
  QKFilesViewController::bottomToolBarTapItem(bar, item, index);
}

// Action sheet -------------------------------------------------------------------------

void PublicList::showMoreActionSheetWithFileModel(const FileRecord& file) {
  showSheet(file, Rules::sheetVersionPublic(file));
}

void PublicList::actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item, long) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(sheet.object());
  const std::optional<Action> action = Steps::actionOf(*this, item);
  if (!action) return;
  // Actions common to the editions are handled in the shared step, which returns true for them;
  // the switch sees just the remainder.
  if (Steps::dispatchCommonAction(*this, *action, file)) return;
  switch (*action) {
    case Action::shareDelivery:
      return _createDeliveryWithFileModel(file);
    case Action::recollect:
      return _collectFileModel(file, true);
    case Action::remove:
      if (file) _wantDeleteFileModels({file});
      return;
    default:
      return;
  }
}

// Entry actions ------------------------------------------------------------------------

void PublicList::_deleteFileModels(const FileRecords& files, bool ignoreShare) {
  if (files.empty()) return;
  // Recorded for a single entry and on the first attempt only, so the confirmed repeat with
  // ignoreShare set is not counted twice.
  if (files.size() == 1 && !ignoreShare) recordAction(files.front(), "delete");
  if (!QKNetWork::shardstance()->isConnectionAvailable()) return;
  // The right is checked for the whole selection before anything is sent.
  if (!QKPriviligeHelper::canDeleteWithModels(files)) {
    return showToastWithKey("You do not have permission to delete");
  }
  // The predicate decides which refusals become a question to the user; this edition's one looks
  // at the error code and not at the HTTP status.
  Steps::deleteWithService(*this, files, ignoreShare,
                           &QKFilesEditionRules::asksShareConfirmationVersionPublic);
}

void PublicList::_renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) {
  Steps::renameWithService(*this, file, name, renamedPath("/", file, name), ignoreShare, nullptr);
}

void PublicList::_commentFileModel(const FileRecord& file) {
  if (!file) return;
  recordAction(file, "comments");
  auto screen = serviceOrToast(kCommentListProtocol);
  if (!screen) return;
  // The comment screen is known here only by protocol name, so the file is passed by selector. It
  // goes in before presentation, so the screen has its file when it appears.
  platform::Runtime::perform(screen, "setFileModel:", file);
  QKMNavigator::sharedInstance().presentServiceWithAnimated(screen, true);
}
