/*
 * Feeds hand-written JSON replies to the approval and exchange records and checks the fields that
 * come out. The table-driven tests run one row per case and name it through SCOPED_TRACE, so a
 * failure shows which input broke; the others build a single large reply and read it field by
 * field. The checks centre on which key wins, how numbers and texts are converted, and whether a
 * missing or malformed value leaves a field empty while the rest of the record is still made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "approvals/model/QKApproval.h"
#include "approvals/model/QKFileExchange.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/ui/QKColorHelper.h"

namespace approval_records_test {

using nlohmann::json;

TEST(QKApprovalPolicyTest, EachRuleReadsItsBitsAndTheCombinedOnesFallBackOnTheDLPRule) {
  struct Row {
    const char* name;
    // The two masks share one bit layout: approvePdm carries the normal rule and dlpPdm the DLP
    // rule of the same action.
    int64_t normal;
    int64_t dlp;
    // upload, download, link, delete: normal, DLP, combined
    std::vector<bool> rules;
  };
  // Together the rows pin down the bits: 4 is download, 8 and 0x10 are both link rules, 0x40 is
  // deletion. 0x5E is 0x40 + 0x10 + 8 + 4 + 2, and since the other bits are accounted for by their
  // own rows, the 2 that remains is upload. A combined rule holds when either mask has the bit,
  // which is why 0x40 in the DLP mask alone gives false, true, true for deletion.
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
    // The order must match the expected lists: four actions, each as normal, DLP, combined.
    // Comparing the whole list also catches a bit that leaks into another action's rule.
    const std::vector<bool> rules = {
        policy->needNormalUploadApproval(),   policy->needDLPUploadApproval(),
        policy->needUploadApproval(),         policy->needNormalDownloadApproval(),
        policy->needDLPDownloadApproval(),    policy->needDownloadApproval(),
        policy->needNormalDeliveryApproval(), policy->needDLPDeliveryApproval(),
        policy->needDeliveryApproval(),       policy->needNormalDeleteApproval(),
        policy->needDLPDeleteApproval(),      policy->needDeleteApproval()};
    EXPECT_EQ(rules, row.rules);
    // "pdm" is a third mask, read apart from the two approval masks and so the same for every row.
    EXPECT_EQ(policy->filePathDeniedMask, 1);
  }
}

// An approver needs nothing but a dictionary: missing names, mails or colours leave only those
// fields empty. The text element in "approve_uids" is left out rather than failing the policy, so
// three elements give two approvers.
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
  // The DLP approvers are a list of their own and are not merged into the normal ones.
  EXPECT_EQ(policy->dlpApprovers.size(), 1u);

  auto task = QKApproval::modelWithDictionary(
      {{"id", 7}, {"approve_uids", json::array({{{"id", "u2"}, {"name", "Alice"}}})}});
  ASSERT_TRUE(task);
  // A numeric id is turned into text, so callers can treat ids alike whichever form the reply
  // used.
  EXPECT_EQ(task->taskId, "7");
  ASSERT_EQ(task->approvers.size(), 1u);
  EXPECT_EQ(task->approvers[0]->name, "Alice");
  // An array is no dictionary, so no task is made, not even an empty one.
  EXPECT_FALSE(QKApproval::modelWithDictionary(json::array()));
}

TEST(QKApprovalTest, TaskFieldsDatesAndTheTaskIdKey) {
  struct Row {
    const char* name;
    json dictionary;
    std::optional<std::string> taskId;
    // None means that the reply had no "ctime", which must stay distinct from a time of 0 seconds.
    std::optional<int64_t> createSeconds;
  };
  const std::vector<Row> rows = {
      {"task_id over id", {{"task_id", "t1"}, {"id", "i1"}}, "t1", std::nullopt},
      {"id without task_id", {{"id", 12345}}, "12345", std::nullopt},
      {"neither", {{"r_id", "r"}}, std::nullopt, std::nullopt},
      {"ctime 0 is the epoch", {{"task_id", "t"}, {"ctime", 0}}, "t", 0},
      {"ctime in seconds", {{"task_id", "t"}, {"ctime", 1700000000}}, "t", 1700000000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto task = QKApproval::modelWithDictionary(row.dictionary);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->taskId, row.taskId);
    // Comparing presence first makes the dereference below valid and also fails a row that gains a
    // date it should not have.
    ASSERT_EQ(task->createTime.has_value(), row.createSeconds.has_value());
    if (row.createSeconds)
      EXPECT_EQ(platform::timeIntervalSince1970(*task->createTime), *row.createSeconds);
  }

  // One reply with nearly every key filled, each with its own value, so that a field reading its
  // neighbour's key shows up as a wrong value and not as a lucky match.
  auto task = QKApproval::modelWithDictionary({{"task_id", "t9"},
                                               {"r_id", "r9"},
                                               {"status", 1},
                                               {"action_type", 3},
                                               {"business_id", "link7"},
                                               {"apply_uid", "u1"},
                                               {"apply_name", "Ann"},
                                               {"approved_name", "Bea"},
                                               {"approvedDescription", "fine"},
                                               {"approved_desc", "please"},
                                               {"mtime", 60},
                                               {"etime", 120},
                                               {"approved_time", "2024-03-01T16:30:00+0800"},
                                               {"source_info", "{\"neid\":1}"},
                                               {"delivery_json", "{}"}});
  ASSERT_TRUE(task);
  EXPECT_EQ(task->ruleId, "r9");
  EXPECT_EQ(task->status, 1);
  EXPECT_EQ(task->actionType, 3);
  EXPECT_EQ(task->deliveryId, "link7");
  EXPECT_EQ(task->applyUserId, "u1");
  EXPECT_FALSE(task->approvedUserId);  // not the applicant's "apply_uid"
  EXPECT_EQ(task->applyUserName, "Ann");
  EXPECT_EQ(task->approvedUserName, "Bea");
  // The keys are easily mixed up: "approvedDescription" fills approvedDescription, while
  // "approved_desc" fills approvalDescription. Swapping them would exchange the texts "fine" and
  // "please".
  EXPECT_EQ(task->approvedDescription, "fine");
  EXPECT_EQ(task->approvalDescription, "please");
  EXPECT_EQ(platform::timeIntervalSince1970(*task->modifyTime), 60);
  EXPECT_EQ(platform::timeIntervalSince1970(*task->expiredTime), 120);
  ASSERT_TRUE(task->approvedTime);
  // Unlike the other times this one arrives as text with a zone. 16:30 at +0800 is 08:30 UTC,
  // 30600 seconds after that day's UTC midnight at 1709251200, hence 1709281800. Ignoring the zone
  // would give a result 28800 seconds too late.
  EXPECT_EQ(platform::timeIntervalSince1970(*task->approvedTime), 1709281800);
  // The nested JSON is kept as raw text and is not parsed into a record here.
  EXPECT_EQ(task->sourceFileModelJson, "{\"neid\":1}");
  EXPECT_EQ(task->deliveryJson, "{}");

  // A time text that cannot be read leaves only approvedTime empty.
  auto unparsed = QKApproval::modelWithDictionary({{"approved_time", "yesterday"}});
  ASSERT_TRUE(unparsed);
  EXPECT_FALSE(unparsed->approvedTime);
}

TEST(QKApproverTest, FromAnExchangeApproverAndBackToADictionary) {
  struct Row {
    const char* name;
    json record;
    std::optional<std::string> hex;
  };
  // Missing and unreadable colour texts are treated differently: without the text the approver
  // gets the default red, with a text that fails to parse it gets no colour at all.
  const std::vector<Row> rows = {
      {"colour text", {{"id", "u1"}, {"name", "Ann"}, {"email", "a@x"}, {"color", "#12AB34"}},
       "#12AB34"},
      {"no colour text: red", {{"id", "u1"}, {"name", "Ann"}}, "#FF3B30"},
      {"colour text that does not read: none", {{"id", "u1"}, {"color", "zz"}}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto uid = QKFileExchangeTaskApproveUid::modelWithDictionary(row.record);
    ASSERT_TRUE(uid);
    auto approver = QKApprover::initWithApproveUid(*uid);
    EXPECT_EQ(approver->userId, "u1");
    // Compares the optionals themselves, so the last row, which has no name, also checks that an
    // absent name stays absent.
    EXPECT_EQ(approver->name, uid->name);
    EXPECT_EQ(approver->email, uid->email);
    ASSERT_EQ(approver->color.has_value(), row.hex.has_value());
    if (row.hex) EXPECT_EQ(qk_hexString(*approver->color), *row.hex);
    // Going back to a dictionary writes the colour as hex text, and as an empty text when there is
    // none.
    EXPECT_EQ(approver->toDictionary()["color"], row.hex.value_or(""));
  }
  auto uid = QKFileExchangeTaskApproveUid::modelWithDictionary({{"p_id", "p"}});
  ASSERT_TRUE(uid);
  EXPECT_EQ(uid->pId, "p");
}

TEST(QKFileExchangeTaskTest, EveryFieldAndTheNestedRecordsOnlyWhereTheirKeysAre) {
  // Most values come as texts and stay texts, while sendNamespace, mode and the two scan states
  // are numbers. The 5 among the approvers stands for an element that is no dictionary.
  const json reply = {
      {"id", "7"}, {"serialNumber", "S7"}, {"type", "0"}, {"status", "4"}, {"elseStatus", "12"},
      {"exchangeContent", "Plan.docx"}, {"sendPath", "/Projects/Plan.docx"}, {"receivePath", "/In"},
      {"sendNamespace", 3}, {"filenum", "2"}, {"mtime", "1767225660000"}, {"ctime", "1767225600000"},
      {"channelName", "To Bob"}, {"mode", 1}, {"snapshotNeid", "sn"}, {"snapshotNsid", "ss"},
      {"antivirusStatus", 2}, {"dlpStatus", 1},
      {"sender", {{"username", "demo"}, {"slug", "Demo"}, {"email", "d@x"}}},
      {"receiver", {{"slug", "Bob"}}},
      {"approvePolicy",
       {{"create_name", "Admin"}, {"path", "/P"}, {"approve_uids", json::array({{{"id", "u1"}}, 5})}}}};
  auto task = QKFileExchangeTask::modelWithDictionary(reply);
  ASSERT_TRUE(task);
  EXPECT_EQ(task->elseStatus, "12");
  EXPECT_EQ(task->sendPath, "/Projects/Plan.docx");
  EXPECT_EQ(task->senderNamespace, 3u);
  EXPECT_EQ(task->filenum, "2");
  // The milliseconds are kept exactly as sent; no date is made from them at this level.
  EXPECT_EQ(task->mtime, "1767225660000");
  EXPECT_EQ(task->ctime, "1767225600000");
  EXPECT_EQ(task->channelName, "To Bob");
  EXPECT_EQ(task->mode, 1u);
  EXPECT_EQ(task->antivirusStatus, 2u);
  EXPECT_EQ(task->dlpStatus, 1u);
  ASSERT_TRUE(task->taskSender);
  EXPECT_EQ(task->taskSender->slug, "Demo");
  EXPECT_EQ(task->taskSender->username, "demo");
  ASSERT_TRUE(task->taskReceiver);
  EXPECT_EQ(task->taskReceiver->slug, "Bob");
  ASSERT_TRUE(task->taskApproveInfo);
  EXPECT_EQ(task->taskApproveInfo->createName, "Admin");
  ASSERT_EQ(task->taskApproveInfo->approveUids.size(), 1u);  // the number is left out
  EXPECT_EQ(task->taskApproveInfo->approveUids[0]->uid, "u1");

  // Missing or null parties and policy leave their fields empty, the rest filled.
  auto bare = QKFileExchangeTask::modelWithDictionary(
      {{"serialNumber", "S8"}, {"sender", nullptr}, {"receiver", "Bob"}});
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->serialNumber, "S8");
  // A null sender and a plain text receiver both count as no party, just like a key that is
  // absent.
  EXPECT_FALSE(bare->taskSender);
  EXPECT_FALSE(bare->taskReceiver);
  EXPECT_FALSE(bare->taskApproveInfo);
  // The numeric fields are not optional, so a missing mode cannot be told from a mode of 0.
  EXPECT_EQ(bare->mode, 0u);

  auto listing = QKExchangeFileList::modelWithDictionary({{"neid", "n"}});
  ASSERT_TRUE(listing);
  // No "content" gives no list, which differs from a list with no files in it.
  EXPECT_FALSE(listing->exchangeFiles);
}

// The path's flags are kept beside the channels, whatever form they came in.
TEST(QKFileExchangeTest, ThePathsFlagsAreKeptBesideItsChannels) {
  // The flags arrive as a text, a boolean and a number on purpose, and the channels sit one level
  // down in "flittingContent" while the flags are read from the top level.
  auto exchange = QKFileExchange::modelWithDictionary(
      {{"is_in_whiteList", "1"}, {"isPathValid", true}, {"isAdmin", 0},
       {"flittingContent", {{"exchangeManual", json::array({{{"id", "c1"}}})}}}});
  ASSERT_TRUE(exchange);
  EXPECT_EQ(exchange->isInWhiteList, "1");
  EXPECT_TRUE(exchange->isPathValid.has_value());
  EXPECT_EQ(exchange->isAdmin, "0");
  EXPECT_EQ(exchange->exchangeManual.size(), 1u);
  EXPECT_TRUE(exchange->exchangeTimer.empty());
  auto bare = QKFileExchange::modelWithDictionary(json::object());
  ASSERT_TRUE(bare);
  // This tests whether the flags are present, not what they say: an isAdmin of "0" would count as
  // set here.
  EXPECT_FALSE(bare->isInWhiteList || bare->isPathValid || bare->isAdmin);
}

}  // namespace approval_records_test
