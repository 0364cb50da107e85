/*
 * Runs the Files tab for the private edition: turns server entries into file records, fills the
 * bottom bar and the per-file sheet, and carries out the taps on them. QKFilesEditionRules decides
 * which items appear and in what state, while QKFilesEditionSteps performs the work that is not
 * particular to this class and is offered each recognised tap first. Requests end in callbacks
 * that mostly hold the screen weakly, so an answer for a closed screen is dropped. The menu
 * answers also store the current file exchange, which cancelling a timed exchange reads later, so
 * that step depends on a menu having been fetched before it.
 */
#include "files/browse/QKFilesViewControllerVersionPrivate.h"

#include <utility>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/model/QKFileExchange.h"
#include "comments/model/QKCommentProtocols.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/browse/QKFilesEditionRules.h"
#include "files/browse/QKFilesEditionSteps.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKNumberHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "logging/QKLoggerManager.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewOnlineViewControllerProtocol.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKFilesViewControllerVersionPrivate, QKFilesViewController);

namespace {

using PrivateFiles = QKFilesViewControllerVersionPrivate;
using Rules = QKFilesEditionRules;
using Action = QKFilesAction;
using Tool = QKFilesToolItem;
namespace Steps = QKFilesEditionSteps;

// The bar's count, its item lookup and its taps all index this one list, so a position means the
// same tool in each of them.
const std::vector<Tool>& privateToolItems() {
  return Rules::toolItemsVersionPrivate();
}

// Takes the flags in the order the menu answer delivers them, which differs from the field order.
// Naming the fields keeps three neighbouring bools from being swapped silently.
QKFilesExtraMenus menusOf(bool timer, bool timerCancel, bool manual) {
  return {.manual = manual, .timer = timer, .timerCancel = timerCancel};
}

std::shared_ptr<QKFileServiceProtocol> fileService() {
  return QKMediator::sharedInstance().service<QKFileServiceProtocol>();
}


}  // namespace

// Listing ------------------------------------------------------------------------------

void PrivateFiles::didStartRefresh() {
  QKFilesViewController::didStartRefresh();
  userFacade()->refreshvDocsPrivilege();
}

void PrivateFiles::currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) {
  // A null response keeps the folder already set. A response whose entry converts to nothing goes
  // on to the end and hands null to the setter.
  if (!response) return;
  auto folder = QKFileListModel::convertFileListModelByEntry(response->entry);
  if (folder && response->responseObject && response->responseObject->is_object()) {
    // The total is read from the raw JSON answer, not from the converted entry. Without a usable
    // total_size, totalFile stays as the conversion left it.
    if (auto total = qk_numberValueForKey(*response->responseObject, "total_size", std::nullopt)) {
      folder->totalFile = qk_stringValue(*total);
    }
  }
  setCurrentFileModel(folder);
}

QKFilesViewController::FileRecords PrivateFiles::fileModelsFromResponse(
    const std::shared_ptr<EntryResponse>& response) {
  FileRecords records;
  // A missing response, entry or entry array gives an empty list, the same result as a folder with
  // nothing in it.
  if (!response || !response->entry || !response->entry->entryArray) return records;
  for (const auto& entry : *response->entry->entryArray) {
    // Entries that do not convert are skipped, so the result keeps the server's order but can be
    // shorter than the array, and it never holds a null record.
    if (auto record = QKFileListModel::convertFileListModelByEntry(entry)) {
      records.push_back(std::move(record));
    }
  }
  return records;
}

// Tool bar -----------------------------------------------------------------------------

std::shared_ptr<QKBottomToolBar> PrivateFiles::bottomToolBar() {
  // Built on first use and then kept, so the configuration block belongs to the making of the bar
  // and is not applied again on later calls.
  if (!bottomToolBar_) {
    bottomToolBar_ = Steps::makeToolBar(*this, [](QKBottomToolBarConfig& config) {
      config.setMaxDisplayItemCount(4);
      config.setDisplayTitle()(true);
    });
  }
  return bottomToolBar_;
}

long PrivateFiles::numberOfItemsAtBottomToolBar(QKBottomToolBar&) {
  return static_cast<long>(privateToolItems().size());
}

QKFilesViewController::BarItem PrivateFiles::bottomToolBarItemAtIndex(QKBottomToolBar&, long index) {
  // Both ends are checked while the index is still signed: -1 cast to size_t would become a huge
  // position. With n tools, 0 to n-1 are valid and anything else gives null.
  if (index < 0 || index >= static_cast<long>(privateToolItems().size())) return nullptr;
  return Steps::barItem(*this, privateToolItems()[static_cast<size_t>(index)]);
}

void PrivateFiles::refreshBottomToolBar() {
  // The state is worked out afresh from the selection and the open folder, so call this again
  // after either of them changes.
  Steps::applyToolBarState(
      *this, privateToolItems(),
      Rules::toolBarStateVersionPrivate(_selectedModels(), currentFileModel()));
}

void PrivateFiles::bottomToolBarTapItem(QKBottomToolBar& bar, const BarItem& item, long index) {
  // An index outside the list runs no tool here, yet the tap still reaches the base class below.
  if (index >= 0 && index < static_cast<long>(privateToolItems().size())) {
    const Tool tool = privateToolItems()[static_cast<size_t>(index)];
    // The shared step returns true when it has handled the tool. Only what it declines is compared
    // with the two tools below.
    if (!Steps::dispatchCommonToolItem(*this, tool)) {
      if (tool == Tool::collect) {
        // The flag comes from the collect item's selected state at the moment of the tap, not from
        // the files themselves.
        _collectSelectedFilesWithCollectFlag(
            Rules::collectFlagVersionPrivate(collectItem()->isSelected()));
      } else if (tool == Tool::fileCreateCopy) {
        _createCopyWithSelectedFileModels();
      }
    }
  }
  QKFilesViewController::bottomToolBarTapItem(bar, item, index);
}

bool PrivateFiles::bottomToolBarTapMoreItem(QKBottomToolBar&) {
  std::weak_ptr<PrivateFiles> weak = sharedAs<PrivateFiles>();
  // There may be no folder record yet. The request then goes out with the path and neid but
  // without an nsid.
  const FileRecord& folder = currentFileModel();
  userFacade()->expandedMenusWithPath(
      _currentFilePath(), _currentNeid(), folder ? folder->nsid.get() : std::nullopt,
      std::string(),
      [weak](bool, bool, bool manual, std::shared_ptr<QKFileExchange> exchange,
             const QKNetWork::ErrorRef&) {
        auto self = weak.lock();
        if (!self) return;
        // The exchange item and the stored exchange are updated before the bar reloads and opens
        // its further items, so those are drawn from this answer and not from an earlier one.
        self->fileExchangeItem()->enable = manual;
        self->setCurrentFileExchange(std::move(exchange));
        auto bar = self->bottomToolBar();
        bar->reloadData();
        bar->showMoreItems();
      });
  return true;
}

// Action sheet --------------------------------------------------------------------------

void PrivateFiles::showMoreActionSheetWithFileModel(const FileRecord& file) {
  if (!file) return;
  // Fills the sheet with no items for this file first, so that items from a previously chosen file
  // do not stay in it while the answer is awaited.
  Steps::fillSheet(*this, file, {});
  // Numbers each request so that only the latest answer opens the sheet. If file A takes 1 and
  // file B then takes 2, A's late answer finds 1 against 2 and is dropped, while B's matches and
  // is shown.
  const uint64_t request = ++sheetRequest_;
  auto self = sharedAs<PrivateFiles>();  // kept until the answer: the sheet follows it
  userFacade()->expandedMenusWithPath(
      file->fileName, file->neid, file->nsid.get(), std::string(),
      [self, file, request](bool timer, bool timerCancel, bool manual,
                            std::shared_ptr<QKFileExchange> exchange, const QKNetWork::ErrorRef&) {
        if (request != self->sheetRequest_) return;
        const QKFilesSheet sheet = Rules::sheetVersionPrivate(
            file, self->currentFileModel(), menusOf(timer, timerCancel, manual));
        // Stored before the sheet is shown, because the cancel item on that sheet reads the
        // exchange from here when it is tapped.
        self->setCurrentFileExchange(std::move(exchange));
        if (sheet.onlineEditingRefused) {
          // Only the last component of the name is logged, since fileName can carry a whole path.
          QKLoggerManager::sharedInstance()->logWithLevel(
              QKLoggerLevelDebug, "[FilesVC] The file: %s can not support online editing.",
              QKFilePathText::lastComponent(file->fileName.value_or("")).c_str());
        }
        Steps::fillSheet(*self, file, sheet.items);
        self->moreActionSheet()->show();
      });
}

void PrivateFiles::actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item, long) {
  // The record is the one attached to the sheet and may come back null. The handlers defined in
  // this class return early in that case.
  auto file = std::dynamic_pointer_cast<QKFileListModel>(sheet.object());
  const std::optional<Action> action = Steps::actionOf(*this, item);
  if (!action) return;
  // Shared actions end here. The switch needs to cover just those the common dispatch declines.
  if (Steps::dispatchCommonAction(*this, *action, file)) return;
  switch (*action) {
    case Action::shareDelivery:
      return _shareDeliveryWithFileModel(file);
    case Action::createFileCopy:
      return _createCopyFileModel(file);
    case Action::remove:
      // The check is needed before the braces: a null record would otherwise become a list of one
      // null element, which no longer looks empty.
      if (file) _wantDeleteFileModels({file});
      return;
    case Action::vOfficeOnlineEditing:
      return _openTovDocsEditWith(file);
    case Action::wpsOnlineEditing:
      return onlineEditingWithWps(file);
    case Action::fileExchange:
      return _fileExchangeWithFileModel(file);
    case Action::fileTimeExchange:
      return _fileTimeExchangeWithFileModel(file);
    case Action::fileTimeCancelExchange:
      return _fileTimeCancelExchangeWithFileModel(file);
    case Action::fileReference:
      return _fileReferenceFileModel(file);
    case Action::openPackage:
      return openPackage(file);
    default:
      return;  // the re-favourite item is the public edition's
  }
}

// Favourites, deletion, rename -----------------------------------------------------------

void PrivateFiles::_collectSelectedFilesWithCollectFlag(bool collect) {
  std::weak_ptr<PrivateFiles> weak = sharedAs<PrivateFiles>();
  if (auto favourites = serviceOrToast<QKCollectServiceProtocol>()) {
    // The table reloads whether or not the call succeeded, so the rows show the records' state as
    // it is after the answer.
    favourites->collectFileModels(_selectedModels(), collect, [weak](bool) {
      if (auto self = weak.lock()) self->_reloadTableViewData();
    });
  }
}

void PrivateFiles::_deleteFileModels(const FileRecords& files, bool ignoreShare) {
  if (!userFacade()->isConnectionAvailable()) return;
  // The lock is tested before the permission, so a locked file is reported as locked even to a
  // user who may not delete it. Both tests run before the security inspection is started.
  if (QKPriviligeHelper::isLockedWithModels(files)) {
    return showToastWithKey("The file has been locked");
  }
  if (!QKPriviligeHelper::canDeleteWithModels(files)) {
    return showToastWithKey("You do not have permission to delete");
  }
  std::weak_ptr<PrivateFiles> weak = sharedAs<PrivateFiles>();
  // The inspection answers through a callback, so the list and ignoreShare are copied into it. The
  // deletion starts only after a pass; a refusal shows the inspector's message instead.
  QKSecurityLevelInspector::inspectFiles(
      files, userSession(), [weak, files, ignoreShare](bool pass, const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        if (!pass) return self->showToast(message);
        Steps::deleteWithService(*self, files, ignoreShare,
                                 &Rules::asksShareConfirmationVersionPrivate);
      });
}

void PrivateFiles::_renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) {
  // The new path is worked out from the listed folder, the record and the new name, and is passed
  // along with the bare name. The private share rule goes with it, the same one that deletion
  // uses.
  Steps::renameWithService(*this, file, name, renamedPath(_currentFilePath(), file, name),
                           ignoreShare, &Rules::asksShareConfirmationVersionPrivate);
}

void PrivateFiles::_commentFileModel(const FileRecord& file) {
  // Folders and files without the comment right end here without a message.
  if (!file || file->isDir || !QKPriviligeHelper::canCommentWithModel(file)) return;
  auto screen = serviceOrToast<QKCommentListViewControllerProtocol>();
  if (!screen) return;
  screen->setFileModel(file);
  QKMNavigator::sharedInstance().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(screen), true);
}

// Copies in the listed folder ----------------------------------------------------------

void PrivateFiles::_createCopyFileModel(const FileRecord& file) {
  // Wrapping happens only for a real record, because the empty-list test in the shared routine
  // would not catch a list holding null.
  if (file) _createCopyOfFileModels({file});
}

void PrivateFiles::_createCopyWithSelectedFileModels() {
  _createCopyOfFileModels(_selectedModels());
}

void PrivateFiles::_createCopyOfFileModels(const FileRecords& files) {
  if (files.empty()) return;
  if (!userFacade()->isConnectionAvailable()) return;
  if (!QKPriviligeHelper::canCopyWithModels(files)) {
    return showToastWithKey("You do not have permission to copy.");
  }
  auto service = fileService();
  if (!service) return showToastWithKey(kUnavailableKey);
  std::weak_ptr<PrivateFiles> weak = sharedAs<PrivateFiles>();
  // The target is the folder being listed, so the copies land beside their originals. The progress
  // callback is deliberately empty.
  service->createCopyFileModels(
      files, currentFileModel(), true, [](double) {},
      [weak](bool success, const QKFileServiceProtocol::Error& error,
             const QKFileServiceProtocol::Status&, bool) {
        auto self = weak.lock();
        if (!self) return;
        if (!success) return self->showToast(Steps::messageOf(error));
        self->showToastWithKey("Copy Success");
        // The list is fetched again only on success, which is what makes the new copies appear.
        self->_refreshFilesData();
      });
}

// Online editing -----------------------------------------------------------------------

void PrivateFiles::_openTovDocsEditWith(const FileRecord& file) {
  if (!file) return;
  std::weak_ptr<PrivateFiles> weak = sharedAs<PrivateFiles>();
  // The file must pass the security inspection before an editing request is even built. Each of
  // the two waits, inspection and preview, locks the weak pointer anew, since the screen may close
  // during either.
  QKSecurityLevelInspector::inspectFiles(
      {file}, userSession(), [weak, file](bool pass, const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        if (!pass) return self->showToast(message);
        auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
        if (!preview) return self->showToastWithKey(kUnavailableKey);
        auto request = std::make_shared<QKPreviewRequest>(file);
        request->previewMode = kPreviewModeDocsEditing;
        request->editable = true;
        preview->previewFileWithRequest(
            request, [weak](const std::shared_ptr<QKPreviewResponse>& response) {
              auto self = weak.lock();
              // Only a failed response is reported here. Success and a null response show nothing.
              if (self && response && !response->isSucceed) {
                self->showToast(Steps::messageOf(response->error));
              }
            });
      });
}

void PrivateFiles::onlineEditingWithWps(const FileRecord& file) {
  if (!file) return;
  std::weak_ptr<PrivateFiles> weak = sharedAs<PrivateFiles>();
  QKSecurityLevelInspector::inspectFiles(
      {file}, userSession(), [weak, file](bool pass, const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        if (!pass) return self->showToast(message);
        auto screen = self->serviceOrToast<QKPreviewOnlineViewControllerProtocol>();
        if (!screen) return;
        auto request = std::make_shared<QKPreviewRequest>(file);
        request->previewMode = kPreviewModeWpsEditing;
        request->editable = true;
        // The request and the editing mode are set before the push, so the screen already has both
        // when it enters the navigation stack.
        screen->setPreviewRequest(request);
        screen->setEditingMode(1);
        QKMNavigator::sharedInstance().pushService(
            std::dynamic_pointer_cast<platform::Object>(screen), self->navigationController(), true,
            true);
      });
}

// Exchange -----------------------------------------------------------------------------

void PrivateFiles::_fileExchangeWithFileModel(const FileRecord& file) {
  if (file) _fileExchangeFileModels({file});
}

void PrivateFiles::_fileTimeExchangeWithFileModel(const FileRecord& file) {
  if (file) Steps::presentTimedExchange(*this, {file});
}

void PrivateFiles::_fileTimeCancelExchangeWithFileModel(const FileRecord& file) {
  if (!file) return;
  // The exchange is the one stored by the most recent menu answer; it is not fetched again here.
  const auto& exchange = currentFileExchange();
  // Offered only with a cancel rule; without one there is nothing to send.
  if (!exchange || exchange->exchangeTimerCancel.empty()) return;
  // Only the first cancel rule counts: with senders s1 and s2 in the list, s1 is sent. A rule that
  // is no object or lacks senderId leaves the sender unset, and the request still goes out.
  const Json& rule = exchange->exchangeTimerCancel.front();
  const std::optional<std::string> sender =
      rule.is_object() && rule.contains("senderId")
          ? std::optional<std::string>(qk_safeStringWithAnyValue(rule["senderId"]))
          : std::nullopt;
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  QKHUDHelper::showHUDLoadingInView(window);
  std::weak_ptr<PrivateFiles> weak = sharedAs<PrivateFiles>();
  userFacade()->exchangeTimerCancel(
      sender, file->nsid.get(), file->neid,
      [weak, window](const std::shared_ptr<HttpResponse>& response) {
        // The indicator sits in the window, which outlives this screen, so it is hidden before the
        // screen is checked. With the order reversed, closing the screen early would leave it
        // showing.
        QKHUDHelper::hideHUDLoadingInView(window);
        auto self = weak.lock();
        if (!self || !response) return;
        if (response->errorInfo) return self->showToast(response->errorInfo->message);
        self->showToastWithKey("Set pattern successfully");
      });
}

// Quick-access link --------------------------------------------------------------------

void PrivateFiles::_fileReferenceFileModel(const FileRecord& file) {
  if (!file) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<PrivateFiles> weak = sharedAs<PrivateFiles>();
  userFacade()->fileRefCreate(
      file->neid, file->nsid.get(),
      [weak](bool success, const std::optional<std::string>& link,
             const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        if (!self) return;
        // Here the indicator is in the screen's own view, so the screen has to be locked first; if
        // it has gone, there is no view left to clear.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) return self->showToast(Steps::messageOf(error));
        // Success without a link leaves the pasteboard as it was and shows no message.
        if (!link || link->empty()) return;
        qk_copyToPasteboard(*link);
        // The settings record the same text that was just put on the pasteboard, so the two are to
        // be changed together.
        self->userSettings().setPasteContent(*link);
        self->showToastWithKey("Copy Success");
      });
}
