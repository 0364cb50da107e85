/*
 * Runs the archive calls of QKNetWork (list, preview, unpack, download) against a reference server
 * and checks both the answer and the request that was sent. The fixture seeds two packages on the
 * server. Each callback is boiled down to a short text such as "task t1" or "error wrong
 * password", so one table can compare listings, JSON results and errors alike. An operation either
 * answers with its result at once or hands back a task id, which is then polled and used to fetch
 * the result. The blocking calls are made inside finishWithin, because on the main queue a status
 * request gives up without waiting.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/model/QKFileListModel.h"
#include "media/model/QKPackageModel.h"
#include "platform/foundation/NSURLComponents.h"
#include "server/api/QKNetWork.h"
#include "testing/Threads.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsMedia.h"

namespace facadearchivestest {
namespace {

using nlohmann::json;
using qktest::FacadeCalls;
using qktest::facadeErrorText;
using qktest::ReplyVariant;
using ErrorRef = QKNetWork::ErrorRef;
using Result = std::optional<Json>;
using TaskId = QKNetWork::TaskId;

// The path is the same whatever neid is given: archive("z2") still says /docs/archive.zip, yet the
// tests get the contents of pk2 for it, so it is the neid that picks the archive. The prefix is
// filled in for each path type as well, which lets the preview rows show that it is sent for
// "share_in" and left out for "ent".
std::shared_ptr<QKFileListModel> archive(const char* neid = "z1", const char* pathType = "ent") {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = "/docs/archive.zip";
  file->pathType = pathType;
  file->neid = neid;
  file->nsid = "5";
  file->prefix_neid = "p9";
  return file;
}

// Only the id is set. It reaches the server as pkg_id and must match a package seeded in SetUp,
// otherwise the server has no such package to work on.
std::shared_ptr<QKPackageModel> package(const char* id = "pk1") {
  auto model = std::make_shared<QKPackageModel>();
  model->uniqueId = id;
  return model;
}

// Both fields are optional so that a row can leave one out: the download row reads the ids, while
// the unpacking rows test what happens when an id or a path is absent.
std::shared_ptr<QKExtractModel> entry(std::optional<std::string> id,
                                      std::optional<std::string> path) {
  auto model = std::make_shared<QKExtractModel>();
  model->uniqueId = std::move(id);
  model->relativePath = std::move(path);
  return model;
}

// (task id, result, error) in a few words: "task t1", "result ...", "error code".
std::string created(const TaskId& taskId, const std::string& result, const ErrorRef& error) {
  // The order of the checks decides what a test sees: an error hides a task id, and a task id
  // hides a result. With none of the three the text is "nothing", which the missing-argument rows
  // rely on to tell a callback that carried nothing from one that carried an error.
  if (error) return "error " + facadeErrorText(error);
  if (taskId) return "task " + *taskId;
  return result.empty() ? "nothing" : "result " + result;
}

// Gives id, count, an optional "encrypted" and then the paths in the order received, for example
// "pk2 1 encrypted /x.txt". A null listing becomes an empty string, which created() turns into
// "nothing". The count comes from the package model and the paths from the extracts, so a mismatch
// between the two shows up in the text.
std::string listingText(const QKNetWork::ListingRef& listing) {
  if (!listing) return "";
  std::string text = listing->packageModel->uniqueId.value_or("?") + " " +
                     std::to_string(listing->packageModel->extractCount) +
                     (listing->packageModel->encrypt ? " encrypted" : "");
  for (const auto& extract : listing->extracts) text += " " + extract->relativePath.value_or("?");
  return text;
}

// Two archives of the file tree, one behind a password; the server's tasks
// finish at once unless a test says otherwise.
class QKNetWorkLinksArchivesTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    // The base class goes first, since the state below is put on the server it provides.
    FacadeWireTest::SetUp();
    // The neids tie the two seeds together: z1 and z2 are the archives that pk1 and pk2 below
    // belong to, and f1 is the folder that the unpacking tests write into.
    server().setState("files", {{"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/docs/archive.zip", {{"neid", "z1"}}},
                                {"/docs/locked.zip", {{"neid", "z2"}}},
                                {"/into", {{"is_dir", true}, {"neid", "f1"}}}});
    // The entries of pk1 are stored with /b.txt before /a.txt, so a listing that reads a, b, d
    // shows that the requested sort by path took effect. /d/c.txt lies one level down, which is
    // why a listing of the root counts 3 and not 4.
    server().setState(
        qktest::kRefPackagesKey,
        {{"pk1",
          {{"neid", "z1"},
           {"password", ""},
           {"entries", json::array({{{"id", "e2"}, {"path", "/b.txt"}, {"content", "B"}},
                                    {{"id", "e1"}, {"path", "/a.txt"}, {"content", "A"}},
                                    {{"id", "e3"}, {"path", "/d"}, {"is_dir", true}},
                                    {{"id", "e4"}, {"path", "/d/c.txt"}, {"content", "C"}}})}}},
         {"pk2",
          {{"neid", "z2"},
           {"password", "secret"},
           {"entries", json::array({{{"id", "e9"}, {"path", "/x.txt"}, {"content", "X"}}})}}}});
  }

  // Starts a listing and answers what its block said.
  std::string list(std::shared_ptr<QKFileListModel> file,
                   const std::optional<std::string>& password,
                   const std::optional<std::string>& folder) {
    // The location and length of the range travel as offset 0 and limit 100, far more than either
    // archive holds, so a listing is not cut short. The answer may also be "task ..." or "error
    // ...", depending on how the test has set up the server.
    return run([&](FacadeCalls& c) {
             facade_->extractFilesInPackage(
                 file, password, {.location = 0, .length = 100}, folder,
                 [&c](TaskId id, const QKNetWork::ListingRef& listing, const ErrorRef& e) {
                   c.add(created(id, listingText(listing), e));
                 });
           })
        .first();
  }
};

// The returned callback keeps a reference to calls, so calls must outlive the request. A result
// that is present is dumped as JSON and is not empty even for an empty object, hence "nothing" can
// only mean that no result came at all.
std::function<void(TaskId, Result, const ErrorRef&)> recorder(FacadeCalls& calls) {
  return [&calls](TaskId id, Result result, const ErrorRef& error) {
    calls.add(created(id, result ? result->dump() : "", error));
  };
}

TEST_P(QKNetWorkLinksArchivesTest, EveryArchiveOperationAgainstTheServer) {
  // A row holds its name, the call, the expected text and the expected request. The last list of a
  // request names parameters that must not be sent: the root folder "/" is expressed by leaving
  // dir_path out, not by sending "/".
  const std::vector<qktest::FacadeCase> cases = {
      {"a listing of the root: no folder, no password; the entries in the server's order",
       [this](QKNetWork&, FacadeCalls& c) { c.add(list(archive(), std::nullopt, "/")); },
       "result pk1 3 /a.txt /b.txt /d",
       qktest::FacadeSent{"pkg.meta",
                          {{"neid", "z1"},
                           {"nsid", "5"},
                           {"path_type", "ent"},
                           {"sort", "asc"},
                           {"order_by", "path"},
                           {"offset", "0"},
                           {"limit", "100"}},
                          {"dir_path", "password"}}},
      {"a folder inside, with the password of a protected archive",
       [this](QKNetWork&, FacadeCalls& c) { c.add(list(archive("z2"), "secret", std::nullopt)); },
       "result pk2 1 encrypted /x.txt",
       qktest::FacadeSent{"pkg.meta", {{"password", "secret"}}, {"dir_path"}}},
      {"a wrong password: the server's refusal as it is",
       [this](QKNetWork&, FacadeCalls& c) { c.add(list(archive("z2"), "guess", std::nullopt)); },
       "error wrong password", qktest::FacadeSent{"pkg.meta", {{"password", "guess"}}, {}}},
      {"previewing an entry",
       [](QKNetWork& f, FacadeCalls& c) {
         // The archive has a prefix, but its path type is "ent", so prefix_neid must stay out of
         // the request. The next row changes only the path type.
         f.previewExtract(entry("e1", "/a.txt"), package(), archive(), std::nullopt, recorder(c));
       },
       "",
       qktest::FacadeSent{"pkg.preview",
                          {{"pkg_id", "pk1"}, {"entry_id", "e1"}, {"neid", "z1"}},
                          {"prefix_neid", "password"}}},
      {"previewing an entry of an archive shared in: its prefix too",
       [](QKNetWork& f, FacadeCalls& c) {
         f.previewExtract(entry("e1", "/a.txt"), package(), archive("z1", "share_in"), std::nullopt,
                          recorder(c));
       },
       "",
       qktest::FacadeSent{"pkg.preview", {{"prefix_neid", "p9"}, {"path_type", "share_in"}}, {}}},
      {"unpacking everything: the whole archive as one path",
       [](QKNetWork& f, FacadeCalls& c) {
         auto folder = std::make_shared<QKFileListModel>();
         folder->neid = "f1";
         folder->nsid = "5";
         // An empty list of entries stands for the whole archive, so a caller with nothing
         // selected gets everything unpacked.
         f.onlineUnzipFiles({}, package(), folder, std::nullopt, recorder(c));
       },
       R"(result {"onlineUnzipFailedCount":0,"onlineUnzipSuccessCount":3})",
       qktest::FacadeSent{"pkg.extract", {{"pkg_id", "pk1"}, {"neid", "f1"}, {"nsid", "5"}}, {}}},
      {"unpacking entries that all lack a path: no paths",
       [](QKNetWork& f, FacadeCalls& c) {
         auto folder = std::make_shared<QKFileListModel>();
         folder->neid = "f1";
         folder->nsid = "5";
         // The first entry has no path, the second has a path but no id, and neither adds to
         // paths. With paths left out the server does the same as for an empty list: the success
         // count is 3, not 2 or 0.
         f.onlineUnzipFiles({entry("e1", std::nullopt), entry(std::nullopt, "/b.txt")}, package(),
                            folder, std::nullopt, recorder(c));
       },
       R"(result {"onlineUnzipFailedCount":0,"onlineUnzipSuccessCount":3})",
       qktest::FacadeSent{"pkg.extract", {}, {"paths"}}},
      {"unpacking two entries for download: their ids joined",
       [](QKNetWork& f, FacadeCalls& c) {
         // The ids keep the order in which the entries were passed, "e2,e1", and are not sorted.
         f.unzipAndDownloadFiles({entry("e2", "/b.txt"), entry("e1", "/a.txt")}, package(),
                                 archive(), std::nullopt, recorder(c));
       },
       "",
       qktest::FacadeSent{
           "pkg.dl", {{"entry_id", "e2,e1"}, {"pkg_id", "pk1"}, {"path_type", "ent"}}, {}}},
      {"the older router",
       [](QKNetWork& f, FacadeCalls& c) {
         // This call answers with the raw response instead of a result and an error, so the row
         // reads pkg_id out of the body itself.
         f.pkgRouter("z1", "ent", [&c](const std::shared_ptr<HttpResponse>& r) {
           c.add(r && r->responseObject ? r->responseObject->value("pkg_id", "") : "error");
         });
       },
       "pk1", qktest::FacadeSent{"pkg.router", {{"neid", "z1"}, {"path_type", "ent"}}, {}}},
  };
  // The rows whose result is long say "" and are read below.
  std::vector<qktest::FacadeCase> rows;
  for (auto c : cases) {
    // An empty expected text marks a row whose result is checked after the table. Rows that state
    // their text go through unchanged.
    if (!c.said.empty()) {
      rows.push_back(c);
      continue;
    }
    auto start = c.start;
    // The wrapped call first records into a list of its own, so the real answer can be looked at
    // before the table sees it. A success is reported as "", which matches the row. Anything else,
    // such as "error ...", is passed on as it is, so a failure shows its own text instead of only
    // a mismatch.
    c.start = [start](QKNetWork& f, FacadeCalls& calls) {
      FacadeCalls inner;
      start(f, inner);
      // The callback comes later and writes into the local inner, so the lambda has to wait for it
      // before reading or returning.
      EXPECT_TRUE(qktest::pumpUntil([&] { return !inner.said.empty(); }));
      calls.add(inner.first().rfind("result ", 0) == 0 ? "" : inner.first());
    };
    rows.push_back(c);
  }
  runCases(rows);
  // The preview's address and the download's reply.
  FacadeCalls preview = run([&](FacadeCalls& c) {
    facade_->previewExtract(entry("e1", "/a.txt"), package(), archive(), std::nullopt, recorder(c));
  });
  // The expected text is built through json and dump() like the one in recorder(), so both sides
  // have the same formatting. The key must keep this spelling, because it is part of the result
  // that is compared.
  EXPECT_EQ(
      preview.first(),
      "result " +
          json({{"previewIntermedateUrl", server().baseURL() + "/v/preview/pkg/pk1/e1"}}).dump());
  FacadeCalls download = run([&](FacadeCalls& c) {
    facade_->unzipAndDownloadFiles(
        {entry("e1", "/a.txt")}, package(), archive(), std::nullopt,
        [&c](TaskId, Result result, const ErrorRef& e) {
          // "none" separates a result that lacks download_url from a call that failed.
          c.add(result ? result->value("download_url", "none") : "error " + facadeErrorText(e));
        });
  });
  EXPECT_EQ(download.first(), server().baseURL() + "/v2/pkg/dl/pk1");
}

// A running task is followed the way the poller does it: its status, off
// the main queue, until it has ended, then its result. Asked for too early,
// it has no result yet.
TEST_P(QKNetWorkLinksArchivesTest, ATaskIsFollowedUntilItHasEnded) {
  auto folder = std::make_shared<QKFileListModel>();
  folder->neid = "f1";
  folder->nsid = "5";
  // Each kind pairs the call that creates the task with the call that fetches its result by id.
  // The expected text of the listing and of the download has no "result " in front, because their
  // fetch lambdas record the bare text and do not go through created().
  const struct {
    const char* name;
    std::function<void(FacadeCalls&)> start;
    std::function<void(const std::string&, FacadeCalls&)> fetch;
    std::string result;
  } kinds[] = {
      {"a listing",
       [&](FacadeCalls& c) {
         facade_->extractFilesInPackage(
             archive(), std::nullopt, {.location = 0, .length = 100}, std::nullopt,
             [&c](TaskId id, const QKNetWork::ListingRef& listing, const ErrorRef& e) {
               c.add(created(id, listingText(listing), e));
             });
       },
       [&](const std::string& id, FacadeCalls& c) {
         facade_->extractFilesWithTaskId(
             id, [&c](const QKNetWork::ListingRef& listing, const ErrorRef& e) {
               c.add(e ? "error " + facadeErrorText(e) : listingText(listing));
             });
       },
       "pk1 3 /a.txt /b.txt /d"},
      {"an unzip into a folder",
       [&](FacadeCalls& c) {
         facade_->onlineUnzipFiles({entry("e1", "/a.txt")}, package(), folder, std::nullopt,
                                   recorder(c));
       },
       [&](const std::string& id, FacadeCalls& c) {
         facade_->onlineUnzipWithTaskId(id, [&c](Result result, const ErrorRef& e) {
           // A fetch has no task id to report, so nullopt is passed and the text can only be an
           // error, a result or "nothing".
           c.add(created(std::nullopt, result ? result->dump() : "", e));
         });
       },
       R"(result {"onlineUnzipFailedCount":0,"onlineUnzipSuccessCount":1})"},
      {"a preview",
       [&](FacadeCalls& c) {
         facade_->previewExtract(entry("e1", "/a.txt"), package(), archive(), std::nullopt,
                                 recorder(c));
       },
       [&](const std::string& id, FacadeCalls& c) {
         facade_->previewExtractWithTaskId(id, [&c](Result result, const ErrorRef& e) {
           c.add(created(std::nullopt, result ? result->dump() : "", e));
         });
       },
       "result " +
           json({{"previewIntermedateUrl", server().baseURL() + "/v/preview/pkg/pk1/e1"}}).dump()},
      {"a download",
       [&](FacadeCalls& c) {
         facade_->unzipAndDownloadFiles({entry("e1", "/a.txt")}, package(), archive(), std::nullopt,
                                        recorder(c));
       },
       [&](const std::string& id, FacadeCalls& c) {
         facade_->unzipAndDownloadFilesWithTaskId(id, [&c](Result result, const ErrorRef& e) {
           c.add(result ? result->value("download_url", "none") : "error " + facadeErrorText(e));
         });
       },
       server().baseURL() + "/v2/pkg/dl/pk1"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // Every look at the task brings it a step nearer its end.
    server().setState(qktest::kRefPackageTaskPollsKey, 3);
    const std::string started = run(kind.start).first();
    // This must stop the test on failure, because the id is cut out after the five characters of
    // "task ". From "nothing" the cut would leave "ng", and the steps below would then poll a task
    // that was never created.
    ASSERT_EQ(started.rfind("task ", 0), 0u) << started;
    const std::string taskId = started.substr(5);
    // The early fetch is itself a look at the task. Of the 3 looks set above it uses the first,
    // the first status request uses the second and still finds the task running, and the next one
    // finds it ended. Removing this fetch would add one more running state to the expected list.
    EXPECT_EQ(run([&](FacadeCalls& c) { kind.fetch(taskId, c); }).first(), "error -10003");
    std::vector<long> states;
    std::vector<bool> errors;
    ASSERT_TRUE(qktest::finishWithin(std::chrono::seconds(20), {[&] {
                                       // The limit of five keeps a task that never ends from
                                       // looping on. The error is declared inside the loop, so an
                                       // earlier one cannot be mistaken for that of a later
                                       // attempt.
                                       for (int attempt = 0; attempt < 5; ++attempt) {
                                         ErrorRef error;
                                         const long state =
                                             facade_->requestUnzipTaskStatus(taskId, &error);
                                         states.push_back(state);
                                         errors.push_back(error != nullptr);
                                         if (state != QKNetWork::kUnzipTaskRunning) break;
                                       }
                                     }}));
    EXPECT_EQ(states,
              (std::vector<long>{QKNetWork::kUnzipTaskRunning, QKNetWork::kUnzipTaskEnded}));
    EXPECT_EQ(errors, (std::vector<bool>{false, false}));
    // The same fetch that was refused above now gives the full result, so asking too early does
    // not spoil the task.
    EXPECT_EQ(run([&](FacadeCalls& c) { kind.fetch(taskId, c); }).first(), kind.result);
    // On the main queue nothing waits: ended, with an error, so a poller stops.
    ErrorRef onMain;
    EXPECT_EQ(facade_->requestUnzipTaskStatus(taskId, &onMain), QKNetWork::kUnzipTaskEnded);
    EXPECT_TRUE(onMain);
  }
}

// Covers tasks that stop without a usable result, both when they are over at creation and when
// they end while being polled. The same end status reads differently along the way: 7 gives error
// -10001 at creation, the unknown state without an error when polled, and -10003 when fetched.
TEST_P(QKNetWorkLinksArchivesTest, TasksThatEndOtherwise) {
  auto folder = std::make_shared<QKFileListModel>();
  folder->neid = "f1";
  folder->nsid = "5";
  const struct {
    const char* name;
    int endStatus;
    std::string created;  // what a listing or an unzip created then says
    long state;           // the blocking status of a running task at its end
  } cases[] = {
      {"ended without a result", 2, "error -10003", QKNetWork::kUnzipTaskEnded},
      {"a state nobody knows", 7, "error -10001", QKNetWork::kUnzipTaskUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With no looks left the task is already over when it is created, so the creating call itself
    // has to report the bad end and hands out no task id.
    server().setState(qktest::kRefPackageTaskEndStatusKey, c.endStatus);
    server().setState(qktest::kRefPackageTaskPollsKey, 0);
    EXPECT_EQ(list(archive(), std::nullopt, std::nullopt), c.created);
    EXPECT_EQ(run([&](FacadeCalls& calls) {
                facade_->onlineUnzipFiles({}, package(), folder, std::nullopt, recorder(calls));
              }).first(),
              c.created);
    // The second half needs a task that is still running. It is created with one look to go and
    // end status 0, which yields a task id, and only then is the end status switched. The single
    // status request below is the look that meets it.
    server().setState(qktest::kRefPackageTaskPollsKey, 1);
    server().setState(qktest::kRefPackageTaskEndStatusKey, 0);
    const std::string started = list(archive(), std::nullopt, std::nullopt);
    ASSERT_EQ(started.rfind("task ", 0), 0u) << started;
    server().setState(qktest::kRefPackageTaskEndStatusKey, c.endStatus);
    long state = -1;
    ErrorRef error;
    ASSERT_TRUE(qktest::finishWithin(
        std::chrono::seconds(20),
        {[&] { state = facade_->requestUnzipTaskStatus(started.substr(5), &error); }}));
    EXPECT_EQ(state, c.state);
    // An end without a result and an unknown state are both answers the server gave, so neither
    // sets the error. Callers have to tell them apart by the state.
    EXPECT_FALSE(error);
    // Fetched anyway, it has no listing.
    EXPECT_EQ(run([&](FacadeCalls& calls) {
                facade_->extractFilesWithTaskId(
                    started.substr(5),
                    [&calls](const QKNetWork::ListingRef& listing, const ErrorRef& e) {
                      calls.add(e ? "error " + facadeErrorText(e) : listingText(listing));
                    });
              }).first(),
              "error -10003");
  }
  // A status reply that does not read: ended, with the facade's error.
  ErrorRef error;
  long state = -1;
  server().clearFaults();
  // The reply has status 200, so only its unreadable body can cause the error. The state is the
  // same as for a task that ended normally, and a caller can tell the two apart only by looking at
  // the error too.
  server().injectFault("/v2/pkg/task/info/t404",
                       qktest::RefFault::withStatus(200, qktest::RefFault::Body::NotJSON));
  ASSERT_TRUE(qktest::finishWithin(
      std::chrono::seconds(20),
      {[&] { state = facade_->requestUnzipTaskStatus(std::string("t404"), &error); }}));
  EXPECT_EQ(state, QKNetWork::kUnzipTaskEnded);
  ASSERT_TRUE(error);
}

// The transfer engine's way with a listing address: its base, and its query
// items, all but "S", as the posted parameters.
std::pair<std::string, Json> engineRequestOf(const std::string& address) {
  // Without a question mark find() gives npos and substr() then keeps the whole address.
  // "/p?a=1&S=2" becomes "/p" and {"a":"1"}. An item without a value is kept as an empty string,
  // and of two items with the same name the later one wins.
  const size_t question = address.find('?');
  Json params = Json::object();
  auto components = platform::NSURLComponents::componentsWithString(address);
  for (const auto& item :
       components->queryItems().value_or(std::vector<platform::NSURLQueryItem>{})) {
    if (item.name != "S") params[item.name] = item.value.value_or("");
  }
  return {address.substr(0, question), params};
}

// The listing address the transfer engine keeps carries no password: the
// password stays in memory and goes in the posted form, for that archive
// alone.
TEST_P(QKNetWorkLinksArchivesTest, TheListingAddressKeepsNoPassword) {
  // Generating the address is also the step that hands the password to the facade. The request
  // further down gets no password from the test, so it has to come from what the facade remembered
  // here.
  const std::string address =
      facade_->generatePackageMetaUrlStringWithFileModel(archive("z2"), "secret");
  ASSERT_FALSE(address.empty());
  // Both the value and the parameter name are looked for, so an address with an empty password
  // item would fail as well.
  EXPECT_EQ(address.find("secret"), std::string::npos);
  EXPECT_EQ(address.find("password"), std::string::npos);
  // Made after the address of the protected archive, while that password is already remembered. If
  // it were not tied to its archive, the second row would see "secret" sent along for z1.
  const std::string open =
      facade_->generatePackageMetaUrlStringWithFileModel(archive("z1"), std::nullopt);
  const struct {
    const char* name;
    std::string address;
    std::optional<std::string> password;  // that the server got
    std::string firstEntry;
  } cases[] = {
      {"the protected archive", address, "secret", "/x.txt"},
      {"an archive without password: the address alone", open, std::nullopt, "/a.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto request = engineRequestOf(c.address);
    const auto& base = request.first;
    const auto& params = request.second;
    std::shared_ptr<HttpResponse> reply;
    // The call returns its reply directly and so blocks until it is there, hence the separate run
    // with a time limit.
    ASSERT_TRUE(qktest::finishWithin(
        std::chrono::seconds(20),
        {[&] { reply = facade_->syncRequestSubfilesInPackageWithUrlString(base, params); }}));
    ASSERT_TRUE(reply);
    ASSERT_FALSE(reply->errorInfo) << reply->response.value_or("");
    auto last = server().lastRequest();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->method, "POST");
    // The parameters must all be in the posted form, so that the password does not turn up in the
    // request's address either.
    EXPECT_TRUE(last->query.empty()) << last->rawQuery;
    // Both sides are optional: for the open archive the parameter has to be absent, and an empty
    // password would not pass.
    EXPECT_EQ(last->parameter("password"), c.password);
    ASSERT_TRUE(reply->responseObject);
    // The pointer picks the first listed path and falls back to "" if the reply has another shape.
    // For z1 it is /a.txt although /b.txt is stored first, so the sort order must have survived
    // the way through the address.
    EXPECT_EQ(reply->responseObject->value("/info/file_list/0/path"_json_pointer, ""),
              c.firstEntry);
  }
}

TEST_P(QKNetWorkLinksArchivesTest, FailingRepliesAndMissingArguments) {
  const std::vector<std::pair<ReplyVariant, std::string>> variants = {
      {ReplyVariant::offline, "error 1006"},
      {ReplyVariant::errorReply, "error server error"},
      {ReplyVariant::notJSON, "error 1001"},
      {ReplyVariant::wrongTypes, "error -10001"},
      {ReplyVariant::dropped, "error network"}};
  // The first two rows leave wrongTypes out and take its default. The poll sets its own value: it
  // gets -10003, the same as a fetch made before its task has ended.
  const struct {
    const char* name;
    const char* path;
    std::function<void(FacadeCalls&)> start;
    // A poll's reply of wrong types names no finished task: no result.
    std::string wrongTypes = "error -10001";
  } operations[] = {
      {"a preview", "/v2/pkg/task/create/preview",
       [this](FacadeCalls& c) {
         facade_->previewExtract(entry("e1", "/a.txt"), package(), archive(), std::nullopt,
                                 recorder(c));
       }},
      {"a listing", "/v2/pkg/task/create/meta",
       [this](FacadeCalls& c) { c.add(list(archive(), std::nullopt, std::nullopt)); }},
      {"a download's poll", "/v2/pkg/task/create/dl",
       [this](FacadeCalls& c) {
         facade_->unzipAndDownloadFilesWithTaskId(
             std::string("t1"), [&c](Result result, const ErrorRef& e) {
               c.add(created(std::nullopt, result ? result->dump() : "", e));
             });
       },
       "error -10003"},
  };
  for (const auto& operation : operations) {
    for (const auto& [variant, said] : variants) {
      SCOPED_TRACE(std::string(operation.name) + ", " + qktest::replyVariantName(variant));
      prepare(variant, operation.path);
      EXPECT_EQ(run(operation.start).first(),
                variant == ReplyVariant::wrongTypes ? operation.wrongTypes : said);
    }
    // Being offline and the injected faults are state that outlasts a call, so they are undone
    // before the next operation starts.
    setOnline(true);
    server().clearFaults();
  }
  setOnline(true);
  server().clearFaults();
  // Counted once the connection is back and the faults are gone, so that an unchanged count at the
  // end is due to the facade and not to a request that could not get through.
  const size_t before = server().requests().size();
  const std::vector<std::pair<const char*, std::function<void(FacadeCalls&)>>> missing = {
      {"listing of no file",
       [this](FacadeCalls& c) {
         facade_->extractFilesInPackage(nullptr, std::nullopt, {}, std::nullopt,
                                        [&c](TaskId id, const auto& listing, const ErrorRef& e) {
                                          c.add(created(id, listingText(listing), e));
                                        });
       }},
      {"preview of no entry",
       [this](FacadeCalls& c) {
         facade_->previewExtract(nullptr, package(), archive(), std::nullopt, recorder(c));
       }},
      {"unpacking into no folder",
       [this](FacadeCalls& c) {
         facade_->onlineUnzipFiles({}, package(), nullptr, std::nullopt, recorder(c));
       }},
      {"download of no package",
       [this](FacadeCalls& c) {
         facade_->unzipAndDownloadFiles({}, nullptr, archive(), std::nullopt, recorder(c));
       }},
  };
  for (const auto& [name, start] : missing) {
    SCOPED_TRACE(name);
    FacadeCalls calls;
    start(calls);
    // The callback still has to come, with no task id, no result and no error. A caller waiting
    // for an answer is therefore released, but it is not told which argument was missing.
    EXPECT_EQ(calls.first(), "nothing");
  }
  EXPECT_EQ(server().requests().size(), before);
}

// Each test above runs once per edition and has to give the same texts and requests in both.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKNetWorkLinksArchivesTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace facadearchivestest
