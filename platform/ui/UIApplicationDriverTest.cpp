/*
 * Runs the driver against delegates that write down each callback, and checks the order of the
 * calls, the application state around them and the answers that come back. A recorder turns a
 * callback into one string, so a test compares call, argument and state with a single literal. The
 * longest test walks a table in which each step starts from the state the step before it left. The
 * notification centre has its own delegate, set on the centre and not by launch, and so its own
 * recorder and test.
 */
#include "platform/ui/UIApplicationDriver.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"
#include "testing/RunLoop.h"

namespace {

using platform::Dictionary;
using platform::Error;
using platform::NSURL;
using platform::UIApplication;
using platform::UIApplicationDriver;
using platform::UIApplicationState;
using qktest::Calls;

class UIApplicationDriverTest : public qktest::UITest {};

// Turns the state into a word, so that recorded calls and failed comparisons read as text. The
// switch names three states without a default; a value outside them falls through to "?".
std::string stateName(UIApplicationState state) {
  switch (state) {
    case UIApplicationState::Active:
      return "active";
    case UIApplicationState::Inactive:
      return "inactive";
    case UIApplicationState::Background:
      return "background";
  }
  return "?";
}

// Records each callback with the state during it and its main argument, and
// answers through every handler it is given.
class RecordingAppDelegate : public platform::UIApplicationDelegate {
 public:
  // Reads "key" from the options, so a launch with this delegate has to pass that entry as a
  // string, as both launches below do.
  bool applicationDidFinishLaunchingWithOptions(UIApplication& app,
                                                const Dictionary& options) override {
    record(app, "didFinishLaunching " + options.at("key").as<std::string>());
    return launchAnswer;
  }
  void applicationDidBecomeActive(UIApplication& app) override { record(app, "didBecomeActive"); }
  void applicationWillResignActive(UIApplication& app) override { record(app, "willResignActive"); }
  void applicationDidEnterBackground(UIApplication& app) override {
    record(app, "didEnterBackground");
  }
  void applicationWillEnterForeground(UIApplication& app) override {
    record(app, "willEnterForeground");
  }
  void applicationWillTerminate(UIApplication& app) override { record(app, "willTerminate"); }
  void applicationDidReceiveMemoryWarning(UIApplication& app) override {
    record(app, "memoryWarning");
  }
  void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication& app,
                                                                   const Error& error) override {
    // Keeps the message alone: the error {"push", 3, "denied"} is recorded as "failToRegister
    // denied", so its other two parts are not checked.
    record(app, "failToRegister " + error.message);
  }
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(
      UIApplication& app,
      const std::vector<uint8_t>& token) override {
    // Records the token's length and not its bytes: {1, 2, 3, 4} gives "register 4".
    record(app, "register " + std::to_string(token.size()));
  }
  void applicationDidReceiveRemoteNotification(UIApplication& app,
                                               const Dictionary& userInfo) override {
    record(app, "remote " + userInfo.at("id").as<std::string>());
  }
  // Uses another word than the callback without a handler, "remoteFetch" against "remote", so that
  // the record shows which of the two the driver chose.
  void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
      UIApplication& app,
      const Dictionary& userInfo,
      std::function<void(platform::UIBackgroundFetchResult)> done) override {
    record(app, "remoteFetch " + userInfo.at("id").as<std::string>());
    // Answers before the callback returns, so the caller's handler has run by the time the
    // driver's call is over and nothing needs pumping.
    done(platform::UIBackgroundFetchResult::NewData);
  }
  void applicationDidReceiveLocalNotification(
      UIApplication& app,
      std::shared_ptr<platform::UILocalNotification> notification) override {
    record(app, "local " + notification->alertBody);
  }
  void applicationPerformActionForShortcutItem(
      UIApplication& app,
      std::shared_ptr<platform::UIApplicationShortcutItem> item,
      std::function<void(bool)> done) override {
    record(app, "shortcut " + item->type());
    done(true);
  }
  bool applicationOpenURLOptions(UIApplication& app,
                                 std::shared_ptr<NSURL> url,
                                 const Dictionary&) override {
    record(app, "openURL " + url->absoluteString());
    return true;
  }
  bool applicationOpenURLSourceApplicationAnnotation(UIApplication& app,
                                                     std::shared_ptr<NSURL> url,
                                                     const std::string& source,
                                                     platform::Value annotation) override {
    record(app, "openURL " + url->absoluteString() + " from " + source + " " +
                    annotation.as<std::string>());
    return true;
  }
  bool applicationWillContinueUserActivityWithType(UIApplication& app,
                                                   const std::string& type) override {
    record(app, "willContinue " + type);
    return true;
  }
  bool applicationContinueUserActivity(
      UIApplication& app,
      std::shared_ptr<platform::NSUserActivity> activity,
      std::function<void(const std::vector<platform::ObjectPtr>&)> restore) override {
    record(app, "continue " + activity->activityType());
    // An empty list is enough, since the test looks only at whether its handler was called.
    restore({});
    return true;
  }
  void applicationDidFailToContinueUserActivityWithType(UIApplication& app,
                                                        const std::string& type,
                                                        const Error& error) override {
    record(app, "failToContinue " + type + " " + error.message);
  }
  void applicationDidUpdateUserActivity(
      UIApplication& app,
      std::shared_ptr<platform::NSUserActivity> activity) override {
    record(app, "update " + activity->activityType());
  }
  void applicationHandleWatchKitExtensionRequest(
      UIApplication& app,
      const Dictionary& userInfo,
      std::function<void(const Dictionary&)> reply) override {
    record(app, "watch " + userInfo.at("ask").as<std::string>());
    // The test's reply handler reads this "answer" entry, so key and value type must match on both
    // sides.
    reply({{"answer", std::string("yes")}});
  }

  // What the launch callback returns. It is read during launch, so a test sets it beforehand.
  bool launchAnswer = true;
  Calls calls;

 private:
  // Asks for the state while the callback is still running. That pins down on which side of the
  // callback the driver changes it: resigning is recorded as "(active)" because the change comes
  // afterwards, entering the background as "(background)" because it comes first.
  void record(UIApplication& app, const std::string& call) {
    calls.push_back(call + " (" + stateName(app.applicationState()) + ")");
  }
};

// Records what reaches the notification centre's delegate. Its strings carry no application state,
// unlike those of the application's recorder.
class RecordingCenterDelegate : public platform::UNUserNotificationCenterDelegate {
 public:
  void userNotificationCenterWillPresentNotification(
      platform::UNUserNotificationCenter& center,
      std::shared_ptr<platform::UNNotification> notification,
      std::function<void(platform::UNNotificationPresentationOptions)> done) override {
    // Compares addresses: the centre handed to the delegate must be the shared one itself, not an
    // equal copy.
    EXPECT_EQ(&center, platform::UNUserNotificationCenter::currentNotificationCenter().get());
    calls.push_back("willPresent " + notification->identifier());
    // Two options joined, so that the test sees the whole mask arrive and not just one of its
    // bits.
    done(platform::UNNotificationPresentationOptionSound |
         platform::UNNotificationPresentationOptionAlert);
  }
  void userNotificationCenterDidReceiveNotificationResponse(
      platform::UNUserNotificationCenter&,
      std::shared_ptr<platform::UNNotificationResponse> response,
      std::function<void()> done) override {
    // Reaches the identifier through the response's own notification, so the record "response n1
    // open" also shows that the response still carries it.
    calls.push_back("response " + response->notification()->identifier() + " " +
                    response->actionIdentifier());
    done();
  }

  Calls calls;
};

TEST_F(UIApplicationDriverTest, LaunchAnswersTheDelegateAndActivatesAfterwards) {
  // The second round shows that activation follows even when the delegate answers false to the
  // launch.
  for (bool answer : {true, false}) {
    auto delegate = std::make_shared<RecordingAppDelegate>();
    delegate->launchAnswer = answer;
    // The shared pointer is moved into launch below, which leaves the test without a strong
    // reference. From then on this weak one tells whether the application holds the delegate.
    std::weak_ptr<RecordingAppDelegate> weak = delegate;
    EXPECT_EQ(UIApplicationDriver::launch(std::move(delegate), {{"key", std::string("value")}}),
              answer);
    ASSERT_FALSE(weak.expired());  // the application keeps its delegate
    // Exactly one call so far, made while inactive: the activation is queued but has not run,
    // because nothing has pumped the main queue yet.
    EXPECT_EQ(weak.lock()->calls, Calls{"didFinishLaunching value (inactive)"});
    // Runs the queue until the second callback has come. The assertion stops the test if it does
    // not, since the next line reads index 1.
    ASSERT_TRUE(qktest::pumpUntil([&] { return weak.lock()->calls.size() == 2; }));
    EXPECT_EQ(weak.lock()->calls[1], "didBecomeActive (active)");
    EXPECT_EQ(UIApplication::sharedApplication().applicationState(), UIApplicationState::Active);
    // Drops the application's hold on the delegate, which the next line checks. The next round
    // needs it too: it expects an inactive state during launch, while this one ended active.
    UIApplication::resetForTesting();
    EXPECT_TRUE(weak.expired());
  }
}

TEST_F(UIApplicationDriverTest, EachCallbackReachesTheDelegateInTheRightState) {
  auto delegate = std::make_shared<RecordingAppDelegate>();
  UIApplicationDriver::launch(delegate, {{"key", std::string("k")}});
  qktest::pumpUntilIdle();
  // Throws away the launch and activation records, which have arrived by now, so that the first
  // step is compared with its own call only.
  delegate->calls.clear();

  // Collects what the completion handlers were given, across all steps. Handlers add to it in step
  // order, and it is compared once, after the loop. An unexpected value is added as "?" and so
  // fails there.
  std::vector<std::string> handled;
  auto url = NSURL::URLWithString("qk://open");
  // One driver call with the exact record it must leave and the state once it has returned. The
  // state in the record's brackets is the one during the callback, so the two can differ:
  // resigning expects "willResignActive (active)" and then Inactive. The order of the rows
  // matters, because no step sets up its own state; moving the row that becomes active again would
  // break the "(active)" in the rows after it.
  struct Step {
    std::function<void()> fire;
    std::string call;
    UIApplicationState after;
  } steps[] = {
      {UIApplicationDriver::resignActive, "willResignActive (active)",
       UIApplicationState::Inactive},
      {UIApplicationDriver::enterBackground, "didEnterBackground (background)",
       UIApplicationState::Background},
      {[&] {
         // Runs between entering the background and leaving it, so it also shows that a fetch does
         // not change the state. The second argument selects the overload with a completion
         // handler.
         UIApplicationDriver::receiveRemoteNotification({{"id", std::string("r1")}}, [&](auto r) {
           handled.push_back(r == platform::UIBackgroundFetchResult::NewData ? "newData" : "?");
         });
       },
       "remoteFetch r1 (background)", UIApplicationState::Background},
      {UIApplicationDriver::enterForeground, "willEnterForeground (background)",
       UIApplicationState::Inactive},
      {UIApplicationDriver::becomeActive, "didBecomeActive (active)", UIApplicationState::Active},
      {UIApplicationDriver::receiveMemoryWarning, "memoryWarning (active)",
       UIApplicationState::Active},
      {[] {
         UIApplicationDriver::failToRegisterForRemoteNotifications({"push", 3, "denied"});
       },
       "failToRegister denied (active)", UIApplicationState::Active},
      {[] {
         UIApplicationDriver::registerForRemoteNotifications({1, 2, 3, 4});
       },
       "register 4 (active)", UIApplicationState::Active},
      {[] {
         // Without a handler the other overload is taken, and the record must read "remote", not
         // "remoteFetch".
         UIApplicationDriver::receiveRemoteNotification({{"id", std::string("r2")}});
       },
       "remote r2 (active)", UIApplicationState::Active},
      {[] {
         // Filled in before it is handed over, as the recorder reads the alert body during the
         // callback.
         auto notification = std::make_shared<platform::UILocalNotification>();
         notification->alertBody = "wake";
         UIApplicationDriver::receiveLocalNotification(notification);
       },
       "local wake (active)", UIApplicationState::Active},
      {[&] {
         UIApplicationDriver::performActionForShortcutItem(
             std::make_shared<platform::UIApplicationShortcutItem>("scan", "Scan"),
             [&](bool ok) { handled.push_back(ok ? "shortcut ok" : "?"); });
       },
       "shortcut scan (active)", UIApplicationState::Active},
      {[&] { EXPECT_TRUE(UIApplicationDriver::openURL(url)); }, "openURL qk://open (active)",
       UIApplicationState::Active},
      {[&] { EXPECT_TRUE(UIApplicationDriver::openURL(url, "mail", std::string("note"))); },
       "openURL qk://open from mail note (active)", UIApplicationState::Active},
      {[] { EXPECT_TRUE(UIApplicationDriver::willContinueUserActivityWithType("browse")); },
       "willContinue browse (active)", UIApplicationState::Active},
      {[&] {
         // Checks both ways back from the delegate: the returned yes here, and the restoration
         // handler through the "restored" entry.
         EXPECT_TRUE(UIApplicationDriver::continueUserActivity(
             std::make_shared<platform::NSUserActivity>("browse"),
             [&](const std::vector<platform::ObjectPtr>&) { handled.push_back("restored"); }));
       },
       "continue browse (active)", UIApplicationState::Active},
      {[] {
         UIApplicationDriver::failToContinueUserActivityWithType("browse", {"ua", 1, "gone"});
       },
       "failToContinue browse gone (active)", UIApplicationState::Active},
      {[] {
         UIApplicationDriver::updateUserActivity(
             std::make_shared<platform::NSUserActivity>("read"));
       },
       "update read (active)", UIApplicationState::Active},
      {[&] {
         // The reply has to pass through the driver unchanged: the handler looks up "answer" in it
         // and adds "reply yes".
         UIApplicationDriver::handleWatchKitExtensionRequest(
             {{"ask", std::string("status")}}, [&](const Dictionary& reply) {
               handled.push_back("reply " + reply.at("answer").as<std::string>());
             });
       },
       "watch status (active)", UIApplicationState::Active},
      {UIApplicationDriver::terminate, "willTerminate (active)", UIApplicationState::Active},
  };
  for (const auto& step : steps) {
    step.fire();
    // Compares the whole list, so a step fails on a second, unwanted callback as well as on a
    // missing one.
    EXPECT_EQ(delegate->calls, Calls{step.call});
    // Compared as words, so that a failure names the states.
    EXPECT_EQ(stateName(UIApplication::sharedApplication().applicationState()),
              stateName(step.after))
        << step.call;
    delegate->calls.clear();
  }
  // Four of the steps pass a handler. The exact list shows that each ran once and in the order of
  // the steps.
  EXPECT_EQ(handled, (std::vector<std::string>{"newData", "shortcut ok", "restored", "reply yes"}));
}

// Nothing is launched here, so there is no delegate to ask. The state change does not depend on
// one: entering the background still leaves the application in Background.
TEST_F(UIApplicationDriverTest, WithoutADelegateNothingHappensAndTheAnswerIsNo) {
  EXPECT_FALSE(UIApplicationDriver::openURL(NSURL::URLWithString("qk://x")));
  EXPECT_FALSE(UIApplicationDriver::willContinueUserActivityWithType("browse"));
  UIApplicationDriver::enterBackground();
  EXPECT_EQ(UIApplication::sharedApplication().applicationState(), UIApplicationState::Background);
}

// Uses the delegate's base class as it is, to fix the answers of an application that overrides
// nothing: no to URLs and to continued activities, yes to the launch.
TEST_F(UIApplicationDriverTest, TheDefaultDelegateGivesThePlatformsAnswers) {
  UIApplicationDriver::launch(std::make_shared<platform::UIApplicationDelegate>());
  EXPECT_FALSE(UIApplicationDriver::openURL(NSURL::URLWithString("qk://x")));
  EXPECT_FALSE(UIApplicationDriver::continueUserActivity(
      std::make_shared<platform::NSUserActivity>("browse"), nullptr));
  // Launching a second time in the same test is allowed and gives the new delegate's answer.
  EXPECT_TRUE(UIApplicationDriver::launch(std::make_shared<platform::UIApplicationDelegate>()));
}

TEST_F(UIApplicationDriverTest, NotificationCallbacksGoToTheCentresCurrentDelegate) {
  auto center = platform::UNUserNotificationCenter::currentNotificationCenter();
  // The response below is built around this same notification, so both records name "n1".
  auto notification = std::make_shared<platform::UNNotification>("n1", Dictionary{});
  auto response = std::make_shared<platform::UNNotificationResponse>(notification, "open");
  // Starts as None, so that the later comparison with sound and alert can only hold if the handler
  // ran.
  platform::UNNotificationPresentationOptions shown =
      platform::UNNotificationPresentationOptionNone;
  bool responded = false;
  {
    // This is the only strong reference to the recorder. It ends with the block, which is what the
    // second half of the test depends on.
    auto delegate = std::make_shared<RecordingCenterDelegate>();
    center->setDelegate(delegate);
    EXPECT_EQ(center->delegate(), delegate);
    UIApplicationDriver::willPresentNotification(
        notification,
        [&](platform::UNNotificationPresentationOptions options) { shown = options; });
    UIApplicationDriver::receiveNotificationResponse(response, [&] { responded = true; });
    EXPECT_EQ(delegate->calls, (Calls{"willPresent n1", "response n1 open"}));
    EXPECT_EQ(shown, platform::UNNotificationPresentationOptionSound |
                         platform::UNNotificationPresentationOptionAlert);
    EXPECT_TRUE(responded);
  }
  // The centre does not keep its delegate; without one nothing is called.
  EXPECT_EQ(center->delegate(), nullptr);
  // The first half left this true; it must be false again for the last check to mean anything.
  responded = false;
  UIApplicationDriver::receiveNotificationResponse(response, [&] { responded = true; });
  EXPECT_FALSE(responded);
}

}  // namespace
