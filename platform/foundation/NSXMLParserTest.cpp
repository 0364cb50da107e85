/*
 * Runs the parser on XML held in memory and checks what its delegate hears, whether the parse
 * succeeds and which error it leaves. parse() wires a fresh parser to a fresh Recorder, runs it
 * once and hands back the result, the recorder and the error together. The Recorder flattens
 * callbacks into lines, so a test can compare a whole document's events, order included, with one
 * string. The later tests use the same path for failures: events up to the error stay recorded,
 * nesting stops at a fixed depth, and external entities must leave no trace.
 */
#include "platform/foundation/NSXMLParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "testing/Files.h"
#include "testing/Listener.h"

namespace {

using platform::NSXMLParser;

// Writes every event as one line.
class Recorder : public platform::NSXMLParserDelegate {
 public:
  void parserDidStartElement(NSXMLParser&,
                             const std::string& name,
                             const std::optional<std::string>& namespaceURI,
                             const std::optional<std::string>& qualifiedName,
                             const std::map<std::string, std::string>& attributes) override {
    std::string line = "start " + name;
    // The map yields attributes sorted by name, so the expected lines list them in that order and
    // not as the document wrote them.
    for (const auto& [key, value] : attributes) line += " " + key + "=" + value;
    // The expected strings never contain this marker, so a parser that passes either value makes
    // the exact comparisons fail.
    if (namespaceURI || qualifiedName) line += " (namespaces processed)";
    events.push_back(line);
  }
  void parserDidEndElement(NSXMLParser&,
                           const std::string& name,
                           const std::optional<std::string>&,
                           const std::optional<std::string>&) override {
    events.push_back("end " + name);
  }
  void parserFoundCharacters(NSXMLParser&, const std::string& characters) override {
    // Pieces of one run are joined, as a reader of the text sees them.
    if (!events.empty() && events.back().starts_with("text ")) {
      // The parser may split a run, for instance around an entity. Appending to the last line
      // makes "x &amp; y&#33;" one "text x & y!" however it was cut. Any other event in between
      // ends the run.
      events.back() += characters;
    } else {
      events.push_back("text " + characters);
    }
  }
  void parserFoundCDATA(NSXMLParser&, const std::vector<uint8_t>& block) override {
    // The prefix differs from "text ", so characters that follow a CDATA block start a line of
    // their own.
    events.push_back("cdata " + std::string(block.begin(), block.end()));
  }

  std::string all() const {
    std::string out;
    for (const auto& line : events) out += line + "\n";
    return out;
  }

  std::vector<std::string> events;
};

// Outlives the parser, which is local to parse(). The error is empty after a successful parse, so
// tests assert that it is there before they dereference it.
struct Parsed {
  bool ok;
  std::shared_ptr<Recorder> recorder;
  std::optional<platform::Error> error;
};

Parsed parse(const std::string& xml) {
  auto parser = std::make_shared<NSXMLParser>(std::vector<uint8_t>(xml.begin(), xml.end()));
  auto recorder = std::make_shared<Recorder>();
  parser->setDelegate(recorder);
  bool ok = parser->parse();
  // The error is read after parse() has returned, since it describes that run.
  return {ok, recorder, parser->parserError()};
}

TEST(NSXMLParserTest, ReportsElementsTextAndCDATAInDocumentOrder) {
  Parsed parsed =
      parse(R"(<?xml version="1.0"?>)"
            R"(<p:root xmlns:p="urn:p" xmlns="urn:d" v="a &amp; b &lt;&#67;&gt;" p:w="2">)"
            R"(x &amp; y&#33;<item/><![CDATA[<raw> &amp;]]><!-- note -->z</p:root>)");
  ASSERT_TRUE(parsed.ok);
  EXPECT_FALSE(parsed.error);
  // Names keep their "p:" prefix and the xmlns declarations arrive as ordinary attributes.
  // References are replaced in attributes and text, but "&amp;" inside CDATA stays literal. The
  // comment leaves no line.
  EXPECT_EQ(parsed.recorder->all(),
            "start p:root p:w=2 v=a & b <C> xmlns=urn:d xmlns:p=urn:p\n"
            "text x & y!\n"
            "start item\n"
            "end item\n"
            "cdata <raw> &amp;\n"
            "text z\n"
            "end p:root\n");
}

TEST(NSXMLParserTest, ADocumentLargerThanOneReadIsReadWhole) {
  // 5,242,887 characters, an odd size so that the text does not end on a round block boundary.
  const std::string text(5 * 1024 * 1024 + 7, 'x');
  Parsed parsed = parse("<a k=\"v\">" + text + "<b/></a>");
  ASSERT_TRUE(parsed.ok);
  // Start a, the text, start b, end b, end a. This has to be an ASSERT, because the lines below
  // index the vector up to 4.
  ASSERT_EQ(parsed.recorder->events.size(), 5u);
  EXPECT_EQ(parsed.recorder->events[1], "text " + text);
  EXPECT_EQ(parsed.recorder->events[4], "end a");
}

TEST(NSXMLParserTest, EntitiesDeclaredInTheDocumentAreReplaced) {
  Parsed parsed = parse(R"(<!DOCTYPE a [<!ENTITY who "world">]><a k="hi &who;">hello &who;</a>)");
  ASSERT_TRUE(parsed.ok);
  // The same internal entity is expanded in an attribute value and in text. In the text, any
  // separate pieces for "hello " and "world" are joined by the Recorder.
  EXPECT_EQ(parsed.recorder->all(), "start a k=hi world\ntext hello world\nend a\n");
}

// Events before the error stand and nothing after it is reported. In the first case </a> meets the
// open c, so c has a start but no end, and d never appears. In the second, "1 " is delivered
// before the bare "&" is found. An empty document and plain text fail without any event, and a
// second root fails after the first was reported in full.
TEST(NSXMLParserTest, AnErrorStopsTheEventsWhereItIs) {
  struct Case {
    const char* xml;
    const char* events;
  } cases[] = {
      {"<a><b>x</b><c></a><d/>", "start a\nstart b\ntext x\nend b\nstart c\n"},
      {"<a>1 & 2</a>", "start a\ntext 1 \n"},
      {"", ""},
      {"plain text", ""},
      {"<a/><b/>", "start a\nend a\n"},
  };
  for (const auto& c : cases) {
    Parsed parsed = parse(c.xml);
    EXPECT_FALSE(parsed.ok) << c.xml;
    EXPECT_EQ(parsed.recorder->all(), c.events) << c.xml;
    ASSERT_TRUE(parsed.error) << c.xml;
    EXPECT_EQ(parsed.error->domain, NSXMLParser::kErrorDomain);
    EXPECT_NE(parsed.error->code, 0);
    EXPECT_TRUE(parsed.error->message.starts_with("line ")) << parsed.error->message;
  }
}

TEST(NSXMLParserTest, ElementsNestedPastTheLimitStopTheParse) {
  constexpr size_t limit = NSXMLParser::kMaxDepth;
  struct Case {
    // The limit itself must pass and one more must fail, which pins the boundary. The far deeper
    // case must end in the same orderly error.
    size_t depth;
    bool ok;
  } cases[] = {{limit, true}, {limit + 1, false}, {15000, false}};
  for (const auto& c : cases) {
    std::string xml;
    for (size_t i = 0; i < c.depth; ++i) xml += "<e>\n";
    for (size_t i = 0; i < c.depth; ++i) xml += "</e>";
    Parsed parsed = parse(xml);
    EXPECT_EQ(parsed.ok, c.ok) << c.depth;
    size_t starts = 0;
    // The line breaks between tags are recorded as text events, so only the starts are counted,
    // not the size of the list.
    for (const auto& event : parsed.recorder->events) starts += event == "start e" ? 1 : 0;
    // Nothing past the limit is reported.
    EXPECT_EQ(starts, std::min(c.depth, limit)) << c.depth;
    if (c.ok) {
      EXPECT_FALSE(parsed.error) << c.depth;
      // A successful parse has no error, and the checks below would dereference an empty optional.
      continue;
    }
    ASSERT_TRUE(parsed.error) << c.depth;
    EXPECT_EQ(parsed.error->domain, NSXMLParser::kErrorDomain);
    EXPECT_EQ(parsed.error->code, NSXMLParser::kErrorTooDeep);
    EXPECT_EQ(parsed.error->message,
              "line " + std::to_string(limit + 1) + ": elements are nested deeper than 256 levels");
  }
}

// Each document would show the secret if anything outside it were read.
TEST(NSXMLParserTest, NothingOutsideTheDocumentIsRead) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  auto folder =
      std::filesystem::path(::testing::TempDir()) / ("qk-xml-outside-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string secretFile = (folder / "secret.txt").string();
  const std::string dtdFile = (folder / "outside.dtd").string();
  qktest::writeFile(secretFile, "SECRET");
  // The DTD offers two ways to leak: the entity would show in the text of a, the default value in
  // its attribute k. The Recorder writes both, so one search covers them.
  qktest::writeFile(dtdFile, "<!ENTITY e \"SECRET\"><!ATTLIST a k CDATA \"SECRET\">");
  qktest::Listener listener;
  ASSERT_NE(listener.port(), 0);
  const std::string secretURL = "file://" + secretFile;
  const std::string dtdURL = "file://" + dtdFile;

  const std::string documents[] = {
      // An external general entity.
      "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secretURL + "\">]><a>&e;</a>",
      // An external document type, whose entity and default attribute would
      // show the secret.
      "<!DOCTYPE a SYSTEM \"" + dtdURL + "\"><a>&e;</a>",
      // An external parameter entity in the internal subset.
      "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtdURL + "\"> %p;]><a>&e;</a>",
      // The network, the same way.
      "<!DOCTYPE a SYSTEM \"" + listener.url("/outside.dtd") + "\"><a>&e;</a>",
  };
  for (const auto& xml : documents) {
    Parsed parsed = parse(xml);
    // Whether the parse succeeds is left open: a parser may reject the document or go on without
    // the entity. Only the recorded events count.
    EXPECT_EQ(parsed.recorder->all().find("SECRET"), std::string::npos) << xml;
  }
  // A request alone would be a failure, even if nothing from the reply reached the events, so the
  // listener is asked as well.
  EXPECT_FALSE(listener.wasContacted());
  std::filesystem::remove_all(folder);
}

}  // namespace
