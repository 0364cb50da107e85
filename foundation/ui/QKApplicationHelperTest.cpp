/*
 * Runs both settings helpers against the platform's shared notification centre and application,
 * whose state the tests set and read directly. Permission answers come on the centre's own queue,
 * so those tests block on a semaphore. Settings answers come on the main queue, so that test pumps
 * the run loop instead: blocking the main thread there would hold back the very answer it waits
 * for.
 */
#include "foundation/ui/QKApplicationHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UNUserNotificationCenter.h"
#include "testing/RunLoop.h"

namespace {

using platform::UNAuthorizationStatus;

class QKApplicationHelperTest : public testing::Test {
 protected:
  // Both objects are shared by the whole process, so a status, a list of openable schemes or the
  // opened URLs would otherwise reach the next test.
  void TearDown() override {
    platform::UIApplication::resetForTesting();
    platform::UNUserNotificationCenter::currentNotificationCenter()->resetForTesting();
  }
};

TEST_F(QKApplicationHelperTest, NotificationPermissionByStatusOnTheCentresQueue) {
  const struct {
    UNAuthorizationStatus status;
    bool granted;
  } cases[] = {
      {UNAuthorizationStatus::NotDetermined, false}, {UNAuthorizationStatus::Denied, false},
      {UNAuthorizationStatus::Authorized, true},     {UNAuthorizationStatus::Provisional, true},
      {UNAuthorizationStatus::Ephemeral, true},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(static_cast<long>(testCase.status));
    platform::UNUserNotificationCenter::currentNotificationCenter()
        ->setAuthorizationStatusForTesting(testCase.status);
    // The callback holds this state by shared pointers. If the wait times out and the test
    // returns, a late answer still writes to live memory.
    auto answered = std::make_shared<platform::Semaphore>(0);
    // This and the two values below start out as what the checks would reject, so a callback that
    // stored nothing could not pass.
    auto granted = std::make_shared<std::atomic<bool>>(!testCase.granted);
    auto status = std::make_shared<std::atomic<long>>(-1);
    auto onMain = std::make_shared<std::atomic<bool>>(true);
    // The main queue is not pumped: the answer must not need it.
    checkNotificationSettingsWithCompletion([=](bool isGranted, long value) {
      *granted = isGranted;
      *status = value;
      *onMain = platform::isMainThread();
      // Signalled last, so that all three values are stored before the waiting thread goes on to
      // read them.
      answered->signal();
    });
    ASSERT_TRUE(answered->wait(std::chrono::seconds(10)));
    EXPECT_EQ(*granted, testCase.granted);
    EXPECT_EQ(*status, static_cast<long>(testCase.status));
    EXPECT_FALSE(*onMain);
  }
}

TEST_F(QKApplicationHelperTest, AMissingCallbackIsSkipped) {
  checkNotificationSettingsWithCompletion(nullptr);
  platform::UNUserNotificationCenter::currentNotificationCenter()->setAuthorizationStatusForTesting(
      UNAuthorizationStatus::Authorized);
  // The call without a callback gives nothing to wait for, so a second one with a callback shows
  // that the centre still answers after it.
  auto answered = std::make_shared<platform::Semaphore>(0);
  checkNotificationSettingsWithCompletion([answered](bool, long) { answered->signal(); });
  EXPECT_TRUE(answered->wait(std::chrono::seconds(10)));
}

TEST_F(QKApplicationHelperTest, OpensTheAppsSettingsPage) {
  auto& app = platform::UIApplication::sharedApplication();
  // Empty until the callback runs, which tells "not answered yet" from an answer of false.
  std::optional<bool> success;
  openSettingsWithCompletion([&](bool opened) {
    EXPECT_TRUE(platform::isMainThread());
    success = opened;
  });
  ASSERT_TRUE(qktest::pumpUntil([&] { return success.has_value(); }));
  EXPECT_TRUE(*success);
  ASSERT_EQ(app.openedURLs().size(), 1u);
  EXPECT_EQ(app.openedURLs()[0]->absoluteString(), platform::UIApplicationOpenSettingsURLString);

  openSettingsWithCompletion(nullptr);
  // Read without pumping the loop: the opening is expected to be recorded by the time the call
  // returns, and only the answer comes later.
  EXPECT_EQ(app.openedURLs().size(), 2u) << "no callback, still opened";

  // With only https openable the settings URL is refused, so the callback gets false and the count
  // of opened URLs stays at 2.
  app.setOpenableURLSchemes({"https"});
  success.reset();
  openSettingsWithCompletion([&](bool opened) { success = opened; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return success.has_value(); }));
  EXPECT_FALSE(*success);
  EXPECT_EQ(app.openedURLs().size(), 2u);
}

}  // namespace
