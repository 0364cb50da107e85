#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMEdition.h"
#include "testing/Edition.h"

namespace {

// Twins of one signature that tell which of them answered.
std::string titlePrivate(const std::string& name, int count) {
  return name + " private " + std::to_string(count);
}
std::string titlePublic(const std::string& name, int count) {
  return name + " public " + std::to_string(count);
}

std::vector<std::string> gCalls;
void notePrivate(long level) {
  gCalls.push_back("private " + std::to_string(level));
}
void notePublic(long level) {
  gCalls.push_back("public " + std::to_string(level));
}

// A twin that takes its argument over: the helper must pass it on, not copy.
std::unique_ptr<int> adoptPrivate(std::unique_ptr<int> value) {
  return value;
}

// A wrong pair does not compile; the deduction of the twins' signature
// conflicts:
//   qkm_callEdition(&titlePrivate, &notePublic, 1L);
// and neither do arguments the twins do not take:
//   qkm_callEdition(&titlePrivate, &titlePublic, 3, "x");

struct Case {
  std::optional<std::string> suffix;
  QKMEdition edition;
  // What each kind of pair answers in that edition.
  std::optional<std::string> both;
  std::optional<std::string> privateOnly;
  std::optional<std::string> publicOnly;
  std::vector<std::string> calls;  // of the pair answering nothing
};

const Case kCases[] = {
    {"VersionPrivate",
     QKMEdition::VersionPrivate,
     "a private 2",
     "a private 2",
     std::nullopt,
     {"private 7"}},
    {"VersionPublic",
     QKMEdition::VersionPublic,
     "a public 2",
     std::nullopt,
     "a public 2",
     {"public 7"}},
    {std::nullopt, QKMEdition::None, std::nullopt, std::nullopt, std::nullopt, {}},
    {"", QKMEdition::None, std::nullopt, std::nullopt, std::nullopt, {}},
    // A suffix of no edition of ours calls no twin rather than a wrong one.
    {"VersionTrial", QKMEdition::None, std::nullopt, std::nullopt, std::nullopt, {}},
};

TEST(QKMEditionTest, TheTwinOfTheConfiguredEditionAnswers) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.suffix.value_or("(none)"));
    qktest::EditionScope edition(c.suffix);
    EXPECT_EQ(qkm_edition(), c.edition);
    EXPECT_EQ(qkm_callEdition(&titlePrivate, &titlePublic, "a", 2), c.both);
    EXPECT_EQ(qkm_callEdition(&titlePrivate, qkm_noTwin, "a", 2), c.privateOnly);
    EXPECT_EQ(qkm_callEdition(qkm_noTwin, &titlePublic, "a", 2), c.publicOnly);

    gCalls.clear();
    const bool called = qkm_callEdition(&notePrivate, &notePublic, 7);
    EXPECT_EQ(called, !c.calls.empty());
    EXPECT_EQ(gCalls, c.calls);
  }
}

TEST(QKMEditionTest, ArgumentsReachTheTwinAsItTakesThem) {
  qktest::EditionScope edition("VersionPrivate");
  std::optional<std::unique_ptr<int>> adopted =
      qkm_callEdition(&adoptPrivate, qkm_noTwin, std::make_unique<int>(5));
  ASSERT_TRUE(adopted && *adopted);
  EXPECT_EQ(**adopted, 5);
}

TEST(QKMEditionTest, TheEditionIsReadOnceUntilReadAgain) {
  qktest::EditionScope edition("VersionPrivate");
  ASSERT_EQ(qkm_edition(), QKMEdition::VersionPrivate);

  QKMContext::sharedInstance()->versionString = "VersionPublic";
  EXPECT_EQ(qkm_edition(), QKMEdition::VersionPrivate);
  EXPECT_EQ(qkm_callEdition(&titlePrivate, &titlePublic, "a", 1), "a private 1");

  qkm_resetEditionForTesting();
  EXPECT_EQ(qkm_edition(), QKMEdition::VersionPublic);

  // The read at start takes whatever the suffix is then.
  QKMContext::sharedInstance()->versionString = std::nullopt;
  qkm_readEdition();
  EXPECT_EQ(qkm_edition(), QKMEdition::None);
}

TEST(QKMEditionTest, ThreadsMeetingAnUnreadEditionAgree) {
  qktest::EditionScope edition("VersionPublic");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) {
        if (qkm_edition() != QKMEdition::VersionPublic) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
