#include "foundation/util/QKUtil.h"
#include "testing/requests/RequestWireTest.h"

namespace {

using qktest::RefEdition;

class FileOperationRequestsTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    signInOnOwnHooks();
    makeRepliesAsDoubles();
    addFiles({{"/Documents/a&b=c#d+e.txt", {{"neid", "10"}, {"is_dir", false}, {"bytes", 5}}},
              {"/Documents/x&y=z#w+v.txt", {{"neid", "22"}, {"is_dir", false}, {"bytes", 2}}},
              {"/Documents/p1.txt", {{"neid", "21"}, {"is_dir", false}, {"bytes", 1}}},
              {"/Documents/v.txt",
               {{"neid", "20"},
                {"is_dir", false},
                {"bytes", 4},
                {"rev", "r2"},
                {"rev_index", 2},
                {"history", Json::array({{{"neid", "20"}, {"bytes", 3}, {"rev", "r1"}, {"rev_index", 1}}})}}}});
  }

  static Check entryAt(std::string path, std::function<void(const Entry&)> more = nullptr) {
    return [path, more](const std::shared_ptr<HttpResponse>& reply) {
      auto typed = entryOf(reply);
      if (!typed) return;
      EXPECT_EQ(text(typed->entry->path), path);
      if (more) more(*typed->entry);
    };
  }

  // A made reply whose list (the reply itself or its "content") has this
  // many versions.
  Check versions(const char* replyClass, size_t count) {
    const bool isPublic = GetParam() == RefEdition::Public;
    return [=](const std::shared_ptr<HttpResponse>& reply) {
      auto made = madeAs(reply, replyClass);
      if (!made) return;
      const Json list = isPublic && made->responseObject->is_array()
                            ? *made->responseObject
                            : made->responseObject->value("content", Json());
      ASSERT_TRUE(list.is_array()) << made->response.value_or("");
      EXPECT_EQ(list.size(), count);
    };
  }
};

TEST_P(FileOperationRequestsTest, EachRequestCarriesItsParametersByTheirPresenceRules) {
  const Text none;
  const bool isPublic = GetParam() == RefEdition::Public;
  const std::string purgeJson =
      QKUtil::dictionaryToString(Json{{"pathes", QKNewSeverApi::dictofWithPathType(
                                                    std::vector<std::string>{"ent"},
                                                    {"/Documents/p1.txt", "/Documents/none.txt"},
                                                    std::nullopt, std::nullopt, std::nullopt,
                                                    std::nullopt)}})
          .value_or("");
  const std::string copyJson =
      R"({"from":[{"root":"datahalvex","path":"/readme.txt","path_type":"ent","from":"","neid":"3","nsid":"1","prefix_neid":"","rev":"r1"}],"to":{"root":"datahalvex","path":"/Documents","path_type":"ent","from":"","neid":"2","nsid":"1","prefix_neid":""}})";
  const std::string moveJson =
      R"({"from":[{"root":"datahalvex","path":"/Documents/renamed&x=1#.txt","path_type":"ent","from":"","neid":"10","nsid":"1","prefix_neid":""}],"to":{"root":"datahalvex","path":"/","path_type":"ent","from":"","neid":"1","nsid":"1","prefix_neid":""},"ignore_share":"false"})";
  std::vector<Case> cases = {
      {"a delete without a path type sends it empty",
       [&](auto done) {
         api_->deleteFilePathType(none, Text("/Documents/x&y=z#w+v.txt"), none, none, false, done);
       },
       "fileops.delete", "POST", {{"from", ""}, {"ignore_share", "false"}, {"path_type", ""}},
       entryAt("/Documents/x&y=z#w+v.txt", [](const Entry& e) { EXPECT_EQ(e.isDeleted, Json(true)); }),
       std::nullopt, "/v2/fileops/delete/datahalvex/Documents/x&y=z#w+v.txt"},
      {"an undelete without one sends \"self\"",
       [&](auto done) { api_->unDeleteFolderPathType(none, Text("/Documents/x&y=z#w+v.txt"), none, none, done); },
       "fileops.undelete", "POST", {{"from", ""}, {"path_type", "self"}, {"prefix_neid", ""}},
       entryAt("/Documents/x&y=z#w+v.txt", [](const Entry& e) { EXPECT_EQ(e.isDeleted, Json(false)); }),
       std::nullopt, "/v2/fileops/undelete/datahalvex/Documents/x&y=z#w+v.txt"},
      {"a shared one, with its prefix",
       [&](auto done) {
         api_->deleteFilePathType(Text("ent"), Text("/Documents/p1.txt"), Text("share"), Text("5"), true,
                                  done);
       },
       "fileops.delete", "POST",
       {{"from", "share"}, {"ignore_share", "true"}, {"path_type", "ent"}, {"prefix_neid", "5"}},
       entryAt("/Documents/p1.txt")},
      {"a purge: one descriptor per path in the pretty-printed json",
       [&](auto done) {
         api_->batchPurgeWithPathType(std::vector<std::string>{"ent"},
                                      {"/Documents/p1.txt", "/Documents/none.txt"}, std::nullopt, std::nullopt,
                                      std::nullopt,
                                      [done](const std::shared_ptr<BatchResponse>& r) { done(r); });
       },
       "fileops.batch_purge", "POST", {{"json", purgeJson}},
       [&](const std::shared_ptr<HttpResponse>& reply) {
         auto batch = std::dynamic_pointer_cast<BatchResponse>(reply);
         ASSERT_TRUE(batch && batch->errorInfos);
         EXPECT_FALSE(batch->errorInfo);
         ASSERT_EQ(batch->errorInfos->size(), 1u);
         EXPECT_EQ(batch->errorInfos->front()->message, "/Documents/none.txt");
         EXPECT_TRUE(file("/Documents/p1.txt").is_null());
       }},
      {"a restore of a revision, no nsid",
       [&](auto done) { api_->restore({.file = {.path = "/Documents/v.txt"}, .rev = "r1"}, done); },
       "restore", "POST", {{"from", ""}, {"path_type", "self"}, {"prefix_neid", ""}, {"rev", "r1"}},
       entryAt("/Documents/v.txt", [](const Entry& e) {
         EXPECT_EQ(e.rev, Json("r3"));
         EXPECT_EQ(e.bytes, Json(3));
       })},
      {"one with an nsid and no revision",
       [&](auto done) {
         api_->restore({.file = {.path = "/Documents/v.txt",
                                 .pathType = "ent",
                                 .from = "",
                                 .prefixNeid = "",
                                 .nsid = "1"}},
                       done);
       },
       "restore", "POST",
       {{"from", ""}, {"nsid", "1"}, {"path_type", "ent"}, {"prefix_neid", ""}, {"rev", ""}},
       entryAt("/Documents/v.txt", [](const Entry& e) { EXPECT_EQ(e.rev, Json("r3")); })},
      {"a milestone: \"1\", the comment not sent",
       [&](auto done) {
         api_->updateVersion({.rev = "r3",
                              .neid = "20",
                              .op = "op_milestone",
                              .milestone = true,
                              .milestoneDesc = "v1.0",
                              .comment = "a comment"},
                             done);
       },
       "revisions.update", "POST",
       {{"milestone", "1"}, {"milestone_desc", "v1.0"}, {"neid", "20"}, {"op", "op_milestone"}, {"rev", "r3"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         ASSERT_TRUE(reply->responseObject);
         EXPECT_EQ(reply->responseObject->value("milestone", 0), 1);
         EXPECT_EQ(reply->responseObject->value("milestone_desc", ""), "v1.0");
       }},
      {"no milestone, nothing else: \"0\" and empty values",
       [&](auto done) { api_->updateVersion({.milestone = false}, done); },
       "revisions.update", "POST",
       {{"milestone", "0"}, {"milestone_desc", ""}, {"neid", ""}, {"op", ""}, {"rev", ""}},
       [](const std::shared_ptr<HttpResponse>& reply) { EXPECT_TRUE(reply->errorInfo); }},
      {"the versions, a limit given as a number not sent",
       [&](auto done) {
         api_->revisionList({.file = {.path = "/Documents/v.txt"}, .limit = Json(1)}, done);
       },
       "revisions", "GET", {{"from", ""}, {"path_type", "self"}, {"prefix_neid", ""}},
       versions(QKReplyMakers::kRevisionResponse, 3)},
      {"a limit as text and the neid",
       [&](auto done) {
         api_->revisionList(
             {.file = {.path = "/Documents/v.txt", .pathType = "ent", .neid = "20"},
              .limit = Json("1")},
             done);
       },
       "revisions", "GET",
       {{"from", ""}, {"neid", "20"}, {"path_type", "ent"}, {"prefix_neid", ""}, {"rev_limit", "1"}},
       versions(QKReplyMakers::kRevisionResponse, 1)},
      {"a page of versions",
       [&](auto done) {
         api_->listFileRevisionsWithPath(
             {.file = {.path = "/Documents/v.txt", .neid = "20", .nsid = "1"},
              .userId = "10001",
              .accountId = "",
              .pageIndex = 0,
              .pageSize = 2},
             done);
       },
       "revisions_for_page", "GET",
       {{"neid", "20"}, {"nsid", "1"}, {"num_each_page", "2"}, {"page_num", "0"}, {"uid", "10001"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         auto made = madeAs(reply, QKReplyMakers::kRevisionResponse);
         if (!made) return;
         EXPECT_EQ(made->responseObject->value("content", Json()).size(), 2u);
         EXPECT_EQ(made->responseObject->value("total_size", 0), 3);
       }},
      {"the template categories",
       [&](auto done) { api_->fileTempleteInfosWitlRegionId(none, done); }, "template.infos", "GET",
       {{"regionId", ""}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         if (auto made = madeAs(reply, QKReplyMakers::kFileTempleteInfosResponse)) {
           ASSERT_TRUE(made->responseObject->is_array());
          ASSERT_EQ(made->responseObject->size(), 1u);
          EXPECT_EQ((*made->responseObject)[0].value("templateList", Json()).size(), 2u);
         }
       }},
      {"a file from a template",
       [&](auto done) {
         api_->createFileFromTempleteWithTempleteId(Text("t1"), Text("2"), Text("/Documents/memo+1&a=b.docx"),
                                                    Text("1"), done);
       },
       "template.create_file", "POST",
       {{"filepath", "/Documents/memo+1&a=b.docx"}, {"folderNeid", "2"}, {"regionId", "1"}, {"templateid", "t1"}},
       [&](const std::shared_ptr<HttpResponse>& reply) {
         if (auto made = madeAs(reply, QKReplyMakers::kFileTempleteCreateResponse)) {
           EXPECT_EQ(made->responseObject->value("path", ""), "/Documents/memo+1&a=b.docx");
         }
         EXPECT_FALSE(file("/Documents/memo+1&a=b.docx").is_null());
       }},
      {"a move, which also renames: every key, \"root\" \"datahalvex\"",
       [&](auto done) {
         api_->moveWithSrcPathType(
             {.source = {.path = "/Documents/a&b=c#d+e.txt", .pathType = "ent", .neid = "10"},
              .destination = {.path = "/Documents/renamed&x=1#.txt", .pathType = "ent"},
              .ignoreShare = false},
             done);
       },
       "fileops.move", "POST",
       {{"from_from", ""}, {"from_neid", "10"}, {"from_nsid", ""}, {"from_path", "/Documents/a&b=c#d+e.txt"},
        {"from_path_type", "ent"}, {"from_prefix_neid", ""}, {"ignore_share", "false"}, {"root", "datahalvex"},
        {"to_from", ""}, {"to_nsid", ""}, {"to_path", "/Documents/renamed&x=1#.txt"}, {"to_path_type", "ent"},
        {"to_prefix_neid", ""}},
       [&](const std::shared_ptr<HttpResponse>& reply) {
         entryAt("/Documents/renamed&x=1#.txt")(reply);
         EXPECT_TRUE(file("/Documents/a&b=c#d+e.txt").is_null());
         EXPECT_EQ(neidOf("/Documents/renamed&x=1#.txt"), "10");
       }},
      {"a batch copy: the caller's json as it is",
       [&](auto done) { api_->batchCopyWithJson(copyJson, done); }, "fileops.batch_copy", "POST",
       {{"json", copyJson}},
       [&](const std::shared_ptr<HttpResponse>& reply) {
         ASSERT_TRUE(reply->responseObject);
         EXPECT_EQ(reply->responseObject->value("success", Json()).size(), 1u);
         EXPECT_FALSE(file("/Documents/readme.txt").is_null());
         EXPECT_FALSE(file("/readme.txt").is_null());
       }},
      {"a batch move", [&](auto done) { api_->batchMoveWithJson(moveJson, done); }, "fileops.batch_move", "POST",
       {{"json", moveJson}},
       [&](const std::shared_ptr<HttpResponse>& reply) {
         ASSERT_TRUE(reply->responseObject);
         EXPECT_EQ(reply->responseObject->value("failed", Json()), Json::array());
         EXPECT_TRUE(file("/Documents/renamed&x=1#.txt").is_null());
         EXPECT_EQ(neidOf("/renamed&x=1#.txt"), "10");
       }},
  };
  if (isPublic) {
    cases.push_back({"a folder of the public cloud: trimmed, the keys empty when absent",
                     [&](auto done) {
                       api_->newFolderWithPathTypeNeidDcId(
                           {.file = {.path = "  /Documents/New & Co=1 \n", .pathType = "ent"}},
                           done);
                     },
                     "fileops.create_folder", "POST", {{"from", ""}, {"neid", ""}, {"path_type", "ent"}},
                     entryAt("/Documents/New & Co=1"), std::nullopt,
                     "/v2/fileops/create_folder/datahalvex/Documents/New & Co=1"});
    cases.push_back({"with its data centre and prefix",
                     [&](auto done) {
                       api_->newFolderWithPathTypeNeidDcId({.file = {.path = "/Documents/DC",
                                                                     .pathType = "ent",
                                                                     .from = "x",
                                                                     .prefixNeid = "5",
                                                                     .neid = "2"},
                                                            .dcId = "dc1"},
                                                           done);
                     },
                     "fileops.create_folder", "POST",
                     {{"dc_id", "dc1"}, {"from", "x"}, {"neid", "2"}, {"path_type", "ent"}, {"prefix_neid", "5"}},
                     entryAt("/Documents/DC")});
  } else {
    cases.push_back({"a folder of the private deployment: the trimmed path also as \"targetPath\"",
                     [&](auto done) {
                       api_->newFolderWithPathTypePidNsid(
                           {.file = {.path = " /Documents/Neu#1 \t",
                                     .pathType = "ent",
                                     .nsid = "1"},
                            .pid = "2"},
                           done);
                     },
                     "fileops.create_folder", "POST",
                     {{"is_update", "false"}, {"nsid", "1"}, {"path_type", "ent"}, {"pid", "2"},
                      {"targetPath", "/Documents/Neu#1"}},
                     entryAt("/Documents/Neu#1"), std::nullopt,
                     "/v2/fileops/create_folder/datahalvex/Documents/Neu#1"});
    cases.push_back({"with nothing but the path",
                     [&](auto done) {
                       api_->newFolderWithPathTypePidNsid(
                           {.file = {.path = "/Documents/Bare", .from = "", .nsid = ""}}, done);
                     },
                     "fileops.create_folder", "POST", {{"is_update", "false"}, {"targetPath", "/Documents/Bare"}},
                     entryAt("/Documents/Bare")});
  }
  runCases(cases);
}

INSTANTIATE_TEST_SUITE_P(Editions, FileOperationRequestsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
