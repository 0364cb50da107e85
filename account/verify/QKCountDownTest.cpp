#include "account/verify/QKCountDown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"

namespace countdown_test {

// The reports of a countdown as "changed 59" and "complete 60 yes".
struct Reports {
  std::vector<std::string> seen;
  void attach(QKCountDown& countDown) {
    countDown.setCountChangedBlock([this](double, double rest) {
      seen.push_back("changed " + std::to_string(static_cast<int>(rest)));
    });
    countDown.setCountCompleteBlock([this](double total, bool complete) {
      seen.push_back("complete " + std::to_string(static_cast<int>(total)) +
                     (complete ? " yes" : " no"));
    });
  }
  std::vector<std::string> take() { return std::exchange(seen, {}); }
};

using Seen = std::vector<std::string>;

class QKCountDownTest : public ::testing::Test {
 protected:
  void TearDown() override { qktest::pumpUntilIdle(); }
  platform::ManualClock clock_;
  Reports reports_;
};

// T seconds: T - 1 twice at start, 1 at T - 2 s, the end at T - 1 s with
// the rest back at T; nothing more after it.
TEST_F(QKCountDownTest, SixtySecondsEndFiftyNineSecondsAfterTheStart) {
  auto countDown = QKCountDown::countDownWithTotalSecends(60);
  reports_.attach(*countDown);
  countDown->start();
  EXPECT_EQ(reports_.take(), (Seen{"changed 59", "changed 59"}));
  EXPECT_TRUE(countDown->isCounting());

  clock_.advanceSeconds(1);
  EXPECT_EQ(reports_.take(), (Seen{"changed 58"}));
  clock_.advanceSeconds(57);
  auto seen = reports_.take();
  ASSERT_EQ(seen.size(), 57u);
  EXPECT_EQ(seen.back(), "changed 1");
  EXPECT_TRUE(countDown->isCounting());

  clock_.advanceSeconds(1);
  EXPECT_EQ(reports_.take(), (Seen{"complete 60 yes"}));
  EXPECT_FALSE(countDown->isCounting());
  EXPECT_EQ(countDown->restOfSecends(), 60);
  clock_.advanceSeconds(5);
  EXPECT_TRUE(reports_.take().empty());
}

TEST_F(QKCountDownTest, StartWhileCountingAndStopInEitherState) {
  auto countDown = QKCountDown::countDownWithTotalSecends(5);
  reports_.attach(*countDown);

  // Idle: the end is still reported, the rest untouched.
  countDown->stop();
  EXPECT_EQ(reports_.take(), (Seen{"complete 5 no"}));
  EXPECT_EQ(countDown->restOfSecends(), 5);

  countDown->start();
  clock_.advanceSeconds(1);
  reports_.take();
  countDown->start();  // no extra report, no second timer
  EXPECT_TRUE(reports_.take().empty());
  clock_.advanceSeconds(1);
  EXPECT_EQ(reports_.take(), (Seen{"changed 2"}));

  countDown->stop();
  EXPECT_EQ(reports_.take(), (Seen{"complete 5 no"}));
  EXPECT_EQ(countDown->restOfSecends(), 5);
  clock_.advanceSeconds(10);
  EXPECT_TRUE(reports_.take().empty());

  // An idle countdown counts the full total again.
  countDown->start();
  EXPECT_EQ(reports_.take(), (Seen{"changed 4", "changed 4"}));
}

TEST_F(QKCountDownTest, ACountdownReleasedWhileRunningCallsNothingMore) {
  auto countDown = QKCountDown::countDownWithTotalSecends(10);
  reports_.attach(*countDown);
  countDown->start();
  reports_.take();
  countDown.reset();
  clock_.advanceSeconds(12);
  EXPECT_TRUE(reports_.take().empty());
}

TEST_F(QKCountDownTest, TheRegistryKeepsOneCountdownPerKeyUntilRemoved) {
  auto& registry = QKCountDownManager::manager();
  auto first = registry.countDownWithKey("registry-test", 90);
  EXPECT_EQ(first, registry.countDownWithKey("registry-test", 30));
  EXPECT_EQ(first->totalSecends(), 90);
  EXPECT_EQ(registry.countDownWithKey("registry-test-default")->totalSecends(), 60);

  reports_.attach(*first);
  first->start();
  clock_.advanceSeconds(3);
  reports_.take();
  // Found again while running: it keeps its remaining seconds.
  EXPECT_EQ(registry.countDownWithKey("registry-test")->restOfSecends(), 86);

  registry.removeCountDownWithKey("registry-test");
  EXPECT_EQ(reports_.take(), (Seen{"complete 90 no"}));
  auto fresh = registry.countDownWithKey("registry-test", 30);
  EXPECT_NE(fresh, first);
  EXPECT_FALSE(fresh->isCounting());
  EXPECT_EQ(fresh->totalSecends(), 30);

  registry.removeCountDownWithKey("registry-test");
  registry.removeCountDownWithKey("registry-test-default");
  registry.removeCountDownWithKey("absent");  // nothing to do
}

// A send-code count keyed by its operation and phone number, still running
// when the app is killed, goes on after the relaunch: no second code before
// it ends. The number itself is kept nowhere; a count removed, or one whose
// end has passed, starts nothing.
TEST_F(QKCountDownTest, ARunningKeyedCountGoesOnAfterARelaunch) {
  auto& registry = QKCountDownManager::manager();
  const std::string key = "sms-code:+8613800000000";
  registry.countDownWithKey(key, 60)->start();
  registry.forgetAllForTesting();

  auto again = registry.countDownWithKey(key, 60);
  EXPECT_TRUE(again->isCounting());
  EXPECT_GE(again->restOfSecends(), 58);
  EXPECT_LE(again->restOfSecends(), 59);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::AppDirectories::home())) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(qktest::readFile(entry.path()).value_or("").find("13800000000"), std::string::npos)
        << entry.path();
  }

  registry.removeCountDownWithKey(key);
  registry.forgetAllForTesting();
  EXPECT_FALSE(registry.countDownWithKey(key, 60)->isCounting());

  // Ended before the relaunch: its kept end goes with it.
  auto shortCount = registry.countDownWithKey("short", 2);
  shortCount->start();
  clock_.advanceSeconds(2);
  EXPECT_FALSE(shortCount->isCounting());
  registry.forgetAllForTesting();
  EXPECT_FALSE(registry.countDownWithKey("short", 2)->isCounting());
  registry.removeCountDownWithKey(key);
  registry.removeCountDownWithKey("short");
}

}  // namespace countdown_test
