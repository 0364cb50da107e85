/*
 * Drives the process-wide logger through its shared instance and checks what reached today's log
 * by reading it back with getLogWithDay(). The log and the manager outlive each case, so the
 * fixture resets switches, mask and user defaults around it, and the cases tell their records
 * apart by distinct texts, by counts taken before and after, or by looking at the newest ones. The
 * exit test stands outside the fixture and logs from a child process.
 */
#include "logging/QKLoggerManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "logging/QKTessel.h"
#include "logging/QKTesselTestSupport.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"

namespace {

// The facade over the process's own writer and log folder: each case writes
// texts of its own and looks for them in today's log.
class QKLoggerManagerTest : public ::testing::Test {
 protected:
  // The preferences are cleared before updateLogLevel() reads them, so every case starts from mask
  // 5: error (1) set here, network (4) added because its closing key is absent.
  void SetUp() override {
    qktest::clearStandardPreferences();
    manager().setEnable(true);
    manager().setIsRecord(false);
    manager().setLogLevel(QKLoggerLevelError);
    manager().updateLogLevel();
  }
  void TearDown() override {
    qktest::clearStandardPreferences();
    manager().setEnable(true);
    manager().setIsRecord(false);
    manager().updateLogLevel();
  }

  static QKLoggerManager& manager() { return *QKLoggerManager::sharedInstance(); }
  static platform::NSUserDefaults& defaults() {
    return *platform::NSUserDefaults::standardUserDefaults();
  }
  static std::string today() { return QKTessel::dayName(std::chrono::system_clock::now()); }

  // Today's records as (type, content), read the way the viewer reads them.
  std::vector<std::pair<int, std::string>> records() {
    bool called = false;
    std::optional<std::string> text;
    manager().getLogWithDay(today(), [&](std::optional<std::string>, std::optional<std::string> t) {
      called = true;
      text = std::move(t);
    });
    // The answer comes on the main queue, so this thread has to pump it while it waits.
    EXPECT_TRUE(qktest::pumpUntil([&] { return called; }));
    std::vector<std::pair<int, std::string>> found;
    for (const auto& line : qktessel::linesOf(text.value_or(""))) {
      // With exceptions turned off, a line that is not JSON parses to a discarded value, which is
      // no object and is skipped below.
      auto json = Json::parse(line, nullptr, false);
      if (json.is_object() && json.contains("content")) {
        found.emplace_back(json["type"].get<int>(), json["content"].get<std::string>());
      }
    }
    return found;
  }
  bool written(const std::string& content) {
    for (const auto& [type, text] : records()) {
      if (text == content) return true;
    }
    return false;
  }
  // Logs a text of its own at each level; answers the levels that reached
  // the log.
  std::vector<unsigned long> writtenLevels(const std::string& tag) {
    std::vector<unsigned long> levels;
    // 0 carries no bit and 3 carries both error and debug, so the list also covers levels that are
    // not a single flag.
    for (unsigned long level : {0ul, 1ul, 2ul, 3ul, 4ul}) {
      manager().logWithLevel(level, "%s level %lu", tag.c_str(), level);
    }
    auto found = records();
    for (unsigned long level : {0ul, 1ul, 2ul, 3ul, 4ul}) {
      std::string text = tag + " level " + std::to_string(level);
      for (const auto& [type, content] : found) {
        // A text found twice adds its level twice, so the callers' exact comparisons also catch
        // duplicate records.
        if (content == text) {
          EXPECT_EQ(type, static_cast<int>(level));
          levels.push_back(level);
        }
      }
    }
    return levels;
  }
};

TEST_F(QKLoggerManagerTest, TheUserDefaultsChooseTheLevelsWritten) {
  using Levels = std::vector<unsigned long>;
  EXPECT_EQ(manager().logLevel(), 5u);
  // Mask 5 lets 1 and 3 through on the error bit and 4 on the network bit; 0 and 2 share nothing
  // with it.
  EXPECT_EQ(writtenLevels("fresh"), (Levels{1, 3, 4}));

  defaults().setBool(true, QKLoggerManager::kDebugOpenKey);
  // Setting the default alone leaves the mask as it was; the next call is what brings debug in and
  // makes it 7.
  EXPECT_EQ(writtenLevels("debug set, not yet read"), (Levels{1, 3, 4}));
  manager().updateLogLevel();
  EXPECT_EQ(writtenLevels("debug open"), (Levels{1, 2, 3, 4}));
  defaults().setBool(false, QKLoggerManager::kDebugOpenKey);
  manager().updateLogLevel();
  EXPECT_EQ(writtenLevels("debug closed"), (Levels{1, 3, 4}));

  defaults().setBool(true, QKLoggerManager::kNetworkCloseKey);
  manager().updateLogLevel();
  EXPECT_EQ(manager().logLevel(), 1u);
  // Level 3 still passes with mask 1, since its error bit matches.
  EXPECT_EQ(writtenLevels("network closed"), (Levels{1, 3}));
}

TEST_F(QKLoggerManagerTest, RecordingWritesEveryLevelBetweenItsStartAndEndRecords) {
  using Levels = std::vector<unsigned long>;
  manager().recordLogWith(true);
  EXPECT_EQ(writtenLevels("recording"), (Levels{0, 1, 2, 3, 4}));
  manager().recordLogWith(false);
  EXPECT_EQ(writtenLevels("after recording"), (Levels{1, 3, 4}));
  auto found = records();
  std::vector<std::pair<int, std::string>> marks;
  for (const auto& record : found) {
    // Marks from earlier recordings may still be in today's log, so they are all collected and
    // only the last two compared.
    if (record.second == QKLoggerManager::kStartRecord ||
        record.second == QKLoggerManager::kEndRecord) {
      marks.push_back(record);
    }
  }
  // Has to stop the test on failure: with fewer than two marks, size() - 2 would wrap round and
  // index out of range.
  ASSERT_GE(marks.size(), 2u);
  EXPECT_EQ(marks[marks.size() - 2], (std::pair<int, std::string>{2, "Start Log Record"}));
  EXPECT_EQ(marks.back(), (std::pair<int, std::string>{2, "End Log Record"}));
}

TEST_F(QKLoggerManagerTest, DisablingSilencesLoggingButNotTheRecordingMarks) {
  manager().setEnable(false);
  // Counting first makes the check independent of older records; the two that are added are the
  // start and end marks, which bypass the enable switch.
  size_t before = records().size();
  manager().logWithLevel(QKLoggerLevelError, "%s", "silenced");
  manager().recordLogWith(true);
  manager().logWithLevel(QKLoggerLevelError, "%s", "silenced while recording");
  manager().recordLogWith(false);
  auto after = records();
  EXPECT_EQ(after.size(), before + 2);
  EXPECT_FALSE(written("silenced"));
  EXPECT_FALSE(written("silenced while recording"));
}

TEST_F(QKLoggerManagerTest, ListsAndClearsTheDayFiles) {
  manager().deleteAllLog();
  // Clearing may still be under way in the writer when deleteAllLog() returns, so the listing
  // waits for it.
  QKTessel::tessel().waitUntilIdle();
  bool called = false;
  manager().getAllLogWithCompletion([&](const std::map<std::string, std::string>& days) {
    called = true;
    EXPECT_TRUE(days.empty());
  });
  EXPECT_TRUE(called);  // at once
  EXPECT_TRUE(manager().getAllLogFilePath().empty());

  manager().logWithLevel(QKLoggerLevelError, "%s", "after clearing");
  // Reading the text back also makes sure that the writer has dealt with it before the day files
  // are listed.
  EXPECT_TRUE(written("after clearing"));
  std::map<std::string, std::string> days;
  manager().getAllLogWithCompletion([&](const auto& found) { days = found; });
  EXPECT_EQ(days, (std::map<std::string, std::string>{{today(), QKTessel::logFilePath(today())}}));
  EXPECT_EQ(manager().getAllLogFilePath(), (std::vector<std::string>{QKTessel::logFilePath(today())}));
}

TEST_F(QKLoggerManagerTest, ReadingWithoutADayOrACompletionDoesNothing) {
  bool called = false;
  manager().getLogWithDay("", [&](auto, auto) { called = true; });
  manager().getLogWithDay(today(), nullptr);
  // Pumped on both sides of the wait: work on the main queue may reach the writer, and the writer
  // may post an answer back. Only then does an unset flag show that no completion ran.
  qktest::pumpUntilIdle();
  QKTessel::tessel().waitUntilIdle();
  qktest::pumpUntilIdle();
  EXPECT_FALSE(called);
}

// A thread may log while the process's statics are destroyed: the manager
// made after an object that logs from its destructor must still be there.
TEST(QKLoggerManagerAtExitTest, LoggingWhileTheStaticsGoIsSafe) {
  // This style runs the test binary afresh for the child, so its statics do not come from a
  // process where earlier cases already made the manager.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A crash during static destruction would end the child by a signal instead of exit code 0 and
  // fail the test.
  EXPECT_EXIT(
      {
        struct LogsAtExit {
          // Runs after the destructors of statics completed later than logsAtExit. As the manager
          // is first made after that object, a manager with normal static lifetime would already
          // be gone here.
          ~LogsAtExit() { QKLoggerManager::sharedInstance()->logWithLevel(QKLoggerLevelError, "at exit"); }
        };
        static LogsAtExit logsAtExit;
        QKLoggerManager::sharedInstance()->logWithLevel(QKLoggerLevelError, "before exit");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
