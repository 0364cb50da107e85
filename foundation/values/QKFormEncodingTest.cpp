#include "foundation/values/QKFormEncoding.h"

#include <gtest/gtest.h>

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEncoding.h"

namespace {

TEST(QKFormEncodingTest, EncodesEachCharacterOfTheSetOnce) {
  struct Case {
    const char* text;
    const char* value;
    const char* key;
  } cases[] = {
      {"a&b=c d%", "a%26b=c%20d%25", "a%26b%3Dc%20d%25"},
      {"&*;+$,?#[]%", "%26%2A%3B%2B%24%2C%3F%23%5B%5D%25", "%26%2A%3B%2B%24%2C%3F%23[]%25"},
      {"Az09-._~!'()/:=@", "Az09-._~!'()/:=@", "Az09-._~!'()/:%3D@"},
      {"ids[]", "ids%5B%5D", "ids[]"},
      // An escape is data like any other text: "%20" comes back as "%2520".
      {"%20", "%2520", "%2520"},
      {"\xE4\xB8\xAD\xE6\x96\x87", "%E4%B8%AD%E6%96%87", "%E4%B8%AD%E6%96%87"},
      {"\xFF\"<>\\^`{|}", "%FF%22%3C%3E%5C%5E%60%7B%7C%7D", "%FF%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_formEncodedValue(c.text), c.value) << c.text;
    EXPECT_EQ(qk_formEncodedKey(c.text), c.key) << c.text;
    EXPECT_EQ(platform::stringByRemovingPercentEncoding(qk_formEncodedValue(c.text)).value_or("\xFF"),
              platform::isValidUTF8(c.text) ? c.text : "\xFF")
        << c.text;
  }
}

TEST(QKFormEncodingTest, WritesPairsInOrder) {
  struct Case {
    Json parameters;
    QKFormLists lists;
    const char* expected;
  } cases[] = {
      {Json{{"b", "2"}, {"a", "1"}, {"n", 3}, {"z", nullptr}, {"o", Json::object()}},
       QKFormLists::Skip,
       "a=1&b=2"},
      {Json{{"ids[]", Json::array({"2", "1", 3, "2"})}, {"a", "x"}},
       QKFormLists::Repeat,
       "a=x&ids[]=2&ids[]=1&ids[]=2"},
      {Json{{"ids[]", Json::array({"2", "1"})}, {"a", "x"}}, QKFormLists::Skip, "a=x"},
      // A list of one-pair dictionaries keeps its order, whatever the keys.
      {Json::array({Json{{"z[]", "1"}}, "skipped", Json{{"a[]", "2"}}, Json{{"z[]", "3"}}}),
       QKFormLists::Skip,
       "z[]=1&a[]=2&z[]=3"},
      // Lists inside the elements of a list are not read.
      {Json::array({Json{{"a", Json::array({"1"})}}}), QKFormLists::Repeat, ""},
      {Json{{"v", "&=#+%"}, {"u", "\xC3\xA9 \xE4\xB8\xAD"}},
       QKFormLists::Skip,
       "u=%C3%A9%20%E4%B8%AD&v=%26=%23%2B%25"},
      {Json("text"), QKFormLists::Repeat, ""},
      {Json(nullptr), QKFormLists::Skip, ""},
      {Json::object(), QKFormLists::Skip, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_formPairs(c.parameters, c.lists), c.expected) << c.parameters.dump();
  }
}

TEST(QKFormEncodingTest, AQueryEscapesTheBracketsAURLMayNotHold) {
  const std::string pairs = qk_formPairs(Json{{"ids[]", Json::array({"[a]"})}}, QKFormLists::Repeat);
  EXPECT_EQ(pairs, "ids[]=%5Ba%5D");
  EXPECT_EQ(qk_formPairsAsQuery(pairs), "ids%5B%5D=%5Ba%5D");
}

}  // namespace
