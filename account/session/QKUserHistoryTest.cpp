#include "account/session/QKUserHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "account/session/QKLastLoginUser.h"
#include "foundation/util/QKUserDefaults.h"
#include "testing/Preferences.h"

namespace {

using nlohmann::json;

class QKUserHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { qktest::clearStandardPreferences(); }
  void TearDown() override { qktest::clearStandardPreferences(); }

  static std::vector<std::string> names() {
    std::vector<std::string> all = QKUserHistory::allUserNames();
    std::sort(all.begin(), all.end());
    return all;
  }
};

TEST_F(QKUserHistoryTest, RemembersNamesOnceAndNeverAPassword) {
  EXPECT_EQ(QKUserHistory::allUserHistoryDic(), json::object());
  QKUserHistory::recordHistoryForUser(json{{"alice", ""}});
  QKUserHistory::recordHistoryForUser(json{{"alice", ""}});
  // A caller that hands over a password gets only the name kept.
  QKUserHistory::recordHistoryForUser(json{{"bob", "bobs-secret"}});
  QKUserHistory::recordHistoryForUser(std::nullopt);
  QKUserHistory::recordHistoryForUser(json::array({"carol"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"alice", "bob"}));
  EXPECT_EQ(QKUserHistory::passwordForUserName("bob"), "");
  EXPECT_EQ(QKUserHistory::passwordForUserName("nobody"), "");
  EXPECT_EQ(QKUserHistory::passwordForUserName(""), std::nullopt);
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKUserHistory::kUserNameListDefaultsKey)->dump(),
            R"({"alice":"","bob":""})");

  QKUserHistory::removeUserHistoryForUserName("nobody");
  QKUserHistory::removeUserHistoryForUserName("");
  EXPECT_EQ(names(), (std::vector<std::string>{"alice", "bob"}));
  QKUserHistory::removeUserHistoryForUserName("alice");
  EXPECT_EQ(names(), std::vector<std::string>{"bob"});
}

// A list an earlier version left with passwords in it reads as names only,
// and the next write leaves none stored.
TEST_F(QKUserHistoryTest, APasswordAnEarlierVersionStoredIsDropped) {
  (void)QKUserDefaults::qk_setObject(json{{"dave", "old-secret"}, {"", "x"}},
                                     QKUserHistory::kUserNameListDefaultsKey);
  EXPECT_EQ(QKUserHistory::allUserHistoryDic(), (json{{"dave", ""}}));
  EXPECT_EQ(QKUserHistory::passwordForUserName("dave"), "");
  QKUserHistory::removeUserHistoryForUserName("nobody");
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKUserHistory::kUserNameListDefaultsKey)->dump(),
            R"({"dave":""})");
}

TEST(QKLastLoginUserTest, ComesBackFromItsArchive) {
  auto user = std::make_shared<QKLastLoginUser>();
  user->userName = "alice";
  user->userRole = "2";
  user->loginType = 2;
  std::optional<std::vector<uint8_t>> data = user->archivedData();
  ASSERT_TRUE(data);
  std::shared_ptr<QKLastLoginUser> read = QKLastLoginUser::unarchived(*data);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->userName, "alice");
  EXPECT_EQ(read->userRole, "2");
  EXPECT_EQ(read->loginType, 2);
  EXPECT_EQ(QKLastLoginUser::unarchived({1, 2, 3}), nullptr);
  EXPECT_EQ(QKLastLoginUser::unarchived({}), nullptr);
}

}  // namespace
