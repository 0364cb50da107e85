/*
 * Checks the builder's defaults and the exact script text made from platform cookies. The script
 * cases fill the platform properties directly, because the builder has no HTTPOnly setting. Whole
 * strings are compared, so attribute order and the closing semicolon are pinned as well.
 */
#include "transport/QKHttpCookieBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(QKHttpCookieBuilderTest, BuildsCookiesWithTheDefaults) {
  auto plain = cookieUseBuildBlock([](QKHttpCookieBuilder& builder) {
    builder.qk_cookieName = "a";
    builder.qk_cookieValue = "b";
  });
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->domain(), ".");
  EXPECT_EQ(plain->path(), "/");
  EXPECT_FALSE(cookieUseBuildBlock([](QKHttpCookieBuilder& builder) { builder.qk_cookieName = "a"; }));
  // A null block is skipped, which leaves a builder without name or value and so no cookie.
  EXPECT_FALSE(cookieUseBuildBlock(nullptr));
}

TEST(QKHttpCookieBuilderTest, WritesTheCookieAsAScriptStatement) {
  platform::NSHTTPCookieProperties properties;
  properties.name = "a";
  properties.value = "b";
  properties.domain = "h";
  properties.path = "/";
  properties.secure = true;
  properties.HTTPOnly = true;
  auto secure = platform::NSHTTPCookie::cookieWithProperties(properties);
  ASSERT_TRUE(secure);
  EXPECT_EQ(qk_setCookieJavascript(*secure), "document.cookie='a=b;domain=h;path=/;Secure;HttpOnly;';");

  // 2021-06-09 10:18:14 UTC.
  platform::NSHTTPCookieProperties datedProperties;
  datedProperties.name = "n";
  datedProperties.value = "it's\\";
  datedProperties.domain = "h";
  datedProperties.path = "/p";
  datedProperties.expires = std::chrono::system_clock::from_time_t(1623233894);
  auto dated = platform::NSHTTPCookie::cookieWithProperties(datedProperties);
  ASSERT_TRUE(dated);
  // The C++ literal doubles each backslash: the script itself holds it\'s\\. Neither Secure nor
  // HttpOnly was set, so the text ends after the path.
  EXPECT_EQ(qk_setCookieJavascript(*dated),
            "document.cookie='n=it\\'s\\\\;expires=Wed, 09-Jun-2021 10:18:14 GMT;domain=h;path=/p;';");
}

}  // namespace
