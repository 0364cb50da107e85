#include "messages/push/QKPush.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediator.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/push/QKNotificationServiceProtocol.h"
#include "messages/push/RemoteNotiStore.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/sdk/PushServiceClient.h"
#include "platform/sdk/UnionKeySDK.h"
#include "platform/ui/UIApplication.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionNotification.h"
#include "transport/HttpResponse.h"

// The public settings screen unregisters at logout by these names.
QK_CLASS(QKPush, platform::Object)
    .classMethod("unregisterRemotePushWithCompletion:", &QKPush::unregisterRemotePushWithCompletion)
    .classMethod("clearLocalNotifications", &QKPush::clearLocalNotifications);

namespace qk_push {
namespace {

struct PushState {
  bool log = false;
  bool launchedByNotification = false;
  std::string lastSecret;
};

PushState& pushState() {
  static PushState state;
  return state;
}

// One console line per step while the log switch is on.
void pushLog(const std::string& step) {
  if (pushState().log) std::fprintf(stderr, "push: %s\n", step.c_str());
}

platform::PushServiceClient& pushClient() { return platform::PushServiceClient::sharedInstance(); }

bool emptyAction(const std::optional<std::string>& action) {
  return !action || action->empty() || *action == "(null)";
}

// Whom an unregistration is for: the signed-in user, the server and the
// device token. None while nobody is signed in.
std::optional<Json> currentRegistration(const QKNetWork& facade) {
  const auto user = facade.userid();
  if (!facade.sessionid() || !user || user->empty()) return std::nullopt;
  return Json{{"userId", *user},
              {"server", facade.hostUrl().value_or("")},
              {"deviceToken", RemoteNotiStore::deviceTokenString().value_or("")}};
}

// An unregistration left over by a failed logout goes again only under the
// identity it was for, since the request speaks for whoever is signed in: a
// later user's own registration must not go with it. Signed in as someone
// else (or with another token) it is dropped; signed in as nobody it waits.
// A bare flag of earlier versions says for whom nothing, and is dropped.
//
// The push client's steps run from the launch and the push service's
// callbacks, which nobody hands a user: each reads the process's facade
// once, and the preferences it was made on.
void retryPendingUnregistration() {
  auto facade = QKNetWork::shardstance();
  QKSettingsStore& settings = facade->settings();
  const auto pending = settings.pendingPushUnregistration();
  if (!pending) return;
  const auto current = currentRegistration(*facade);
  if (pending->is_object() && !current) return;
  if (!pending->is_object() || *pending != *current) {
    pushLog("pending unregistration dropped: not this user's");
    return settings.removePendingPushUnregistration();
  }
  facade->requestTFAUnregisterWithCompletion([facade](const std::shared_ptr<HttpResponse>& response) {
    if (response && !response->errorInfo) facade->settings().removePendingPushUnregistration();
  });
}

}  // namespace
}  // namespace qk_push

using qk_push::pushClient;
using qk_push::pushLog;
using qk_push::pushState;

void QKPush::initPushWithLog(bool log, const platform::Dictionary& launchOptions) {
  pushState().log = log;
  auto bundle = platform::NSBundle::mainBundle();
  uint32_t accessId = 0;
  std::string accessKey;
  if (bundle) {
    if (auto id = bundle->objectForInfoDictionaryKey(kAccessIdInfoKey); id && id->is_number_unsigned())
      accessId = id->get<uint32_t>();
    if (auto key = bundle->objectForInfoDictionaryKey(kAccessKeyInfoKey); key && key->is_string())
      accessKey = key->get<std::string>();
  }
  pushClient().startApp(accessId, accessKey);
  pushLog("started");
  handleLaunching(launchOptions);
  qk_push::retryPendingUnregistration();
}

void QKPush::handleLaunching(const platform::Dictionary& launchOptions) {
  pushClient().handleLaunching(launchOptions);
  if (launchOptions.count(kRemoteNotificationLaunchKey)) pushState().launchedByNotification = true;
}

bool QKPush::isLaunchedByNotification() { return pushState().launchedByNotification; }

void QKPush::registerPushWIthUserId(const std::optional<std::string>& userId) {
  if (!userId) return;
  pushClient().setAccount(*userId);
  pushClient().initForReregister([] { _registerAPNS(); });
  pushLog("account bound");
  // The start's retry found nobody signed in: an unregistration a logout
  // left goes now if it was this user's (dropped if it was another's), once
  // the login that binds them has made them the facade's user.
  platform::DispatchQueue::main().async([] { qk_push::retryPendingUnregistration(); });
}

void QKPush::_registerAPNS() {
  auto center = platform::UNUserNotificationCenter::currentNotificationCenter();
  auto delegate = std::dynamic_pointer_cast<platform::UNUserNotificationCenterDelegate>(
      platform::UIApplication::sharedApplication().delegate());
  center->setDelegate(std::weak_ptr<platform::UNUserNotificationCenterDelegate>());
  center->setDelegate(delegate);
  center->requestAuthorizationWithOptions(
      platform::UNAuthorizationOptionBadge | platform::UNAuthorizationOptionSound |
          platform::UNAuthorizationOptionAlert,
      [](bool, const std::optional<platform::Error>& error) {
        if (error) return pushLog("authorisation failed");
        // Granted or not, the registration goes on, on the main queue.
        platform::DispatchQueue::main().async(
            [] { platform::UIApplication::sharedApplication().registerForRemoteNotifications(); });
      });
}

void QKPush::registerDevice(const std::optional<std::vector<uint8_t>>& token,
                            const std::optional<platform::Error>& error) {
  if (error || !token) return pushLog("no device token");
  RemoteNotiStore::saveDeviceToken(*token);
  const auto bytes = *token;
  pushClient().registerDevice(
      bytes, [bytes] { _registerServerWithDeviceToken(bytes); },
      [](const platform::Error&) { pushLog("device registration failed"); });
}

void QKPush::_registerServerWithDeviceToken(const std::vector<uint8_t>&) {
  auto facade = QKNetWork::shardstance();
  facade->requestTFARegisterWithCompletion([facade](const std::shared_ptr<HttpResponse>& response) {
    if (!response || response->errorInfo) return pushLog("two-factor registration failed");
    auto reply = QKUtil::stringToDictionary(response->response);
    std::string secret;
    if (reply && reply->is_object()) {
      auto found = reply->find("secret");
      if (found != reply->end() && found->is_string()) secret = found->get<std::string>();
    }
    pushState().lastSecret = secret;
    // Kept by the union-key store, sealed; never logged.
    (void)platform::UnionKeySDK::instance().saveUnionUser(facade->loginRecord().userId.value_or(""), secret);
  });
}

void QKPush::unregisterRemotePushWithCompletion(std::function<void(bool)> completion) {
  // Taken now: the logout that waits for this ends the session.
  auto facade = QKNetWork::shardstance();
  const auto registration = qk_push::currentRegistration(*facade);
  facade->requestTFAUnregisterWithCompletion(
      [completion, registration, facade](const std::shared_ptr<HttpResponse>& response) {
        const bool confirmed = response && !response->errorInfo;
        if (confirmed) {
          pushClient().clearLocalNotifications();
          pushClient().unRegisterDevice();
          facade->settings().removePendingPushUnregistration();
        } else {
          // The next user of the device must get none of this user's pushes.
          pushClient().setAccount("");
          if (registration) {
            facade->settings().setPendingPushUnregistration(*registration);
          } else {
            facade->settings().removePendingPushUnregistration();
          }
        }
        if (completion) completion(confirmed);
      });
}

void QKPush::localNotification(std::optional<platform::NSDate> fireDate,
                               const std::string& alertBody,
                               int32_t badge,
                               const std::optional<std::string>& alertAction,
                               const platform::Dictionary& userInfo) {
  const auto when = fireDate.value_or(std::chrono::system_clock::now());
  const std::string action = qk_push::emptyAction(alertAction)
                                 ? QKUnity::getLocalizedString(std::string(kDefaultAlertActionKey))
                                 : *alertAction;
  pushClient().localNotification(when, alertBody, badge, action, userInfo);
}

void QKPush::clearLocalNotifications() { pushClient().clearLocalNotifications(); }

void QKPush::userNotificationCenterWillPresentNotification(
    const std::shared_ptr<platform::UNNotification>& notification,
    std::function<void(platform::UNNotificationPresentationOptions)> completionHandler) {
  if (notification && notification->isPushTriggered()) didReceiveRemoteNotification(notification->userInfo(), 0);
  if (completionHandler) completionHandler(platform::UNNotificationPresentationOptionNone);
}

void QKPush::userNotificationCenterDidReceiveNotificationResponse(
    const std::shared_ptr<platform::UNNotificationResponse>& response,
    std::function<void()> completionHandler) {
  auto notification = response ? response->notification() : nullptr;
  if (notification) {
    if (notification->isPushTriggered())
      didReceiveRemoteNotification(notification->userInfo(), 1);
    else
      didReceiveLocalNotification(notification->userInfo(), 1);
  }
  if (completionHandler) completionHandler();
}

void QKPush::didReceiveRemoteNotification(const std::optional<platform::Dictionary>& payload, long type) {
  if (!payload) return;
  auto service = QKMediator::sharedInstance().service<QKNotificationServiceProtocol>();
  if (!service) return;
  if (type == 0) return service->handleRemoteNotificatioinFrontgroundWithUserInfo(*payload);
  if (type == 1) service->handleRemoteNotificatioinActiveWithUserInfo(*payload);
}

void QKPush::didReceiveLocalNotification(const std::optional<platform::Dictionary>& userInfo, long) {
  if (!userInfo) return;
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kLocalNotificationWindowTapedNotification,
                                                                       nullptr, *userInfo);
}

void QKPush::logStep(const std::string& step) { pushLog(step); }

const std::string& QKPush::lastTwoFactorSecret() { return pushState().lastSecret; }

namespace qk_push {
namespace {

// The transfers' local notifications, posted now.
class QKPushLocalNotificationPoster : public QKTransmissionNotification::LocalNotificationPoster {
 public:
  void postLocalNotification(const std::string& alertBody, long badge,
                             const std::optional<std::string>& alertAction,
                             const platform::Dictionary& userInfo) override {
    QKPush::localNotification(std::nullopt, alertBody, static_cast<int32_t>(badge), alertAction, userInfo);
  }
};

class QKPushDeviceTokenSource final : public QKNewSeverApi::DeviceTokenSource {
 public:
  std::optional<std::string> deviceToken() override { return RemoteNotiStore::deviceTokenString(); }
};

}  // namespace
}  // namespace qk_push

void QKPush::installSources(QKTransmission& transmission) {
  transmission.notification()->setLocalNotificationPoster(
      std::make_shared<qk_push::QKPushLocalNotificationPoster>());
  QKNetWork::shardstance()->setDeviceTokenSource(std::make_shared<qk_push::QKPushDeviceTokenSource>());
  // Opening one of the desktop's notifications is the user opening a local
  // notification.
  pushClient().setOpenedHandler([](const platform::Dictionary& userInfo) { didReceiveLocalNotification(userInfo, 1); });
}

void QKPush::resetForTesting() {
  pushState() = {};
  RemoteNotiStore::setNotiInfo(std::nullopt);
}
