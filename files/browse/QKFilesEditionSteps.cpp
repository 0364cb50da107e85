#include "files/browse/QKFilesEditionSteps.h"

#include <array>
#include <utility>

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "ui/screens/QKHUDHelper.h"

namespace QKFilesEditionSteps {

namespace {

using Screen = QKFilesViewController;
using ItemGetter = const Item& (Screen::*)();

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

Item sheetItem(Screen& screen, QKFilesAction action) {
  for (const ActionSlot& slot : kActionSlots) {
    if (slot.action == action) return (screen.*slot.getter)();
  }
  return nullptr;
}

std::optional<QKFilesAction> actionOf(Screen& screen, const Item& item) {
  if (!item) return std::nullopt;
  for (const ActionSlot& slot : kActionSlots) {
    if ((screen.*slot.getter)() == item) return slot.action;
  }
  return std::nullopt;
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
  items.clear();
  for (QKFilesAction action : actions) items.push_back(sheetItem(screen, action));
}

std::shared_ptr<QKBottomToolBar> makeToolBar(
    Screen& screen,
    const std::function<void(QKBottomToolBarConfig&)>& options) {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  auto bar = QKBottomToolBar::bottomToolBarWithConfigUseBlock([&](QKBottomToolBarConfig& c) {
    c.setTopBorderColor()(
        platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4));
    c.setParentView()(std::weak_ptr<platform::UIView>(window));
    c.setShowAnimationDuration()(0.1);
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
    barItem(screen, item)->enable = state.isEnabled(item);
  }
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
        if (index == qk_destructiveButtonIndex(shown) && confirmed) confirmed();
      });
}

void presentExchange(Screen& screen, const Screen::FileRecords& files, long type) {
  if (files.empty()) return;
  platform::Class exchangeClass = platform::Runtime::classNamed(Screen::kExchangeControllerClass);
  platform::ObjectPtr controller = exchangeClass ? exchangeClass->instantiate() : nullptr;
  if (!controller) {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(Screen::kUnavailableKey),
                                      screen.view());
    return;
  }
  platform::Runtime::perform(controller, "initWith:", screen.currentFileExchange());
  platform::Runtime::perform(controller, "setFileModels:", files);
  platform::Runtime::perform(controller, "setFileExchangeType:", type);
  QKMediator::sharedInstance().navigator().presentService(controller, screen.sharedAs<Screen>(),
                                                          true, nullptr);
}

}  // namespace QKFilesEditionSteps
