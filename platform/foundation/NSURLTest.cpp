#include "platform/foundation/NSURL.h"

#include <gtest/gtest.h>

namespace {

TEST(NSURLTest, EmptyTextMakesNoURL) {
  EXPECT_EQ(platform::NSURL::URLWithString(""), nullptr);
}

TEST(NSURLTest, SchemeIsTheValidTextBeforeTheFirstColon) {
  struct Case {
    const char* text;
    const char* scheme;
  } cases[] = {
      {"https://example.com/a:b", "https"},
      {"qk+app.v2-x://open", "qk+app.v2-x"},
      {"mailto:someone@example.com", "mailto"},
      {"/just/a/path", ""},
      {":nothing-before", ""},
      {"2fa://starts-with-digit", ""},
      {"has space://x", ""},
      {"path/with:colon", ""},
  };
  for (const auto& c : cases) {
    auto url = platform::NSURL::URLWithString(c.text);
    ASSERT_NE(url, nullptr) << c.text;
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
  }
}

}  // namespace
