/*
 * Runs the comment, announcement, message and dynamics calls against a test server filled with
 * known data, and checks the request that arrived as well as the answer handed back. The first
 * fixture stores 45 comments, replies and users to test paging and the split between result and
 * failure. The second adds data of two users and drives tables of cases through runWireCases,
 * where one case changes what the next one finds. Both suites run for the Private and the Public
 * edition.
 */
#include <gtest/gtest.h>

#include "server/requests/QKCommentResponses.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/requests/RequestWireTest.h"

namespace {

using nlohmann::json;

// Fixture with long lists for paging. SocialWireTest derives from it, so a change to this data
// also affects the cases there, for example the search for mentionable users.
class CommentsWireTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    api_ = signedIn();
    json comments = json::array();
    json replies = json::array();
    json users = json::array();
    // With pages of 20, 45 entries make two full pages and a third of 5, so a short last page is
    // covered too.
    for (int i = 0; i < 45; ++i) {
      comments.push_back("c" + std::to_string(i));
      replies.push_back("r" + std::to_string(i));
      users.push_back("user" + std::to_string(i));
    }
    // Comments are stored by file (neid "7") and replies by the comment they answer ("c0"), while
    // the users form one plain list.
    server().setState("comments", {{"7", comments}});
    server().setState("replies", {{"c0", replies}});
    server().setState("auth_users", users);
  }

  // What the list of the reply under `key` holds.
  json fetched(const std::function<void(QKHttpClient::Completion, QKNewSeverApi::CommentFailure)>& call,
               const char* key) {
    // Makes the call with both blocks and pumps until one of them has been called. The failure
    // block ends the wait as well, so a transport error is reported at once.
    std::shared_ptr<HttpResponse> result;
    bool failed = false;
    call([&](const std::shared_ptr<HttpResponse>& r) { result = r; },
         [&](const std::shared_ptr<ErrorInfo>&) { failed = true; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result != nullptr || failed; }));
    EXPECT_FALSE(failed);
    // An error or an answer without JSON gives a null value, whose size is 0, so the caller's size
    // check fails instead of the element access after it.
    if (!result || result->errorInfo || !result->responseObject) return json();
    return (*result->responseObject)[key];
  }
};

TEST_P(CommentsWireTest, CommentsRepliesAndMembersPageByThePageSize) {
  // A row gives the page asked for and what must follow from it: the offset as sent, the number of
  // the first entry and the entry count. Page 3 starts at (3 - 1) * 20 = 40 and holds 45 - 40 = 5
  // entries, beginning with c40, r40 and user40.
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
    // The same three pages are asked of three calls, which must agree in their paging although
    // their arguments differ.
    auto comments = fetched(
        [&](auto result, auto failure) { api_->pingLun("7", c.page, 20, result, failure); }, "comments");
    EXPECT_EQ(received(), (qktest::SessionParams{{"neid", "7"}, {"limit", "20"}, {"offset", c.offset}}));
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(comments.size(), c.count);
    EXPECT_EQ(comments[0], std::string("c") + c.first);

    // Replies page the same way, not always from their first.
    auto replies = fetched(
        [&](auto result, auto failure) { api_->replyPingLun("7", "c0", c.page, 20, result, failure); },
        "comments");
    EXPECT_EQ(received(), (qktest::SessionParams{{"neid", "7"}, {"commentId", "c0"}, {"limit", "20"},
                                                 {"offset", c.offset}}));
    ASSERT_EQ(replies.size(), c.count);
    EXPECT_EQ(replies[0], std::string("r") + c.first);

    // A full page of members, not five.
    auto members = fetched(
        [&](auto result, auto failure) {
          // The size stands before the page here, unlike in the two calls above.
          api_->memberWithKeyword(std::nullopt, "7", 20, c.page, result, failure);
        },
        "users");
    EXPECT_EQ(received(), (qktest::SessionParams{{"neid", "7"}, {"limit", "20"}, {"offset", c.offset},
                                                 {"query", ""}}));
    ASSERT_EQ(members.size(), c.count);
    EXPECT_EQ(members[0], std::string("user") + c.first);
  }
}

// A status 500 whose body is not JSON is still an answer and goes to the result block with
// errorInfo set. A dropped connection goes to the failure block alone.
TEST_P(CommentsWireTest, AServerErrorIsAResultATransportFailureIsNot) {
  server().injectFault("/v2/comment/get", qktest::RefFault::withStatus(500, qktest::RefFault::Body::NotJSON));
  std::shared_ptr<HttpResponse> result;
  std::shared_ptr<ErrorInfo> failure;
  api_->pingLun("7", 1, 20, [&](const auto& r) { result = r; }, [&](const auto& e) { failure = e; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return result || failure; }));
  // Proves that the result block was the one called; the wait above would also have ended on a
  // failure.
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->errorInfo);

  // Must be cleared, or the next wait would end at once on the first answer. The failure is still
  // null at this point.
  result = nullptr;
  server().injectFault("/v2/comment/get", qktest::RefFault::dropped());
  api_->pingLun("7", 1, 20, [&](const auto& r) { result = r; }, [&](const auto& e) { failure = e; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return result || failure; }));
  EXPECT_FALSE(result);
  ASSERT_TRUE(failure);
  // The type is one of the two signs by which the client tells a transport failure from a server
  // error.
  EXPECT_EQ(failure->type, ErrorInfo::kNetworkErrorType);
}

INSTANTIATE_TEST_SUITE_P(Editions, CommentsWireTest,
                         ::testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

// Comments of the demo user (10001) and of another on file 9, announcements
// of both, the user's messages and dynamics.
class SocialWireTest : public CommentsWireTest {
 protected:
  // Adds to the data of the base fixture, which must therefore be set up first.
  void SetUp() override {
    CommentsWireTest::SetUp();
    // Reads the stored comments back and adds file 9 to them, so that the 45 comments of file 7
    // are kept.
    json comments = server().state("comments");
    // One comment of the signed-in user and two of another, all unread. The case table counts on
    // this split for its refused delete, the red dot and the clearing of one's own.
    comments["9"] =
        json::array({comment("100", "10001"), comment("101", "20002"), comment("102", "20002")});
    server().setState("comments", comments);
    // The counter holds the last number given out, not the next: the first comment created gets
    // 201 and the second 202. In the same way notice_next 2 leads to announcement 3.
    server().setState("comment_next", 200);
    server().setState("recovery_comments", {{"9", json::array({"old"})}});
    // One announcement is the user's own and one is not, so that one delete succeeds and the other
    // is refused.
    server().setState("notices", json::array({notice("1", "demo", 1), notice("2", "other", 2)}));
    server().setState("notice_next", 2);
    server().setState("force_notice", {{"id", "2"}, {"force", true}});
    server().setState("messages", json::array({{{"logId", "m1"}, {"read", false}},
                                               {{"logId", "m2"}, {"read", false}}}));
    // One entry for each of the two users; clearing one's own therefore reports 1.
    server().setState("dynamics", json::array({{{"id", "d1"}, {"uid", "10001"}},
                                               {{"id", "d2"}, {"uid", "20002"}}}));
  }

  // An unread comment, fixed to file 9.
  static json comment(const std::string& id, const std::string& uid) {
    return {{"id", id}, {"neid", "9"}, {"uid", uid}, {"read", false}};
  }
  // An announcement that is not pinned and that nobody has seen, with a title made from its id,
  // such as "t1".
  static json notice(const std::string& id, const std::string& author, long mtime) {
    return {{"id", id},         {"author", author},  {"mtime", mtime},
            {"top_index", "0"}, {"title", "t" + id}, {"viewed_by", json::array()}};
  }
};

using qktest::wireField;
using qktest::wireKey;
using qktest::wirePair;
using qktest::wirePlain;
using qktest::wirePluck;
using Response = std::shared_ptr<HttpResponse>;

// One long sequence on a single server. Of comments 100, 101 and 102, the cases add 201, delete
// 100, mark 101 as read (leaving one unread of others), then mark 102, clear 201 and create 202.
// The list of file 9 then holds 202, 101 and 102. Moving or removing a case changes the values
// expected further down.
TEST_P(SocialWireTest, EveryCommentMessageAndAnnouncementRequest) {
  using P = qktest::SessionParams;
  // Needed for the plain delete alone, whose path and key depend on the edition. The cases with
  // "private" in their names run in both editions.
  const bool priv = isPrivate();
  // The braces decide the type of the expected value: "100" is a text, json{"100"} a list with one
  // text, and a doubly braced pair such as error and its message an object.
  const std::vector<qktest::WireCase> cases = {
      {"total number",
       wirePair([](auto& api, auto r, auto f) { api.pingLunTotalNumber("9", r, f); },
                wireKey("total")),
       "GET", "/v2/comment/get_totalnum", P{{"neid", "9"}}, 3},
      {"my comments: first argument the page",
       wirePair([](auto& api, auto r, auto f) { api.pingLunListPageSize(1, 10, r, f); },
                [](const Response& r) { return wirePluck(wireField(r, "commlist"), "id"); }),
       "GET", "/v2/comment/list_comment", P{{"page_num", "1"}, {"num_each_page", "10"}},
       json{"100"}},
      {"create without a reply target",
       wirePair(
           [](auto& api, auto r, auto f) {
             // The reply target is left out on purpose; its two fields must still arrive, empty.
             api.pinglunCreate({.neid = "9", .content = "hi", .userList = "20002"}, r, f);
           },
           [](const Response& r) {
             // Three fields in one list, so a single comparison covers the new id, the author and
             // the mentioned user.
             return json{wireField(r, "id"), wireField(r, "uid"), wireField(r, "a_list")};
           }),
       "POST", "/v2/comment/create",
       P{{"neid", "9"},
         {"content", "hi"},
         {"a_list", "20002"},
         {"reply_id", ""},
         {"reply_name", ""}},
       json{"201", "10001", "20002"}},
      {"delete someone else's comment",
       wirePair([](auto& api, auto r, auto f) { api.pingLunDelete("101", "9", r, f); },
                wireKey("id")),
       "POST",
       "/v2/comment/delete",
       P{{"neid", "9"}, {"comment_id", "101"}},
       {{"error", "permission denied"}}},
      {"delete one's own",
       wirePair([](auto& api, auto r, auto f) { api.pingLunDelete("100", "9", r, f); },
                wireKey("id")),
       "POST", "/v2/comment/delete", P{{"neid", "9"}, {"comment_id", "100"}}, "100"},
      {"mark read",
       wirePair([](auto& api, auto r, auto f) { api.pingLunReadCommentId("101", r, f); },
                wireKey("id")),
       "POST", "/v2/comment/set_comment", P{{"id", "101"}}, "101"},
      {"red dot: others' unread",
       wirePair([](auto& api, auto r, auto f) { api.pingLunGetRedPoint(r, f); }, wireKey("unread")),
       "GET", "/v2/comment/get_redpoint", P{}, 1},
      {"recovered comments",
       wirePair([](auto& api, auto r, auto f) { api.pingLunGetRecoveryComment("9", r, f); },
                wireKey("comments")),
       "GET", "/v2/comment/get_recoverycomment", P{{"neid", "9"}}, json{"old"}},
      {"read up to the latest",
       wirePair([](auto& api, auto r, auto f) { api.commentBatchUpdate("102", r, f); },
                wireKey("updated")),
       "POST", "/v2/comment/batch_update", P{{"latestId", "102"}}, 1},
      {"clear one's own",
       wirePair([](auto& api, auto r, auto f) { api.pingLunClear(r, f); }, wireKey("cleared")),
       "POST", "/v2/comment/clear_comment", P{}, 1},
      {"private create: all eight keys without mentions, icon or target",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         // Path type, file, space, comment type and words are given; the icon, the mentions and
         // the reply target are not and must arrive as empty values.
         api.createCommentWithFilePathType(
             {.file = {.pathType = "ent", .neid = "9", .nsid = "3"},
              .commentType = 2,
              .words = "words"},
             [done](const auto& reply) {
               // The typed reply may be null, may carry an error or may lack the comment, so all
               // three are ruled out before it is read. Calling done on this path too keeps the
               // case from waiting for an answer that has already come.
               if (!reply || reply->errorInfo || !reply->comment) return done(qktest::wireTypedError(reply));
               // The type comes back as the number 2 although it was sent as the text "2".
               done({(*reply->comment)["id"], (*reply->comment)["content"]});
             });
       },
       "POST", "/v2/comment/create_comment",
       P{{"path_type", "ent"},
         {"neid", "9"},
         {"nsid", "3"},
         {"comm_type", "2"},
         {"comm_icon", ""},
         {"commTos", ""},
         {"words", "words"},
         {"id", ""}},
       json{"202",
            {{"commIcon", ""},
             {"commType", 2},
             {"neid", "9"},
             {"type", "file"},
             {"uid", "10001"},
             {"words", "words"}}}},
      {"private list of a file",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         api.listCommentsWithNeid("9", 1, 20, [done](const auto& reply) {
           if (!reply || reply->errorInfo) return done(qktest::wireTypedError(reply));
           // Page number, permission flag, total and ids, in the order of the expected list.
           done({reply->pageNumber, reply->isAuth, reply->totalCount,
                 wirePluck(json(reply->comments), "id")});
         });
       },
       "GET", "/v2/comment/get_comment",
       P{{"neid", "9"}, {"page_num", "1"}, {"num_each_page", "20"}},
       json{1, true, 3, {"202", "101", "102"}}},  // newest first
      {"private own comments without the total",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         api.listMyCommentsWithPageIndex(1, 20, false, [done](const auto& reply) {
           if (!reply || reply->errorInfo) return done(qktest::wireTypedError(reply));
           // Without the total the count stays 0 although one comment is listed; the next case
           // asks for it and gets 1.
           done({reply->totalCount, wirePluck(json(reply->comments), "id")});
         });
       },
       "GET", "/v2/comment/list_comment",
       P{{"page_num", "1"}, {"num_each_page", "20"}, {"is_need_total", "false"}}, json{0, {"202"}}},
      {"private own comments with the total",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         api.listMyCommentsWithPageIndex(1, 20, true, [done](const auto& reply) {
           if (!reply || reply->errorInfo) return done(qktest::wireTypedError(reply));
           done({reply->totalCount, wirePluck(json(reply->comments), "id")});
         });
       },
       "GET", "/v2/comment/list_comment",
       P{{"page_num", "1"}, {"num_each_page", "20"}, {"is_need_total", "true"}}, json{1, {"202"}}},
      {"private mentionable users",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         // The query "user1" matches user1 and user10 to user19, 11 in all. Offset 5 skips user1
         // and user10 to user13, and limit 3 leaves user14, user15 and user16. The total counts
         // the matches, not the page.
         api.listCommentAuthWithNeid("7", "3", "user1", 5, 3, [done](const auto& reply) {
           if (!reply || reply->errorInfo) return done(qktest::wireTypedError(reply));
           done({reply->totalCount, wirePluck(json(reply->commentUsers), "uid")});
         });
       },
       "GET", "/v2/comment/get_auth_list",
       P{{"neid", "7"}, {"nsid", "3"}, {"query", "user1"}, {"offset", "5"}, {"limit", "3"}},
       json{11, {"user14", "user15", "user16"}}},
      {"the plain delete reaches the edition's twin",
       wirePlain([](auto& api, auto c) { api.deleteCommentWithCommentId("202", "9", c); },
                 wireKey("id")),
       "POST", priv ? "/v2/comment/delete_comment" : "/v2/comment/delete",
       priv ? P{{"id", "202"}, {"neid", "9"}} : P{{"comment_id", "202"}, {"neid", "9"}}, "202"},

      {"announce",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoCreate("T3", "B3", r, f); },
                wireKey("id")),
       "POST", "/v2/notice/create", P{{"title", "T3"}, {"body", "B3"}}, "3"},
      {"pin",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoTop("3", "1", r, f); },
                wireKey("top_index")),
       "POST", "/v2/notice/top/3", P{{"top_index", "1"}}, "1"},
      {"update",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoUpdate("3", r, f); }, wireKey("mtime")),
       "POST", "/v2/notice/update/3", P{}, 1003},
      {"seen, anyone's",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoViewed("2", r, f); },
                wireKey("viewed_by")),
       "POST", "/v2/notice/viewed/2", P{}, json{"demo"}},
      {"delete someone else's",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoDelete("2", r, f); }, wireKey("id")),
       "POST",
       "/v2/notice/delete/2",
       P{},
       {{"error", "permission denied"}}},
      {"delete one's own",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoDelete("1", r, f); }, wireKey("id")),
       "POST", "/v2/notice/delete/1", P{}, "1"},
      {"list: the offset argument is a page index",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoList(20, 2, "mtime", "desc", r, f); },
                [](const Response& r) { return wirePluck(wireField(r, "content"), "id"); }),
       "GET", "/v2/notice/pull",
       P{{"limit", "20"}, {"offset", "40"}, {"orderby", "mtime"}, {"sort", "desc"}}, json::array()},
      {"list: page 0, newest first",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoList(20, 0, "mtime", "desc", r, f); },
                [](const Response& r) { return wirePluck(wireField(r, "content"), "id"); }),
       "GET", "/v2/notice/pull",
       P{{"limit", "20"}, {"offset", "0"}, {"orderby", "mtime"}, {"sort", "desc"}}, json{"3", "2"}},
      {"pull: the offset as it is",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoPull(20, 1, "mtime", "desc", r, f); },
                [](const Response& r) { return wirePluck(wireField(r, "content"), "id"); }),
       "GET", "/v2/notice/pull",
       P{{"limit", "20"}, {"offset", "1"}, {"orderby", "mtime"}, {"sort", "desc"}}, json{"2"}},
      {"all seen up to",
       wirePair([](auto& api, auto r, auto f) { api.noticeBatchModify("3", r, f); },
                wireKey("modified")),
       "POST", "/v2/notice/batch_modify", P{{"latestId", "3"}}, 2},
      {"forced pop-up",
       wirePlain([](auto& api, auto c) { api.noticeForceResult(c); }, wireKey("id")), "GET",
       "/v2/notice/force/get", P{}, "2"},

      {"messages",
       wirePlain([](auto& api, auto c) { api.msgList("10", "1", c); },
                 [](const Response& r) { return wirePluck(wireField(r, "content"), "logId"); }),
       "GET", "/v2/msg/list", P{{"limit", "10"}, {"offset", "1"}}, json{"m2"}},
      {"mark a message read",
       wirePair([](auto& api, auto r, auto f) { api.setMessageStatus("m1", r, f); },
                wireKey("read")),
       "POST", "/v2/message/set_msg_status", P{{"logId", "m1"}}, true},
      {"unread messages",
       wirePlain([](auto& api, auto c) { api.msgUnreadResult(c); }, wireKey("unread")), "GET",
       "/v2/msg/unread", P{}, 1},
      {"dynamics, second page",
       wirePair([](auto& api, auto r, auto f) { api.dongTaiListPageNumber(2, 1, r, f); },
                [](const Response& r) { return wirePluck(wireField(r, "content"), "id"); }),
       "GET", "/v2/message/list_msg", P{{"page_num", "2"}, {"page_size", "1"}}, json{"d2"}},
      {"clear another user's dynamics",
       wirePair([](auto& api, auto r, auto f) { api.dongTaiClear("20002", r, f); },
                wireKey("cleared")),
       "POST",
       "/v2/message/clear_msg",
       P{{"uid", "20002"}},
       {{"error", "permission denied"}}},
      {"clear one's own dynamics",
       wirePair([](auto& api, auto r, auto f) { api.dongTaiClear(std::nullopt, r, f); },
                wireKey("cleared")),
       "POST", "/v2/message/clear_msg", P{{"uid", ""}}, 1},
  };
  // Takes the cases in the order of the table, which the expected values depend on.
  runWireCases(cases);
}

// Bad arguments must be stopped before anything is sent. An empty method and path in a case mean
// that no request is expected; the last case is the exception, as its id can be encoded and does
// reach the server.
TEST_P(SocialWireTest, MissingKeysAndPathBreakingIdsSendNothing) {
  // No field is named, since these calls are expected to bring back an error and nothing to read
  // from a reply.
  auto refused = [](const Response& r) { return wireField(r, nullptr); };
  const json invalid = {{"error", "invalid parameter"}};
  const std::vector<qktest::WireCase> cases = {
      {"file list without a neid",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         // The empty neid makes the call answer with a null reply, which appears in the table as
         // "nothing".
         api.listCommentsWithNeid("", 1, 20,
                                  [done](const auto& reply) { done(qktest::wireTypedError(reply)); });
       },
       "",
       "",
       {},
       "nothing"},
      {"mentionable users without a space",
       [](QKNewSeverApi& api, qktest::WireDone done) {
         // The file is given and the space is not, so this shows that one of the two keys is not
         // enough.
         api.listCommentAuthWithNeid("7", std::nullopt, "", 0, 5,
                                     [done](const auto& reply) { done(qktest::wireTypedError(reply)); });
       },
       "",
       "",
       {},
       "nothing"},
      {"an id climbing out of its segment",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoDelete("..", r, f); }, refused),
       "",
       "",
       {},
       invalid},
      {"an id with a slash",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoTop("1/../2", "1", r, f); }, refused),
       "",
       "",
       {},
       invalid},
      // Encoded, a query in an id stays part of it.
      {"an id with a query",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoViewed("1?x=1", r, f); }, refused),
       "POST",
       "/v2/notice/viewed/1?x=1",
       {},
       {{"error", "not found"}}},
  };
  runWireCases(cases);
}

// The counterpart, for announcements, of the dropped comment request tested above.
TEST_P(SocialWireTest, AnnouncementTransportFailureGoesOnlyToTheFailureBlock) {
  server().injectFault("/v2/notice/create", qktest::RefFault::dropped());
  // The request still reaches the server and is recorded before the connection drops, so its path
  // and parameters are checked as usual. The outcome "failure" stands for a call of the failure
  // block.
  const std::vector<qktest::WireCase> cases = {
      {"dropped",
       wirePair([](auto& api, auto r, auto f) { api.gongGaoCreate("T", "B", r, f); },
                wireKey("id")),
       "POST",
       "/v2/notice/create",
       {{"title", "T"}, {"body", "B"}},
       "failure"}};
  runWireCases(cases);
}

// Runs the tests written for SocialWireTest; those of the base fixture belong to CommentsWireTest
// and are not repeated here.
INSTANTIATE_TEST_SUITE_P(Editions, SocialWireTest,
                         ::testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
