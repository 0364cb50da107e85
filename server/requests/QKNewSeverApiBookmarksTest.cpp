/*
 * Runs the bookmark, favourite folder and recent record calls of api_ against a test server,
 * compares what arrived there (endpoint, method, parameters) with tables of expected values, then
 * checks the reply. The first fixture waits for plain replies in awaitReply and walks its own
 * table; the second passes its table to runCases and looks into replies made as doubles. Within a
 * test the server keeps its folders, bookmarks and records from row to row, so rows build on
 * earlier ones and their order matters. Both suites run for the Private and the Public edition.
 */
#include <algorithm>

#include "testing/requests/RequestWireTest.h"

namespace {

using qktest::RefEdition;
using Pairs = qktest::RefRequest::Pairs;
using Text = std::optional<std::string>;

// Fixture for calls whose reply is checked as a plain HttpResponse, with no made reply class in
// between.
class BookmarkRequestsTest : public qktest::RequestWireTest {
 protected:
  // GoogleTest calls this before every test of every edition, so no test relies on the sign-in of
  // another.
  void SetUp() override {
    RequestWireTest::SetUp();
    signInOnOwnHooks();
  }

  // Waits for a completion that receives the reply as it is.
  std::shared_ptr<HttpResponse> awaitReply(
      const std::function<void(QKHttpClient::Completion)>& send) {
    std::shared_ptr<HttpResponse> reply;
    send([&](const std::shared_ptr<HttpResponse>& r) { reply = r; });
    // The completion comes while the loop is pumped, so the wait ends as soon as reply is set.
    // This is an EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(qktest::pumpUntil([&] { return reply != nullptr; }));
    // Never returns null: if nothing came, an empty response stands in, so callers may dereference
    // the result and the test fails on its checks instead of crashing.
    return reply ? reply : std::make_shared<HttpResponse>();
  }
};

// Each request as the server received it, and the reply it handed over.
TEST_P(BookmarkRequestsTest, EachRequestCarriesItsParametersByTheirPresenceRules) {
  // An absent text. Most calls send it as an empty value, as the rename row shows with name "",
  // but listBookMarkWithBookMarkType leaves out an absent sort and an empty order altogether.
  const Text none;
  // One row: the call to make, the request the server should see and, optionally, one field of the
  // reply.
  struct Case {
    const char* name;
    std::function<void(QKHttpClient::Completion)> send;
    const char* endpoint;
    const char* method;
    Pairs parameters;
    // A text field of the reply and its value; none for an error reply.
    std::optional<std::pair<const char*, Json>> replied;
    // Rows that leave this out run in both editions; those that set it are skipped in the public
    // one. A private row with no replied value has its request checked but not its reply.
    bool privateOnly = false;
  };
  // The older calls' failure block: the error as a reply of its own.
  auto failureTo = [](QKHttpClient::Completion done) {
    // Lets the calls with two blocks report through a single completion: the error is wrapped in a
    // response, so awaitReply ends on failure too and the loop below can test errorInfo in the
    // same way for old and new calls.
    return [done](const std::shared_ptr<ErrorInfo>& error) {
      auto response = std::make_shared<HttpResponse>();
      response->errorInfo = error;
      done(response);
    };
  };
  // The order is part of the test. The first row creates the folder that later rows address as
  // f100, and three rows create bookmarks (neids "3", "4" and an empty one), which is why the
  // first list page reports a total of 3.
  const std::vector<Case> cases = {
      {"a new favourite folder", [&](auto done) { api_->createFavoriteFolderWithName(Text("Work"), done); },
       "favorite.create", "POST", {{"name", "Work"}}, std::make_pair("name", Json("Work"))},
      {"renaming it, with the name absent",
       [&](auto done) { api_->updateFavoriteFolderWithFavoriteId(Text("f100"), none, done); },
       "favorite.update", "POST", {{"id", "f100"}, {"name", ""}}, std::make_pair("name", Json(""))},
      {"a bookmark in an existing folder: no name",
       [&](auto done) {
         // The name counts only when the server is to make the folder: with false, "ignored" must
         // not appear among the parameters, while the next row passes true and its "New" is sent.
         api_->createBookmarkWithFavoriteId(Text("f100"), Text("3"), false, Text("ignored"), done);
       },
       "bookmark.create", "POST",
       {{"favorite_id", "f100"}, {"need_create_favorite", "false"}, {"neid", "3"}},
       std::make_pair("favorite_id", Json("f100"))},
      {"a bookmark in a folder the server makes",
       [&](auto done) { api_->createBookmarkWithFavoriteId(none, Text("4"), true, Text("New"), done); },
       "bookmark.create", "POST",
       {{"favorite_id", ""}, {"name", "New"}, {"need_create_favorite", "true"}, {"neid", "4"}},
       std::make_pair("neid", Json("4"))},
      {"the older create", [&](auto done) { api_->bookmarkCreate(none, done, failureTo(done)); },
       "bookmark.create", "POST", {{"neid", ""}}, std::make_pair("favorite_id", Json(""))},
      {"page 0 is the first page",
       [&](auto done) { api_->bookmarkListPageIndex(0, 20, done, failureTo(done)); }, "bookmark.list",
       "GET", {{"limit", "20"}, {"offset", "0"}}, std::make_pair("total", Json(3))},
      {"page 3 of 20 starts at 40",
       [&](auto done) { api_->bookmarkListPageIndex(3, 20, done, failureTo(done)); }, "bookmark.list",
       "GET", {{"limit", "20"}, {"offset", "40"}}, std::make_pair("has_more", Json(false))},
      {"one ids[] per bookmark, in order",
       [&](auto done) { api_->bookmarkDelete({"b9", "b1", "b5"}, done, failureTo(done)); },
       "bookmark.delete", "POST", {{"ids[]", "b9"}, {"ids[]", "b1"}, {"ids[]", "b5"}},
       std::make_pair("deleted", Json::array({"b9", "b1", "b5"}))},
      {"an empty list sends no ids[]", [&](auto done) { api_->bookmarkDelete({}, done, failureTo(done)); },
       "bookmark.delete", "POST", {}, std::nullopt},
      {"out of every folder",
       [&](auto done) { api_->deleteFavoriteFromAllFoldersWithFileModelNeid(Text("3"), done); },
       "bookmark.delete_by_neid", "POST", {{"neid", "3"}}, std::make_pair("deleted", Json(1))},
      {"the folder goes", [&](auto done) { api_->deleteFavoriteFolderWithFavoriteId(Text("f100"), done); },
       "favorite.delete", "POST", {{"id", "f100"}}, std::make_pair("deleted", Json(1))},
      {"the private edition's batch",
       [&](auto done) {
         // The caller's JSON text must arrive unchanged as the single parameter json; the same
         // literal is therefore given here and expected below.
         api_->createBookMarksWithJsonString(
             Text(R"([{"uid":"10001","type":1,"neid":"3","nsid":"1","title":"/readme.txt","desc":"","snapshot":""}])"),
             done);
       },
       "user.bookmark.batch_create", "POST",
       {{"json",
         R"([{"uid":"10001","type":1,"neid":"3","nsid":"1","title":"/readme.txt","desc":"","snapshot":""}])"}},
       std::nullopt, true},
      {"its list without order or sort",
       [&](auto done) { api_->listBookMarkWithBookMarkType(1, 1, 10, Text(""), none, done); },
       "user.bookmark.list", "GET", {{"n", "10"}, {"p", "1"}, {"type", "1"}},
       std::make_pair("total", Json(1)), true},
      {"its list in order",
       [&](auto done) { api_->listBookMarkWithBookMarkType(1, 2, 10, Text("ctime"), Text("desc"), done); },
       "user.bookmark.list", "GET",
       {{"n", "10"}, {"order", "ctime"}, {"p", "2"}, {"sort", "desc"}, {"type", "1"}},
       std::make_pair("has_more", Json(false)), true},
      {"its delete is a GET of the joined ids",
       [&](auto done) { api_->deleteBookMarkWithBookMarkIds({"b1", "b2"}, done); },
       "user.bookmark.delete", "GET", {{"id", "b1,b2"}}, std::make_pair("deleted", Json(0)), true},
  };
  for (const auto& c : cases) {
    // The param is the edition under test, so the private calls are not made at all in the public
    // run.
    if (c.privateOnly && GetParam() != RefEdition::Private) continue;
    SCOPED_TRACE(c.name);
    // Drops the requests recorded so far, so that lastRequest cannot return one of an earlier row.
    // What the server stored stays.
    server().clearRequests();
    auto reply = awaitReply(c.send);
    auto seen = server().lastRequest();
    // Guards the dereferences below. An ASSERT leaves the whole test, so the later rows, which may
    // need this one's effect, do not run either.
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->endpoint, c.endpoint);
    EXPECT_EQ(seen->method, c.method);
    // The tables list the pairs in byte order of their keys, and pairs with the same key keep the
    // order in which they were sent: b9, b1, b5 under "ids[]" must not come out sorted.
    EXPECT_EQ(qktest::pairsByKey(pairsWithoutCSRF(*seen)), c.parameters);
    // A row with a replied value demands success. The object check must precede value(), which
    // throws on JSON that is not an object.
    if (c.replied) {
      EXPECT_FALSE(reply->errorInfo) << reply->response.value_or("");
      ASSERT_TRUE(reply->responseObject && reply->responseObject->is_object())
          << reply->response.value_or("");
      // The null default makes a missing field a failed comparison with the expected value rather
      // than an exception.
      EXPECT_EQ(reply->responseObject->value(c.replied->first, Json()), c.replied->second);
    } else if (!c.privateOnly) {
      // Of the rows for both editions, only the delete with an empty list comes here: the request
      // is still sent, and the reply must be an error.
      EXPECT_TRUE(reply->errorInfo);
    }
  }
}

// Covers two cases in turn: a page size the client does not check, and a dropped connection, which
// must reach the failure block and not the success block.
TEST_P(BookmarkRequestsTest, TheOlderCallsHandTheirFailureToTheFailureBlock) {
  std::shared_ptr<ErrorInfo> failed;
  bool succeeded = false;
  api_->bookmarkListPageIndex(1, -5, [&](const std::shared_ptr<HttpResponse>&) { succeeded = true; },
                              [&](const std::shared_ptr<ErrorInfo>& error) { failed = error; });
  // Either block may end this wait, because the point of the first half is what was sent, not how
  // the server judged it.
  ASSERT_TRUE(qktest::pumpUntil([&] { return succeeded || failed != nullptr; }));
  // A negative page size is sent as it is; the server answers it.
  auto seen = server().lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->parameter("limit"), "-5");
  // The fault is keyed by the path on the wire, with its "/v2" prefix, whereas recorded requests
  // name the endpoint as "bookmark.create".
  server().injectFault("/v2/bookmark/create", qktest::RefFault::dropped());
  // Both flags must be reset: one of them is set from the first call, and the next wait would end
  // at once on that old value.
  failed = nullptr;
  succeeded = false;
  api_->bookmarkCreate(std::string("3"), [&](const std::shared_ptr<HttpResponse>&) { succeeded = true; },
                       [&](const std::shared_ptr<ErrorInfo>& error) { failed = error; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return succeeded || failed != nullptr; }));
  EXPECT_FALSE(succeeded);
  ASSERT_TRUE(failed);
  // Compared as text, so this literal must match the type that the client sets, letter for letter.
  EXPECT_EQ(failed->type, "networkeError");
}

INSTANTIATE_TEST_SUITE_P(Editions, BookmarkRequestsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

// The common-use lists: the favourite folders, a folder's bookmarks and the
// recent records, whose replies the common-use layer makes.
class CommonUseRequestsTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    signInOnOwnHooks();
    // From here on replies come as doubles, which madeAs and the cast to MadeReplyDouble further
    // down rely on.
    makeRepliesAsDoubles();
  }

  // Builds a row's reply check: it runs the given check on the reply's JSON if the reply was made
  // as replyClass, and skips it otherwise, since there would be nothing to dereference. Both
  // arguments are captured by copy because the check runs long after this call has returned.
  static Check madeWith(const char* replyClass, std::function<void(const Json&)> check) {
    return [=](const std::shared_ptr<HttpResponse>& reply) {
      if (auto made = madeAs(reply, replyClass)) check(*made->responseObject);
    };
  }
};

TEST_P(CommonUseRequestsTest, EachRequestCarriesItsParametersByTheirPresenceRules) {
  const Text none;
  // Its answer, not its arrival: the server may still be storing it when
  // the next request comes.
  bool created = false;
  // Prepares the data for the first two rows: the server makes the folder "Work", which they find
  // as f100 with neid "3" in it.
  api_->createBookmarkWithFavoriteId(none, Text("3"), true, Text("Work"),
                                     [&](const std::shared_ptr<HttpResponse>&) { created = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return created; }));
  // Shows that the create went out once and that nothing else, such as the sign-in, is counted
  // along with it.
  ASSERT_EQ(server().requestCount(), 1u);
  // The recent record rows are a sequence: two creates yield r100 and r101, a third is refused,
  // the lists read the two, and the last row deletes them. The text "<now>" takes the place of the
  // request time, which differs from run to run.
  const std::vector<Case> cases = {
      {"the favourite folders", [&](auto done) { api_->listFavoriteFoldersWithCompletion(done); },
       "favorite.list", "GET", {},
       madeWith(QKReplyMakers::kFavoriteFolerListResponse, [](const Json& reply) {
         // The size is asserted first because operator[] on a const Json needs the key and the
         // element to exist. A missing "result" counts as null, whose size is 0.
         ASSERT_EQ(reply.value("result", Json()).size(), 1u);
         EXPECT_EQ(reply["result"][0].value("name", ""), "Work");
       })},
      {"a folder's bookmarks page by page",
       [&](auto done) { api_->listBookmarkWithFavoriteId(Text("f100"), 0, 20, done); }, "bookmark.list",
       "GET", {{"favorite_id", "f100"}, {"limit", "20"}, {"offset", "0"}},
       madeWith(QKReplyMakers::kBookmarkListResponse, [](const Json& reply) {
         ASSERT_EQ(reply.value("content", Json()).size(), 1u);
         EXPECT_EQ(reply["content"][0].value("neid", ""), "3");
         // The default is true, the opposite of what is expected, so a reply without has_more
         // fails.
         EXPECT_EQ(reply.value("has_more", true), false);
       })},
      {"a group of pictures: its neids joined into one \"neids[]\"",
       [&](auto done) {
         // Type 4 is not the share link type, so deliveryURL must be left out while the neids go
         // as the single value "3,2".
         api_->createRecentInfoWithAccountAId({.accountId = "1",
                                               .userId = "10001",
                                               .neids = {"3", "2"},
                                               .nsid = "1",
                                               .recentInfoType = 4,
                                               .deliveryURL = "ignored"},
                                              done);
       },
       "recent.create", "POST",
       {{"account_id", "1"}, {"fileType", "4"}, {"neids[]", "3,2"}, {"nsid", "1"}, {"uid", "10001"}},
       madeWith(QKReplyMakers::kRecentInfoCreateResponse, [](const Json& reply) {
         EXPECT_EQ(reply.value("id", ""), "r100");
         // The new record shows the first neid of the group.
         EXPECT_EQ(reply.value("neid", ""), "3");
       })},
      {"a share link: its address and description, no neids",
       [&](auto done) {
         // The reverse of the row above: the share link type drops the given neids and sends the
         // address, plus the description even though it is absent. The & and = inside the address
         // must not split it into further parameters.
         api_->createRecentInfoWithAccountAId(
             {.neids = {"3"},
              .recentInfoType = QKNewSeverApi::kRecentShareLinkType,
              .deliveryURL = "https://example.invalid/l/a&b=c"},
             done);
       },
       "recent.create", "POST",
       {{"account_id", ""}, {"deliveryUrl", "https://example.invalid/l/a&b=c"}, {"deliverydescription", ""},
        {"fileType", "7"}, {"nsid", ""}, {"uid", ""}},
       madeWith(QKReplyMakers::kRecentInfoCreateResponse,
                [](const Json& reply) { EXPECT_EQ(reply.value("id", ""), "r101"); })},
      {"a file without neids sends no \"neids[]\"",
       [&](auto done) {
         api_->createRecentInfoWithAccountAId({.neids = {}, .recentInfoType = 1}, done);
       },
       "recent.create", "POST", {{"account_id", ""}, {"fileType", "1"}, {"nsid", ""}, {"uid", ""}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         // madeWith is of no use here, as it looks into the JSON of a successful reply. This row
         // expects an error, yet one that still went through the making of replies, hence the
         // cast.
         auto made = std::dynamic_pointer_cast<qktest::MadeReplyDouble>(reply);
         ASSERT_TRUE(made);
         EXPECT_TRUE(made->errorInfo);
       }},
      {"the recent records, \"_\" the time of the request",
       [&](auto done) { api_->listRecentInfoWithAccountAId(Text("1"), Text("10001"), done); }, "recent.list",
       "GET", {{"_", "<now>"}, {"account_id", "1"}, {"uid", "10001"}},
       madeWith(QKReplyMakers::kRecentInfoListResponse,
                [](const Json& reply) { EXPECT_EQ(reply.value("content", Json()).size(), 2u); })},
      {"a page of the group's pictures",
       [&](auto done) {
         // Record r100 holds the pictures "3" and "2". Offset 1 skips the first and limit 1 takes
         // the second, so "2" comes back and nothing more follows.
         api_->listPictureFileModelsWithRecentInfoId(Text("r100"), Text("1"), Text("10001"), 1, 1, done);
       },
       "recent.sub_list", "GET",
       {{"_", "<now>"}, {"account_id", "1"}, {"id", "r100"}, {"limit", "1"}, {"offset", "1"}, {"uid", "10001"}},
       madeWith(QKReplyMakers::kRecentPictureListResponse, [](const Json& reply) {
         ASSERT_EQ(reply.value("content", Json()).size(), 1u);
         EXPECT_EQ(reply["content"][0].value("neid", ""), "2");
         EXPECT_EQ(reply.value("has_more", true), false);
       })},
      {"no list given: no \"ids[]\"",
       [&](auto done) { api_->deleteRecentInfosWithAccountAId(Text("1"), Text("10001"), std::nullopt, done); },
       "recent.delete", "POST", {{"account_id", "1"}, {"uid", "10001"}},
       madeWith(QKReplyMakers::kRecentInfoDeleteResponse,
                [](const Json& reply) { EXPECT_EQ(reply.value("content", Json()), Json::array()); })},
      {"the ids joined into one \"ids[]\"",
       [&](auto done) {
         // One "ids[]" with the value "r100,r101", unlike bookmarkDelete, which repeats the key
         // for each id.
         api_->deleteRecentInfosWithAccountAId(Text("1"), Text("10001"), std::vector<std::string>{"r100", "r101"},
                                               done);
       },
       "recent.delete", "POST", {{"account_id", "1"}, {"ids[]", "r100,r101"}, {"uid", "10001"}},
       madeWith(QKReplyMakers::kRecentInfoDeleteResponse, [](const Json& reply) {
         EXPECT_EQ(reply.value("content", Json()), Json::array({"r100", "r101"}));
       })},
  };
  runCases(cases);
  // Both records are gone, and the refused create has left none behind.
  EXPECT_EQ(server().state("recents"), Json::array());
}

INSTANTIATE_TEST_SUITE_P(Editions, CommonUseRequestsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
