/*
 * Tests Set-Cookie parsing, URL matching, the cookie storage, and how a reply reads its header
 * fields and decodes its body. Several tests are tables of input and expected result, with
 * SCOPED_TRACE naming the row that failed. Nothing here uses the network: replies are built from
 * literal field lines, and the storage test makes its own instance, so the shared one is not
 * changed.
 */
#include "platform/net/NSHTTPCookie.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/NSHTTPURLResponse.h"

namespace nshttpcookie_test {

using platform::NSHTTPCookie;
using platform::NSHTTPCookieStorage;
using platform::NSHTTPURLResponse;
using platform::NSURL;

std::shared_ptr<NSURL> url(const char* text) {
  return NSURL::URLWithString(text);
}

// The page is "/dir/page", so rows without a Path expect "/dir". Rows with a Domain expect it in
// lower case with a leading dot, and those without expect the bare host.
TEST(NSHTTPCookieTest, SetCookieLinesBecomeCookiesOfTheirURLOrAreLeftOut) {
  struct Case {
    const char* line;
    bool kept;
    const char* domain;
    const char* path;
  };
  // "xample.com" is a text suffix of the host and is refused only by the check for a dot before
  // it. "novalue" fails for lack of "=", and "=v" for its empty name.
  const Case cases[] = {
      {"S=abc; Path=/", true, "a.example.com", "/"},
      {"x=1", true, "a.example.com", "/dir"},
      {"d=1; Domain=example.com", true, ".example.com", "/dir"},
      {"d=1; Domain=.A.Example.com; Path=/p", true, ".a.example.com", "/p"},
      // A host may not set cookies for another domain.
      {"e=1; Domain=other.com", false, "", ""},
      {"e=1; Domain=xample.com", false, "", ""},
      {"novalue", false, "", ""},
      {"=v", false, "", ""},
  };
  const auto page = url("https://a.example.com/dir/page");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto cookies = NSHTTPCookie::cookiesWithSetCookieLines({c.line}, *page);
    // ASSERT ends the test here on a wrong count, before cookies[0] could read from an empty
    // vector.
    ASSERT_EQ(cookies.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    EXPECT_EQ(cookies[0]->domain(), c.domain);
    EXPECT_EQ(cookies[0]->path(), c.path);
  }
}

TEST(NSHTTPCookieTest, ACookieGoesOnlyWhereItsDomainPathSchemeAndLifeAllow) {
  const auto page = url("https://a.example.com/dir/page");
  auto parse = [&](const char* line) {
    // at(0) throws when the line gives no cookie, so a parsing failure cannot pass for a failed
    // match.
    return NSHTTPCookie::cookiesWithSetCookieLines({line}, *page).at(0);
  };
  struct Case {
    const char* line;
    const char* target;
    bool matches;
  };
  // Rows without a Path carry "/dir" from the page, which "/directory" does not match because no
  // slash follows the prefix. The http row without Secure shows that the scheme matters only for
  // secure cookies.
  const Case cases[] = {
      {"a=1", "https://a.example.com/dir/other", true},
      {"a=1", "https://a.example.com/directory", false},
      {"a=1", "https://b.example.com/dir/x", false},
      {"a=1; Domain=example.com; Path=/", "http://b.example.com/", true},
      {"a=1; Secure; Path=/", "http://a.example.com/", false},
      {"a=1; Secure; Path=/", "https://a.example.com/", true},
      {"a=1; Max-Age=0; Path=/", "https://a.example.com/", false},
      {"a=1; Expires=Wed, 09 Jun 2021 10:18:14 GMT; Path=/", "https://a.example.com/", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " -> " + c.target);
    // The time defaults to now, which is no earlier than the parsing, so the Max-Age=0 cookie is
    // already expired.
    EXPECT_EQ(parse(c.line)->matchesURL(*url(c.target)), c.matches);
  }
  EXPECT_TRUE(parse("a=1; HttpOnly")->isHTTPOnly());
  EXPECT_TRUE(parse("a=1")->isSessionOnly());
  EXPECT_FALSE(parse("a=1; Max-Age=60")->isSessionOnly());
}

TEST(NSHTTPCookieTest, TheStorageReplacesByNameDomainAndPathAndDropsExpiredOnes) {
  NSHTTPCookieStorage storage;
  const auto page = url("http://h.test/a/b");
  auto set = [&](const char* line) {
    storage.setCookies(NSHTTPCookie::cookiesWithSetCookieLines({line}, *page));
  };
  set("S=1; Path=/");
  set("S=2; Path=/a");
  set("S=3; Path=/");  // replaces the first
  // S=3 took over the position of S=1 and so is stored ahead of S=2; the sort by path length puts
  // "/a" before "/".
  auto cookies = storage.cookiesForURL(*url("http://h.test/a/b"));
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0]->value(), "2");  // the longer path first
  EXPECT_EQ(cookies[1]->value(), "3");
  EXPECT_EQ(NSHTTPCookie::requestHeaderValue(cookies), "S=2; S=3");
  set("S=x; Path=/a; Max-Age=0");
  // The expired S=x has the path "/a" and removes S=2; S=3 under "/" is left.
  ASSERT_EQ(storage.cookies().size(), 1u);
  // The temporary vector lives until the end of the full expression, so the reference stays valid
  // during the call.
  storage.deleteCookie(*storage.cookies()[0]);
  EXPECT_TRUE(storage.cookies().empty());
}

TEST(NSHTTPCookieTest, PropertiesNeedANameValueAndDomain) {
  platform::NSHTTPCookieProperties properties;
  properties.name = "n";
  properties.value = "v";
  EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(properties));  // no domain
  // The host is lowered and stored without a dot. The path of the origin URL is not used: the
  // cookie gets "/", not "/x".
  properties.originURL = "https://Host.test/x";
  auto cookie = NSHTTPCookie::cookieWithProperties(properties);
  ASSERT_TRUE(cookie);
  EXPECT_EQ(cookie->domain(), "host.test");
  EXPECT_EQ(cookie->path(), "/");
  // The factory takes the record by value, so the same one can be used again with a single field
  // changed.
  properties.value = "a;b";
  EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(properties));
  // A line break inside the value would otherwise start a new header field once the cookie is
  // sent.
  properties.value = "v\r\nX: y";
  EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(properties));
}

TEST(NSHTTPURLResponseTest, FieldsLengthTypeAndCharset) {
  NSHTTPURLResponse response(url("https://h.test/x"), 200,
                             {{"Set-Cookie", "a=1"},
                              {"set-cookie", "b=2"},
                              {"Content-Length", "42"},
                              {"Content-Type", "Application/JSON; charset=\"GBK\""}});
  // Both spellings are one field for a lookup, yet stay two entries among the four lines received.
  EXPECT_EQ(response.valueForHTTPHeaderField("SET-COOKIE"), "a=1, b=2");
  EXPECT_EQ(response.headerFieldLines().size(), 4u);
  EXPECT_EQ(response.expectedContentLength(), 42);
  EXPECT_EQ(response.MIMEType(), "application/json");
  // The quotes are removed but the case is kept, unlike the media type, which is lowered.
  EXPECT_EQ(response.textEncodingName(), "GBK");
  // Proves that the separate lines are parsed: the joined "a=1, b=2" would give one cookie with
  // the value "1, b=2".
  EXPECT_EQ(NSHTTPCookie::cookiesWithResponse(response).size(), 2u);

  NSHTTPURLResponse bare(url("https://h.test/x"), 204, {{"Content-Length", "x"}});
  EXPECT_EQ(bare.expectedContentLength(), -1);
  EXPECT_FALSE(bare.MIMEType());
  EXPECT_FALSE(bare.textEncodingName());
}

TEST(NSHTTPURLResponseTest, ABodyReadsAsUTF8FromTheCharsetItDeclares) {
  // The expected text is spelled as UTF-8 bytes. The UTF-16LE row gives its length of 4 because
  // the bytes include NULs. In "a\x82" the last byte begins a two-byte sequence that never ends,
  // so it becomes one U+FFFD.
  const struct {
    const char* contentType;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"text/plain; charset=GBK", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"text/plain; charset=gb2312", "\xD6\xD0", "\xE4\xB8\xAD"},
      {"text/plain; charset=Shift_JIS", "\x82\xA0", "\xE3\x81\x82"},
      {"text/plain; charset=ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
      {"text/plain; charset=windows-1252", "\x80", "\xE2\x82\xAC"},
      {"text/plain; charset=big5", "\xA4\xA4", "\xE4\xB8\xAD"},
      {"application/json; charset=UTF-16LE", std::string("{\0}\0", 4), "{}"},
      // UTF-8, none, or a charset nobody knows: the bytes as they are.
      {"text/plain; charset=utf-8", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      {"text/plain", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      {"text/plain; charset=x-no-such-charset", "\xFF\x01", "\xFF\x01"},
      // What the charset cannot decode becomes U+FFFD.
      {"text/plain; charset=Shift_JIS", "a\x82", "a\xEF\xBF\xBD"},
      {"text/plain; charset=GBK", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType);
    NSHTTPURLResponse response(url("https://h.test/x"), 200, {{"Content-Type", c.contentType}});
    const std::vector<uint8_t> data(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(response.textWithData(data), c.text);
  }
  // A body far larger than one block of the conversion.
  std::string large;
  // 20000 characters of two bytes make 40000 bytes of GBK and, at three bytes each, 60000 of
  // UTF-8. That is more than the 16384-byte output buffer, so the conversion has to loop.
  for (int i = 0; i < 20000; ++i) large += "\xD6\xD0";
  NSHTTPURLResponse gbk(url("https://h.test/x"), 200,
                        {{"Content-Type", "text/plain; charset=GBK"}});
  const std::string text = gbk.textWithData(std::vector<uint8_t>(large.begin(), large.end()));
  EXPECT_EQ(text.size(), 60000u);
  // The last three bytes show that the final character came through whole.
  EXPECT_EQ(text.substr(59997), "\xE4\xB8\xAD");
}

}  // namespace nshttpcookie_test
