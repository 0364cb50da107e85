/*
 * Checks how NSURL judges a text, takes it apart and builds new URLs from paths. A text is either
 * refused with null or kept character for character, with no normalising. Host, path, user and
 * password are read decoded, while query and fragment come back as written. The tests for file
 * URLs and appended components go the other way, from plain text to escaped text.
 */
#include "platform/foundation/NSURL.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/AppDirectories.h"

namespace {

using platform::NSURL;

TEST(NSURLTest, MakesURLsOnlyOfValidTexts) {
  // An escape needs two hex digits but need not form UTF-8, so "%e9" passes and "%zz" does not. A
  // port may be empty but must fit 16 bits, so 65536 is one too many. Square brackets are accepted
  // around an IPv6 host and refused in a query.
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", false},
      {"https://h/p?q=1#f", true},
      {"app://file/open?x=1&x=2&y#a=1", true},
      {"mailto:", true},
      {"Maps://", true},
      {"/relative/path?x", true},
      {"https://[::1]:8443/", true},
      {"https://h/%41%e9", true},
      {"http://h:/", true},
      {"https://h/a b", false},
      {" https://h/", false},
      {"https://h/\xC3\xA9", false},
      {"https://h/?x=%", false},
      {"https://h/?x=%zz", false},
      {"https://h/?ids[]=1", false},
      {"https://h/a#b#c", false},
      {"https://h/a\"b", false},
      {"https://h/{a}", false},
      {"https://h:abc/", false},
      {"https://h:65536/", false},
      {"https://[::1/", false},
      {"https://a@b@c/", false},
  };
  for (const auto& c : cases) {
    auto url = NSURL::URLWithString(c.text);
    EXPECT_EQ(url != nullptr, c.valid) << c.text;
    if (url) {
      EXPECT_EQ(url->absoluteString(), c.text);
    }
  }
}

TEST(NSURLTest, SchemeIsTheValidTextBeforeTheFirstColon) {
  // A text without a usable scheme is still a valid URL, and scheme() then gives an empty string.
  // In "path/with:colon" a "/" comes before the colon, and "2fa" begins with a digit, so neither
  // counts as a scheme. Letter case is kept, as "Maps" shows.
  struct Case {
    const char* text;
    const char* scheme;
  } cases[] = {
      {"https://example.com/a:b", "https"},
      {"qk+app.v2-x://open", "qk+app.v2-x"},
      {"mailto:someone@example.com", "mailto"},
      {"Maps://", "Maps"},
      {"/just/a/path", ""},
      {":nothing-before", ""},
      {"2fa://starts-with-digit", ""},
      {"path/with:colon", ""},
      {"?q=a:b", ""},
  };
  for (const auto& c : cases) {
    auto url = NSURL::URLWithString(c.text);
    ASSERT_NE(url, nullptr) << c.text;
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
  }
}

TEST(NSURLTest, TakesTheTextApartIntoComponents) {
  using S = std::optional<std::string>;
  struct Case {
    const char* text;
    S host;
    std::optional<uint16_t> port;
    S path;
    S query;
    S fragment;
    S user;
    S password;
  } cases[] = {
      {"app://file/open?x=1&x=2&y#a=1", "file", {}, "/open", "x=1&x=2&y", "a=1", {}, {}},
      {"https://u%40x:p%3Aw@[::1]:8443/a%20b/?q=%41#f%23", "::1", 8443, "/a b", "q=%41", "f%23",
       "u@x", "p:w"},
      {"http://h", "h", {}, "", {}, {}, {}, {}},
      {"http://h/", "h", {}, "/", {}, {}, {}, {}},
      {"http://h/p?#", "h", {}, "/p", "", "", {}, {}},
      {"file:///tmp/x", {}, {}, "/tmp/x", {}, {}, {}, {}},
      {"mailto:a@b.c?subject=x", {}, {}, "a@b.c", "subject=x", {}, {}, {}},
      {"http://h/%FF", "h", {}, {}, {}, {}, {}, {}},  // does not decode to UTF-8
  };
  for (const auto& c : cases) {
    auto url = NSURL::URLWithString(c.text);
    ASSERT_NE(url, nullptr) << c.text;
    EXPECT_EQ(url->host(), c.host) << c.text;
    EXPECT_EQ(url->port(), c.port) << c.text;
    EXPECT_EQ(url->path(), c.path) << c.text;
    EXPECT_EQ(url->query(), c.query) << c.text;
    EXPECT_EQ(url->fragment(), c.fragment) << c.text;
    EXPECT_EQ(url->user(), c.user) << c.text;
    EXPECT_EQ(url->password(), c.password) << c.text;
  }
  // "%2F" decodes to "/", so path() cannot tell it from a real separator. Code that splits a path
  // into segments needs the percent-encoded form.
  auto encoded = NSURL::URLWithString("https://h%2Dx/a%2Fb");
  EXPECT_EQ(encoded->percentEncodedHost(), "h%2Dx");
  EXPECT_EQ(encoded->host(), "h-x");
  EXPECT_EQ(encoded->percentEncodedPath(), "/a%2Fb");
  EXPECT_EQ(encoded->path(), "/a/b");
}

TEST(NSURLTest, FileURLsEncodeThePathAndGiveItBack) {
  // "%" has to become "%25" as well, or a file name that happens to contain an escape would come
  // back changed.
  auto url = NSURL::fileURLWithPath("/tmp/a b#?%;.txt", /*isDirectory=*/false);
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->absoluteString(), "file:///tmp/a%20b%23%3F%25%3B.txt");
  EXPECT_TRUE(url->isFileURL());
  EXPECT_EQ(url->path(), "/tmp/a b#?%;.txt");
  EXPECT_EQ(url->query(), std::nullopt);

  const auto folder = platform::AppDirectories::documents();
  // The folder has to exist first: the next call leaves out isDirectory, and the "/" at the end is
  // expected for a path that is a folder on disk.
  std::filesystem::create_directories(folder);
  auto directory = NSURL::fileURLWithPath(folder.string());
  ASSERT_NE(directory, nullptr);
  EXPECT_TRUE(directory->absoluteString().ends_with("/"));
  EXPECT_EQ(directory->path(), folder.string());

  // A relative path is resolved against the current directory, so the URL holds an absolute one.
  auto relative = NSURL::fileURLWithPath("x.txt", false);
  ASSERT_NE(relative, nullptr);
  EXPECT_EQ(relative->path(), (std::filesystem::current_path() / "x.txt").string());

  EXPECT_EQ(NSURL::fileURLWithPath(""), nullptr);
  EXPECT_FALSE(NSURL::URLWithString("https://h/")->isFileURL());
  // The file scheme is recognised whatever its case.
  EXPECT_TRUE(NSURL::URLWithString("FILE:///x")->isFileURL());
}

TEST(NSURLTest, AppendingAPathComponentKeepsQueryAndFragment) {
  // Exactly one "/" joins the two parts, whether or not the URL ends in one. A "/" inside the
  // component stays a separator, but "?" and "#" are escaped so that they cannot start a query or
  // fragment. The new text goes before an existing query: "/d?q=1#f" becomes
  // "/d/x%3Fy%23z&?q=1#f".
  struct Case {
    const char* url;
    const char* component;
    const char* expected;
  } cases[] = {
      {"http://h", "a", "http://h/a"},
      {"http://h/d/", "a b", "http://h/d/a%20b"},
      {"http://h/d", "a/b", "http://h/d/a/b"},
      {"http://h/d?q=1#f", "x?y#z&", "http://h/d/x%3Fy%23z&?q=1#f"},
      {"file:///tmp", "\xC3\xA9.txt", "file:///tmp/%C3%A9.txt"},
  };
  for (const auto& c : cases) {
    // The parsed URL is used without a null check, so each url in the table must be a valid one.
    auto url = NSURL::URLWithString(c.url)->URLByAppendingPathComponent(c.component);
    ASSERT_NE(url, nullptr) << c.url;
    EXPECT_EQ(url->absoluteString(), c.expected);
  }
}

}  // namespace
