#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "approvals/model/QKApproval.h"
#include "foundation/ui/QKColorHelper.h"

namespace approval_records_test {

using nlohmann::json;

TEST(QKApprovalPolicyTest, EachRuleReadsItsBitsAndTheCombinedOnesFallBackOnTheDLPRule) {
  struct Row {
    const char* name;
    int64_t normal;
    int64_t dlp;
    // upload, download, link, delete: normal, DLP, combined
    std::vector<bool> rules;
  };
  const std::vector<Row> rows = {
      {"only bit 3: the link's normal rule", 8, 0,
       {false, false, false, false, false, false, true, false, true, false, false, false}},
      {"bit 4 alone is a link rule too", 0x10, 0,
       {false, false, false, false, false, false, true, false, true, false, false, false}},
      {"deletion under the DLP rule alone", 0, 0x40,
       {false, false, false, false, false, false, false, false, false, false, true, true}},
      {"every action under the normal rule", 0x5E, 0,
       {true, false, true, true, false, true, true, false, true, true, false, true}},
      {"download under both", 4, 4,
       {false, false, false, true, true, true, false, false, false, false, false, false}},
      {"nothing", 0, 0, std::vector<bool>(12, false)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto policy = QKApprovalPolicy::modelWithDictionary(
        {{"id", "p1"}, {"approvePdm", row.normal}, {"dlpPdm", row.dlp}, {"pdm", 1}});
    ASSERT_TRUE(policy);
    const std::vector<bool> rules = {
        policy->needNormalUploadApproval(),   policy->needDLPUploadApproval(),
        policy->needUploadApproval(),         policy->needNormalDownloadApproval(),
        policy->needDLPDownloadApproval(),    policy->needDownloadApproval(),
        policy->needNormalDeliveryApproval(), policy->needDLPDeliveryApproval(),
        policy->needDeliveryApproval(),       policy->needNormalDeleteApproval(),
        policy->needDLPDeleteApproval(),      policy->needDeleteApproval()};
    EXPECT_EQ(rules, row.rules);
    EXPECT_EQ(policy->filePathDeniedMask, 1);
  }
}

TEST(QKApprovalPolicyTest, ApproversAndTasksReadTheirRecords) {
  auto policy = QKApprovalPolicy::modelWithDictionary(
      {{"id", "p1"},
       {"create_uid", "u1"},
       {"path", "/ent/a"},
       {"approve_uids",
        json::array({{{"id", "u2"}, {"name", "Alice"}, {"user_name", "alice"}, {"color", "#2C7DF1"},
                      {"email", "a@example.com"}},
                     {{"id", "u3"}, {"user_name", "bob"}, {"color", "not a colour"}},
                     "not a record"})},
       {"dlp_uids", json::array({{{"id", "u4"}}})}});
  ASSERT_TRUE(policy);
  EXPECT_EQ(policy->createUserId, "u1");
  EXPECT_EQ(policy->filePath, "/ent/a");
  ASSERT_EQ(policy->approvers.size(), 2u);
  EXPECT_EQ(policy->approvers[0]->name, "Alice");  // "name" wins
  EXPECT_EQ(policy->approvers[0]->email, "a@example.com");
  ASSERT_TRUE(policy->approvers[0]->color);
  EXPECT_EQ(qk_hexString(*policy->approvers[0]->color), "#2C7DF1");
  EXPECT_EQ(policy->approvers[1]->name, "bob");  // else "user_name"
  EXPECT_FALSE(policy->approvers[1]->color);
  EXPECT_EQ(policy->dlpApprovers.size(), 1u);

  auto task = QKApproval::modelWithDictionary(
      {{"id", 7}, {"approve_uids", json::array({{{"id", "u2"}, {"name", "Alice"}}})}});
  ASSERT_TRUE(task);
  EXPECT_EQ(task->taskId, "7");
  ASSERT_EQ(task->approvers.size(), 1u);
  EXPECT_EQ(task->approvers[0]->name, "Alice");
  EXPECT_FALSE(QKApproval::modelWithDictionary(json::array()));
}

}  // namespace approval_records_test
