/*
 * Lists files for a signed-in user behind a segmented space switcher, and shows a login view to a
 * guest. Preparing the list chooses the space, then the login state, the position in the tree and
 * the network decide between a switcher selection, a plain listing and a placeholder. A switcher
 * change stores the matching space flag, locks the control and requests files; the first page
 * unlocks it. Notifications about favourites and bookmarks update the loaded rows without a new
 * listing. Renames share one request object, whose success and failure both end in the same
 * handler.
 */
#include "files/browse/legacy/QKFileListViewControllerVersionPublic.h"

#include <utility>

#include "account/gesture/QKGuestCardView.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "comments/model/QKCommentProtocols.h"
#include "commonuse/model/QKBookmarkRecordsNotice.h"
#include "files/browse/QKFilesEditionSteps.h"
#include "files/browse/legacy/QKFileListEditionRules.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSpaceNode.h"
#include "files/service/QKFileOperationRequests.h"
#include "files/service/QKFileOperationResponse.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"
#include "transport/Entry.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKFileListViewControllerVersionPublic, QKFileListViewController);

namespace {

using PublicList = QKFileListViewControllerVersionPublic;
using Rules = QKFileListEditionRules;
using Action = QKFilesAction;
namespace Steps = QKFilesEditionSteps;

constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
constexpr double kSwitcherHeight = 44;

std::string listText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Longest name a rename may send, in UTF-16 units.
constexpr size_t kNameLimit = 255;

}  // namespace

// Absent keys leave the fields as they were, while a key whose value cannot be read as the
// expected type counts as 0 or false. The observers are registered here, before any listing, so
// later changes can reach the rows.
void PublicList::didInitWithParams(const platform::Dictionary& params) {
  if (auto found = params.find("type"); found != params.end()) {
    setType(static_cast<long>(found->second.get<int64_t>().value_or(0)));
  }
  if (auto found = params.find("spaceSwitchDisable"); found != params.end()) {
    setSpaceSwitchDisable(found->second.get<bool>().value_or(false));
  }
  // Marks that the first appearance is still to come; viewWillAppear uses it to avoid a second
  // request beside the one from prepareListing.
  firstInit_ = true;
  // One weak reference serves each block below. The notification center outlives the screen, so a
  // strong one would keep the screen alive for as long as it stays registered.
  std::weak_ptr<PublicList> weak = sharedAs<PublicList>();
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, kCollectionChangeNotification, [weak](const platform::NSNotification& note) {
    auto self = weak.lock();
    // An object of another type casts to null, which takeFavouriteStateOf ignores.
    if (self) self->takeFavouriteStateOf(std::dynamic_pointer_cast<QKFileListModel>(note.object));
  });
  center.addObserver(this, kWillResignActiveNotification, [weak](const platform::NSNotification&) {
    if (auto self = weak.lock()) self->handleWillResignActiveNotification();
  });
  // Adding and deleting send the same kind of notice with the resulting records, so one block
  // serves both names.
  for (const char* name : {QKBookmarkRecordsNotice::kAddBookmarkNotification,
                           QKBookmarkRecordsNotice::kDelBookmarkNotification}) {
    center.addObserver(this, name, [weak](const platform::NSNotification& note) {
      auto self = weak.lock();
      auto notice = std::dynamic_pointer_cast<QKBookmarkRecordsNotice>(note.object);
      if (self && notice) self->mergeBookmarkRecords(notice->records);
    });
  }
}

// Combines bookmark records with the rows that are loaded now and puts the merged rows in their
// place. Input that is not an array is ignored.
void PublicList::mergeBookmarkRecords(const Json& records) {
  if (!records.is_array()) return;
  // A copy, not a reference: the callback needs the rows as they were when the merge began.
  const FileRecords rows = fileModels();
  std::weak_ptr<PublicList> weak = sharedAs<PublicList>();
  QKFileListModel::combineSourceArray(records, rows, [weak, rows](bool, const FileRecords& merged) {
    auto self = weak.lock();
    // The lists are compared by record pointers. If rows a and b were replaced by a reload in the
    // meantime, the new records differ even for the same files, and the merged result is dropped
    // so that it cannot overwrite the newer listing.
    if (!self || self->fileModels() != rows) return;
    self->setFileModels(merged);
  });
}

// Copies the bookmark state onto the first row with the same neid and stops. The row object itself
// stays in place, so a merge under way still finds its rows unchanged when it compares pointers.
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
  // Guests get the login view, and users, online or offline, get a listing. Any other state starts
  // nothing here; a refused session gets its own view in viewWillAppear.
  const int64_t state = userSession().loginState();
  if (state == QKLoginUserState::kLoginStateGuest) {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
    view()->addSubview(guestLoginView());
  } else if (state == QKLoginUserState::kLoginStateUser ||
             state == QKLoginUserState::kLoginStateOffline) {
    if (atSwitcherRoot()) {
      showLoadingView();
      // Selecting the first segment stands in for the first request: the change handler sets the
      // flag and asks for files. Calling the base listing as well would ask twice.
      navSegmentControl()->setSelectedSegmentIndex(0, false);
    } else if (QKUtil::connectedToNetwork()) {
      QKFileListViewController::prepareListing();
    } else {
      showNoNetworkView();
    }
  }
  // Runs for each login state, so the table starts outside selection mode.
  selectableTableView()->setSelecting(false);
}

void PublicList::layoutFrames() {
  QKFileListViewController::layoutFrames();
  // Tests the member instead of calling guestLoginView(), which would create the view for people
  // who never need it.
  if (guestLoginView_) guestLoginView_->setFrame(view()->bounds());
}

// Built on first use, from the shared or the normal nodes depending on type. Later changes to the
// node configuration do not reach a control that already exists.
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
      // The change handler gets back only a position and the titles, so this map leads from a
      // title to its space id. Titles need to differ: if two are equal, the later id stands for
      // both.
      segmentTitleAndFlagDictionary_[title] = node->spaceId.value_or("");
    }
    // Half the screen's width, so 390 points give a switcher of 195.
    const double width = platform::UIScreen::mainScreen().bounds().width() / 2;
    navSegmentControl_ = QKSegmentedControl::segmentedContolWithFrame(
        {0, 0, width, kSwitcherHeight}, titles, [](QKSegmentedControlConfig& config) {
          config.indicatorHeight = 3;
          config.indicatorCornerRadius = 1.5;
        });
    // Set before the control is handed out, so that the first selection made by prepareListing
    // already reaches this screen.
    navSegmentControl_->setDelegate(sharedAs<PublicList>());
  }
  return navSegmentControl_;
}

std::shared_ptr<platform::UIView> PublicList::spaceSwitcherView() { return navSegmentControl(); }

void PublicList::segmentedControlDidSelectedSegmentChanged(QKSegmentedControl& control, long index) {
  showLoadingView();
  tableView()->setContentOffset({0, -tableView()->contentInset().top});
  const auto& titles = control.titles();
  if (index >= 0 && static_cast<size_t>(index) < titles.size()) {
    // The titles come from the loop that filled the map, so the lookup finds an entry. An index
    // outside the titles keeps the present flag.
    setSpaceFlag(segmentTitleAndFlagDictionary_[titles[static_cast<size_t>(index)]]);
  }
  // This check must stay ahead of the lines that disable the control. It is the arrival of a first
  // page that enables it again, and none comes when no request is sent.
  if (!QKUtil::connectedToNetwork()) return showNoNetworkView();
  // Blocks a second switch while the first page is on its way, so that a reply for the former
  // space cannot arrive under the new selection.
  control.setEnabled(false);
  control.setUserInteractionEnabled(false);
  requestLatestFiles();
}

void PublicList::didReceiveFirstPage() {
  // Tests the member and not the accessor: a screen without a switcher also receives first pages
  // and should not build one for that.
  if (!navSegmentControl_) return;
  navSegmentControl_->setEnabled(true);
  navSegmentControl_->setUserInteractionEnabled(true);
}

// Works with fixed positions, "ent" at 0 and "self" at 1, so it relies on the normal nodes coming
// in that order. Other path types change nothing, and type 1 ignores the call altogether.
void PublicList::setRootPathType(const std::string& pathType) {
  if (type() == 1) return;
  if (pathType == "ent") navSegmentControl()->setSelectedSegmentIndex(0, false);
  if (pathType == "self") navSegmentControl()->setSelectedSegmentIndex(1, false);
}

void PublicList::viewWillAppear(bool animated) {
  QKFileListViewController::viewWillAppear(animated);
  // Every screen shows the bar as it appears; a guest's stays hidden.
  if (userSession().loginState() == QKLoginUserState::kLoginStateGuest && guestLoginView_) {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  }
  // Comes before the session checks, so without a network the placeholder is shown whatever the
  // login state, and no request is sent.
  if (!QKUtil::connectedToNetwork()) return showNoNetworkView();
  const int64_t state = userSession().loginState();
  if (state == QKLoginUserState::kLoginStateUser) {
    // The first appearance follows prepareListing, which has already started the listing, so it
    // just clears the flag. Each later one, such as coming back from another screen, asks for
    // fresh files.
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
    // The refresh has to be ended by hand here, since no request is sent whose reply could end it.
    endRefresh();
    return showNoNetworkView();
  }
  requestLatestFiles();
}

void PublicList::didReloadData() {
  // Without a network the placeholder replaces the base class's handling of the reload.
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
  // Read once from the current folder, as the entries of one listing share it. With no current
  // folder it is false.
  const bool authable = currentFileModel() && currentFileModel()->authable;
  for (const auto& entry : *response->entry->entryArray) {
    auto record = QKFileListModel::convertFileListModelByEntry(entry);
    if (!record) continue;
    // Files take the folder's value and subfolders keep what conversion gave them. In a folder
    // where it is true, a file gets true while a subfolder beside it is left as converted.
    if (!record->isDir) record->authable = authable;
    records.push_back(std::move(record));
  }
  return records;
}

// Tool bar -----------------------------------------------------------------------------

std::shared_ptr<QKBottomToolBar> PublicList::bottomToolBar() { return editionToolBar(); }

long PublicList::numberOfItemsAtBottomToolBar(QKBottomToolBar&) { return editionToolItemCount(); }

QKFilesViewController::BarItem PublicList::bottomToolBarItemAtIndex(QKBottomToolBar&, long index) {
  return editionToolBarItemAtIndex(index);
}

void PublicList::refreshBottomToolBar() { refreshEditionToolBar(); }

void PublicList::bottomToolBarTapItem(QKBottomToolBar& bar, const BarItem& item, long index) {
  tapEditionToolItem(index, [this] {
    const FileRecords selection = _selectedModels();
    // Collecting from the tool bar works on exactly one file; with none or several selected
    // nothing happens. The size test also makes front() valid.
    if (selection.size() == 1) _collectFileModel(selection.front(), true);
  });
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
  // The shared actions are tried first, so the cases below are those this edition handles
  // differently.
  if (Steps::dispatchCommonAction(*this, *action, file)) return;
  switch (*action) {
    case Action::shareDelivery:
      return _createDeliveryWithFileModel(file);
    case Action::recollect:
      return _collectFileModel(file, true);
    case Action::remove:
      // Without the test, a null file would become a list holding one null record, which does not
      // count as empty.
      if (file) _wantDeleteFileModels({file});
      return;
    default:
      return;
  }
}

// Entry actions ------------------------------------------------------------------------

void PublicList::_deleteFileModels(const FileRecords& files, bool ignoreShare) {
  if (files.empty()) return;
  // Recorded for a single file and only on the first try, so the repeat after the user accepts
  // shared entries is not counted twice. It stands before the network and permission checks, so
  // refused attempts are recorded too.
  if (files.size() == 1 && !ignoreShare) recordAction(files.front(), "delete");
  if (!userFacade()->isConnectionAvailable()) return;
  if (!QKPriviligeHelper::canDeleteWithModels(files)) {
    return showToastWithKey("You do not have permission to delete");
  }
  // Hands over this edition's own rule for when a refusal asks the user about shared entries.
  Steps::deleteWithService(*this, files, ignoreShare,
                           &QKFilesEditionRules::asksShareConfirmationVersionPublic);
}

// The name is checked before the network and the file, so a bad name gets its message even when
// offline. The first failing check ends the call, and nothing is sent.
void PublicList::_renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) {
  if (name.empty()) return showToastWithKey("Please input title");
  // "." and ".." would name the folder or its parent once sent as "/name".
  if (QKUtil::isIncludeSpecialCharact(name) || name == "." || name == "..") {
    return showToastWithKey("File names can not contain any of the following characters /: *? “<> | ”");
  }
  // The length is counted in UTF-16 units, not bytes or visible characters. 255 plain letters
  // pass, while 128 emoji of two units each make 256 and are refused.
  if (qk_utf16Length(name) > kNameLimit) return showToastWithKey("Character can not be longer than 255 bytes.");
  if (!userFacade()->isConnectionAvailable() || !file) return;
  // The request object is reused, so each of its fields is set again on every call; one left out
  // would carry over from the rename before.
  const auto& request = renameRequest();
  request->willRenameFileModel = file;
  // The base is "/" and not the folder's path, so the request carries just the new name, as in
  // "/report.txt", and the file itself tells where it lies.
  request->theFileName = renamedPath("/", file, name);
  request->ignoreShare = ignoreShare;
  // Shown before the request starts, so the handler that hides it cannot run first.
  QKHUDHelper::showHUDLoadingWithMessage(listText("Loading..."), view());
  request->start();
}

// Made once and then kept. The screen holds the request and the request holds the blocks, hence
// the weak reference inside them.
const std::shared_ptr<QKFileRenameRequest>& PublicList::renameRequest() {
  if (!renameRequest_) {
    renameRequest_ = std::make_shared<QKFileRenameRequest>(userContext());
    renameRequest_->setOwner(sharedAs<platform::Object>());
    std::weak_ptr<PublicList> weak = sharedAs<PublicList>();
    auto complete = [weak](const std::shared_ptr<QKFileOperationResponse>& response) {
      if (auto self = weak.lock()) self->_handleRenameCompleteWithResponse(response);
    };
    // Both outcomes go to one handler, which tells them apart from the response itself.
    renameRequest_->requestSucceedBlock = complete;
    renameRequest_->requestFailedBlock = complete;
  }
  return renameRequest_;
}

void PublicList::_handleRenameCompleteWithResponse(
    const std::shared_ptr<QKFileOperationResponse>& response) {
  // Done before anything is examined, so each outcome, including a missing response, takes the
  // indicator down.
  QKHUDHelper::hideHUDLoadingInView(view());
  if (response && response->isSucceed()) {
    const auto& result = response->result();
    // The order of these tests matters: the first element may be read only once the result is
    // known to be a non-empty array. [{"path": "/a"}] counts as renamed, while [] does not, and
    // then the list is left as it is.
    const bool renamed = result && result->is_array() && !result->empty() &&
                         !qk_stringValueForKey((*result)[0], "path").empty();
    if (!renamed) return;
    // Selection mode ends before the reload, because the rows it refers to are about to be
    // replaced.
    selectableTableView()->setSelecting(false);
    requestLatestFiles();
    return;
  }
  const auto error = response ? response->responseError() : nullptr;
  const std::string message = error ? error->message.value_or("") : "";
  // A name that is already taken gets an alert the user has to confirm; other errors pass as a
  // short toast.
  if (error && error->code == std::string(kTargetNameExists)) {
    auto alert = qk_alertControllerWithTitle(listText("Message"), message, listText("determine"),
                                             std::nullopt, {});
    qk_showInViewController(alert, sharedAs<PublicList>(), nullptr);
    return;
  }
  showToast(message);
}

void PublicList::_commentFileModel(const FileRecord& file) {
  if (!file) return;
  // Recorded before the comment screen is looked up, so the action counts even if that screen is
  // unavailable.
  recordAction(file, "comments");
  auto screen = serviceOrToast<QKCommentListViewControllerProtocol>();
  if (!screen) return;
  // The screen needs its file before it is presented.
  screen->setFileModel(file);
  QKMNavigator::sharedInstance().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(screen), true);
}

// Operations no screen calls yet ---------------------------------------------------------

void PublicList::pushToFileList(const std::shared_ptr<EntryResponse>& response) {
  // Opens the place a reply describes. A reply that is missing, carries an error or has no entry
  // is ignored.
  if (!response || response->errorInfo || !response->entry) return;
  const auto& entry = response->entry;
  const std::string pathType = qk_safeStringWithAnyValue(entry->path_type);
  const std::string listed = currentFileModel() ? currentFileModel()->pathType.value_or("") : "";
  const auto& user = userLoginRecord();
  // The path type is examined only if it differs from the listed folder's, the user is not an
  // admin and personal space is not disabled. In the other cases the entry goes on as it came.
  if (pathType != listed && user.role.value_or("") != "admin" && !user.disable_personal_space.get()) {
    // An empty type becomes "ent" in the entry itself, so the folder made from it carries the
    // value too. With "self" listed, an empty type goes on as "ent", while an unknown one such as
    // "other" ends the call below.
    if (pathType.empty()) entry->path_type = Json("ent");
    const std::string type = qk_safeStringWithAnyValue(entry->path_type);
    if (type != "ent" && type != "self" && type != "share_out" && type != "share_in") return;
  }
  _pushToFileEntry(entry);
}

// Turns the entry into a folder record and opens it through the preview request. An entry that
// cannot be converted opens nothing.
void PublicList::_pushToFileEntry(const std::shared_ptr<Entry>& entry) {
  auto folder = QKFileListModel::convertFileListModelByEntry(entry);
  if (!folder) return;
  if (!folder->isDir) {
    // The file's folder is opened; it is found by its path, so the file's
    // own id does not go with it.
    const std::string parent = QKFilePathText::deletingLastComponent(folder->fileName.value_or(""));
    // Both path fields must change together, or the record would name the folder in one and the
    // file in the other. For "/docs/plan.txt" both become "/docs".
    folder->fileName = parent;
    folder->filePath = parent;
    folder->isDir = true;
    folder->neid = std::nullopt;
  }
  auto request = std::make_shared<QKPreviewRequest>(folder);
  // The folder is the subject of the request and also the one member of its list.
  request->fileModels = {folder};
  previewWithRequest(request);
}

void PublicList::_handleCreateFolderStructure() {
  auto web = QKMediator::sharedInstance().service<QKWebViewControllerProtocol>();
  if (!web) return showToastWithKey(kUnavailableKey);
  // There may be no current folder; the page then opens with an empty path and an empty path type.
  const auto& folder = currentFileModel();
  // Both values are encoded: neither may add a parameter to the page.
  web->setRequestURL(qk_URLWithBaseServer(
      QKSetting::settingServerAddress(), kCreateFolderCatalogPage,
      Json{{"path", folder ? folder->filePath.value_or("") : ""},
           {"path_type", folder ? folder->pathType.value_or("") : ""}}));
  web->setNavBarStyle(1);
  web->setShareUserCookies(true);
  // The handler class is looked up by name at run time. If it is not registered, or its object is
  // of another type, the page still opens, only without that handler.
  if (auto handlerClass = platform::Runtime::classNamed(kDeliveryWebViewHandlerClass)) {
    if (auto handler = std::dynamic_pointer_cast<QKBaseWebViewHandler>(
            handlerClass->instantiate(userContext()))) {
      web->addHandler(handler);
    }
  }
  // Pushed last, once the address, the bar style and the handler are set.
  pushScreen(std::dynamic_pointer_cast<platform::Object>(web));
}
