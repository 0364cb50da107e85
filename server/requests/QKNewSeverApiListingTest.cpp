#include <thread>

#include "testing/requests/RequestWireTest.h"

namespace {

using qktest::RefEdition;

class ListingRequestsTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    signInOnOwnHooks();
    makeRepliesAsDoubles();
    addFiles({{"/Documents/a&b=c#d+e.txt", {{"neid", "10"}, {"is_dir", false}, {"bytes", 5}, {"mtime", 3}}},
              {"/Documents/b.txt", {{"neid", "11"}, {"is_dir", false}, {"bytes", 50}, {"mtime", 1}}},
              {"/Documents/C.txt", {{"neid", "12"}, {"is_dir", false}, {"bytes", 1}, {"mtime", 2}}},
              {"/Documents/old.txt",
               {{"neid", "13"}, {"is_dir", false}, {"bytes", 1}, {"is_deleted", true}}}});
  }

  // The paths of the listing's children, in reply order.
  static std::vector<std::string> childPaths(const std::shared_ptr<HttpResponse>& reply) {
    std::vector<std::string> paths;
    auto typed = entryOf(reply);
    if (!typed || !typed->entry->entryArray) return paths;
    for (const auto& child : *typed->entry->entryArray) paths.push_back(text(child->path));
    return paths;
  }

  static Check listsChildren(std::string folder, std::vector<std::string> children) {
    return [folder, children](const std::shared_ptr<HttpResponse>& reply) {
      auto typed = entryOf(reply);
      if (!typed) return;
      EXPECT_EQ(text(typed->entry->path), folder);
      EXPECT_EQ(childPaths(reply), children);
    };
  }

  // The made reply's value under the key.
  static Check madeWith(const char* replyClass, const char* key, Json value) {
    return [=](const std::shared_ptr<HttpResponse>& reply) {
      if (auto made = madeAs(reply, replyClass)) {
        EXPECT_EQ(made->responseObject->value(key, Json()), value);
      }
    };
  }
};

// Each request as the server received it and the reply it handed over.
TEST_P(ListingRequestsTest, EachRequestCarriesItsParametersByTheirPresenceRules) {
  const Text none;
  const std::string base = server().baseURL();
  const std::string csrfPair = GetParam() == RefEdition::Private ? "&S=" + session_.csrf : "";
  auto extraMeta = [&](std::vector<std::string> neids) {
    return [this, neids](QKHttpClient::Completion done) {
      auto failed = [done](const std::shared_ptr<ErrorInfo>& error) {
        auto response = std::make_shared<HttpResponse>();
        response->errorInfo = error;
        done(response);
      };
      // The plain call: the configured edition picks the twin.
      api_->extraMetaDataNeidArray(neids, done, failed);
    };
  };
  const char* extraEndpoint = GetParam() == RefEdition::Public ? "extra_meta" : "extra_metadata";
  const char* extraKey = GetParam() == RefEdition::Public ? "neids" : "json";
  const std::vector<Case> cases = {
      {"the Files tab's page: the folder in the URL path, content_type empty",
       [&](auto done) {
         api_->metaDatawithPathTypeWithPathWithNeid(
             {.file = {.path = "/Documents", .pathType = "ent"},
              .list = true,
              .limit = 2,
              .offset = "0",
              .sortBy = "asc",
              .orderBy = "name"},
             done);
       },
       "metadata", "GET",
       {{"content_type", ""}, {"include_deleted", "false"}, {"limit", "2"}, {"list", "true"},
        {"offset", "0"}, {"orderby", "name"}, {"path", "/Documents"}, {"path_type", "ent"},
        {"sort", "asc"}, {"with_seed", "false"}},
       listsChildren("/Documents", {"/Documents/a&b=c#d+e.txt", "/Documents/b.txt"}),
       std::nullopt, "/v2/metadata/datahalvex/Documents"},
      {"its next page, a given neid sent as it is, in reverse size order",
       [&](auto done) {
         api_->metaDatawithPathTypeWithPathWithNeid({.file = {.path = "/Documents",
                                                              .pathType = "ent",
                                                              .from = "share",
                                                              .prefixNeid = "7",
                                                              .neid = ""},
                                                     .isIncludeDel = true,
                                                     .strType = "doc",
                                                     .withSeed = true,
                                                     .list = true,
                                                     .limit = 2,
                                                     .offset = "2",
                                                     .sortBy = "desc",
                                                     .orderBy = "size"},
                                                    done);
       },
       "metadata", "GET",
       {{"content_type", "doc"}, {"from", "share"}, {"include_deleted", "true"}, {"limit", "2"},
        {"list", "true"}, {"neid", ""}, {"offset", "2"}, {"orderby", "size"}, {"path", "/Documents"},
        {"path_type", "ent"}, {"prefix_neid", "7"}, {"sort", "desc"}, {"with_seed", "true"}},
       listsChildren("/Documents", {"/Documents/old.txt", "/Documents/C.txt"})},
      {"under root by path: no content_type, a from of \"null\" left out",
       [&](auto done) {
         api_->metaDatawithPathTypeWithPathNeid(
             {.file = {.path = "/Documents", .pathType = "ent", .from = "null", .prefixNeid = ""},
              .list = true,
              .limit = 50,
              .orderBy = "mtime"},
             done);
       },
       "metadata", "GET",
       {{"include_deleted", "false"}, {"limit", "50"}, {"list", "true"}, {"orderby", "mtime"},
        {"path", "/Documents"}, {"path_type", "ent"}, {"with_seed", "false"}},
       listsChildren("/Documents",
                     {"/Documents/b.txt", "/Documents/C.txt", "/Documents/a&b=c#d+e.txt"}),
       std::nullopt, "/v2/metadata/datahalvex/root"},
      {"under root by neid alone",
       [&](auto done) {
         api_->metaDatawithPathType({.file = {.pathType = "ent", .from = "share", .neid = "2"},
                                     .strType = "image",
                                     .limit = 50,
                                     .offset = ""},
                                    done);
       },
       "metadata", "GET",
       {{"content_type", "image"}, {"from", "share"}, {"include_deleted", "false"}, {"limit", "50"},
        {"list", "false"}, {"neid", "2"}, {"path_type", "ent"}, {"with_seed", "false"}},
       listsChildren("/Documents", {}), std::nullopt, "/v2/metadata/datahalvex/root"},
      {"the file service's listing with an empty path: every key, absent ones empty",
       [&](auto done) {
         api_->fileMetadataWithPath(
             {.file = {.path = ""}, .listSubFiles = true, .offset = 0, .limit = 50}, done);
       },
       "metadata", "GET",
       {{"content_type", ""}, {"from", ""}, {"include_deleted", "false"}, {"limit", "50"},
        {"list", "true"}, {"neid", ""}, {"nsid", ""}, {"offset", "0"}, {"orderby", ""},
        {"path_type", ""}, {"prefix_neid", ""}, {"sort", ""}},
       listsChildren("/", {"/Documents", "/readme.txt"}), std::nullopt, "/v2/metadata/datahalvex"},
      {"a file's information: the ids as given",
       [&](auto done) {
         api_->requestFileInfoWithNeid(
             {.file = {.pathType = "ent", .from = "", .neid = "3", .nsid = "1"},
              .currentUserId = "10001",
              .tenantId = "1"},
             done);
       },
       "info", "GET",
       {{"account_id", "1"}, {"from", ""}, {"neid", "3"}, {"nsid", "1"}, {"path_type", "ent"},
        {"uid", "10001"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         ASSERT_TRUE(reply->responseObject);
         EXPECT_EQ(reply->responseObject->value("path", ""), "/readme.txt");
         EXPECT_EQ(reply->responseObject->value("security_file_id", ""), "0");
       },
       std::nullopt, "/v2/info/datahalvex"},
      {"folder statistics: \"self\" without a path type",
       [&](auto done) { api_->getFolderInfo(Text("/Documents"), none, none, none, done); }, "info",
       "GET", {{"from", ""}, {"path_type", "self"}, {"prefix_neid", ""}},
       madeWith(QKReplyMakers::kFolderInfoResponse, "file_num", 3)},
      {"folder statistics with every key empty",
       [&](auto done) { api_->requestFolderInfoWithFilePath(Text("/"), none, none, none, none, done); },
       "info", "GET", {{"from", ""}, {"neid", ""}, {"path_type", ""}, {"prefix_neid", ""}},
       madeWith(QKReplyMakers::kFolderInfoResponse, "dir_num", 1)},
      {"changes from the start",
       [&](auto done) {
         api_->deltaWithCursor(none, Text("ent"), Text("/Documents"), none,
                               [done](const std::shared_ptr<DeltaResponse>& r) { done(r); });
       },
       "delta", "POST", {{"cursor", ""}, {"from", ""}, {"path_type", "ent"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         auto delta = std::dynamic_pointer_cast<DeltaResponse>(reply);
         ASSERT_TRUE(delta);
         EXPECT_FALSE(delta->errorInfo);
         EXPECT_EQ(delta->isReset, Json(true));
         EXPECT_EQ(delta->cursor, Json("0"));
       }},
      {"a title search: \"orderby\" \"name\" by default, the text one value",
       [&](auto done) {
         api_->searchWithPathType({.file = {.path = "/", .pathType = "ent"}, .content = "&b=c#d+"},
                                  done);
       },
       "search", "GET", {{"from", ""}, {"orderby", "name"}, {"path_type", "ent"}, {"query", "&b=c#d+"}},
       listsChildren("/", {"/Documents/a&b=c#d+e.txt"})},
      {"no search text, no \"query\"",
       [&](auto done) {
         api_->searchWithPathType(
             {.file = {.path = "/Documents", .from = "x", .prefixNeid = "5"}, .orderBy = "size"},
             done);
       },
       "search", "GET", {{"from", "x"}, {"orderby", "size"}, {"path_type", ""}, {"prefix_neid", "5"}},
       listsChildren("/Documents", {})},
      {"the older full-text search as the facade sends it",
       [&](auto done) {
         api_->ftsSearchWithKeyword({.keyword = "txt",
                                     .file = {.path = "/Documents", .pathType = "ent", .neid = "2"},
                                     .offset = 0,
                                     .withFTS = true,
                                     .sizeStart = -1,
                                     .sizeEnd = -1,
                                     .timeStart = -1.0,
                                     .timeEnd = -1.0,
                                     .language = "en"},
                                    done);
       },
       "fts_search", "GET",
       {{"language", "en"}, {"neid", "2"}, {"offset", "0"}, {"path", "/Documents"},
        {"path_type", "ent"}, {"query", "txt"}, {"with_fts", "true"}},
       madeWith(QKReplyMakers::kSearchResultResponse, "total", 3)},
      {"its sizes and times: a time without its fraction",
       [&](auto done) {
         api_->ftsSearchWithKeyword({.file = {.from = "share", .prefixNeid = "7"},
                                     .offset = 20,
                                     .withFTS = false,
                                     .creator = "Demo",
                                     .sizeStart = 0,
                                     .sizeEnd = 1024,
                                     .timeStart = 1700000000.9,
                                     .timeEnd = 0.5,
                                     .type = "doc",
                                     .language = ""},
                                    done);
       },
       "fts_search", "GET",
       {{"creator", "Demo"}, {"from", "share"}, {"neid", ""}, {"offset", "20"}, {"path", ""},
        {"path_type", ""}, {"prefix_neid", "7"}, {"query", ""}, {"size_end", "1024"},
        {"size_start", "0"}, {"time_end", "0"}, {"time_start", "1700000000"}, {"type", "doc"},
        {"with_fts", "false"}},
       madeWith(QKReplyMakers::kSearchResultResponse, "total", 5)},
      {"the newer full-text search of the root as the private facade sends it",
       [&](auto done) {
         api_->ftsSearchWithQuerry({.query = "a&b",
                                    .file = {.path = "/", .pathType = "ent", .prefixNeid = ""},
                                    .prefixNsid = "1",
                                    .limit = 10,
                                    .nextIndex = 0,
                                    .exactSeachPath = false,
                                    .includeContent = true,
                                    .fuzzySearch = true},
                                   done);
       },
       "search_fulltext", "GET",
       {{"is_exact", "false"}, {"is_exact_path", "false"}, {"is_full_halvex", "false"},
        {"is_participles", "true"}, {"limit", "10"}, {"next_index", "0"}, {"path_type", "ent"},
        {"prefix_neid", ""}, {"prefix_nsid", "1"}, {"query", "a&b"}, {"with_content", "true"},
        {"with_desc", "false"}, {"with_label", "false"}},
       madeWith(QKReplyMakers::kSearchResultResponse, "total", 1), std::nullopt,
       "/v2/search_fulltext/datahalvex/"},
      {"a folder's, with every filter",
       [&](auto done) {
         api_->ftsSearchWithQuerry({.file = {.path = "/Documents"},
                                    .contentType = "text",
                                    .type = "file",
                                    .startDate = 1700000000.75,
                                    .endDate = -5,
                                    .minSize = 1,
                                    .maxSize = 100,
                                    .creator = "Demo",
                                    .includeDesc = true,
                                    .includeLabel = true,
                                    .nextIndex = 1,
                                    .exactableSeach = true,
                                    .exactSeachPath = true,
                                    .fullHalvexSearch = true},
                                   done);
       },
       "search_fulltext", "GET",
       {{"content_type", "text"}, {"creator", "Demo"}, {"is_exact", "true"},
        {"is_exact_path", "true"}, {"is_full_halvex", "true"}, {"is_participles", "false"},
        {"next_index", "1"}, {"query", ""}, {"size_end", "100"}, {"size_start", "1"},
        {"time_end", "0"}, {"time_start", "1700000000"}, {"type", "file"}, {"with_content", "false"},
        {"with_desc", "true"}, {"with_label", "true"}},
       madeWith(QKReplyMakers::kSearchResultResponse, "next_index", 3), std::nullopt,
       "/v2/search_fulltext/datahalvex/Documents/"},
      {"extra metadata: the neids bracketed, no quotes or spaces", extraMeta({"3", "2"}),
       extraEndpoint, GetParam() == RefEdition::Public ? "GET" : "POST", {{extraKey, "[3,2]"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         ASSERT_TRUE(reply->responseObject && reply->responseObject->is_array());
         EXPECT_EQ(reply->responseObject->size(), 2u);
       }},
      {"no neids: the brackets alone", extraMeta({}), extraEndpoint,
       GetParam() == RefEdition::Public ? "GET" : "POST", {{extraKey, "[]"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         EXPECT_FALSE(reply->errorInfo);
         EXPECT_EQ(reply->responseObject, Json::array());
       }},
      {"whether a file exists: only the keys given",
       [&](auto done) {
         api_->checkFileExistedWithFilePath(Text("/Documents/a&b=c#d+e.txt"), none, Text("1"), none,
                                            none, done);
       },
       "fileops.file_exists", "POST", {{"nsid", "1"}, {"path", "/Documents/a&b=c#d+e.txt"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         ASSERT_TRUE(reply->responseObject);
         EXPECT_EQ(reply->responseObject->value("exist", false), true);
       }},
      {"a deleted one does not",
       [&](auto done) { api_->checkFileExistedWithFilePath(none, none, none, none, Text("13"), done); },
       "fileops.file_exists", "POST", {{"neid", "13"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         ASSERT_TRUE(reply->responseObject);
         EXPECT_EQ(reply->responseObject->value("exist", true), false);
       }},
      {"a full address as it stands",
       [&](auto done) {
         api_->pathInfo(base + "/v2/info/datahalvex/Documents?path_type=ent" + csrfPair, done);
       },
       "info", "GET", {{"path_type", "ent"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         ASSERT_TRUE(reply->responseObject);
         EXPECT_EQ(reply->responseObject->value("file_num", 0), 3);
       }},
      {"the file model's address as it stands",
       [&](auto done) {
         api_->fileModelWithURL(base +
                                    "/v2/metadata/datahalvex/readme.txt?include_deleted=false&list=false"
                                    "&with_seed=false&limit=1&content_type=" +
                                    csrfPair,
                                done);
       },
       "metadata", "GET",
       {{"content_type", ""}, {"include_deleted", "false"}, {"limit", "1"}, {"list", "false"}, {"with_seed", "false"}},
       [](const std::shared_ptr<HttpResponse>& reply) {
         ASSERT_TRUE(reply->responseObject);
         EXPECT_EQ(reply->responseObject->value("neid", ""), "3");
       }},
  };
  runCases(cases);
}

TEST_P(ListingRequestsTest, TheBuiltListingIsSentByItsCaller) {
  auto request = api_->getmetaDataRequest(
      {.file = {.path = "/Documents", .pathType = "ent", .prefixNeid = "", .neid = "2"},
       .list = true,
       .limit = 1,
       .offset = "1"});
  ASSERT_TRUE(request);
  EXPECT_EQ(request->timeoutInterval(), QKHttpClient::kDefaultTimeout);
  EXPECT_EQ(server().requestCount(), 0u);
  auto outcome = run(request);
  EXPECT_EQ(outcome.status, 200) << outcome.text();
  auto seen = server().lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->path, "/v2/metadata/datahalvex/root");
  EXPECT_EQ(qktest::pairsByKey(pairsWithoutCSRF(*seen)),
            (Pairs{{"content_type", ""}, {"include_deleted", "false"}, {"limit", "1"}, {"list", "true"},
                   {"neid", "2"}, {"offset", "1"}, {"path", "/Documents"}, {"path_type", "ent"},
                   {"with_seed", "false"}}));
  auto entry = Entry::initWithAttributes(Json::parse(outcome.text()));
  ASSERT_TRUE(entry && entry->entryArray);
  ASSERT_EQ(entry->entryArray->size(), 1u);
  EXPECT_EQ(text(entry->entryArray->front()->path), "/Documents/b.txt");
}

TEST_P(ListingRequestsTest, TheSynchronousFormsBlockTheirThreadAndAnswerNothingOnError) {
  std::shared_ptr<EntryResponse> whole;
  std::shared_ptr<EntryResponse> missing;
  std::shared_ptr<HttpResponse> folder;
  std::shared_ptr<HttpResponse> noFolder;
  std::thread background([&] {
    whole = api_->syncRequestSubEntriesWithFilePathType(
        {.file = {.path = "/Documents", .pathType = "ent"}, .list = true, .sortBy = ""});
    missing = api_->syncRequestSubEntriesWithFilePathType(
        {.file = {.path = "/nowhere",
                  .pathType = "ent",
                  .from = "x",
                  .prefixNeid = "4",
                  .neid = "9"},
         .includeDeletedFile = true,
         .contentType = "doc",
         .seed = true,
         .list = true,
         .sortBy = "asc",
         .orderBy = "name"});
    folder = api_->getFolder(Text("/Documents"), std::nullopt, std::nullopt, std::nullopt,
                             Text("2"));
    noFolder = api_->getFolder(Text("/nowhere"), Text("ent"), std::nullopt, std::nullopt,
                               std::nullopt);
  });
  background.join();
  auto requests = server().requests();
  ASSERT_EQ(requests.size(), 4u);
  // Without sort and order: "desc" by "mtime", the whole folder in one page.
  EXPECT_EQ(qktest::pairsByKey(pairsWithoutCSRF(requests[0])),
            (Pairs{{"content_type", ""}, {"include_deleted", "false"}, {"limit", "100000"},
                   {"list", "true"}, {"neid", ""}, {"offset", "0"}, {"orderby", "mtime"},
                   {"path", "/Documents"}, {"path_type", "ent"}, {"sort", "desc"},
                   {"with_seed", "false"}}));
  ASSERT_TRUE(whole);
  ASSERT_TRUE(whole->entry && whole->entry->entryArray);
  EXPECT_EQ(whole->entry->entryArray->size(), 3u);
  EXPECT_EQ(text(whole->entry->entryArray->front()->path), "/Documents/a&b=c#d+e.txt");
  EXPECT_EQ(qktest::pairsByKey(pairsWithoutCSRF(requests[1])),
            (Pairs{{"content_type", "doc"}, {"from", "x"}, {"include_deleted", "true"},
                   {"limit", "100000"}, {"list", "true"}, {"neid", "9"}, {"offset", "0"},
                   {"orderby", "name"}, {"path", "/nowhere"}, {"path_type", "ent"},
                   {"prefix_neid", "4"}, {"sort", "asc"}, {"with_seed", "true"}}));
  EXPECT_FALSE(missing);
  EXPECT_EQ(qktest::pairsByKey(pairsWithoutCSRF(requests[2])),
            (Pairs{{"from", ""}, {"neid", "2"}, {"path_type", "self"}, {"prefix_neid", ""}}));
  auto made = madeAs(folder, QKReplyMakers::kFolderInfoResponse);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->responseObject->value("file_num", 0), 3);
  EXPECT_FALSE(noFolder);
}

TEST_P(ListingRequestsTest, TheChangesAreThoseAfterTheCursor) {
  auto delta = [&](const Text& cursor) {
    std::shared_ptr<DeltaResponse> got;
    api_->deltaWithCursor(cursor, Text("ent"), Text("/Documents"), std::nullopt,
                          [&](const std::shared_ptr<DeltaResponse>& r) { got = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return got != nullptr; }));
    return got ? got : std::make_shared<DeltaResponse>();
  };
  const auto start = delta(std::nullopt);
  ASSERT_TRUE(start->cursor && start->cursor->is_string());
  std::shared_ptr<EntryResponse> deleted;
  api_->deleteFilePathType(Text("ent"), Text("/Documents/b.txt"), std::nullopt, std::nullopt, false,
                           [&](const std::shared_ptr<EntryResponse>& r) { deleted = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return deleted != nullptr; }));
  const auto changed = delta(start->cursor->get<std::string>());
  EXPECT_EQ(changed->isReset, Json(false));
  ASSERT_TRUE(changed->entrys && changed->entrys->entriesArray);
  ASSERT_EQ(changed->entrys->entriesArray->size(), 1u);
  EXPECT_EQ(changed->entrys->entriesArray->front()->path, Json("/Documents/b.txt"));
  ASSERT_TRUE(changed->cursor && changed->cursor->is_string());
  const auto after = delta(changed->cursor->get<std::string>());
  ASSERT_TRUE(after->entrys && after->entrys->entriesArray);
  EXPECT_TRUE(after->entrys->entriesArray->empty());
}

TEST_P(ListingRequestsTest, WithoutAMakerTheReplyGoesOnAsItIs) {
  replyMakers_->install(QKReplyMakers::kFolderInfoResponse, nullptr);
  auto reply = awaitReply([&](auto done) {
    api_->getFolderInfo(Text("/Documents"), Text("ent"), std::nullopt, std::nullopt, done);
  });
  EXPECT_FALSE(std::dynamic_pointer_cast<qktest::MadeReplyDouble>(reply));
  ASSERT_TRUE(reply->responseObject);
  EXPECT_EQ(reply->responseObject->value("file_num", 0), 3);
}

// A request object makes its replies with the makers it holds: a maker of
// another registry never reaches it, and one holding none hands the
// response on as it is.
TEST_P(ListingRequestsTest, EachRequestObjectMakesItsRepliesWithTheMakersItHolds) {
  auto others = std::make_shared<QKReplyMakers>();
  others->install(QKReplyMakers::kFolderInfoResponse, [](const HttpResponse& r) {
    auto made = std::make_shared<qktest::MadeReplyDouble>();
    made->setHttpResponse(r);
    made->replyClass = "another registry's";
    return made;
  });
  // On api_'s session and transport, holding the makers given (none: none).
  auto holding = [&](std::shared_ptr<QKReplyMakers> makers) {
    auto api = QKNewSeverApi::initWithServer(api_->host(), api_->fileHost(), api_->sessionid(),
                                             api_->signedIn(), api_->environment());
    if (makers) api->setReplyMakers(std::move(makers));
    return api;
  };
  auto cleared = holding(others);
  cleared->setReplyMakers(nullptr);
  struct Case {
    const char* name;
    std::shared_ptr<QKNewSeverApi> api;
    std::string madeAs;  // "" for the response itself
  } cases[] = {
      {"the test's makers", api_, QKReplyMakers::kFolderInfoResponse},
      {"another registry", holding(others), "another registry's"},
      {"no registry", holding(nullptr), ""},
      {"a registry set to none", cleared, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = awaitReply([&](auto done) {
      c.api->getFolderInfo(Text("/Documents"), Text("ent"), std::nullopt, std::nullopt, done);
    });
    ASSERT_TRUE(reply && reply->responseObject);
    auto made = std::dynamic_pointer_cast<qktest::MadeReplyDouble>(reply);
    EXPECT_EQ(made ? made->replyClass : "", c.madeAs);
    EXPECT_EQ(reply->responseObject->value("file_num", 0), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, ListingRequestsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
