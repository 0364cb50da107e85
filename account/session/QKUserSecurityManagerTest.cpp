#include "account/session/QKUserSecurityManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"

namespace security_manager_test {

// A login reply from the server with these "Set-Cookie" lines.
std::shared_ptr<HttpResponse> replyWithCookies(const std::vector<std::string>& lines) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const std::string& line : lines) fields.emplace_back("Set-Cookie", line);
  auto reply = std::make_shared<HttpResponse>();
  reply->httpURLResponse = std::make_shared<platform::NSHTTPURLResponse>(
      platform::NSURL::URLWithString("https://cloud.example.com/v2/user/login"), 200,
      std::move(fields));
  return reply;
}

class QKUserSecurityManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { manager().reset(); }
  static QKUserSecurityManager& manager() { return QKUserSecurityManager::manager(); }
  // A tip left by an earlier login, which every new reply clears first.
  static void leaveEarlierTip() {
    manager()._handleExceptionString(R"({"city":"Earlier"})");
    ASSERT_TRUE(manager().loginAtOtherPlace());
  }
};

TEST_F(QKUserSecurityManagerTest, TheReplysLastLoginCookieBecomesTheTip) {
  // {"city":"Hangzhou","logintime":"2024-05-01+10:20:30+0800"}, percent-encoded.
  const std::string full =
      "last_login_info=%7B%22city%22%3A%22Hangzhou%22%2C%22logintime%22%3A%222024-05-01%2B10%3A20"
      "%3A30%2B0800%22%7D; Path=/";
  struct Case {
    const char* name;
    std::vector<std::string> cookies;
    bool error;
    std::optional<std::string> message;  // none: no tip
    std::optional<std::string> city;
    std::optional<long long> loginTime;  // seconds since 1970
  };
  const Case cases[] = {
      {"city and time", {full}, false, "Last time you logined in Hangzhou", "Hangzhou",
       1714530030},
      {"city only", {"last_login_info=%7B%22city%22%3A%22Suzhou%22%7D"}, false,
       "Last time you logined in Suzhou", "Suzhou", std::nullopt},
      {"no city", {"last_login_info=%7B%22logintime%22%3A%22x%22%7D"}, false,
       "Last time you logined in ", std::nullopt, std::nullopt},
      {"a later cookie tells the later news",
       {full, "last_login_info=%7B%22city%22%3A%22Ningbo%22%7D"}, false,
       "Last time you logined in Ningbo", "Ningbo", std::nullopt},
      {"no such cookie", {"X-VANTOR-SESS-ID=abc; Path=/", "S=csrf"}, false, std::nullopt,
       std::nullopt, std::nullopt},
      {"an error reply", {full}, true, std::nullopt, std::nullopt, std::nullopt},
      {"not JSON", {"last_login_info=Hangzhou"}, false, std::nullopt, std::nullopt, std::nullopt},
      {"JSON but no object", {"last_login_info=%5B1%5D"}, false, std::nullopt, std::nullopt,
       std::nullopt},
      {"a broken escape", {"last_login_info=%7B%2"}, false, std::nullopt, std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    leaveEarlierTip();
    auto reply = replyWithCookies(c.cookies);
    if (c.error) reply->errorInfo = ErrorInfo::errorInfoWithType("error", "login failed", "no");
    manager().handleLoginedWithSessionResponse(reply);

    EXPECT_EQ(manager().loginAtOtherPlace(), c.message.has_value());
    EXPECT_EQ(manager().exceptionMessage(), c.message);
    auto exception = manager().exception();
    ASSERT_EQ(exception != nullptr, c.message.has_value());
    if (!exception) continue;
    EXPECT_EQ(exception->lastLoginCity, c.city);
    ASSERT_EQ(exception->lastLoginDate.has_value(), c.loginTime.has_value());
    if (c.loginTime) {
      EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(
                    exception->lastLoginDate->time_since_epoch())
                    .count(),
                *c.loginTime);
    }
  }
}

TEST_F(QKUserSecurityManagerTest, NothingOrAnEmptyValueLeavesNoTip) {
  leaveEarlierTip();
  manager().handleLoginedWithSessionResponse(nullptr);
  EXPECT_FALSE(manager().loginAtOtherPlace());

  leaveEarlierTip();
  manager().handleLoginedWithSessionResponse(std::make_shared<HttpResponse>());
  EXPECT_FALSE(manager().loginAtOtherPlace());

  manager()._handleExceptionString("");
  EXPECT_FALSE(manager().loginAtOtherPlace());
  EXPECT_FALSE(manager().exception());
  EXPECT_FALSE(manager().exceptionMessage());
}

}  // namespace security_manager_test
