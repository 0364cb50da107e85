#include "foundation/util/QKUserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

namespace fs = std::filesystem;
using platform::NSPropertyListSerialization;
using SuiteName = QKUserDefaults::SuiteName;

constexpr const char* kSuite = "qk.defaults.test";

fs::path fileOf(const SuiteName& suite) {
  return platform::AppDirectories::library() / "Preferences" /
         (suite.value_or("com.vantorhalvex.client") + ".plist");
}

// What the store's file holds now.
Json onDisk(const SuiteName& suite) {
  std::ifstream in(fileOf(suite), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return NSPropertyListSerialization::propertyListWithData(bytes).value_or(Json());
}

// Every test starts from empty stores.
class QKUserDefaultsTest : public testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }

  static void clear() {
    platform::NSUserDefaults::resetStandardUserDefaults();
    fs::remove(fileOf(std::nullopt));
    fs::remove(fileOf(kSuite));
  }
};

template <class T>
Json jsonOf(const std::optional<T>& value) {
  if (!value) return Json("<none>");
  if constexpr (std::is_same_v<T, QKUserDefaults::Data>) {
    return Json::binary(*value);
  } else {
    return Json(*value);
  }
}

// Every reader with a default, as a row: what it reads with its first
// default, what with a different one, and the first default as stored.
struct DefaultCase {
  const char* kind;
  std::function<Json(const std::string& key, const SuiteName&)> readFirst;
  std::function<Json(const std::string& key, const SuiteName&)> readOther;
  Json stored;
};

std::vector<DefaultCase> defaultCases() {
  using Q = QKUserDefaults;
  const double singleTenth = static_cast<double>(0.1f);
  const Q::Data bytes = {1, 2, 3};
  return {
      {"object",
       [](auto& k, auto& s) {
         return jsonOf(Q::qk_objectForKey(k, Json{{"a", 1}}, s));
       },
       [](auto& k, auto& s) { return jsonOf(Q::qk_objectForKey(k, Json("other"), s)); },
       Json{{"a", 1}}},
      {"integer", [](auto& k, auto& s) { return Json(Q::qk_integerForKey(k, 7, s)); },
       [](auto& k, auto& s) { return Json(Q::qk_integerForKey(k, 9, s)); }, Json(7)},
      {"bool", [](auto& k, auto& s) { return Json(Q::qk_boolForKey(k, true, s)); },
       [](auto& k, auto& s) { return Json(Q::qk_boolForKey(k, false, s)); }, Json(true)},
      {"float", [](auto& k, auto& s) { return Json(Q::qk_floatForKey(k, 0.1, s)); },
       [](auto& k, auto& s) { return Json(Q::qk_floatForKey(k, 0.5, s)); }, Json(singleTenth)},
      {"string", [](auto& k, auto& s) { return jsonOf(Q::qk_stringForKey(k, "first", s)); },
       [](auto& k, auto& s) { return jsonOf(Q::qk_stringForKey(k, "second", s)); }, Json("first")},
      {"data", [bytes](auto& k, auto& s) { return jsonOf(Q::qk_dataForKey(k, bytes, s)); },
       [](auto& k, auto& s) { return jsonOf(Q::qk_dataForKey(k, Q::Data{9}, s)); },
       Json::binary(bytes)},
      {"array",
       [](auto& k, auto& s) {
         return jsonOf(Q::qk_arrayForKey(k, Json::array({1, "x"}), s));
       },
       [](auto& k, auto& s) { return jsonOf(Q::qk_arrayForKey(k, Json::array(), s)); },
       Json::array({1, "x"})},
      {"dictionary",
       [](auto& k, auto& s) {
         return jsonOf(Q::qk_dictionaryForKey(k, Json{{"k", "v"}}, s));
       },
       [](auto& k, auto& s) { return jsonOf(Q::qk_dictionaryForKey(k, Json::object(), s)); },
       Json{{"k", "v"}}},
  };
}

TEST_F(QKUserDefaultsTest, ReadersWithADefaultStoreItOnTheFirstRead) {
  for (const SuiteName& suite : {SuiteName(), SuiteName(kSuite)}) {
    for (const auto& c : defaultCases()) {
      SCOPED_TRACE(std::string(c.kind) + " in " + suite.value_or("the standard store"));
      const std::string key = std::string("first.read.") + c.kind;
      ASSERT_EQ(QKUserDefaults::qk_objectForKeyWithSuiteName(key, suite), std::nullopt);

      EXPECT_EQ(c.readFirst(key, suite), c.stored);
      EXPECT_EQ(QKUserDefaults::qk_objectForKeyWithSuiteName(key, suite), c.stored);
      EXPECT_EQ(onDisk(suite)[key], c.stored);
      // A later default does not replace the stored one.
      EXPECT_EQ(c.readOther(key, suite), c.stored);
      EXPECT_EQ(QKUserDefaults::qk_objectForKeyWithSuiteName(key, suite), c.stored);
    }
  }
}

TEST_F(QKUserDefaultsTest, StoredValueOfAnotherKindIsReadThroughTheConversion) {
  using Q = QKUserDefaults;
  struct Case {
    Json stored;
    std::function<Json(const std::string& key)> read;
    Json expected;
  };
  const Case cases[] = {
      {5, [](auto& k) { return jsonOf(Q::qk_stringForKey(k, "default")); }, "5"},
      {2.5, [](auto& k) { return jsonOf(Q::qk_stringForKey(k, "default")); }, "2.5"},
      {"12", [](auto& k) { return Json(Q::qk_integerForKey(k, 9)); }, 12},
      {"abc", [](auto& k) { return Json(Q::qk_integerForKey(k, 9)); }, 0},
      {"NO", [](auto& k) { return Json(Q::qk_boolForKey(k, true)); }, false},
      {"0.25", [](auto& k) { return Json(Q::qk_floatForKey(k, 1.0)); }, 0.25},
      {"text", [](auto& k) { return jsonOf(Q::qk_arrayForKey(k, Json::array({1}))); }, "<none>"},
      {Json::array({1}), [](auto& k) { return jsonOf(Q::qk_dataForKey(k, Q::Data{1})); }, "<none>"},
      {Json::array({1}), [](auto& k) { return jsonOf(Q::qk_dictionaryForKey(k, Json::object())); },
       "<none>"},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    const std::string key = "other.kind." + std::to_string(row++);
    ASSERT_TRUE(Q::qk_setObject(c.stored, key));
    EXPECT_EQ(c.read(key), c.expected);
    EXPECT_EQ(Q::qk_objectForKey(key), c.stored);
  }
}

TEST_F(QKUserDefaultsTest, WritersSaveAtOnceAndNoValueRemovesTheKey) {
  const SuiteName suite = kSuite;
  ASSERT_TRUE(QKUserDefaults::qk_setInteger(-3, "write.integer", suite));
  ASSERT_TRUE(QKUserDefaults::qk_setBool(true, "write.bool", suite));
  ASSERT_TRUE(QKUserDefaults::qk_setString("text", "write.string", suite));
  ASSERT_TRUE(QKUserDefaults::qk_setData(QKUserDefaults::Data{0, 255}, "write.data", suite));
  ASSERT_TRUE(QKUserDefaults::qk_setArray(Json::array({"a"}), "write.array", suite));
  ASSERT_TRUE(QKUserDefaults::qk_setDictionary(Json{{"n", 1}}, "write.dictionary", suite));
  EXPECT_EQ(onDisk(suite), (Json{{"write.integer", -3},
                                 {"write.bool", true},
                                 {"write.string", "text"},
                                 {"write.data", Json::binary({0, 255})},
                                 {"write.array", Json::array({"a"})},
                                 {"write.dictionary", Json{{"n", 1}}}}));

  EXPECT_TRUE(QKUserDefaults::qk_setObject(std::nullopt, "write.integer", suite));
  EXPECT_TRUE(QKUserDefaults::qk_setString(std::nullopt, "write.string", suite));
  EXPECT_TRUE(QKUserDefaults::qk_setData(std::nullopt, "write.data", suite));
  EXPECT_TRUE(QKUserDefaults::qk_removeObjectForKey("write.bool", suite));
  EXPECT_EQ(QKUserDefaults::qk_objectForKeyWithSuiteName("write.integer", suite), std::nullopt);
  EXPECT_EQ(QKUserDefaults::qk_stringForKeyWithSuiteName("write.string", suite), std::nullopt);
  EXPECT_EQ(onDisk(suite),
            (Json{{"write.array", Json::array({"a"})}, {"write.dictionary", Json{{"n", 1}}}}));

  // The standard store saves at once too.
  ASSERT_TRUE(QKUserDefaults::qk_setInteger(5, "write.standard"));
  EXPECT_EQ(onDisk(std::nullopt)["write.standard"], 5);
  ASSERT_TRUE(QKUserDefaults::qk_removeObjectForKey("write.standard"));
  EXPECT_FALSE(onDisk(std::nullopt).contains("write.standard"));
}

TEST_F(QKUserDefaultsTest, FloatsComeBackInSinglePrecision) {
  ASSERT_TRUE(QKUserDefaults::qk_setFloat(0.1, "float.tenth"));
  EXPECT_EQ(QKUserDefaults::qk_floatForKey("float.tenth"), static_cast<double>(0.1f));
  EXPECT_NE(QKUserDefaults::qk_floatForKey("float.tenth"), 0.1);
}

TEST_F(QKUserDefaultsTest, SuiteKeepsItsValuesApartFromTheStandardStore) {
  ASSERT_TRUE(QKUserDefaults::qk_setString("standard", "apart"));
  ASSERT_TRUE(QKUserDefaults::qk_setString("suite", "apart", kSuite));
  EXPECT_EQ(QKUserDefaults::qk_stringForKey("apart"), "standard");
  EXPECT_EQ(QKUserDefaults::qk_stringForKeyWithSuiteName("apart", kSuite), "suite");
  ASSERT_TRUE(QKUserDefaults::qk_removeObjectForKey("apart", kSuite));
  EXPECT_EQ(QKUserDefaults::qk_stringForKey("apart"), "standard");
}

TEST_F(QKUserDefaultsTest, SuiteStoreIsReadAfreshOnEveryCall) {
  ASSERT_TRUE(QKUserDefaults::qk_setInteger(11, "afresh", kSuite));
  // Nothing holds the suite between calls: a change made to the file since
  // is what the next call reads.
  Json edited = onDisk(kSuite);
  edited["afresh"] = 12;
  auto data = *NSPropertyListSerialization::dataWithPropertyList(
      edited, NSPropertyListSerialization::Format::Binary);
  std::ofstream(fileOf(kSuite), std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  EXPECT_EQ(QKUserDefaults::qk_integerForKey("afresh", 0, kSuite), 12);
}

TEST_F(QKUserDefaultsTest, RefusedValuesAndSuitesReportFailureAndChangeNothing) {
  ASSERT_TRUE(QKUserDefaults::qk_setString("kept", "refused"));
  EXPECT_FALSE(QKUserDefaults::qk_setObject(Json(nullptr), "refused"));
  EXPECT_FALSE(QKUserDefaults::qk_setDictionary(Json{{"reply", nullptr}}, "refused"));
  EXPECT_FALSE(QKUserDefaults::qk_setFloat(1e300, "refused"));  // no finite float
  EXPECT_EQ(QKUserDefaults::qk_stringForKey("refused"), "kept");
  EXPECT_EQ(onDisk(std::nullopt)["refused"], "kept");

  const SuiteName hostile = "../../escape";
  EXPECT_FALSE(QKUserDefaults::qk_setInteger(1, "k", hostile));
  EXPECT_EQ(QKUserDefaults::qk_integerForKey("k", 5, hostile), 0);
  EXPECT_EQ(QKUserDefaults::qk_stringForKey("k", "default", hostile), std::nullopt);
  EXPECT_FALSE(QKUserDefaults::qk_removeObjectForKey("k", hostile));
  EXPECT_FALSE(fs::exists(platform::AppDirectories::home() / "escape.plist"));
}

}  // namespace
