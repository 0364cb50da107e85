/*
 * Turns the actions and tool-bar slots an edition chooses into calls on one QKFilesViewController,
 * keeping no state here: items, sheet and selection all live on the screen passed in. One constant
 * table links actions to the screen's items, and both lookup directions walk it, so filling a
 * sheet and recognising a tapped item agree. Requests to the file service hold the screen weakly,
 * and their callbacks stop once it is gone. A refusal over shared entries leads through an alert
 * back into the screen's own delete or rename method, now with the ignore flag set.
 */
#include "files/browse/QKFilesEditionSteps.h"

#include <array>
#include <utility>

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/exchange/QKExchangeScreensProtocols.h"
#include "files/model/QKFileListModel.h"
#include "files/service/QKFileModuleHelper.h"
#include "files/model/QKFileServiceProtocol.h"
#include "files/model/QKFilePathText.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

namespace QKFilesEditionSteps {

namespace {

using Screen = QKFilesViewController;
using ItemGetter = const Item& (Screen::*)();

// Holds a pointer to the accessor member rather than an item, so the table can be a compile-time
// constant shared by all screens while the item itself is fetched from the given screen at lookup.
struct ActionSlot {
  QKFilesAction action;
  ItemGetter getter;
};

// Every action beside the screen's item of it.
constexpr std::array<ActionSlot, 24> kActionSlots{{
    {QKFilesAction::openPackage, &Screen::openPackageActionItem},
    {QKFilesAction::fileExchange, &Screen::fileExchangeActionItem},
    {QKFilesAction::fileTimeExchange, &Screen::fileTimeExchangeActionItem},
    {QKFilesAction::fileTimeCancelExchange, &Screen::fileTimeCancelExchangeActionItem},
    {QKFilesAction::wpsOnlineEditing, &Screen::wpsOnlineEditingItem},
    {QKFilesAction::vOfficeOnlineEditing, &Screen::vOfficeOnlineEditingItem},
    {QKFilesAction::createDelivery, &Screen::createDeliveryActionItem},
    {QKFilesAction::shareDelivery, &Screen::shareDeliveryActionItem},
    {QKFilesAction::fileReference, &Screen::fileReferenceActionItem},
    {QKFilesAction::comment, &Screen::commentActionItem},
    {QKFilesAction::collect, &Screen::collectActionItem},
    {QKFilesAction::recollect, &Screen::recollectActionItem},
    {QKFilesAction::cancelCollect, &Screen::cancelCollectActionItem},
    {QKFilesAction::download, &Screen::downloadActionItem},
    {QKFilesAction::move, &Screen::moveActionItem},
    {QKFilesAction::fileCopy, &Screen::fileCopyActionItem},
    {QKFilesAction::createFileCopy, &Screen::createFileCopyActionItem},
    {QKFilesAction::authoriseManager, &Screen::authoriseManagerActionItem},
    {QKFilesAction::shareManager, &Screen::shareManagerActionItem},
    {QKFilesAction::share, &Screen::shareActionItem},
    {QKFilesAction::rename, &Screen::renameActionItem},
    {QKFilesAction::remove, &Screen::deleteActionItem},
    {QKFilesAction::versionList, &Screen::versionListActionItem},
    {QKFilesAction::property, &Screen::propertyActionItem},
}};

}  // namespace

// An action without a row in the table yields null, and fillSheet appends whatever comes back, so
// an action meant for a sheet needs its row first.
Item sheetItem(Screen& screen, QKFilesAction action) {
  for (const ActionSlot& slot : kActionSlots) {
    if (slot.action == action) return (screen.*slot.getter)();
  }
  return nullptr;
}

std::optional<QKFilesAction> actionOf(Screen& screen, const Item& item) {
  // A null item would otherwise compare equal to the first accessor that returns null and be
  // reported as that action.
  if (!item) return std::nullopt;
  for (const ActionSlot& slot : kActionSlots) {
    if ((screen.*slot.getter)() == item) return slot.action;
  }
  return std::nullopt;
}

bool dispatchCommonToolItem(Screen& screen, QKFilesToolItem tool) {
  switch (tool) {
    case QKFilesToolItem::download:
      screen._downloadSelectedFiles();
      return true;
    case QKFilesToolItem::fileShare:
      screen._createDeliveryWithSelectedFileModels();
      return true;
    case QKFilesToolItem::fileCopy:
      screen._copySelectedFileModels();
      return true;
    case QKFilesToolItem::fileExchange:
      screen._fileExchangeSelectFileModels();
      return true;
    case QKFilesToolItem::fileMove:
      screen._moveSelectedFileModels();
      return true;
    case QKFilesToolItem::remove:
      screen._wantDeleteSelectedFileModels();
      return true;
    case QKFilesToolItem::collect:
    case QKFilesToolItem::fileCreateCopy:
      return false;
  }
  return false;
}

bool dispatchCommonAction(Screen& screen, QKFilesAction action, const Screen::FileRecord& file) {
  switch (action) {
    case QKFilesAction::createDelivery:
      screen._createDeliveryWithFileModel(file);
      return true;
    case QKFilesAction::comment:
      screen._commentFileModel(file);
      return true;
    case QKFilesAction::cancelCollect:
      screen._collectFileModel(file, false);
      return true;
    case QKFilesAction::collect:
      screen._collectFileModel(file, true);
      return true;
    case QKFilesAction::download:
      screen._downloadFileModel(file);
      return true;
    case QKFilesAction::move:
      screen._moveFileModel(file);
      return true;
    case QKFilesAction::fileCopy:
      screen._copyFileModel(file);
      return true;
    case QKFilesAction::rename:
      screen._renameFileModel(file);
      return true;
    case QKFilesAction::versionList:
      screen._showVersionOfFileModel(file);
      return true;
    case QKFilesAction::property:
      screen._showPropertyWithFileModel(file);
      return true;
    case QKFilesAction::authoriseManager:
    case QKFilesAction::shareManager:
    case QKFilesAction::share:
      screen._shareManagerFileModel(file);
      return true;
    // openPackage, the exchange and online editing actions, shareDelivery, fileReference,
    // recollect, createFileCopy and remove end here. An action added to the enum does too, until a
    // case above takes it.
    default:
      return false;
  }
}

BarItem barItem(Screen& screen, QKFilesToolItem item) {
  switch (item) {
    case QKFilesToolItem::download:
      return screen.downloadItem();
    case QKFilesToolItem::collect:
      return screen.collectItem();
    case QKFilesToolItem::fileShare:
      return screen.fileShareItem();
    case QKFilesToolItem::fileCopy:
      return screen.fileCopyItem();
    case QKFilesToolItem::fileExchange:
      return screen.fileExchangeItem();
    case QKFilesToolItem::fileCreateCopy:
      return screen.fileCreateCopyItem();
    case QKFilesToolItem::fileMove:
      return screen.fileMoveItem();
    case QKFilesToolItem::remove:
      return screen.deleteItem();
  }
  return nullptr;
}

void fillSheet(Screen& screen,
               const Screen::FileRecord& file,
               const std::vector<QKFilesAction>& actions) {
  const auto& sheet = screen.moreActionSheet();
  sheet->setObject(file);
  sheet->setTitle(QKFilePathText::lastComponent(file ? file->fileName.value_or("") : ""));
  auto& items = screen.actionItems();
  // The list belongs to the screen and is refilled in place; without the clear, the items of the
  // previous entry's sheet would stay in front of the new ones.
  items.clear();
  for (QKFilesAction action : actions) items.push_back(sheetItem(screen, action));
}

std::shared_ptr<QKBottomToolBar> makeToolBar(
    Screen& screen,
    const std::function<void(QKBottomToolBarConfig&)>& options) {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  auto bar = QKBottomToolBar::bottomToolBarWithConfigUseBlock([&](QKBottomToolBarConfig& c) {
    // Colour parts run from 0 to 1, and the 255.0 keeps the division in floating point: 198 /
    // 255.0 is about 0.78, where 198 / 255 would be 0.
    c.setTopBorderColor()(
        platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4));
    c.setParentView()(std::weak_ptr<platform::UIView>(window));
    c.setShowAnimationDuration()(0.1);
    // Run last, so an edition can replace the defaults set above; an empty function leaves them as
    // they are.
    if (options) options(c);
  });
  auto self = screen.sharedAs<Screen>();
  bar->setDataSource(self);
  bar->setDelegate(self);
  return bar;
}

void applyToolBarState(Screen& screen,
                       const std::vector<QKFilesToolItem>& items,
                       const QKFilesToolBarState& state) {
  for (QKFilesToolItem item : items) {
    if (item == QKFilesToolItem::fileExchange) continue;
    // The item is used without a null test, so a slot in the list needs an object behind its
    // accessor. With a state that enables download alone, a list of download and fileMove ends
    // with the first on and the second off.
    barItem(screen, item)->enable = state.isEnabled(item);
  }
  // Set whether or not the edition lists the collect slot. The flags are written before reloadData
  // below, so the bar is redrawn from the finished state.
  screen.collectItem()->selected = state.collectSelected;
  screen._refreshTitleWithSelectedItems(screen._selectedModels());
  if (auto bar = screen.bottomToolBar()) bar->reloadData();
}

void confirmShared(Screen& screen,
                   const std::optional<std::string>& message,
                   const char* confirmKey,
                   std::function<void()> confirmed) {
  auto alert = qk_alertControllerWithTitle(QKUnity::getLocalizedString("Message"),
                                           message.value_or(""),
                                           QKUnity::getLocalizedString("cancel"),
                                           QKUnity::getLocalizedString(confirmKey), {});
  qk_showInViewController(
      alert, screen.sharedAs<Screen>(),
      [confirmed = std::move(confirmed)](const std::shared_ptr<platform::UIAlertController>& shown,
                                         const auto&, long index) {
        // The index is compared with the one the shown alert reports for its destructive button,
        // so the order of the buttons does not matter here; cancel falls through and does nothing.
        if (index == qk_destructiveButtonIndex(shown) && confirmed) confirmed();
      });
}

namespace {

void toast(Screen& screen, const std::optional<std::string>& message) {
  QKHUDHelper::showToastWithMessage(message, screen.view());
}

std::shared_ptr<QKFileServiceProtocol> fileServiceOrToast(Screen& screen) {
  auto service = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  if (!service) toast(screen, QKUnity::getLocalizedString(Screen::kUnavailableKey));
  return service;
}

}  // namespace

std::optional<std::string> messageOf(const std::shared_ptr<ErrorInfo>& error) {
  return error ? error->message : std::nullopt;
}

void deleteWithService(Screen& screen,
                       const Screen::FileRecords& files,
                       bool ignoreShare,
                       ShareRefusal refusal) {
  auto service = fileServiceOrToast(screen);
  if (!service) return;
  // A weak handle lets the user leave during the request without the callback keeping the screen
  // alive.
  std::weak_ptr<Screen> weak = screen.sharedAs<Screen>();
  service->deleteFileModels(
      files, ignoreShare, [](double) {},
      [weak, files, refusal](bool success, const QKFileServiceProtocol::Error& error,
                             const QKFileServiceProtocol::Status& status, bool approvalSubmitted) {
        auto self = weak.lock();
        if (!self) return;
        // The pointer is tested before the call because it may be null, in which case a failure
        // goes straight to the toast below.
        if (!success && refusal && refusal(error, status)) {
          // The second closure captures the weak handle again, not self, because the alert may
          // stay open for long, and it copies the list so that confirming deletes these same
          // entries even if the selection has changed by then.
          return confirmShared(*self, messageOf(error), "Continue", [weak, files]() {
            if (auto again = weak.lock()) again->_deleteFileModels(files, true);
          });
        }
        if (!success) return toast(*self, messageOf(error));
        if (!approvalSubmitted) self->_refreshFilesData();
      });
}

void renameWithService(Screen& screen,
                       const Screen::FileRecord& file,
                       const std::string& typedName,
                       const std::string& path,
                       bool ignoreShare,
                       ShareRefusal refusal) {
  platform::Error error;
  if (!QKFileModuleHelper::validateFileName(typedName, true, file && file->isDir, &error)) return;
  if (!screen.userFacade()->isConnectionAvailable() || !file) return;
  auto service = fileServiceOrToast(screen);
  if (!service) return;
  // Comes after the last early return, since only the request's callback hides the indicator
  // again.
  QKHUDHelper::showHUDLoadingInView(screen.view());
  std::weak_ptr<Screen> weak = screen.sharedAs<Screen>();
  service->renameFileModel(
      file, path, ignoreShare,
      [weak, file, typedName, refusal](bool success, const QKFileServiceProtocol::Error& error,
                                       const QKFileServiceProtocol::Status& status) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before the outcome is looked at, so success, alert and toast all find the view
        // free.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (success) return self->_refreshFilesData();
        if (refusal && refusal(error, status)) {
          return confirmShared(*self, messageOf(error), "determine", [weak, file, typedName]() {
            // Hands on the typed name, not the path built from it, since _renameFileModel takes
            // what the user typed and the edition forms the path again.
            if (auto again = weak.lock()) again->_renameFileModel(file, typedName, true);
          });
        }
        toast(*self, messageOf(error));
      });
}

void presentTimedExchange(Screen& screen, const Screen::FileRecords& files) {
  if (files.empty()) return;
  platform::Class exchangeClass = platform::Runtime::classNamed(Screen::kExchangeControllerClass);
  platform::ObjectPtr controller;
  if (exchangeClass) controller = exchangeClass->instantiate(screen.userContext());
  // Casting a null pointer gives null, so the one test below covers both a class that is not there
  // and an object that does not implement the protocol.
  auto exchange = std::dynamic_pointer_cast<QKFileExchangeControllerProtocol>(controller);
  if (!exchange) return toast(screen, QKUnity::getLocalizedString(Screen::kUnavailableKey));
  // The rules, the entries and the type are all set before the screen is presented; exchange and
  // controller are the same object seen through two types.
  exchange->initWith(screen.currentFileExchange());
  exchange->setFileModels(files);
  exchange->setFileExchangeType(1);
  QKMNavigator::sharedInstance().presentServiceWithAnimated(controller, true);
}

}  // namespace QKFilesEditionSteps
