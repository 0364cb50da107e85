// Comments, mentions, messages and announcements against the reference
// server.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "server/api/QKNetWork.h"
#include "testing/facade/FacadeOperationRuns.h"
#include "comments/model/QKComment.h"
#include "transport/QKCommentUser.h"

namespace {

using qktest::BlockCalls;
using qktest::FacadeOperation;
using qktest::flagWord;
using qktest::RefEdition;
using Pairs = qktest::RefRequest::Pairs;
using Error = QKNetWork::Error;
using Response = std::shared_ptr<HttpResponse>;

// Builds the file that the comment calls refer to. neid is optional so that a test can pass
// std::nullopt and get a file the facade refuses. The namespace defaults to "ns1", and with the
// path type "ent" it comes back in the expected pairs as nsid and path_type, so a change here must
// be repeated there.
std::shared_ptr<QKFileListModel> commentedFile(
    std::optional<std::string> neid,
    std::optional<std::string> nsid = std::string("ns1")) {
  auto file = std::make_shared<QKFileListModel>();
  file->neid = std::move(neid);
  file->nsid = std::move(nsid);
  file->pathType = "ent";
  return file;
}

// Builds a comment as the facade expects it: type goes out as comm_type, mentions as commTos and
// replyTo as id, where std::nullopt becomes an empty id. Icon and words are fixed, and the
// expected pairs of the tests below repeat them literally.
std::shared_ptr<QKComment> writtenComment(long type,
                                          std::optional<std::string> mentions,
                                          std::optional<std::string> replyTo) {
  auto comment = std::make_shared<QKComment>();
  comment->content = std::make_shared<QKCommentContent>();
  comment->content->commentType = type;
  comment->content->icon = "smile";
  comment->content->words = "Looks good, thanks";
  comment->atUserIdString = std::move(mentions);
  comment->replyCommentId = std::move(replyTo);
  return comment;
}

// Adds nothing to its base, which supplies facade_, server(), lastPairs() and isPrivate(). The
// separate type gives these tests a suite name that can be instantiated on its own.
class FacadeCommentsTest : public qktest::FacadeOperationsTest {};

// Every comment operation answers once, on the main thread, whatever
// becomes of its request; the pair family gives the result block every
// reply that came whole and the failure block the rest.
TEST_P(FacadeCommentsTest, EveryOperationCompletesOnce) {
  // Makes the block for the operations that return users. It writes " users" whenever a list
  // object arrives, even an empty one, so "YES" and "YES users" tell a missing list from a present
  // one. It holds calls by reference, so the log must outlive the request.
  auto users = [](BlockCalls& calls) {
    return [&calls](bool s, const Error& e, int64_t,
                    const std::optional<QKNetWork::CommentUsers>& found) {
      calls.add(flagWord(s, e) + (found ? " users" : ""));
    };
  };
  // Makes both blocks of the pair family over one log. Since each writes its own word in front,
  // the log shows which block ran, and a run of both would leave two entries instead of one.
  auto pair = [](BlockCalls& calls) {
    return std::make_pair(QKNetWork::Result([&calls](const Response& r) {
                            // A null reply is read as one without an error, so the test r ? ... :
                            // nullptr only keeps the block from dereferencing null.
                            calls.add("result " + qktest::errorWord(r ? r->errorInfo : nullptr));
                          }),
                          QKNetWork::Failure([&calls](const Error& e) {
                            calls.add("failure " + qktest::errorWord(e));
                          }));
  };
  // A reply that came whole with a success status is a result, whatever
  // its body; an error status a failure.
  const std::vector<std::string> pairAnswers = {"failure 1006", "result ", "failure server error",
                                                "result 1001",  "result ", "failure network"};
  // Each row has a name, the path whose request is interfered with, the call, and six answers. The
  // answers stand in the same order in every row: 1006 first, then the plain success, a server
  // error, 1001, and a network failure last. Only the fifth differs in kind between rows: creating
  // a comment fails there with -10001, while the others still succeed. A new row must keep this
  // order.
  const std::vector<FacadeOperation> operations = {
      {"a new comment",
       "/v2/comment/create_comment",
       [](QKNetWork& f, BlockCalls& c) {
         f.createComment(writtenComment(2, "10001", std::nullopt), commentedFile("3"),
                         [&c](bool s, const Error& e, const std::shared_ptr<QKComment>&) {
                           c.add(flagWord(s, e));
                         });
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "NO -10001", "NO network"}},
      {"a file's comments",
       "/v2/comment/get_comment",
       [](QKNetWork& f, BlockCalls& c) {
         // Only the flag and the error are recorded here; page, total and list are checked in
         // CommentRequestsCarryTheirFields.
         f.requestCommentsWithFileModel(commentedFile("3"), 1, 20,
                                        [&c](bool s, const Error& e, int64_t, bool, int64_t,
                                             const auto&) { c.add(flagWord(s, e)); });
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"}},
      {"my comments",
       "/v2/comment/list_comment",
       [](QKNetWork& f, BlockCalls& c) {
         f.requestMyCommentsWithPageIndex(
             1, 20, [&c](bool s, const Error& e, int64_t, int64_t, const auto&) {
               c.add(flagWord(s, e));
             });
       },
       {"NO 1006", "YES", "NO server error", "NO 1001", "YES", "NO network"}},
      {"who may be mentioned",
       "/v2/comment/get_auth_list",
       [users](QKNetWork& f, BlockCalls& c) {
         f.listCommentAuthsWithFileModel(commentedFile("3"), std::string(""), 0, 20, users(c));
       },
       {"NO 1006", "YES users", "NO server error", "NO 1001", "YES users", "NO network"}},
      {"the team search",
       "/v2/user_team/search",
       [users](QKNetWork& f, BlockCalls& c) {
         // Scope 0 is one the server accepts. Scope 3, used in the next test, is answered with
         // "invalid value", so the two calls can't swap their scopes.
         f.searchUserOfTeamWithKeywords(std::string("de"), 1, 20, 0, users(c));
       },
       {"NO 1006", "YES users", "NO server error", "NO 1001", "YES users", "NO network"}},
      {"the team's users",
       "/v2/user/list_for_pages",
       [users](QKNetWork& f, BlockCalls& c) {
         f.allUserOfTeamWithPageIndex(1, 20, std::string(""), users(c));
       },
       {"NO 1006", "YES users", "NO server error", "NO 1001", "YES users", "NO network"}},
      {"a user's check", "/v2/comment/check_whether_auth",
       [pair](QKNetWork& f, BlockCalls& c) {
         auto [result, failure] = pair(c);
         f.userListCheckWhetherAuth(std::string("10001"), std::string("3"), std::string("ns1"),
                                    result, failure);
       },
       pairAnswers},
      {"an older comment", "/v2/comment/create",
       [pair](QKNetWork& f, BlockCalls& c) {
         auto [result, failure] = pair(c);
         // The fields not named keep their defaults. Leaving out the reply target is allowed, and
         // the older family's test shows it going out as empty reply_id and reply_name.
         f.pinglunCreate({.neid = "3", .content = std::string("Hi")}, result, failure);
       },
       pairAnswers},
      {"announcements", "/v2/notice/pull",
       [pair](QKNetWork& f, BlockCalls& c) {
         auto [result, failure] = pair(c);
         // The page size comes first, then the page, which counts from 0 here.
         f.gongGaoList(10, 0, std::string("ctime"), std::string("desc"), result, failure);
       },
       pairAnswers},
      {"the unread count",
       "/v2/msg/unread",
       [](QKNetWork& f, BlockCalls& c) {
         // This call takes a single block, so errors arrive there too, as "result 1006" where the
         // pair family would say "failure 1006".
         f.msgUnreadResult([&c](const Response& r) {
           c.add("result " + qktest::errorWord(r ? r->errorInfo : nullptr));
         });
       },
       {"result 1006", "result ", "result server error", "result 1001", "result ",
        "result network"}},
  };
  expectEachCompletesOnce(operations);
}

// What the comment operations send, and what their blocks get.
TEST_P(FacadeCommentsTest, CommentRequestsCarryTheirFields) {
  // One call with what it must send and what its block must get. sent is the complete set of
  // fields, compared for equality, so an extra field fails the case just as a missing one does.
  struct Case {
    const char* name;
    // Starts the call and is handed a function that takes the block's arguments as one text. The
    // case has to call it from the block, or the wait in the loop below runs out.
    std::function<void(std::function<void(std::string)>)> start;
    const char* endpoint;
    // Rows list the names in byte order, which puts commTos before comm_icon because 'T' sorts
    // before '_'.
    Pairs sent;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"a new comment mentioning two users",
       [&](auto said) {
         // The mentions travel as the one string they were given, "10001,10002", not as a field
         // per user. No reply target gives an empty id.
         facade_->createComment(
             writtenComment(2, "10001,10002", std::nullopt), commentedFile("3"),
             [said](bool s, const Error& e, const std::shared_ptr<QKComment>& made) {
               // Words and author are added only if the comment, its id and its content all came
               // back. The expected "YES Looks good, thanks by 10001" therefore also proves that
               // the new comment has an id.
               said(flagWord(s, e) + (made && made->commentId && made->content
                                          ? " " + made->content->words.value_or("") + " by " +
                                                made->createUserId.value_or("")
                                          : ""));
             });
       },
       "comment.create_comment",
       {{"commTos", "10001,10002"},
        {"comm_icon", "smile"},
        {"comm_type", "2"},
        {"id", ""},
        {"neid", "3"},
        {"nsid", "ns1"},
        {"path_type", "ent"},
        {"words", "Looks good, thanks"}},
       "YES Looks good, thanks by 10001"},
      {"a reply to a comment",
       [&](auto said) {
         // A reply uses the same endpoint as a new comment; only id, here "c7", makes it one.
         facade_->createComment(writtenComment(1, "10001", std::string("c7")), commentedFile("3"),
                                [said](bool s, const Error& e, const std::shared_ptr<QKComment>&) {
                                  said(flagWord(s, e));
                                });
       },
       "comment.create_comment",
       {{"commTos", "10001"},
        {"comm_icon", "smile"},
        {"comm_type", "1"},
        {"id", "c7"},
        {"neid", "3"},
        {"nsid", "ns1"},
        {"path_type", "ent"},
        {"words", "Looks good, thanks"}},
       "YES"},
      {"a file's comments",
       [&](auto said) {
         // The file has a namespace and a path type as well, but this request carries only its
         // neid along with the paging.
         facade_->requestCommentsWithFileModel(
             commentedFile("3"), 2, 20,
             [said](bool s, const Error& e, int64_t page, bool, int64_t total,
                    const auto& comments) {
               // 99 stands for a list that is null, so the final 0 means an empty list did arrive.
               // In "YES 2 2 0" the first 2 is the page asked for and the second the total, which
               // matches the two comments created by the cases above; keep them in front of this
               // one.
               said(flagWord(s, e) + " " + std::to_string(page) + " " + std::to_string(total) +
                    " " + std::to_string(comments ? comments->size() : 99));
             });
       },
       "comment.get_comment",
       {{"neid", "3"}, {"num_each_page", "20"}, {"page_num", "2"}},
       "YES 2 2 0"},
      {"my comments ask for the total",
       [&](auto said) {
         // is_need_total is not an argument: the facade adds it by itself. The block gets back the
         // page it asked for, 3.
         facade_->requestMyCommentsWithPageIndex(
             3, 10, [said](bool s, const Error& e, int64_t page, int64_t, const auto&) {
               said(flagWord(s, e) + " " + std::to_string(page));
             });
       },
       "comment.list_comment",
       {{"is_need_total", "true"}, {"num_each_page", "10"}, {"page_num", "3"}},
       "YES 3"},
      {"page 2 of 20 mentionable users starts at 40",
       [&](auto said) {
         // Pages count from 0 in this call, so page 2 of 20 gives the offset 2 * 20 = 40.
         // membersOfFileID asks the same endpoint but counts from 1, and there page 2 of 20 gives
         // 20.
         facade_->listCommentAuthsWithFileModel(
             commentedFile("3"), std::string("de"), 2, 20,
             [said](bool s, const Error& e, int64_t, const auto& users) {
               said(flagWord(s, e) + " " + std::to_string(users ? users->size() : 99));
             });
       },
       "comment.get_auth_list",
       {{"limit", "20"}, {"neid", "3"}, {"nsid", "ns1"}, {"offset", "40"}, {"query", "de"}},
       "YES 0"},
      {"a search of scope 3 has no type",
       [&](auto said) {
         // Scope 3 maps to an empty type. The facade doesn't stop the call: the request goes out
         // with all its fields, and the block then gets the error.
         facade_->searchUserOfTeamWithKeywords(
             std::string("de"), 1, 20, 3,
             [said](bool s, const Error& e, int64_t, const auto&) { said(flagWord(s, e)); });
       },
       "user_team.search",
       {{"is_allow_ent_cloud", "0"},
        {"is_allow_self_cloud", "0"},
        {"is_contain_admin", "1"},
        {"is_contain_business", "1"},
        {"is_contain_safety", "1"},
        {"is_filter_master", "0"},
        {"keyword", "de"},
        {"num_each_page", "20"},
        {"page_num", "1"},
        {"type", ""}},
       "NO invalid value"},
      {"the team's users by name",
       [&](auto said) {
         // A missing keyword is sent as an empty one, not left out. The sort by name and the other
         // flags come from the facade, not from the caller.
         facade_->allUserOfTeamWithPageIndex(
             2, 30, std::nullopt,
             [said](bool s, const Error& e, int64_t, const auto&) { said(flagWord(s, e)); });
       },
       "user.list_for_pages",
       {{"is_allow_ent_cloud", "0"},
        {"is_allow_self_cloud", "0"},
        {"keyword", ""},
        {"num_each_page", "30"},
        {"page_num", "2"},
        {"sort_by_ctime", "0"},
        {"sort_by_email", "0"},
        {"sort_by_name", "1"}},
       "YES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Unset means that the block has not run yet, which an empty text could not express. It is new
    // for each case, so no answer carries over.
    std::optional<std::string> answer;
    c.start([&](std::string said) { answer = said; });
    // The blocks run on the main thread, so this thread has to work through its queue while it
    // waits.
    ASSERT_TRUE(qktest::pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, c.answer);
    // If no request reached the endpoint, lastPairs() is empty and compares unequal, so the case
    // fails without reading a missing value.
    EXPECT_EQ(lastPairs(c.endpoint), c.sent);
  }
}

// A missing comment or file, or a file without neid, answers NO at once
// without a request.
TEST_P(FacadeCommentsTest, RefusedArgumentsSendNothing) {
  // Collects the answers of all five calls in the order they are made, which the comparison below
  // relies on.
  std::vector<std::string> said;
  server().clearRequests();
  auto created = [&](bool s, const Error& e, const std::shared_ptr<QKComment>&) {
    said.push_back(flagWord(s, e));
  };
  facade_->createComment(nullptr, commentedFile("3"), created);
  facade_->createComment(writtenComment(2, "1", std::nullopt), nullptr, created);
  // Writes down every argument, because a refusal must still fill them: the page index is the one
  // asked for, the total is 0, commenting is not allowed and the list is null.
  auto page = [&](bool s, const Error& e, int64_t index, bool mayComment, int64_t total,
                  const auto& comments) {
    said.push_back(flagWord(s, e) + " " + std::to_string(index) + (mayComment ? " may" : "") + " " +
                   std::to_string(total) + (comments ? " comments" : ""));
  };
  facade_->requestCommentsWithFileModel(commentedFile(std::nullopt), 4, 20, page);
  // The parameter accepts model objects of other classes too. One that is no file is refused like
  // a file without neid.
  facade_->requestCommentsWithFileModel(std::make_shared<QKComment>(), 5, 20, page);
  facade_->listCommentAuthsWithFileModel(nullptr, std::nullopt, 0, 20,
                                         [&](bool s, const Error& e, int64_t, const auto& users) {
                                           said.push_back(flagWord(s, e) + (users ? " users" : ""));
                                         });
  // Compared without pumping first, so the blocks must have run before the calls returned. "NO "
  // ends in a space because there is no error text; with page 4 and total 0 added after another
  // space it becomes "NO  4 0".
  EXPECT_EQ(said, (std::vector<std::string>{"NO ", "NO ", "NO  4 0", "NO  5 0", "NO "}));
  // Gives a request sent by mistake time to reach the server; checked at once, a count of 0 would
  // prove little.
  qktest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server().requestCount(), 0u);
}

// Each member of the older family: the endpoint, the method and the fields.
TEST_P(FacadeCommentsTest, TheOlderFamilySendsEachMembersFields) {
  // Unlike the case of the same name above, this one expects no answer text. The blocks are only
  // counted, and the request itself is what gets compared, including its HTTP method.
  struct Case {
    const char* name;
    std::function<void(QKNetWork::Result, QKNetWork::Failure)> start;
    const char* endpoint;
    const char* method;
    Pairs sent;
  };
  const QKNetWork::Text none;
  const std::vector<Case> cases = {
      {"a comment without a reply target",
       [&](auto r, auto f) {
         // The mentioned users are sent as a_list here, where createComment uses commTos. The two
         // families share neither endpoint nor field names.
         facade_->pinglunCreate(
             {.neid = "3", .content = std::string("Hi"), .userList = std::string("10001,10002")}, r,
             f);
       },
       "comment.create",
       "POST",
       {{"a_list", "10001,10002"},
        {"content", "Hi"},
        {"neid", "3"},
        {"reply_id", ""},
        {"reply_name", ""}}},
      {"page 0 is the first",
       [&](auto r, auto f) { facade_->pingLun(std::string("3"), 0, 20, r, f); },
       "comment.get",
       "GET",
       {{"limit", "20"}, {"neid", "3"}, {"offset", "0"}}},
      {"page 3 of 20 starts at 40",
       [&](auto r, auto f) { facade_->pingLun(std::string("3"), 3, 20, r, f); },
       "comment.get",
       "GET",
       {{"limit", "20"}, {"neid", "3"}, {"offset", "40"}}},
      {"the total",
       [&](auto r, auto f) { facade_->pingLunTotalNumber(std::string("3"), r, f); },
       "comment.get_totalnum",
       "GET",
       {{"neid", "3"}}},
      {"the list of comment notices",
       [&](auto r, auto f) { facade_->pingLunListPageSize(2, 30, r, f); },
       "comment.list_comment",
       "GET",
       {{"num_each_page", "30"}, {"page_num", "2"}}},
      {"a deletion",
       [&](auto r, auto f) { facade_->pingLunDelete(std::string("c1"), std::string("3"), r, f); },
       "comment.delete",
       "POST",
       {{"comment_id", "c1"}, {"neid", "3"}}},
      {"clearing",
       [&](auto r, auto f) { facade_->pingLunClear(r, f); },
       "comment.clear_comment",
       "POST",
       {}},
      {"a notice read",
       [&](auto r, auto f) { facade_->pingLunReadCommentId(std::string("c1"), r, f); },
       "comment.set_comment",
       "POST",
       {{"id", "c1"}}},
      {"the red dot",
       [&](auto r, auto f) { facade_->pingLunGetRedPoint(r, f); },
       "comment.get_redpoint",
       "GET",
       {}},
      {"the recovered comments",
       [&](auto r, auto f) { facade_->pingLunGetRecoveryComment(std::string("3"), r, f); },
       "comment.get_recoverycomment",
       "GET",
       {{"neid", "3"}}},
      {"notices read up to",
       [&](auto r, auto f) { facade_->commentBatchUpdate(std::string("9"), r, f); },
       "comment.batch_update",
       "POST",
       {{"latestId", "9"}}},
      // A page asks for a full page of its size, counted from 1.
      {"the members, page 2 of 20",
       [&](auto r, auto f) { facade_->membersOfFileID(std::string("3"), 20, 2, r, f); },
       "comment.get_auth_list",
       "GET",
       {{"limit", "20"}, {"neid", "3"}, {"offset", "20"}, {"query", ""}}},
      {"members matching, page 0 is the first",
       [&](auto r, auto f) {
         // The size precedes the page: 10 is the limit and 0 the page. Page 0 is sent as offset 0,
         // not as -10.
         facade_->memberWithKeyword(std::string("de"), std::string("3"), 10, 0, r, f);
       },
       "comment.get_auth_list",
       "GET",
       {{"limit", "10"}, {"neid", "3"}, {"offset", "0"}, {"query", "de"}}},
      {"replies page like the comments",
       [&](auto r, auto f) {
         // Here the page precedes the size, the reverse of the member calls. Pages count from 1,
         // so page 3 of 10 starts at (3 - 1) * 10 = 20.
         facade_->replyPingLun(std::string("3"), std::string("c1"), 3, 10, r, f);
       },
       "comment.getReply",
       "GET",
       {{"commentId", "c1"}, {"limit", "10"}, {"neid", "3"}, {"offset", "20"}}},
      {"a new announcement",
       [&](auto r, auto f) {
         facade_->gongGaoCreate(std::string("Title"), std::string("Body"), r, f);
       },
       "notice.create",
       "POST",
       {{"body", "Body"}, {"title", "Title"}}},
      {"an announcement on top",
       [&](auto r, auto f) { facade_->gongGaoTop(std::string("n1"), std::string("1"), r, f); },
       "notice.top",
       "POST",
       {{"top_index", "1"}}},
      {"an announcement updated",
       [&](auto r, auto f) { facade_->gongGaoUpdate(std::string("n1"), r, f); },
       "notice.update",
       "POST",
       {}},
      {"announcement page 2 of 10",
       [&](auto r, auto f) {
         // Announcement pages count from 0, unlike the comment pages: page 2 of 10 starts at 2 *
         // 10 = 20.
         facade_->gongGaoList(10, 2, std::string("ctime"), std::string("desc"), r, f);
       },
       "notice.pull",
       "GET",
       {{"limit", "10"}, {"offset", "20"}, {"orderby", "ctime"}, {"sort", "desc"}}},
      {"announcements from 7",
       [&](auto r, auto f) {
         // Same endpoint as gongGaoList, but the second argument is already the offset and is sent
         // unchanged: 7 stays 7.
         facade_->gongGaoPull(10, 7, std::string("ctime"), std::string("desc"), r, f);
       },
       "notice.pull",
       "GET",
       {{"limit", "10"}, {"offset", "7"}, {"orderby", "ctime"}, {"sort", "desc"}}},
      {"announcements read up to",
       [&](auto r, auto f) { facade_->noticeBatchModify(std::string("5"), r, f); },
       "notice.batch_modify",
       "POST",
       {{"latestId", "5"}}},
      {"a message read",
       [&](auto r, auto f) { facade_->setMessageStatus(std::string("l1"), r, f); },
       "message.set_msg_status",
       "POST",
       {{"logId", "l1"}}},
      {"the dynamics",
       [&](auto r, auto f) { facade_->dongTaiListPageNumber(2, 15, r, f); },
       "message.list_msg",
       "GET",
       {{"page_num", "2"}, {"page_size", "15"}}},
      {"the dynamics cleared",
       [&](auto r, auto f) { facade_->dongTaiClear(std::string("10001"), r, f); },
       "message.clear_msg",
       "POST",
       {{"uid", "10001"}}},
      {"the messages",
       [&](auto r, auto) { facade_->msgList(std::string("10"), std::string("20"), r); },
       "msg.list",
       "GET",
       {{"limit", "10"}, {"offset", "20"}}},
      {"a bookmark",
       [&](auto r, auto f) { facade_->bookmarkCreate(std::string("3"), r, f); },
       "bookmark.create",
       "POST",
       {{"neid", "3"}}},
      {"bookmark page 3 of 20",
       [&](auto r, auto f) { facade_->bookmarkListPageIndex(3, 20, r, f); },
       "bookmark.list",
       "GET",
       {{"limit", "20"}, {"offset", "40"}}},
      {"bookmarks removed",
       [&](auto r, auto f) {
         // Each id becomes a pair of its own under the repeated name ids[], so the comparison
         // needs pairs that keep duplicate names.
         facade_->bookmarkDelete({"b1", "b2"}, r, f);
       },
       "bookmark.delete",
       "POST",
       {{"ids[]", "b1"}, {"ids[]", "b2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int results = 0;
    int failures = 0;
    // Both blocks count into locals of this round, so a round must be answered before the next
    // begins. msgList takes no failure block, and its failures count stays 0.
    c.start([&](const Response&) { ++results; }, [&](const Error&) { ++failures; });
    // Ids the server does not know are refused: a failure, still one answer.
    ASSERT_TRUE(qktest::pumpUntil([&] { return results + failures > 0; }));
    // The sum is checked because either block is a proper answer; both running would make it 2.
    EXPECT_EQ(results + failures, 1);
    auto last = server().lastRequest();
    // Stops the test here if nothing arrived, since the lines below dereference last.
    ASSERT_TRUE(last);
    EXPECT_EQ(last->endpoint, c.endpoint);
    EXPECT_EQ(last->method, c.method);
    EXPECT_EQ(lastPairs(c.endpoint), c.sent);
  }
  // Without blocks the request still goes, and nothing is called.
  server().clearRequests();
  facade_->gongGaoViewed(std::string("n1"), nullptr, nullptr);
  // With no blocks there is no answer to wait for, so the arrival at the server is the signal. The
  // count starts from 0 because the requests were cleared just before.
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestCount() == 1u; }));
  EXPECT_EQ(server().lastRequest()->endpoint, "notice.viewed");
  // The announcement's id is part of the path, while the endpoint name leaves it out; hence both
  // are checked.
  EXPECT_EQ(server().lastRequest()->path, "/v2/notice/viewed/n1");
}

// A deletion goes by the running edition's interface and answers with the
// reply, also a refusal.
TEST_P(FacadeCommentsTest, ADeletionUsesTheEditionsInterface) {
  // Unset until the block runs. An empty string means that it ran but brought no comment or no id,
  // which the ASSERT_FALSE below turns into a failure before anything is deleted.
  std::optional<std::string> made;
  facade_->createComment(writtenComment(2, "10001", std::nullopt), commentedFile("3"),
                         [&](bool, const Error&, const std::shared_ptr<QKComment>& comment) {
                           made = comment ? comment->commentId.value_or("") : "";
                         });
  ASSERT_TRUE(qktest::pumpUntil([&] { return made.has_value(); }));
  const std::string id = *made;
  ASSERT_FALSE(id.empty());
  // The same deletion runs twice, and the order matters: the first removes the comment, so the
  // second is refused with "comment not found".
  for (const char* expected : {"YES", "NO comment not found"}) {
    SCOPED_TRACE(expected);
    std::optional<std::string> said;
    facade_->deleteCommentWithCommentId(
        id, std::string("3"), [&](bool success, const Response& reply) {
          // A missing reply would add " no reply" to the text, so both expected texts also prove
          // that the reply object arrives, with a refusal as well as a success.
          said = flagWord(success, reply ? reply->errorInfo : nullptr) + (reply ? "" : " no reply");
        });
    ASSERT_TRUE(qktest::pumpUntil([&] { return said.has_value(); }));
    EXPECT_EQ(*said, expected);
    // The editions differ in both endpoint and field name: the private one has delete_comment with
    // id, the public one delete with comment_id. The neid goes to both.
    const char* endpoint = isPrivate() ? "comment.delete_comment" : "comment.delete";
    EXPECT_EQ(lastPairs(endpoint), isPrivate() ? (Pairs{{"id", id}, {"neid", "3"}})
                                               : (Pairs{{"comment_id", id}, {"neid", "3"}}));
  }
}

// Runs every test of the suite once per edition. A further value here would also need its own
// branch wherever a test asks isPrivate(), because anything not private is treated as public.
INSTANTIATE_TEST_SUITE_P(Editions,
                         FacadeCommentsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public));

}  // namespace
