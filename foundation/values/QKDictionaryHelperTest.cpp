/*
 * Checks the typed dictionary readers and guarded writers against fixed inputs, mostly literal
 * Json objects and platform dictionaries. The read tests on scalars, numbers and texts share one
 * sample object, which reply() builds afresh for each test, so a test that changes its copy cannot
 * affect another. Many checks pass a default that differs from the value expected, so the result
 * shows whether a value was read or the default was taken. The writer and pop tests compare the
 * whole dictionary afterwards as well as the answer, because a refused call must leave the
 * receiver as it was.
 */
#include "foundation/values/QKDictionaryHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"

namespace {

using platform::Number;

// A reply as servers send it: numbers as texts, texts as numbers, nulls.
Json reply() {
  // Keys name what they hold, with traps: "null" holds the null marker while "nullText" holds the
  // four-letter text, and "huge" is beyond 64 bits. Changing a value here affects several tests at
  // once.
  return Json::parse(R"({
    "text12": "12", "text12_7": "12.7", "number12_7": 12.7, "number42": 42,
    "Yes": "Yes", "TRUE": "TRUE", "no": "no", "two": "2", "abc": "abc",
    "nullText": "null", "nilText": "nil", "null": null, "array": [], "object": {"k": 1},
    "flag": true, "big": "300", "negative": "-5", "spaced": " x ", "half": 1.5,
    "hex": "0x10", "leading": "12.5kg", "huge": "99999999999999999999"
  })");
}

TEST(QKDictionaryHelperTest, NumbersSentAsTextsAndTextsSentAsNumbers) {
  const Json d = reply();
  EXPECT_EQ(qk_integerValueForKey(d, "text12"), 12);
  // The text has a ".", so it is read as 12.7 first and then cut toward zero to 12.
  EXPECT_EQ(qk_integerValueForKey(d, "text12_7"), 12);
  EXPECT_EQ(qk_intValueForKey(d, "number12_7"), 12);
  EXPECT_DOUBLE_EQ(qk_doubleValueForKey(d, "text12_7"), 12.7);
  EXPECT_DOUBLE_EQ(qk_doubleValueForKey(d, "leading"), 12.5);  // the number that leads
  // Without a "." only the leading whole number counts: reading "0x10" stops at the x and leaves
  // 0, not 16.
  EXPECT_EQ(qk_integerValueForKey(d, "hex"), 0);               // no hexadecimal here
  // Twenty nines do not fit in 64 bits, so the result stays at the largest int64_t instead of
  // wrapping.
  EXPECT_EQ(qk_integerValueForKey(d, "huge"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(qk_integerValueForKey(d, "flag"), 1);
}

TEST(QKDictionaryHelperTest, FlagsAndWords) {
  const Json d = reply();
  // Each row is read with the default true, so a false row proves that the value itself was used.
  // "two" holds "2", which is not zero and so true; "abc" reads as 0; "nullText" names no number
  // and gives 0 as well, not the default.
  struct Case {
    const char* key;
    bool value;
  } cases[] = {
      {"Yes", true},  {"TRUE", true},      {"no", false},  {"two", true},
      {"abc", false}, {"nullText", false}, {"flag", true}, {"half", true},
  };
  // The default (yes) shows where a value was read and where it was not.
  for (const auto& c : cases) EXPECT_EQ(qk_boolValueForKey(d, c.key, true), c.value) << c.key;
  EXPECT_TRUE(qk_boolValueForKey(d, "null", true));
  EXPECT_FALSE(qk_boolValueForKey(d, "missing"));
}

// A value held apart from its dictionary reads as it would under a key.
TEST(QKDictionaryHelperTest, AValueAloneReadsAsUnderAKey) {
  // Results are not spelled out here: the reader for a lone value is compared with the reader for
  // a key, so the two must agree on each kind of value, whatever the answer is.
  const Json values[] = {true, false, 1, 0, 2, -3, 1.5, 0.25, "true", "YES", "no", "1", "0",
                         "2", "12.7", "abc", "null", "", Json(), Json::array(), Json::object()};
  for (const Json& value : values) {
    SCOPED_TRACE(value.dump());
    const Json dict = {{"k", value}};
    // Both defaults are tried because one alone can hide a mistake: with false only, a reader that
    // wrongly gave the default for "no" would still match.
    for (bool fallback : {false, true}) {
      EXPECT_EQ(qk_boolWithAnyValue(value, fallback), qk_boolValueForKey(dict, "k", fallback));
    }
    // No value in the list reads as 5, so a 5 can only be the default. These calls take the
    // pointer overload, the flag check above the reference one.
    EXPECT_EQ(qk_integerWithAnyValue(&value, 5), qk_integerValueForKey(dict, "k", 5));
    EXPECT_EQ(qk_doubleWithAnyValue(&value, 5), qk_doubleValueForKey(dict, "k", 5));
  }
  EXPECT_TRUE(qk_boolWithAnyValue(std::optional<Json>(), true));
  EXPECT_EQ(qk_integerWithAnyValue(static_cast<const Json*>(nullptr), 7), 7);
}

TEST(QKDictionaryHelperTest, DefaultsAgainstZero) {
  const Json d = reply();
  // The key is a QKKey rather than a plain C string so that a row can stand for having no key at
  // all.
  struct Case {
    QKKey key;
    int64_t value;
  } cases[] = {
      {"nullText", 0},               // a text naming no number is zero, not the default
      {"nilText", 0},  {"null", 5},  // the null marker
      {"missing", 5},  {"array", 5}, {"object", 5}, {std::nullopt, 5},  // no key
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_integerValueForKey(d, c.key, 5), c.value) << c.key.value_or("(no key)");
  }
}

TEST(QKDictionaryHelperTest, EveryScalarWidth) {
  const Json d = reply();
  EXPECT_EQ(qk_charValueForKey(d, "big"), 127);  // saturates rather than wrapping to 44
  EXPECT_EQ(qk_shortValueForKey(d, "big"), 300);
  EXPECT_EQ(qk_intValueForKey(d, "big"), 300);
  EXPECT_EQ(qk_longValueForKey(d, "negative"), -5);
  EXPECT_EQ(qk_longlongValueForKey(d, "negative"), -5);
  // -5 is below the unsigned range and saturates to 0; a plain conversion would wrap to a huge
  // number.
  EXPECT_EQ(qk_unsignedIntegerValueForKey(d, "negative"), 0u);
  // The expected value is the largest int64_t, not the largest uint64_t: a whole-number text tops
  // out at the signed limit even when the target type could hold more.
  EXPECT_EQ(qk_unsignedIntegerValueForKey(d, "huge"), 9223372036854775807u);
  EXPECT_FLOAT_EQ(qk_floatValueForKey(d, "half"), 1.5f);
  EXPECT_FLOAT_EQ(qk_floatValueForKey(d, "missing", 2.5f), 2.5f);
  EXPECT_EQ(qk_shortValueForKey(d, "missing", int16_t{-3}), -3);
}

TEST(QKDictionaryHelperTest, NumberAndStringValues) {
  const Json d = reply();
  // With no default given, a missing value is the number 0, not an empty optional.
  EXPECT_EQ(qk_numberValueForKey(d, "missing"), Number(0));
  // Differs from the scalar readers: a text that names no number gives none here, and neither 0
  // nor the default replaces it.
  EXPECT_EQ(qk_numberValueForKey(d, "nilText"), std::nullopt);
  EXPECT_EQ(qk_numberValueForKey(d, "text12_7"), Number(12.7));
  EXPECT_EQ(qk_numberValueForKey(d, "number42"), Number(42));
  EXPECT_EQ(qk_numberValueForKey(d, "null", Number(9)), Number(9));
  EXPECT_EQ(qk_numberValueForKey(d, "array", std::nullopt), std::nullopt);
  // The number keeps its kind, so a caller can still tell a stored true from a stored 1.
  EXPECT_EQ(qk_numberValueForKey(d, "flag")->kind(), Number::Kind::Bool);

  // A text is kept as it is, so "null" stays "null" although the number readers find no number in
  // it. Numbers become their description: true gives "1", 1.5 gives "1.5".
  struct Case {
    const char* key;
    std::string text;
  } cases[] = {
      {"number42", "42"},   {"flag", "1"}, {"null", ""},   {"half", "1.5"},
      {"spaced", " x "},  // unchanged
      {"nullText", "null"}, {"array", ""}, {"object", ""}, {"missing", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(qk_stringValueForKey(d, c.key), c.text) << c.key;
  // Passing a default selects the overload that returns an optional, which lets a caller tell a
  // missing text from an empty one.
  EXPECT_EQ(qk_stringValueForKey(d, "missing", std::nullopt), std::nullopt);
  EXPECT_EQ(qk_stringValueForKey(d, "array", "fallback"), "fallback");
  EXPECT_EQ(qk_stringValueForKey(d, std::nullopt, "fallback"), "fallback");
}

TEST(QKDictionaryHelperTest, ArraysAndDictionariesAreTheStoredOnes) {
  // Not const, so the calls below pick the overloads that return a pointer through which the
  // stored value can be changed.
  Json d = reply();
  EXPECT_EQ(qk_arrayValueForKey(d, "abc"), nullptr);
  EXPECT_EQ(qk_arrayValueForKey(d, "null"), nullptr);
  EXPECT_EQ(qk_arrayValueForKey(d, "object"), nullptr);
  EXPECT_EQ(qk_dictionaryValueForKey(d, "array"), nullptr);
  EXPECT_EQ(qk_dictionaryValueForKey(d, std::nullopt), nullptr);

  Json* array = qk_arrayValueForKey(d, "array");
  ASSERT_NE(array, nullptr);
  // Equal addresses prove that no copy was made, which is why the push_back below shows up in d.
  // Such a pointer is good only while the entry stays in d.
  EXPECT_EQ(array, &d["array"]);
  array->push_back(1);
  EXPECT_EQ(d["array"], Json::array({1}));
  Json* mutableObject = qk_dictionaryValueForKey(d, "object");
  ASSERT_NE(mutableObject, nullptr);
  EXPECT_EQ(qk_stringValueForKey(mutableObject, "k"), "1");
  EXPECT_EQ(qk_numberValueForKey(mutableObject, "k"), Number(1));

  // The const reference selects the read-only overloads; calling on d directly would give a
  // mutable pointer.
  const Json& constant = d;
  const Json* object = qk_dictionaryValueForKey(constant, "object");
  ASSERT_NE(object, nullptr);
  // Readers chain through a dictionary that may be absent.
  EXPECT_EQ(qk_intValueForKey(object, "k"), 1);
  // The lookup answers a null pointer, which the outer reader treats as an empty dictionary, so
  // nested reads need no null check in between and end in the default 7.
  EXPECT_EQ(qk_intValueForKey(qk_dictionaryValueForKey(constant, "missing"), "k", 7), 7);
  EXPECT_EQ(qk_stringValueForKey(qk_dictionaryValueForKey(constant, "missing"), "k"), "");
}

TEST(QKDictionaryHelperTest, NoReceiverKindCrashesAReader) {
  const Json receivers[] = {
      Json::object(), Json::array({1, 2}), Json(12),  Json(true),
      Json(nullptr),  Json("text"),        Json(1.5), Json::binary(std::vector<uint8_t>{1}),
  };
  for (const Json& r : receivers) {
    // The key "0" is aimed at the array receiver [1, 2]: taken as an index it would give 1, but a
    // key never selects an array element, so the default 3 comes back.
    EXPECT_EQ(qk_intValueForKey(r, "0", 3), 3) << r.type_name();
    EXPECT_EQ(qk_boolValueForKey(r, "k", true), true) << r.type_name();
    EXPECT_EQ(qk_stringValueForKey(r, "k"), "") << r.type_name();
    EXPECT_EQ(qk_numberValueForKey(r, "k"), Number(0)) << r.type_name();
    EXPECT_EQ(qk_arrayValueForKey(r, "k"), nullptr) << r.type_name();
    EXPECT_EQ(qk_dictionaryValueForKey(r, "k"), nullptr) << r.type_name();
    EXPECT_FALSE(qk_containsObjectForKey(r, "k")) << r.type_name();
    EXPECT_EQ(qk_entriesForKeys(r, {"k"}), Json::object()) << r.type_name();
    EXPECT_TRUE(qk_allKeysSorted(r).empty()) << r.type_name();
    EXPECT_EQ(qk_allValuesSortedByKeys(r), Json::array()) << r.type_name();
  }
  // The pointer needs its type: the reader templates deduce the dictionary kind from the argument,
  // which a bare nullptr does not tell them.
  const Json* none = nullptr;
  EXPECT_EQ(qk_doubleValueForKey(none, "k", 1.5), 1.5);
  EXPECT_EQ(qk_stringValueForKey(none, "k"), "");
  EXPECT_EQ(qk_arrayValueForKey(none, "k"), nullptr);
}

TEST(QKDictionaryHelperTest, PlatformDictionariesReadTheSame) {
  auto object = std::make_shared<platform::Object>();
  // Mixes the forms a boxed value can take: platform texts and numbers, a Json number, a Json null
  // as the null marker, a nil value, and an object that has no scalar reading.
  const platform::Dictionary d = {
      {"text", std::string("12.7")},
      {"word", std::string("YES")},
      {"number", Number(42)},
      {"nullMarker", Json(nullptr)},
      {"nil", platform::Value()},
      {"object", object},
      {"array", platform::Array{Number(1)}},
      {"json", Json(7)},
  };
  EXPECT_EQ(qk_intValueForKey(d, "text", 5), 12);
  EXPECT_TRUE(qk_boolValueForKey(d, "word"));
  EXPECT_EQ(qk_integerValueForKey(d, "number"), 42);
  EXPECT_EQ(qk_integerValueForKey(d, "json"), 7);
  EXPECT_EQ(qk_integerValueForKey(d, "nullMarker", 5), 5);
  EXPECT_EQ(qk_integerValueForKey(d, "nil", 5), 5);
  EXPECT_EQ(qk_integerValueForKey(d, "object", 5), 5);
  EXPECT_EQ(qk_integerValueForKey(d, "array", 5), 5);
  EXPECT_EQ(qk_stringValueForKey(d, "number"), "42");
  EXPECT_EQ(qk_stringValueForKey(d, "object"), "");
  EXPECT_TRUE(qk_containsObjectForKey(d, "nullMarker"));
  // The key is present but its value is nil, which counts as nothing stored, while the null marker
  // above counts as a value.
  EXPECT_FALSE(qk_containsObjectForKey(d, "nil"));
  EXPECT_FALSE(qk_containsObjectForKey(d, std::nullopt));
  ASSERT_TRUE(qk_arrayValueForKey(d, "array").has_value());
  EXPECT_EQ(qk_arrayValueForKey(d, "array")->size(), 1u);
  EXPECT_EQ(qk_arrayValueForKey(d, "text"), std::nullopt);
  EXPECT_EQ(qk_dictionaryValueForKey(d, "array"), std::nullopt);
  const platform::Dictionary* none = nullptr;
  EXPECT_EQ(qk_intValueForKey(none, "text", 5), 5);
}

TEST(QKDictionaryHelperTest, EntriesAndSortedKeys) {
  // The keys are chosen to tell the orders apart: by byte value they would sort as A, C, a, b, but
  // ignoring case they sort as A, a, b, C.
  const Json d = {{"b", 2}, {"A", 1}, {"a", nullptr}, {"C", 3}};
  EXPECT_TRUE(qk_containsObjectForKey(d, "a"));  // the null marker is a value
  EXPECT_FALSE(qk_containsObjectForKey(d, "x"));
  EXPECT_FALSE(qk_containsObjectForKey(d, std::nullopt));
  // "a" is kept because the null marker is a value; "x" has none and is left out rather than added
  // as null.
  EXPECT_EQ(qk_entriesForKeys(d, {"a", "x", "b"}), Json({{"a", nullptr}, {"b", 2}}));
  EXPECT_EQ(qk_allKeysSorted(d), (std::vector<std::string>{"A", "a", "b", "C"}));
  EXPECT_EQ(qk_allValuesSortedByKeys(d), Json::array({1, nullptr, 2, 3}));
}

TEST(QKDictionaryHelperTest, JsonStringOnlyForWhatJsonCarries) {
  // The expected text has no spaces and leaves the slash unescaped.
  EXPECT_EQ(qk_jsonString(Json::parse(R"({"a": 1, "b": [true, null, "x/y"]})")),
            R"({"a":1,"b":[true,null,"x/y"]})");
  EXPECT_EQ(qk_jsonString(Json::array({1, "a"})), R"([1,"a"])");
  // The first four rows hide a value that JSON cannot carry inside an object, one of them a level
  // deeper in an array. The last three are refused because the top level is neither an object nor
  // an array.
  struct Case {
    const char* name;
    Json value;
  } cases[] = {
      {"bytes", Json{{"data", Json::binary(std::vector<uint8_t>{1, 2})}}},
      {"NaN", Json{{"n", std::nan("")}}},
      {"infinity", Json{{"n", Json::array({std::numeric_limits<double>::infinity()})}}},
      {"not UTF-8", Json{{"t", std::string("\xff")}}},
      {"text", Json("a")},
      {"number", Json(1)},
      {"null", Json(nullptr)},
  };
  for (const auto& c : cases) EXPECT_EQ(qk_jsonString(c.value), std::nullopt) << c.name;

  Json deep = Json::array();
  // Each pass wraps the array once more, giving 601 levels with the innermost one, well over the
  // limit of 512.
  for (int i = 0; i < 600; ++i) deep = Json::array({deep});
  EXPECT_EQ(qk_jsonString(deep), std::nullopt);
}

TEST(QKDictionaryHelperTest, PropertyListsRoundTrip) {
  const Json d = {{"name", "报告"},
                  {"size", 12},
                  {"ratio", 0.5},
                  {"on", true},
                  {"list", Json::array({1, "a"})},
                  {"bytes", Json::binary(std::vector<uint8_t>{1, 2})}};
  auto binary = qk_plistData(d);
  ASSERT_TRUE(binary.has_value());
  // A binary property list begins with these eight bytes, the format's mark followed by its
  // version.
  EXPECT_EQ(std::string(binary->begin(), binary->begin() + 8), "bplist00");
  // Comparing the whole dictionary also shows that the non-ASCII text and the byte data survive
  // the trip.
  EXPECT_EQ(qk_dictionaryWithPlistData(*binary), d);

  auto xml = qk_plistString(d);
  ASSERT_TRUE(xml.has_value());
  EXPECT_NE(xml->find("<plist"), std::string::npos);
  EXPECT_EQ(qk_dictionaryWithPlistString(*xml), d);

  // One null marker is enough to make the whole conversion fail; the entry is not silently
  // dropped.
  EXPECT_EQ(qk_plistData(Json{{"a", nullptr}}), std::nullopt);  // no property-list form
  EXPECT_EQ(qk_plistString(Json{{"a", nullptr}}), std::nullopt);
  EXPECT_EQ(qk_dictionaryWithPlistString(std::nullopt), std::nullopt);
  EXPECT_EQ(qk_dictionaryWithPlistString(""), std::nullopt);
  EXPECT_EQ(qk_dictionaryWithPlistString("not a property list"), std::nullopt);
  // Another top level is no dictionary.
  EXPECT_EQ(qk_dictionaryWithPlistString(*qk_plistString(Json::array({1}))), std::nullopt);
}

TEST(QKDictionaryHelperTest, CutPropertyListsAreRefusedSafely) {
  const Json d = {{"k", Json::array({1, "two", Json{{"x", 3.5}}})}};
  const auto binary = *qk_plistData(d);
  const auto xml = *qk_plistString(d);
  // Tries each proper prefix, from no bytes at all up to one byte short of the full list.
  for (size_t n = 0; n < binary.size(); ++n) {
    auto cut = qk_dictionaryWithPlistData(std::vector<uint8_t>(binary.begin(), binary.begin() + n));
    // A cut list need not be refused, but whatever is accepted must still be a dictionary; beyond
    // that, the test asks that the parser return at all.
    if (cut) {
      EXPECT_TRUE(cut->is_object());
    }
  }
  // Steps by 7 to sample the longer XML text instead of trying each length.
  for (size_t n = 0; n < xml.size(); n += 7) {
    auto cut = qk_dictionaryWithPlistString(std::string_view(xml).substr(0, n));
    if (cut) {
      EXPECT_TRUE(cut->is_object());
    }
  }
}

TEST(QKDictionaryHelperTest, PasswordExpiredNotificationUserInfo) {
  const auto info = qk_notificationUserInfoDicWithLoginKey(std::nullopt, 3, std::nullopt);
  // Absent texts still take up their keys, so the size is 3 and not 1.
  EXPECT_EQ(info.size(), 3u);
  EXPECT_EQ(info.at("loginKey").as<std::string>(), "");
  EXPECT_EQ(info.at("token").as<std::string>(), "");
  EXPECT_EQ(qk_loginKeyFromNotificationUserInfo(info), "");
  EXPECT_EQ(qk_loginTypeFromNotificationUserInfo(info), 3);
  EXPECT_EQ(qk_tokenFromNotificationUserInfo(info), "");

  const auto full = qk_notificationUserInfoDicWithLoginKey("alice", -1, "t0k");
  EXPECT_EQ(qk_loginKeyFromNotificationUserInfo(full), "alice");
  EXPECT_EQ(qk_loginTypeFromNotificationUserInfo(full), -1);
  EXPECT_EQ(qk_tokenFromNotificationUserInfo(full), "t0k");

  // The same readers serve a user info that came as Json.
  const Json json = {{"loginKey", "bob"}, {"loginType", "2"}, {"token", 5}};
  EXPECT_EQ(qk_loginKeyFromNotificationUserInfo(json), "bob");
  // The type arrives as the text "2" and the token as the number 5; the login type goes through a
  // number reader and the token through a text reader, so each comes back in its expected type.
  EXPECT_EQ(qk_loginTypeFromNotificationUserInfo(json), 2);
  EXPECT_EQ(qk_tokenFromNotificationUserInfo(json), "5");
}

TEST(QKDictionaryHelperTest, KindsOfLaunch) {
  auto url = platform::NSURL::URLWithString("qkapp://open?x=1");
  const platform::Value local = std::string("local");
  const platform::Value remote = platform::Dictionary{{"aps", std::string("x")}};
  // Rows with two kinds set fix the precedence: a URL wins over a notification, and a local
  // notification over a remote one. In "nil url" the options are not empty, yet the URL key has no
  // value, so no known kind applies and the answer is 4.
  struct Case {
    const char* name;
    platform::Dictionary options;
    int64_t type;
  } cases[] = {
      {"empty", {}, 0},
      {"url and remote",
       {{UIApplicationLaunchOptionsURLKey, url},
        {UIApplicationLaunchOptionsRemoteNotificationKey, remote}},
       1},
      {"local and remote",
       {{UIApplicationLaunchOptionsLocalNotificationKey, local},
        {UIApplicationLaunchOptionsRemoteNotificationKey, remote}},
       2},
      {"remote", {{UIApplicationLaunchOptionsRemoteNotificationKey, remote}}, 3},
      {"other", {{"UIApplicationLaunchOptionsShortcutItemKey", std::string("s")}}, 4},
      {"nil url", {{UIApplicationLaunchOptionsURLKey, platform::Value()}}, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(qk_launchTypeWithOptions(c.options), c.type) << c.name;
  EXPECT_EQ(qk_launchTypeWithOptions(nullptr), 0);

  // Holds both a URL and a local notification, so the launch is of kind 1 and the notification
  // reader must answer nil even though its key has a value.
  const platform::Dictionary opened = {
      {UIApplicationLaunchOptionsURLKey, url},
      {UIApplicationLaunchOptionsSourceApplicationKey, std::string("com.example.mail")},
      {UIApplicationLaunchOptionsLocalNotificationKey, local}};
  // Comparing shared pointers compares addresses, so this asks for the very same URL object, not
  // just an equal one.
  EXPECT_EQ(qk_launchSourceApplicationURL(opened).get<std::shared_ptr<platform::NSURL>>(), url);
  EXPECT_EQ(qk_launchSourceApplicationBundleID(opened).as<std::string>(), "com.example.mail");
  EXPECT_TRUE(qk_launchLocalNotification(opened).isNil());  // the launch is of kind 1
  EXPECT_TRUE(qk_launchRemoteNotificationUserInfo(opened).isNil());

  const platform::Dictionary notified = {{UIApplicationLaunchOptionsRemoteNotificationKey, remote}};
  EXPECT_FALSE(qk_launchRemoteNotificationUserInfo(notified).isNil());
  EXPECT_TRUE(qk_launchSourceApplicationURL(notified).isNil());
}

TEST(QKDictionaryHelperTest, SetObjectStoresOnlyAKeyWithAValue) {
  Json d = {{"k", "old"}};
  EXPECT_FALSE(qk_setObject(d, std::nullopt, "k"));
  // A bare nullptr goes to the pointer overload, since that conversion ranks above building an
  // optional Json, and so means no value. To store the null marker a caller has to write
  // Json(nullptr), as below.
  EXPECT_FALSE(qk_setObject(d, nullptr, "k"));
  EXPECT_FALSE(qk_setValue(d, std::nullopt, "k"));  // never removes the key
  EXPECT_FALSE(qk_setObject(d, Json("new"), std::nullopt));
  EXPECT_EQ(d, Json({{"k", "old"}}));

  EXPECT_TRUE(qk_setObject(d, Json("new"), "k"));
  // The literal matches the template for plain numbers exactly, so it is stored as the number 3.
  EXPECT_TRUE(qk_setValue(d, 3, "n"));
  EXPECT_TRUE(qk_setObject(d, Json(nullptr), "marker"));  // the null marker is a value
  const Json stored = Json::array({1});
  EXPECT_TRUE(qk_setObject(d, &stored, "list"));
  EXPECT_EQ(d, Json({{"k", "new"}, {"n", 3}, {"marker", nullptr}, {"list", {1}}}));

  Json fresh;  // a null Json becomes a dictionary
  EXPECT_TRUE(qk_setObject(fresh, Json(1), "a"));
  EXPECT_EQ(fresh, Json({{"a", 1}}));
  // Only a null receiver is turned into an object; an array stays as it is and the store answers
  // no.
  Json notADictionary = Json::array();
  EXPECT_FALSE(qk_setObject(notADictionary, Json(1), "a"));
  EXPECT_EQ(notADictionary, Json::array());

  platform::Dictionary p = {{"k", std::string("old")}};
  EXPECT_FALSE(qk_setObject(p, platform::Value(), "k"));
  EXPECT_FALSE(qk_setValue(p, nullptr, "k"));
  EXPECT_FALSE(qk_setObject(p, Number(1), std::nullopt));
  EXPECT_EQ(p.at("k").as<std::string>(), "old");
  // With both key and value given, the old text is replaced, even by a value of another kind.
  EXPECT_TRUE(qk_setObject(p, Number(1), "k"));
  EXPECT_EQ(qk_integerValueForKey(p, "k"), 1);
}

TEST(QKDictionaryHelperTest, PoppingRemovesWhatItAnswers) {
  Json d = {{"a", 1}, {"b", nullptr}, {"c", "x"}};
  EXPECT_EQ(qk_popObjectForKey(d, "missing"), std::nullopt);
  EXPECT_EQ(qk_popObjectForKey(d, std::nullopt), std::nullopt);
  EXPECT_EQ(d.size(), 3u);
  EXPECT_EQ(qk_popObjectForKey(d, "a"), Json(1));
  // "b" holds the null marker, so it is removed and answered like any value, while "missing"
  // leaves no trace in the answer.
  EXPECT_EQ(qk_popEntriesForKeys(d, {"b", "missing"}), Json({{"b", nullptr}}));
  EXPECT_EQ(d, Json({{"c", "x"}}));
  Json text = "not a dictionary";
  EXPECT_EQ(qk_popObjectForKey(text, "c"), std::nullopt);

  platform::Dictionary p = {{"a", Number(1)}};
  // A platform dictionary reports a missing key with a nil value, where the Json overload answers
  // an empty optional.
  EXPECT_TRUE(qk_popObjectForKey(p, "missing").isNil());
  EXPECT_EQ(qk_popObjectForKey(p, "a").as<int>(), 1);
  EXPECT_TRUE(p.empty());
}

}  // namespace
