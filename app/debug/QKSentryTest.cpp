/*
 * Runs the QKSentry facade against the CrashReportingClient behind it and checks both ends: the
 * options that set-up builds, the settings and user passed on, the events sent, and what is left
 * after a set-up that fails. The facade is one shared instance and the client keeps static state,
 * so the fixture clears both around each test. A test that sets up first puts a FixtureBundle in
 * scope, because the endpoint may come from its Info.plist. Events are caught by a SenderProbe,
 * installed before the first send.
 */
#include "app/debug/QKSentry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/NSBundle.h"
#include "testing/CrashReportingTesting.h"
#include "testing/FixtureBundle.h"
#include "testing/Plists.h"

namespace {

using platform::CrashReportingClient;
using platform::Error;

constexpr const char* kInfoEndpoint = "https://info-key@reports.example.test/1";
constexpr const char* kGivenEndpoint = "https://given-key@reports.example.test/2";

// An Info.plist whose only entry is `entry` (a plist fragment), or none.
std::string infoPlist(const std::string& entry) {
  return qktest::xmlPlist("<dict>" + entry + "</dict>");
}

// The value goes into the XML as it is, without escaping, so it must not contain characters such
// as & or <.
std::string dsnEntry(const std::string& value) {
  return "<key>QKSentryDSN</key><string>" + value + "</string>";
}

class QKSentryTest : public ::testing::Test {
 protected:
  // Both the client and the user outlive a single test, so each has to be cleared; a user left
  // behind would show up in the next test's events.
  void SetUp() override {
    CrashReportingClient::resetForTesting();
    sentry_->setLoginedUser(nullptr);
  }
  void TearDown() override {
    sentry_->setLoginedUser(nullptr);
    CrashReportingClient::resetForTesting();
  }

  // Sends through the facade and waits for the client's answer.
  std::optional<Error> sendAndWait(const std::string& message, QKSentryLevel level) {
    // Use this only after a set-up that succeeded: without a client the facade drops the
    // completion, and the wait would have no answer to end it.
    qktest::CompletionProbe probe;
    sentry_->sendEventWithMessage(message, level, probe.completion());
    return probe.wait();
  }

  std::shared_ptr<QKSentry> sentry_ = QKSentry::sharedInstance();
};

TEST_F(QKSentryTest, SetUpBuildsTheClientOptions) {
  // Makes a new object for each row, so rows share no options. An untouched one already yields
  // "enabled": true, while a null one yields no such key.
  auto fresh = [] { return std::make_shared<QKSentryOptions>(); };
  auto withTexts = [] {
    auto o = std::make_shared<QKSentryOptions>();
    o->setReleaseName("");  // empty: no key
    o->setDist("31");
    o->setEnvironment("(null)");  // empty as well
    // Turned off, yet the key is still written, so this row expects isEnabled() to be true.
    o->setEnabled(false);
    return o;
  };
  struct Case {
    const char* name;
    std::string infoEntry;
    // Both nullopt and "" make set-up look in Info.plist; only a non-empty argument takes
    // precedence.
    std::optional<std::string> dsn;
    std::shared_ptr<QKSentryOptions> options;
    Json expected;
  };
  const Case cases[] = {
      {"no endpoint anywhere", "", std::nullopt, fresh(), {{"enabled", true}}},
      {"empty Info value", dsnEntry(""), std::nullopt, fresh(), {{"enabled", true}}},
      {"endpoint from Info",
       dsnEntry(kInfoEndpoint),
       std::nullopt,
       fresh(),
       {{"dsn", kInfoEndpoint}, {"enabled", true}}},
      {"empty argument falls back to Info",
       dsnEntry(kInfoEndpoint),
       "",
       fresh(),
       {{"dsn", kInfoEndpoint}, {"enabled", true}}},
      {"argument wins over Info",
       dsnEntry(kInfoEndpoint),
       kGivenEndpoint,
       fresh(),
       {{"dsn", kGivenEndpoint}, {"enabled", true}}},
      {"no options object", "", kGivenEndpoint, nullptr, {{"dsn", kGivenEndpoint}}},
      {"texts and enabled", "", std::nullopt, withTexts(), {{"dist", "31"}, {"enabled", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to exist before set-up reads the endpoint, and lasts for one turn of the loop, so each
    // row sees just its own Info.plist.
    qktest::FixtureBundle bundle{{"Info.plist", infoPlist(c.infoEntry)}};
    // The result is an optional error, so false means that set-up succeeded, even in the rows with
    // no endpoint.
    EXPECT_FALSE(sentry_->setUpWithDSN(c.dsn, c.options));
    auto client = CrashReportingClient::sharedClient();
    ASSERT_NE(client, nullptr);
    // Compares the whole object, so an unexpected key fails as well, such as a "releaseName" or
    // "environment" written for an empty text.
    EXPECT_EQ(client->options(), c.expected);
    // The facade reports its own constant, also for the row whose options carry an environment
    // text.
    EXPECT_EQ(sentry_->environment(), QKSentry::kEnvironment);
    // Enabled means an "enabled" option is there, whatever it says.
    EXPECT_EQ(sentry_->isEnabled(), c.expected.contains("enabled"));
  }
}

TEST_F(QKSentryTest, SetUpSwitchesTheClientsOwnLoggingOff) {
  qktest::FixtureBundle bundle{{"Info.plist", infoPlist("")}};
  // Logging must be on beforehand, or the check after set-up would pass without set-up having done
  // anything.
  ASSERT_TRUE(CrashReportingClient::isConsoleLoggingEnabled());
  sentry_->setUpWithDSN(std::nullopt, nullptr);
  EXPECT_FALSE(CrashReportingClient::isConsoleLoggingEnabled());
}

TEST_F(QKSentryTest, AFailedSetUpLeavesNoClientAndTheFacadeInert) {
  qktest::FixtureBundle bundle{{"Info.plist", infoPlist("")}};
  // A working client comes first, so that the failing set-up below has something to remove.
  ASSERT_FALSE(sentry_->setUpWithDSN(kGivenEndpoint, nullptr));
  sentry_->setMaxEvents(3);

  auto error = sentry_->setUpWithDSN("https://secret-key@ bad/1", nullptr);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, CrashReportingClient::kInvalidEndpoint);
  // The error text must not repeat the key part of the endpoint, since such messages tend to end
  // up in logs.
  EXPECT_EQ(error->message.find("secret-key"), std::string::npos);
  EXPECT_EQ(CrashReportingClient::sharedClient(), nullptr);  // the old one is gone too

  int crashes = 0;
  // The hook counts crashes in place of ending the test process.
  CrashReportingClient::setCrashHookForTesting([&] { ++crashes; });
  bool completed = false;
  sentry_->setMaxEvents(5);
  sentry_->setMaxBreadcrumbs(5);
  sentry_->setSampleRate(0.5f);
  sentry_->crash();
  // With no client the completion is not called at all, not even with an error, so callers cannot
  // rely on it for clean-up.
  sentry_->sendEventWithMessage("m", QKSentryLevel::Info,
                                [&](std::optional<Error>) { completed = true; });
  EXPECT_FALSE(sentry_->startCrashHandler());
  EXPECT_FALSE(sentry_->isEnabled());
  EXPECT_FALSE(sentry_->isCrashedLastLaunch());
  EXPECT_EQ(sentry_->environment(), std::nullopt);
  // Neither the 3 given to the old client nor the 5 set after the failure survives: without a
  // client the getters fall back to zero, false or nullopt.
  EXPECT_EQ(sentry_->maxEvents(), 0u);
  EXPECT_EQ(sentry_->maxBreadcrumbs(), 0u);
  EXPECT_EQ(sentry_->sampleRate(), 0);
  EXPECT_EQ(crashes, 0);
  EXPECT_FALSE(completed);
}

TEST_F(QKSentryTest, SettingsReachTheSharedClient) {
  qktest::FixtureBundle bundle{{"Info.plist", infoPlist("")}};
  ASSERT_FALSE(sentry_->setUpWithDSN(kGivenEndpoint, std::make_shared<QKSentryOptions>()));
  // Held directly so that each value can be read past the facade too; a facade that merely
  // remembered its own settings would fail here.
  auto client = CrashReportingClient::sharedClient();
  sentry_->setMaxEvents(15);
  sentry_->setMaxBreadcrumbs(5);
  sentry_->setSampleRate(0.5f);
  sentry_->enableAutomaticBreadcrumbTracking();
  sentry_->trackMemoryPressureAsEvent();
  EXPECT_EQ(client->maxEvents(), 15u);
  EXPECT_EQ(sentry_->maxEvents(), 15u);
  EXPECT_EQ(client->maxBreadcrumbs(), 5u);
  EXPECT_EQ(sentry_->maxBreadcrumbs(), 5u);
  EXPECT_FLOAT_EQ(sentry_->sampleRate(), 0.5f);
  EXPECT_TRUE(client->isAutomaticBreadcrumbTrackingEnabled());
  EXPECT_TRUE(client->isTrackingMemoryPressureAsEvent());

  int crashes = 0;
  CrashReportingClient::setCrashHookForTesting([&] { ++crashes; });
  sentry_->crash();
  EXPECT_EQ(crashes, 1);
}

// Of the five extras, "" and "(null)" count as empty and accountId is unset, which leaves two. The
// createrName field appears under the key "createName".
TEST_F(QKSentryTest, TheUserRecordTakesOnlyFieldsThatAreNotEmpty) {
  QKSentryUser user;
  user.userId = "42";
  user.userName = "alice";
  user.createrName = "root";
  user.size = "";
  user.quota = "(null)";
  user.role = "admin";
  auto record = user.qks_toSentryUser();
  EXPECT_EQ(record.userId, "42");
  EXPECT_EQ(record.username, "alice");
  EXPECT_EQ(record.extra, (Json{{"createName", "root"}, {"role", "admin"}}));

  // With nothing to add, extra is still an empty object and not a null value.
  EXPECT_EQ(QKSentryUser().qks_toSentryUser().extra, Json::object());
}

TEST_F(QKSentryTest, TheLoggedInUserGoesToTheClientAndOnEvents) {
  qktest::FixtureBundle bundle{{"Info.plist", infoPlist("")}};
  ASSERT_FALSE(sentry_->setUpWithDSN(kGivenEndpoint, std::make_shared<QKSentryOptions>()));
  auto client = CrashReportingClient::sharedClient();
  qktest::SenderProbe sent;
  CrashReportingClient::setSender(sent.sender());

  auto user = std::make_shared<QKSentryUser>();
  user->userId = "7";
  user->userName = "bob";
  user->accountId = "acc";
  sentry_->setLoginedUser(user);
  EXPECT_EQ(sentry_->loginedUser(), user);
  ASSERT_TRUE(client->user());
  EXPECT_EQ(client->user()->userId, "7");
  EXPECT_EQ(client->user()->extra, (Json{{"accountId", "acc"}}));

  // False means no error came back, so the event was delivered. Waiting here also ensures it is
  // sent before the user is cleared below.
  EXPECT_FALSE(sendAndWait("with user", QKSentryLevel::Warning));

  sentry_->setLoginedUser(nullptr);
  EXPECT_EQ(sentry_->loginedUser(), nullptr);
  EXPECT_FALSE(client->user());
  EXPECT_FALSE(sendAndWait("without user", QKSentryLevel::Debug));

  // The events are shared with the sender's callback, so they are read under the probe's mutex.
  std::lock_guard lock(sent.mutex);
  // Stops the test here if an event is absent, since the lines below index both.
  ASSERT_EQ(sent.events.size(), 2u);
  EXPECT_EQ(sent.events[0].message, "with user");
  EXPECT_EQ(sent.events[0].level, platform::CrashReportLevel::Warning);
  EXPECT_EQ(sent.events[0].environment, QKSentry::kEnvironment);
  ASSERT_TRUE(sent.events[0].user);
  EXPECT_EQ(sent.events[0].user->username, "bob");
  EXPECT_EQ(sent.events[1].level, platform::CrashReportLevel::Debug);
  EXPECT_FALSE(sent.events[1].user);
}

// Here a client exists but has no endpoint, so the completion does arrive, carrying kNoEndpoint.
// After a failed set-up there is no client and no answer.
TEST_F(QKSentryTest, WithoutEndpointEventsAreNotDelivered) {
  qktest::FixtureBundle bundle{{"Info.plist", infoPlist("")}};
  ASSERT_FALSE(sentry_->setUpWithDSN(std::nullopt, std::make_shared<QKSentryOptions>()));
  qktest::SenderProbe sent;
  CrashReportingClient::setSender(sent.sender());
  auto error = sendAndWait("lost", QKSentryLevel::Error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, CrashReportingClient::kNoEndpoint);
  std::lock_guard lock(sent.mutex);
  EXPECT_TRUE(sent.events.empty());
}

// Each bundle lives in its own block, so its values are gone before the next case. A missing or
// non-text setting gives nullopt, whereas one that is present but empty gives "".
TEST_F(QKSentryTest, TheEndpointIsReadFromTheInfoValues) {
  {
    qktest::FixtureBundle bundle{{"Info.plist", infoPlist(dsnEntry(kInfoEndpoint))}};
    EXPECT_EQ(qks_sentryDSNFromInfoDic(), kInfoEndpoint);
    EXPECT_EQ(qks_appInfoDictionary().value("QKSentryDSN", ""), kInfoEndpoint);
  }
  {
    qktest::FixtureBundle bundle{
        {"Info.plist", infoPlist("<key>QKSentryDSN</key><integer>1</integer>")}};
    // The integer 1 is not converted to the text "1".
    EXPECT_EQ(qks_sentryDSNFromInfoDic(), std::nullopt);
  }
  {
    qktest::FixtureBundle noInfo;
    EXPECT_EQ(qks_sentryDSNFromInfoDic(), std::nullopt);
  }
  // The app ships with the setting present and empty.
  EXPECT_EQ(qks_sentryDSNFromInfoDic(), "");
}

TEST_F(QKSentryTest, VersionIsTheClients) {
  EXPECT_EQ(QKSentry::versionString(), CrashReportingClient::kVersion);
  EXPECT_EQ(QKSentry::sharedInstance(), sentry_);
}

}  // namespace
