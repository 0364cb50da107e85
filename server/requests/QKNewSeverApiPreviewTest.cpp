/*
 * Drives the preview, leak-check, document-control and archive-task calls of the API against a
 * local reference server, and checks both the request that arrived and what the callback got. The
 * fixture seeds two archives and their package records, then empties the request log, so that a
 * test sees its own traffic. Callbacks come back while the loop is pumped, so the helpers send,
 * pump until the callback has run, and hand back what it delivered. The first test goes through
 * requests case by case, the second follows tasks that need polls, the third covers the listing
 * URL, and the last covers odd replies and missing keys. How long a task runs is set through
 * server state, so the order and number of polls inside a test matter.
 */
#include <httplib.h>

#include <thread>

#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/requests/RequestWireTest.h"

namespace {

using qktest::RefEdition;
using qktest::RefRequest;
using Pairs = RefRequest::Pairs;
using Text = std::optional<std::string>;

// What a creation or a poll of an archive task called back with.
struct PackageOutcome {
  // Tells a callback that delivered nothing from one that has not come, since the three fields
  // below may all be empty after a real call.
  bool called = false;
  // Set when the creation leaves a task running; a creation that finishes at once gives a result
  // and no id. Polls leave it empty.
  std::optional<Json> taskId;
  std::optional<Json> result;
  std::shared_ptr<ErrorInfo> error;
};

// Fixture for both server editions: it owns the seeded archives and the two waiting helpers for
// calls whose callbacks have more than one argument.
class PreviewRequestsTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    signInOnOwnHooks();
    makeRepliesAsDoubles();
    // Two archives in the tree, the second under a password that would
    // split a query if it went into one unencoded.
    ASSERT_TRUE(qktest::refStoreFile(server(), "/box.zip", "PK-box"));
    // Both files have to be stored before their neids are looked up, because the lookup goes by
    // path.
    ASSERT_TRUE(qktest::refStoreFile(server(), "/locked.zip", "PK-locked"));
    boxNeid_ = neidOf("/box.zip");
    lockedNeid_ = neidOf("/locked.zip");
    // The first archive has no password and four entries. Its root holds /a.txt, /docs and /c.txt,
    // stored out of path order on purpose for the sorted listings below: by path they come as
    // /a.txt, /c.txt, /docs. The entry /docs/b.txt belongs to the folder and is not part of a root
    // listing.
    server().setState(
        qktest::kRefPackagesKey,
        {{"p1",
          {{"neid", boxNeid_},
           {"password", ""},
           {"entries",
            {{{"id", "e1"}, {"path", "/a.txt"}, {"is_dir", false}, {"content", "alpha"}},
             {{"id", "e2"}, {"path", "/docs"}, {"is_dir", true}},
             {{"id", "e3"}, {"path", "/docs/b.txt"}, {"is_dir", false}, {"content", "beta"}},
             {{"id", "e4"}, {"path", "/c.txt"}, {"is_dir", false}, {"content", "gamma"}}}}}},
         {"p2",
          {{"neid", lockedNeid_},
           {"password", kPassword},
           {"entries", {{{"id", "x1"}, {"path", "/x.txt"}, {"content", "x"}}}}}}});
    // Comes last, so that counts and "last request" lookups in a test start from an empty log.
    server().clearRequests();
  }

  // Hands the caller's request a completion that fills the outcome, then pumps until it has run.
  // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns
  // a value; after a timeout the test goes on with "called" still false.
  PackageOutcome awaitTask(const std::function<void(QKNewSeverApi::PackageTaskCompletion)>& send) {
    PackageOutcome outcome;
    send([&](const std::optional<Json>& taskId, const std::optional<Json>& result,
             const std::shared_ptr<ErrorInfo>& error) {
      outcome = {true, taskId, result, error};
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return outcome.called; }));
    return outcome;
  }

  // The same wait for a poll, whose completion has no task id; the outcome's id is therefore
  // always empty here.
  PackageOutcome awaitPoll(
      const std::function<void(QKNewSeverApi::PackageResultCompletion)>& send) {
    PackageOutcome outcome;
    send([&](const std::optional<Json>& result, const std::shared_ptr<ErrorInfo>& error) {
      outcome = {true, std::nullopt, result, error};
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return outcome.called; }));
    return outcome;
  }

  // Contains characters with a meaning of their own in a query or form. Sent raw, "s&cret=1#+"
  // would be read as the password "s" followed by a second key "cret".
  static constexpr const char* kPassword = "s&cret=1#+";
  // Looked up in SetUp, so the expected parameters below compare with the neids the server really
  // holds.
  std::string boxNeid_;
  std::string lockedNeid_;
};

// Each request of the group as the server received it (endpoint, method,
// path, parameters sorted by key) and what its caller got back.
TEST_P(PreviewRequestsTest, EachRequestCarriesItsParametersByTheirPresenceRules) {
  const Text none;
  // Puts neid 3 in the managed set. The question about the user as a whole is then answered with
  // true, and the one about neid 9 with false.
  server().setState(qktest::kRefODCManagedKey, {"3"});
  expectEachCase({
      {"preview router: every key, empty when absent",
       [&] {
         auto r = await([&](auto done) {
           api_->previewRouterWithNeid(Text("3"), none, none, none, none, done);
         });
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->responseObject->value("path", ""), "/readme.txt");
       },
       "preview.router",
       "GET",
       "/v2/preview/router",
       {{"from", ""}, {"neid", "3"}, {"path_type", ""}, {"prefix_neid", ""}, {"rev", ""}}},
      {"video state with every argument missing still sends all eight keys",
       [&] {
         auto r = await([&](auto done) {
           // The wire key here is "prifix_neid", while the other requests use "prefix_neid". Keys
           // are compared by exact name, so the two spellings must not be merged.
           api_->videoStateWithFilePath({}, done);
         });
         // With no neid and no path there is no file to find, so an error is the expected answer;
         // the case is about the empty keys still being sent.
         ASSERT_TRUE(r->errorInfo);
         EXPECT_EQ(r->errorInfo->code, "file not found");
       },
       "video_stat",
       "GET",
       "/v2/video_stat",
       {{"from", ""},
        {"neid", ""},
        {"path", ""},
        {"path_type", ""},
        {"prifix_neid", ""},
        {"rev", ""},
        {"root", ""},
        {"type", ""}}},
      {"video stream address: the redirect's target",
       [&] {
         std::shared_ptr<platform::NSURL> url;
         bool done = false;
         // The unset "from" and prefix are left out of this request, unlike the state request
         // above, which sends them empty.
         api_->videoResourceURLWithFilePath(
             {.file = {.path = "/readme.txt", .pathType = "ent", .neid = "3"},
              .fileVersion = "r1",
              .type = "mp4",
              .root = "datahalvex"},
                                            [&](const std::shared_ptr<platform::NSURL>& u) {
                                              // The address may be null, so a separate flag marks
                                              // that the callback ran; waiting for a non-null
                                              // address would turn a null answer into a timeout.
                                              url = u;
                                              done = true;
                                            });
         ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
         ASSERT_TRUE(url);
         // The stream's own address, opened by a token of its own.
         const std::string address = url->absoluteString();
         const std::string stream = server().url("/media/stream/3?rev=r1&token=");
         // The token's value is not known in advance, so the start of the address is compared and
         // then the total length, which leaves exactly 32 characters for the token. An address
         // shorter than the expected start fails the comparison without throwing, since substr
         // begins at 0.
         EXPECT_EQ(address.substr(0, stream.size()), stream);
         EXPECT_EQ(address.size(), stream.size() + 32) << address;
       },
       "preview_router",
       "GET",
       "/v2/preview_router",
       {{"neid", "3"},
        {"path", "/readme.txt"},
        {"path_type", "ent"},
        {"rev", "r1"},
        {"root", "datahalvex"},
        {"type", "mp4"}}},
      {"media state with a neid and no hash",
       [&] {
         auto r = await([&](auto done) {
           // The empty hash and the absent third argument are both dropped, so neid and rev are
           // all that arrives. The preview router, in contrast, sends its absent arguments as
           // empty values.
           api_->getMediaPreviewStateWithFileNeid(Text("3"), Text(""), none, Text("r1"), done);
         });
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->responseObject->value("state", ""), "ready");
       },
       "av_stat",
       "GET",
       "/v2/av_stat",
       {{"neid", "3"}, {"rev", "r1"}}},
      {"online editing: the page from the reply",
       [&] {
         std::shared_ptr<platform::NSURL> url;
         std::shared_ptr<ErrorInfo> error;
         bool done = false;
         // The user id holds separators of the form encoding and must arrive whole as one value,
         // which the expected pairs below check.
         api_->wpsOnlineEditingURLWithFileNeid(
             Text("3"), Text("d&e=m#o+"),
             [&](const std::shared_ptr<platform::NSURL>& u, const std::shared_ptr<ErrorInfo>& e) {
               url = u;
               error = e;
               done = true;
             });
         ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
         EXPECT_FALSE(error);
         ASSERT_TRUE(url);
         EXPECT_EQ(url->absoluteString(), server().url("/office/edit/3"));
       },
       "third_party.edit",
       "POST",
       "/v2/third_party/edit",
       {{"neid", "3"}, {"third_party_uid", "d&e=m#o+"}}},
      {"online editing of a folder: no page and no error",
       [&] {
         bool done = false;
         // Neid 2 is a folder, for which the callback gets neither a page nor an error. Callers
         // therefore cannot take a missing error as proof that there is a page.
         api_->wpsOnlineEditingURLWithFileNeid(
             Text("2"), Text("demo"),
             [&](const std::shared_ptr<platform::NSURL>& u, const std::shared_ptr<ErrorInfo>& e) {
               EXPECT_FALSE(u);
               EXPECT_FALSE(e);
               done = true;
             });
         ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
       },
       "third_party.edit",
       "POST",
       "/v2/third_party/edit",
       {{"neid", "2"}, {"third_party_uid", "demo"}}},
      {"leak check of one file: the rev trimmed, the empty ones left out",
       [&] {
         auto r = await([&](auto done) {
           // The root and the file path become part of the URL path, while the rest goes as
           // parameters. " r1 " arrives as "r1", the empty "from" and the text "(null)" both count
           // as absent, and "probe" is added by the method itself.
           api_->checkSingleFileDLPStateWithFileName({.file = {.path = "/readme.txt",
                                                               .pathType = "ent",
                                                               .from = "",
                                                               .prefixNeid = "(null)",
                                                               .neid = "3"},
                                                      .rev = " r1 "},
                                                     done);
         });
         ASSERT_FALSE(r->errorInfo);
         EXPECT_EQ(r->responseObject->value("allowed", false), true);
       },
       "dl_router",
       "GET",
       "/v2/dl_router/datahalvex/readme.txt",
       {{"neid", "3"}, {"path_type", "ent"}, {"probe", "1"}, {"rev", "r1"}}},
      {"leak check of several files",
       [&] {
         auto r = await([&](auto done) {
           // The folder is appended to the URL path after the root, and the JSON text travels
           // unchanged as one form value.
           api_->checkFilesDLPStateWithJsonString(Text(R"({"op_info":{"neids":["3"]}})"),
                                                  "/Documents", done);
         });
         ASSERT_FALSE(r->errorInfo);
       },
       "packer_router",
       "POST",
       "/v2/packer_router/datahalvex/Documents",
       {{"json", R"({"op_info":{"neids":["3"]}})"}}},
      {"leak check of a download",
       [&] {
         auto r = await([&](auto done) {
           // The list of neids is passed as ready JSON text and must reach the server character
           // for character, not parsed and written again.
           api_->checkDLPStateWithNeidJson(Text(R"(["3","4"])"), done);
         });
         ASSERT_FALSE(r->errorInfo);
       },
       "dlp.check",
       "POST",
       "/v2/dlp/check",
       {{"neids", R"(["3","4"])"}}},
      {"document control of the user",
       [&] {
         std::shared_ptr<QKUserODCManageResponse> r;
         api_->requestUserODCManagedWithCompletion(
             [&](const std::shared_ptr<QKUserODCManageResponse>& got) { r = got; });
         // Waits for a non-null response, so a callback with null would show up as a timeout here.
         ASSERT_TRUE(qktest::pumpUntil([&] { return r != nullptr; }));
         EXPECT_TRUE(r->managed);
       },
       "odc.user.managed",
       "GET",
       "/v2/odc/user/managed",
       {}},
      {"document control of files",
       [&] {
         std::shared_ptr<QKUserODCManageResponse> r;
         // The JSON list goes under the singular key "neid". The same endpoint without that key
         // answers for the user.
         api_->requestUserODCManagedWithNeidJson(
             Text(R"(["9"])"),
             [&](const std::shared_ptr<QKUserODCManageResponse>& got) { r = got; });
         ASSERT_TRUE(qktest::pumpUntil([&] { return r != nullptr; }));
         // Checked before the flag, because a failed request could also leave "managed" false and
         // look like a proper answer.
         ASSERT_FALSE(r->errorInfo);
         EXPECT_FALSE(r->managed);
       },
       "odc.user.managed",
       "GET",
       "/v2/odc/user/managed",
       {{"neid", R"(["9"])"}}},
      {"package router",
       [&] {
         auto r = await([&](auto done) { api_->pkgRouter(Text(boxNeid_), Text("ent"), done); });
         ASSERT_FALSE(r->errorInfo);
         // The router turns an archive's neid into its package id; "p1" is the id the preview and
         // unpacking cases below pass in.
         EXPECT_EQ(r->responseObject->value("pkg_id", ""), "p1");
       },
       "pkg.router",
       "GET",
       "/v2/pkg/router",
       {{"neid", boxNeid_}, {"path_type", "ent"}}},
      {"listing from the root sends no folder",
       [&] {
         auto got = awaitTask([&](auto done) {
           // A parent path of "/" means the root and is expressed by sending no "dir_path". The
           // length goes out as "limit", and the sorting keys are added by the method.
           api_->extractFilesFromPackageWithNeid(
               {.package = {.pathType = "ent", .neid = boxNeid_, .nsid = "1"},
                .offset = 1,
                .length = 2,
                .parentPath = "/"},
               done);
         });
         EXPECT_FALSE(got.error);
         // The task is done within the creation reply, so there is nothing to poll and no id is
         // handed out.
         EXPECT_FALSE(got.taskId);
         ASSERT_TRUE(got.result);
         // The root's entries sorted by path, from the second.
         const Json entries = got.result->value("entries", Json::array());
         // By path the root reads /a.txt, /c.txt, /docs. Offset 1 skips the first and length 2
         // takes the other two.
         ASSERT_EQ(entries.size(), 2u);
         EXPECT_EQ(entries[0].value("path", ""), "/c.txt");
         EXPECT_EQ(entries[1].value("path", ""), "/docs");
       },
       "pkg.meta",
       "POST",
       "/v2/pkg/task/create/meta",
       {{"limit", "2"},
        {"neid", boxNeid_},
        {"nsid", "1"},
        {"offset", "1"},
        {"order_by", "path"},
        {"path_type", "ent"},
        {"sort", "asc"}}},
      {"listing of a folder with the password",
       [&] {
         auto got = awaitTask([&](auto done) {
           // The password is given here, so it appears as a form value next to the listing keys;
           // in the case above it was not given and its key is absent altogether.
           api_->extractFilesFromPackageWithNeid(
               {.package = {.pathType = "ent", .neid = lockedNeid_, .nsid = "1"},
                .password = kPassword,
                .offset = 0,
                .length = 10,
                .parentPath = "/"},
               done);
         });
         EXPECT_FALSE(got.error);
         ASSERT_TRUE(got.result);
         EXPECT_EQ(got.result->value("entries", Json::array()).size(), 1u);
       },
       "pkg.meta",
       "POST",
       "/v2/pkg/task/create/meta",
       {{"limit", "10"},
        {"neid", lockedNeid_},
        {"nsid", "1"},
        {"offset", "0"},
        {"order_by", "path"},
        {"password", kPassword},
        {"path_type", "ent"},
        {"sort", "asc"}}},
      {"preview of an entry in a space of one's own: no prefix",
       [&] {
         auto got = awaitTask([&](auto done) {
           // A prefix of "77" is passed in, yet with the path type "self" it must not reach the
           // server. The next case passes the same prefix with "share_in" and expects it to be
           // sent.
           api_->previewFileInPackage(
               {.packageId = "p1",
                .package = {.pathType = "self", .prefixNeid = "77", .neid = boxNeid_, .nsid = "1"},
                .fileId = "e3"},
               done);
         });
         EXPECT_FALSE(got.error);
         ASSERT_TRUE(got.result);
         EXPECT_EQ(got.result->value("content", ""), "beta");
         // The fallback of -1 makes a reply without "status" fail, where a fallback of 0 would
         // pass for a finished task.
         EXPECT_EQ(got.result->value("status", -1), 0);
       },
       "pkg.preview",
       "POST",
       "/v2/pkg/task/create/preview",
       {{"entry_id", "e3"},
        {"neid", boxNeid_},
        {"nsid", "1"},
        {"path_type", "self"},
        {"pkg_id", "p1"}}},
      {"preview of an entry shared in: the prefix",
       [&] {
         auto got = awaitTask([&](auto done) {
           // The neid and nsid are not set and so are not sent; the package id is enough for the
           // server to find the entry.
           api_->previewFileInPackage({.packageId = "p1",
                                       .package = {.pathType = "share_in", .prefixNeid = "77"},
                                       .fileId = "e1"},
                                      done);
         });
         EXPECT_FALSE(got.error);
       },
       "pkg.preview",
       "POST",
       "/v2/pkg/task/create/preview",
       {{"entry_id", "e1"}, {"path_type", "share_in"}, {"pkg_id", "p1"}, {"prefix_neid", "77"}}},
      {"unpacking everything into a folder sends no paths",
       [&] {
         auto got = awaitTask([&](auto done) {
           // An empty file list means the whole archive and leaves out the "paths" key. The
           // destination neid 2 is the folder /Documents.
           api_->onlineUnzipFiles({.files = {},
                                   .packageId = "p1",
                                   .destination = {.pathType = "ent", .neid = "2", .nsid = "1"}},
                                  done);
         });
         ASSERT_FALSE(got.error);
         // Three files come back for four entries: the folder /docs is not listed itself, but it
         // survives in the path of b.txt.
         EXPECT_EQ(got.result->value("extracted", Json()),
                   (Json{"/Documents/a.txt", "/Documents/docs/b.txt", "/Documents/c.txt"}));
       },
       "pkg.extract",
       "POST",
       "/v2/pkg/task/create/extract",
       {{"neid", "2"}, {"nsid", "1"}, {"path_type", "ent"}, {"pkg_id", "p1"}}},
      {"unpacking chosen entries",
       [&] {
         auto got = awaitTask([&](auto done) {
           // With neid 1 as the destination the entry lands directly under the root. The chosen
           // paths go out as indented JSON, which is why the expected text is built with dump(2).
           // The prefix is kept here, where no path type is given.
           api_->onlineUnzipFiles({.files = {"/c.txt"},
                                   .packageId = "p1",
                                   .destination = {.prefixNeid = "5", .neid = "1", .nsid = "1"}},
                                  done);
         });
         ASSERT_FALSE(got.error);
         // Braces around a single string build a JSON array of one element, not a plain string,
         // which matches the list in the reply.
         EXPECT_EQ(got.result->value("extracted", Json()), Json{"/c.txt"});
         // Reads the stored file back, so the case also proves that the entry's content was
         // written and not just reported.
         EXPECT_EQ(qktest::refFileContent(server(), "/c.txt"), "gamma");
       },
       "pkg.extract",
       "POST",
       "/v2/pkg/task/create/extract",
       {{"neid", "1"},
        {"nsid", "1"},
        {"paths", Json::array({"/c.txt"}).dump(2)},
        {"pkg_id", "p1"},
        {"prefix_neid", "5"}}},
      {"unpacking for download",
       [&] {
         auto got = awaitTask([&](auto done) {
           // The ids go as one comma-joined value under "entry_id", and the server splits it into
           // two. The empty "from" is sent here, while the leak check of one file drops it.
           api_->unzipAndDownloadWithFileIds(
               {.fileIds = "e1,e4",
                .packageId = "p1",
                .package = {.pathType = "ent", .from = "", .neid = boxNeid_, .nsid = "1"}},
               done);
         });
         ASSERT_FALSE(got.error);
         EXPECT_EQ(got.result->value("entry_ids", Json()), (Json{"e1", "e4"}));
       },
       "pkg.dl",
       "POST",
       "/v2/pkg/task/create/dl",
       {{"entry_id", "e1,e4"},
        {"from", ""},
        {"neid", boxNeid_},
        {"nsid", "1"},
        {"path_type", "ent"},
        {"pkg_id", "p1"}}},
      {"generic creation by GET: every key, the unsent arguments dropped",
       [&] {
         auto r = await([&](auto done) {
           // The caller picks the task kind through the URL. Type, limit, offset, ordering and
           // folder are filled in on purpose to show that none of them is sent, whereas the
           // missing password and prefix go out as empty values.
           api_->pkgTaskCreate({.url = server().url("/v2/pkg/task/create/extract"),
                                .type = "t",
                                .limit = "9",
                                .offset = "9",
                                .orderBy = "name",
                                .sort = "desc",
                                .dirPath = "/d",
                                .paths = Json("[\"/a.txt\"]"),
                                .file = {.pathType = "ent", .neid = boxNeid_},
                                .pkgT = "zip",
                                .method = "GET"},
                               done);
         });
         // The raw reply is added to the failure message, so a refusal by the server can be read
         // from the test log.
         ASSERT_FALSE(r->errorInfo) << r->response.value_or("");
         EXPECT_EQ(r->responseObject->value("pkg_t", ""), "zip");
       },
       "pkg.extract.get",
       "GET",
       "/v2/pkg/task/create/extract",
       {{"neid", boxNeid_},
        {"password", ""},
        {"path_type", "ent"},
        {"paths", "[\"/a.txt\"]"},
        {"pkg_t", "zip"},
        {"prefix_neid", ""}}},
      {"generic creation by GET with a password goes as a POST",
       [&] {
         auto r = await([&](auto done) {
           // A password overrides the requested GET, because in a GET it would end up in the URL.
           // Without "paths" the key is left out as well.
           api_->pkgTaskCreate({.url = server().url("/v2/pkg/task/create/dl"),
                                .password = kPassword,
                                .paths = std::nullopt,
                                .file = {.pathType = "ent", .neid = lockedNeid_},
                                .pkgT = "zip",
                                .method = "GET"},
                               done);
         });
         ASSERT_FALSE(r->errorInfo) << r->response.value_or("");
         auto seen = server().lastRequest();
         ASSERT_TRUE(seen);
         // An empty query shows that all parameters moved to the body, and not just the password.
         EXPECT_EQ(seen->rawQuery, "");
       },
       "pkg.dl",
       "POST",
       "/v2/pkg/task/create/dl",
       {{"neid", lockedNeid_},
        {"password", kPassword},
        {"path_type", "ent"},
        {"pkg_t", "zip"},
        {"prefix_neid", ""}}},
  });
}

// A task that needs polls: its id first, nothing while it runs, then the
// result; the status poll reads the same task.
TEST_P(PreviewRequestsTest, ArchiveTasksRunUntilTheServerHasTheResult) {
  // Makes a task need two polls: the creation returns an id, the first poll finds it running and
  // the second gets the result. The setting holds for all tasks created below, so an added poll
  // would shift the answers that follow.
  server().setState(qktest::kRefPackageTaskPollsKey, 2);
  auto created = awaitTask([&](auto done) {
    // A parent path other than the root is sent as "dir_path", which the check further down
    // confirms.
    api_->extractFilesFromPackageWithNeid(
        {.package = {.pathType = "ent", .neid = boxNeid_, .nsid = "1"},
         .offset = 0,
         .length = 100,
         .parentPath = "/docs"},
        done);
  });
  ASSERT_FALSE(created.error);
  EXPECT_FALSE(created.result);
  ASSERT_TRUE(created.taskId);  // "status" 3
  // The id comes as a JSON value and is converted here; get throws if the server sent something
  // other than a string.
  const std::string taskId = created.taskId->get<std::string>();
  EXPECT_EQ(lastTo("pkg.meta")->parameter("dir_path"), "/docs");

  // First of the two polls. No error and no result together mean "still running", so a caller must
  // not take the missing result for a failure.
  auto running = awaitPoll([&](auto done) { api_->extractFilesWithTaskId(Text(taskId), done); });
  EXPECT_FALSE(running.error);
  EXPECT_FALSE(running.result);  // no "info" yet
  auto poll = lastTo("pkg.meta");
  // Apart from the CSRF pair, a poll carries nothing but the task id; the listing arguments are
  // not repeated.
  EXPECT_EQ(pairsWithoutCSRF(*poll), (Pairs{{"task_id", taskId}}));

  // Second poll, which completes the task.
  auto finished = awaitPoll([&](auto done) { api_->extractFilesWithTaskId(Text(taskId), done); });
  ASSERT_TRUE(finished.result);
  const Json entries = finished.result->value("entries", Json::array());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].value("path", ""), "/docs/b.txt");
  // Listings carry metadata; the content seeded for the entry must not leak into them.
  EXPECT_FALSE(entries[0].contains("content"));

  // The other kinds poll their own paths and get the whole reply.
  auto preview = awaitTask([&](auto done) {
    api_->previewFileInPackage({.packageId = "p1", .fileId = "e1"}, done);
  });
  ASSERT_TRUE(preview.taskId);
  const std::string previewId = preview.taskId->get<std::string>();
  std::shared_ptr<HttpResponse> info;
  // This status request counts as the first of the task's two polls, so it still sees status 1.
  api_->pkgTaskInfo(Text(previewId), [&](const std::shared_ptr<HttpResponse>& r) { info = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return info != nullptr; }));
  ASSERT_FALSE(info->errorInfo);
  EXPECT_EQ(info->responseObject->value("status", -1), 1);
  // The id is a segment of the path here and not a parameter, which is why unsuitable ids have to
  // be refused before sending.
  EXPECT_EQ(lastTo("pkg.task.info")->path, "/v2/pkg/task/info/" + previewId);
  std::shared_ptr<HttpResponse> synchronous;
  // This variant returns the reply directly and blocks its caller, so it runs on a thread of its
  // own. The main thread does not pump during the join, so the call has to finish without it.
  // Joining before the result is read makes the plain shared variable enough, with no lock. It is
  // the task's second poll, hence status 0 below.
  std::thread background([&] { synchronous = api_->requestUnzipTaskInfo(Text(previewId)); });
  background.join();
  ASSERT_TRUE(synchronous);
  EXPECT_EQ(synchronous->responseObject->value("status", -1), 0);
  // The task is already finished by the two status requests above, so one poll is enough to get
  // the content.
  auto previewed =
      awaitPoll([&](auto done) { api_->previewFileInPackageWithTaskId(Text(previewId), done); });
  ASSERT_TRUE(previewed.result);
  EXPECT_EQ(previewed.result->value("content", ""), "alpha");
  EXPECT_EQ(lastTo("pkg.preview")->parameters().front(),
            (std::pair<std::string, std::string>("task_id", previewId)));

  // Runs the same sequence for unpacking and for unpacking for download: a function that creates
  // the task is paired with the one that polls it by id.
  for (const auto& [create, pollTask] : std::vector<std::pair<
           std::function<void(QKNewSeverApi::PackageTaskCompletion)>,
           std::function<void(const std::string&, QKNewSeverApi::PackageResultCompletion)>>>{
           {[&](auto done) {
              api_->onlineUnzipFiles(
                  {.files = {"/a.txt"},
                   .packageId = "p1",
                   .destination = {.neid = "2", .nsid = "1"}},
                  done);
            },
            [&](const std::string&id, auto done) { api_->onlineUnzipWithTaskId(Text(id), done); }},
           {[&](auto done) {
              api_->unzipAndDownloadWithFileIds(
                  {.fileIds = "e4",
                   .packageId = "p1",
                   .package = {.pathType = "ent", .neid = boxNeid_, .nsid = "1"}},
                  done);
            },
            [&](const std::string&id, auto done) {
              api_->unzipAndDownloadWithTaskId(Text(id), done);
            }}}) {
    // With two polls needed, the creation must give an id and cannot already hold the result.
    auto task = awaitTask(create);
    ASSERT_TRUE(task.taskId);
    const std::string id = task.taskId->get<std::string>();
    // clang 14 cannot capture a structured binding.
    const auto& poll = pollTask;
    // The first poll finds the task running and its outcome is not looked at; it is there to use
    // up one of the two polls.
    awaitPoll([&](auto done) { poll(id, done); });
    auto last = awaitPoll([&](auto done) { poll(id, done); });
    ASSERT_TRUE(last.result);
    EXPECT_EQ(last.result->value("status", -1), 0);
  }
  // Read after the loop, when the unpacking into neid 2 has finished, to show that the task really
  // stored the file.
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/a.txt"), "alpha");
}

// The listing URL of the archive manager: the offset once, never a
// password; a protected archive is listed by the posted form.
TEST_P(PreviewRequestsTest, TheListingURLCarriesOneOffsetAndNoPassword) {
  // No password is given and the offset is 2. The page size is not an argument here; the URL
  // carries a limit of 1000.
  auto url = api_->generatePackageMetaUrlStringWithNeid(Text(boxNeid_), Text("1"), Text("ent"),
                                                        std::nullopt, 2);
  ASSERT_TRUE(url);
  // Searching backwards from position 0 can match at the very start alone, so this is a "starts
  // with" test.
  EXPECT_EQ(url->rfind(server().url("/v2/pkg/task/create/meta?"), 0), 0u) << *url;
  std::shared_ptr<HttpResponse> listed;
  api_->normalRequestWithUrlString(*url, "GET",
                                   [&](const std::shared_ptr<HttpResponse>& r) { listed = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return listed != nullptr; }));
  ASSERT_FALSE(listed->errorInfo) << listed->response.value_or("");
  auto seen = lastTo("pkg.meta.url");
  ASSERT_TRUE(seen);
  // Fetches all values of the key, so a repeated offset would appear as a second element instead
  // of being hidden behind the first.
  EXPECT_EQ(seen->parameterValues("offset"), std::vector<std::string>{"2"});
  EXPECT_EQ(qktest::pairsByKey(pairsWithoutCSRF(*seen, true)), (Pairs{{"limit", "1000"},
                                                                      {"neid", boxNeid_},
                                                                      {"nsid", "1"},
                                                                      {"offset", "2"},
                                                                      {"order_by", "path"},
                                                                      {"path_type", "ent"},
                                                                      {"sort", "asc"}}));
  // A plain request returns the whole reply, so the listing has to be taken out of "info"; the
  // package calls hand over that inner part themselves.
  const Json entries = listed->responseObject->at("info").value("entries", Json::array());
  ASSERT_EQ(entries.size(), 1u);  // the root's third and last
  EXPECT_EQ(entries[0].value("path", ""), "/docs");

  // What the manager did before: another "offset" after the built one.
  std::shared_ptr<HttpResponse> twice;
  // The server refuses the repeated key instead of choosing between 2 and 3. To list from another
  // offset, a new URL has to be built.
  api_->normalRequestWithUrlString(*url + "&offset=3", "GET",
                                   [&](const std::shared_ptr<HttpResponse>& r) { twice = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return twice != nullptr; }));
  ASSERT_TRUE(twice->errorInfo);
  // In the private edition it even lands after the CSRF pair.
  EXPECT_EQ(twice->errorInfo->code,
            GetParam() == RefEdition::Private ? "csrf" : "duplicate parameter");

  // A password gives no URL; the same listing goes by the form.
  EXPECT_FALSE(api_->generatePackageMetaUrlStringWithNeid(Text(lockedNeid_), Text("1"), Text("ent"),
                                                          Text(kPassword)));
  // An empty neid gives no URL either, so callers must test the result before using it.
  EXPECT_FALSE(
      api_->generatePackageMetaUrlStringWithNeid(Text(""), Text("1"), Text("ent"), std::nullopt));
  // Goes through everything logged so far in this test, and looks for the key name itself, so even
  // an empty password parameter in a query would fail.
  for (const auto& request : server().requests()) {
    EXPECT_EQ(request.rawQuery.find("password"), std::string::npos) << request.rawQuery;
  }
  // A protected archive lists without its password, as its central
  // directory reads; a wrong one given is refused.
  for (const Text& password : {Text(), Text("wrong")}) {
    auto listed = awaitTask([&](auto done) {
      api_->extractFilesFromPackageWithNeid(
          {.package = {.pathType = "ent", .neid = lockedNeid_, .nsid = "1"},
           .password = password,
           .offset = 0,
           .length = 10},
          done);
    });
    // Tests whether a password was given at all, not whether it is empty: the first round has none
    // and succeeds, the second has "wrong" and is refused.
    if (password) {
      ASSERT_TRUE(listed.error);
      EXPECT_EQ(listed.error->code, "wrong password");
    } else {
      EXPECT_FALSE(listed.error);
    }
  }
}

// Replies the callers cannot use, and key inputs that are missing.
TEST_P(PreviewRequestsTest, UnusableRepliesAndMissingKeysGiveClearErrors) {
  // Replaces the server's handler for one path with a fixed JSON body. The body is captured by
  // value because the handler runs long after this call has returned.
  auto answer = [&](const std::string& path, const std::string& body) {
    server().route("POST", path, [body](const httplib::Request&, httplib::Response& response) {
      response.set_content(body, "application/json");
    });
  };
  // Status 5 is not one the client knows, so the reply has to end as a format error even though it
  // is valid JSON.
  answer("/v2/pkg/task/create/preview", R"({"status": 5})");
  // Status 1 says the task is running, but the reply has no id with which it could be polled.
  answer("/v2/pkg/task/create/extract", R"({"status": 1})");
  // The creation is finished with "status" 2 too; its poll gets a list.
  server().route("POST", "/v2/pkg/task/create/dl",
                 [](const httplib::Request& request, httplib::Response& response) {
                   // Creation and poll share one path and method, so the handler tells them apart
                   // by the task id in the form body.
                   const bool poll = request.body.find("task_id=") != std::string::npos;
                   response.set_content(
                       poll ? R"([{"status": 0}])" : R"({"status": 2, "url": "u"})",
                       "application/json");
                 });
  // Taken from the API itself, so the test does not repeat the code's text.
  const auto invalid = QKNewSeverApi::invalidResponseFormatError()->code;
  auto odd = awaitTask([&](auto done) {
    api_->previewFileInPackage({.packageId = "p1", .fileId = "e1"}, done);
  });
  ASSERT_TRUE(odd.error);
  EXPECT_EQ(odd.error->code, invalid);
  auto noTask = awaitTask([&](auto done) {
    api_->onlineUnzipFiles(
        {.files = {}, .packageId = "p1", .destination = {.neid = "2", .nsid = "1"}}, done);
  });
  ASSERT_TRUE(noTask.error);  // running, but no task to follow
  auto finished = awaitTask([&](auto done) {
    api_->unzipAndDownloadWithFileIds(
        {.fileIds = "e1",
         .packageId = "p1",
         .package = {.pathType = "ent", .neid = boxNeid_, .nsid = "1"}},
        done);
  });
  // Status 2 ends the creation just as 0 does: there is a result and no id, and the whole reply
  // with its "url" is passed on.
  EXPECT_FALSE(finished.error);
  EXPECT_FALSE(finished.taskId);
  ASSERT_TRUE(finished.result);
  EXPECT_EQ(finished.result->value("url", ""), "u");
  // The id "t1" was never handed out, which does not matter as the replaced handler ignores it.
  // The reply is valid JSON but a list, not an object, so the caller gets the format error and no
  // result.
  auto list = awaitPoll([&](auto done) { api_->unzipAndDownloadWithTaskId(Text("t1"), done); });
  ASSERT_TRUE(list.error);
  EXPECT_EQ(list.error->code, invalid);
  EXPECT_FALSE(list.result);

  // A transport or server error comes as it is.
  auto unknown = awaitPoll([&](auto done) { api_->extractFilesWithTaskId(Text("t404"), done); });
  ASSERT_TRUE(unknown.error);
  EXPECT_EQ(unknown.error->code, "task not found");

  // Starts the count again, so that the check for zero requests further down covers all the calls
  // with missing keys in between.
  server().clearRequests();
  const std::string missing = QKNewSeverApi::kMissingParameterCode;
  auto noPackage = awaitTask([&](auto done) {
    api_->previewFileInPackage({.fileId = "e1"}, done);
  });
  ASSERT_TRUE(noPackage.error);
  EXPECT_EQ(noPackage.error->code, missing);
  // The text "(null)" is treated as no id at all, in the same way as an absent one.
  auto noId = awaitPoll([&](auto done) { api_->onlineUnzipWithTaskId(Text("(null)"), done); });
  EXPECT_EQ(noId.error->code, missing);
  std::shared_ptr<HttpResponse> info;
  // There is no pumping after this call, so the callback must have run by the time it returns.
  api_->pkgTaskInfo(Text("(null)"), [&](const std::shared_ptr<HttpResponse>& r) { info = r; });
  ASSERT_TRUE(info && info->errorInfo);
  EXPECT_EQ(info->errorInfo->code, missing);
  // The id would become part of the path, where "../" leads out of the task info address, so it is
  // refused with a code different from the missing one. The variable still holds the previous
  // reply, and it is the changed code that proves a new callback came.
  api_->pkgTaskInfo(Text("../odc"), [&](const std::shared_ptr<HttpResponse>& r) { info = r; });
  ASSERT_TRUE(info && info->errorInfo);
  EXPECT_EQ(info->errorInfo->code, QKNewSeverApi::kInvalidParameterCode);
  bool edited = false;
  // Here a missing user id gives an error, unlike the folder case in the first test, where neither
  // value is set. The flag is checked without pumping, so the answer must be immediate.
  api_->wpsOnlineEditingURLWithFileNeid(
      Text("3"), std::nullopt,
      [&](const std::shared_ptr<platform::NSURL>& url, const std::shared_ptr<ErrorInfo>& error) {
        EXPECT_FALSE(url);
        EXPECT_EQ(error->code, missing);
        edited = true;
      });
  EXPECT_TRUE(edited);
  // Several files' leak check without a JSON text: nothing at once.
  bool checked = false;
  // Reports the missing text with a null response and no error object, so callers have to check
  // for null before reading "errorInfo".
  api_->checkFilesDLPStateWithJsonString(Text(""), "/",
                                         [&](const std::shared_ptr<HttpResponse>& r) {
                                           EXPECT_FALSE(r);
                                           checked = true;
                                         });
  EXPECT_TRUE(checked);
  // A download's leak check without neids: the missing key at once.
  checked = false;
  api_->checkDLPStateWithNeidJson(Text(""), [&](const std::shared_ptr<HttpResponse>& r) {
    // A failing ASSERT leaves just this lambda, not the test; "checked" then stays false and the
    // check after the call fails as well.
    ASSERT_TRUE(r && r->errorInfo);
    EXPECT_EQ(r->errorInfo->code, missing);
    checked = true;
  });
  EXPECT_TRUE(checked);
  // None of the calls since the log was cleared may have reached the server. The check has to
  // stand before the video request below, which does send one.
  EXPECT_EQ(server().requestCount(), 0u);

  // A file the router does not redirect for: no address.
  std::shared_ptr<platform::NSURL> url;
  bool done = false;
  // The callback still comes, with a null address, so the wait is on the flag again.
  api_->videoResourceURLWithFilePath({.file = {.neid = "999"}},
                                     [&](const std::shared_ptr<platform::NSURL>& u) {
                                       url = u;
                                       done = true;
                                     });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_FALSE(url);
}

// Runs each test once per edition. One test also reads the parameter, because the two editions
// refuse a doubled offset with different codes.
INSTANTIATE_TEST_SUITE_P(Editions,
                         PreviewRequestsTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
