#include <gtest/gtest.h>

#include "server/requests/QKNewSeverApi.h"
#include "testing/server/SessionWireTesting.h"

namespace {

using nlohmann::json;

class CommentsWireTest : public qktest::SessionWireTestBase {
 protected:
  void SetUp() override {
    SessionWireTestBase::SetUp();
    api_ = signedIn();
    json comments = json::array();
    json replies = json::array();
    json users = json::array();
    for (int i = 0; i < 45; ++i) {
      comments.push_back("c" + std::to_string(i));
      replies.push_back("r" + std::to_string(i));
      users.push_back("user" + std::to_string(i));
    }
    server().setState("comments", {{"7", comments}});
    server().setState("replies", {{"c0", replies}});
    server().setState("auth_users", users);
  }

  // What the list of the reply under `key` holds.
  json fetched(const std::function<void(QKHttpClient::Completion, QKNewSeverApi::CommentFailure)>& call,
               const char* key) {
    std::shared_ptr<HttpResponse> result;
    bool failed = false;
    call([&](const std::shared_ptr<HttpResponse>& r) { result = r; },
         [&](const std::shared_ptr<ErrorInfo>&) { failed = true; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result != nullptr || failed; }));
    EXPECT_FALSE(failed);
    if (!result || result->errorInfo || !result->responseObject) return json();
    return (*result->responseObject)[key];
  }

  std::shared_ptr<QKNewSeverApi> api_;
};

TEST_P(CommentsWireTest, CommentsRepliesAndMembersPageByThePageSize) {
  struct Case {
    const char* name;
    long page;
    const char* offset;
    const char* first;
    size_t count;
  } cases[] = {{"page 0 is the first", 0, "0", "0", 20},
               {"page 1", 1, "0", "0", 20},
               {"page 3, the last, short", 3, "40", "40", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto comments = fetched(
        [&](auto result, auto failure) { api_->pingLun("7", c.page, 20, result, failure); }, "comments");
    EXPECT_EQ(received(), (qktest::SessionParams{{"neid", "7"}, {"limit", "20"}, {"offset", c.offset}}));
    ASSERT_EQ(comments.size(), c.count);
    EXPECT_EQ(comments[0], std::string("c") + c.first);

    // Replies page the same way, not always from their first.
    auto replies = fetched(
        [&](auto result, auto failure) { api_->replyPingLun("7", "c0", c.page, 20, result, failure); },
        "replies");
    EXPECT_EQ(received(), (qktest::SessionParams{{"neid", "7"}, {"commentId", "c0"}, {"limit", "20"},
                                                 {"offset", c.offset}}));
    ASSERT_EQ(replies.size(), c.count);
    EXPECT_EQ(replies[0], std::string("r") + c.first);

    // A full page of members, not five.
    auto members = fetched(
        [&](auto result, auto failure) {
          api_->memberWithKeyword(std::nullopt, "7", 20, c.page, result, failure);
        },
        "users");
    EXPECT_EQ(received(), (qktest::SessionParams{{"neid", "7"}, {"limit", "20"}, {"offset", c.offset},
                                                 {"query", ""}}));
    ASSERT_EQ(members.size(), c.count);
    EXPECT_EQ(members[0], std::string("user") + c.first);
  }
}

TEST_P(CommentsWireTest, AServerErrorIsAResultATransportFailureIsNot) {
  server().injectFault("/v2/comment/get", qktest::RefFault::withStatus(500, qktest::RefFault::Body::NotJSON));
  std::shared_ptr<HttpResponse> result;
  std::shared_ptr<ErrorInfo> failure;
  api_->pingLun("7", 1, 20, [&](const auto& r) { result = r; }, [&](const auto& e) { failure = e; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return result || failure; }));
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->errorInfo);

  result = nullptr;
  server().injectFault("/v2/comment/get", qktest::RefFault::dropped());
  api_->pingLun("7", 1, 20, [&](const auto& r) { result = r; }, [&](const auto& e) { failure = e; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return result || failure; }));
  EXPECT_FALSE(result);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->type, ErrorInfo::kNetworkErrorType);
}

INSTANTIATE_TEST_SUITE_P(Editions, CommentsWireTest,
                         ::testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::sessionEditionName);

}  // namespace
