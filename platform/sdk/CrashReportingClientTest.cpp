/*
 * Tests the client through its public interface, with probes as the sender and the completion.
 * Events are answered on a background queue, so a test waits on its completion probe before it
 * looks at what was sent or stored. The sender, the hook, the logging switch and the answer about
 * the last launch belong to the process and not to a client, which is why the fixture resets them
 * around each test. The death tests crash a child process and look for its marker from the parent.
 */
#include "platform/sdk/CrashReportingClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "testing/CrashReportingTesting.h"
#include "testing/Files.h"

namespace platform {
namespace {

using qktest::CompletionProbe;
using qktest::SenderProbe;
using ::testing::HasSubstr;
using ::testing::Not;

// Has a user part in front of the host; the test of the log searches for a piece of it and must
// not find it.
constexpr const char* kEndpoint = "https://pk-s3cr3t@reports.example.test/42";

class CrashReportingClientTest : public ::testing::Test {
 protected:
  void SetUp() override { qktest::resetCrashReportingQuietly(); }
  // The reset leaves the marker file alone, so it is removed separately; left behind, it would be
  // there for a later client to read as a crash.
  void TearDown() override {
    CrashReportingClient::resetForTesting();
    std::filesystem::remove(CrashReportingClient::crashMarkerPath());
  }

  // For options that ought to be valid. An error is recorded as a test failure, but the call still
  // returns, with a null client in that case.
  static std::shared_ptr<CrashReportingClient> make(const Json& options) {
    std::optional<Error> error;
    auto client = CrashReportingClient::clientWithOptions(options, &error);
    EXPECT_FALSE(error) << error->message;
    return client;
  }

  static CrashReportEvent event(std::string message) {
    CrashReportEvent e;
    e.level = CrashReportLevel::Info;
    e.message = std::move(message);
    return e;
  }
};

TEST_F(CrashReportingClientTest, OptionsAreCheckedWhenTheClientIsMade) {
  struct Case {
    const char* name;
    Json options;
    std::optional<long> error;  // nothing: a client is made
  };
  // The row with "enabled" as 0 gives a client that is switched off, not an error: only a value
  // that is neither a boolean nor a number is refused. Null options count as an empty object,
  // while an array is refused.
  const Case cases[] = {
      {"no options", Json(), std::nullopt},
      {"empty", Json::object(), std::nullopt},
      {"https endpoint", {{"dsn", kEndpoint}}, std::nullopt},
      {"http endpoint with a port", {{"dsn", "http://k@127.0.0.1:8080/1"}}, std::nullopt},
      {"empty endpoint", {{"dsn", ""}}, std::nullopt},
      {"enabled as a number", {{"enabled", 0}}, std::nullopt},
      {"all texts", {{"release", "1.0"}, {"dist", "7"}, {"environment", "qa"}}, std::nullopt},
      {"not a URL", {{"dsn", "not an endpoint"}}, CrashReportingClient::kInvalidEndpoint},
      {"another scheme",
       {{"dsn", "ftp://k@reports.example.test/1"}},
       CrashReportingClient::kInvalidEndpoint},
      {"no host", {{"dsn", "https:///1"}}, CrashReportingClient::kInvalidEndpoint},
      {"relative", {{"dsn", "reports.example.test/1"}}, CrashReportingClient::kInvalidEndpoint},
      {"endpoint not a text", {{"dsn", 42}}, CrashReportingClient::kInvalidOptions},
      {"release not a text", {{"release", 1}}, CrashReportingClient::kInvalidOptions},
      {"enabled a text", {{"enabled", "yes"}}, CrashReportingClient::kInvalidOptions},
      {"not a dictionary", Json::array({1}), CrashReportingClient::kInvalidOptions},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Error> error;
    auto client = CrashReportingClient::clientWithOptions(c.options, &error);
    if (c.error) {
      EXPECT_EQ(client, nullptr);
      // Stops the test if there is no error, because the lines after it read through the optional.
      ASSERT_TRUE(error);
      EXPECT_EQ(error->domain, CrashReportingClient::kErrorDomain);
      EXPECT_EQ(error->code, *c.error);
    } else {
      EXPECT_NE(client, nullptr);
      EXPECT_FALSE(error);
    }
  }
}

TEST_F(CrashReportingClientTest, TheEndpointNeverShowsInErrorsOrTheLog) {
  CrashReportingClient::setConsoleLoggingEnabled(true);
  ::testing::internal::CaptureStderr();
  std::optional<Error> error;
  // The host has a space in it. The refusal must show up in the log and in the error without
  // quoting the endpoint.
  CrashReportingClient::clientWithOptions({{"dsn", "https://pk-s3cr3t@bad host/1"}}, &error);
  // This endpoint is valid but the client is off, so sendEvent logs a refusal while the client
  // holds the endpoint.
  auto client = make({{"dsn", kEndpoint}, {"enabled", false}});
  CompletionProbe probe;
  client->sendEvent(event("m"), probe.completion());
  probe.wait();
  std::string log = ::testing::internal::GetCapturedStderr();

  ASSERT_TRUE(error);
  EXPECT_THAT(error->message, Not(HasSubstr("s3cr3t")));
  EXPECT_THAT(log, HasSubstr("not an http or https URL"));  // the log is on
  EXPECT_THAT(log, Not(HasSubstr("s3cr3t")));
}

TEST_F(CrashReportingClientTest, ConsoleLoggingCanBeSwitchedOff) {
  CrashReportingClient::setConsoleLoggingEnabled(false);
  ::testing::internal::CaptureStderr();
  std::optional<Error> error;
  CrashReportingClient::clientWithOptions({{"dsn", "nope"}}, &error);
  // Only the log goes quiet; the caller still gets the error, as the next line checks.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(error);
}

TEST_F(CrashReportingClientTest, KeepsTheNewestBreadcrumbsUpToTheMaximum) {
  auto client = make(Json::object());
  EXPECT_EQ(client->maxBreadcrumbs(), CrashReportingClient::kDefaultMaxBreadcrumbs);
  client->setMaxBreadcrumbs(3);
  // With room for three, the fourth call drops "tap 0" and the fifth drops "tap 1".
  for (int i = 0; i < 5; ++i) client->addBreadcrumb({"ui", "tap " + std::to_string(i)});
  auto messages = [&] {
    std::vector<std::string> out;
    for (const auto& b : client->breadcrumbs()) out.push_back(b.message);
    return out;
  };
  EXPECT_EQ(messages(), (std::vector<std::string>{"tap 2", "tap 3", "tap 4"}));

  client->setMaxBreadcrumbs(1);  // lowering drops the oldest at once
  EXPECT_EQ(messages(), (std::vector<std::string>{"tap 4"}));

  // Zero empties the list, and addBreadcrumb then returns before it adds anything.
  client->setMaxBreadcrumbs(0);
  client->addBreadcrumb({"ui", "ignored"});
  EXPECT_TRUE(client->breadcrumbs().empty());
}

TEST_F(CrashReportingClientTest, SampleRateTakesOnlyValuesFromZeroToOne) {
  auto client = make(Json::object());
  EXPECT_FLOAT_EQ(client->sampleRate(), 1);
  client->setSampleRate(0.25f);
  // One value below the range, one above it, and NaN, for which both comparisons are false. The
  // 0.25 set before must outlast all three.
  for (float bad : {-0.1f, 1.5f, std::nanf("")}) client->setSampleRate(bad);
  EXPECT_FLOAT_EQ(client->sampleRate(), 0.25f);
}

TEST_F(CrashReportingClientTest, NothingIsSentWithoutEndpointWhenDisabledOrSampledOut) {
  SenderProbe sent;
  // A working sender is in place, so the zero count at the end shows that each event was stopped
  // before it got that far.
  CrashReportingClient::setSender(sent.sender());
  struct Case {
    const char* name;
    Json options;
    float sampleRate;
    long error;
  };
  const Case cases[] = {
      {"no endpoint", Json::object(), 1, CrashReportingClient::kNoEndpoint},
      {"disabled", {{"dsn", kEndpoint}, {"enabled", false}}, 1, CrashReportingClient::kDisabled},
      {"sampled out", {{"dsn", kEndpoint}}, 0, CrashReportingClient::kSampledOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = make(c.options);
    // A rate of 0 makes the last row certain rather than likely, since no draw is below 0.
    client->setSampleRate(c.sampleRate);
    CompletionProbe probe;
    client->sendEvent(event("m"), probe.completion());
    auto error = probe.wait();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, c.error);
    // A refused event is not kept for later, unlike one that the sender failed to deliver.
    EXPECT_TRUE(client->storedEvents().empty());
  }
  EXPECT_EQ(sent.count(), 0u);
}

TEST_F(CrashReportingClientTest, HandsTheEventWithItsContextToTheSender) {
  SenderProbe sent;
  CrashReportingClient::setSender(sent.sender());
  auto client = make({{"dsn", kEndpoint}, {"release", "2.0"}, {"dist", "5"}});
  client->addBreadcrumb({"nav", "opened settings"});
  CrashReportUser scopeUser{"u1", "alice", {{"role", "admin"}}};
  client->setUser(scopeUser);

  CompletionProbe probe;
  client->sendEvent(event("first"), probe.completion());
  // Waiting after each send lets one probe serve both and fixes the order, so events[0] is the
  // first event and events[1] the second.
  EXPECT_FALSE(probe.wait());

  CrashReportEvent withUser = event("second");
  withUser.user = CrashReportUser{"u2", "bob", Json::object()};
  client->sendEvent(withUser, probe.completion());
  EXPECT_FALSE(probe.wait());

  // The sender fills these lists on a background queue, so they are read under the probe's mutex.
  std::lock_guard lock(sent.mutex);
  ASSERT_EQ(sent.events.size(), 2u);
  EXPECT_EQ(sent.endpoints[0], kEndpoint);
  const auto& first = sent.events[0];
  EXPECT_EQ(first.message, "first");
  EXPECT_EQ(first.level, CrashReportLevel::Info);
  EXPECT_EQ(first.release, "2.0");
  EXPECT_EQ(first.dist, "5");
  ASSERT_EQ(first.breadcrumbs.size(), 1u);
  EXPECT_EQ(first.breadcrumbs[0].message, "opened settings");
  EXPECT_EQ(first.user, scopeUser);  // the client's user fills in
  EXPECT_EQ(first.eventId.size(), 32u);
  EXPECT_NE(first.eventId, sent.events[1].eventId);
  EXPECT_EQ(sent.events[1].user->userId, "u2");  // the event's own user wins
  EXPECT_TRUE(client->storedEvents().empty());
}

TEST_F(CrashReportingClientTest, KeepsUndeliveredEventsUpToMaxEvents) {
  SenderProbe sent;
  // Each event is answered with this error. The client stores the event and hands the same error
  // on, which is why code 7 comes back below.
  sent.answer = Error{"net", 7, "offline"};
  CrashReportingClient::setSender(sent.sender());
  auto client = make({{"dsn", kEndpoint}});
  EXPECT_EQ(client->maxEvents(), CrashReportingClient::kDefaultMaxEvents);
  client->setMaxEvents(2);

  CompletionProbe probe;
  for (const char* m : {"a", "b", "c"}) {
    client->sendEvent(event(m), probe.completion());
    auto error = probe.wait();  // one at a time, so the order is known
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 7);
  }
  auto stored = client->storedEvents();
  // Three failures with room for two: storing "c" pushes out "a", the oldest.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].message, "b");
  EXPECT_EQ(stored[1].message, "c");

  // Lowering the maximum trims what is already stored, without waiting for another event.
  client->setMaxEvents(0);
  EXPECT_TRUE(client->storedEvents().empty());
}

TEST_F(CrashReportingClientTest, WithoutSenderTheEventIsStored) {
  auto client = make({{"dsn", kEndpoint}});
  CompletionProbe probe;
  client->sendEvent(event("kept"), probe.completion());
  auto error = probe.wait();
  ASSERT_TRUE(error);
  // This error does not mean the event is lost: the client accepted it and stored it, whereas the
  // refusals for endpoint, switch and sample rate store nothing.
  EXPECT_EQ(error->code, CrashReportingClient::kNoTransport);
  ASSERT_EQ(client->storedEvents().size(), 1u);
  EXPECT_EQ(client->storedEvents()[0].message, "kept");
}

TEST_F(CrashReportingClientTest, ASenderThatAnswersTwiceCompletesOnce) {
  CrashReportingClient::setSender(
      [](const std::string&, const CrashReportEvent&, CrashReportingClient::Completion done) {
        // The first answer sets the flag that sendEvent shares between answers, so this success is
        // the one the completion gets.
        done(std::nullopt);
        done(Error{"net", 1, "late"});
      });
  auto client = make({{"dsn", kEndpoint}});
  CompletionProbe probe;
  client->sendEvent(event("once"), probe.completion());
  EXPECT_FALSE(probe.wait());
  // A second completion would have stored the event.
  EXPECT_TRUE(client->storedEvents().empty());
}

TEST_F(CrashReportingClientTest, TheMarkerOfACrashIsLearntOncePerProcess) {
  EXPECT_FALSE(make(Json::object())->crashedLastLaunch());

  // Clears the remembered answer. Without this the next client would repeat the false learnt above
  // and never look at the file.
  CrashReportingClient::resetForTesting();  // as a new launch
  qktest::writeFile(CrashReportingClient::crashMarkerPath(), "crashed\n");
  EXPECT_TRUE(make(Json::object())->crashedLastLaunch());
  // The first client to look removes the marker, so the client made below can only get its true
  // from the remembered answer.
  EXPECT_FALSE(std::filesystem::exists(CrashReportingClient::crashMarkerPath()));
  // A client made later in the same run tells the same.
  EXPECT_TRUE(make(Json::object())->crashedLastLaunch());
}

TEST_F(CrashReportingClientTest, CrashGoesToTheTestHook) {
  int crashes = 0;
  // With a hook set, crash() returns after calling it, so the test process lives on to check the
  // count.
  CrashReportingClient::setCrashHookForTesting([&] { ++crashes; });
  make(Json::object())->crash();
  EXPECT_EQ(crashes, 1);
}

TEST_F(CrashReportingClientTest, IntegrationFlagsStartOff) {
  auto client = make(Json::object());
  EXPECT_FALSE(client->isAutomaticBreadcrumbTrackingEnabled());
  EXPECT_FALSE(client->isTrackingMemoryPressureAsEvent());
  // Only read here: starting the handler would replace the signal actions of the test process
  // itself.
  EXPECT_FALSE(client->isCrashHandlerStarted());
  client->enableAutomaticBreadcrumbTracking();
  client->trackMemoryPressureAsEvent();
  EXPECT_TRUE(client->isAutomaticBreadcrumbTrackingEnabled());
  EXPECT_TRUE(client->isTrackingMemoryPressureAsEvent());
}

using CrashReportingClientDeathTest = CrashReportingClientTest;

// The crash runs in a child process, so the installed handler and the abort stay there. Inside it
// abort raises SIGABRT, onFatalSignal writes the marker and then raises the signal again under its
// earlier action, which ends the child.
TEST_F(CrashReportingClientDeathTest, ACrashLeavesTheMarkerForTheNextLaunch) {
  auto marker = CrashReportingClient::crashMarkerPath();
  EXPECT_DEATH(
      {
        auto client = CrashReportingClient::clientWithOptions(Json::object(), nullptr);
        if (client->startCrashHandler()) std::_Exit(0);  // not a crash: fails the test
        client->crash();
      },
      "");
  // The file on disk is all that comes over from the child; the parent has to learn of the crash
  // from it, as a new launch would.
  EXPECT_TRUE(std::filesystem::exists(marker));

  CrashReportingClient::resetForTesting();  // as the next launch
  EXPECT_TRUE(make(Json::object())->crashedLastLaunch());
}

TEST_F(CrashReportingClientDeathTest, WithoutTheHandlerACrashLeavesNoMarker) {
  // The same abort without startCrashHandler: nothing stands in the signal's way to write a file,
  // so the marker depends on the handler and not on crash() itself.
  EXPECT_DEATH(CrashReportingClient::clientWithOptions(Json::object(), nullptr)->crash(), "");
  EXPECT_FALSE(std::filesystem::exists(CrashReportingClient::crashMarkerPath()));
}

}  // namespace
}  // namespace platform
