#include "app/modules/QKAppModules.h"

#include <gtest/gtest.h>

#include "account/manager/QKAuthorizeAction.h"
#include "account/manager/QKAuthorizeManager.h"
#include "account/session/QKLoginModel.h"
#include "app/config/QKCustomConfig.h"
#include "app/config/QKCustomManager.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMModuleManager.h"
#include "app/modules/QKAuthorizeModule.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/push/QKNotificationService.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UNUserNotificationCenter.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"
#include "testing/AlertTesting.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/facade/HandedUser.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionConfig.h"

namespace {

std::vector<std::string> orderOf(const std::vector<const char*>& classes) {
  QKMModuleManager manager;
  for (const char* name : classes) manager.registerModule(platform::Runtime::classNamed(name));
  std::vector<std::string> names;
  for (const auto& info : manager.modules()) names.push_back(info->moduleName);
  return names;
}

// Each edition's modules run in the order their set-up needs, whatever the
// order they were listed in.
TEST(QKAppModulesTest, EachEditionsModulesRunInTheirOrder) {
  EXPECT_EQ(orderOf({"QKFileModule", "QKAuthorizeModuleVersionPrivate", "QKWebModule",
                     "QKPushModuleVersionPrivate", "QKBasicModuleVersionPrivate",
                     "QKTransmissionModuleVersionPrivate"}),
            (std::vector<std::string>{"QKTransmissionModuleVersionPrivate", "QKFileModule",
                                      "QKAuthorizeModuleVersionPrivate", "QKWebModule",
                                      "QKPushModuleVersionPrivate", "QKBasicModuleVersionPrivate"}));
  EXPECT_EQ(orderOf({"QKFileModule", "QKAuthorizeModuleVersionPublic", "QKWebModule",
                     "QKPushModuleVersionPublic", "QKBasicModuleVersionPublic",
                     "QKTransmissionModuleVersionPublic"}),
            (std::vector<std::string>{"QKBasicModuleVersionPublic", "QKTransmissionModuleVersionPublic",
                                      "QKPushModuleVersionPublic", "QKFileModule",
                                      "QKAuthorizeModuleVersionPublic", "QKWebModule"}));
  EXPECT_FALSE(QKTransmissionModule::transmissViaWWANEnable(QKSettingsStore::shared())) << "Wi-Fi only when never set";
}

// The platform waits on the handlers: each is called once, with the
// neutral answer, and a later event finds none to call again.
TEST(QKAppModulesTest, EveryNotificationHandlerIsCalledOnceWithTheNeutralAnswer) {
  auto context = std::make_shared<QKMContext>();
  context->notificationsItem = std::make_shared<QKMediatorContextNotificationsItem>();
  auto& item = *context->notificationsItem;
  std::vector<std::string> calls;
  item.fetchCompletionHandler = [&](platform::UIBackgroundFetchResult result) {
    calls.push_back(result == platform::UIBackgroundFetchResult::NewData ? "fetch new data" : "fetch");
  };
  item.willPresentCompletionHandler = [&](platform::UNNotificationPresentationOptions options) {
    calls.push_back("present " + std::to_string(options));
  };
  item.completionHandler = [&] { calls.push_back("response"); };

  auto push = std::make_shared<QKPushModuleVersionPublic>();
  for (int round = 0; round < 2; ++round) {
    push->moduleDidReceiveRemoteNotifications(context);
    push->moduleWillPresentNotification(context);
    push->moduleDidReceiveNotificationResponse(context);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"fetch new data", "present 0", "response"}));
}

// What a push payload does, by how it came and which edition's push
// module took it: only the public module with remote push on hands it to
// the notification service.
TEST(QKAppModulesTest, PushPayloadsByDeliveryAndEdition) {
  enum class Effect { nothing, alert, logout, badge };
  enum class Delivery { inFront, delivered, opened };
  enum class Module { publicOn, publicOff, privateEdition };
  const struct {
    const char* what;
    platform::Dictionary payload;
    Delivery delivery;
    Module module;
    Effect effect;
  } cases[] = {
      {"kicked in front", {{"t", platform::Value(std::string("kicked"))}, {"info", platform::Value(std::string("Signed in elsewhere"))}},
       Delivery::inFront, Module::publicOn, Effect::alert},
      {"kicked delivered", {{"t", platform::Value(std::string("kicked"))}}, Delivery::delivered, Module::publicOn, Effect::logout},
      {"kicked opened", {{"t", platform::Value(std::string("kicked"))}}, Delivery::opened, Module::publicOn, Effect::logout},
      {"message in front", {{"t", platform::Value(std::string("msg"))}}, Delivery::inFront, Module::publicOn, Effect::nothing},
      {"message opened", {{"t", platform::Value(std::string("msg"))}, {"sid", platform::Value(7L)}}, Delivery::opened,
       Module::publicOn, Effect::badge},
      {"no kind delivered", {}, Delivery::delivered, Module::publicOn, Effect::badge},
      {"kicked, push off", {{"t", platform::Value(std::string("kicked"))}}, Delivery::opened, Module::publicOff, Effect::nothing},
      {"kicked, private edition", {{"t", platform::Value(std::string("kicked"))}}, Delivery::opened, Module::privateEdition,
       Effect::nothing},
  };
  auto saved = QKCustomManager::manager().customConfig();
  auto config = std::make_shared<QKCustomConfig>();
  QKCustomManager::manager().setCustomConfig(config);
  auto& application = platform::UIApplication::sharedApplication();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    config->setRemotePushEnable(c.module != Module::publicOff);
    application.setApplicationIconBadgeNumber(1);
    int logouts = 0;
    platform::NSNotificationCenter::defaultCenter().addObserver(&logouts, "kLoginOutNotification",
                                                                [&](const platform::NSNotification&) { ++logouts; });
    auto context = std::make_shared<QKMContext>();
    context->notificationsItem = std::make_shared<QKMediatorContextNotificationsItem>();
    auto& item = *context->notificationsItem;
    bool answered = false;
    platform::ObjectPtr module = c.module == Module::privateEdition
                                     ? platform::ObjectPtr(std::make_shared<QKPushModuleVersionPrivate>())
                                     : platform::ObjectPtr(std::make_shared<QKPushModuleVersionPublic>());
    // Under the names the framework delivers its events by.
    const auto& events = QKMModuleManager::sharedManager().selectorForEventDictionary();
    std::string selector;
    auto notification = std::make_shared<platform::UNNotification>("n", c.payload, true);
    switch (c.delivery) {
      case Delivery::inFront:
        item.notification = notification;
        item.willPresentCompletionHandler = [&](platform::UNNotificationPresentationOptions options) {
          // Never shown by the system while the app is in front.
          EXPECT_EQ(options, platform::UNNotificationPresentationOptionNone);
          answered = true;
        };
        selector = events.at(QKMModuleEventWillPresentNotification);
        break;
      case Delivery::delivered:
        item.userInfo = c.payload;
        item.fetchCompletionHandler = [&](platform::UIBackgroundFetchResult) { answered = true; };
        selector = events.at(QKMModuleEventDidReceiveRemoteNotification);
        break;
      case Delivery::opened:
        item.notificationResponse = std::make_shared<platform::UNNotificationResponse>(notification, "open");
        item.completionHandler = [&] { answered = true; };
        selector = events.at(QKMModuleEventDidReceiveNotificationResponse);
        break;
    }
    if (platform::Runtime::respondsTo(module, selector)) {
      platform::Runtime::send(module, selector, platform::Arguments({platform::Value(platform::ObjectPtr(context))}));
      EXPECT_TRUE(answered);
    }
    qktest::pumpUntilIdle();
    auto alert = qktest::visibleAlertView();
    const Effect effect = alert ? Effect::alert
                          : logouts ? Effect::logout
                          : application.applicationIconBadgeNumber() == 0 ? Effect::badge
                                                                           : Effect::nothing;
    EXPECT_EQ(static_cast<int>(effect), static_cast<int>(c.effect));
    if (alert) {
      EXPECT_EQ(alert->title(), QKUnity::getLocalizedString(std::string("Force logout notice")));
      EXPECT_EQ(alert->message(), "Signed in elsewhere");
      EXPECT_EQ(alert->buttonTitleAtIndex(0), QKUnity::getLocalizedString(std::string("re-login")));
      // "re-login" logs out.
      ASSERT_TRUE(qktest::tapAlertViewButton(alert, 0));
      EXPECT_EQ(logouts, 1);
    }
    platform::NSNotificationCenter::defaultCenter().removeObserver(&logouts);
  }
  // The badge never goes below 0.
  application.setApplicationIconBadgeNumber(0);
  QKNotificationService service;
  service.handleNotificationWithUserInfo({});
  EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
  config->setRemotePushEnable(false);
  if (saved) QKCustomManager::manager().setCustomConfig(saved);
  qktest::clearStandardPreferences();
}

class QKAuthorizeModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qktest::clearStandardPreferences();
    QKAuthorizeManager::manager().setDelegate(module_);
  }
  void TearDown() override {
    platform::UIPasteboard::generalPasteboard().setString(std::nullopt);
    QKAuthorizeManager::manager().setDelegate(nullptr);
    qktest::clearStandardPreferences();
  }

  std::shared_ptr<QKAuthorizeModuleVersionPrivate> module_ =
      std::make_shared<QKAuthorizeModuleVersionPrivate>(qktest::processUser());
  // The facade's host and the login record's state, put back after the
  // test.
  qktest::ScopedOverride<std::optional<std::string>> host_{
      [] { return QKNetWork::shardstance()->hostUrl(); },
      [](std::optional<std::string> host) { QKNetWork::shardstance()->setHostUrl(std::move(host)); },
      std::string("https://pan.example.com")};
  qktest::ScopedOverride<std::optional<std::string>> isLogin_{
      [] { return QKLoginModel::shardStance().isLogin; },
      [](std::optional<std::string> isLogin) { QKLoginModel::shardStance().isLogin = std::move(isLogin); }};
};

// Only a link of this server that the client did not copy itself is taken;
// while nobody is signed in it waits in the manager and leaves the pasteboard.
TEST_F(QKAuthorizeModuleTest, APasteboardLinkOfThisServerIsTakenOnce) {
  struct Case {
    const char* name;
    std::string text;
    bool copiedByTheClient;
    bool taken;
  } cases[] = {
      {"another server", "https://other.example.com/v/f/abc", false, false},
      {"no file reference", "https://pan.example.com/share/abc", false, false},
      {"copied by the client", "https://pan.example.com/v/f/abc", true, false},
      {"a link of this server", "https://pan.example.com/v/f/abc", false, true},
      {"the link with blanks around it", " \t https://pan.example.com/v/f/abc\n", false, true},
      {"a message mentioning the link", "see https://pan.example.com/v/f/abc please", false, false},
      {"the link followed by text", "https://pan.example.com/v/f/abc\nthanks", false, false},
      {"the link followed by a wide space and text", "https://pan.example.com/v/f/abc\u3000\u770b", false, false},
      {"two links", "https://pan.example.com/v/f/abc https://pan.example.com/v/f/def", false, false},
      {"text before the link", "note:https://pan.example.com/v/f/abc", false, false},
      {"the reference path without a code", "https://pan.example.com/v/f/", false, false},
      {"a longer host", "https://pan.example.com.evil.example/v/f/abc", false, false},
      {"no text", "", false, false},
  };
  QKLoginModel::shardStance().isLogin = std::string("0");
  auto& pasteboard = platform::UIPasteboard::generalPasteboard();
  for (const char* host : {"https://pan.example.com", "https://pan.example.com/"}) {
    QKNetWork::shardstance()->setHostUrl(std::string(host));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(host) + ": " + c.name);
      const auto before = QKAuthorizeManager::manager().action();
      pasteboard.setString(c.text);
      (void)QKUserDefaults::qk_setString(c.copiedByTheClient ? std::optional(c.text) : std::nullopt,
                                         QKAuthorizeModule::kPasteContentKey);
      module_->moduleDidBecomeActive(std::make_shared<QKMContext>());
      // Text that is not just the link is the person's own: left as it is.
      EXPECT_EQ(pasteboard.string(), c.taken ? std::optional<std::string>("") : std::optional(c.text));
      const auto pending = QKAuthorizeManager::manager().action();
      ASSERT_EQ(pending != before, c.taken);
      if (c.taken) {
        EXPECT_EQ(pending->actionType, QKAuthorizeAction::kActionLinkFileReference);
        ASSERT_TRUE(pending->openURL);
        EXPECT_EQ(pending->openURL->absoluteString(), "https://pan.example.com/v/f/abc");
      }
    }
  }
}

}  // namespace

namespace {

// The transfer module configures the shared facade at launch and hands it
// entering the background (6), the foreground (7) and terminating (9).
TEST(QKTransmissionModuleTest, LaunchAndTheLifecycleEventsReachTheTransferFacade) {
  auto& config = QKTransmissionConfig::sharedConfig();
  const bool savedAutoStart = config.isAutoStartUnCompletedTransmission();
  auto module = std::make_shared<QKTransmissionModuleVersionPrivate>(qktest::processUser());
  auto context = std::make_shared<QKMContext>();
  module->moduleSetUp(context);
  EXPECT_EQ(config.isTransmissViaWWANEnable(), QKTransmissionModule::transmissViaWWANEnable(QKSettingsStore::shared()));
  EXPECT_FALSE(config.isAutoStartUnCompletedTransmission());
  auto& facade = QKTransmission::sharedInstance();
  EXPECT_EQ(facade.networkChecker()->isTransmissViaWWANEnable(), config.isTransmissViaWWANEnable());

  // The settings screen's switch reaches the running transfers at once.
  const bool savedWifiOnly = QKSettingsStore::shared().isTransferOnlyByWIFI();
  for (const bool wifiOnly : {false, true, false}) {
    QKSettingsStore::shared().setTransferOnlyByWIFI(wifiOnly);
    EXPECT_EQ(config.isTransmissViaWWANEnable(), !wifiOnly) << wifiOnly;
    EXPECT_EQ(facade.networkChecker()->isTransmissViaWWANEnable(), !wifiOnly) << wifiOnly;
  }
  QKSettingsStore::shared().setTransferOnlyByWIFI(savedWifiOnly);

  module->moduleDidEnterBackground(context);
  EXPECT_TRUE(facade.backgroudTaskWorker()->isWorking());
  module->moduleWillEnterForeground(context);
  EXPECT_FALSE(facade.backgroudTaskWorker()->isWorking());
  module->moduleWillTerminate(context);
  EXPECT_FALSE(facade.isTransmissing());
  config.setAutoStartUnCompletedTransmission(savedAutoStart);
}

}  // namespace

namespace {

// The private edition's set-up keeps no parked screen: every reopening of a
// parked preview builds its viewer anew.
TEST(QKBasicModuleTest, ThePrivateSetUpKeepsNoParkedScreens) {
  auto& floatWindow = *QKPreviewFloatManager::shareInstance();
  floatWindow.resetForTesting();
  ASSERT_TRUE(floatWindow.cacheViewController());
  std::make_shared<QKBasicModuleVersionPrivate>(qktest::processUser())
      ->moduleSetUp(std::make_shared<QKMContext>());
  EXPECT_FALSE(floatWindow.cacheViewController());
  floatWindow.resetForTesting();
}

}  // namespace
