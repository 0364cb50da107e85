/*
 * Runs the analytics library against a local reference server and checks what is archived, what is
 * sent and what the app's log receives. The device's reachability is faked: offline, events only
 * gather in the archive, so a test can inspect them; online, recording one sends a batch, and the
 * run loop must be pumped until the answer has been handled. The singletons and the archive file
 * outlive a test, so the fixture brings them back to the state of a fresh launch before each one.
 * Resetting the archive alone stands for a restart, since the next read then comes from disk. The
 * last tests cover the helpers, the device id, the URL check and the chained crash handler.
 */
#include "analytics/sdk/VantorAnalytics.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "analytics/sdk/AnalyticsKeyChainStore.h"
#include "analytics/sdk/AnalyticsPhoneDevice.h"
#include "analytics/sdk/Archiving.h"
#include "analytics/sdk/Config.h"
#include "analytics/sdk/NetWork.h"
#include "analytics/sdk/VantorAnalyticsReachability.h"
#include "analytics/sdk/VantorAnalyticsUtil.h"
#include "logging/QKLoggerManager.h"
#include "logging/QKTessel.h"
#include "logging/QKTesselTestSupport.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "testing/refserver/RefEndpointsCollect.h"

namespace vantoranalyticstest {
namespace {

using platform::SCNetworkReachability;

constexpr const char* kToken = "TESTTOKEN123";

// With no flag set the device counts as offline, and recorded events stay in the archive.
void online(bool reachable) { SCNetworkReachability::setDeviceFlags(reachable ? SCNetworkReachability::kReachable : 0); }

// A fresh launch of the library against the collector: nothing archived,
// recording on, the token set, every per-launch counter cleared.
void freshLaunch(const std::string& collector) {
  // The sender takes its base URL from the user defaults, so storing the collector there redirects
  // the requests to it.
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  defaults->setObject(Json(collector), NetWork::kBaseURLDefaultsKey);
  defaults->removeObjectForKey(VantorAnalytics::kBlockListKey);
  Config::singleton().resetForTesting();
  Config::singleton().setApplicationToken(kToken);
  // After the reset the archive is read from its file again, so the file has to be gone for the
  // launch to start empty.
  std::filesystem::remove(Archiving::singleton().filePath());
  Archiving::singleton().resetForTesting();
  VantorAnalytics::shareInstance().resetForTesting();
}

// The archive answers none, not an empty list, when it holds nothing. Both are folded into an
// empty list here; tests that care about the difference call searchEvent themselves.
std::vector<Event> archived() { return Archiving::singleton().searchEvent().value_or(std::vector<Event>{}); }
// Events come back in the order they were recorded, so cutting the list short leaves the oldest.
std::vector<Event> oldest(size_t count) {
  auto events = archived();
  if (events.size() > count) events.resize(count);
  return events;
}

// Gives a test a running server, a device that is online and a library as freshly launched. The
// archive tests derive from it too, because they record through the library.
class VantorAnalyticsTest : public qktest::RefServerTest {
 protected:
  // The server must be up first, as freshLaunch needs its URL.
  void SetUp() override {
    RefServerTest::SetUp();
    online(true);
    freshLaunch(server().baseURL());
  }
  // Pending work is drained and the sender cancelled while the server still runs, so no late
  // completion reaches the next test.
  void TearDown() override {
    qktest::pumpUntilIdle();
    NetWork::singleton().cancel();
    SCNetworkReachability::clearDeviceFlags();
    platform::NSUserDefaults::standardUserDefaults()->removeObjectForKey(NetWork::kBaseURLDefaultsKey);
    VantorAnalytics::shareInstance().resetForTesting();
    RefServerTest::TearDown();
  }
  static void record(const std::string& action, Json pairs = Json::array()) {
    VantorAnalytics::shareInstance().analyticeEventWithCategory("iPh_transmission", action, "", 1, pairs);
  }
  // The events the server has taken in, parsed back into objects, in order of arrival.
  Json kept() { return server().state("collect_events"); }
  // Counts report requests that reached the server, including those answered with a fault.
  size_t reports() { return server().requestsTo(VantorAnalytics::kReportPath).size(); }
};

// Offline events wait; the next online one sends the twenty oldest, and the
// six left go with the event after.
TEST_F(VantorAnalyticsTest, OfflineEventsGoOutOldestFirstInBatchesOfTwenty) {
  online(false);
  // One more than a full batch would already do; 25 also shows that a single send leaves a rest
  // behind.
  for (int i = 1; i <= 25; ++i) record("a" + std::to_string(i));
  EXPECT_EQ(archived().size(), 25u);
  EXPECT_EQ(server().requestCount(), 0u);
  online(true);
  // Now 26 are archived: one report takes a1 to a20 and 6 stay. The completion does not start a
  // second report, hence exactly one request.
  record("a26");
  ASSERT_TRUE(qktest::pumpUntil([&] { return archived().size() == 6; }));
  ASSERT_EQ(reports(), 1u);
  Json events = kept();
  ASSERT_EQ(events.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(events[i]["action"], "a" + std::to_string(i + 1));
  // Numbers travel as text in the report, so the count of the first event reads back as a string.
  EXPECT_EQ(events[0]["visits"], "1");
  EXPECT_EQ(events[0]["header"]["applicationToken"], kToken);

  // The batch is now a21 to a26 plus this one, 7 events, which makes 27 on the server and puts a21
  // at index 20.
  record("a27");
  ASSERT_TRUE(qktest::pumpUntil([&] { return archived().empty(); }));
  events = kept();
  ASSERT_EQ(events.size(), 27u);
  EXPECT_EQ(events[20]["action"], "a21");
  EXPECT_EQ(events[26]["action"], "a27");
}

TEST_F(VantorAnalyticsTest, ARefusedOrLostReportKeepsEveryEvent) {
  server().injectFault(VantorAnalytics::kReportPath, qktest::RefFault::withStatus(500));
  record("first");
  ASSERT_TRUE(qktest::pumpUntil([&] { return reports() == 1; }));
  // The server counts the request before the client has handled the answer. The extra wait gives a
  // wrong removal time to show.
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(archived().size(), 1u);
  // Here no answer comes at all, in contrast to the error status before; the event must stay in
  // both cases.
  server().injectFault(VantorAnalytics::kReportPath, qktest::RefFault::dropped());
  record("second");
  ASSERT_TRUE(qktest::pumpUntil([&] { return reports() == 2; }));
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(archived().size(), 2u);
  // A slow answer still counts once it comes.
  server().injectFault(VantorAnalytics::kReportPath, qktest::RefFault::delayedBy(std::chrono::milliseconds(200)));
  record("third");
  ASSERT_TRUE(qktest::pumpUntil([&] { return archived().empty(); }));
  // The last report carried all three, oldest first.
  const Json events = kept();
  // Counting from the end holds whether or not the server also stored the events of the reports it
  // failed to answer.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 3]["action"], "first");
  EXPECT_EQ(events[events.size() - 1]["action"], "third");
}

TEST_F(VantorAnalyticsTest, TheServiceCanSwitchRecordingOffForTheLaunch) {
  // The answer is a list of one-entry objects. With "true" followed by "false" recording ends up
  // off.
  server().setState("collect_config", Json::array({{{"SDKEnable", "true"}}, {{"SDKEnable", "false"}}}));
  auto& analytics = VantorAnalytics::shareInstance();
  analytics.startWithConfigure(Config::singleton());
  ASSERT_TRUE(qktest::pumpUntil([&] { return !analytics.trackEnable(); }));
  const auto configRequest = server().requestsTo(VantorAnalytics::kConfigPath);
  ASSERT_EQ(configRequest.size(), 1u);
  // A match of rfind at position 0 is a starts-with test. The literals are split because a hex
  // escape takes in every hex digit that follows: "\x012" would be a single escape and not a
  // separator before a 2.
  EXPECT_EQ(configRequest[0].body.rfind("Config\x01" "2.3.5\x01sn\x01", 0), 0u);
  record("dropped");
  EXPECT_TRUE(archived().empty());
  // The timer keeps firing and asks nothing.
  ASSERT_NE(analytics.configTimer(), nullptr);
  // Firing by hand stands in for six hours of waiting.
  analytics.configTimer()->fire();
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(server().requestsTo(VantorAnalytics::kConfigPath).size(), 1u);

  // The next launch starts recording and asks again.
  freshLaunch(server().baseURL());
  // The server's request list runs on across both launches, so the second launch brings the count
  // to 2 and its timer to 3.
  server().setState("collect_config", Json::array({{{"SDKEnable", "true"}}}));
  analytics.startWithConfigure(Config::singleton());
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo(VantorAnalytics::kConfigPath).size() == 2; }));
  EXPECT_TRUE(analytics.trackEnable());
  analytics.configTimer()->fire();
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo(VantorAnalytics::kConfigPath).size() == 3; }));
  // The interval is 21600 seconds, 6 hours. More than 5 hours left shows that the next firing is a
  // full interval away, with an hour of slack for a slow run.
  EXPECT_EQ(analytics.configTimer()->fireDate() - std::chrono::system_clock::now() > std::chrono::hours(5), true);
}

// The library's lines go to the app's log, never the terminal: the chatter
// of each batch as debugging lines, a failure as an error.
TEST_F(VantorAnalyticsTest, ItsLinesGoToTheAppsLogAndNotTheTerminal) {
  auto& logger = *QKLoggerManager::sharedInstance();
  // The logger is shared by the whole process, so its level is kept here and put back once the
  // lines have been written.
  const unsigned long level = logger.logLevel();
  logger.setEnable(true);
  logger.setLogLevel(level | QKLoggerLevelDebug);
  // Reads today's log and returns the type of the first line whose content begins with the given
  // text, or none. The log arrives through a callback, so the run loop is pumped until it has been
  // called; only then may the captured locals go out of scope.
  auto logged = [&](const std::string& start) -> std::optional<int> {
    bool read = false;
    std::optional<std::string> text;
    logger.getLogWithDay(QKTessel::dayName(std::chrono::system_clock::now()),
                         [&](std::optional<std::string>, std::optional<std::string> t) {
                           read = true;
                           text = std::move(t);
                         });
    EXPECT_TRUE(qktest::pumpUntil([&] { return read; }));
    for (const auto& line : qktessel::linesOf(text.value_or(""))) {
      // Parsing without exceptions yields a discarded value for a malformed line, which the
      // is_object check then skips.
      const Json record = Json::parse(line, nullptr, false);
      if (record.is_object() && record.value("content", "").rfind(start, 0) == 0) {
        return record.value("type", 0);
      }
    }
    return std::nullopt;
  };
  // Lines of earlier tests from the same day would otherwise satisfy the searches below.
  logger.deleteAllLog();
  ::testing::internal::CaptureStderr();
  VantorAnalytics::shareInstance().startWithConfigure(Config::singleton());
  EXPECT_TRUE(qktest::pumpUntil([&] { return logged("[VantorAnalytics] configSuccess").has_value(); }));
  record("logged");
  // The first event has to be delivered before the fault is set, or there would be no eventSuccess
  // line to find.
  EXPECT_TRUE(qktest::pumpUntil([&] { return archived().empty(); }));
  server().injectFault(VantorAnalytics::kReportPath, qktest::RefFault::dropped());
  record("lost");
  EXPECT_TRUE(qktest::pumpUntil([&] { return logged("[VantorAnalytics] eventFail,error:").has_value(); }));
  // The capture ends before the checks, so that their own failure messages reach the terminal.
  const std::string terminal = ::testing::internal::GetCapturedStderr();
  logger.setLogLevel(level);
  EXPECT_EQ(terminal.find("VantorAnalytics"), std::string::npos) << terminal;
  EXPECT_EQ(logged("[VantorAnalytics] configSuccess"), static_cast<int>(QKLoggerLevelDebug));
  EXPECT_EQ(logged("[VantorAnalytics] eventSuccess"), static_cast<int>(QKLoggerLevelDebug));
  EXPECT_EQ(logged("[VantorAnalytics] eventFail,error:"), static_cast<int>(QKLoggerLevelError));
}

TEST_F(VantorAnalyticsTest, TheServicesBlockListDropsWhatItNames) {
  // An entry is a category and an action, each followed by \x01, and commas part the entries. The
  // library stores the text with @@@ in place of \x01, as the check on the defaults shows.
  server().setState("collect_config",
                    Json::array({{{"EventNotSend", "iPh_transmission\x01#Ignore#\x01,iPh_file_management\x01"
                                                    "link_share_file\x01"}}}));
  VantorAnalytics::shareInstance().startWithConfigure(Config::singleton());
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  ASSERT_TRUE(qktest::pumpUntil([&] { return defaults->stringForKey(VantorAnalytics::kBlockListKey).has_value(); }));
  EXPECT_EQ(*defaults->stringForKey(VantorAnalytics::kBlockListKey),
            "iPh_transmission@@@#Ignore#@@@,iPh_file_management@@@link_share_file@@@");
  // Offline, a kept event stays in the archive and the size before and after tells whether it was
  // recorded.
  online(false);
  struct Case {
    const char* category;
    const char* action;
    bool kept;
  };
  // #Ignore# as the action blocks the whole category, so both transmission events go. A named
  // action blocks only itself: link_share_click passes although link_share_file of the same
  // category does not.
  const Case cases[] = {{"iPh_transmission", "upload_click", false},
                        {"iPh_transmission", "download_click", false},
                        {"iPh_file_management", "link_share_file", false},
                        {"iPh_file_management", "link_share_click", true},
                        {"iPh_login_logout", "startup", true}};
  for (const auto& c : cases) {
    const size_t before = archived().size();
    VantorAnalytics::shareInstance().analyticeEventWithCategory(c.category, c.action, "", 1, Json::array());
    EXPECT_EQ(archived().size(), before + (c.kept ? 1 : 0)) << c.category << " " << c.action;
  }
  // Blocked events are not counted.
  EXPECT_EQ(archived().back().visits(), 2);
}

TEST_F(VantorAnalyticsTest, EventsOfOneLaunchShareASessionAndChainTheirTimes) {
  online(false);
  record("one");
  record("two");
  auto events = archived();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].visits(), 1);
  EXPECT_EQ(events[1].visits(), 2);
  // The first event of a launch has no predecessor and carries "0"; from then on an event repeats
  // the current time of the one before.
  EXPECT_EQ(events[0].timestampPre(), "0");
  EXPECT_EQ(events[1].timestampPre(), events[0].timestampCur());
  EXPECT_EQ(events[0].sessionId(), events[1].sessionId());
  EXPECT_EQ(events[0].timestampFirst(), events[1].timestampFirst());
  EXPECT_EQ(events[0].iC(), "0");

  // A new launch: a new session, visits from 1, a first event again. The
  // archived events keep what they had.
  VantorAnalytics::shareInstance().syncData();
  // The file stays, so indexes 0 and 1 are the events of the old launch and 2 to 4 those recorded
  // next.
  Archiving::singleton().resetForTesting();
  VantorAnalytics::shareInstance().trackWindowOnTop("Files");
  VantorAnalytics::shareInstance().trackWindowOnTop("Files");
  VantorAnalytics::shareInstance().trackWindowBackStage("Files");
  events = archived();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].visits(), 1);
  EXPECT_EQ(events[2].visits(), 1);
  EXPECT_EQ(events[2].timestampPre(), "0");
  EXPECT_NE(events[2].sessionId(), events[0].sessionId());
  EXPECT_EQ(events[2].category(), "__PAGEVIEW__");
  EXPECT_EQ(events[2].iC(), "2");
  EXPECT_EQ(events[4].iC(), "3");
  // Bringing "Files" on top twice takes its queue number to 2, and sending it back once lowers it
  // to 1. The event for leaving has three pairs and so no USER_ACTION_QUEUE_NO at index 3.
  EXPECT_EQ(events[3].mutArray()[1]["PAGE_QUEUE_NO"], "2");
  EXPECT_EQ(events[3].mutArray()[3]["USER_ACTION_QUEUE_NO"], "2");
  EXPECT_EQ(events[4].mutArray()[1]["PAGE_QUEUE_NO"], "1");
  EXPECT_EQ(events[4].mutArray().size(), 3u);
}

TEST_F(VantorAnalyticsTest, ReportLinesAreByteExact) {
  auto& config = Config::singleton();
  // Values that depend on the machine are taken from Config, the others are spelled out, so the
  // check holds on any device without losing its grip on the layout.
  const std::string header = config.bodyWithPrefix("KLog");
  EXPECT_EQ(header, "KLog\x01" "2.3.5\x01sn\x01" + config.deviceId() + "\x01" + kToken + "\x01\x01" "0\x01" "App Store\x01" +
                        config.osVersion() + "\x01" + config.language() + "\x01" "CN\x01" + config.deviceModel() +
                        "\x01" "Apple\x01" + config.resolution());
  // Builds an event through its plain setters, which bypasses the escaping done while recording;
  // that is why the label is given already escaped. Pairing each setter with its text keeps the
  // expected line easy to compare with the input.
  auto event = [](Json pairs) {
    Event made;
    for (auto [field, text] : {std::pair{&Event::setRandomValue, "7"}, {&Event::setIC, "0"},
                               {&Event::setTimesTampEvent, "100"}, {&Event::setNetworkStatus, "1"},
                               {&Event::setUserID, "u"}, {&Event::setUserIDClass, "c"},
                               {&Event::setCategory, "cat"}, {&Event::setAction, "act"},
                               {&Event::setLabel, "a%20b"}, {&Event::setSessionId, "s"},
                               {&Event::setTimestampFirst, "90"}, {&Event::setTimestampPre, "0"},
                               {&Event::setTimestampCur, "101"}}) {
      (made.*field)(text);
    }
    made.setValue(-5);
    made.setVisits(3);
    made.setMutArray(std::move(pairs));
    return made;
  };
  // The fields before the pairs, each led by its separator. A literal is split wherever the next
  // character is a hex digit, as with the c of "cat", which the escape would otherwise absorb.
  const std::string head = "\x01" "7\x01" "0\x01" "100\x01" "1\x01u\x01" "c\x01" "cat\x01" "act\x01" "a%20b\x01-5";
  // The fields after the pairs; the five separators at the end stand for empty fields, and the
  // overflow text follows directly.
  const std::string tail = "\x01s\x01" "3\x01" "90\x01" "0\x01" "101\x01\x01\x01\x01\x01";
  // Makes k1/v1 up to kn/vn, one object per pair, because the list form is what preserves their
  // order.
  auto pairs = [](int n) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) list.push_back({{"k" + std::to_string(i), "v" + std::to_string(i)}});
    return list;
  };
  struct Case {
    const char* name;
    Json pairs;
    std::string slots;
    std::string extra;
  };
  // A line has room for five pairs, thus ten separators whatever the number given: two pairs use
  // four and six follow bare. From the sixth on, pairs go to the end of the line as key, \x03,
  // value, joined by commas. A dictionary as a value becomes JSON with sorted keys and its spaces
  // removed, so "a b" turns into "ab".
  const Case cases[] = {
      {"none", pairs(0), std::string(10, '\x01'), ""},
      {"two", pairs(2), "\x01k1\x01v1\x01k2\x01v2" + std::string(6, '\x01'), ""},
      {"five", pairs(5), "\x01k1\x01v1\x01k2\x01v2\x01k3\x01v3\x01k4\x01v4\x01k5\x01v5", ""},
      {"seven", pairs(7), "\x01k1\x01v1\x01k2\x01v2\x01k3\x01v3\x01k4\x01v4\x01k5\x01v5", "k6\x03v6,k7\x03v7"},
      {"a dictionary", Json::array({{{"d", {{"name", "a b"}, {"n", 2}}}}, {{"n", 12}}}),
       "\x01" "d\x01{\"n\":2,\"name\":\"ab\"}\x01n\x01" "12" + std::string(6, '\x01'), ""},
  };
  for (const auto& c : cases) {
    // The body builder takes a non-const reference, so the batch has to be a named vector.
    std::vector<Event> batch{event(c.pairs)};
    EXPECT_EQ(VantorAnalytics::shareInstance().configEventBodyWithInfoArray(batch),
              header + head + c.slots + tail + c.extra + "\n")
        << c.name;
  }
  // What the reference server reads back of one such line.
  std::vector<Event> seven{event(pairs(7))};
  std::string line = VantorAnalytics::shareInstance().configEventBodyWithInfoArray(seven);
  // The parser takes one record without the newline that ends it.
  line.pop_back();
  auto parsed = qktest::refParseCollectRecord(line);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)["extra"], Json::array({{"k6", "v6"}, {"k7", "v7"}}));
}

TEST_F(VantorAnalyticsTest, TextsAreEscapedAndEmptyOnesRefused) {
  online(false);
  // Escaping works on the UTF-8 bytes: the two Chinese characters are three bytes each and become
  // six percent groups.
  VantorAnalytics::shareInstance().analyticeEventWithCategory("iPh transmission", "上传", "a label", 1, Json::array());
  VantorAnalytics::shareInstance().analyticeEventWithCategory("", "x", "", 1, Json::array());
  // Without a token nothing is archived, even though category and action are valid.
  Config::singleton().setApplicationToken("");
  record("no token");
  Config::singleton().setApplicationToken(kToken);
  record("counted");
  auto events = archived();
  ASSERT_EQ(events.size(), 2u);
  // The refused events were counted all the same.
  EXPECT_EQ(events[1].visits(), 4);
  EXPECT_EQ(events[0].category(), "iPh%20transmission");
  EXPECT_EQ(events[0].action(), "%E4%B8%8A%E4%BC%A0");
  EXPECT_EQ(events[0].label(), "a%20label");
}

TEST_F(VantorAnalyticsTest, ACrashIsRecordedWithItsStack) {
  online(false);
  // Calls the recording step directly, so the process lives on and the event can be examined.
  VantorAnalytics::shareInstance().recordCrash("std::exception", "bad thing", {"0 main", "1 start"});
  auto events = archived();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].category(), "__CRASH__");
  EXPECT_EQ(events[0].label(), "bad%20thing");
  std::vector<Event> batch{events[0]};
  const std::string body = VantorAnalytics::shareInstance().configEventBodyWithInfoArray(batch);
  // The stack takes the overflow place after the five closing separators. Each frame is led by
  // \x03 and a comma parts them.
  EXPECT_NE(body.find("\x01\x01\x01\x01\x01\x03" "0 main,\x03" "1 start\n"), std::string::npos);
}

// The archive as a journal.
class ArchivingTest : public VantorAnalyticsTest {};

TEST_F(ArchivingTest, ATornLastRecordIsSkippedAndCutOff) {
  online(false);
  for (int i = 0; i < 3; ++i) record("e" + std::to_string(i));
  const auto path = Archiving::singleton().filePath();
  // The end of the third record, against which the repair is measured below.
  const auto whole = std::filesystem::file_size(path);
  // A kill in the middle of the next append.
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // The lengths are passed explicitly because the bytes contain zeros, at which a C string would
    // end.
    out.write("\x40\x00\x00\x00\x12\x34", 6);
    out.write("{\"randomValue\":", 15);
  }
  // Drops what is in memory, so the next read has to go through the torn file. That read also cuts
  // the file back to its last whole record; otherwise the next append would land behind the
  // fragment and be lost with it.
  Archiving::singleton().resetForTesting();
  ASSERT_EQ(archived().size(), 3u);
  EXPECT_EQ(std::filesystem::file_size(path), whole);
  record("e3");
  Archiving::singleton().resetForTesting();
  auto events = archived();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].action(), "e3");

  // A damaged byte in the middle: what comes before it is kept.
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // With the fragment cut off, e3 was appended right at the old end, so five bytes before it
    // lies inside the third record. Reading stops there: e0 and e1 remain, and e3 is dropped
    // although its own bytes are intact.
    file.seekp(static_cast<std::streamoff>(whole) - 5);
    file.put('#');
  }
  Archiving::singleton().resetForTesting();
  EXPECT_EQ(archived().size(), 2u);
}

// What an earlier version kept (a header, then length, CRC-32 and the event
// as JSON per event) is read once, written in the log's form, and lost
// nowhere: a torn last record of it goes, as it would have then.
TEST_F(ArchivingTest, AnEarlierArchiveIsReadOnceAndKeptWhole) {
  const auto path = Archiving::singleton().filePath();
  // The fixture removes only the file, and with nothing saved yet its folder may not exist.
  std::filesystem::create_directories(path.parent_path());
  std::string bytes = "VantorAnalyticsJournal1\n";
  // Writes the lowest byte first: 64 becomes 40 00 00 00.
  auto put32 = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  for (int i = 0; i < 3; ++i) {
    const std::string payload = Archiving::eventWithValues({.randomValue = std::to_string(700 + i),
                                                            .category = "old",
                                                            .action = "o" + std::to_string(i),
                                                            .timestampCur = "1"})
                                    .encodedText();
    put32(static_cast<uint32_t>(payload.size()));
    // The checksum covers the payload alone, not the length in front of it.
    put32(static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(payload.data()),
                                      static_cast<uInt>(payload.size()))));
    bytes += payload;
  }
  // A record that announces 64 bytes and breaks off long before. The count of 21 is needed because
  // the literal contains zeros.
  bytes += std::string("\x40\x00\x00\x00\x12\x34{\"randomValue\":", 21);
  std::ofstream(path, std::ios::binary) << bytes;
  Archiving::singleton().resetForTesting();

  // Lists the archived actions in order. The first call after a reset is also what makes the
  // archive read the file and convert it.
  auto actions = [] {
    std::vector<std::string> out;
    for (auto& event : archived()) out.push_back(event.action());
    return out;
  };
  EXPECT_EQ(actions(), (std::vector<std::string>{"o0", "o1", "o2"}));
  std::ifstream in(path, std::ios::binary);
  const std::string converted((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  // The file has the new form after a mere read, before any event is saved to it.
  EXPECT_EQ(converted.rfind(Archiving::kFileMagic, 0), 0u);
  online(false);
  record("new");
  Archiving::singleton().resetForTesting();
  EXPECT_EQ(actions(), (std::vector<std::string>{"o0", "o1", "o2", "new"}));
  // Converted events can be removed like native ones, and the removal still holds after a restart.
  Archiving::singleton().removeEvent(oldest(2), 20);
  Archiving::singleton().resetForTesting();
  EXPECT_EQ(actions(), (std::vector<std::string>{"o2", "new"}));
}

// A removal appends the numbers of the events that went: the file is not
// written anew (a save waits behind nothing longer), and what was kept and
// what came since stay across a restart. A removal cut short by a kill
// leaves its events kept (they may go out twice), and nothing before it is
// lost. Once nothing is kept the file starts again.
TEST_F(ArchivingTest, ARemovalIsOneAppendAndATornOneKeepsItsEvents) {
  online(false);
  for (int i = 0; i < 6; ++i) record("e" + std::to_string(i));
  const auto path = Archiving::singleton().filePath();
  // A file replaced by a new one would get another inode. The same inode and a growth of under 100
  // bytes show that a short record was added and the events were not written again.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  auto batch = oldest(3);
  ASSERT_EQ(batch.size(), 3u);
  // The second argument is an upper limit on how many go; at 20 it does not restrict this batch of
  // three.
  Archiving::singleton().removeEvent(batch, 20);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_GT(after.st_size, before.st_size);
  EXPECT_LT(after.st_size - before.st_size, 100);
  Archiving::singleton().resetForTesting();
  auto events = archived();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events.front().action(), "e3");

  // The next removal torn by a kill: its events stay, the others too.
  const auto whole = std::filesystem::file_size(path);
  Archiving::singleton().removeEvent(oldest(1), 20);
  // Taking off three bytes leaves the removal record incomplete, as a kill during the append
  // would.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
  Archiving::singleton().resetForTesting();
  events = archived();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events.front().action(), "e3");
  // The torn removal was cut off while reading, so the file is back at its size before it.
  EXPECT_EQ(std::filesystem::file_size(path), whole);

  Archiving::singleton().removeEvent(archived(), 20);
  // Only the magic is left once the last event goes, so the file does not grow forever with
  // removals.
  EXPECT_EQ(std::filesystem::file_size(path), std::string(Archiving::kFileMagic).size());
  record("after");
  Archiving::singleton().resetForTesting();
  events = archived();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.front().action(), "after");
}

TEST_F(ArchivingTest, AFileThatIsNotOursIsSetAside) {
  const auto path = Archiving::singleton().filePath();
  std::filesystem::create_directories(path.parent_path());
  // The text begins with neither the current magic nor the earlier header, so it cannot be read as
  // an archive.
  std::ofstream(path) << "bplist00 something else";
  Archiving::singleton().resetForTesting();
  EXPECT_FALSE(Archiving::singleton().searchEvent().has_value());
  // The foreign content is moved to a name of its own instead of being overwritten; the test
  // deletes it again so that a later run cannot find it by mistake.
  EXPECT_TRUE(std::filesystem::exists(path.string() + ".unreadable"));
  std::filesystem::remove(path.string() + ".unreadable");
}

TEST_F(ArchivingTest, RemovalKeepsWhatCameSinceAndTheOldestGoPastTheCap) {
  online(false);
  EXPECT_FALSE(Archiving::singleton().searchEvent().has_value());
  for (int i = 0; i < 5; ++i) record("e" + std::to_string(i));
  auto batch = archived();
  // The batch is e0 to e2, taken before e5 and e6 arrive, as when events are recorded while a
  // report is under way.
  batch.resize(3);
  record("e5");
  record("e6");
  // The limit of 2 is below the batch size, so only e0 and e1 go. Of seven events five remain,
  // from e2 to e6.
  Archiving::singleton().removeEvent(batch, 2);
  Archiving::singleton().resetForTesting();
  auto events = archived();
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].action(), "e2");
  EXPECT_EQ(events[4].action(), "e6");

  // Fills up through the archive itself, which spares the library's own work for each event.
  for (size_t i = events.size(); i < Archiving::kMaxEvents; ++i) {
    Archiving::singleton().saveEventWithRandomValue(
        {.randomValue = std::to_string(i), .category = "c", .action = "f", .timestampCur = "1"});
  }
  // Exactly kMaxEvents still fit; dropping starts with the one after.
  EXPECT_EQ(Archiving::singleton().count(), Archiving::kMaxEvents);
  record("last");
  Archiving::singleton().resetForTesting();
  events = archived();
  // The oldest kDropCount go in one step, making room for many further saves. The front is a
  // filler event, so e2 to e6 were among those dropped.
  EXPECT_EQ(events.size(), Archiving::kMaxEvents + 1 - Archiving::kDropCount);
  EXPECT_EQ(events.back().action(), "last");
  EXPECT_EQ(events.front().action(), "f");
}

TEST(EventTest, TheArchivedTextIsTheCodedEvent) {
  Event event;
  // Quotes, backslashes, control characters and text beyond ASCII are what the written text has to
  // escape or pass on correctly.
  event.setCategory("a \"quoted\" \\ path");
  event.setAction("上传\x01\n");
  event.setLabel("");
  event.setValue(-3);
  event.setVisits(7);
  event.setMutArray(Json::array({{{"k", {{"x", 1}}}}}));
  const Json coded = event.encode();
  // The comparison is between parsed values, so the order of keys or the spacing in the text does
  // not matter.
  EXPECT_EQ(Json::parse(event.encodedText()), coded);
  auto back = Event::decode(coded);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->encode(), coded);
}

TEST(VantorAnalyticsUtilTest, EscapesAndAnswers) {
  // The input is the six characters of the written-out escape, not the control character itself.
  EXPECT_EQ(VantorAnalyticsUtil::replaceUnicode("\\u0001"), "\x01");
  EXPECT_EQ(VantorAnalyticsUtil::replaceUnicode("\\u0003"), "\x03");
  EXPECT_EQ(VantorAnalyticsUtil::replaceUnicode("a\\r\\nb"), "a\nb");
  EXPECT_FALSE(VantorAnalyticsUtil::obtainExactJSONWithString("not json").has_value());
  // A raw control character is not allowed inside a JSON string, yet the text parses, because \x01
  // is turned into @@@.
  EXPECT_EQ(VantorAnalyticsUtil::obtainExactJSONWithString("[1,\"a\x01\"]"), Json::array({1, "a@@@"}));
  EXPECT_EQ(VantorAnalyticsUtil::encodeString("a b/c?"), "a%20b%2Fc%3F");
  EXPECT_EQ(VantorAnalyticsUtil::fileSizeAtPath("/no/such/file"), 0);
  EXPECT_EQ(VantorAnalyticsUtil::folderSizeAtPath("/no/such/folder"), 0);

  // Entries are split at commas, then at @@@. The two entries for "a" are gathered into one list,
  // "tail" after the second separator is ignored, and "junk" has no separator and adds no
  // category.
  auto blocked = VantorAnalytics::adjustDataFormat("a@@@x@@@,a@@@y@@@tail,b@@@#Ignore#@@@,junk");
  EXPECT_EQ(blocked["a"], (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(blocked["b"], std::vector<std::string>{"#Ignore#"});
  EXPECT_EQ(blocked.size(), 2u);

  // A machine that is not in the table gets "AppleUnknow", spelled as the library reports it.
  for (auto [machine, model] : {std::pair{"iPhone9,1", "iPhone 7"}, {"iPad4,8", "iPad mini 3"},
                                {"x86_64", "Simulator"}, {"iPhone15,2", "AppleUnknow"}}) {
    EXPECT_EQ(AnalyticsPhoneDevice::deviceModelOfMachine(machine), model);
  }
  using R = platform::SCNetworkReachability;
  EXPECT_EQ(VantorAnalyticsReachability::networkStatusForFlags(0), 0);
  EXPECT_EQ(VantorAnalyticsReachability::networkStatusForFlags(R::kReachable), 1);
  EXPECT_EQ(VantorAnalyticsReachability::networkStatusForFlags(R::kReachable | R::kConnectionRequired), 0);
  EXPECT_EQ(VantorAnalyticsReachability::networkStatusForFlags(R::kReachable | R::kConnectionRequired |
                                                               R::kConnectionOnTraffic),
            1);
  EXPECT_EQ(VantorAnalyticsReachability::networkStatusForFlags(R::kReachable | R::kIsWWAN), 2);
  EXPECT_EQ(VantorAnalyticsReachability::vantorAnalyticsReachabilityWithHostName("not a host"), nullptr);
}

TEST(AnalyticsPhoneDeviceTest, TheDeviceIdIsKeptInTheKeychain) {
  const std::string first = AnalyticsPhoneDevice::singleton().deviceID();
  // The length of a UUID written with its hyphens.
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(AnalyticsPhoneDevice::singleton().deviceID(), first);
  // The id may be kept under this key or under the executable's name. Both entries have to go, or
  // the old id could be found again and no new one made.
  AnalyticsKeyChainStore::deleteKeyData("VantorHalvex");
  auto executable = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleExecutable");
  if (executable && executable->is_string()) AnalyticsKeyChainStore::deleteKeyData(executable->get<std::string>());
  const std::string second = AnalyticsPhoneDevice::singleton().deviceID();
  EXPECT_NE(second, first);
  EXPECT_EQ(AnalyticsPhoneDevice::singleton().deviceID(), second);
}

TEST(NetWorkTest, OnlyHttpsLeavesTheMachine) {
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  defaults->setObject(Json("http://collect.example.com/"), NetWork::kBaseURLDefaultsKey);
  // Set by the failure callback before the call returns, since nothing pumps the run loop before
  // the check: the URL is refused before any request is started.
  std::optional<platform::Error> failed;
  NetWork::singleton().sendPostRequestWithURL(
      VantorAnalytics::kReportPath, {}, [](const auto&, const auto&) {},
      [&](const platform::Error& error, const auto&) { failed = error; });
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->code, NetWork::kInsecureURLError);
  // Without the stored value the sender falls back on its built-in address.
  defaults->removeObjectForKey(NetWork::kBaseURLDefaultsKey);
  EXPECT_EQ(NetWork::baseURL(), NetWork::kDefaultBaseURL);
}

}  // namespace
}  // namespace vantoranalyticstest

namespace vantoranalyticstest {
namespace {

// A terminate handler must not return. _Exit leaves at once without running exit handlers, and
// code 3 tells this handler apart from the abort of the default one.
[[noreturn]] void handlerBeforeOurs() {
  std::fputs("the handler before ours ran\n", stderr);
  std::_Exit(3);
}

// An uncaught exception is recorded as a crash event, then the handler that
// was there before the library's gets it.
TEST(VantorAnalyticsCrashDeathTest, TheCrashHandlerChainsToTheOneBefore) {
  // In this style the child starts the test program anew and does not merely fork, which matters
  // once earlier tests have started threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child installs its own handler before the library starts, because the library can only
  // chain to one that is already there. The pattern demands both lines in this order: the crash
  // reason first, then the earlier handler's text.
  EXPECT_EXIT(
      {
        std::set_terminate(&handlerBeforeOurs);
        SCNetworkReachability::setDeviceFlags(0);
        platform::NSUserDefaults::standardUserDefaults()->setObject(Json("https://collect.example.invalid"),
                                                                  NetWork::kBaseURLDefaultsKey);
        Config::singleton().setApplicationToken(kToken);
        VantorAnalytics::shareInstance().startWithConfigure(Config::singleton());
        try {
          throw std::runtime_error("disk on fire");
        } catch (...) {
          // Called inside the catch block, where the exception is still the current one and its
          // reason can be read. Left to escape, it would be caught by the test framework and never
          // reach the terminate handler.
          std::terminate();
        }
      },
      testing::ExitedWithCode(3), "crash reason : disk on fire(.|\n)*the handler before ours ran");
}

}  // namespace
}  // namespace vantoranalyticstest
