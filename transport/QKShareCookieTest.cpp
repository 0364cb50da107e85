#include "transport/QKShareCookie.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSUserDefaults.h"

namespace {

class QKShareCookieTest : public testing::Test {
 protected:
  void TearDown() override {
    defaults->removeObjectForKey(QKShareCookie::kShareCookieKeyValuesKey);
  }

  std::shared_ptr<platform::NSUserDefaults> defaults =
      platform::NSUserDefaults::standardUserDefaults();
};

TEST_F(QKShareCookieTest, OneHeaderValueOfTheStoredCookies) {
  const struct {
    std::optional<Json> stored;
    std::string expected;
  } cases[] = {
      {std::nullopt, ""},
      {Json::object(), ""},
      {Json("not a dictionary"), ""},
      {Json{{"JSESSIONID", "abc"}}, "JSESSIONID=abc"},
      {Json{{"b", "2"}, {"a", "1"}}, "a=1;b=2"},
      {Json{{"uid", 42}, {"ratio", 1.5}}, "ratio=1.5;uid=42"},
      {Json{{"flag", Json::array({1})}, {"x", "y"}}, "flag=;x=y"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.stored ? testCase.stored->dump() : "nothing");
    if (testCase.stored) {
      ASSERT_TRUE(defaults->setObject(testCase.stored, QKShareCookie::kShareCookieKeyValuesKey));
    } else {
      defaults->removeObjectForKey(QKShareCookie::kShareCookieKeyValuesKey);
    }
    EXPECT_EQ(QKShareCookie::shareCookieString(), testCase.expected);
  }
}

}  // namespace
