/*
 * Checks the rules of QKExchangeHelper with tables of rows: a row holds the input and the expected
 * answers, and a loop builds a task from it and asks the helper. Most tasks are made by parsing a
 * small JSON reply, so the reading of the reply's fields is tested together with the rules. The
 * retry and save checks take bare numbers, as a list would pass them. No screen or server is
 * involved, and a SCOPED_TRACE names the failing row.
 */
#include "approvals/exchange/QKExchangeHelper.h"

#include <gtest/gtest.h>

#include "foundation/values/QKLocalizedString.h"

namespace exchange_helper_test {

// Goes through the model's own parser, so a number, a text or an absent field reaches the helper
// just as it would from a reply.
std::shared_ptr<QKFileExchangeTask> taskOf(const Json& reply) {
  return QKFileExchangeTask::modelWithDictionary(reply);
}

TEST(QKExchangeHelperTest, StatePredicatesByDirectionAndState) {
  struct Row {
    const char* type;
    const char* status;
    bool error, elseStatus, wait, success, process, warn;
  };
  // The sets overlap: a received task in state 0 counts as an error, has a reason and is waiting
  // at once, while a sent task in state 1 has a reason without being an error.
  const std::vector<Row> rows = {
      {"0", "0", false, false, false, false, false, false},
      {"0", "1", false, true, false, false, false, false},
      {"0", "3", false, false, false, false, false, false},
      {"0", "4", true, true, false, false, false, false},
      {"0", "5", true, true, false, false, false, false},
      {"1", "0", true, true, true, false, false, false},
      {"1", "1", true, true, false, false, false, false},
      {"1", "2", false, false, false, true, false, false},
      {"1", "3", false, false, false, false, true, false},
      {"1", "4", false, false, false, false, false, true},
      // Any type but 0 is received for the error rules only.
      {"2", "0", true, true, false, false, false, false},
      {"2", "2", false, false, false, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.type) + "/" + row.status);
    // Both fields are sent as text, so the helper has to read the numbers out of them.
    auto task = taskOf({{"type", row.type}, {"status", row.status}});
    EXPECT_EQ(QKExchangeHelper::isErrorStatus(*task), row.error);
    EXPECT_EQ(QKExchangeHelper::isHaveElseStatus(*task), row.elseStatus);
    EXPECT_EQ(QKExchangeHelper::isReceiveStateWait(*task), row.wait);
    EXPECT_EQ(QKExchangeHelper::isReceiveStateSuccess(*task), row.success);
    EXPECT_EQ(QKExchangeHelper::isReceiveStateProcess(*task), row.process);
    EXPECT_EQ(QKExchangeHelper::isReceiveStateWarn(*task), row.warn);
  }
}

TEST(QKExchangeHelperTest, RetryOnlyAFailedSendAndSaveOnlyAWaitingOrFailedReceipt) {
  struct Row {
    unsigned long type, state;
    bool retry, save;
  };
  // Retry holds for type 0 with state 4 and nothing else here; save holds for type 1 with states 0
  // and 1. Type 2 gets neither, although the error rules treat it as received.
  const std::vector<Row> rows = {{0, 4, true, false},  {0, 5, false, false}, {0, 0, false, false},
                                 {1, 0, false, true},  {1, 1, false, true},  {1, 2, false, false},
                                 {1, 4, false, false}, {2, 0, false, false},
                                 // A negative state read unsigned never allows a save.
                                 {1, static_cast<unsigned long>(-1L), false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.state));
    EXPECT_EQ(QKExchangeHelper::canRetryExchangeTask(row.type, row.state), row.retry);
    EXPECT_EQ(QKExchangeHelper::canArchiveExchangeTask(row.type, row.state), row.save);
  }
}

TEST(QKExchangeHelperTest, ReasonTextIsLookedUpSafelyInTheDirectionsList) {
  struct Row {
    const char* type;
    Json elseStatus;
    std::optional<std::string> reasonKey;  // "" for the empty text
  };
  // The number is read first and then checked against the list. "abc" reads as 0 and gives the
  // empty entry, while "-1" and "18" are real numbers outside the 18 sent entries and give no
  // reason at all.
  const std::vector<Row> rows = {
      {"0", "17", "Data exchange requires approval"},
      {"1", "17", std::nullopt},  // the received list has 11 entries
      {"1", "10", "Other reasons"},
      {"0", "1", "No exchange for sensitive information"},
      {"0", "0", ""},
      {"0", "", ""},
      {"0", "abc", ""},
      {"0", "-1", std::nullopt},
      {"0", "18", std::nullopt},
      {"2", "4", "No receiving path"},
      {"0", nullptr, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.elseStatus.dump());
    Json reply = {{"type", row.type}};
    // A null row leaves the key out, which tests an absent field and not a null one.
    if (!row.elseStatus.is_null()) reply["elseStatus"] = row.elseStatus;
    const auto reason = QKExchangeHelper::elseStatusStringWith(*taskOf(reply));
    ASSERT_EQ(reason.has_value(), row.reasonKey.has_value());
    // With no reason expected there is no text to compare, and the check above has already shown
    // that none came.
    if (!row.reasonKey) continue;
    EXPECT_EQ(*reason, row.reasonKey->empty() ? "" : QKUnity::getLocalizedString(*row.reasonKey));
  }
  // The sizes fix the last valid index: 17 for sent tasks and 10 for received ones, the bounds
  // used in the rows above.
  EXPECT_EQ(QKExchangeHelper::sendReasonKeys().size(), 18u);
  EXPECT_EQ(QKExchangeHelper::receiveReasonKeys().size(), 11u);
}

TEST(QKExchangeHelperTest, ReceivePathShowsTheSpaceWordAndThePathUnlessRoot) {
  const std::string personal = QKUnity::getLocalizedString("self");
  const std::string enterprise = QKUnity::getLocalizedString("ent");
  struct Row {
    Json reply;
    std::string shown;
  };
  // The namespace may come as a number or as text. In the last row the path is absent, and the
  // space word stands alone just as it does for the root.
  const std::vector<Row> rows = {
      {{{"sendNamespace", 3}, {"receivePath", "/a/b"}}, personal + "/a/b"},
      {{{"sendNamespace", 0}, {"receivePath", "/"}}, enterprise},
      {{{"sendNamespace", "0"}, {"receivePath", "/x"}}, enterprise + "/x"},
      {{{"sendNamespace", 7}}, personal},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply.dump());
    EXPECT_EQ(QKExchangeHelper::getReceivePathFormate(*taskOf(row.reply)), row.shown);
  }
  // These are the raw words, compared without localization, unlike the shown path above.
  EXPECT_EQ(QKExchangeHelper::spaceWordOf(*taskOf({{"sendNamespace", 2}})), "self");
  EXPECT_EQ(QKExchangeHelper::spaceWordOf(*taskOf({{"sendNamespace", 0}})), "ent");
}

}  // namespace exchange_helper_test
