#include "links/QKDeliveryService.h"

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "server/api/QKNetWork.h"
#include "share/channels/QKShareHelper.h"
#include "share/panel/QKShareMenu.h"
#include "ui/screens/QKHUDHelper.h"

using platform::Arguments;
using platform::ObjectPtr;
using platform::Runtime;
using platform::Value;

QK_CLASS(QKDeliveryService, QKMediatorObject, QKDeliveryServiceProtocol)
    .method("createDeliveryWithFileModel:", &QKDeliveryService::createDeliveryWithFileModel)
    .method("shareDelivery:withFileModel:", &QKDeliveryService::shareDelivery)
    .method("editDelivery:withFileModel:", &QKDeliveryService::editDelivery)
    .method("listDeliveryWithFileModel:", &QKDeliveryService::listDeliveryWithFileModel);
QK_CLASS(QKDeliveryServiceVersionPrivate, QKDeliveryService);
QK_CLASS(QKDeliveryServiceVersionPublic, QKDeliveryService);

namespace {

std::string serviceText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

platform::UIColor serviceColor(int red, int green, int blue) {
  return platform::UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0);
}

ObjectPtr screenFor(const char* protocol) {
  ObjectPtr screen = QKMediator::sharedInstance().serviceWithProtocolString(protocol);
  if (!screen) QKHUDHelper::showToastWithMessage(serviceText(QKDeliveryService::kUnavailableKey));
  return screen;
}

}  // namespace

ObjectPtr QKDeliveryService::listScreenFor(const FileModel& file) {
  ObjectPtr screen = screenFor(kListScreenProtocol);
  if (screen) (void)Runtime::send(screen, "setFileModel:", Arguments({Value(ObjectPtr(file))}));
  return screen;
}

void QKDeliveryService::listDeliveryWithFileModel(const FileModel& file) {
  if (ObjectPtr screen = listScreenFor(file)) {
    QKMediator::sharedInstance().navigator().presentServiceWithAnimated(screen, true);
  }
}

void QKDeliveryServiceVersionPrivate::listDeliveryWithFileModel(const FileModel& file) {
  if (ObjectPtr screen = listScreenFor(file)) {
    QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true, true);
  }
}

void QKDeliveryServiceVersionPrivate::openSettingScreen(const Delivery& delivery,
                                                        const FileModel& file) {
  ObjectPtr screen = screenFor(kSettingScreenProtocol);
  if (!screen) return;
  (void)Runtime::send(screen, "setFileModel:", Arguments({Value(ObjectPtr(file))}));
  if (delivery) (void)Runtime::send(screen, "setDelivery:", Arguments({Value(ObjectPtr(delivery))}));
  // Every saved link ends in its share panel, with the file this call had.
  auto self = sharedAs<QKDeliveryServiceVersionPrivate>();
  std::function<void(ObjectPtr, ObjectPtr)> created = [self, file](ObjectPtr, ObjectPtr saved) {
    auto link = std::dynamic_pointer_cast<QKDelivery>(saved);
    if (link) self->shareDelivery(link, file);
  };
  (void)Runtime::send(screen, "setDidDeliveryCreatedBlock:", Arguments({Value(created)}));
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(screen, true);
}

void QKDeliveryServiceVersionPrivate::createDeliveryWithFileModel(const FileModel& file) {
  openSettingScreen(nullptr, file);
}

void QKDeliveryServiceVersionPrivate::editDelivery(const Delivery& delivery,
                                                   const FileModel& file) {
  openSettingScreen(delivery, file);
}

void QKDeliveryServiceVersionPrivate::shareDelivery(const Delivery& delivery,
                                                    const FileModel& file) {
  if (!file) return;
  auto self = sharedAs<QKDeliveryServiceVersionPrivate>();
  QKHUDHelper::showHUDLoading();
  if (!delivery) {
    // A file with links opens its list; any failure opens a new link.
    QKNetWork::shardstance()->existDeliveryWithFileModel(
        file, [self, file](bool success, const QKNetWork::ErrorRef&, bool exists) {
          QKHUDHelper::hideHUDLoading();
          if (success && exists) {
            self->listDeliveryWithFileModel(file);
          } else {
            self->createDeliveryWithFileModel(file);
          }
        });
    return;
  }
  QKNetWork::shardstance()->requestMetaDataForFileModel(
      file, [self, delivery](const std::shared_ptr<QKFileListModel>& fresh) {
        QKHUDHelper::hideHUDLoading();
        self->showSharePanel(delivery, fresh);
      });
}

std::shared_ptr<QKShareMenu> QKDeliveryServiceVersionPrivate::showSharePanel(
    const Delivery& delivery, const FileModel& file) {
  if (!delivery) return nullptr;
  auto menu = QKShareMenu::shareMenuWithConfigUseBlock([](QKShareMenuConfig&) {});
  auto title = std::make_shared<QKShareMenuTitleAction>();
  title->title = serviceText("Share Link");
  title->titleColor = serviceColor(40, 46, 61);
  title->subtitle = delivery->statusDescription();
  title->subtitleColor = delivery->statusColor().value_or(platform::UIColor::blackColor());
  menu->addAction(title);

  auto channels = std::make_shared<QKShareMenuSubItemsAction>();
  channels->subItemsAlignment = 3;
  for (long type : kChannelItemTypes) {
    channels->subItems.push_back(
        QKShareMenuActionSubItem::defaultSubItemWithType(type, delivery->isShareEnable()));
  }
  channels->didTapedSubItemBlock = [delivery, file](const auto&, long position) {
    if (position < 0 || position >= static_cast<long>(std::size(kChannelPlatforms))) return;
    QKShareHelper::helper().shareDelivery(
        delivery, file, static_cast<platform::SharePlatformType>(kChannelPlatforms[position]));
  };
  menu->addAction(channels);

  auto settings = std::make_shared<QKShareMenuDescriptionAction>();
  settings->title = "";
  settings->subAttributedTitle = delivery->settingsDescription();
  settings->enable = delivery->isEditable();
  auto self = sharedAs<QKDeliveryServiceVersionPrivate>();
  settings->didTapedBlock = [self, delivery, file] { self->editDelivery(delivery, file); };
  menu->addAction(settings);

  auto cancel = std::make_shared<QKShareMenuCancelAction>();
  cancel->title = serviceText("cancel");
  menu->addAction(cancel);
  menu->show();
  return menu;
}
