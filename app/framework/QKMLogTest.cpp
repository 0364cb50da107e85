/*
 * Tests the log's level masks, its placeholder formatting and the path of a callback from
 * QKMConfig to QKMLog. Config and log are process-wide singletons, so tests that change them save
 * the old level or callback and put it back at the end. A new test here has to do the same, or
 * later ones run with its settings.
 */
#include "app/framework/QKMLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/framework/QKMConfig.h"
#include "app/framework/QKMediatorConstant.h"
#include "testing/QKMLogRecorder.h"

namespace {

TEST(QKMLogTest, LevelMasksPassTheirTypeAndEveryMoreSevereOne) {
  struct Case {
    const char* level;
    std::vector<int64_t> passes;
  };
  const std::vector<int64_t> all = {QKMLogTypeError, QKMLogTypeWarning, QKMLogTypeInfo,
                                    QKMLogTypeDebug, QKMLogTypeVerbose};
  // Passed types are listed in the order the loop logs them, since the vectors are compared
  // element by element. The last two rows have no level of that name and expect silence.
  const Case cases[] = {
      {"QKMLogLevelNone", {}},
      {"QKMLogLevelError", {QKMLogTypeError}},
      {"QKMLogLevelWarning", {QKMLogTypeError, QKMLogTypeWarning}},
      {"QKMLogLevelInfo", {QKMLogTypeError, QKMLogTypeWarning, QKMLogTypeInfo}},
      {"QKMLogLevelDebug", {QKMLogTypeError, QKMLogTypeWarning, QKMLogTypeInfo, QKMLogTypeDebug}},
      {"QKMLogLevelVerbose", all},
      {"QKMLogLevelAll", all},
      {"NoSuchLevel", {}},
      {"", {}},
  };
  qktest::QKMLogRecorder recorder;
  auto& config = QKMConfig::sharedInstance();
  const int64_t saved = config.logLevel();
  for (const auto& c : cases) {
    config.setLogLevelWithString(c.level);
    recorder.messages.clear();
    QKMLog::logErrorWithFormat("e");
    QKMLog::logWarningWithFormat("w");
    QKMLog::logInfoWithFormat("i");
    QKMLog::logDebugWithFormat("d");
    QKMLog::logVerboseWithFormat("v");
    std::vector<int64_t> passed;
    for (const auto& m : recorder.messages) passed.push_back(m.first);
    EXPECT_EQ(passed, c.passes) << c.level;
    EXPECT_EQ(QKMLog::sharedInstance().logLevel(), config.logLevel()) << c.level;
  }
  config.setLogLevel(saved);
}

TEST(QKMLogTest, FormatFillsObjectPlaceholdersInOrder) {
  EXPECT_EQ(QKMLog::format("注册service = %@, %@", {"QKFooProtocol", "QKFoo"}),
            "注册service = QKFooProtocol, QKFoo");
  EXPECT_EQ(QKMLog::format("100%% %@", {3}), "100% 3");
  // The first "(null)" is the description of an empty value, the second stands for an argument
  // that is not there.
  EXPECT_EQ(QKMLog::format("%@ and %@", {platform::Value()}), "(null) and (null)");
  EXPECT_EQ(QKMLog::format("trailing %", {}), "trailing %");
}

TEST(QKMLogTest, MessagesWithoutACallbackAreDropped) {
  auto& log = QKMLog::sharedInstance();
  // auto copies the callback out of the returned reference, so it outlives the replacement below.
  auto savedBlock = log.customLogBlock();
  auto savedLevel = log.logLevel();
  log.setCustomLogBlock(nullptr);
  log.setLogLevel(QKMLogLevelAll);
  QKMLog::logErrorWithFormat("nobody hears %@", 1);
  // Nothing is kept for a callback installed later: it hears only what comes after it.
  std::vector<std::string> heard;
  log.setCustomLogBlock([&](int64_t, const std::string& text) { heard.push_back(text); });
  QKMLog::logErrorWithFormat("somebody hears %@", 2);
  EXPECT_EQ(heard, std::vector<std::string>{"somebody hears 2"});
  // The installed lambda refers to the local vector and must not stay in the log after this test.
  log.setCustomLogBlock(savedBlock);
  log.setLogLevel(savedLevel);
}

TEST(QKMConfigTest, TheCallbackGoesToTheLogOnly) {
  auto& log = QKMLog::sharedInstance();
  auto saved = log.customLogBlock();
  bool called = false;
  QKMConfig::sharedInstance().setCustomLogBlock(
      [&](int64_t, const std::string&) { called = true; });
  EXPECT_FALSE(QKMConfig::sharedInstance().customLogBlock());
  ASSERT_TRUE(log.customLogBlock());
  log.customLogBlock()(QKMLogTypeError, "x");
  EXPECT_TRUE(called);

  QKMConfig::sharedInstance().setCustomLogBlock(nullptr);  // ignored
  EXPECT_TRUE(log.customLogBlock());
  log.setCustomLogBlock(saved);
}

TEST(QKMediatorConstantTest, AllIsEveryBitButTheSign) {
  const auto& levels = QKMediatorConstant::logLevelDictionary();
  EXPECT_EQ(levels.size(), 7u);
  EXPECT_EQ(levels.at("QKMLogLevelAll"), INT64_MAX);
  // 15 is 1 + 2 + 4 + 8, error through debug; verbose, 16, stays out.
  EXPECT_EQ(levels.at("QKMLogLevelDebug"), 15);
}

}  // namespace
