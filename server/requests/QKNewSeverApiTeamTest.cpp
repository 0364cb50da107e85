#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/requests/RequestWireTest.h"

namespace {

using qktest::RefEdition;
using qktest::RefRequest;
using Pairs = RefRequest::Pairs;
using Text = std::optional<std::string>;

class TeamRequestsTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    signInOnOwnHooks();
    makeRepliesAsDoubles();
  }

  std::shared_ptr<QKUserListResponse> awaitUsers(
      const std::function<void(QKNewSeverApi::UserListCompletion)>& send) {
    std::shared_ptr<QKUserListResponse> response;
    send([&](const std::shared_ptr<QKUserListResponse>& r) { response = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
    return response;
  }

  static std::vector<std::string> userIds(const QKUserListResponse& response) {
    std::vector<std::string> ids;
    for (const auto& user :
         response.commentUsers.value_or(std::vector<std::shared_ptr<QKCommentUser>>{})) {
      ids.push_back(user->userId);
    }
    return ids;
  }

  // The grants the server holds on the folder.
  nlohmann::json grantsOn(const std::string& path) {
    const auto grants = server().state(qktest::kRefGrantsKey);
    return grants.is_object() && grants.contains(path) ? grants[path] : nlohmann::json::array();
  }
};

TEST_P(TeamRequestsTest, EachRequestCarriesItsParametersByTheirPresenceRules) {
  const Text none;
  // A grant without a denied mask, and one of a team inherited by sub-teams.
  const std::vector<QKNewSeverApi::AuthGrant> grants = {
      {Text("10002"), Text("user"), Json(2), Text("7"), none, none, none},
      {Text("t1"), Text("team"), Json("4"), none, Text(""), Text("1"), none},
  };
  expectEachCase({
      {"privilege roles: the offset is not sent",
       [&] {
         auto r = await([&](auto done) { api_->listPrivilegeOffset(Text(""), Text("200"), done); });
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->responseObject->at("content").size(), 4u);
       },
       "auth.privilege.list",
       "GET",
       "/v2/auth/privilege/list",
       {{"limit", "200"}}},
      {"older batch: the grants made into the entry-info JSON",
       [&] {
         auto r = await([&](auto done) {
           api_->batchCreate({.file = {.path = "/Documents",
                                       .pathType = "ent",
                                       .from = "f",
                                       .prefixNeid = "9",
                                       .neid = "2"},
                              .entry_infos = grants},
                             done);
         });
         ASSERT_FALSE(r->errorInfo) << r->response.value_or("");
         EXPECT_EQ(grantsOn("/Documents").size(), 2u);
       },
       "auth.batch_create",
       "POST",
       "/v2/auth/batch_create/datahalvex/Documents",
       {{"entry_infos", Json::array({{{"agent_id", "10002"},
                                      {"agent_type", "user"},
                                      {"privilege_id", 2},
                                      {"allowed_mask", "7"}},
                                     {{"agent_id", "t1"},
                                      {"agent_type", "team"},
                                      {"is_subteam_inheritable", "1"},
                                      {"privilege_id", 4}}})
                            .dump(2)},
        {"neid", "2"},
        {"path_type", "ent"}}},
      {"older grant list: only neid, path type and the profile flag",
       [&] {
         auto r = await([&](auto done) {
           api_->listByResource({.file = {.path = "/Documents",
                                          .pathType = "ent",
                                          .from = "f",
                                          .prefixNeid = "9",
                                          .neid = "2"},
                                 .team_id = "t1",
                                 .agent_type = "user",
                                 .with_parent = true,
                                 .with_profile = true},
                                done);
         });
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->responseObject->at("data").size(), 2u);
       },
       "auth.list_by_resource",
       "GET",
       "/v2/auth/list_by_resource/Documents",
       {{"neid", "2"}, {"path_type", "ent"}, {"with_profile", "1"}}},
      {"older user search: no page number",
       [&] {
         auto r = await([&](auto done) {
           api_->userTeamSearch(Text("o"), Text("15"), Text("3"), Text("all"), done);
         });
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->responseObject->value("total_size", 0), 2);  // Demo, Bob
       },
       "user_team.search",
       "GET",
       "/v2/user_team/search",
       {{"keyword", "o"}, {"num_each_page", "15"}, {"type", "all"}}},
      {"private grant list: the empty ones left out, with_parent false",
       [&] {
         auto r = await([&](auto done) {
           api_->listAuthWithFilPath({.file = {.path = "/Documents",
                                               .pathType = "ent",
                                               .from = "",
                                               .prefixNeid = "(null)",
                                               .neid = "2",
                                               .nsid = "1"},
                                      .agentType = "team",
                                      .includeParent = false},
                                     done);
         });
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->responseObject->at("Modifiable").size(), 1u);
       },
       "auth.list_by_resource",
       "GET",
       "/v2/auth/list_by_resource/Documents",
       {{"agent_type", "team"},
        {"neid", "2"},
        {"nsid", "1"},
        {"path_type", "ent"},
        {"with_parent", "false"}}},
      {"private batch without grants to revoke: no delete_json",
       [&] {
         auto r = await([&](auto done) {
           api_->batchCreateAuthWithFilPath(
               {.file = {.path = "/", .pathType = "self", .from = "", .neid = "1", .nsid = "1"},
                .entryInfoJson =
                    R"([{"agent_id":"all","agent_type":"all","privilege_id":"1","allowed_mask":"",)"
                    R"("denied_mask":"","grant_type":"1","is_subteam_inheritable":""}])",
                .deleteInfoJson = ""},
               done);
         });
         ASSERT_FALSE(r->errorInfo) << r->response.value_or("");
       },
       "auth.batch_create",
       "POST",
       "/v2/auth/batch_create/datahalvex",
       {{"entry_infos",
         R"([{"agent_id":"all","agent_type":"all","privilege_id":"1","allowed_mask":"",)"
         R"("denied_mask":"","grant_type":"1","is_subteam_inheritable":""}])"},
        {"neid", "1"},
        {"nsid", "1"},
        {"path_type", "self"}}},
      {"team search as the facade sends it",
       [&] {
         auto r = awaitUsers([&](auto done) {
           api_->searchUserOfTeamWithKeywords({.keywords = "o",
                                               .pageIndex = 1,
                                               .pageSize = 2,
                                               .type = 0,
                                               .filterMaster = false,
                                               .containsSafety = true,
                                               .containsBusiness = true,
                                               .containsAdmin = true,
                                               .allowSelfCloud = false,
                                               .allowEntCloud = false},
                                              done);
         });
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->totalCount, 2);  // Demo, Bob
         EXPECT_EQ(userIds(*r), (std::vector<std::string>{"10001", "10003"}));
       },
       "user_team.search",
       "GET",
       "/v2/user_team/search",
       {{"is_allow_ent_cloud", "0"},
        {"is_allow_self_cloud", "0"},
        {"is_contain_admin", "1"},
        {"is_contain_business", "1"},
        {"is_contain_safety", "1"},
        {"is_filter_master", "0"},
        {"keyword", "o"},
        {"num_each_page", "2"},
        {"page_num", "1"},
        {"type", "user"}}},
      {"team search of another type: an empty type, which the server refuses",
       [&] {
         auto r = awaitUsers([&](auto done) {
           api_->searchUserOfTeamWithKeywords({.keywords = std::nullopt,
                                               .pageIndex = 1,
                                               .pageSize = 15,
                                               .type = 3,
                                               .filterMaster = true,
                                               .containsSafety = false,
                                               .containsBusiness = false,
                                               .containsAdmin = false,
                                               .allowSelfCloud = true,
                                               .allowEntCloud = true},
                                              done);
         });
         ASSERT_TRUE(r->errorInfo);
         EXPECT_EQ(r->errorInfo->code, "invalid value");
         EXPECT_FALSE(r->commentUsers);
         EXPECT_EQ(r->totalCount, 0);
       },
       "user_team.search",
       "GET",
       "/v2/user_team/search",
       {{"is_allow_ent_cloud", "1"},
        {"is_allow_self_cloud", "1"},
        {"is_contain_admin", "0"},
        {"is_contain_business", "0"},
        {"is_contain_safety", "0"},
        {"is_filter_master", "1"},
        {"keyword", ""},
        {"num_each_page", "15"},
        {"page_num", "1"},
        {"type", ""}}},
      {"member list by name, the screening condition not sent",
       [&] {
         auto r = awaitUsers([&](auto done) {
           api_->allUsersOfTeamWithPageIndex({.pageIndex = 1,
                                              .pageSize = 2,
                                              .keywords = std::nullopt,
                                              .sortByName = true,
                                              .sortByEmail = false,
                                              .sortByCtime = false,
                                              .allowSelfCloud = false,
                                              .allowEntCloud = false,
                                              .screeningCondition = 7},
                                             done);
         });
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->totalCount, 3);
         EXPECT_EQ(userIds(*r), (std::vector<std::string>{"10002", "10003"}));  // Alice, Bob
         EXPECT_EQ(r->commentUsers->front()->slug, "alice");
       },
       "user.list_for_pages",
       "GET",
       "/v2/user/list_for_pages",
       {{"is_allow_ent_cloud", "0"},
        {"is_allow_self_cloud", "0"},
        {"keyword", ""},
        {"num_each_page", "2"},
        {"page_num", "1"},
        {"sort_by_ctime", "0"},
        {"sort_by_email", "0"},
        {"sort_by_name", "1"}}},
      {"mention check: everyone was given the root by the batch before",
       [&] {
         std::shared_ptr<HttpResponse> r;
         api_->userListCheckWhetherAuth(
             Text("10002"), Text("3"), Text("1"),
             [&](const std::shared_ptr<HttpResponse>& got) { r = got; },
             [](const std::shared_ptr<ErrorInfo>&) { ADD_FAILURE() << "no transport failure"; });
         ASSERT_TRUE(qktest::pumpUntil([&] { return r != nullptr; }));
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->responseObject->value("isAuth", false), true);
       },
       "comment.check_whether_auth",
       "POST",
       "/v2/comment/check_whether_auth",
       {{"neid", "3"}, {"nsid", "1"}, {"pushId", "10002"}}},
  });
}

// Granting and revoking in one batch as the private edition does it, on a
// folder whose name would end a URL's path.
TEST_P(TeamRequestsTest, GrantsAndRevokesInOneBatchOnAnyFolderName) {
  const std::string folder = "/Documents/a&b=c#d+e?f";
  server().updateState("files", [&](nlohmann::json& files) {
    files[folder] = {{"neid", "60"}, {"is_dir", true}, {"bytes", 0}};
    return nlohmann::json();
  });
  auto created = await([&](auto done) {
    api_->batchCreateAuthWithFilPath(
        {.file = {.path = folder, .pathType = "ent", .neid = "60"},
         .entryInfoJson =
             R"([{"agent_id":"10003","agent_type":"user","privilege_id":"3","allowed_mask":"",)"
             R"("denied_mask":"","grant_type":"0","is_subteam_inheritable":""}])"},
        done);
  });
  ASSERT_FALSE(created->errorInfo) << created->response.value_or("");
  EXPECT_EQ(lastTo("auth.batch_create")->path, "/v2/auth/batch_create/datahalvex" + folder);
  ASSERT_EQ(grantsOn(folder).size(), 1u);
  const std::string authId = grantsOn(folder)[0].value("id", "");

  auto listed = await([&](auto done) {
    api_->listAuthWithFilPath(
        {.file = {.path = folder, .pathType = "ent", .neid = "60"}, .includeParent = true}, done);
  });
  ASSERT_FALSE(listed->errorInfo);
  EXPECT_EQ(listed->responseObject->at("data")[0].value("agent_id", ""), "10003");

  const std::string revoke = nlohmann::json::array({{{"auth_id", authId},
                                                     {"agent_id", "10003"},
                                                     {"agent_type", "user"},
                                                     {"neid", "60"},
                                                     {"grant_type", "0"}}})
                                 .dump();
  auto revoked = await([&](auto done) {
    api_->batchCreateAuthWithFilPath(
        {.file = {.path = folder, .pathType = "ent", .neid = "60"}, .deleteInfoJson = revoke},
        done);
  });
  ASSERT_FALSE(revoked->errorInfo);
  EXPECT_EQ(revoked->responseObject->value("deleted", 0), 1);
  EXPECT_EQ(pairsWithoutCSRF(*lastTo("auth.batch_create")),
            (Pairs{{"delete_json", revoke}, {"neid", "60"}, {"path_type", "ent"}}));
  EXPECT_TRUE(grantsOn(folder).empty());

  // A grant the server cannot read is refused, and nothing changes.
  auto refused = await([&](auto done) {
    api_->batchCreate(
        {.file = {.path = folder, .pathType = "ent", .neid = "60"},
         .entry_infos = {{Text(""), Text("user"), Json(1), std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt}}},
        done);
  });
  ASSERT_TRUE(refused->errorInfo);
  EXPECT_TRUE(grantsOn(folder).empty());
}

TEST_P(TeamRequestsTest, TheMentionCheckAndTheSearchesReportFailures) {
  // An error reply goes to the result block with its error.
  std::shared_ptr<HttpResponse> reply;
  api_->userListCheckWhetherAuth(
      Text("10002"), Text("999"), Text("1"),
      [&](const std::shared_ptr<HttpResponse>& r) { reply = r; },
      [](const std::shared_ptr<ErrorInfo>&) { ADD_FAILURE(); });
  ASSERT_TRUE(qktest::pumpUntil([&] { return reply != nullptr; }));
  ASSERT_TRUE(reply->errorInfo);
  EXPECT_EQ(reply->errorInfo->code, "file not found");

  // A transport failure only to the failure block.
  server().injectFault("/v2/comment/check_whether_auth", qktest::RefFault::dropped());
  std::shared_ptr<ErrorInfo> failure;
  api_->userListCheckWhetherAuth(
      Text("10002"), Text("3"), Text("1"),
      [](const std::shared_ptr<HttpResponse>&) { ADD_FAILURE(); },
      [&](const std::shared_ptr<ErrorInfo>& e) { failure = e; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return failure != nullptr; }));

  // Key inputs missing: nothing sent, an error at once.
  server().clearRequests();
  std::shared_ptr<HttpResponse> missing;
  api_->userListCheckWhetherAuth(
      Text("(null)"), Text("3"), Text("1"),
      [&](const std::shared_ptr<HttpResponse>& r) { missing = r; }, nullptr);
  ASSERT_TRUE(missing && missing->errorInfo);
  EXPECT_EQ(missing->errorInfo->code, QKNewSeverApi::kMissingParameterCode);
  missing = nullptr;
  api_->userTeamSearch(Text("a"), std::nullopt, std::nullopt, Text("all"),
                       [&](const std::shared_ptr<HttpResponse>& r) { missing = r; });
  ASSERT_TRUE(missing && missing->errorInfo);
  EXPECT_EQ(server().requestCount(), 0u);

  // A user list that is not a dictionary leaves the typed fields empty.
  server().injectFault("/v2/user/list_for_pages",
                       qktest::RefFault::withStatus(500, qktest::RefFault::Body::NotJSON));
  auto list = awaitUsers([&](auto done) {
    api_->allUsersOfTeamWithPageIndex({.pageIndex = 1,
                                       .pageSize = 10,
                                       .keywords = "x",
                                       .sortByName = false,
                                       .sortByEmail = false,
                                       .sortByCtime = false,
                                       .allowSelfCloud = false,
                                       .allowEntCloud = false,
                                       .screeningCondition = 0},
                                      done);
  });
  EXPECT_TRUE(list->errorInfo);
  EXPECT_FALSE(list->commentUsers);
  EXPECT_EQ(list->totalCount, 0);
}

// The users of a list reply as the mapper makes them.
TEST(QKUserListResponseTest, ReadsTheUsersUnderTheirAlternativeKeys) {
  HttpResponse response;
  response.responseObject =
      Json{{"content",
            {{{"uid", 7}, {"name", "A"}, {"user_slug", "a"}, {"email", "a@x"}, {"color", "#f00"}},
             {{"currentUid", "8"}, {"slug", "b"}},
             "not a user"}}};
  auto users = QKUserListResponse::responseWithHttpResponse(response);
  EXPECT_EQ(users->totalCount, 0);  // no "total_size"
  ASSERT_TRUE(users->commentUsers);
  ASSERT_EQ(users->commentUsers->size(), 2u);
  const auto& first = *users->commentUsers->at(0);
  EXPECT_EQ(first.userId, "7");
  EXPECT_EQ(first.userName, "A");
  EXPECT_EQ(first.slug, "a");
  EXPECT_EQ(first.email, "a@x");
  EXPECT_EQ(first.color, platform::UIColor::colorWithRed(1, 0, 0));
  EXPECT_EQ(users->commentUsers->at(1)->userId, "8");
  EXPECT_EQ(users->commentUsers->at(1)->color, QKCommentUser::defaultColor());
  EXPECT_EQ(users->commentUsers->at(1)->slug, "b");

  response.responseObject = Json{{"content", nullptr}, {"total_size", "12"}};
  auto empty = QKUserListResponse::responseWithHttpResponse(response);
  EXPECT_FALSE(empty->commentUsers);
  EXPECT_EQ(empty->totalCount, 12);
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         TeamRequestsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
