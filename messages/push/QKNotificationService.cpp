#include "messages/push/QKNotificationService.h"

#include <algorithm>

#include "foundation/ui/QKAlertViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/push/QKPush.h"
#include "messages/push/RemoteNotiStore.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"

QK_CLASS(QKNotificationService, QKMediatorObject, QKNotificationServiceProtocol)
    .method(QKNotificationServiceProtocol::kRegisterPushSelector, &QKNotificationService::registerPushWIthUserId)
    .method("unregisterRemotePushWithCompletion:", &QKNotificationService::unregisterRemotePushWithCompletion)
    .method("handleRemoteNotificatioinFrontgroundWithUserInfo:",
            &QKNotificationService::handleRemoteNotificatioinFrontgroundWithUserInfo)
    .method("handleRemoteNotificatioinActiveWithUserInfo:",
            &QKNotificationService::handleRemoteNotificatioinActiveWithUserInfo)
    .method("handleNotificationWithUserInfo:", &QKNotificationService::handleNotificationWithUserInfo);

namespace notification_service {
namespace {

void postLogout() {
  platform::NSNotificationCenter::defaultCenter().postNotificationName(QKNotificationService::kLoginOutNotification,
                                                                       nullptr);
}

}  // namespace
}  // namespace notification_service

std::string QKNotificationService::payloadText(const platform::Dictionary& payload, const char* key) {
  auto found = payload.find(key);
  if (found == payload.end()) return "";
  if (auto text = found->second.get<std::string>()) return *text;
  if (auto number = found->second.get<long long>()) return std::to_string(*number);
  return "";
}

void QKNotificationService::registerPushWIthUserId(std::string userId) { QKPush::registerPushWIthUserId(userId); }

void QKNotificationService::unregisterRemotePushWithCompletion(std::function<void(bool)> completion) {
  QKPush::unregisterRemotePushWithCompletion(std::move(completion));
}

void QKNotificationService::handleRemoteNotificatioinFrontgroundWithUserInfo(const platform::Dictionary& payload) {
  if (payloadText(payload, kKindKey) != kKickedKind) return;
  auto alert = std::make_shared<platform::UIAlertView>(
      QKUnity::getLocalizedString(std::string("Force logout notice")), payloadText(payload, kInfoKey), nullptr,
      std::nullopt, std::vector<std::string>{QKUnity::getLocalizedString(std::string("re-login"))});
  qk_showRecord(alert, true, true, [](long buttonIndex) {
    if (buttonIndex == 0) notification_service::postLogout();
  });
}

void QKNotificationService::handleRemoteNotificatioinActiveWithUserInfo(const platform::Dictionary& payload) {
  if (payloadText(payload, kKindKey) == kKickedKind) return notification_service::postLogout();
  RemoteNotiStore::setNotiInfo(payload);
  handleNotificationWithUserInfo(payload);
}

void QKNotificationService::handleNotificationWithUserInfo(const platform::Dictionary&) {
  RemoteNotiStore::setNotiInfo(std::nullopt);
  auto& application = platform::UIApplication::sharedApplication();
  application.setApplicationIconBadgeNumber(std::max(0L, application.applicationIconBadgeNumber() - 1));
}
