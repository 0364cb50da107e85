/*
 * Exercises the update check from pure functions up to the full path over the wire. The version,
 * address and resource tests need no server; the fixture tests use two, one answering the upgrade
 * configuration and one with TLS serving the description. The usual path is publish(), then
 * check(), then a look at the alert or its absence. Time stands on a manual clock, so the prompt's
 * delay passes when a test advances it. The reference count of the shared update object tells when
 * a check ended without a prompt, which makes extra copies of that pointer matter.
 */
#include "shell/QKUpdate.h"

#include <gtest/gtest.h>

#include <chrono>

#include <fstream>
#include <memory>
#include <sstream>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSURLSession.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "testing/AlertTesting.h"
#include "testing/FixtureBundle.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefUpdateHost.h"

namespace {

using qktest::RefEdition;
using qktest::RefServer;

// Pairs such as 10 and 9 stand in both directions, so a comparison with a constant answer fails.
// "2.0" is not newer than "2" because the missing part counts 0, while "2.0.1" wins with 1 against
// 0. "1.0b" over "1.0a" comes down to the text order of "0b" and "0a", which are no numbers.
TEST(QKUpdateVersionTest, BuildsCompareNumericallyPartByPart) {
  struct Case {
    const char* published;
    const char* current;
    bool newer;
  } cases[] = {
      {"10", "9", true},       {"9", "10", false},       {"1.10", "1.9", true},
      {"1.9", "1.10", false},  {"2", "2", false},        {"2.0", "2", false},
      {"2.0.1", "2", true},    {"1.2.3", "1.2.10", false}, {"100", "99", true},
      {"1.0b", "1.0a", true},  {"", "1", false},         {"1", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKUpdate::isNewerVersion(c.published, c.current), c.newer)
        << c.published << " over " << c.current;
  }
}

// The update path keeps to its three places and the host to https.
TEST(QKUpdateVersionTest, TheUpdateAddressesRefuseWhatWouldLeaveTheirPlace) {
  // An empty `info` or `manifest` means that no address may be built. In the inputs, std::nullopt
  // is a property that was never set and "" one that was set to nothing; both have to be refused.
  struct Case {
    const char* name;
    std::optional<std::string> host, group, alias, file;
    const char* info;
    const char* manifest;
  } cases[] = {
      {"plain", "https://up.example.com", "stable", "acme", "v.plist",
       "https://up.example.com/client/stable/acme/v.plist",
       "https://up.example.com/client/stable/acme/ios.plist"},
      {"a port", "https://up.example.com:8443", "g", "t", "f",
       "https://up.example.com:8443/client/g/t/f", "https://up.example.com:8443/client/g/t/ios.plist"},
      {"encoded parts", "https://up.example.com", "beta 2", "a?b#c", "v%.plist",
       "https://up.example.com/client/beta%202/a%3Fb%23c/v%25.plist",
       "https://up.example.com/client/beta%202/a%3Fb%23c/ios.plist"},
      {"a slash in a part", "https://up.example.com", "app/ios", "acme", "v", "", ""},
      {"a step up", "https://up.example.com", "stable", "..", "v", "", ""},
      {"a dot", "https://up.example.com", ".", "acme", "v", "", ""},
      {"a backslash", "https://up.example.com", "stable", "a\\b", "v", "", ""},
      {"an empty part", "https://up.example.com", "", "acme", "v", "", ""},
      {"no part", "https://up.example.com", std::nullopt, "acme", "v", "", ""},
      {"a file step up only", "https://up.example.com", "stable", "acme", "..", "",
       "https://up.example.com/client/stable/acme/ios.plist"},
      {"http", "http://up.example.com", "stable", "acme", "v", "", ""},
      {"no host", std::nullopt, "stable", "acme", "v", "", ""},
      {"a path on the host", "https://up.example.com/evil", "stable", "acme", "v", "", ""},
      {"a query on the host", "https://up.example.com?x=1", "stable", "acme", "v", "", ""},
      {"credentials", "https://me@up.example.com", "stable", "acme", "v", "", ""},
  };
  for (const auto& c : cases) {
    // A fresh object for each row, so that a part set by one row cannot complete the address of
    // the next.
    QKUpdate update;
    update.setHost(c.host);
    update.setVersionGroup(c.group);
    update.setTenantAlias(c.alias);
    update.setVersionInfoName(c.file);
    auto info = update.versionInfoURL();
    // The manifest does not depend on the description's file name: with ".." as the file, the
    // description has no address while the manifest still ends in acme/ios.plist.
    auto manifest = update.manifestURL();
    EXPECT_EQ(info ? info->absoluteString() : "", c.info) << c.name;
    EXPECT_EQ(manifest ? manifest->absoluteString() : "", c.manifest) << c.name;
  }
}

TEST(QKUpdateVersionTest, TheAppsResourcesNameTheFirstPlaceToLook) {
  // The bundle has to be in place before initWithCustom reads the resources. Its list has no entry
  // for the description's file name, which the last expectation relies on.
  qktest::FixtureBundle bundle{
      {"QKUpdateConfig.plist",
       R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
       R"(<key>remote_host</key><string>https://up.example.com</string>)"
       R"(<key>version_group</key><string>stable</string>)"
       R"(<key>tenant_alias</key><string>acme</string></dict></plist>)"}};
  auto update = QKUpdate::initWithCustom();
  EXPECT_EQ(update->host(), "https://up.example.com");
  EXPECT_EQ(update->versionGroup(), "stable");
  EXPECT_EQ(update->tenantAlias(), "acme");
  EXPECT_EQ(update->versionInfoName(), std::nullopt) << "a missing key stays none";
}

// A file of the app's own bundle, read before a fixture bundle takes its place.
std::string appResource(const std::string& relative) {
  // A file that cannot be opened gives an empty string here, with no error raised.
  std::ifstream in(platform::NSBundle::mainBundle()->bundlePath() + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The facade's server answers the upgrade configuration; a second server,
// with TLS, is the update host.
class QKUpdateTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The preferred languages are shared by the whole process, so they are kept for TearDown to
    // put back. English is set because the tests compare the alert's texts word for word.
    languages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    RefServer::Options options;
    options.tls = true;
    updateHost_ = std::make_unique<RefServer>(options);
    ASSERT_TRUE(updateHost_->start());
    // The description is requested over TLS, and this file lets the client accept the test
    // server's certificate. The setting is static and outlives the fixture unless TearDown clears
    // it.
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
        updateHost_->certificateFile());
    update_->setHost(updateHost_->baseURL());
    // The prompt is presented over a view controller, so a visible window with a root controller
    // has to exist before a check. The forced update test also reads this window's alpha.
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(std::make_shared<platform::UIViewController>());
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
    updateHost_->stop();
    platform::NSLocale::setPreferredLanguages(languages_);
    FacadeWireTest::TearDown();
  }

  // Both servers get the same record because the check needs both: the configuration supplies the
  // group and tenant, and the update host answers at the address made from them. The default
  // identifier equals the one in the fixture's Info.plist; another value makes the description one
  // for a different app.
  void publish(const std::string& version, bool forced = false,
               const std::string& identifier = "com.vantorhalvex.client") {
    qktest::RefPublishedVersion published{.bundleIdentifier = identifier,
                                          .bundleVersion = version,
                                          .forceUpdate = forced};
    qktest::publishVersion(*updateHost_, published);  // the route
    qktest::publishVersion(server(), published);      // the configuration naming it
  }

  // Runs the check until the description was read and two prompt delays
  // have passed; the prompt shown, if any. The check holds the update object
  // while a request or the prompt's delay is under way: with the test's the
  // only reference left and no prompt, the description was read and refused.
  std::shared_ptr<platform::UIAlertController> check() {
    // Counted before the check starts, so that a test calling check() several times waits for a
    // new request and not for one already answered.
    const size_t before = updateHost_->requestCount();
    update_->checkNewVersion(*QKNetWork::shardstance());
    EXPECT_TRUE(qktest::pumpUntil([&] { return updateHost_->requestCount() > before; }));
    // Each turn moves the clock by 0.25 seconds, so on a new clock the eight seconds are exceeded
    // at the 33rd turn, with 8.25. The clock goes on across calls in one test; from then on the
    // reference count is what ends a wait without a prompt.
    EXPECT_TRUE(qktest::pumpUntil([&] {
      clock_->advanceSeconds(0.25);
      return qktest::presentedAlertController() != nullptr ||
             (clock_->elapsed() > std::chrono::seconds(8) && update_.use_count() == 1);
    }));
    return qktest::presentedAlertController();
  }

  // The strings file is read while the bundle's arguments are being built, so it still comes from
  // the app's real bundle. Build 9 is the current version that the published ones are measured
  // against.
  qktest::FixtureBundle bundle_{
      {"Info.plist",
       R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
       R"(<key>CFBundleIdentifier</key><string>com.vantorhalvex.client</string>)"
       R"(<key>CFBundleVersion</key><string>9</string></dict></plist>)"},
      {"en.lproj/Localizable.strings", appResource("en.lproj/Localizable.strings")}};
  std::vector<std::string> languages_;
  std::unique_ptr<RefServer> updateHost_;
  // check() takes a count of 1 to mean that the update object has finished. A test that keeps
  // another copy of this pointer would stop the count from getting there.
  std::shared_ptr<QKUpdate> update_ = std::make_shared<QKUpdate>();
  std::shared_ptr<platform::UIWindow> window_;
  // Made with the fixture, before SetUp and before a test can start a delay. As the last member it
  // is also the first to be destroyed.
  std::unique_ptr<platform::ManualClock> clock_ = std::make_unique<platform::ManualClock>();
};

// "10" against the installed "9" would lose in text order, so the offer also shows the numeric
// comparison at work. The action order matters below: index 0 updates and index 1 puts it off.
TEST_P(QKUpdateTest, ALaterBuildIsOfferedAndTheUserMayPutItOff) {
  publish("10");
  auto alert = check();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Message");
  EXPECT_EQ(alert->message(), "This version is out of date, please update to version 10");
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  EXPECT_EQ(alert->actions()[1]->title(), "Cancel");
  // The test sets neither the group nor the tenant, so these values can only have come from the
  // configuration's answer.
  EXPECT_EQ(update_->versionGroup(), "stable") << "the server's configuration";
  EXPECT_EQ(update_->tenantAlias(), "acme");
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  clock_->advanceSeconds(1);
  EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  EXPECT_TRUE(platform::UIApplication::sharedApplication().openedURLs().empty());
}

// In the first three rows the build decides: 9 is equal, 8 is lower, and 1.10 loses on its first
// part, 1 against 9. In the last row 99 would be later, so only the identifier can hold the prompt
// back.
TEST_P(QKUpdateTest, NoPromptForTheSameOrAnEarlierBuildOrAnotherApp) {
  struct Case {
    const char* name;
    std::string version;
    std::string identifier;
  } cases[] = {
      {"the same build", "9", "com.vantorhalvex.client"},
      {"an earlier build", "8", "com.vantorhalvex.client"},
      {"1.10 is no earlier than 9 in text order only", "1.10", "com.vantorhalvex.client"},
      {"another app", "99", "com.example.other"},
  };
  for (const auto& c : cases) {
    publish(c.version, false, c.identifier);
    EXPECT_EQ(check(), nullptr) << c.name;
  }
}

// "9.1" is later than "9" because the missing second part counts 0. With "cancel" left out, the
// update action is the only one, at index 0.
TEST_P(QKUpdateTest, AForcedUpdateOnlyOffersToUpdateAndAnUnopenableLinkLeavesTheAppRunning) {
  publish("9.1", true);
  auto alert = check();
  ASSERT_NE(alert, nullptr);
  ASSERT_EQ(alert->actions().size(), 1u);
  // Set before the action is chosen: with https alone openable, the itms-services link is refused,
  // and the process has to live on to reach the lines below.
  platform::UIApplication::sharedApplication().setOpenableURLSchemes({"https"});
  ASSERT_TRUE(qktest::chooseAlertAction(0));
  clock_->advanceSeconds(1);
  EXPECT_TRUE(platform::UIApplication::sharedApplication().openedURLs().empty());
  EXPECT_DOUBLE_EQ(window_->alpha(), 1) << "no closing animation";
}

TEST_P(QKUpdateTest, AFailedConfigurationStillLooksWithTheResourcesParts) {
  publish("10");
  // Stands in for values read from the app's resources, which are what the check falls back on
  // here.
  update_->setVersionGroup("stable");
  update_->setTenantAlias("acme");
  update_->setVersionInfoName("version.plist");
  // The fault sits on the configuration's server only; the update host goes on answering with
  // build 10.
  server().injectFault("", qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  EXPECT_NE(check(), nullptr);
  EXPECT_EQ(update_->versionInfoName(), "version.plist");
}

TEST_P(QKUpdateTest, AnUpdateHostWithoutTLSIsNeverAsked) {
  publish("10");
  RefServer::Options options;
  RefServer plain(options);
  ASSERT_TRUE(plain.start());
  // This server offers a later build for the right app, so it is the scheme that must keep the
  // request from being made.
  qktest::publishVersion(plain, {.bundleIdentifier = "com.vantorhalvex.client", .bundleVersion = "10"});
  update_->setHost(plain.baseURL());
  update_->checkNewVersion(*QKNetWork::shardstance());
  // The version group appears once the configuration has been taken in, which is the point where
  // the description would be requested. Three more seconds cover the prompt's two, and the pumping
  // gives a stray request time to arrive before the count is read.
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestCount() > 0 && update_->versionGroup(); }));
  clock_->advanceSeconds(3);
  qktest::pumpUntilIdle();
  EXPECT_EQ(plain.requestCount(), 0u);
  EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  plain.stop();
}

TEST_P(QKUpdateTest, ThePromptWaitsTwoSeconds) {
  update_->showNewVersionAvailable("10", false);
  clock_->advanceSeconds(1.9);
  EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  clock_->advanceSeconds(0.2);
  EXPECT_NE(qktest::presentedAlertController(), nullptr);
}

TEST_P(QKUpdateTest, UpdatingHandsTheEncodedManifestLinkOverAndEndsTheApp) {
  // The threadsafe style starts the test program anew for the child and runs this test there from
  // its beginning. A plain fork would carry over only the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // No configuration is asked in this test, so the parts of the manifest's address are set by
  // hand.
  update_->setVersionGroup("stable");
  update_->setTenantAlias("acme");
  auto manifest = update_->manifestURL();
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->absoluteString(), updateHost_->baseURL() + "/client/stable/acme/ios.plist");
  // The statement runs in the child process, so the app's end does not take the test run with it.
  // Exit code 0 has to come from the app ending itself; falling through gives 3 and fails the
  // test.
  EXPECT_EXIT(
      {
        platform::UIApplication::sharedApplication().setOpenableURLSchemes({"itms-services"});
        update_->executeVersionUpdate();
        clock_->advanceSeconds(1);
        qktest::pumpUntilIdle();
        std::_Exit(3);  // not reached when the link was handed over
      },
      ::testing::ExitedWithCode(0), "");
}

// The TEST_P bodies run once for each value listed here, so the private edition is the only one
// they run with.
INSTANTIATE_TEST_SUITE_P(Private, QKUpdateTest, testing::Values(RefEdition::Private));

}  // namespace
