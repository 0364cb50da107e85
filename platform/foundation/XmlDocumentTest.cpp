/*
 * These tests check reading, refusing and writing of small XML texts through XmlDocument and
 * XmlElement. Most go through parse() and look at the element tree or the filled error, while two
 * build a tree with appendChild() and read it back through serialize() or text(). The refusal test
 * pairs bad input with a local listener and a file on disk, so that a fetch would leave a trace.
 * The last two cover depth, once for parsed text and once for a tree made by hand.
 */
#include "platform/foundation/XmlDocument.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/Listener.h"

namespace {

// Gives the names as one list, so that a single comparison covers their number, order and
// spelling.
std::vector<std::string> names(const std::vector<XmlElement>& elements) {
  std::vector<std::string> out;
  for (const XmlElement& element : elements) out.push_back(element.name());
  return out;
}

TEST(XmlDocumentTest, ReadsElementsAndTheirText) {
  platform::Error error;
  auto document = XmlDocument::parse(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<root>\n"
      "  <a>x<b>y</b><!-- note -->z<![CDATA[<&>]]></a>\n"
      "  <?pi data?>\n"
      "  <ns:c xmlns:ns=\"urn:x\">&lt;&#x4E2D;&amp;</ns:c>\n"
      "  <a/>\n"
      "</root>",
      &error);
  ASSERT_TRUE(document) << error.message;
  XmlElement root = document->root();
  // The line breaks and the processing instruction between the elements must not show up among the
  // children.
  EXPECT_EQ(root.name(), "root");
  std::vector<XmlElement> children = root.children();
  EXPECT_EQ(names(children), (std::vector<std::string>{"a", "ns:c", "a"}));
  // The declared encoding is ignored: the text is UTF-8.
  EXPECT_EQ(children[0].text(), "xyz<&>");
  // The prefix stays in the name, and character references and the predefined entities resolve
  // without a document type.
  EXPECT_EQ(children[1].text(), "<\u4E2D&");
  EXPECT_EQ(children[2].text(), "");
}

TEST(XmlDocumentTest, RefusesWhatIsNotPlainXmlAndFetchesNothing) {
  qktest::Listener listener;
  ASSERT_NE(listener.port(), 0);
  // The process id keeps test runs that share a temporary directory from using the same file.
  auto secret = std::filesystem::path(::testing::TempDir()) /
                ("xml-secret-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(secret) << "SECRET";

  // Each entity from b on repeats the one before ten times: a is 10 characters, b is 100, and i
  // would be 1,000,000,000.
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n <!ENTITY a \"aaaaaaaaaa\">\n"
      " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
      " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
      " <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
      " <!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n"
      " <!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
      " <!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n"
      " <!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">\n"
      "]>\n<r>&i;</r>";
  struct Case {
    const char* what;
    std::string text;
    bool declaresDoctype = false;
  };
  // The UTF-16 text is given with its length of 8, because it holds zero bytes and a plain literal
  // would end at the first of them.
  const Case cases[] = {
      {"empty", ""},
      {"not XML", "auto_run=1"},
      {"unclosed", "<r><a>1</a>"},
      {"two roots", "<r/><r/>"},
      {"undeclared entity", "<r>&foo;</r>"},
      {"not UTF-8", "<r>\xff\xfe</r>"},
      {"UTF-16", std::string("<\0r\0/\0>\0", 8)},
      {"billion laughs", laughs, true},
      {"external file entity",
       "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.string() + "\">]><r>&x;</r>", true},
      {"external network entity",
       "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + listener.url("/x.dtd") + "\">]><r>&x;</r>", true},
      {"external parameter entity",
       "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + listener.url("/x.dtd") + "\"> %p;]><r/>", true},
      {"external subset", "<!DOCTYPE r SYSTEM \"" + listener.url("/x.dtd") + "\"><r/>", true},
      {"plain document type", "<!DOCTYPE r><r/>", true},
  };
  for (const Case& c : cases) {
    // A new error for each case, so that a message left by the case before cannot satisfy the
    // checks.
    platform::Error error;
    EXPECT_FALSE(XmlDocument::parse(c.text, &error)) << c.what;
    EXPECT_EQ(error.domain, XmlDocument::kErrorDomain) << c.what;
    EXPECT_FALSE(error.message.empty()) << c.what;
    EXPECT_EQ(error.message.find("SECRET"), std::string::npos) << c.what;
    // The exact message shows that the declaration itself was the reason, not some later error in
    // the same text.
    if (c.declaresDoctype) {
      EXPECT_EQ(error.message, "a document type declaration is not accepted") << c.what;
    }
  }
  // Checked after the loop, so it covers all the cases that name the listener's address.
  EXPECT_FALSE(listener.wasContacted());
  std::filesystem::remove(secret);
}

TEST(XmlDocumentTest, SerializesPrettyPrintedUtf8) {
  XmlDocument document("root");
  XmlElement root = document.root();
  root.appendChild("empty");
  root.appendChild("blank", "");
  root.appendChild("escaped", "a<b>&\"c\" ");
  root.appendChild("wide", "\u4E2D\u6587 \u00E9");
  // appendChild() returns the new child, so the second call nests inside "outer" and not beside
  // it.
  root.appendChild("outer").appendChild("inner", "1");

  std::optional<std::string> text = document.serialize();
  ASSERT_TRUE(text);
  // A child without text and one with empty text come out alike. The quotes stay as they are in
  // text, and the space before the end tag is kept.
  EXPECT_EQ(*text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<root>\n"
            "  <empty></empty>\n"
            "  <blank></blank>\n"
            "  <escaped>a&lt;b&gt;&amp;\"c\" </escaped>\n"
            "  <wide>\u4E2D\u6587 \u00E9</wide>\n"
            "  <outer>\n"
            "    <inner>1</inner>\n"
            "  </outer>\n"
            "</root>");

  auto reread = XmlDocument::parse(*text);
  ASSERT_TRUE(reread);
  std::vector<XmlElement> children = reread->root().children();
  // Stops here on a wrong count, since the lines below index into the list.
  ASSERT_EQ(children.size(), 5u);
  EXPECT_EQ(children[2].text(), "a<b>&\"c\" ");
  EXPECT_EQ(children[3].text(), "\u4E2D\u6587 \u00E9");
}

TEST(XmlDocumentTest, ADocumentNestedTooDeepIsRefused) {
  struct Case {
    size_t depth;
    bool reads;
  } cases[] = {{256, true}, {15000, false}};
  for (const auto& c : cases) {
    std::string xml;
    for (size_t i = 0; i < c.depth; ++i) xml += "<e>";
    xml += "x";
    for (size_t i = 0; i < c.depth; ++i) xml += "</e>";
    platform::Error error;
    auto document = XmlDocument::parse(xml, &error);
    ASSERT_EQ(document.has_value(), c.reads) << c.depth;
    if (c.reads) {
      EXPECT_EQ(document->root().text(), "x");
    } else {
      EXPECT_EQ(error.domain, XmlDocument::kErrorDomain);
      EXPECT_TRUE(error.message.starts_with("line 1: ")) << error.message;
    }
  }
}

// A tree built by hand has no bound on its depth.
TEST(XmlDocumentTest, ADeepTreeIsReadAndFreedWithoutRecursion) {
  // Deep enough that a walk calling itself once per level would need 100,000 nested calls. The
  // tree is freed when the document leaves scope at the end of the test.
  constexpr size_t depth = 100000;
  XmlDocument document("root");
  XmlElement element = document.root();
  for (size_t i = 0; i < depth; ++i) element = element.appendChild("e");
  element.appendChild("last", "x");
  // A sibling of the deep branch: to reach its "y", the walk has to climb from the deepest element
  // back to the root and go on.
  document.root().appendChild("after", "y");
  EXPECT_EQ(document.root().text(), "xy");
}

}  // namespace
