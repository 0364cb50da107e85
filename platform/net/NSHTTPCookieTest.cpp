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

TEST(NSHTTPCookieTest, SetCookieLinesBecomeCookiesOfTheirURLOrAreLeftOut) {
  struct Case {
    const char* line;
    bool kept;
    const char* domain;
    const char* path;
  };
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
    ASSERT_EQ(cookies.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    EXPECT_EQ(cookies[0]->domain(), c.domain);
    EXPECT_EQ(cookies[0]->path(), c.path);
  }
}

TEST(NSHTTPCookieTest, ACookieGoesOnlyWhereItsDomainPathSchemeAndLifeAllow) {
  const auto page = url("https://a.example.com/dir/page");
  auto parse = [&](const char* line) {
    return NSHTTPCookie::cookiesWithSetCookieLines({line}, *page).at(0);
  };
  struct Case {
    const char* line;
    const char* target;
    bool matches;
  };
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
  auto cookies = storage.cookiesForURL(*url("http://h.test/a/b"));
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0]->value(), "2");  // the longer path first
  EXPECT_EQ(cookies[1]->value(), "3");
  EXPECT_EQ(NSHTTPCookie::requestHeaderValue(cookies), "S=2; S=3");
  set("S=x; Path=/a; Max-Age=0");
  ASSERT_EQ(storage.cookies().size(), 1u);
  storage.deleteCookie(*storage.cookies()[0]);
  EXPECT_TRUE(storage.cookies().empty());
}

TEST(NSHTTPCookieTest, PropertiesNeedANameValueAndDomain) {
  platform::NSHTTPCookieProperties properties;
  properties.name = "n";
  properties.value = "v";
  EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(properties));  // no domain
  properties.originURL = "https://Host.test/x";
  auto cookie = NSHTTPCookie::cookieWithProperties(properties);
  ASSERT_TRUE(cookie);
  EXPECT_EQ(cookie->domain(), "host.test");
  EXPECT_EQ(cookie->path(), "/");
  properties.value = "a;b";
  EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(properties));
  properties.value = "v\r\nX: y";
  EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(properties));
}

TEST(NSHTTPURLResponseTest, FieldsLengthTypeAndCharset) {
  NSHTTPURLResponse response(url("https://h.test/x"), 200,
                             {{"Set-Cookie", "a=1"},
                              {"set-cookie", "b=2"},
                              {"Content-Length", "42"},
                              {"Content-Type", "Application/JSON; charset=\"GBK\""}});
  EXPECT_EQ(response.valueForHTTPHeaderField("SET-COOKIE"), "a=1, b=2");
  EXPECT_EQ(response.headerFieldLines().size(), 4u);
  EXPECT_EQ(response.expectedContentLength(), 42);
  EXPECT_EQ(response.MIMEType(), "application/json");
  EXPECT_EQ(response.textEncodingName(), "GBK");
  EXPECT_EQ(NSHTTPCookie::cookiesWithResponse(response).size(), 2u);

  NSHTTPURLResponse bare(url("https://h.test/x"), 204, {{"Content-Length", "x"}});
  EXPECT_EQ(bare.expectedContentLength(), -1);
  EXPECT_FALSE(bare.MIMEType());
  EXPECT_FALSE(bare.textEncodingName());
}

}  // namespace nshttpcookie_test
