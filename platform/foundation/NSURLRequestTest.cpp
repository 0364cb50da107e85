/*
 * Checks a new request's defaults, its header fields and the texts its setters turn down. Each
 * test makes its own request through the helper, so no state passes between them.
 */
#include "platform/foundation/NSURLRequest.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::shared_ptr<NSURLRequest> request() {
  return NSURLRequest::requestWithURL(NSURL::URLWithString("https://example.com/a"));
}

TEST(NSURLRequestTest, StartsAsAGetWithTheDefaults) {
  auto r = request();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->HTTPMethod(), "GET");
  EXPECT_EQ(r->timeoutInterval(), 60);
  EXPECT_EQ(r->cachePolicy(), NSURLRequest::kUseProtocolCachePolicy);
  EXPECT_TRUE(r->allHTTPHeaderFields().empty());
  EXPECT_TRUE(r->HTTPBody().empty());
  EXPECT_FALSE(NSURLRequest::requestWithURL(nullptr));
}

TEST(NSURLRequestTest, HeaderFieldsIgnoreCaseAndNoValueRemovesOne) {
  auto r = request();
  ASSERT_TRUE(r->setValue("text/plain", "Content-Type"));
  // The second call differs only in case, so it replaces the value and adds no second field. The
  // spelling from the first call, "Content-Type", is the one that stays in the list.
  ASSERT_TRUE(r->setValue("application/json", "content-type"));
  EXPECT_EQ(r->valueForHTTPHeaderField("CONTENT-TYPE"), "application/json");
  ASSERT_EQ(r->allHTTPHeaderFields().size(), 1u);
  EXPECT_EQ(r->allHTTPHeaderFields()[0].first, "Content-Type");
  ASSERT_TRUE(r->setValue(std::nullopt, "Content-type"));
  EXPECT_FALSE(r->valueForHTTPHeaderField("Content-Type"));
}

TEST(NSURLRequestTest, NoFieldOrMethodCanSmuggleInAnother) {
  auto r = request();
  // The value is a std::string because one case has a NUL in the middle: "v\0w" keeps its three
  // bytes only with an explicit length.
  struct Case {
    const char* field;
    std::string value;
  };
  const Case refused[] = {
      {"X-A", "v\r\nX-Injected: 1"},
      {"X-A", "v\nX-Injected: 1"},
      {"X-A", std::string("v\0w", 3)},
      {"X-A: 1\r\nX-B", "v"},
      {"X A", "v"},
      {"", "v"},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(r->setValue(c.value, c.field)) << c.field;
  }
  // The list must be empty as a whole, since a refused name such as "X-A: 1\r\nX-B" could
  // otherwise have left a field under another name.
  EXPECT_TRUE(r->allHTTPHeaderFields().empty());
  EXPECT_FALSE(r->setHTTPMethod("GET /x HTTP/1.1\r\n"));
  EXPECT_FALSE(r->setHTTPMethod(""));
  EXPECT_EQ(r->HTTPMethod(), "GET");
  EXPECT_TRUE(r->setHTTPMethod("POST"));
  EXPECT_EQ(r->HTTPMethod(), "POST");
}

}  // namespace
}  // namespace platform
