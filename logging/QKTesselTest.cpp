/*
 * Tests QKTessel, the writer that runs a QKTesselCore on a queue, with a clock and a free space
 * figure that the test sets itself. Records, flushes and clearing are queued, so a test calls
 * waitUntilIdle() before it looks at the folder. Most checks read a day file back as the contents
 * of its records, without header and markers. The last test uses the core alone in a forked
 * process, kills it, and has a new writer recover the text from the cache file.
 */
#include "logging/QKTessel.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logging/QKTesselCore.h"
#include "logging/QKTesselTestSupport.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "platform/ui/UIApplicationDriver.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"

namespace {

namespace fs = std::filesystem;
using platform::NSDate;
using qktessel::linesOf;

// A local time of the device, "yyyy-MM-dd HH:mm:ss".
NSDate at(const std::string& text) {
  platform::NSDateFormatter formatter;
  // The fixed POSIX locale keeps the device's region and its 12- or 24-hour setting from changing
  // how the pattern is read.
  formatter.setLocale(platform::NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
  formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
  return formatter.dateFromString(text).value();
}

// The contents of the record lines of a log file, in order.
std::vector<std::string> contentsOf(const std::string& file) {
  std::vector<std::string> contents;
  for (const auto& line : linesOf(file)) {
    auto json = Json::parse(line, nullptr, false);
    if (json.is_object() && json.contains("content")) {
      contents.push_back(json["content"].get<std::string>());
    }
  }
  return contents;
}

// A test sets the time and places its files before it calls start(), because the writer cleans the
// folder and opens the day while starting.
class QKTesselTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        platform::AppDirectories::home() /
        ("writer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    now_->store(at("2026-01-05 10:00:00"));
  }
  void TearDown() override {
    writer_.reset();
    fs::remove_all(folder_);
  }

  std::shared_ptr<QKTessel> start(std::optional<int64_t> maximum = std::nullopt,
                                  bool observe = false) {
    QKTessel::Options options;
    options.logFolder = folder_;
    // The lambdas share ownership of the values, so these last as long as the writer can still ask
    // for them.
    options.clock = [now = now_] { return now->load(); };
    options.freeSpace = [free = free_] { return free->load(); };
    options.maxFileLength = maximum;
    options.observeApplication = observe;
    writer_ = std::make_shared<QKTessel>(std::move(options));
    // Starting does part of its work on the queue; the wait lets a test look at the folder
    // straight away.
    writer_->waitUntilIdle();
    return writer_;
  }
  // The day's file once the writer has flushed what it was given.
  std::string file(const std::string& day = "2026-01-05") {
    // flush() only queues the work, so without the wait the file could be read too early.
    writer_->flush();
    writer_->waitUntilIdle();
    return qktest::readFile(folder_ / day).value_or("<none>");
  }
  void advance(std::chrono::seconds seconds) { now_->store(now_->load() + seconds); }

  fs::path folder_;
  // Atomic because a test changes the time while the writer's queue may be reading it.
  std::shared_ptr<std::atomic<NSDate>> now_ = std::make_shared<std::atomic<NSDate>>();
  // 2^40 bytes, or 1 TiB, keeps the free space guard out of the way until a test lowers it.
  std::shared_ptr<std::atomic<int64_t>> free_ =
      std::make_shared<std::atomic<int64_t>>(int64_t{1} << 40);
  std::shared_ptr<QKTessel> writer_;
};

TEST_F(QKTesselTest, ARecordCarriesItsTimeTypeAndThread) {
  start();
  // An empty text makes no record, so it is missing from the count below.
  writer_->writeLog("", 1);
  writer_->writeLog("on main", 4);
  // Joined at once, so that this record is queued ahead of the next thread's.
  std::thread([&] { writer_->writeLog("elsewhere", 2); }).join();
  // Each thread's own name, read at its first record.
  std::thread([&] {
    ::pthread_setname_np(::pthread_self(), "uploader");
    writer_->writeLog("named", 1);
    writer_->writeLog("named again", 1);
  }).join();
  auto lines = linesOf(file());
  ASSERT_EQ(lines.size(), 5u);  // the header, then the four records
  auto onMain = Json::parse(lines[1]);
  EXPECT_EQ(onMain["content"], "on main");
  EXPECT_EQ(onMain["type"], 4);
  // The clock stands still during the test, so the milliseconds can be compared exactly.
  EXPECT_EQ(onMain["localTime"].get<int64_t>(),
            static_cast<int64_t>(platform::timeIntervalSince1970(now_->load()) * 1000));
  EXPECT_EQ(onMain["threadID"], 1);
  EXPECT_EQ(onMain["isMainThread"], true);
  auto other = Json::parse(lines[2]);
  EXPECT_EQ(other["type"], 2);
  EXPECT_GE(other["threadID"].get<int64_t>(), 2);
  EXPECT_EQ(other["isMainThread"], false);
  EXPECT_EQ(other["threadName"], "");
  for (size_t i : {3u, 4u}) {
    auto named = Json::parse(lines[i]);
    EXPECT_EQ(named["threadName"], "uploader");
    // A later thread gets a higher number even though the earlier one has ended.
    EXPECT_GT(named["threadID"].get<int64_t>(), other["threadID"].get<int64_t>());
  }
}

TEST_F(QKTesselTest, TheThreadNumberComesFromTheDescription) {
  struct Case {
    const char* description;
    int64_t number;
  };
  // The number is looked for inside the braces, under "number" or "num", with spaces or tabs
  // allowed around the key. A value without digits gives 0 and a missing key gives -1; a closing
  // brace ahead of the opening one encloses nothing and also gives -1.
  for (const Case& c : {
           Case{"<NSThread: 0x1>{number = 5, name = (null)}", 5},
           Case{"<NSThread: 0x1>{name = worker, num = 7}", 7},
           Case{"<NSThread: 0x1>{ \tnumber\t= 12}", 12},
           Case{"<NSThread: 0x1>{number = abc}", 0},
           Case{"<NSThread: 0x1>{name = worker}", -1},
           Case{"<NSThread: 0x1>{}", -1},
           Case{"<NSThread: 0x1>", -1},
           Case{"}{number = 3", -1},
       }) {
    EXPECT_EQ(QKTessel::threadNumberFromDescription(c.description), c.number) << c.description;
  }
  int64_t number = 0;
  std::thread([&] { number = QKTessel::getThreadNum(); }).join();
  EXPECT_GE(number, 2);
}

TEST_F(QKTesselTest, RecordsAfterMidnightGoToTheNewDaysFile) {
  now_->store(at("2026-01-07 23:59:59"));
  start();
  writer_->writeLog("late", 1);
  writer_->waitUntilIdle();  // the queue reads the date when it runs
  now_->store(at("2026-01-08 00:00:01"));
  writer_->writeLog("early", 1);
  // The day changes before "early" is written, so that record does not reach the old file.
  EXPECT_EQ(contentsOf(file("2026-01-07")), (std::vector<std::string>{"late"}));
  // The new day's file begins with what the cache still holds.
  EXPECT_EQ(contentsOf(file("2026-01-08")), (std::vector<std::string>{"late", "early"}));
}

TEST_F(QKTesselTest, AWriterStartedBeforeMidnightPutsItsFirstLaterRecordInTheNewDay) {
  now_->store(at("2026-01-07 23:59:59"));
  start();
  EXPECT_EQ(writer_->lastLogDate(), "2026-01-07");
  // The writer has already opened the 7th; the record must still go by the date at which it is
  // written.
  now_->store(at("2026-01-08 00:00:01"));
  writer_->writeLog("after midnight", 1);
  EXPECT_EQ(contentsOf(file("2026-01-08")), (std::vector<std::string>{"after midnight"}));
  EXPECT_EQ(contentsOf(file("2026-01-07")), (std::vector<std::string>{}));
}

TEST_F(QKTesselTest, StartKeepsTodayAndTheSixDaysBeforeAndDeletesTheRest) {
  struct Case {
    const char* name;
    bool kept;
  };
  // Today is the 8th, so the 2nd is the oldest day kept and the 1st is deleted, while the 9th,
  // still to come, stays. The names with a dash that are no plain date go too; "notes", without a
  // dash, is left alone.
  const Case cases[] = {
      {"2026-01-01", false},      {"2026-01-02", true},  {"2026-01-07", true},
      {"2026-01-09", true},       {"a-b", false},        {"2026-13-45", false},
      {"2026-01-02.temp", false}, {"2026-01-0x", false}, {"notes", true},
  };
  for (const Case& c : cases) qktest::writeFile(folder_ / c.name, "x");
  now_->store(at("2026-01-08 12:00:00"));
  start();
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(folder_ / c.name), c.kept) << c.name;
  }
  EXPECT_TRUE(fs::exists(folder_ / QKTesselCore::kCacheFolderName));
}

TEST_F(QKTesselTest, TheFreeSpaceGuardDropsOnlyTheRecordThatMeasuresLow) {
  start();
  // Exactly the minimum still counts as low; the one byte more set further down is enough.
  free_->store(QKTessel::kMinimumFreeSpace);
  writer_->writeLog("measured low", 1);
  // Nothing waits for the queue here, so the test counts on writeLog() measuring before it
  // returns. The records fall at 0 s (low, dropped), 30 s (not measured, kept), 61 s (low,
  // dropped) and 122 s (enough, kept).
  advance(std::chrono::seconds(30));
  writer_->writeLog("within the minute", 1);
  advance(std::chrono::seconds(31));
  writer_->writeLog("measured low again", 1);
  free_->store(QKTessel::kMinimumFreeSpace + 1);
  advance(std::chrono::seconds(61));
  writer_->writeLog("measured enough", 1);
  EXPECT_EQ(contentsOf(file()), (std::vector<std::string>{"within the minute", "measured enough"}));
}

TEST_F(QKTesselTest, AFullDayFileRefusesRecordsUntilTheNextDay) {
  // Forty records of more than 100 bytes each would need about twice this length, so the limit is
  // reached within the loop.
  start(2048);
  // Flushed after each record: the length is checked against what the file
  // received, not against the cache.
  for (int i = 0; i < 40; ++i) {
    writer_->writeLog("record " + std::to_string(i), 1);
    writer_->flush();
  }
  std::string full = file();
  // The length is checked before a record is added, so the last one taken may carry the file past
  // 2,048 by its own line and marker.
  EXPECT_LT(full.size(), 2048u + 200u);
  auto kept = contentsOf(full).size();
  EXPECT_GT(kept, 5u);
  EXPECT_LT(kept, 40u);
  writer_->writeLog("refused", 1);
  EXPECT_EQ(file(), full);
  now_->store(at("2026-01-06 08:00:00"));
  writer_->writeLog("next day", 1);
  // Only the last record is compared, because the new day's file begins with what the cache still
  // held.
  EXPECT_EQ(contentsOf(file("2026-01-06")).back(), "next day");
}

TEST_F(QKTesselTest, ReadingTodayDeliversAFreshCopyAndOtherDaysTheirFile) {
  qktest::writeFile(folder_ / "2026-01-04", "yesterday\n");
  start();
  writer_->writeLog("one", 1);
  writer_->writeLog("two", 1);  // still in the cache
  struct Read {
    bool called = false;
    std::optional<std::string> path;
    std::optional<std::string> text;
  };
  // Turns the callback into a return value. It arrives on the main thread, which is the one
  // waiting here, so the run loop has to be pumped; a blocking wait would hold the callback back.
  auto read = [&](const std::string& day) {
    Read result;
    writer_->filePathForDate(day,
                             [&](std::optional<std::string> path, std::optional<std::string> text) {
                               EXPECT_TRUE(platform::isMainThread());
                               result = {true, std::move(path), std::move(text)};
                             });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result.called; }));
    return result;
  };

  auto today = read("2026-01-05");
  EXPECT_EQ(today.path, QKTessel::uploadFilePath("2026-01-05", folder_));
  ASSERT_TRUE(today.text);
  EXPECT_EQ(contentsOf(*today.text), (std::vector<std::string>{"one", "two"}));

  auto yesterday = read("2026-01-04");
  EXPECT_EQ(yesterday.path, QKTessel::logFilePath("2026-01-04", folder_));
  EXPECT_EQ(yesterday.text, "yesterday\n");

  // A day without a file and an empty day are both answered, with neither path nor text.
  for (const char* day : {"2026-01-03", ""}) {
    auto missing = read(day);
    EXPECT_FALSE(missing.path) << day;
    EXPECT_FALSE(missing.text) << day;
  }
  // The listing names the days with their sizes, not the copy.
  auto info = QKTessel::allFilesInfo(folder_);
  EXPECT_EQ(info.size(), 2u);
  // "yesterday\n" is 10 bytes long; sizes are given as decimal text.
  EXPECT_EQ(info["2026-01-04"], "10");
  EXPECT_EQ(info["2026-01-05"], std::to_string(fs::file_size(folder_ / "2026-01-05")));
}

TEST_F(QKTesselTest, ADamagedByteReadsAsTheReplacementCharacter) {
  // A caller logged a text that is not UTF-8: the byte reaches the file as
  // it came, between good records.
  start();
  writer_->writeLog("before", 1);
  // 0xC3 starts a two-byte character, but a space follows where its second byte should be.
  writer_->writeLog("bad \xC3 byte", 1);
  writer_->writeLog("after", 1);
  std::string damaged = file();
  ASSERT_NE(damaged.find("bad \xC3 byte"), std::string::npos);
  // The same bytes go under a past day as well, because today is read through a copy and other
  // days from their own file.
  qktest::writeFile(folder_ / "2026-01-04", damaged);
  for (const char* day : {"2026-01-05", "2026-01-04"}) {
    SCOPED_TRACE(day);
    std::optional<std::string> text;
    bool called = false;
    writer_->filePathForDate(day, [&](auto, std::optional<std::string> t) {
      called = true;
      text = std::move(t);
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return called; }));
    ASSERT_TRUE(text);
    EXPECT_EQ(contentsOf(*text), (std::vector<std::string>{"before", "bad \uFFFD byte", "after"}));
  }
}

TEST_F(QKTesselTest, ReadingTodayWaitsForTheRecordThatMakesTheFile) {
  start();
  // Removes the file made at the start, so the read cannot be answered from it.
  writer_->clearLogs();
  writer_->waitUntilIdle();
  writer_->writeLog("queued", 1);
  std::optional<std::string> text;
  writer_->filePathForDate(
      "2026-01-05", [&](auto, std::optional<std::string> t) { text = t.value_or("<none>"); });
  ASSERT_TRUE(qktest::pumpUntil([&] { return text.has_value(); }));
  EXPECT_EQ(contentsOf(*text), (std::vector<std::string>{"queued"}));
}

TEST_F(QKTesselTest, ClearingDeletesTheDayFilesAndTheNextRecordStartsAFileAgain) {
  // Recent enough to survive the start, so its removal is the work of clearLogs().
  qktest::writeFile(folder_ / "2026-01-04", "yesterday\n");
  start();
  writer_->writeLog("before", 1);
  writer_->clearLogs();
  writer_->waitUntilIdle();
  EXPECT_EQ(qktest::namesIn(folder_), (std::vector<std::string>{QKTesselCore::kCacheFolderName}));
  writer_->writeLog("after", 1);
  // Clearing deletes the files but not the cache text, so "before" comes back in the new file.
  EXPECT_EQ(contentsOf(file()), (std::vector<std::string>{"before", "after"}));
}

TEST_F(QKTesselTest, GoingToTheBackgroundFlushes) {
  start(std::nullopt, /*observe=*/true);
  writer_->writeLog("one", 1);
  writer_->writeLog("two", 1);
  writer_->waitUntilIdle();
  // The start flushed the header into the file, so the records wait in the
  // cache.
  EXPECT_EQ(contentsOf(*qktest::readFile(folder_ / "2026-01-05")), (std::vector<std::string>{}));
  // The file is read directly afterwards, since the helper file() would flush by itself and hide
  // whether this did.
  platform::UIApplicationDriver::enterBackground();
  writer_->waitUntilIdle();
  EXPECT_EQ(contentsOf(*qktest::readFile(folder_ / "2026-01-05")),
            (std::vector<std::string>{"one", "two"}));
}

TEST_F(QKTesselTest, RecordsOfAKilledProcessAreInTheFileOnceANewWriterStarted) {
  const char* day = "2026-01-05";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No threads here: the core alone, as the writer's queue would call it.
    ::close(ready[0]);
    QKTesselCore core;
    core.init(folder_.c_str(), folder_.c_str(), 0);
    core.open(day);
    for (int i = 0; i < 5; ++i) {
      core.write(1, ("before the kill " + std::to_string(i)).c_str(), 0, "", 1, true);
    }
    char done = 'x';
    // Tells the parent that all five records are written. _exit() ends the child without running
    // the test program's exit handlers.
    if (::write(ready[1], &done, 1) != 1) ::_exit(1);
    // The child stays here until it is killed, so the core's destructor never runs.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  // The parent has closed its own write end, so if the child dies early the read returns 0 and the
  // test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  // Waiting for the child makes sure it is gone before a new writer opens the same cache file.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Only the first record, into the empty file, was copied before the kill.
  EXPECT_EQ(contentsOf(*qktest::readFile(folder_ / day)),
            (std::vector<std::string>{"before the kill 0"}));

  // No record or flush follows: the start alone has to bring the other four records over from the
  // cache file.
  start();
  std::vector<std::string> expected;
  for (int i = 0; i < 5; ++i) expected.push_back("before the kill " + std::to_string(i));
  EXPECT_EQ(contentsOf(*qktest::readFile(folder_ / day)), expected);
}

}  // namespace
