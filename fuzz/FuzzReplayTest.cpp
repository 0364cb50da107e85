/*
 * Replays stored inputs through the fuzz targets linked into an ordinary gtest program. Targets
 * register during static initialization, before a test runs; one test compares their names with
 * the expected list, and a parameterized one feeds each file of a target's folder to its function.
 * A broken invariant aborts the whole program instead of failing a single test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

// Every target, each with its corpus folder.
const char* const kTargets[] = {
    "plist", "strings",   "xml_dictionary", "event_xml", "config", "json",
    "url",   "encodings", "validators",     "date",      "image",  "html",
};

TEST(FuzzTargetsTest, EveryTargetIsReplayed) {
  std::set<std::string> registered;
  for (const auto& target : qk_fuzz::targets()) registered.insert(target.name);
  EXPECT_EQ(registered, std::set<std::string>(std::begin(kTargets), std::end(kTargets)));
}

class FuzzReplayTest : public testing::TestWithParam<const char*> {};

// The seeds, the hostile inputs the readers were fixed for, and what fuzzing
// found: each reads without a crash, a sanitizer report or a leak.
TEST_P(FuzzReplayTest, CorpusReadsSafely) {
  const std::string name = GetParam();
  const auto& all = qk_fuzz::targets();
  auto target = std::find_if(all.begin(), all.end(), [&](const auto& t) { return t.name == name; });
  // This has to stop the test, because target is dereferenced below.
  ASSERT_NE(target, all.end()) << name << " is not linked in";
  const fs::path folder = fs::path(QK_FUZZ_CORPUS) / name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes replays run in the same sequence.
  std::sort(inputs.begin(), inputs.end());
  // Without this, an empty folder would pass with nothing replayed.
  ASSERT_FALSE(inputs.empty()) << folder << " holds no input";
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.string());
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(in.bad());
    target->fuzzOne(data.data(), data.size());
  }
}

// The target's name becomes the test's suffix, so it may hold only letters, digits and
// underscores, as event_xml does.
INSTANTIATE_TEST_SUITE_P(Corpus,
                         FuzzReplayTest,
                         testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
