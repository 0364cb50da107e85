/*
 * Checks that the debug level decides the level's name, the logging and debug-info switches, the
 * set-up of crash reporting and whether a shake opens the debug screen. The level, the
 * crash-reporting client and the debug screen are shared by the whole process, so the fixture puts
 * them back after each test. The shake tests show a root controller in a window, shake, then look
 * at what the root presents.
 */
#include "app/debug/QKDebug.h"

#include <gtest/gtest.h>

#include <string>

#include "app/debug/QKDebugInfoViewController.h"
#include "platform/sdk/CrashReportingClient.h"
#include "platform/ui/UINavigationController.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/Plists.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CrashReportingClient;

class QKDebugTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    CrashReportingClient::resetForTesting();
  }
  void TearDown() override {
    auto screen = QKDebugInfoViewController::sharedInstance();
    // The screen is a shared instance: one left open by a test that stopped at a failed ASSERT
    // would still count as shown in the next test.
    if (screen->isShown()) screen->naviPopBack();
    QKDebug::setDebugLevel(QKDebug::kDebug);
    CrashReportingClient::resetForTesting();
    qktest::UITest::TearDown();
  }

  // The debug screen when the window's root presents it.
  static std::shared_ptr<QKDebugInfoViewController> presentedScreen(
      const platform::UIWindow& window) {
    // The debug screen is presented inside a navigation controller, so two casts are needed. With
    // nothing presented the first cast gives null and the answer is nullptr.
    auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(
        window.rootViewController()->presentedViewController());
    if (!navigation) return nullptr;
    return std::dynamic_pointer_cast<QKDebugInfoViewController>(navigation->topViewController());
  }
};

TEST_F(QKDebugTest, TheLevelGivesItsNameAndSwitches) {
  // The levels 7 and -1 have no name of their own: they read "Produce" like 2, yet keep the debug
  // info on, which 2 turns off.
  struct Case {
    long level;
    const char* name;
    bool log;
    bool debugInfo;
  } cases[] = {
      {0, "Debug", true, true},    {1, "Test", false, true},     {2, "Produce", false, false},
      {7, "Produce", false, true}, {-1, "Produce", false, true},
  };
  for (const auto& c : cases) {
    QKDebug::setDebugLevel(c.level);
    EXPECT_EQ(QKDebug::debugLevel(), c.level);
    EXPECT_STREQ(QKDebug::debugLevelString(), c.name) << c.level;
    EXPECT_EQ(QKDebug::logEnable(), c.log) << c.level;
    EXPECT_EQ(QKDebug::debugInfoEnable(), c.debugInfo) << c.level;
  }
  // The loop leaves the level at -1, so the value read below comes from setUp().
  QKDebug::setUp();
  EXPECT_EQ(QKDebug::debugLevel(), QKDebug::kProduce);
}

TEST_F(QKDebugTest, SettingTheLevelSetsUpCrashReportingFromTheInfoValues) {
  // Must stand before setDebugLevel(), which takes the endpoint from the Info values of the main
  // bundle.
  qktest::FixtureBundle bundle{
      {"Info.plist", qktest::xmlPlist(R"(<dict><key>QKSentryDSN</key>)"
                                      R"(<string>https://key@reports.example.test/1</string>)"
                                      R"(</dict>)")}};
  // Both editions: the private one has its (empty) twin, the other none.
  for (const char* edition : {"VersionPrivate", "VersionPublic"}) {
    {
      qktest::EditionScope scope(edition);
      // Without this reset the second round could pass on the client that the first one made.
      CrashReportingClient::resetForTesting();
      QKDebug::setDebugLevel(QKDebug::kTest);
    }

    auto client = CrashReportingClient::sharedClient();
    ASSERT_NE(client, nullptr) << edition;
    EXPECT_TRUE(client->isCrashHandlerStarted());
    EXPECT_TRUE(client->isAutomaticBreadcrumbTrackingEnabled());
  }
}

TEST_F(QKDebugTest, AShakeOpensTheDebugScreenAtTheDevelopmentAndTestLevelsOnly) {
  for (long level : {QKDebug::kDebug, QKDebug::kTest}) {
    QKDebug::setDebugLevel(level);
    auto window = show(controller("root"));
    EXPECT_TRUE(window->canBecomeFirstResponder());
    ASSERT_TRUE(qktest::shake());
    auto screen = presentedScreen(*window);
    ASSERT_EQ(screen, QKDebugInfoViewController::sharedInstance()) << level;
    EXPECT_TRUE(screen->isShown());
    // Closes the shared screen, so that the next level starts with nothing presented.
    screen->naviPopBack();
    EXPECT_FALSE(screen->isShown());
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
  }

  QKDebug::setDebugLevel(QKDebug::kProduce);
  auto window = show(controller("root"));
  EXPECT_FALSE(window->canBecomeFirstResponder());
  // The result is left unchecked: what counts is that nothing gets presented.
  qktest::shake();
  EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
  EXPECT_FALSE(QKDebugInfoViewController::sharedInstance()->isShown());
}

TEST_F(QKDebugTest, AShakeWhileTheScreenIsOpenDoesNothing) {
  auto window = show(controller("root"));
  ASSERT_TRUE(qktest::shake());
  auto navigation = window->rootViewController()->presentedViewController();
  ASSERT_NE(presentedScreen(*window), nullptr);
  // The second shake is still delivered, but the root must keep the same presented controller and
  // nothing may be stacked on top of it.
  ASSERT_TRUE(qktest::shake());
  EXPECT_EQ(window->rootViewController()->presentedViewController(), navigation);
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

}  // namespace
