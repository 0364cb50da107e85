#include "foundation/values/QKXMLDictionaryParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace {

Json dictionaryOf(const std::string& xml) {
  return qk_dictionaryWithXML(xml).value_or(Json("no dictionary"));
}

std::string nested(size_t depth) {
  std::string xml;
  for (size_t i = 0; i < depth; ++i) xml += "<e>";
  for (size_t i = 0; i < depth; ++i) xml += "</e>";
  return xml;
}

// How many objects deep the chain of "e" entries goes, counted without
// recursion.
size_t depthOf(const Json& object) {
  size_t depth = 1;
  for (const Json* at = &object; at->is_object() && at->contains("e"); at = &(*at)["e"]) ++depth;
  return depth;
}

TEST(QKXMLDictionaryParserTest, DocumentsAndTheirDictionaries) {
  struct Case {
    const char* xml;
    const char* dictionary;
  } cases[] = {
      // Attributes and a child holding only text.
      {R"(<a v="1"><b>x</b></a>)", R"({"_name":"a","v":"1","b":"x"})"},
      // Children of one name, in document order, whatever each became.
      {"<a><b>x</b><b>y</b></a>", R"({"_name":"a","b":["x","y"]})"},
      {R"(<a><b>x</b><b k="1"/><b>z</b></a>)", R"({"_name":"a","b":["x",{"k":"1"},"z"]})"},
      // A child with an attribute stays an object, its text under "_text".
      {R"(<a><b k="1">x</b></a>)", R"({"_name":"a","b":{"k":"1","_text":"x"}})"},
      {"<a><b><c>1</c><d/></b></a>", R"({"_name":"a","b":{"c":"1","d":{}}})"},
      // Runs split by a child; a comment does not split a run.
      {"<a>p<c/>q</a>", R"({"_name":"a","c":{},"_text":["p","q"]})"},
      {"<a>p<!-- note -->q</a>", R"({"_name":"a","_text":"pq"})"},
      {"<a>1<![CDATA[<2>]]>3</a>", R"({"_name":"a","_text":"1<2>3"})"},
      // White space and line breaks go; runs of nothing else are dropped.
      {"<a>\n  <b>\n\t x y \r\n</b>\u3000\n</a>", R"({"_name":"a","b":"x y"})"},
      {"<a><e/><f>  </f></a>", R"({"_name":"a","e":{},"f":{}})"},
      // The root never stands as its text.
      {"<a> only </a>", R"({"_name":"a","_text":"only"})"},
      {"<a/>", R"({"_name":"a"})"},
      // An attribute and a child of one name.
      {R"(<a b="1"><b>2</b></a>)", R"({"_name":"a","b":["1","2"]})"},
      // Names keep their prefixes; namespace declarations are attributes.
      {R"(<p:a xmlns:p="urn:p"><p:b>x</p:b></p:a>)",
       R"({"_name":"p:a","xmlns:p":"urn:p","p:b":"x"})"},
      {R"(<a k="&lt;&amp;">x &amp; y&#33;</a>)", R"({"_name":"a","k":"<&","_text":"x & y!"})"},
      {"<a>\xE4\xB8\xAD\xE6\x96\x87</a>", R"({"_name":"a","_text":"中文"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dictionaryOf(c.xml), Json::parse(c.dictionary)) << c.xml;
  }
}

TEST(QKXMLDictionaryParserTest, ABrokenDocumentKeepsWhatCameBeforeTheError) {
  struct Case {
    const char* xml;
    const char* dictionary;
  } cases[] = {
      {"<a><b>x</b><c>y</a><d>z</d>", R"({"_name":"a","b":"x","c":{}})"},
      {"<a><b>x</b>", R"({"_name":"a","b":"x"})"},
      {"<a/><b/>", R"({"_name":"a"})"},
  };
  for (const auto& c : cases) {
    auto parser = QKXMLDictionaryParser::parserWithString(c.xml);
    EXPECT_EQ(parser->result(), Json::parse(c.dictionary)) << c.xml;
    ASSERT_TRUE(parser->parserError()) << c.xml;
    EXPECT_EQ(parser->parserError()->domain, platform::NSXMLParser::kErrorDomain);
  }
  EXPECT_FALSE(QKXMLDictionaryParser::parserWithString("<a/>")->parserError());
  for (const char* noRoot : {"", "   ", "plain text", "<?xml version=\"1.0\"?>", "<!-- x -->"}) {
    EXPECT_FALSE(qk_dictionaryWithXML(std::string(noRoot))) << noRoot;
  }
}

TEST(QKXMLDictionaryParserTest, TakesTextsAndBytesOnly) {
  std::string xml = "<a>x</a>";
  Json expected = Json::parse(R"({"_name":"a","_text":"x"})");
  EXPECT_EQ(qk_dictionaryWithXML(std::vector<uint8_t>(xml.begin(), xml.end())), expected);
  EXPECT_EQ(QKXMLDictionaryParser::parserWithString(xml)->result(), expected);
  EXPECT_FALSE(qk_dictionaryWithXML(platform::Value(12)));
  EXPECT_FALSE(qk_dictionaryWithXML(platform::Value()));
}

TEST(QKXMLDictionaryParserTest, CDATAThatIsNotUTF8IsSkipped) {
  // The parser only passes on UTF-8, so the events are sent by hand.
  auto builder = QKXMLDictionaryParser::parserWithString("");
  platform::NSXMLParser parser({});
  builder->parserDidStartElement(parser, "a", std::nullopt, std::nullopt, {});
  builder->parserFoundCDATA(parser, {'o', 0xFF, 'k'});
  builder->parserFoundCDATA(parser, {'o', 'k'});
  builder->parserDidEndElement(parser, "a", std::nullopt, std::nullopt);
  EXPECT_EQ(builder->result(), Json::parse(R"({"_name":"a","_text":"ok"})"));
}

TEST(QKXMLDictionaryParserTest, ADocumentNestedTooDeepGivesNothingAndSaysWhy) {
  constexpr size_t limit = platform::NSXMLParser::kMaxDepth;
  struct Case {
    size_t depth;
    bool reads;
  } cases[] = {{1, true}, {limit, true}, {limit + 1, false}, {15000, false}};
  for (const auto& c : cases) {
    auto parser = QKXMLDictionaryParser::parserWithString(nested(c.depth));
    std::optional<Json> result = parser->result();
    if (c.reads) {
      ASSERT_TRUE(result) << c.depth;
      EXPECT_EQ(depthOf(*result), c.depth);
      EXPECT_FALSE(parser->parserError()) << c.depth;
    } else {
      EXPECT_FALSE(result) << c.depth;
      ASSERT_TRUE(parser->parserError()) << c.depth;
      EXPECT_EQ(parser->parserError()->code, platform::NSXMLParser::kErrorTooDeep);
      EXPECT_NE(parser->parserError()->message.find("nested deeper than 256"), std::string::npos)
          << parser->parserError()->message;
    }
  }
}

TEST(QKXMLDictionaryParserTest, AWideShallowDocumentReadsWhole) {
  constexpr size_t count = 2000;
  std::string xml = "<a>";
  for (size_t i = 0; i < count; ++i) xml += "<b>" + std::to_string(i) + "</b><c/>";
  xml += "</a>";
  std::optional<Json> result = qk_dictionaryWithXML(xml);
  ASSERT_TRUE(result);
  ASSERT_EQ((*result)["b"].size(), count);
  EXPECT_EQ((*result)["b"][count - 1], std::to_string(count - 1));
  ASSERT_EQ((*result)["c"].size(), count);
  EXPECT_EQ((*result)["c"][0], Json::object());
}

// Events sent by hand are not held to the parser's limit, so the tree may be
// deeper than any document: converting and destroying it must not recurse.
TEST(QKXMLDictionaryParserTest, ATreeOfAnyDepthConvertsAndGoesWithoutRecursion) {
  constexpr size_t depth = 15000;
  for (bool closed : {true, false}) {
    auto builder = QKXMLDictionaryParser::parserWithString("");
    platform::NSXMLParser parser({});
    for (size_t i = 0; i < depth; ++i)
      builder->parserDidStartElement(parser, "e", std::nullopt, std::nullopt, {});
    if (closed) {
      for (size_t i = 0; i < depth; ++i)
        builder->parserDidEndElement(parser, "e", std::nullopt, std::nullopt);
    }
    std::optional<Json> result = builder->result();
    ASSERT_TRUE(result) << closed;
    EXPECT_EQ(depthOf(*result), depth) << closed;
    builder.reset();
  }
}

}  // namespace
