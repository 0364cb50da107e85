/*
 * Checks the conversion in both directions with data from three sources: the serializer's own
 * output for round trips, XML written by hand, and small encoders that put binary property lists
 * together byte by byte. The encoders reach shapes that no Json value leads to, such as cycles and
 * offsets outside the data. Refusals are run as tables of named cases, each of which must yield an
 * error code and a message. The depth limit is probed from both sides, with 512 and 513 levels.
 */
#include "platform/foundation/NSPropertyListSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace {

using namespace std::string_literals;
using platform::Error;
using Serialization = platform::NSPropertyListSerialization;
using Format = Serialization::Format;

std::vector<uint8_t> bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string xmlPlist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// A binary property list of the encoded objects, the first its root, with
// references and offsets `width` bytes wide.
std::string binaryPlist(const std::vector<std::string>& objects, int width = 1) {
  // Highest byte first: 258 in two bytes is 01 02.
  auto bigEndian = [](uint64_t value, int size) {
    std::string out;
    for (int i = size - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  std::string out = "bplist00";
  std::string table;
  for (const auto& object : objects) {
    // Taken before the object is appended, so it is the object's start; the first one lies at 8,
    // right behind the header.
    table += bigEndian(out.size(), width);
    out += object;
  }
  uint64_t tableAt = out.size();
  // After the table come the 32 bytes of the trailer: six zeros, the widths of an offset and of a
  // reference, then the object count, the root's index 0 and the table's position in 8 bytes each.
  out += table + std::string(6, '\0') + static_cast<char>(width) + static_cast<char>(width);
  return out + bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(tableAt, 8);
}

// A reference is the index of an object in the list given to binaryPlist, and `width` must be the
// same in both calls.
std::string ref(uint64_t index, int width = 1) {
  std::string out;
  for (int i = width - 1; i >= 0; --i) out += static_cast<char>((index >> (8 * i)) & 0xFF);
  return out;
}

std::string ascii(const std::string& text) {
  // The length shares a byte with the type 5, so this holds for up to 14 characters: "k" is 51 6B.
  // A low half of 15 would announce a separate count.
  return static_cast<char>(0x50 | text.size()) + text;
}

// Counts 16-bit units, not bytes: "a", NUL, "b" becomes 63 00 61 00 00 00 62. The limit of 14
// applies here too.
std::string utf16(const std::u16string& text) {
  std::string out(1, static_cast<char>(0x60 | text.size()));
  for (char16_t c : text) out += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
  return out;
}

// A chain of one-item arrays `levels` deep around a string.
std::string arrayChain(int levels) {
  std::vector<std::string> objects;
  // A1 is an array of one item, here the next object in the list. References take 4 bytes because
  // 200000 levels do not fit in two.
  for (int i = 0; i < levels; ++i) objects.push_back(std::string("\xA1").append(ref(i + 1, 4)));
  objects.push_back(ascii("x"));
  return binaryPlist(objects, 4);
}

// Arrays `levels` deep, each holding the next level twice: 2^levels copies
// of the innermost string once expanded.
std::vector<std::string> sharedChain(int levels) {
  std::vector<std::string> objects;
  for (int i = 0; i < levels; ++i) {
    // A2 is an array of two items, and both name the same next object. References take 2 bytes
    // because 600 levels do not fit in one.
    objects.push_back(std::string("\xA2").append(ref(i + 1, 2)).append(ref(i + 1, 2)));
  }
  objects.push_back(ascii("x"));
  return objects;
}

// Holds the kinds of value that come back unchanged from both formats, with the integers at both
// ends of the signed range. There is no date, since Json would hold it as a text and it would be
// written as a string.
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
    // Starts as the other format, so that the comparison below fails unless the call sets it.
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
    // The XML says "1" without a decimal point, yet the element makes it a real, and it must not
    // turn into an integer.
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
  // Half the data keeps the binary header but loses the trailer, so it is still read as binary and
  // has to fail there.
  std::vector<uint8_t> truncated(binary->begin(), binary->begin() + binary->size() / 2);
  std::string deep;
  // Well-formed and closed properly, so that depth is the only ground for refusal: 600 levels
  // against a limit of 512.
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

TEST(NSPropertyListSerializationTest, HostileBinaryDataIsRefusedWithoutEndingTheProcess) {
  // Too deep at 600 levels. The 60 levels of `copies` pass the depth limit and would expand to
  // 2^60 strings, so only the count of copies can stop them.
  std::vector<std::string> shared = sharedChain(600);
  std::vector<std::string> copies = sharedChain(60);
  // D1 01 02 is a dictionary of one pair whose key is object 1 and whose value is object 2.
  std::string badOffsets = binaryPlist({"\xD1\x01\x02", ascii("k"), ascii("v")});
  // The last 8 bytes of the trailer are the table's position, moved here to 65535, far behind the
  // end of the data.
  badOffsets.replace(badOffsets.size() - 8, 8, std::string("\0\0\0\0\0\0\xFF\xFF", 8));
  std::string badRoot = binaryPlist({ascii("k")});
  // The ninth byte from the end is the lowest one of the root's index, which now names object 5 in
  // a list of one.
  badRoot[badRoot.size() - 9] = 5;
  std::string deepXML;
  // The elements are never closed, which does not matter here: the depth check stops at the 513th
  // opening tag.
  for (int i = 0; i < 200000; ++i) deepXML += "<dict><key>k</key>";
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"UTF-16 key holding NUL", binaryPlist({"\xD1\x01\x02", utf16(u"a\0b"s), ascii("v")})},
      {"ASCII key holding NUL", binaryPlist({"\xD1\x01\x02", ascii("a\0b"s), ascii("v")})},
      {"nested dictionary key holding NUL",
       binaryPlist({"\xA1\x01", "\xD1\x02\x03", utf16(u"\0"s), ascii("v")})},
      {"array holding itself", binaryPlist({"\xA1\x00"})},
      {"arrays holding each other", binaryPlist({"\xA1\x01", "\xA1\x00"})},
      {"dictionary as its own value", binaryPlist({"\xD1\x01\x00", ascii("k")})},
      {"dictionary as its own key", binaryPlist({"\xD1\x00\x00"})},
      {"count past the data", binaryPlist({"\xAF\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF"})},
      {"offset table past the data", badOffsets},
      {"root past the objects", badRoot},
      {"arrays 200000 deep", arrayChain(200000)},
      {"shared arrays 600 deep", binaryPlist(shared, 2)},
      {"shared arrays 2^60 copies", binaryPlist(copies, 2)},
      // Would take seconds to read and write back as megabytes of XML.
      {"a hundred bytes of 2^20 objects", binaryPlist(sharedChain(19), 2)},
      {"XML dictionaries 200000 deep", xmlPlist(deepXML)},
  };
  // Getting through the whole table is part of the test, as an assertion or a stack overflow
  // inside a read would end the process.
  for (const auto& c : cases) {
    Error error;
    EXPECT_FALSE(Serialization::propertyListWithData(bytes(c.data), nullptr, &error)) << c.name;
    EXPECT_EQ(error.code, Serialization::kReadCorruptError) << c.name;
    EXPECT_FALSE(error.message.empty()) << c.name;
  }
}

TEST(NSPropertyListSerializationTest, SharedAndDeepButSoundBinaryDataReads) {
  // Ten doublings expand to 2^11 - 1 = 2047 objects, within the 4096 copies that even the smallest
  // data is allowed.
  auto read = Serialization::propertyListWithData(bytes(binaryPlist(sharedChain(10), 2)));
  ASSERT_TRUE(read);
  const Json* inner = &*read;
  // Takes the second item at each level, the repeated reference, to show that a copy is as
  // complete as the first one.
  for (int i = 0; i < 10; ++i) inner = &(*inner)[1];
  EXPECT_EQ(*inner, "x");

  // 512 arrays put the string at depth 512, the last one allowed; one more array is refused.
  auto chain = Serialization::propertyListWithData(bytes(arrayChain(512)));
  ASSERT_TRUE(chain);
  EXPECT_FALSE(Serialization::propertyListWithData(bytes(arrayChain(513))));

  // One key object shared by two dictionaries, and a value holding NUL.
  auto keys = Serialization::propertyListWithData(bytes(binaryPlist(
      {"\xA2\x01\x02", "\xD1\x03\x04", "\xD1\x03\x05", ascii("k"), ascii("v"), ascii("w")})));
  EXPECT_EQ(keys, Json::array({{{"k", "v"}}, {{"k", "w"}}}));
  // A NUL is an objection only in a key, so the same text that fails as a key above is read as a
  // value.
  EXPECT_TRUE(Serialization::propertyListWithData(
      bytes(binaryPlist({"\xD1\x01\x02", ascii("k"), utf16(u"a\0b"s)}))));
}

TEST(NSPropertyListSerializationTest, ValuesWithoutAPropertyListFormAreRefused) {
  Json deep = Json::array();
  Json* innermost = &deep;
  // Each round adds one empty array inside the innermost and steps into it. An array never gets a
  // second item, so the pointer stays valid.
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
    // The refusal comes from the conversion that both formats share, so a case has to fail alike
    // in each.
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
