#include "account/session/QKUtilUsers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "account/session/QKUserInfo.h"

namespace {

using platform::Value;

std::shared_ptr<QKUserInfo> user(std::optional<std::string> email,
                                 std::optional<std::string> mobile,
                                 std::optional<std::string> ctime = std::nullopt) {
  auto info = std::make_shared<QKUserInfo>();
  info->email = std::move(email);
  info->mobile = std::move(mobile);
  info->ctime = std::move(ctime);
  return info;
}

TEST(QKUtilUsersTest, CompletesAUserNameFromTheKnownUsers) {
  const platform::Array users = {
      Value("not a user"),
      Value(user("alice@example.com", "13900000000")),
      Value(user(std::nullopt, "13800000000")),
      Value(user("bob@example.com", std::nullopt)),
      Value(user("", "13700000000")),
  };
  EXPECT_EQ(QKUtil::predicteUserName("al", users), "alice@example.com");
  EXPECT_EQ(QKUtil::predicteUserName("138", users), "13800000000");
  EXPECT_EQ(QKUtil::predicteUserName("bob@", users), "bob@example.com");
  // A user with an e-mail is not matched by the mobile number.
  EXPECT_FALSE(QKUtil::predicteUserName("139", users));
  EXPECT_FALSE(QKUtil::predicteUserName("137", users));
  EXPECT_FALSE(QKUtil::predicteUserName("carol", users));
  EXPECT_FALSE(QKUtil::predicteUserName("", users));
  EXPECT_FALSE(QKUtil::predicteUserName("al", {}));
}

TEST(QKUtilUsersTest, SortsUsersByCreationTime) {
  auto late = user("late@x.com", std::nullopt, "2024-03-01 10:00:00");
  auto early = user("early@x.com", std::nullopt, "2023-12-31 23:59:59");
  auto sameA = user("a@x.com", std::nullopt, "2024-01-01 00:00:00");
  auto sameB = user("b@x.com", std::nullopt, "2024-01-01 00:00:00");
  const platform::Array list = {Value(late), Value(sameA), Value("other"), Value(early),
                                Value(sameB)};
  const platform::Array sorted = QKUtil::sortArrayUsingComparatorArray(list);
  const platform::Array expected = {Value(early), Value(sameA), Value(sameB), Value(late),
                                    Value("other")};
  EXPECT_EQ(sorted, expected);

  const platform::Array notUsers = {Value("b"), Value(late), Value(early)};
  EXPECT_EQ(QKUtil::sortArrayUsingComparatorArray(notUsers), notUsers);
  EXPECT_TRUE(QKUtil::sortArrayUsingComparatorArray({}).empty());
}

}  // namespace
