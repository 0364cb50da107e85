#include "account/session/QKSessionRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"

namespace session_records_test {

using nlohmann::json;

TEST(AccountInfoTest, FieldsComeFromTheirKeysAndTheDomainsFromItsObject) {
  const json reply = {{"_id", 7},
                      {"name", "Acme"},
                      {"description", "d"},
                      {"ctime", "2024-01-01"},
                      {"etime", "2025-01-01"},
                      {"stime", "2024-02-01"},
                      {"mtime", "2024-03-01"},
                      {"type", "ent"},
                      {"website", nullptr},
                      {"domain", {{"first_level", "acme"}, {"second_level", "cloud.example.com"}}}};
  auto account = AccountInfo::initWithDataDic(reply);
  EXPECT_EQ(account->_id, "7");
  EXPECT_EQ(account->name, "Acme");
  EXPECT_EQ(account->accountDescription, "d");
  EXPECT_EQ(account->timeCreate, "2024-01-01");
  EXPECT_EQ(account->timeExpire, "2025-01-01");
  EXPECT_EQ(account->timeStart, "2024-02-01");
  EXPECT_EQ(account->timeModify, "2024-03-01");
  EXPECT_EQ(account->type, "ent");
  EXPECT_EQ(account->website, std::nullopt);
  EXPECT_EQ(account->company, std::nullopt);
  EXPECT_EQ(account->first_level_domain, "acme");
  EXPECT_EQ(account->second_level_domain, "cloud.example.com");

  // A "domain" that is no object leaves the domains as they were.
  struct Case {
    const char* name;
    json dictionary;
  } others[] = {{"text", {{"domain", "acme.example.com"}}},
                {"missing", json::object()},
                {"no dictionary", json::array()}};
  for (const auto& c : others) {
    SCOPED_TRACE(c.name);
    account->setDomain(c.dictionary);
    EXPECT_EQ(account->first_level_domain, "acme");
    EXPECT_EQ(account->second_level_domain, "cloud.example.com");
  }
  EXPECT_EQ(AccountInfo::initWithDataDic(json{{"domain", "x"}})->first_level_domain, std::nullopt);
}

// The request layer's parsers hand their values to these makers.
class QKSessionRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makers_.install(QKNewSeverApi::kUserInfoRecord, &QKUserInfoRecord::recordWithResponse);
    makers_.install(QKNewSeverApi::kAccountInfoRecord, &AccountInfoRecord::recordWithResponse);
  }
  QKReplyMakers makers_;
};

TEST_F(QKSessionRecordsTest, TheParsersGiveTheRecordsOfTheirDictionaries) {
  const json user = {{"user_id", "10001"}, {"user_name", "Demo"}, {"account_id", 1}};
  auto made =
      std::dynamic_pointer_cast<QKUserInfoRecord>(QKNewSeverApi::getUserInfo(user, makers_));
  ASSERT_TRUE(made && made->userInfo);
  EXPECT_EQ(made->userInfo->uid, "10001");
  EXPECT_EQ(made->userInfo->userName, "Demo");
  EXPECT_EQ(made->userInfo->accountId, "1");
  EXPECT_EQ(made->responseObject, user);

  const json account = {{"name", "Acme"}, {"domain", {{"first_level", "acme"}}}};
  auto accountMade = std::dynamic_pointer_cast<AccountInfoRecord>(
      QKNewSeverApi::parseAccountInfo(account, makers_));
  ASSERT_TRUE(accountMade && accountMade->accountInfo);
  EXPECT_EQ(accountMade->accountInfo->name, "Acme");
  EXPECT_EQ(accountMade->accountInfo->first_level_domain, "acme");

  // An error dictionary makes no record at all.
  const json error = {{"type", "error"}, {"code", "user not found"}};
  EXPECT_FALSE(QKNewSeverApi::getUserInfo(error, makers_));
  EXPECT_FALSE(QKNewSeverApi::parseAccountInfo(error, makers_));
}

}  // namespace session_records_test
