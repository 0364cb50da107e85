/*
 * Drives the delegate through a stand-alone application driver and checks the two things a
 * callback leaves behind: the events that modules receive and the values in the shared context.
 * Two small modules serve as receivers, one recording event numbers and one completing handlers.
 * The module manager, context, notification centre and device are shared by all the tests, so the
 * fixture registers and unregisters its modules and resets the platform objects around each test.
 * Splash is queued, so the main loop has to be pumped before it can be seen.
 */
#include "app/framework/QKMAppDelegate.h"

#include <gtest/gtest.h>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMModuleManager.h"
#include "app/framework/QKMModuleProtocol.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIDevice.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"

namespace {

// One list for the whole program, because the module manager creates the modules and a test has no
// instance to ask. SetUp empties it.
std::vector<int64_t>& events() {
  static std::vector<int64_t> recorded;
  return recorded;
}

// Answers the launch events and the open-URL event, and nothing else.
class TDLaunchModule : public QKMediatorObject, public QKMModuleProtocol {
  QK_OBJECT(TDLaunchModule)
 public:
  // "Default" matches whatever edition the program runs as, so the module is not tied to one.
  std::string currentVersion() const override { return "Default"; }
  // Reads the number from the context, which shows that the context holds the current event while
  // a module runs.
  void record(const std::shared_ptr<QKMContext>& context) { events().push_back(context->event); }
};
// The selectors registered here decide which events the module takes. Any other event counts as
// not taken by it, which the fallback tests rely on.
QK_CLASS(TDLaunchModule, QKMediatorObject, QKMModuleProtocol)
    .method("moduleSetUp:", &TDLaunchModule::record)
    .method("moduleInit:", &TDLaunchModule::record)
    .method("moduleSplash:", &TDLaunchModule::record)
    .method("moduleOpenURL:", &TDLaunchModule::record);

// Answers the notification events and completes their handlers itself.
class TDPushModule : public QKMediatorObject, public QKMModuleProtocol {
  QK_OBJECT(TDPushModule)
 public:
  std::string currentVersion() const override { return "Default"; }
  // Calls the stored handler without testing it, so a test using this module must pass one.
  void remote(const std::shared_ptr<QKMContext>& context) {
    context->notificationsItem->fetchCompletionHandler(platform::UIBackgroundFetchResult::NewData);
  }
  // Answers with Alert, which differs from the delegate's own fallback of None, so the tests can
  // tell who answered.
  void present(const std::shared_ptr<QKMContext>& context) {
    context->notificationsItem->willPresentCompletionHandler(
        platform::UNNotificationPresentationOptionAlert);
  }
};
// Only two of the three notification events with handlers are covered; a notification response
// would still fall back to the delegate.
QK_CLASS(TDPushModule, QKMediatorObject, QKMModuleProtocol)
    .method("moduleDidReceiveRemoteNotifications:", &TDPushModule::remote)
    .method("moduleWillPresentNotification:", &TDPushModule::present);

class QKMAppDelegateTest : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the clear: pumping may run work left on the queue, and whatever that
    // records is then thrown away.
    reset();
    events().clear();
    QKMModuleManager::sharedManager().registerModule(
        platform::Runtime::classNamed("TDLaunchModule"));
  }
  void TearDown() override {
    // Both modules are removed before the reset, so events still queued do not reach them while
    // the loop is pumped.
    QKMModuleManager::sharedManager().unregisterModule(
        platform::Runtime::classNamed("TDLaunchModule"));
    // Done after every test, although only one test registers this module.
    QKMModuleManager::sharedManager().unregisterModule(
        platform::Runtime::classNamed("TDPushModule"));
    reset();
  }
  static void reset() {
    // Lets queued blocks, such as a pending splash, finish before the application is reset beneath
    // them.
    qktest::pumpUntilIdle();
    platform::UIApplication::resetForTesting();
    platform::UNUserNotificationCenter::currentNotificationCenter()->setDelegate({});
  }

  // Created afresh for each test, and as a shared pointer because the launch hands it to the
  // notification centre.
  std::shared_ptr<QKMAppDelegate> delegate_ = std::make_shared<QKMAppDelegate>();
  // The device's system version, put back after the test.
  qktest::ScopedOverride<std::string> version_{
      [] { return platform::UIDevice::currentDevice().systemVersion(); },
      [](std::string version) { platform::UIDevice::currentDevice().setSystemVersion(std::move(version)); }};
};

TEST_F(QKMAppDelegateTest, LaunchSendsSetUpAndInitAtOnceAndSplashAfterwards) {
  EXPECT_TRUE(platform::UIApplicationDriver::launch(delegate_));
  // Events 0 and 1 have arrived inside the launch call; 3 is missing because its block has not run
  // yet.
  EXPECT_EQ(events(), (std::vector<int64_t>{0, 1}));
  qktest::pumpUntilIdle();
  EXPECT_EQ(events(), (std::vector<int64_t>{0, 1, 3}));
}

TEST_F(QKMAppDelegateTest, TheNotificationCentreDelegateIsSetFromSystemVersionTen) {
  struct Case {
    const char* version;
    bool becomesDelegate;
  };
  for (const Case c : {Case{"9.3.5", false}, Case{"10.0", true}, Case{"16.1", true}}) {
    // Clears the centre's delegate left by the previous pass, so that each version is judged from
    // an empty start.
    reset();
    platform::UIDevice::currentDevice().setSystemVersion(c.version);
    // A new object per pass, so a match can only come from this launch.
    auto delegate = std::make_shared<QKMAppDelegate>();
    platform::UIApplicationDriver::launch(delegate);
    auto current = platform::UNUserNotificationCenter::currentNotificationCenter()->delegate();
    // Both directions are checked: 9.3.5 must leave the centre without this delegate, 10.0 must
    // set it.
    EXPECT_EQ(current == delegate, c.becomesDelegate) << c.version;
  }
}

TEST_F(QKMAppDelegateTest, OpenURLCallbacksKeepTheOtherFormsFields) {
  platform::UIApplicationDriver::launch(delegate_);
  auto& item = *QKMContext::sharedInstance()->openURLItem;
  // The first call fills the source and the annotation with 7. The second uses the options form,
  // replaces the URL and adds options, and the checks then find all four fields together.
  EXPECT_TRUE(
      platform::UIApplicationDriver::openURL(platform::NSURL::URLWithString("vantorhalvex://a"),
                                             "com.example.source", platform::Value(7)));
  EXPECT_TRUE(platform::UIApplicationDriver::openURL(
      platform::NSURL::URLWithString("vantorhalvex://b"), {{"key", "value"}}));
  EXPECT_EQ(item.openURL->absoluteString(), "vantorhalvex://b");
  EXPECT_EQ(item.sourceApplication, "com.example.source");
  EXPECT_EQ(item.annotation.as<int>(), 7);
  ASSERT_TRUE(item.options);
  EXPECT_EQ(item.options->at("key").as<std::string>(), "value");
  // Both forms send event 11, so two calls give a count of 2. The list also holds the launch
  // events, hence the count and not a comparison.
  EXPECT_EQ(std::count(events().begin(), events().end(), 11), 2);
}

TEST_F(QKMAppDelegateTest, UserActivitiesNeedSystemVersionEight) {
  platform::UIApplicationDriver::launch(delegate_);
  auto& item = *QKMContext::sharedInstance()->userActivityItem;
  // The context outlives single tests, so a type stored earlier would spoil the check for an empty
  // one.
  item.userActivityType.reset();
  platform::UIDevice::currentDevice().setSystemVersion("7.1");
  // The answer is true on both versions; only the stored type shows whether the callback did its
  // work.
  EXPECT_TRUE(platform::UIApplicationDriver::willContinueUserActivityWithType("old"));
  EXPECT_FALSE(item.userActivityType);
  platform::UIDevice::currentDevice().setSystemVersion("8.0");
  EXPECT_TRUE(platform::UIApplicationDriver::willContinueUserActivityWithType("new"));
  EXPECT_EQ(item.userActivityType, "new");
}

// The recording module is registered but has no method for these events, so the trigger count is
// zero and the delegate answers.
TEST_F(QKMAppDelegateTest, HandlersNoModuleTakesAreCompletedWithNeutralAnswers) {
  platform::UIApplicationDriver::launch(delegate_);
  // An optional separates a handler that was never called from one called with some value.
  std::optional<platform::UIBackgroundFetchResult> fetched;
  platform::UIApplicationDriver::receiveRemoteNotification(
      {{"t", "msg"}}, [&](platform::UIBackgroundFetchResult r) { fetched = r; });
  EXPECT_EQ(fetched, platform::UIBackgroundFetchResult::NoData);
  EXPECT_EQ(QKMContext::sharedInstance()->notificationsItem->userInfo->at("t").as<std::string>(),
            "msg");

  std::optional<platform::UNNotificationPresentationOptions> presented;
  platform::UIApplicationDriver::willPresentNotification(
      std::make_shared<platform::UNNotification>("n", platform::Dictionary{}),
      [&](platform::UNNotificationPresentationOptions o) { presented = o; });
  EXPECT_EQ(presented, platform::UNNotificationPresentationOptionNone);

  bool responded = false;
  platform::UIApplicationDriver::receiveNotificationResponse(
      std::make_shared<platform::UNNotificationResponse>(
          std::make_shared<platform::UNNotification>("n", platform::Dictionary{}), "open"),
      [&] { responded = true; });
  EXPECT_TRUE(responded);

  // Matters most here: an empty optional means no answer, while false is the expected one.
  std::optional<bool> shortcut;
  platform::UIApplicationDriver::performActionForShortcutItem(
      std::make_shared<platform::UIApplicationShortcutItem>("upload", "Upload"),
      [&](bool ok) { shortcut = ok; });
  EXPECT_EQ(shortcut, false);
}

TEST_F(QKMAppDelegateTest, AModuleThatTakesTheEventCompletesTheHandlerItself) {
  QKMModuleManager::sharedManager().registerModule(platform::Runtime::classNamed("TDPushModule"));
  platform::UIApplicationDriver::launch(delegate_);
  // A vector counts the calls. If the delegate also answered, NoData would follow NewData and the
  // comparison would fail.
  std::vector<platform::UIBackgroundFetchResult> fetched;
  platform::UIApplicationDriver::receiveRemoteNotification(
      {}, [&](platform::UIBackgroundFetchResult r) { fetched.push_back(r); });
  EXPECT_EQ(fetched, std::vector<platform::UIBackgroundFetchResult>{
                         platform::UIBackgroundFetchResult::NewData});

  std::vector<platform::UNNotificationPresentationOptions> presented;
  platform::UIApplicationDriver::willPresentNotification(
      std::make_shared<platform::UNNotification>("n", platform::Dictionary{}),
      [&](platform::UNNotificationPresentationOptions o) { presented.push_back(o); });
  EXPECT_EQ(presented, std::vector<platform::UNNotificationPresentationOptions>{
                           platform::UNNotificationPresentationOptionAlert});
}

TEST_F(QKMAppDelegateTest, CallbacksStoreTheirArgumentsBeforeTheEvent) {
  platform::UIApplicationDriver::launch(delegate_);
  // A reference into the shared item, so it shows each later callback's values without being
  // fetched again.
  auto& notifications = *QKMContext::sharedInstance()->notificationsItem;
  platform::UIApplicationDriver::registerForRemoteNotifications({1, 2, 3});
  EXPECT_EQ(notifications.deviceToken, (std::vector<uint8_t>{1, 2, 3}));
  platform::UIApplicationDriver::failToRegisterForRemoteNotifications({"push", 3000, "denied"});
  EXPECT_EQ(notifications.notificationError->code, 3000);
  // This callback is ignored below version 8, so the check also needs the device's usual version
  // to be at least that.
  platform::UIApplicationDriver::handleWatchKitExtensionRequest({{"q", 1}},
                                                                [](const platform::Dictionary&) {});
  EXPECT_EQ(QKMContext::sharedInstance()->watchItem->userInfo->at("q").as<int>(), 1);
}

}  // namespace
