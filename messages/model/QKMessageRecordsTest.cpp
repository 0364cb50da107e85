#include <gtest/gtest.h>

#include <string>

#include "foundation/values/QKDateHelper.h"
#include "messages/model/QKDongTaiModel.h"
#include "messages/model/QKGongGaoModel.h"
#include "platform/foundation/Json.h"

namespace message_records_test {

struct KindCase {
  const char* action;
  bool interactable;
  bool approval;
  bool exchange;
};

TEST(QKDongTaiModelTest, KindsFollowTheAction) {
  const KindCase cases[] = {
      {"upload_file", true, false, false},
      {"create_approve", true, true, false},
      {"update_approve", true, true, false},
      {"exchange_send_success", true, false, true},
      {"exchange_send_fail", true, false, true},
      {"exchange_receive_fail", true, false, true},
      // A received file opens the file, not the exchange space.
      {"exchange_receive_success", true, false, false},
      {"exchange_auth_personal_space", true, false, false},
      {"group_delete", false, false, false},
      {"update_user_name", false, false, false},
      {"", false, false, false},
  };
  for (const auto& c : cases) {
    auto model = QKDongTaiModel::convertDongTaiByDic(Json{{"action", c.action}});
    EXPECT_EQ(model->isInteractable(), c.interactable) << c.action;
    EXPECT_EQ(model->isApprovalMessage(), c.approval) << c.action;
    EXPECT_EQ(model->isExchangeMessage(), c.exchange) << c.action;
  }
}

TEST(QKDongTaiModelTest, ReadsTextsNumbersAndTheOperand) {
  auto model = QKDongTaiModel::convertDongTaiByDic(Json::parse(R"({
      "id": 42, "user_id": "7", "user_name": null, "action": "upload_file",
      "ctime": 1700000000999, "content": "Ann uploaded a.txt",
      "operand": {"nsid": 3, "newAuth": "edit", "group_name": "Ops"},
      "meta_data": {"path": "/a.txt", "neid": "9"}})"));
  EXPECT_EQ(model->dongTaiId, "42");
  EXPECT_EQ(model->userId, "7");
  EXPECT_EQ(model->userName, "");
  EXPECT_EQ(model->description(), "Ann uploaded a.txt");
  ASSERT_TRUE(model->operand);
  EXPECT_EQ(model->operand->nsid, "3");
  EXPECT_EQ(model->operand->authNew, "edit");
  EXPECT_EQ(model->operand->deletedGroupName, "Ops");
  EXPECT_EQ(model->operand->msgPath, std::nullopt);
  EXPECT_EQ(model->operand->lastLoginInfo, "");
  EXPECT_TRUE(model->entry);
  // Milliseconds, divided and truncated to whole seconds.
  EXPECT_EQ(model->readableCreateTime(),
            qk_readableString(platform::NSDate(std::chrono::seconds(1700000000))));

  auto bare = QKDongTaiModel::convertDongTaiByDic(Json{{"ctime", ""}});
  EXPECT_EQ(bare->readableCreateTime(), "");
  EXPECT_FALSE(bare->operand);
  EXPECT_FALSE(bare->entry);
  EXPECT_EQ(QKDongTaiModel::convertDongTaiByDic(Json::array())->dongTaiId, "");
}

TEST(QKGongGaoModelTest, PinnedUnlessTopIndexIsMinusOne) {
  const std::pair<Json, bool> cases[] = {
      {Json(-1), false}, {Json("-1"), false}, {Json(0), true}, {Json("2"), true}, {Json(-1.0), false},
  };
  for (const auto& [index, pinned] : cases) {
    auto model = QKGongGaoModel::gongGaoConvertWithDic(Json{{"top_index", index}});
    EXPECT_EQ(model->isPinned(), pinned) << index.dump();
  }
}

TEST(QKGongGaoModelTest, TimesAreReadableForNumbersAndUnchangedForTexts) {
  auto model = QKGongGaoModel::gongGaoConvertWithDic(Json::parse(
      R"({"id": 5, "ctime": "yesterday noon", "mtime": 1700000000500, "isviewed": 1, "status": "2"})"));
  EXPECT_EQ(model->ctime(), "yesterday noon");
  EXPECT_EQ(model->mtime(), qk_readableString(platform::NSDate(std::chrono::seconds(1700000000))));
  EXPECT_EQ(model->idText(), "5");
  EXPECT_TRUE(model->gongGaoId.is_number());
  EXPECT_TRUE(model->isviewed);
  EXPECT_EQ(model->status, 2);
}

}  // namespace message_records_test
