/*
 * Runs the preferences store against real property lists in the app's Preferences folder, checking
 * both what the readers answer and what the file on disk holds. Most tests take a new suite name,
 * write through the setters, then read the file directly or through a second object. Objects of
 * one suite share their values in memory, so a test that wants a true reread must first let go of
 * the objects it holds. The standard store and the registration domain are shared by the whole
 * process, so tests touching them use key names of their own. Some tests put broken files or a
 * folder in the store's place to drive its recovery.
 */
#include "platform/foundation/NSUserDefaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "testing/Files.h"

namespace {

namespace fs = std::filesystem;
using platform::NSPropertyListSerialization;
using platform::NSUserDefaults;
using qktest::writeFile;

// Each test works on suites of its own.
std::string freshSuite() {
  // Atomic, so that two callers can never draw the same number; the names run "test.suite.0",
  // "test.suite.1" and so on within one process.
  static std::atomic<int> next{0};
  return "test.suite." + std::to_string(next++);
}

// Has to follow the store's own naming, because tests use this path to inspect, damage or replace
// the file behind the store's back.
fs::path fileOf(const std::string& name) {
  return platform::AppDirectories::library() / "Preferences" / (name + ".plist");
}

// A file that gives no contents comes back as empty text, so a comparison with the expected bytes
// fails instead of the test stopping on an empty optional.
std::string contentsOf(const fs::path& path) {
  return qktest::readFile(path).value_or("");
}

std::optional<Json> plistOf(const fs::path& path) {
  std::string bytes = contentsOf(path);
  return NSPropertyListSerialization::propertyListWithData(
      std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Files of the Preferences folder whose names begin with the prefix.
std::vector<fs::path> filesStartingWith(const std::string& prefix) {
  std::vector<fs::path> found;
  // "x" need not exist; it only leads to the folder. Callers pass the suite with ".plist." after
  // it, so that "test.suite.1" does not also match the files of "test.suite.10". The order of the
  // results is unspecified.
  for (const auto& entry : fs::directory_iterator(fileOf("x").parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

TEST(NSUserDefaultsTest, TypedReadersConvertAsThePlatformDoes) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    Json stored;
    std::optional<std::string> text;
    int64_t integer;
    double real;
    bool boolean;
  };
  // Rows worth knowing: 1e300 does not fit an integer and is clamped to the largest one. The text
  // "1e3" reads as integer 1, since integer reading stops at the "e", but as real 1000. The number
  // 0.1 is true because it is not zero, while the text "0.5" is false because its integer reading
  // is 0. Collections and data give no text and read as zero.
  const Case cases[] = {
      {5, "5", 5, 5, true},
      {0, "0", 0, 0, false},
      {-12, "-12", -12, -12, true},
      {3.75, "3.75", 3, 3.75, true},
      {-0.5, "-0.5", 0, -0.5, true},
      {0.1, "0.1", 0, 0.1, true},
      {1e300, "1e+300", kMax, 1e300, true},
      {true, "1", 1, 1, true},
      {false, "0", 0, 0, false},
      {"42", "42", 42, 42, true},
      {"  -7apples", "  -7apples", -7, -7, true},
      {"3.9", "3.9", 3, 3.9, true},
      {"0.5", "0.5", 0, 0.5, false},
      {"1e3", "1e3", 1, 1000, true},
      {"99999999999999999999", "99999999999999999999", kMax, 1e20, true},
      {"-99999999999999999999", "-99999999999999999999", std::numeric_limits<int64_t>::min(), -1e20,
       true},
      {"0x10", "0x10", 0, 0, false},
      {"YES", "YES", 0, 0, true},
      {"yes", "yes", 0, 0, true},
      {"True", "True", 0, 0, true},
      {"NO", "NO", 0, 0, false},
      {"abc", "abc", 0, 0, false},
      {"", "", 0, 0, false},
      {"nan", "nan", 0, 0, false},
      {Json::array({1}), std::nullopt, 0, 0, false},
      {Json::object({{"a", 1}}), std::nullopt, 0, 0, false},
      {Json::binary({1, 2}), std::nullopt, 0, 0, false},
  };
  auto defaults = NSUserDefaults::initWithSuiteName(freshSuite());
  // One key serves all rows, so each round also replaces a value of another kind left by the row
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    ASSERT_TRUE(defaults->setObject(c.stored, "key"));
    EXPECT_EQ(defaults->stringForKey("key"), c.text);
    EXPECT_EQ(defaults->integerForKey("key"), c.integer);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("key"), c.real);
    EXPECT_FLOAT_EQ(defaults->floatForKey("key"), static_cast<float>(c.real));
    EXPECT_EQ(defaults->boolForKey("key"), c.boolean);
  }
  // With the key gone, the number and boolean readers answer 0 and NO, just as for a stored zero;
  // only the optional results tell the two apart.
  defaults->removeObjectForKey("key");
  EXPECT_EQ(defaults->objectForKey("key"), std::nullopt);
  EXPECT_EQ(defaults->stringForKey("key"), std::nullopt);
  EXPECT_EQ(defaults->integerForKey("key"), 0);
  EXPECT_EQ(defaults->doubleForKey("key"), 0);
  EXPECT_FALSE(defaults->boolForKey("key"));
}

TEST(NSUserDefaultsTest, CollectionAndDataReadersAnswerOnlyTheirOwnKind) {
  auto defaults = NSUserDefaults::initWithSuiteName(freshSuite());
  const Json array = Json::array({1, "two"});
  const Json dictionary = Json::object({{"k", Json::array({true})}});
  const std::vector<uint8_t> bytes = {0, 1, 255};
  defaults->setObject(array, "array");
  defaults->setObject(dictionary, "dictionary");
  defaults->setObject(Json::binary(bytes), "data");
  defaults->setObject("text", "text");

  EXPECT_EQ(defaults->arrayForKey("array"), array);
  EXPECT_EQ(defaults->dictionaryForKey("dictionary"), dictionary);
  EXPECT_EQ(defaults->dataForKey("data"), bytes);
  // Each list leaves out the reader's own kind and adds a key that was never set: a wrong kind and
  // a missing key give the same empty answer.
  for (const char* other : {"dictionary", "data", "text", "absent"}) {
    EXPECT_EQ(defaults->arrayForKey(other), std::nullopt) << other;
  }
  for (const char* other : {"array", "data", "text", "absent"}) {
    EXPECT_EQ(defaults->dictionaryForKey(other), std::nullopt) << other;
  }
  for (const char* other : {"array", "dictionary", "text", "absent"}) {
    EXPECT_EQ(defaults->dataForKey(other), std::nullopt) << other;
  }
}

TEST(NSUserDefaultsTest, ChangesReachTheFileAndANewInstanceReadsThem) {
  const std::string suite = freshSuite();
  const Json values = {{"int", 7},
                       {"text", "héllo"},
                       {"bool", true},
                       {"real", 2.5},
                       {"list", Json::array({1, "a"})},
                       {"data", Json::binary({9, 8})}};
  {
    // The inner scope ends this object before the suite is opened again. Were it still alive, the
    // second object would share its values in memory and prove nothing about the file.
    auto defaults = NSUserDefaults::initWithSuiteName(suite);
    for (const auto& [key, value] : values.items()) ASSERT_TRUE(defaults->setObject(value, key));
    defaults->setObject("gone", "removed");
    defaults->removeObjectForKey("removed");
    // Written at once, without a synchronize().
    EXPECT_EQ(plistOf(fileOf(suite)), values);
  }
  EXPECT_TRUE(filesStartingWith(suite + ".plist.tmp").empty());

  auto reopened = NSUserDefaults::initWithSuiteName(suite);
  for (const auto& [key, value] : values.items()) {
    EXPECT_EQ(reopened->objectForKey(key), value) << key;
  }
  EXPECT_EQ(reopened->objectForKey("removed"), std::nullopt);
}

TEST(NSUserDefaultsTest, StandardStoreIsNamedAfterTheBundleAndOutlivesAReset) {
  auto standard = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(NSUserDefaults::standardUserDefaults(), standard);
  ASSERT_TRUE(standard->setInteger(41, "standard.answer"));
  // No suite name is the app's own store too.
  EXPECT_EQ(NSUserDefaults::initWithSuiteName(std::nullopt)->integerForKey("standard.answer"), 41);
  auto file = fileOf("com.vantorhalvex.client");
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ((*plistOf(file))["standard.answer"], 41);

  // Both holders of the standard object must let go, this pointer and the one the class keeps;
  // otherwise the old values stay in memory and the edit below goes unseen.
  standard.reset();
  NSUserDefaults::resetStandardUserDefaults();
  auto edited = *plistOf(file);
  edited["standard.answer"] = 42;  // only a fresh read sees this
  auto data = *NSPropertyListSerialization::dataWithPropertyList(
      edited, NSPropertyListSerialization::Format::Binary);
  writeFile(file, std::string(data.begin(), data.end()));
  EXPECT_EQ(NSUserDefaults::standardUserDefaults()->integerForKey("standard.answer"), 42);
  // Later tests use the same standard file, so the key is taken out again.
  NSUserDefaults::standardUserDefaults()->removeObjectForKey("standard.answer");
}

TEST(NSUserDefaultsTest, SuitesAreKeptApart) {
  auto one = NSUserDefaults::initWithSuiteName(freshSuite());
  auto two = NSUserDefaults::initWithSuiteName(freshSuite());
  auto standard = NSUserDefaults::standardUserDefaults();
  one->setObject("one", "apart.key");
  two->setObject("two", "apart.key");
  EXPECT_EQ(one->stringForKey("apart.key"), "one");
  EXPECT_EQ(two->stringForKey("apart.key"), "two");
  EXPECT_EQ(standard->objectForKey("apart.key"), std::nullopt);
}

TEST(NSUserDefaultsTest, RefusesSuiteNamesThatAreNotPlainFileNames) {
  // The explicit length 6 keeps the NUL and what follows it; without it the text would end at
  // "nul", which is an acceptable name.
  for (const std::string& name :
       {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
        std::string("../escape"), std::string("/abs"), std::string("nul\0in", 6)}) {
    EXPECT_EQ(NSUserDefaults::initWithSuiteName(name), nullptr) << name;
  }
  // Inside Preferences, "../escape" would lead to this path one folder up.
  EXPECT_FALSE(fs::exists(platform::AppDirectories::library() / "escape.plist"));
  EXPECT_NE(NSUserDefaults::initWithSuiteName("group.with-dots_and spaces"), nullptr);
}

TEST(NSUserDefaultsTest, UnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
  auto arrayPlist = *NSPropertyListSerialization::dataWithPropertyList(
      Json::array({1}), NSPropertyListSerialization::Format::XML);
  // A binary list of one dictionary whose key is the UTF-16 text "a\0b".
  const std::string nulKey(
      "bplist00\xD1\x01\x02\x63\x00\x61\x00\x00\x00\x62\x51\x76\x08\x0B\x12"
      "\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x14",
      55);
  // The serialized array is a valid property list and is still set aside, because the top level
  // has to be a dictionary. The explicit lengths keep zero bytes inside the texts.
  for (const std::string& bad :
       {std::string("not a property list"), std::string(), std::string("bplist00\x01\x02", 10),
        std::string(arrayPlist.begin(), arrayPlist.end()), nulKey}) {
    SCOPED_TRACE(bad);
    const std::string suite = freshSuite();
    writeFile(fileOf(suite), bad);

    auto defaults = NSUserDefaults::initWithSuiteName(suite);
    EXPECT_EQ(defaults->objectForKey("anything"), std::nullopt);
    auto aside = filesStartingWith(suite + ".plist.corrupt");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(contentsOf(aside[0]), bad);

    // The first write after the recovery makes a new file under the original name and must leave
    // the one set aside as it was.
    ASSERT_TRUE(defaults->setBool(true, "fresh"));
    EXPECT_EQ(plistOf(fileOf(suite)), Json({{"fresh", true}}));
    EXPECT_EQ(contentsOf(aside[0]), bad);
  }
}

TEST(NSUserDefaultsTest, SecondCorruptFileDoesNotReplaceTheFirstSetAside) {
  const std::string suite = freshSuite();
  writeFile(fileOf(suite), "first");
  // The returned object dies at the end of the statement. That lets the next call read the file
  // afresh and meet the second corrupt content.
  NSUserDefaults::initWithSuiteName(suite);
  writeFile(fileOf(suite), "second");
  NSUserDefaults::initWithSuiteName(suite);
  auto aside = filesStartingWith(suite + ".plist.corrupt");
  ASSERT_EQ(aside.size(), 2u);
  // Folder order is unspecified, so the two are only compared with each other: different contents
  // mean that neither replaced the other.
  EXPECT_NE(contentsOf(aside[0]), contentsOf(aside[1]));
}

TEST(NSUserDefaultsTest, ValuesWithoutPropertyListFormChangeNothing) {
  const std::string suite = freshSuite();
  auto defaults = NSUserDefaults::initWithSuiteName(suite);
  ASSERT_TRUE(defaults->setObject("kept", "key"));
  const Json refused[] = {
      Json(nullptr),
      Json::object({{"inner", nullptr}}),
      Json::array({1, nullptr}),
      Json(std::nan("")),
      Json(std::numeric_limits<double>::infinity()),
      Json(std::numeric_limits<uint64_t>::max()),
      Json(std::string("nul\0inside", 10)),
      Json(std::string("\xff\xfe")),
  };
  for (const auto& value : refused) {
    // The replacing error handler is needed for the message: a plain dump() throws on the text
    // that is not UTF-8.
    EXPECT_FALSE(defaults->setObject(value, "key"))
        << value.dump(-1, ' ', false, Json::error_handler_t::replace);
    EXPECT_EQ(defaults->stringForKey("key"), "kept");
  }
  EXPECT_FALSE(defaults->setDouble(std::nan(""), "key"));
  // Keys are held to the same text rule as values, since they are written to the same file.
  EXPECT_FALSE(defaults->setObject(1, std::string("\xff")));

  // The file still takes every later change.
  ASSERT_TRUE(defaults->setInteger(3, "later"));
  EXPECT_EQ(plistOf(fileOf(suite)), Json({{"key", "kept"}, {"later", 3}}));
}

TEST(NSUserDefaultsTest, FailedWriteKeepsTheChangeForSynchronize) {
  const std::string suite = freshSuite();
  auto defaults = NSUserDefaults::initWithSuiteName(suite);
  ASSERT_TRUE(defaults->setInteger(1, "before"));
  // A folder where the file goes makes every write fail, as a full disk would.
  fs::remove(fileOf(suite));
  fs::create_directory(fileOf(suite));

  // True here means that the value was accepted, not that it reached the disk; synchronize() is
  // what reports the failed write.
  EXPECT_TRUE(defaults->setInteger(2, "during"));
  EXPECT_FALSE(defaults->synchronize());
  EXPECT_EQ(defaults->integerForKey("during"), 2);
  EXPECT_TRUE(filesStartingWith(suite + ".plist.tmp").empty());

  // The folder is empty, so remove() can delete it. The write that follows has to bring back
  // "before" too, as its file was deleted above.
  fs::remove(fileOf(suite));
  EXPECT_TRUE(defaults->synchronize());
  defaults.reset();
  auto reopened = NSUserDefaults::initWithSuiteName(suite);
  EXPECT_EQ(reopened->integerForKey("before"), 1);
  EXPECT_EQ(reopened->integerForKey("during"), 2);
}

TEST(NSUserDefaultsTest, RegisteredDefaultsShowThroughAndAreNeverWritten) {
  const std::string suite = freshSuite();
  auto defaults = NSUserDefaults::initWithSuiteName(suite);
  defaults->registerDefaults({{"registered.flag", true}, {"registered.name", "fallback"}});
  EXPECT_TRUE(defaults->boolForKey("registered.flag"));
  // One registration domain for the process.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey("registered.name"), "fallback");

  defaults->setObject("mine", "registered.name");
  EXPECT_EQ(defaults->stringForKey("registered.name"), "mine");
  // Only the stored name is in the file; "registered.flag", readable through the same object, is
  // not.
  EXPECT_EQ(plistOf(fileOf(suite)), Json({{"registered.name", "mine"}}));
  defaults->removeObjectForKey("registered.name");
  EXPECT_EQ(defaults->stringForKey("registered.name"), "fallback");
}

TEST(NSUserDefaultsTest, InstancesOnManyThreadsLoseNoChange) {
  const std::string suite = freshSuite();
  constexpr int kThreads = 8;
  constexpr int kKeys = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing it. The rest is
    // captured by reference, which holds because the threads are joined before the test returns.
    threads.emplace_back([&, t] {
      for (int k = 0; k < kKeys; ++k) {
        // An instance of its own for each change, as callers that open the
        // suite for every call have.
        auto defaults = NSUserDefaults::initWithSuiteName(suite);
        std::string key = std::to_string(t) + "." + std::to_string(k);
        // Key and value belong together: thread 3 with k = 7 writes 307 under "3.7", so a mixed-up
        // value shows as well as a lost one.
        defaults->setInteger(t * 100 + k, key);
        EXPECT_EQ(defaults->integerForKey(key), t * 100 + k);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  auto file = plistOf(fileOf(suite));
  ASSERT_TRUE(file);
  // The 8 threads write 10 distinct keys each, so 80 entries must be in the file; a writer saving
  // a stale copy over another's change would leave fewer.
  EXPECT_EQ(file->size(), static_cast<size_t>(kThreads * kKeys));
  auto reopened = NSUserDefaults::initWithSuiteName(suite);
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeys; ++k) {
      EXPECT_EQ(reopened->integerForKey(std::to_string(t) + "." + std::to_string(k)), t * 100 + k);
    }
  }
}

}  // namespace
