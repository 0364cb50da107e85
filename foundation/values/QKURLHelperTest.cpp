/*
 * Fixes the exact texts that the URL functions produce and the values they read back. Most tests
 * are tables whose rows hold the input and the expected text, with textOf turning a refused URL
 * into a comparable text. Other tests write a query or a host full of separators and read it back,
 * which shows that encoding and decoding undo each other. The last test uses the shared
 * UIApplication, so it has a fixture that resets it.
 */
#include "foundation/values/QKURLHelper.h"

#include <gtest/gtest.h>

#include "platform/foundation/Json.h"
#include "platform/ui/UIApplication.h"

namespace {

using platform::NSURL;

// Gives a null URL a text of its own, so that a table can expect a refusal in the same column as a
// URL, and a failing row prints instead of dereferencing null.
std::string textOf(const std::shared_ptr<NSURL>& url) {
  return url ? url->absoluteString() : "<none>";
}

TEST(QKURLHelperTest, BuildsServerURLs) {
  // The first rows vary the slashes at the joint, the later ones the encoding. In a value "/"
  // stays, "?" becomes "%3F", and the three UTF-8 bytes of U+4E2D become "%E4%B8%AD". A blank is
  // encoded in a value but not in the server or path, so the last two rows expect no URL.
  struct Case {
    const char* server;
    const char* path;
    Json params;
    bool separator;
    const char* expected;
  } cases[] = {
      {"https://h", "v2/x", Json::object(), true, "https://h/v2/x"},
      {"https://h/", "/v2/x", Json::object(), true, "https://h/v2/x"},
      {"https://h/", "/a/b", {{"x", 1}}, true, "https://h/a/b?x=1"},
      {"https://h", "a", Json::object(), false, "https://ha"},
      {"https://h/", "", Json::object(), true, "https://h/"},
      {"https://h", "p", {{"a", "1"}, {"b", "2"}}, true, "https://h/p?a=1&b=2"},
      {"https://h", "p", {{"v", "a b&c"}}, true, "https://h/p?v=a%20b%26c"},
      {"https://h", "p", {{"v", "/x?y"}}, true, "https://h/p?v=/x%3Fy"},
      {"https://h", "p", {{"n", 5}}, true, "https://h/p?n=5"},
      {"https://h", "p", {{"n", nullptr}}, true, "https://h/p?n="},
      {"https://h", "p", {{"v", "\xE4\xB8\xAD#%"}}, true, "https://h/p?v=%E4%B8%AD%23%25"},
      {"https://h", "p", {{"k&x=y", "v"}}, true, "https://h/p?k%26x%3Dy=v"},
      {"https://h h", "p", Json::object(), true, "<none>"},
      {"https://h", "a b", Json::object(), true, "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textOf(qk_URLWithBaseServer(c.server, c.path, c.params, c.separator)), c.expected)
        << c.server << " " << c.path << " " << c.params.dump();
  }
}

TEST(QKURLHelperTest, ReadsAQueryIntoADictionary) {
  // "d=x=y" is cut at the first "=" and gives "x=y" for d. "%FF" is not valid UTF-8: as a value it
  // gives null, as a name it drops the entry. In the last row "%26" and "%3D" are decoded after
  // the splitting, and "a=9" belongs to the fragment and is not read.
  struct Case {
    const char* url;
    // No value stands for no dictionary at all, which is not the same as an empty one.
    std::optional<Json> expected;
  } cases[] = {
      {"http://h/p?a=1&b=&c&d=x=y&e=%41",
       Json{{"a", "1"}, {"b", nullptr}, {"c", nullptr}, {"d", "x=y"}, {"e", "A"}}},
      {"http://h/p", std::nullopt},
      {"http://h/p?d=x=y", Json{{"d", "x=y"}}},
      {"http://h/p?=x", Json{{"", "x"}}},
      {"http://h/p?a=1&a=2", Json{{"a", "2"}}},
      {"http://h/p?a=1+2&b=%FF&%FF=x", Json{{"a", "1+2"}, {"b", nullptr}}},
      {"http://h/p?k%26x=v%3D1#a=9", Json{{"k&x", "v=1"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_querryDictionary(NSURL::URLWithString(c.url)), c.expected) << c.url;
  }
  EXPECT_EQ(qk_querryDictionary(nullptr), std::nullopt);
}

TEST(QKURLHelperTest, AppendsAndReplacesQueries) {
  // Chooses the function that a row goes through, so that one table covers appending, replacing
  // and removing.
  enum Op { Append, AppendSorted, Replace, Remove };
  struct Case {
    Op op;
    const char* url;
    // The Remove rows carry an empty dictionary that is not used.
    Json dictionary;
    const char* expected;
  } cases[] = {
      {Append, "http://h/p?a=1#frag", {{"b", "2"}}, "http://h/p?a=1&b=2#frag"},
      {Append, "http://h/p#frag", {{"b", "2"}}, "http://h/p?b=2#frag"},
      {Append, "http://h/p?a=1", Json::object(), "http://h/p?a=1"},
      {Append, "http://h/p?a=1", {{"k", nullptr}}, "http://h/p?a=1&k"},
      {Append, "http://h/p?", {{"k", ""}, {"n", 3}}, "http://h/p?k&n=3"},
      {Append, "http://h/p?#", {{"b", "2"}}, "http://h/p?b=2"},
      {Append, "http://h/p", {{"v", "a b/c?"}}, "http://h/p?v=a%20b/c%3F"},
      {Append, "http://h/p", {{"ids[]", "[1]"}}, "http://h/p?ids%5B%5D=%5B1%5D"},
      {AppendSorted, "http://h/p", {{"b", 1}, {"a", 2}}, "http://h/p?a=2&b=1"},
      {Replace, "http://h/p?a=1", {{"b", "2"}}, "http://h/p?b=2"},
      {Replace, "http://h/p?a=1#f", Json::object(), "http://h/p"},
      {Remove, "http://h/p?a=1#f", Json::object(), "http://h/p"},
      {Remove, "http://h/p#f?x", Json::object(), "http://h/p#f?x"},
      {Remove, "http://h/p", Json::object(), "http://h/p"},
  };
  for (const auto& c : cases) {
    auto url = NSURL::URLWithString(c.url);
    // The functions answer null for a null URL, so a mistyped input would look like a wrong
    // result. ASSERT stops the test here instead.
    ASSERT_NE(url, nullptr) << c.url;
    std::shared_ptr<NSURL> result;
    switch (c.op) {
      case Append:
        // The sortKeys argument is left to its default, so these rows cover the dictionary's own
        // order.
        result = qk_URLByAppendingQueryDictionary(url, c.dictionary);
        break;
      case AppendSorted:
        result = qk_URLByAppendingQueryDictionary(url, c.dictionary, true);
        break;
      case Replace:
        result = qk_URLByReplacingQueryWithDictionary(url, c.dictionary);
        break;
      case Remove:
        result = qk_URLByRemovingQuery(url);
        break;
    }
    EXPECT_EQ(textOf(result), c.expected) << c.url << " " << c.dictionary.dump();
  }
  auto url = NSURL::URLWithString("http://h/p");
  // Compares the pointers, not the texts: with nothing to add, the same object must come back.
  EXPECT_EQ(qk_URLByAppendingQueryDictionary(url, Json::object()), url);
  EXPECT_EQ(qk_URLByAppendingQueryDictionary(nullptr, {{"a", 1}}), nullptr);
  EXPECT_EQ(qk_URLByRemovingQuery(nullptr), nullptr);
}

TEST(QKURLHelperTest, SortsKeysByUTF16CodeUnits) {
  // U+1F600 sorts after U+FF21 in UTF-8 bytes but before it in UTF-16 units (a
  // surrogate pair, 0xD83D...).
  const std::string wide = "\xEF\xBC\xA1";
  const std::string emoji = "\xF0\x9F\x98\x80";
  // The first UTF-16 units are 0x007A for "z", 0xD83D for the emoji and 0xFF21 for the wide
  // letter, which is the order expected below. By bytes, 0xEF comes before 0xF0, and the last two
  // would change places.
  auto url = qk_URLByAppendingQueryDictionary(NSURL::URLWithString("http://h/p"),
                                              {{emoji, "1"}, {wide, "2"}, {"z", "3"}}, true);
  EXPECT_EQ(textOf(url), "http://h/p?z=3&%F0%9F%98%80=1&%EF%BC%A1=2");
}

TEST(QKURLHelperTest, InputCannotAddOrOverrideParameters) {
  // Holds the marks that matter in a query. Written unencoded, "&" would start a second pair
  // "b=c", "#" would cut off the rest as a fragment, and "+" is read as a blank by form decoders.
  const std::string hostile = "a&b=c#d+e";
  auto url = NSURL::URLWithString("http://h/p?id=7#top");
  auto appended = qk_URLByAppendingQueryDictionary(url, {{"v", hostile}, {"id&x", "=8"}});
  ASSERT_NE(appended, nullptr);
  // The "#" inside the value did not begin a fragment of its own: the one from the first URL is
  // still there.
  EXPECT_EQ(appended->fragment(), "top");
  // Reading the query back gives the three entries as they were put in. The key "id&x" did not
  // break into a second "id", so that one keeps its 7.
  EXPECT_EQ(qk_querryDictionary(appended), (Json{{"id", "7"}, {"v", hostile}, {"id&x", "=8"}}));

  auto built = qk_URLWithBaseServer("https://h", "p", {{"v", hostile}, {"k#", "+"}});
  ASSERT_NE(built, nullptr);
  // The server URL has no fragment to begin with, so any value here would come from the "#" in the
  // key or in the value.
  EXPECT_EQ(built->fragment(), std::nullopt);
  EXPECT_EQ(qk_querryDictionary(built), (Json{{"v", hostile}, {"k#", "+"}}));
}

TEST(QKURLHelperTest, SystemAppURLs) {
  struct Case {
    // The functions take no arguments and share one return type, so a plain function pointer can
    // stand in the table.
    std::shared_ptr<NSURL> (*make)();
    const char* text;
  } cases[] = {
      {qk_schemeForSafari, "http://"},        {qk_schemeForPhone, "tel://"},
      {qk_schemeForIMessage, "sms://"},       {qk_schemeForCalendar, "calshow://"},
      {qk_schemeForMaps, "Maps://"},          {qk_schemeForITunesStore, "itms://"},
      {qk_schemeForAppStore, "itms-apps://"}, {qk_schemeForIBooks, "ibooks://"},
      {qk_schemeForFacetime, "facetime://"},  {qk_schemeForMail, "mailto:"},
  };
  for (const auto& c : cases) EXPECT_EQ(textOf(c.make()), c.text);
}

TEST(QKURLHelperTest, BuildsMailURLs) {
  using V = std::vector<std::string>;
  // Commas between the to-addresses stay literal, while those inside the cc value become "%2C".
  // The subject "(null)" counts as empty and is left out, like the empty body. In the third row
  // body comes before subject although the function sets subject first: the order is that of the
  // Json object, not of insertion.
  struct Case {
    V to, cc, bcc;
    std::optional<std::string_view> subject, body;
    const char* expected;
  } cases[] = {
      {{"a@x.com", "b@y.com"}, {}, {}, "Hi", std::nullopt, "mailto:a@x.com,b@y.com?subject=Hi"},
      {{"a@x.com"},
       {"c@z.com", "d@z.com"},
       {},
       "(null)",
       "",
       "mailto:a@x.com?cc=c@z.com%2Cd@z.com"},
      {{}, {}, {"e@z.com"}, "Re: x", "a\nb", "mailto:?bcc=e@z.com&body=a%0Ab&subject=Re:%20x"},
      {{"first.last+tag@x.com"}, {}, {}, std::nullopt, std::nullopt, "mailto:first.last+tag@x.com"},
      // An address cannot bring parameters of its own.
      {{"a@x.com?bcc=evil@y.com&", "b,c@x.com"},
       {},
       {},
       std::nullopt,
       std::nullopt,
       "mailto:a@x.com%3Fbcc=evil@y.com%26,b%2Cc@x.com"},
  };
  for (const auto& c : cases) {
    auto url = qk_schemeForMailWithToAddresses(c.to, c.cc, c.bcc, c.subject, c.body);
    EXPECT_EQ(textOf(url), c.expected);
  }
  auto hostile = qk_schemeForMailWithToAddresses({"a@x.com?bcc=evil@y.com"}, {}, {}, "s", "");
  // Only the subject is read back. The "?" in the address was encoded, so its "bcc=" stayed part
  // of the address and did not become a parameter.
  EXPECT_EQ(qk_querryDictionary(hostile), (Json{{"subject", "s"}}));
}

TEST(QKURLHelperTest, ConvertsTextsAndURLs) {
  EXPECT_EQ(textOf(qk_toURL("https://h/p?q=1")), "https://h/p?q=1");
  // A blank is not encoded on the way in, so the text is refused; the last line of this test shows
  // the encoded text being accepted.
  EXPECT_EQ(qk_toURL("https://h/a b"), nullptr);
  EXPECT_EQ(qk_toURL(""), nullptr);
  auto file = qk_toFileURL("/tmp/a b.txt");
  // The lines below dereference the pointer, so the test must stop here when it is null.
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->isFileURL());
  // The path comes back decoded, with its blank, and not in the percent-encoded form that the URL
  // needs.
  EXPECT_EQ(file->path(), "/tmp/a b.txt");
  EXPECT_EQ(qk_toFileURL(""), nullptr);

  // The second row shows which marks stay as they are and that "#" does not: it becomes "%23", so
  // the encoded text no longer has a fragment.
  struct Encoding {
    const char* text;
    const char* expected;
  } encodings[] = {
      {"https://h/a b?x=%", "https://h/a%20b?x=%25"},
      {"https://h/p?a=1&b=c;d:e@f/g?h#frag", "https://h/p?a=1&b=c;d:e@f/g?h%23frag"},
      {"https://h/\xE4\xB8\xAD?q=\"x\"", "https://h/%E4%B8%AD?q=%22x%22"},
  };
  for (const auto& e : encodings) EXPECT_EQ(qk_encodedURLWithURLString(e.text), e.expected);
  EXPECT_NE(qk_toURL(qk_encodedURLWithURLString("https://h/a b?x=%")), nullptr);
}

TEST(QKURLHelperTest, ReadsSchemeAndHostOfAddressTexts) {
  using S = std::optional<std::string>;
  struct Case {
    const char* text;
    S scheme;
    S host;
  } cases[] = {
      {"10.0.0.8", std::nullopt, std::nullopt},
      {"https://10.0.0.8", "https", "10.0.0.8"},
      {"https://pan.example.com:8443/x", "https", "pan.example.com"},
      {"HTTP://h%2Dx/", "HTTP", "h-x"},
      {"//h/p", std::nullopt, "h"},
      {"file:///tmp", "file", std::nullopt},
      {"https://h h", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_scheme(c.text), c.scheme) << c.text;
    // Derived from the expected scheme, so the two functions cannot disagree without a failure.
    EXPECT_EQ(qk_containsScheme(c.text), c.scheme.has_value()) << c.text;
    EXPECT_EQ(qk_host(c.text), c.host) << c.text;
  }
}

TEST(QKURLHelperTest, WritesBareDomainsWithASchemeAndReadsTheHostBack) {
  using S = std::optional<std::string>;
  // The text is set as a host and not parsed. The colon before a port and the brackets of an IPv6
  // address stay, while "/", "?" and "#" are encoded and cannot begin a path, a query or a
  // fragment. An empty text gives none in all three forms.
  struct Case {
    const char* domain;
    S https, http, bare;
  } cases[] = {
      {"10.0.0.8", "https://10.0.0.8", "http://10.0.0.8", "//10.0.0.8"},
      {"pan.example.com:8443", "https://pan.example.com:8443", "http://pan.example.com:8443",
       "//pan.example.com:8443"},
      {"[::1]", "https://[::1]", "http://[::1]", "//[::1]"},
      {"h/p?q#f", "https://h%2Fp%3Fq%23f", "http://h%2Fp%3Fq%23f", "//h%2Fp%3Fq%23f"},
      {"", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_domainWithHttpsScheme(c.domain), c.https) << c.domain;
    EXPECT_EQ(qk_domainWithHttpScheme(c.domain), c.http) << c.domain;
    EXPECT_EQ(qk_domainWithoutScheme(c.domain), c.bare) << c.domain;
  }
  // A scheme must begin with a letter.
  EXPECT_EQ(qk_domainWithScheme("h", "2bad"), std::nullopt);
  EXPECT_EQ(qk_host(*qk_domainWithHttpsScheme("10.0.0.8")), "10.0.0.8");
  // The encoding is undone on reading: "h%2Fp%3Fq%23f" becomes the full original text again, and
  // not just "h".
  EXPECT_EQ(qk_host(*qk_domainWithHttpsScheme("h/p?q#f")), "h/p?q#f");
}

// The application object is shared, so the schemes and opened URLs set up here would stay for
// later tests. TearDown runs even when an ASSERT ends the test early.
class QKURLHelperOpenTest : public testing::Test {
 protected:
  void TearDown() override { platform::UIApplication::resetForTesting(); }
};

TEST_F(QKURLHelperOpenTest, OpensOnlyWhatSomeAppOpens) {
  auto& app = platform::UIApplication::sharedApplication();
  // Makes mailto the one scheme that can be opened, which is why the Maps URL is refused below.
  app.setOpenableURLSchemes({"mailto"});
  auto mail = qk_schemeForMailWithToAddresses({"a@x.com"}, {}, {}, "Hi", std::nullopt);
  EXPECT_TRUE(qk_canOpen(mail));
  EXPECT_TRUE(qk_open(mail));
  EXPECT_FALSE(qk_canOpen(qk_schemeForMaps()));
  EXPECT_FALSE(qk_open(qk_schemeForMaps()));
  EXPECT_FALSE(qk_open(nullptr));
  // Of the three calls of qk_open one got through: the refused URLs did not reach the application,
  // and asking qk_canOpen opened nothing. ASSERT guards the index in the next line.
  ASSERT_EQ(app.openedURLs().size(), 1u);
  EXPECT_EQ(app.openedURLs()[0], mail);
}

}  // namespace
