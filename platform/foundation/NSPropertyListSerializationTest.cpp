#include "platform/foundation/NSPropertyListSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using platform::Error;
using Serialization = platform::NSPropertyListSerialization;
using Format = Serialization::Format;

std::vector<uint8_t> bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string xmlPlist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

Json everyKind() {
  return {
      {"text", "a < b & \"c\" 中文 \U0001F600"},
      {"empty", ""},
      {"negative", -42},
      {"large", std::numeric_limits<int64_t>::max()},
      {"smallest", std::numeric_limits<int64_t>::min()},
      {"real", 2.5},
      {"yes", true},
      {"no", false},
      {"data", Json::binary({0x00, 0xFF, 0x10, 0x3C})},
      {"emptyData", Json::binary({})},
      {"reference", {{"CF$UID", 7}}},
      {"list", {1, "two", Json::array(), Json::object()}},
      {"nested", {{"inner", {{"deeper", {1, 2, 3}}}}}},
  };
}

TEST(NSPropertyListSerializationTest, RoundTripsEveryKindInBothFormats) {
  Json value = everyKind();
  for (Format format : {Format::XML, Format::Binary}) {
    Error error;
    auto data = Serialization::dataWithPropertyList(value, format, &error);
    ASSERT_TRUE(data) << error.message;
    Format read = format == Format::XML ? Format::Binary : Format::XML;
    auto back = Serialization::propertyListWithData(*data, &read, &error);
    ASSERT_TRUE(back) << error.message;
    EXPECT_EQ(read, format);
    EXPECT_EQ(*back, value) << back->dump();
  }
}

TEST(NSPropertyListSerializationTest, WritesXMLThatReadsAsTheValue) {
  auto data = Serialization::dataWithPropertyList({{"CFBundleVersion", "1"}}, Format::XML);
  ASSERT_TRUE(data);
  std::string text(data->begin(), data->end());
  EXPECT_TRUE(text.starts_with("<?xml")) << text;
  EXPECT_NE(text.find("<key>CFBundleVersion</key>"), std::string::npos) << text;
  EXPECT_NE(text.find("<string>1</string>"), std::string::npos) << text;
}

TEST(NSPropertyListSerializationTest, ReadsXMLValuesAsTheirJsonForms) {
  std::string text = xmlPlist(
      "<dict>"
      "<key>when</key><date>2024-03-01T08:00:00Z</date>"
      "<key>count</key><integer>-3</integer>"
      "<key>ratio</key><real>1</real>"
      "<key>blob</key><data>AP8=</data>"
      "<key>escaped</key><string>&lt;&amp;&#x4E2D;</string>"
      "<key>on</key><true/>"
      "</dict>");
  // With a byte-order mark, as some editors save it.
  for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
    Error error;
    auto value = Serialization::propertyListWithData(bytes(prefix + text), nullptr, &error);
    ASSERT_TRUE(value) << error.message;
    EXPECT_EQ((*value)["when"], "2024-03-01T08:00:00Z");
    EXPECT_EQ((*value)["count"], -3);
    EXPECT_TRUE((*value)["ratio"].is_number_float());
    EXPECT_EQ((*value)["blob"], Json::binary({0x00, 0xFF}));
    EXPECT_EQ((*value)["escaped"], "<&\u4E2D");
    EXPECT_EQ((*value)["on"], true);
  }
  auto top =
      Serialization::propertyListWithData(bytes(xmlPlist("<array><string>x</string></array>")));
  ASSERT_TRUE(top);
  EXPECT_EQ(*top, Json::array({"x"}));
}

TEST(NSPropertyListSerializationTest, DataThatIsNoPropertyListIsRefused) {
  auto binary = Serialization::dataWithPropertyList(everyKind(), Format::Binary);
  ASSERT_TRUE(binary);
  std::vector<uint8_t> truncated(binary->begin(), binary->begin() + binary->size() / 2);
  std::string deep;
  for (int i = 0; i < 600; ++i) deep += "<array>";
  for (int i = 0; i < 600; ++i) deep += "</array>";
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"empty", {}},
      {"text", bytes("not a property list")},
      {"truncated binary", truncated},
      {"unclosed XML", bytes("<?xml version=\"1.0\"?><plist><dict><key>a</key>")},
      {"external entity",
       bytes("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
             "<plist><string>&e;</string></plist>")},
      {"invalid UTF-8 string", bytes(xmlPlist("<string>\xC3\x28</string>"))},
      {"nested too deeply", bytes(xmlPlist(deep))},
  };
  for (const auto& c : cases) {
    Error error;
    EXPECT_FALSE(Serialization::propertyListWithData(c.data, nullptr, &error)) << c.name;
    EXPECT_EQ(error.domain, Serialization::kErrorDomain) << c.name;
    EXPECT_EQ(error.code, Serialization::kReadCorruptError) << c.name;
    EXPECT_FALSE(error.message.empty()) << c.name;
  }
}

TEST(NSPropertyListSerializationTest, ValuesWithoutAPropertyListFormAreRefused) {
  Json deep = Json::array();
  Json* innermost = &deep;
  for (int i = 0; i < 600; ++i) innermost = &innermost->emplace_back(Json::array());
  struct Case {
    const char* name;
    Json value;
  } cases[] = {
      {"null", nullptr},
      {"null inside a dictionary", {{"a", {{"b", nullptr}}}}},
      {"null inside an array", Json::array({1, nullptr})},
      {"unsigned above the signed range", std::numeric_limits<uint64_t>::max()},
      {"infinity", std::numeric_limits<double>::infinity()},
      {"not a number", std::nan("")},
      {"text with NUL", std::string("a\0b", 3)},
      {"key with NUL", {{std::string("a\0b", 3), 1}}},
      {"text that is not UTF-8", std::string("\xC3\x28")},
      {"nested too deeply", deep},
  };
  for (const auto& c : cases) {
    for (Format format : {Format::XML, Format::Binary}) {
      Error error;
      EXPECT_FALSE(Serialization::dataWithPropertyList(c.value, format, &error)) << c.name;
      EXPECT_EQ(error.domain, Serialization::kErrorDomain) << c.name;
      EXPECT_EQ(error.code, Serialization::kWriteInvalidError) << c.name;
      EXPECT_FALSE(error.message.empty()) << c.name;
    }
  }
}

}  // namespace
