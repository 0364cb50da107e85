/*
 * Checks how the approval and comment factories fill their fields from replies built in memory,
 * without any network. A helper makes a transport reply from a JSON body, optionally with an error
 * beside it, and each test passes that to the factories and compares the resulting fields. The
 * cases cover errors, policy lists of different shapes and missing upload keys.
 */
#include <gtest/gtest.h>

#include "server/requests/QKApprovalResponses.h"
#include "server/requests/QKCommentResponses.h"

namespace {

// Keeps the body even when withError is set, so empty fields in a test come from the error and not
// from a missing object.
std::shared_ptr<HttpResponse> replyOf(Json object, bool withError = false) {
  auto response = std::make_shared<HttpResponse>();
  response->responseObject = std::move(object);
  if (withError) response->errorInfo = ErrorInfo::errorInfoWithType("error", "500", "failed");
  return response;
}

// A reply that carries an error leaves every field empty, even when its
// object would have filled them.
TEST(FeatureRepliesTest, AnErrorLeavesTheFieldsEmpty) {
  // One body serves all the factories that read an object. The totals 3, 4 and 5 differ on purpose
  // of the checks below: a factory that read another one's key would give the wrong number.
  const Json full = {{"page_num", 2},
                     {"isAuth", true},
                     {"comments_total", 3},
                     {"comments", Json::array({{{"id", "1"}}})},
                     {"totalNum", 4},
                     {"commlist", Json::array({{{"id", "1"}}})},
                     {"total_size", 5},
                     {"contents", Json::array({{{"uid", "u"}}})},
                     {"content", Json::array({{{"policy_id", "p"}}})},
                     {"task_id", 7},
                     {"snapshot_neid", "s"},
                     {"from", "f"}};
  // The pass without an error shows that this body does fill the fields, which gives the empty
  // results of the second pass their meaning.
  for (bool withError : {false, true}) {
    SCOPED_TRACE(withError ? "error" : "no error");
    // The temporary from replyOf is destroyed at the end of this statement, so the checks below
    // rely on what the returned object holds itself.
    const auto list = QKCommentListResponse::responseWithHttpResponse(*replyOf(full, withError));
    EXPECT_EQ(list->pageNumber, withError ? 0 : 2);
    EXPECT_EQ(list->isAuth, !withError);
    EXPECT_EQ(list->totalCount, withError ? 0 : 3);
    EXPECT_EQ(list->comments.size(), withError ? 0u : 1u);
    const auto mine = QKMyCommentListResponse::responseWithHttpResponse(*replyOf(full, withError));
    EXPECT_EQ(mine->totalCount, withError ? 0 : 4);
    EXPECT_EQ(mine->comments.size(), withError ? 0u : 1u);
    const auto users = QKCommentAuthResponse::responseWithHttpResponse(*replyOf(full, withError));
    EXPECT_EQ(users->totalCount, withError ? 0 : 5);
    EXPECT_EQ(users->commentUsers.size(), withError ? 0u : 1u);
    EXPECT_EQ(QKCommentCreateResponse::responseWithHttpResponse(*replyOf(full, withError))
                  ->comment.has_value(),
              !withError);
    const auto exist = QKApprovalExistResponse::responseWithHttpResponse(*replyOf(full, withError));
    EXPECT_EQ(exist->hasPolicy, !withError);
    const auto upload =
        QKUploadApprovalCreateResponse::responseWithHttpResponse(*replyOf(full, withError));
    // The body has task_id as the number 7, so this also covers the conversion to text.
    EXPECT_EQ(upload->approvalTaskId, withError ? std::nullopt : std::optional<std::string>("7"));
    EXPECT_EQ(upload->approval.has_value(), !withError);
    EXPECT_EQ(QKApprovalDetailInfoResponse::responseWithHttpResponse(*replyOf(full, withError))
                  ->approval.has_value(),
              !withError);
    // This factory wants a list at the top level; with the object used above it would find no
    // approvers in either pass.
    const auto approvers = QKApproversResponse::responseWithHttpResponse(
        *replyOf(Json::array({{{"id", "u2"}}}), withError));
    EXPECT_EQ(approvers->approvers.size(), withError ? 0u : 1u);
    // The reply itself is kept either way.
    EXPECT_EQ(approvers->errorInfo != nullptr, withError);
  }
}

// Covers a missing key, an empty list, a string in place of the list, and two policies.
TEST(FeatureRepliesTest, APolicyOnlyFromAListWithOne) {
  struct Case {
    const char* name;
    Json reply;
    bool hasPolicy;
  } cases[] = {
      {"no list", Json::object(), false},
      {"an empty list", {{"content", Json::array()}}, false},
      {"not a list", {{"content", "p1"}}, false},
      {"two policies: the first",
       {{"content", Json::array({{{"policy_id", "p1"}}, {{"policy_id", "p2"}}})}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto exist = QKApprovalExistResponse::responseWithHttpResponse(*replyOf(c.reply));
    EXPECT_EQ(exist->hasPolicy, c.hasPolicy);
    // The flag and the optional must agree, since callers may test either one.
    EXPECT_EQ(exist->approvalPolicy.has_value(), c.hasPolicy);
    // Dereferencing an empty optional is undefined, so the content is compared just for the case
    // that expects a policy.
    if (c.hasPolicy) {
      EXPECT_EQ((*exist->approvalPolicy)["policy_id"], "p1");
    }
  }
}

// A text value passes through unchanged, and the two absent keys give nullopt, not an empty
// string.
TEST(FeatureRepliesTest, UploadApprovalKeysOnlyWhenPresent) {
  const auto upload =
      QKUploadApprovalCreateResponse::responseWithHttpResponse(*replyOf({{"task_id", "t9"}}));
  EXPECT_EQ(upload->approvalTaskId, "t9");
  EXPECT_EQ(upload->snapshotNeid, std::nullopt);
  EXPECT_EQ(upload->from, std::nullopt);
}

}  // namespace
