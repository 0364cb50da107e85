/*
 * Exercises the URL components object from both ends: texts are parsed into parts and read back,
 * and parts set one by one are joined by string() and URL(). Decoded setters take plain text and
 * escape it, while the percent-encoded setters return false for text that is not in encoded form
 * already. Parts that are fine alone can still clash, so whether they make a URL is settled when
 * string() joins them.
 */
#include "platform/foundation/NSURLComponents.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSURL.h"

namespace {

using platform::NSURL;
using platform::NSURLComponents;
using platform::NSURLQueryItem;
using Items = std::vector<NSURLQueryItem>;

TEST(NSURLComponentsTest, TakesARouteURLApart) {
  auto components = NSURLComponents::componentsWithString("app://file/open?x=1&x=2&y#a=1");
  ASSERT_NE(components, nullptr);
  EXPECT_EQ(components->scheme(), "app");
  EXPECT_EQ(components->host(), "file");
  EXPECT_EQ(components->path(), "/open");
  EXPECT_EQ(components->query(), "x=1&x=2&y");
  EXPECT_EQ(components->fragment(), "a=1");
  EXPECT_EQ(components->port(), std::nullopt);
  // Items keep their order and duplicates, so x appears twice. The "=" after "#" belongs to the
  // fragment and makes no item.
  EXPECT_EQ(components->queryItems(), (Items{{"x", "1"}, {"x", "2"}, {"y", std::nullopt}}));
  EXPECT_EQ(components->string(), "app://file/open?x=1&x=2&y#a=1");
}

TEST(NSURLComponentsTest, QueryItemsTellNoValueFromAnEmptyOne) {
  using OptItems = std::optional<Items>;
  // Absent and empty differ at two levels: no "?" gives no list and a bare "?" an empty one, just
  // as "y" has no value and "y=" an empty one. The first "=" ends the name, so "a=b=c" is a with
  // "b=c". "+" stays a plus and does not become a space.
  struct Case {
    const char* url;
    OptItems items;
  } cases[] = {
      {"http://h/p", std::nullopt},
      {"http://h/p?", Items{}},
      {"http://h/p?y", Items{{"y", std::nullopt}}},
      {"http://h/p?y=", Items{{"y", ""}}},
      {"http://h/p?a=b=c", Items{{"a", "b=c"}}},
      {"http://h/p?a&&b", Items{{"a", std::nullopt}, {"", std::nullopt}, {"b", std::nullopt}}},
      {"http://h/p?a%26b=c%3Dd+e", Items{{"a&b", "c=d+e"}}},
      {"http://h/p?n=%FF", Items{{"n", "%FF"}}},  // not UTF-8: kept as written
  };
  for (const auto& c : cases) {
    auto components = NSURLComponents::componentsWithString(c.url);
    ASSERT_NE(components, nullptr) << c.url;
    EXPECT_EQ(components->queryItems(), c.items) << c.url;
  }
  // Splitting has to come before decoding. Decoded first, this query would be "a&b=c=d" and fall
  // into two items, "a" and "b" with "c=d".
  auto raw = NSURLComponents::componentsWithString("http://h/p?a%26b=c%3Dd");
  EXPECT_EQ(raw->percentEncodedQueryItems(), (Items{{"a%26b", "c%3Dd"}}));
}

TEST(NSURLComponentsTest, RefusesTextsThatAreNoURL) {
  for (const char* text : {"http://h/a b", "http://h:x/", "%", "http://h/?q=\xC3\xA9"}) {
    EXPECT_EQ(NSURLComponents::componentsWithString(text), nullptr) << text;
  }
  // Empty text is accepted here and gives components with an empty path, whereas
  // NSURL::URLWithString answers null for it.
  auto empty = NSURLComponents::componentsWithString("");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->path(), "");
}

TEST(NSURLComponentsTest, ComponentsOfAURLGiveItsTextBack) {
  for (const char* text : {"mailto:a@b.c?subject=x", "file:///tmp/a%20b", "https://u:p@[::1]:8443/",
                           "app://file/open?x=1&x=2&y#a=1", "/relative?q", "tel://"}) {
    auto components = NSURLComponents::componentsWithURL(NSURL::URLWithString(text));
    ASSERT_NE(components, nullptr) << text;
    EXPECT_EQ(components->string(), text);
    ASSERT_NE(components->URL(), nullptr);
    EXPECT_EQ(components->URL()->absoluteString(), text);
  }
  EXPECT_EQ(NSURLComponents::componentsWithURL(std::shared_ptr<NSURL>()), nullptr);
}

TEST(NSURLComponentsTest, DecodedSettersEncodeWithTheComponentsSet) {
  // Nothing is set at first, and no scheme is added below, so the joined text starts with "//".
  auto c = NSURLComponents::components();
  c->setUser("a:b@");
  c->setPassword("p:@/");
  c->setHost("a b");
  c->setPath("/a b;c?d#e");
  // "=" and "&" pass through because a whole query is set at once. The space, the "#" and the two
  // UTF-8 bytes of the accented letter are escaped, the latter as %C3%A9.
  c->setQuery("a=1&b=\xC3\xA9 #");
  c->setFragment("x#y ");
  EXPECT_EQ(c->percentEncodedUser(), "a%3Ab%40");
  EXPECT_EQ(c->percentEncodedPassword(), "p%3A%40%2F");
  EXPECT_EQ(c->percentEncodedHost(), "a%20b");
  EXPECT_EQ(c->percentEncodedPath(), "/a%20b%3Bc%3Fd%23e");
  EXPECT_EQ(c->percentEncodedQuery(), "a=1&b=%C3%A9%20%23");
  EXPECT_EQ(c->percentEncodedFragment(), "x%23y%20");
  // The plain readers undo the escapes, so each gives back exactly what its setter was handed.
  EXPECT_EQ(c->user(), "a:b@");
  EXPECT_EQ(c->path(), "/a b;c?d#e");
  EXPECT_EQ(c->query(), "a=1&b=\xC3\xA9 #");
  EXPECT_EQ(c->string(),
            "//a%3Ab%40:p%3A%40%2F@a%20b/a%20b%3Bc%3Fd%23e?a=1&b=%C3%A9%20%23#x%23y%20");
}

TEST(NSURLComponentsTest, EncodedSettersRefuseWhatTheComponentCannotHold) {
  auto c = NSURLComponents::componentsWithString("https://h/p?q#f");
  EXPECT_FALSE(c->setScheme("2x"));
  EXPECT_FALSE(c->setPercentEncodedHost("a b"));
  EXPECT_FALSE(c->setPercentEncodedHost("a/b"));
  EXPECT_FALSE(c->setPercentEncodedPath("/a%zz"));
  EXPECT_FALSE(c->setPercentEncodedPath("/a?b"));
  EXPECT_FALSE(c->setPercentEncodedQuery("a#b"));
  EXPECT_FALSE(c->setPercentEncodedFragment("#"));
  EXPECT_FALSE(c->setPercentEncodedUser("a:b"));
  // A "=" inside a name would move the boundary: "a=b" with "c" would read back as "a" with "b=c".
  // In a value it does no harm, and the accepted call further down has one.
  EXPECT_FALSE(c->setPercentEncodedQueryItems(Items{{"a=b", "c"}}));
  EXPECT_FALSE(c->setPercentEncodedQueryItems(Items{{"a", "b&c"}}));
  // Checked once after all the refusals, this shows that none of them changed a component, not
  // even in part.
  EXPECT_EQ(c->string(), "https://h/p?q#f");

  EXPECT_TRUE(c->setPercentEncodedPath("/x;y%20"));
  EXPECT_TRUE(c->setPercentEncodedQueryItems(Items{{"a", "b=c"}, {"d", std::nullopt}}));
  // No value removes the scheme together with its colon, leaving "//h" at the front.
  EXPECT_TRUE(c->setScheme(std::nullopt));
  EXPECT_EQ(c->string(), "//h/x;y%20?a=b=c&d#f");
}

TEST(NSURLComponentsTest, QueryItemsCannotAddOrOverrideParameters) {
  auto c = NSURLComponents::componentsWithString("https://h/p");
  // Unlike setQuery, this setter knows where each name and value ends, so it escapes "&", "=", "#"
  // and "+" inside them. Only the separators it writes itself stay bare.
  c->setQueryItems(Items{{"v", "a&b=c#d+e"}, {"k&x=y", std::nullopt}, {"e", ""}});
  EXPECT_EQ(c->percentEncodedQuery(), "v=a%26b%3Dc%23d%2Be&k%26x%3Dy&e=");
  // The round trip goes through the URL's text, so the three items must survive being joined and
  // parsed again.
  auto back = NSURLComponents::componentsWithURL(c->URL());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->queryItems(), (Items{{"v", "a&b=c#d+e"}, {"k&x=y", std::nullopt}, {"e", ""}}));
  EXPECT_EQ(back->fragment(), std::nullopt);

  // An empty list still leaves the "?", while no list at all removes it, matching what the reader
  // tells apart.
  c->setQueryItems(Items{});
  EXPECT_EQ(c->string(), "https://h/p?");
  c->setQueryItems(std::nullopt);
  EXPECT_EQ(c->string(), "https://h/p");
}

TEST(NSURLComponentsTest, AnswersNoTextForComponentsThatMakeNoURL) {
  // A null scheme or host means that its setter is not called, which leaves the component absent
  // and not empty.
  struct Case {
    const char* scheme;
    const char* host;
    const char* path;
    std::optional<std::string> expected;
  } cases[] = {
      {"https", "h", "/p", "https://h/p"},
      {"https", "h", "", "https://h"},
      {"https", "h", "p", std::nullopt},              // a path must begin with "/" after a host
      {nullptr, nullptr, "//p", std::nullopt},        // would read as a host
      {nullptr, nullptr, "a:b", std::nullopt},        // would read as a scheme
      {"https", "h:8443", "/p", "https://h:8443/p"},  // reads back as host and port
      {"https", "a[b", "", std::nullopt},
  };
  for (const auto& c : cases) {
    auto components = NSURLComponents::components();
    if (c.scheme) {
      ASSERT_TRUE(components->setScheme(c.scheme));
    }
    if (c.host) components->setHost(c.host);
    // The path setter judges the path alone, so "//p" and "a:b" are accepted here. The clash shows
    // up only when string() joins the parts.
    ASSERT_TRUE(components->setPercentEncodedPath(c.path));
    EXPECT_EQ(components->string(), c.expected) << c.path;
    EXPECT_EQ(components->URL() != nullptr, c.expected.has_value());
  }
  auto withPort = NSURLComponents::componentsWithString("http://h/");
  withPort->setPort(8080);
  EXPECT_EQ(withPort->string(), "http://h:8080/");
}

}  // namespace
