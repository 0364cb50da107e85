/*
 * Drives the facade QKNetWork over HTTP against a reference server in two editions, and checks
 * what each operation sends and what its completion is told. Small adapters turn every typed
 * completion into a short text such as "NO 1006", so that one runner can start an operation, turn
 * the main queue until the text arrives and compare it. Tables of cases add the endpoint and the
 * exact parameters to that comparison. The fixture sets up the process-wide facade, an open
 * session and a file tree before each test; within a test the steps share that state, so a later
 * step often relies on what an earlier one created, moved or deleted. Faults and the offline state
 * are set before the operation they are meant for.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "files/model/QKFileModelHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/util/QKUnity.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/graphics/ALAsset.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKAuthoriseModel.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKRecordLogHelper.h"
#include "server/requests/QKReplyMakers.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/server/WireTest.h"
#include "testing/wiring/AppSources.h"
#include "ui/screens/QKHUDHelper.h"

namespace listing_test {

using qktest::RefEdition;
using qktest::RefFault;
using FileModel = std::shared_ptr<QKFileListModel>;
using FileModels = std::vector<FileModel>;
using Body = RefFault::Body;

// Reduces an error to the text the expectations use: "" for no error, "network" for the network
// type, otherwise the code, and "?" for an error without one. An error with the code 1006 that is
// not of the network type reads "1006".
std::string errorText(const std::shared_ptr<ErrorInfo>& error) {
  if (!error) return "";
  // The type is looked at before the code, so a network error reads "network" whatever code it
  // carries, and expectations need not know that code.
  if (error->type == ErrorInfo::kNetworkErrorType) return "network";
  return error->code.value_or("?");
}

// "YES", "NO 1006", "NO" (no error): what a flag completion was told.
std::string flagText(bool success, const std::shared_ptr<ErrorInfo>& error) {
  // The error is appended on success too. A completion told both success and an error would read
  // "YES 1006", so an expected "YES" also proves that no error came with it.
  std::string text = success ? "YES" : "NO";
  if (error) text += " " + errorText(error);
  return text;
}

// A missing model and a model without a path read differently, "nil" and "?", so a test can tell
// "no model" from "a model nobody filled".
std::string pathOf(const FileModel& model) {
  return model ? model->filePath.value_or("?") : "nil";
}

// Builds the model a caller would hand to the facade. fileName gets the whole path, not its last
// part. from and prefix_neid are set to empty texts, not left unset, and the cases below expect
// them as keys with an empty value. fileVersion, fileState and is_deleted keep their defaults,
// which lets later tests see whether an operation filled them.
FileModel fileModel(std::string path,
                    std::string pathType,
                    std::string neid,
                    std::string nsid = "7") {
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = path;
  model->fileName = path;
  model->pathType = pathType;
  model->neid = neid;
  model->nsid = nsid;
  model->from = "";
  model->prefix_neid = "";
  return model;
}

// The facade of the app against a reference server of either edition, with
// an open session and a small tree: /Docs (neid 500, space 7) holding a.txt
// (501), gone.txt (502, deleted) and sub/ (503); the session fields are put
// back afterwards.
class QKNetWorkListingTest : public qktest::WireTest {
 protected:
  // Both this session and facade_ come from shardstance(), so the base class and the tests look at
  // the same session.
  std::shared_ptr<QKSession> sessionUnderTest() override { return QKNetWork::shardstance()->signedIn(); }

  // The base class sets up first here and cleans up last in TearDown, so everything this fixture
  // does lies inside the base's own set-up. The session must be opened before its id and its csrf
  // text can be given to the facade.
  void SetUp() override {
    WireTest::SetUp();
    qktest::useAppSources<qktest::SourceOwner::configuration, qktest::SourceOwner::facade>();
    session_ = server().openSession("demo");
    // Both addresses point at the one reference server, so file operations and all others land in
    // the same list of received requests. They are set for every test, which also undoes a test
    // that points the shared facade elsewhere.
    facade_->setHostUrl(server().baseURL());
    facade_->setFileHostUrl(server().baseURL());
    facade_->setSessionid(session_.id);
    QKNetWork::shardstance()->session().setCsrfString(session_.csrf);
    // The reachability flags are set by hand, so the operations gated on the network do not depend
    // on the machine the tests run on.
    setOnline(true);
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    QKHUDHelper::resetToastRecordForTesting();
    // The neids and the space 7 are the ones the tests write out by hand. The deleted gone.txt
    // stays in the tree as an entry: look-ups of it are expected to fail with an error of the
    // server, and listings and counts of /Docs are expected to leave it out, which gives 2
    // entries, one file and one folder.
    addFiles({{"/Docs", {{"neid", "500"}, {"nsid", "7"}, {"is_dir", true}}},
              {"/Docs/a.txt", {{"neid", "501"}, {"nsid", "7"}, {"bytes", 5}, {"rev", "r3"}}},
              {"/Docs/gone.txt", {{"neid", "502"}, {"nsid", "7"}, {"is_deleted", true}}},
              {"/Docs/sub", {{"neid", "503"}, {"nsid", "7"}, {"is_dir", true}}}});
  }

  // Puts back what lives in the process and not in the fixture: the device's network flags, the
  // toast record and the application object. A test that ends offline would otherwise leave that
  // state to whatever runs next.
  void TearDown() override {
    platform::SCNetworkReachability::clearDeviceFlags();
    QKHUDHelper::resetToastRecordForTesting();
    window_.reset();
    platform::UIApplication::resetForTesting();
    WireTest::TearDown();
  }

  // Offline is the flag value 0, with nothing reachable. The method is static so that lambdas
  // without a capture can call it, as a row of the deletion test does.
  static void setOnline(bool online) {
    using Reachability = platform::SCNetworkReachability;
    Reachability::setDeviceFlags(online ? Reachability::kReachable : 0);
  }

  // Fills in is_dir false and bytes 0 where an entry leaves them out: {"neid": "520"} is stored as
  // a file of 0 bytes. The entry replaces the one at its path as a whole, with no merge of fields,
  // and parent folders are not created.
  void addFiles(const std::map<std::string, Json>& files) {
    server().updateState("files", [&](Json& tree) {
      for (const auto& [path, file] : files) {
        Json entry = file;
        if (!entry.contains("is_dir")) entry["is_dir"] = false;
        if (!entry.contains("bytes")) entry["bytes"] = 0;
        tree[path] = entry;
      }
      return Json();
    });
  }
  // The entry as the server holds it now, or null when the path is not in the tree. A moved file
  // is null at its old path, while a deleted one is still an object with is_deleted set.
  Json file(const std::string& path) { return server().state("files").value(path, Json()); }

  // Runs the operation, whose completion says what it was told, and checks
  // that it said it exactly once, on the main thread.
  std::string run(const std::function<void(std::function<void(std::string)>)>& start) {
    // Answers are collected in a list, not in a single text, so that a second answer shows as a
    // size of 2. Both objects are shared with the completion by value: one that fires after this
    // method has returned still writes to live memory.
    auto said = std::make_shared<std::vector<std::string>>();
    auto onMain = std::make_shared<bool>(true);
    start([said, onMain](std::string what) {
      *onMain = *onMain && platform::isMainThread();
      said->push_back(std::move(what));
    });
    // The completion is delivered on the main thread, which is the thread running the test, so the
    // queue has to be turned here. Blocking without turning it would keep the answer from
    // arriving.
    EXPECT_TRUE(qktest::pumpUntil([&] { return !said->empty(); }));
    // The wait above ends at the first answer. Turning the queue until it is idle gives a wrong
    // second answer the chance to arrive before the count is checked.
    qktest::pumpUntilIdle();
    EXPECT_EQ(said->size(), 1u) << (said->empty() ? "" : said->front());
    EXPECT_TRUE(*onMain);
    return said->empty() ? "<none>" : said->front();
  }

  // What the server last received ("S" left out), and the endpoint.
  std::string lastEndpoint() {
    // Only the last request counts here. For an operation that sends several, go through
    // server().requests(), as the upload check does.
    auto last = server().lastRequest();
    return last ? last->endpoint : "";
  }

  // One request: what it must send and what its completion must be told.
  struct Case {
    const char* name;
    // Starts the operation on the facade it is given and must see to it that the second argument
    // is called with the outcome as text. Lambdas that capture the test's locals by reference are
    // fine, since runCases returns only after the answer or the end of the wait.
    std::function<void(QKNetWork&, std::function<void(std::string)>)> start;
    const char* endpoint;  // "" for none sent
    // Compared as a whole with what the server received: a key too many fails the case just as a
    // missing or different one does. An empty value and an absent key are therefore two different
    // expectations.
    qktest::SessionParams params;
    std::string expected;
    // The parameters are a document the test reads itself (with no
    // endpoint: a request to an address outside the table).
    bool anyParams = false;
  };

  // Runs the cases in their order against one server whose tree is not reset between them, so a
  // case may build on the one before, such as creating a folder and then failing to create it
  // again. The recorded requests are cleared each time, so counts and parameters belong to the
  // current case.
  void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      server().clearRequests();
      const std::string said = run([&](auto done) { c.start(*facade_, done); });
      EXPECT_EQ(said, c.expected);
      // With no endpoint the case must send nothing at all. The exception is anyParams, which
      // marks a request to an address outside the endpoint table: it is sent, but there is no
      // endpoint to compare, so only the completion's text is judged.
      if (std::string(c.endpoint).empty()) {
        if (!c.anyParams) {
          EXPECT_EQ(server().requestCount(), 0u);
        }
        continue;
      }
      EXPECT_EQ(lastEndpoint(), c.endpoint);
      if (!c.anyParams) {
        EXPECT_EQ(received(), c.params);
      }
    }
  }

  // The facade of the whole process, not one made for the test. A change to it outlives the test
  // unless SetUp sets it again or it is put back, as the environment below is.
  std::shared_ptr<QKNetWork> facade_ = QKNetWork::shardstance();
  qktest::RefSession session_;

 private:
  std::shared_ptr<platform::UIWindow> window_;
  // The facade's environment the wiring sets, put back after the test.
  qktest::ScopedOverride<std::shared_ptr<QKHttpClient::Environment>> environment_{
      [this] { return facade_->transportEnvironment(); },
      [this](std::shared_ptr<QKHttpClient::Environment> environment) {
        // Members are built before SetUp runs, so the environment read here is the one from before
        // the wiring replaced it. facade_ has to stay declared above this member: both lambdas use
        // it, and members are built in the order of declaration and destroyed in reverse.
        facade_->setTransportEnvironment(std::move(environment));
      }};
};

using Params = qktest::SessionParams;

// Listings, look-ups, file information and existence checks: the request
// each sends, its parameters by their presence rules, and the typed result.
TEST_P(QKNetWorkListingTest, ListingsAndLookUpsSendTheirParametersAndReadTheirResult) {
  // Gives the entry's path, followed by the number of its children when the reply holds a list of
  // them. "/Docs 2" thus means the folder itself with two entries, and a path alone means that no
  // list came.
  auto entryText = [](std::function<void(std::string)> done) {
    return [done](const std::shared_ptr<EntryResponse>& reply) {
      if (!reply) return done("nil");
      if (reply->errorInfo) return done("error " + errorText(reply->errorInfo));
      std::string text = reply->entry->path.value_or("?");
      if (reply->entry->entryArray) text += " " + std::to_string(reply->entry->entryArray->size());
      done(text);
    };
  };
  auto modelText = [](std::function<void(std::string)> done) {
    return [done](bool success, const std::shared_ptr<ErrorInfo>& error, const FileModel& model) {
      done(flagText(success, error) + " " + pathOf(model));
    };
  };
  // What a look-up of a single entry by its path sends. The neid goes as an empty key although the
  // models below carry 501, so it is the path that names the entry. The two parent look-ups copy
  // this set and change the path alone.
  const Params limitOneByPath = {
      {"path_type", "ent"}, {"path", "/Docs/a.txt"}, {"include_deleted", "false"},
      {"content_type", ""}, {"with_seed", "false"},  {"list", "true"},
      {"limit", "1"},       {"sort", "asc"},         {"orderby", "mtime"},
      {"neid", ""}};
  const std::vector<Case> cases = {
      {"the Files tab's page by path",
       [&](QKNetWork& f, auto done) {
         // No neid is given and no neid key is expected, unlike the limit-1 look-up, which sends
         // it empty. The "2" in the expected text stands for a.txt and sub; the deleted gone.txt
         // is not listed.
         f.metaDatawithPathTypeWithPath({.file = {.path = "/Docs", .pathType = "ent"},
                                         .list = true,
                                         .limit = 50,
                                         .offset = "0",
                                         .sortBy = "asc",
                                         .orderBy = "name"},
                                        entryText(done));
       },
       "metadata",
       Params{{"path_type", "ent"},
              {"path", "/Docs"},
              {"include_deleted", "false"},
              {"content_type", ""},
              {"with_seed", "false"},
              {"list", "true"},
              {"limit", "50"},
              {"offset", "0"},
              {"sort", "asc"},
              {"orderby", "name"}},
       "/Docs 2"},
      {"the limit-1 look-up by path: a new model of the entry",
       [&](QKNetWork& f, auto done) {
         f.requestMetaDataForFileModel(fileModel("/Docs/a.txt", "ent", "501"),
                                       [done](const FileModel& m) { done(pathOf(m)); });
       },
       "metadata", limitOneByPath, "/Docs/a.txt"},
      {"the parent of /Docs/a.txt is /Docs in the same space",
       [&](QKNetWork& f, auto done) {
         // The path is cut at its last "/", so "/Docs/a.txt" asks for "/Docs". The neid 501
         // belongs to the child and must stay out of the request, or the server would be asked for
         // the file and not for its folder.
         f.requestParentMetadataWithFileModel(fileModel("/Docs/a.txt", "ent", "501"),
                                              modelText(done));
       },
       "metadata",
       [&] {
         Params p = limitOneByPath;
         p["path"] = "/Docs";
         return p;
       }(),
       "YES /Docs"},
      {"a parent that is gone: (NO, nil, nil)",
       [&](QKNetWork& f, auto done) {
         // The parent look-up does not pass the server's error on: the text is "NO nil" with no
         // code in between. The look-up by neid further down does pass it, as "NO
         // nameentry_not_exist nil".
         f.requestParentMetadataWithFileModel(fileModel("/Gone/a.txt", "ent", "1"),
                                              modelText(done));
       },
       "metadata",
       [&] {
         Params p = limitOneByPath;
         p["path"] = "/Gone";
         return p;
       }(),
       "NO nil"},
      {"the look-up by neid: list NO, the node under root",
       [&](QKNetWork& f, auto done) {
         // This completion takes the model before the error, the other way round from the one
         // modelText fits, so the text is put together by hand here.
         f.requestMetaDataOfFileModel(
             fileModel("/Docs/a.txt", "ent", "501"),
             [done](bool success, const FileModel& m, const std::shared_ptr<ErrorInfo>& error) {
               done(flagText(success, error) + " " + pathOf(m));
             });
       },
       "metadata",
       Params{{"path_type", "ent"},
              {"neid", "501"},
              {"include_deleted", "false"},
              {"with_seed", "false"},
              {"list", "false"},
              {"limit", "1"},
              {"sort", "asc"},
              {"orderby", "mtime"}},
       "YES /Docs/a.txt"},
      {"a deleted node by neid: the server's error",
       [&](QKNetWork& f, auto done) {
         // The entry is still in the server's tree but marked deleted. With include_deleted false
         // the server answers with an error, and the caller gets that error and no model.
         f.requestMetadataWithLocalFileModel(fileModel("/Docs/gone.txt", "ent", "502"),
                                             modelText(done));
       },
       "metadata",
       Params{{"path_type", "ent"},
              {"neid", "502"},
              {"include_deleted", "false"},
              {"with_seed", "false"},
              {"list", "false"},
              {"limit", "1"},
              {"sort", "asc"},
              {"orderby", "mtime"}},
       "NO nameentry_not_exist nil"},
      {"by neid alone",
       [&](QKNetWork& f, auto done) {
         // Only an id is known here, so no path_type key goes out at all; the other look-ups by
         // neid send it from the model.
         f.requestMetadataWithNeid("503", [done](const FileModel& m) { done(pathOf(m)); });
       },
       "metadata",
       Params{{"neid", "503"},
              {"include_deleted", "false"},
              {"with_seed", "false"},
              {"list", "false"},
              {"limit", "1"},
              {"sort", "asc"},
              {"orderby", "mtime"}},
       "/Docs/sub"},
      {"a nil model: at once, no request",
       [&](QKNetWork& f, auto done) {
         // The completion must still be called for a missing model, or a caller waiting for it
         // would hang. It is told NO without an error.
         f.requestMetaDataOfFileModel(
             nullptr, [done](bool s, const FileModel& m, const std::shared_ptr<ErrorInfo>& e) {
               done(flagText(s, e) + " " + pathOf(m));
             });
       },
       "",
       {},
       "NO nil"},
      {"the file service's listing of a model: offset and limit as text, no content type",
       [&](QKNetWork& f, auto done) {
         // sortName holds the direction and orderByName the field: "desc" goes out as sort and
         // "size" as orderby. The numbers 0 and 10 travel as the texts "0" and "10", and an offset
         // of 0 is sent, not left out.
         f.requestMetadataWithFileModel(
             {.fileModel = fileModel("/Docs", "ent", "500"),
              .contentType = "doc",
              .listSubFiles = true,
              .offset = 0,
              .limit = 10,
              .sortName = "desc",
              .orderByName = "size"},
             [done](bool success, const std::shared_ptr<EntryResponse>& reply) {
               done(std::string(success ? "YES " : "NO ") + (reply ? "reply" : "nil"));
             });
       },
       // The caller's content type stays here: the key goes empty.
       "metadata",
       Params{{"path_type", "ent"},
              {"neid", "500"},
              {"nsid", "7"},
              {"from", ""},
              {"prefix_neid", ""},
              {"include_deleted", "false"},
              {"list", "true"},
              {"content_type", ""},
              {"offset", "0"},
              {"limit", "10"},
              {"sort", "desc"},
              {"orderby", "size"}},
       "YES reply"},
      {"folder statistics",
       [&](QKNetWork& f, auto done) {
         // The counts arrive as optional texts, so "?" would show a count that was not read. Of
         // the three entries in /Docs the deleted one counts nowhere, which leaves one file and
         // one folder.
         f.requestFolderInfoWithFileModel(
             fileModel("/Docs", "ent", "500"),
             [done](bool success, const std::shared_ptr<FolderInfoResponse>& reply,
                    const std::shared_ptr<Folder_Info>& info) {
               done(std::string(success ? "YES" : "NO") + (reply ? " reply " : " nil ") +
                    (info ? info->file_num.value_or("?") + " files " +
                                info->dir_num.value_or("?") + " folders"
                          : "nil"));
             });
       },
       "info", Params{{"path_type", "ent"}, {"neid", "500"}, {"from", ""}, {"prefix_neid", ""}},
       "YES reply 1 files 1 folders"},
      {"file information: the security level the reply leaves out is 0 and \"-\"",
       [&](QKNetWork& f, auto done) {
         // The result is not handed to the completion but written into the model that was passed
         // in, so the completion holds the model and reads securityLevel from it. In the expected
         // "|0 -" nothing stands before the bar, because there was no error.
         auto model = fileModel("/Docs/a.txt", "ent", "501");
         f.requestFileInfo(model, [done, model](const std::shared_ptr<ErrorInfo>& error) {
           done(errorText(error) + "|" +
                (model->securityLevel ? model->securityLevel->level.value_or("?") + " " +
                                            model->securityLevel->displayName.value_or("?")
                                      : "none"));
         });
       },
       "info",
       Params{{"neid", "501"},
              {"nsid", "7"},
              {"path_type", "ent"},
              {"uid", ""},
              {"account_id", ""},
              {"from", ""},
              {"prefix_neid", ""}},
       "|0 -"},
      {"a free name: the existence check of a name in a folder",
       [&](QKNetWork& f, auto done) {
         // The model names the folder and the text names the entry to look for. They are joined to
         // one path, "/Docs" and "new.txt" to "/Docs/new.txt", while the space and the prefix come
         // from the folder.
         f.requestFileIsExistedWithFileName(
             "new.txt", fileModel("/Docs", "ent", "500"),
             [done](bool ok, const std::shared_ptr<ErrorInfo>& error, bool exists) {
               done(flagText(ok, error) + (exists ? " exists" : " absent"));
             });
       },
       "fileops.file_exists",
       Params{{"path", "/Docs/new.txt"}, {"prefix_neid", ""}, {"nsid", "7"}, {"from", ""}},
       "YES absent"},
      {"a taken name",
       [&](QKNetWork& f, auto done) {
         // The folder's path ends in "/" this time, and the path sent must still have a single
         // one: "/Docs/a.txt", not "/Docs//a.txt".
         f.requestFileIsExistedWithFileName(
             "a.txt", fileModel("/Docs/", "ent", "500"),
             [done](bool ok, const std::shared_ptr<ErrorInfo>& error, bool exists) {
               done(flagText(ok, error) + (exists ? " exists" : " absent"));
             });
       },
       "fileops.file_exists",
       Params{{"path", "/Docs/a.txt"}, {"prefix_neid", ""}, {"nsid", "7"}, {"from", ""}},
       "YES exists"},
  };
  runCases(cases);

  // Names that would reach another folder are refused before a request.
  for (const char* name : {"", "..", ".", "a/b", "../x"}) {
    SCOPED_TRACE(name);
    server().clearRequests();
    // The refusal is told as NO and "absent" with no error. A caller must look at the first flag
    // before the last one: "absent" means a free name only after a YES.
    EXPECT_EQ(run([&](auto done) {
                facade_->requestFileIsExistedWithFileName(
                    std::string(name), fileModel("/Docs", "ent", "500"),
                    [done](bool ok, const std::shared_ptr<ErrorInfo>& error, bool exists) {
                      done(flagText(ok, error) + (exists ? " exists" : " absent"));
                    });
              }),
              "NO absent");
    EXPECT_EQ(server().requestCount(), 0u);
  }
}

// The delta of a folder and the look-ups that follow a full address a web
// page handed over.
TEST_P(QKNetWorkListingTest, TheDeltaAndTheAddressLookUps) {
  // These addresses are not in the reference server's endpoint table, so the cases that use them
  // are marked anyParams and are judged by their answers alone.
  server().route("GET", "/notice/1", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        R"({"path":"/Docs/sub","path_type":"ent","neid":"503","prefix_neid":"","from":"","isFolder":true})",
        "application/json");
  });
  server().route("GET", "/notice/bad", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<html>not a notice</html>", "text/html");
  });
  auto noticeText = [](std::function<void(std::string)> done) {
    // A model is told with its kind and id, and without one the error decides the text. The
    // notice's isFolder true has to arrive as isDir, which gives "/Docs/sub folder 503".
    return [done](const FileModel& model, const std::shared_ptr<ErrorInfo>& error) {
      done(model ? pathOf(model) + (model->isDir ? " folder " : " file ") + model->neid.value_or("")
                 : "nil " + errorText(error));
    };
  };
  runCases({
      {"the changes below a folder",
       [&](QKNetWork& f, auto done) {
         // A missing cursor is sent as an empty key and not left out. The folder's path is not
         // among the parameters, and the missing prefix has no key either.
         f.deltaWithCursor(std::nullopt, "ent", "/Docs", std::nullopt,
                           [done](const std::shared_ptr<DeltaResponse>& reply) {
                             done(reply && !reply->errorInfo ? "YES" : "NO");
                           });
       },
       "delta", Params{{"cursor", ""}, {"path_type", "ent"}, {"from", ""}}, "YES"},
      {"the file of a notice address",
       [&](QKNetWork& f, auto done) {
         // The address is passed in full, as a web page would give it, and does not have to belong
         // to a known endpoint. The fields of the JSON object found there become the model.
         f.fileModelWithURL(server().url("/notice/1"), noticeText(done));
       },
       "",
       {},
       "/Docs/sub folder 503",
       true},
      {"a notice that is no JSON object",
       [&](QKNetWork& f, auto done) {
         f.fileModelWithURL(server().url("/notice/bad"), noticeText(done));
       },
       "",
       {},
       "nil 1001",
       true},
      {"a full address with the session cookie",
       [&](QKNetWork& f, auto done) {
         f.pathInfo(server().url("/notice/1"), [done](const std::shared_ptr<HttpResponse>& reply) {
           done(reply && reply->response && reply->response->find("/Docs/sub") != std::string::npos
                    ? "YES"
                    : "NO");
         });
       },
       "",
       {},
       "YES",
       true},
  });
  // The last request is the one of the last case above, the full address, so this check has to
  // stay right behind runCases. A case added at the end would change which request it looks at.
  EXPECT_EQ(server().lastRequest()->cookie("X-VANTOR-SESS-ID"), session_.id);
}

// A folder of 120 entries lists in pages of 50, 50 and 20.
TEST_P(QKNetWorkListingTest, AFolderOf120EntriesPagesBy50) {
  // The folder gets the files f000.txt to f119.txt with the neids 1000 to 1119. The three-digit
  // numbers make the order by name equal to the order by number, so the first name of each page
  // shows its offset.
  std::map<std::string, Json> files = {{"/Big", {{"neid", "900"}, {"is_dir", true}}}};
  for (int i = 0; i < 120; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/Big/f%03d.txt", i);
    files[name] = {{"neid", std::to_string(1000 + i)}};
  }
  addFiles(files);
  std::vector<size_t> pages;
  std::vector<std::string> firsts;
  for (int offset : {0, 50, 100}) {
    std::string said = run([&](auto done) {
      // The offset counts entries, not pages: 0 gives entries 0 to 49, 50 gives 50 to 99, and 100
      // gives the remaining 100 to 119, which are 20.
      facade_->metaDatawithPathTypeWithPath(
          {.file = {.path = "/Big", .pathType = "ent"},
           .list = true,
           .limit = 50,
           .offset = std::to_string(offset),
           .sortBy = "asc",
           .orderBy = "name"},
          [&, done](const std::shared_ptr<EntryResponse>& reply) {
            // A reply that fails or has no list adds nothing, so the lists compared at the end
            // come out too short and the failure shows there.
            if (reply && !reply->errorInfo && reply->entry->entryArray) {
              pages.push_back(reply->entry->entryArray->size());
              firsts.push_back(*reply->entry->entryArray->front()->path);
            }
            done("");
          });
    });
  }
  EXPECT_EQ(pages, (std::vector<size_t>{50, 50, 20}));
  EXPECT_EQ(firsts, (std::vector<std::string>{"/Big/f000.txt", "/Big/f050.txt", "/Big/f100.txt"}));
}

// Offline the gated operations show the toast once and answer nil before
// they return, sending nothing; the newer ones get the offline reply.
TEST_P(QKNetWorkListingTest, OfflineTheGatedOperationsAnswerNilAndTheOthersTheOfflineReply) {
  setOnline(false);
  server().clearRequests();
  // run() is not used for this part, since it turns the queue and would accept a late answer. Here
  // the answer has to be there as soon as the call returns.
  bool answered = false;
  // Starts as a real object, so that nil afterwards can only come from the completion having been
  // called with nil.
  std::shared_ptr<EntryResponse> reply = std::make_shared<EntryResponse>();
  facade_->metaDatawithPathTypeWithPath({.file = {.path = "/Docs", .pathType = "ent"}, .limit = 50},
                                        [&](const std::shared_ptr<EntryResponse>& r) {
                                          answered = true;
                                          reply = r;
                                        });
  EXPECT_TRUE(answered);
  EXPECT_EQ(reply, nullptr);
  // SetUp clears the toast record, so a message found now comes from the gated call above.
  EXPECT_EQ(QKHUDHelper::lastToastMessage().has_value(), true);

  // The copy is not gated: its completion is told an error, 1006, where the gated listing gave
  // nothing but nil. The count of 0 after it covers both calls, because the requests were cleared
  // only once, at the start.
  std::string said = run([&](auto done) {
    facade_->copyFileModels(
        {fileModel("/Docs/a.txt", "ent", "501")}, fileModel("/Docs/sub", "ent", "503"),
        [done](bool s, const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e)); });
  });
  EXPECT_EQ(said, "NO 1006");
  EXPECT_EQ(server().requestCount(), 0u);
}

// The blocking look-up waits on the main thread by turning the main queue:
// other main-queue work keeps running while it waits, and a background
// caller gets the same answer.
TEST_P(QKNetWorkListingTest, TheRunLoopWaitingLookUpLetsOtherMainQueueWorkRun) {
  server().injectFault("", RefFault::delayedBy(std::chrono::milliseconds(400)));
  // Ticks every 20 ms until told to stop; each tick holds the state it
  // counts in, so that one still queued when the test ends harms nothing.
  struct Ticker : std::enable_shared_from_this<Ticker> {
    int ticks = 0;
    bool stopped = false;
    void tick() {
      // Returning without queuing a successor ends the chain. Until then the queued closure holds
      // the ticker and the ticker queues the next closure, so it would go on for as long as the
      // main queue is turned.
      if (stopped) return;
      ++ticks;
      platform::DispatchQueue::main().after(std::chrono::milliseconds(20),
                                            [self = shared_from_this()] { self->tick(); });
    }
  };
  auto ticker = std::make_shared<Ticker>();
  // The first tick is only queued here. It can run no earlier than the blocking call below turns
  // the main queue, so every tick counted by then happened during the wait.
  platform::DispatchQueue::main().async([ticker] { ticker->tick(); });
  std::shared_ptr<EntryResponse> reply =
      facade_->metaDataWithPathSync("ent", "/Docs/a.txt", "", "");
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->errorInfo);
  // A reply delayed by 400 ms leaves room for about 20 ticks of 20 ms. Asking for 5 proves that
  // the queue was turned during the wait and still leaves room for a slow machine.
  EXPECT_GE(ticker->ticks, 5);
  ticker->stopped = true;

  std::shared_ptr<EntryResponse> fromBackground;
  // The flag is atomic because the main thread polls it while the other thread sets it. The reply
  // itself is a plain pointer: it is written before the flag and read only after join().
  std::atomic<bool> done{false};
  std::thread background([&] {
    fromBackground = facade_->metaDataWithPathSync("ent", "/Docs/a.txt", "", "");
    done = true;
  });
  // The main thread goes on turning its queue while the other one is blocked. Joining at once
  // would stop the queue, and work the look-up may need there could not run.
  EXPECT_TRUE(qktest::pumpUntil([&] { return done.load(); }));
  background.join();
  ASSERT_TRUE(fromBackground);
  EXPECT_EQ(fromBackground->entry->path, Json("/Docs/a.txt"));
  // Lets a tick that is still queued run. It finds stopped set and queues no other.
  qktest::pumpUntilIdle();
}

// A file is deleted only when the server says so.
TEST_P(QKNetWorkListingTest, AFileIsDeletedOnlyWhenTheServerSaysSo) {
  struct Row {
    const char* name;
    // Brings the server or the network into the state of the row. It runs after both were reset,
    // so it has only its own change to make.
    std::function<void()> prepare;
    const char* path;
    bool deleted;
  };
  // The answer is a plain bool, so false covers two things, "exists" and "not known". Only the two
  // codes that say a path is gone give true; a failure to ask must not, even for gone.txt, which
  // really is deleted.
  const std::vector<Row> rows = {
      {"an existing file", [] {}, "/Docs/a.txt", false},
      {"\"source not found\"", [] {}, "/Docs/gone.txt", true},
      {"another space: \"specified path not found\"",
       [&] {
         // The entry exists, but in the space "self", while the look-up asks in "ent". From there
         // the path counts as gone.
         addFiles({{"/Docs/self.txt", {{"neid", "510"}, {"path_type", "self"}}}});
       },
       "/Docs/self.txt", true},
      {"a server error leaves it unknown",
       [&] { server().injectFault("", RefFault::withBody(Body::ServiceError)); }, "/Docs/a.txt",
       false},
      {"a dropped connection leaves it unknown",
       [&] { server().injectFault("", RefFault::dropped()); }, "/Docs/a.txt", false},
      {"offline leaves it unknown", [] { setOnline(false); }, "/Docs/gone.txt", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears what the row before left behind. Without this a fault nobody used up, or the offline
    // flag, would decide the next row's answer as well. Changes to the tree do stay.
    server().clearFaults();
    setOnline(true);
    row.prepare();
    EXPECT_EQ(facade_->isFileDeleted(row.path, "ent", "", ""), row.deleted);
  }
}

// A facade on a session of its own asks its own server: its look-ups go
// through itself, never through the process's facade (pointed here at a
// server that is not there).
TEST_P(QKNetWorkListingTest, AFacadeOfItsOwnLooksUpThroughItself) {
  // A facade on a new session knows nothing, so it needs both addresses, the session id, the csrf
  // text and the environment before it can ask. The environment is the one the process's facade
  // already uses.
  auto own = std::make_shared<QKNetWork>(std::make_shared<QKSession>());
  own->setHostUrl(server().baseURL());
  own->setFileHostUrl(server().baseURL());
  own->setSessionid(session_.id);
  own->session().setCsrfString(session_.csrf);
  own->setTransportEnvironment(facade_->transportEnvironment());
  // From here on the process's facade can reach nothing. Any look-up below that went through it
  // would fail, and the expected answers would not come. The next SetUp sets both addresses again.
  facade_->setHostUrl("http://127.0.0.1:1");
  facade_->setFileHostUrl("http://127.0.0.1:1");

  EXPECT_EQ(run([&](auto done) {
              own->requestMetaDataForFileModel(fileModel("/Docs/a.txt", "ent", "501"),
                                               [done](const FileModel& m) { done(pathOf(m)); });
            }),
            "/Docs/a.txt");
  // The completion gets the model alone, so the deletion has to show on it: an entry the server
  // reports as gone comes back with its deleted mark set.
  EXPECT_EQ(run([&](auto done) {
              own->requestSyncFileModel(fileModel("/Docs/gone.txt", "ent", "502"),
                                        [done](const FileModel& m) {
                                          done(m && m->deleted ? "deleted" : "not deleted");
                                        });
            }),
            "deleted");
  // Three states in one value: -1 for no answer yet, then 0 or 1 from the bool. The wait ends when
  // it is no longer -1, so both answers end it and the check after the join tells them apart.
  std::atomic<int> deleted{-1};
  std::thread background([&] { deleted = own->isFileDeleted("/Docs/gone.txt", "ent", "", ""); });
  EXPECT_TRUE(qktest::pumpUntil([&] { return deleted.load() != -1; }));
  background.join();
  EXPECT_EQ(deleted.load(), 1);
}

// The blocking folder reads answer nothing on the main thread, and the
// folder's content off it.
TEST_P(QKNetWorkListingTest, TheBlockingFolderReadsRunOffTheMainThread) {
  // The result is an optional list, and none is expected here, which is not the same as an empty
  // folder. On the main thread this caller must get its answer without a wait.
  EXPECT_FALSE(
      facade_->syncRequestAllSubEntriesWithFilePathType({.path = "/Docs", .pathType = "ent"}));
  std::optional<std::vector<std::shared_ptr<Entry>>> entries;
  std::shared_ptr<Folder_Info> info;
  // Starts as an empty list, which counts as present, so the final check can pass only if the call
  // for the missing folder really returned none.
  std::optional<std::vector<std::shared_ptr<Entry>>> missing =
      std::vector<std::shared_ptr<Entry>>{};
  std::atomic<bool> done{false};
  // The three reads run one after another on one thread. Their results are plain variables, so the
  // main thread reads them only after join().
  std::thread background([&] {
    entries =
        facade_->syncRequestAllSubEntriesWithFilePathType({.path = "/Docs", .pathType = "ent"});
    info = facade_->getFolder({.path = "/Docs", .pathType = "ent"});
    missing =
        facade_->syncRequestAllSubEntriesWithFilePathType({.path = "/Nowhere", .pathType = "ent"});
    done = true;
  });
  EXPECT_TRUE(qktest::pumpUntil([&] { return done.load(); }));
  background.join();
  ASSERT_TRUE(entries);
  // The two entries are a.txt and sub. The blocking listing leaves gone.txt out, just as the paged
  // one does.
  EXPECT_EQ(entries->size(), 2u);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->file_num, "1");
  EXPECT_EQ(info->dir_num, "1");
  EXPECT_FALSE(missing);
}

// The refresh in place takes the server's fields into the caller's models and
// keeps what only the client knows; a deleted entry is marked, an error
// changes nothing.
TEST_P(QKNetWorkListingTest, TheRefreshInPlaceTakesTheServersFieldsAndKeepsTheLocalOnes) {
  // Renames a.txt on the server and gives it a new revision, but keeps its neid 501. The caller's
  // model still has the old path, so only the neid can lead to the entry.
  server().updateState("files", [](Json& files) {
    files["/Docs/renamed.txt"] = files["/Docs/a.txt"];
    files["/Docs/renamed.txt"]["rev"] = "r4";
    files.erase("/Docs/a.txt");
    return Json();
  });
  FileModel renamed = fileModel("/Docs/a.txt", "ent", "501");
  renamed->fileState = 5;  // its download is on the device
  // A second value that belongs to the device alone. Together with fileState it shows that the
  // refresh takes over single fields and does not replace the whole model.
  renamed->fileTaskId = "task-1";
  FileModel gone = fileModel("/Docs/gone.txt", "ent", "502");
  FileModel failing = fileModel("/Docs/sub", "ent", "503");
  // The tree has no entry at this path. The model must come back as it was: an entry that cannot
  // be found this way is not to be marked deleted.
  FileModel unknown = fileModel("/Docs/none.txt", "ent", "");
  server().injectFault("/v2/metadata/datahalvex/Docs/sub", RefFault::withBody(Body::ServiceError));
  // The answer is YES although one of the four look-ups is set up to fail. A caller learns from it
  // that the refresh is over, not that each model was refreshed.
  EXPECT_EQ(run([&](auto done) {
              facade_->requestAndUpdateMetaDataOfFileModels(
                  {renamed, gone, failing, unknown},
                  [done](bool s, const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e)); });
            }),
            "YES");
  // The path, the name and the version, r3 before the rename and r4 now, come from the server,
  // while the local state 5 and the task id stay. The models were changed in place, so the test
  // reads the very objects it passed in.
  EXPECT_EQ(renamed->filePath, "/Docs/renamed.txt");
  EXPECT_EQ(renamed->fileName, "/Docs/renamed.txt");
  EXPECT_EQ(renamed->fileVersion, "r4");
  EXPECT_EQ(renamed->fileState, 5);
  EXPECT_EQ(renamed->fileTaskId, "task-1");
  EXPECT_TRUE(gone->deleted);
  EXPECT_EQ(gone->fileState, QKFileListModel::kFileStateDeleted);
  // A server error says nothing about the entry, so neither the deleted mark nor the file state
  // may change because of it.
  EXPECT_FALSE(failing->deleted);
  EXPECT_EQ(failing->fileState, 0);
  EXPECT_EQ(unknown->filePath, "/Docs/none.txt");
  EXPECT_FALSE(unknown->deleted);

  server().clearRequests();
  // With no models there is nothing to ask. The completion is called all the same, with NO and no
  // error.
  EXPECT_EQ(run([&](auto done) {
              facade_->requestAndUpdateMetaDataOfFileModels(
                  {},
                  [done](bool s, const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e)); });
            }),
            "NO");
  EXPECT_EQ(server().requestCount(), 0u);
}

// The file model's latest-version check asks the facade for the entry's
// metadata and compares the server's hash with that of the local copy.
TEST_P(QKNetWorkListingTest, TheLatestVersionCheckComparesTheServersHashWithTheCopy) {
  FileModel model = fileModel("/Docs/a.txt", "ent", "501");
  // The helper decides where a downloaded copy lives. The test writes its file to that very path,
  // so that the check finds it as if it had been downloaded.
  const std::optional<std::string> copy =
      QKFileModelHelper::localFilePathOfDownloadedFileModel(model);
  ASSERT_TRUE(copy);
  std::filesystem::create_directories(std::filesystem::path(*copy).parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement. The hash
  // taken next therefore covers the whole text.
  std::ofstream(*copy) << "local content";
  const std::string localHash = QKUtil::createFileHash(*copy);
  // Runs the check again on the same model each time, against whatever the server and the disk
  // hold by then. The text names the verdict, the hash of the server's model or "none", and
  // whether an error came.
  auto check = [&]() {
    return run([&](auto done) {
      QKFileModelHelper::checkIsLatestWithLocalFileModel(
          model, [done](bool latest, const FileModel& server, const std::shared_ptr<ErrorInfo>& error) {
            done(std::string(latest ? "latest" : "stale") + " " +
                 (server ? server->filehash.value_or("?") : "none") + (error ? " error" : ""));
          });
    });
  };
  // First the server is given the hash of the local file, so both sides agree. Then only the
  // server's side is changed, and the same copy counts as stale.
  server().updateState("files", [&](Json& files) {
    files["/Docs/a.txt"]["hash"] = localHash;
    return Json();
  });
  EXPECT_EQ(check(), "latest " + localHash);
  server().updateState("files", [](Json& files) {
    files["/Docs/a.txt"]["hash"] = "newer";
    return Json();
  });
  EXPECT_EQ(check(), "stale newer");
  // The check after this one expects the server's hash again with no clearFaults in between, so it
  // counts on this fault being used up by the single check here.
  server().injectFault("", RefFault::dropped());
  EXPECT_EQ(check(), "stale none error") << "an unreachable server is a failure, not the latest";
  std::filesystem::remove(*copy);
  EXPECT_EQ(check(), "stale newer") << "no copy on the device is never the latest";
}

// Writes a list as neid:fileState:is_deleted:commentsNumber, separated by commas, with an "e" at
// the end for a model under cloud edit. "502:2:1:0" is the model 502 in file state 2, with
// is_deleted "1" and no comments.
std::string modelsText(const std::optional<std::vector<FileModel>>& models) {
  if (!models) return "nil";
  std::string text;
  for (const auto& model : *models) {
    // is_deleted is an optional value: "-" means that nobody set it, which differs from a "0" that
    // an operation wrote.
    const std::string deleted =
        model->is_deleted ? qk_safeStringWithAnyValue(*model->is_deleted) : std::string("-");
    text += (text.empty() ? "" : ",") + model->neid.value_or("?") + ":" +
            std::to_string(model->fileState) + ":" + deleted + ":" +
            std::to_string(model->commentsNumber) + (model->isCloudEdit ? "e" : "");
  }
  return text;
}

// The synchronisation works on copies: the caller's models never change,
// the copies carry the deletion marks and, in the private deployment, the
// page's extra metadata; the deletion state keeps the input order whatever
// order the replies come in.
TEST_P(QKNetWorkListingTest, TheSynchronisationWorksOnCopiesInTheirOrder) {
  // Gives a.txt values that only the extra metadata carries, so the tests below can tell an
  // operation that fetches it from one that does not.
  server().updateState("files", [](Json& files) {
    files["/Docs/a.txt"]["comments"] = 3;
    files["/Docs/a.txt"]["being_edited"] = true;
    return Json();
  });
  const FileModels given = {fileModel("/Docs/a.txt", "ent", "501"),
                            fileModel("/Docs/gone.txt", "ent", "502"),
                            fileModel("/Docs/sub", "ent", "503")};
  // The first look-up answers last.
  server().injectFault("/v2/metadata/datahalvex/root",
                       RefFault::delayedBy(std::chrono::milliseconds(300)));
  // The look-ups by neid share one address, and the fault delays the first of them by 300 ms. The
  // result is still 501, 502, 503, so it follows the input and not the arrival. The comment count
  // of 501 stays 0 although the server holds 3: this operation does not merge the extra metadata.
  EXPECT_EQ(run([&](auto done) {
              facade_->requestSyncDeleteStateWithFileModels(
                  given, [done](const std::optional<FileModels>& m) { done(modelsText(m)); });
            }),
            "501:0:0:0,502:2:1:0,503:0:0:0");

  // The list is kept outside the completion, because the checks compare the objects themselves and
  // the text form cannot show whether a model is a copy.
  std::optional<FileModels> synced;
  run([&](auto done) {
    facade_->requestSyncFileModels(given, [&, done](const std::optional<FileModels>& m) {
      synced = m;
      done("");
    });
  });
  ASSERT_TRUE(synced);
  ASSERT_EQ(synced->size(), 3u);
  std::map<std::string, FileModel> byNeid;
  // The comparison is between pointers: no returned model may be one of the objects passed in. The
  // copies are then looked up by neid, so this part asks nothing about their order.
  for (const auto& copy : *synced) {
    for (const auto& original : given) EXPECT_NE(copy, original);
    byNeid[copy->neid.value_or("")] = copy;
  }
  EXPECT_EQ(byNeid["502"]->fileState, QKFileListModel::kFileStateDeleted);
  EXPECT_EQ(byNeid["502"]->is_deleted, "1");
  EXPECT_EQ(byNeid["501"]->fileVersion, "r3");
  // Both editions take the revision from the look-up, but only the private one adds the page's
  // extra metadata. In the public one the count stays 0 and the edit mark stays off, although the
  // server holds both.
  EXPECT_EQ(byNeid["501"]->commentsNumber, isPrivate() ? 3 : 0);
  EXPECT_EQ(byNeid["501"]->isCloudEdit, isPrivate());
  // The models passed in must be untouched, even the one whose entry is deleted. This is the
  // difference from the refresh in place, which writes into the caller's models.
  for (const auto& original : given) {
    EXPECT_EQ(original->fileState, 0);
    EXPECT_FALSE(original->is_deleted);
    EXPECT_EQ(original->commentsNumber, 0);
  }

  EXPECT_EQ(run([&](auto done) {
              facade_->requestSyncFileModel(nullptr,
                                            [done](const FileModel& m) { done(pathOf(m)); });
            }),
            "nil");
  // An empty input gives no list at all, not an empty one: modelsText would give "" for an empty
  // list.
  EXPECT_EQ(run([&](auto done) {
              facade_->requestSyncFileModels(
                  {}, [done](const std::optional<FileModels>& m) { done(modelsText(m)); });
            }),
            "nil");
}

// The extra metadata of a page: integer ids written by the JSON writer, the
// reply merged into the models of the same id on the main queue, a failing
// page still answered with its models unmerged.
TEST_P(QKNetWorkListingTest, TheExtraMetadataOfAPageMergesByIdAndAFailingPageStillCompletes) {
  // Two entries with integer ids, only one of them with extra metadata, so that a merge into the
  // wrong model would show.
  addFiles({{"/Docs/twelve.txt", {{"neid", "12"}, {"comments", 3}, {"being_edited", true}}},
            {"/Docs/thirteen.txt", {{"neid", "13"}}}});
  FileModel twelve = fileModel("/Docs/twelve.txt", "ent", "12");
  FileModel thirteen = fileModel("/Docs/thirteen.txt", "ent", "13");
  // An id that is not a number. Put into the request text as it stands, "{'neid':" and this id and
  // "}" would read {'neid':1},{'neid':12}, two items where one was meant. It contains characters
  // that are not digits, so extraMetaItem gives none for it.
  FileModel hostile = fileModel("/Docs/x", "ent", "1},{'neid':12");
  // Returns the error, a bar, the number of models and then each model with its comment count: "|2
  // 12:3e 13:0" is a page of two without an error, the first with 3 comments and under edit.
  auto merge = [&](const FileModels& page) {
    return run([&](auto done) {
      facade_->reqExtraMetaWithDataArray(
          page, [done, page](const std::shared_ptr<ErrorInfo>& error, const FileModels& merged) {
            std::string text = errorText(error) + "|" + std::to_string(merged.size());
            for (const auto& model : merged) {
              text += " " + model->neid.value_or("") + ":" + std::to_string(model->commentsNumber) +
                      (model->isCloudEdit ? "e" : "");
            }
            done(text);
          });
    });
  };
  server().clearRequests();
  if (!isPrivate()) {
    // The public cloud has no merge: the page as it is, nothing asked.
    EXPECT_EQ(merge({twelve, thirteen}), "|2 12:0 13:0");
    EXPECT_EQ(server().requestCount(), 0u);
    return;
  }
  // The model with the unusable id is left out of the request but not out of the answer: the page
  // still has 3 models, and the third is unchanged.
  EXPECT_EQ(merge({twelve, thirteen, hostile}), "|3 12:3e 13:0 1},{'neid':12:0");
  ASSERT_TRUE(server().lastRequest());
  EXPECT_EQ(received(), (Params{{"json", "[{'neid':12},{'neid':13}]"}}));

  // The first merge has written into this very object. It is set back by hand, so that the "12:0"
  // expected next shows that the failing reply merged nothing.
  twelve->commentsNumber = 0;
  twelve->isCloudEdit = false;
  server().injectFault("/v2/extra_metadata", RefFault::withBody(Body::ServiceError));
  EXPECT_EQ(merge({twelve}), "server error|1 12:0");
  server().injectFault("/v2/extra_metadata", RefFault::withStatus(200, Body::NotJSON));
  // Only the part after the error is compared, because the text of this error is not fixed here.
  // What matters is that the page comes back with its model unmerged.
  EXPECT_NE(merge({twelve}).rfind("|1 12:0"), std::string::npos);

  server().clearRequests();
  // A page that leaves no id to ask for is answered without an error and without a request,
  // whether it is empty or holds nothing but unusable ids.
  EXPECT_EQ(merge({}), "|0");
  EXPECT_EQ(merge({hostile}), "|1 1},{'neid':12:0");
  EXPECT_EQ(server().requestCount(), 0u);
}

// Both editions' full-text searches and the older name search.
TEST_P(QKNetWorkListingTest, TheSearchesSendTheirEditionsParameters) {
  addFiles({{"/Docs/report.txt", {{"neid", "520"}}}});
  auto searchText = [](std::function<void(std::string)> done) {
    // Tells four outcomes apart: no reply, a reply with an error, a reply without a result page,
    // and a page with its number of results. "YES 0" and "YES no page" are thus two different
    // answers.
    return [done](bool success, const std::shared_ptr<QKSearchResultResponse>& reply) {
      std::string text = success ? "YES" : "NO";
      if (!reply) return done(text + " nil");
      if (reply->errorInfo) return done(text + " " + errorText(reply->errorInfo));
      done(text + " " +
           (reply->searchResult ? std::to_string(reply->searchResult->results.size())
                                : std::string("no page")));
    };
  };
  const FileModel docs = fileModel("/Docs", "ent", "500", "7");
  // These cases hold in both editions, also the refusals of the other edition's search: each lacks
  // something it needs, the folder or the keyword, and so is turned down before a request.
  std::vector<Case> cases = {
      {"the private search without a folder",
       [&](QKNetWork& f, auto done) {
         f.requestFTSSearchWithKeyword("x", nullptr, 0, 20, true, searchText(done));
       },
       "",
       {},
       "NO nil"},
      {"the public search without a keyword",
       [&](QKNetWork& f, auto done) {
         // The keyword "(null)" is the text a missing value may turn into. It counts as empty,
         // like no keyword at all, so the search is not sent.
         f.requestFTSSearchWithKeyword(
             QKNetWork::PublicSearch{.keyword = "(null)", .path = "/Docs", .pathType = "ent"},
             searchText(done));
       },
       "",
       {},
       "NO nil"},
      {"the older name search",
       [&](QKNetWork& f, auto done) {
         // The caller names no order, yet orderby goes out as "name". The folder's path is not
         // among the parameters. The one hit is report.txt, whose name contains "rep".
         f.searchWithPathType(
             {.file = {.path = "/Docs", .pathType = "ent", .from = ""}, .content = "rep"},
             [done](const std::shared_ptr<EntryResponse>& reply) {
               done(reply && !reply->errorInfo && reply->entry->entryArray
                        ? std::to_string(reply->entry->entryArray->size())
                        : "nil");
             });
       },
       "search", Params{{"path_type", "ent"}, {"from", ""}, {"orderby", "name"}, {"query", "rep"}},
       "1"},
  };
  if (isPrivate()) {
    cases.push_back({"a content search below /Docs: the folder's neid and space as prefixes",
                     [&](QKNetWork& f, auto done) {
                       // The folder's own prefix_neid is empty. The 500 sent under that name is
                       // the folder's neid and the 7 is its space, which together limit the search
                       // to what lies below the folder.
                       f.requestFTSSearchWithKeyword("rep", docs, 0, 20, true, searchText(done));
                     },
                     "search_fulltext",
                     Params{{"query", "rep"},
                            {"limit", "20"},
                            {"with_desc", "false"},
                            {"path_type", "ent"},
                            {"prefix_neid", "500"},
                            {"prefix_nsid", "7"},
                            {"with_label", "false"},
                            {"next_index", "0"},
                            {"is_exact", "false"},
                            {"is_exact_path", "true"},
                            {"with_content", "true"},
                            {"is_participles", "true"},
                            {"is_full_halvex", "false"}},
                     "YES 1"});
  }
  runCases(cases);
  if (!isPrivate()) {
    server().clearRequests();
    // This search is checked key by key and not as a table case, because the test fixes no value
    // for language and only asks that it is there.
    EXPECT_EQ(run([&](auto done) {
                facade_->requestFTSSearchWithKeyword(QKNetWork::PublicSearch{.keyword = "rep",
                                                                             .path = "/Docs",
                                                                             .neid = "500",
                                                                             .pathType = "ent",
                                                                             .offset = 0,
                                                                             .needFTS = true},
                                                     searchText(done));
              }),
              "YES 1");
    Params sent = received();
    EXPECT_EQ(lastEndpoint(), "fts_search");
    EXPECT_EQ(sent["with_fts"], "true");
    EXPECT_EQ(sent["path"], "/Docs");
    EXPECT_EQ(sent["neid"], "500");
    EXPECT_TRUE(sent.count("language"));
    // These keys are looked up with count(), because operator[] adds a missing key and would
    // itself create what the loop then finds. A filter the caller did not set must not be sent,
    // not even with an empty value.
    for (const char* absent : {"size_start", "size_end", "time_start", "time_end", "prefix_neid"}) {
      EXPECT_FALSE(sent.count(absent)) << absent;
    }
  }
}

// A folder's grants: the listing, the save with the grant type of its
// space, ids checked before anything is written.
TEST_P(QKNetWorkListingTest, TheFolderGrantsListAndSaveByTheirSpace) {
  // Fills every field of a grant that the saved document shows, except the grant type. That one
  // appears in the text sent all the same, so the save must add it from the folder's space.
  auto grant = [](const char* agent, const char* role) {
    auto g = std::make_shared<QKAuthoriseModel>();
    g->agent_id = agent;
    g->agent_type = "user";
    g->privilege_id = role;
    g->allowed_mask = "";
    g->denied_mask = "";
    g->is_subteam_inheritable = "0";
    return g;
  };
  auto flag = [](std::function<void(std::string)> done) {
    return [done](bool s, const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e)); };
  };
  // The agents are appended only when a list came, so "YES" alone can mean an empty list as well
  // as none. The cases that expect a grant name its agent.
  auto grantsText = [](std::function<void(std::string)> done) {
    return [done](bool s, const std::shared_ptr<ErrorInfo>& e,
                  const std::optional<QKNetWork::GrantList>& grants) {
      std::string text = flagText(s, e);
      if (grants) {
        for (const auto& g : *grants) text += " " + g->agent_id.value_or("?");
      }
      done(text);
    };
  };
  const FileModel docs = fileModel("/Docs", "ent", "500", "7");
  // The same folder, neid and space number as docs, with only the path type different. The grant
  // type in the two saves therefore depends on the path type alone: "0" for "ent" and "1" for
  // "self".
  const FileModel personal = fileModel("/Docs", "self", "500", "7");
  if (!isPrivate()) {
    // The public edition answers NO without an error and sends nothing, so the rest of the test
    // does not apply to it.
    runCases({{"the public cloud has no such listing",
               [&](QKNetWork& f, auto done) {
                 f.listAuthWithFileModel(docs, "", "", false, true, grantsText(done));
               },
               "",
               {},
               "NO"},
              {"nor such a save",
               [&](QKNetWork& f, auto done) {
                 f.batchCreateAuthWithFileModel(docs, {grant("11", "2")}, flag(done));
               },
               "",
               {},
               "NO"}});
    return;
  }
  // The save runs first, in a table of its own, because the listing after it expects the agent 11
  // that it writes.
  runCases({
      {"a save in the enterprise space: grant type 0, no deletions",
       [&](QKNetWork& f, auto done) {
         f.batchCreateAuthWithFileModel(docs, {grant("11", "2")}, flag(done));
       },
       "auth.batch_create",
       Params{
           {"path_type", "ent"},
           {"neid", "500"},
           {"nsid", "7"},
           {"entry_infos",
            R"([{"agent_id":"11","agent_type":"user","allowed_mask":"","denied_mask":"","grant_type":"0","is_subteam_inheritable":"0","privilege_id":"2"}])"}},
       "YES"},
  });
  runCases({
      {"the listing: the profile flag never goes",
       [&](QKNetWork& f, auto done) {
         // Both flags are passed as true, but only with_parent shows up among the parameters. The
         // empty text argument adds no key either.
         f.listAuthWithFileModel(docs, "", "user", true, true, grantsText(done));
       },
       "auth.list_by_resource",
       Params{{"path_type", "ent"},
              {"neid", "500"},
              {"nsid", "7"},
              {"agent_type", "user"},
              {"with_parent", "true"}},
       "YES 11"},
      {"a personal folder: grant type 1",
       [&](QKNetWork& f, auto done) {
         // The empty list passed here adds no key of its own: the four keys sent are the same as
         // in the save above.
         f.batchCreateAuthWithFileModel(personal, {grant("12", "3")}, {}, flag(done));
       },
       "auth.batch_create",
       Params{
           {"path_type", "self"},
           {"neid", "500"},
           {"nsid", "7"},
           {"entry_infos",
            R"([{"agent_id":"12","agent_type":"user","allowed_mask":"","denied_mask":"","grant_type":"1","is_subteam_inheritable":"0","privilege_id":"3"}])"}},
       "YES"},
      {"an id that is no integer: refused, nothing sent",
       [&](QKNetWork& f, auto done) {
         // This id contains quotation marks. Written into the document as it stands, it would end
         // the agent_id text and add a second agent_type after it. The whole save is refused, and
         // the caller is told why.
         f.batchCreateAuthWithFileModel(docs, {grant("11\",\"agent_type\":\"all", "2")},
                                        flag(done));
       },
       "",
       {},
       "NO invalid parameter"},
  });
  // A listing reply that does not read is an error, not "no grants".
  server().injectFault("", RefFault::withStatus(200, Body::NotJSON));
  // Only the first two letters are compared: that the listing fails is what matters, not the code
  // it fails with.
  EXPECT_EQ(run([&](auto done) {
              facade_->listAuthWithFileModel(docs, "", "", false, false, grantsText(done));
            }).substr(0, 2),
            "NO");
}

// The grant list of a reply: "Modifiable" before "data"; anything but a list
// there holds no grants; a text that is no JSON object is none.
TEST(QKAuthoriseModelTest, TheGrantsOfAReplyText) {
  // agents is optional to tell two outcomes apart: none for a text that cannot be read as a reply,
  // and an empty list for a reply that reads but holds no grants.
  struct Row {
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> agents;
  };
  // In the first row both lists are there and "Modifiable" wins, so the result is agent 2 and not
  // 1; the number 2 is read as the text "2". A list at the top level is taken as the grants
  // themselves. The empty vectors are spelled out because plain braces would make the optional
  // none.
  const std::vector<Row> rows = {
      {R"({"data":[{"agent_id":1}],"Modifiable":[{"agent_id":2,"auth_id":"7"}]})", {{"2"}}},
      {R"({"data":[{"agent_id":"3"}]})", {{"3"}}},
      {R"({"data":[]})", {std::vector<std::string>{}}},
      {R"([{"agent_id":"3"}])", {{"3"}}},
      {"<html>", std::nullopt},
      {R"({"data":"x"})", {std::vector<std::string>{}}},
      {R"({"Modifiable":{},"data":{}})", {std::vector<std::string>{}}},
      {std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.value_or("none"));
    auto grants = QKAuthoriseModel::responseToArray(row.text);
    // Whether a list came is compared first and ends the row if it differs. After that, a present
    // list means that the expected one is present too, so reading it below is valid.
    ASSERT_EQ(grants.has_value(), row.agents.has_value());
    if (!grants) continue;
    std::vector<std::string> agents;
    for (const auto& g : *grants) agents.push_back(g->agent_id.value_or(""));
    EXPECT_EQ(agents, *row.agents);
  }
}

// Audit records: nothing before recording is on; a file's name and folder,
// its space's code.
TEST_P(QKNetWorkListingTest, AuditRecordsNameTheFileAndItsSpace) {
  // Recording is a switch of the whole process, and this file never turns it off again. The part
  // before it is on can run only if no earlier test, nor this one in the other edition, has turned
  // it on.
  if (!QKRecordLogHelper::isSetUp()) {
    bool called = false;
    server().clearRequests();
    QKRecordLogHelper::recordLogWithType(2, fileModel("/Docs/a.txt", "ent", "501"));
    QKRecordLogHelper::recordBatchLogWithType(
        402, 4, 0, {"code"}, [&](bool, const std::shared_ptr<ErrorInfo>&) { called = true; });
    // There is no answer to wait for, so the queue is turned for a fixed time to give a wrong
    // request or completion the chance to appear. Before the set-up the completion is not called
    // at all, so nobody may wait for it.
    qktest::pumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(called);
    EXPECT_EQ(server().requestCount(), 0u);
    QKRecordLogHelper::setUp();
  }
  auto flag = [](std::function<void(std::string)> done) {
    return [done](bool s, const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e)); };
  };
  runCases({
      {"a file of the personal space",
       [&](QKNetWork& f, auto done) {
         // The path is split at its last "/": "/Reports/2024/q1.pdf" gives the name "q1.pdf" as
         // entityStr1 and the folder "/Reports/2024" as entityStr2. The space "self" goes out as
         // pathType "2", and the 7 is the action.
         f.recordLoggingWithFileModel(fileModel("/Reports/2024/q1.pdf", "self", "530", "9"), 7,
                                      flag(done));
       },
       "log.logging",
       Params{{"category", "0"},
              {"action", "7"},
              {"pathType", "2"},
              {"entityStr1", "q1.pdf"},
              {"entityStr2", "/Reports/2024"},
              {"entityStr3", ""},
              {"neid", "530"},
              {"nsid", "9"}},
       "YES"},
      {"a file at the top of an archive preview",
       [&](QKNetWork& f, auto done) {
         // For a file at the top the folder is "/", not an empty text. The path type "extract"
         // goes out as the code "0".
         f.recordLoggingWithFileModel(fileModel("/q1.pdf", "extract", "531", "9"), 7, flag(done));
       },
       "log.logging",
       Params{{"category", "0"},
              {"action", "7"},
              {"pathType", "0"},
              {"entityStr1", "q1.pdf"},
              {"entityStr2", "/"},
              {"entityStr3", ""},
              {"neid", "531"},
              {"nsid", "9"}},
       "YES"},
      {"a batch record without entities sends none",
       [&](QKNetWork& f, auto done) {
         // The facade takes the category first and the action second. With no entities the
         // entityStr1[] key is left out, while neid and nsid are still sent empty.
         f.recordBatchLoggingWithCategory(4, 402, 0, {}, flag(done));
       },
       "log.batch_logging",
       Params{{"category", "4"}, {"action", "402"}, {"pathType", "0"}, {"neid", ""}, {"nsid", ""}},
       "YES"},
      {"the helper's batch record: the action first, then the category",
       [&](QKNetWork&, auto done) {
         // The helper takes the two numbers the other way round from the facade, yet the same
         // category 4 and action 402 must arrive. Each entity travels as a pair of its own, so the
         // comma in "c,2" does not split it.
         QKRecordLogHelper::recordBatchLogWithType(402, 4, 0, {"c1", "c,2"}, flag(done));
       },
       "log.batch_logging",
       Params{{"category", "4"},
              {"action", "402"},
              {"pathType", "0"},
              {"entityStr1[]", "c,2"},  // the last of its pairs (c1, then c,2)
              {"neid", ""},
              {"nsid", ""}},
       "YES"},
  });
}

// Folder creation, batch copy and move, the single move and the delete: the
// documents they send and what the server's refusals give.
TEST_P(QKNetWorkListingTest, FileOperationsSendTheirDocumentsAndReportTheServersRefusals) {
  // locked refuses writes, sub already holds an a.txt so that a copy into it collides, and dest is
  // empty so that the move has somewhere to go.
  addFiles({{"/Docs/locked", {{"neid", "540"}, {"is_dir", true}, {"read_only", true}}},
            {"/Docs/sub/a.txt", {{"neid", "541"}}},
            {"/Docs/dest", {{"neid", "542"}, {"is_dir", true}}}});
  auto flag = [](std::function<void(std::string)> done) {
    return [done](bool s, const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e)); };
  };
  auto entryText = [](std::function<void(std::string)> done) {
    return [done](const std::shared_ptr<EntryResponse>& reply) {
      if (!reply) return done("nil");
      if (reply->errorInfo) return done("error " + errorText(reply->errorInfo));
      done(reply->entry->path.value_or("?"));
    };
  };
  const FileModel a = fileModel("/Docs/a.txt", "ent", "501");
  a->fileVersion = "r3";
  const FileModel sub = fileModel("/Docs/sub", "ent", "503");
  // A second model of the same folder, because taking the space off sub itself would change the
  // cases that use it later.
  const FileModel noSpace = fileModel("/Docs/sub", "ent", "503");
  noSpace->nsid.reset();
  const FileModel locked = fileModel("/Docs/locked", "ent", "540");
  // Parses the document of the last request without exceptions: a text that is no JSON gives a
  // discarded value, which the is_object check below then catches. It reads the last request only,
  // so it must be called before the next operation.
  auto document = [&] {
    auto last = server().lastRequest();
    return last ? Json::parse(last->parameter("json").value_or(""), nullptr, false) : Json();
  };

  // A copy of one file carries its revision; a destination without space
  // sends it empty.
  EXPECT_EQ(run([&](auto done) { facade_->copyFileModels({a}, noSpace, flag(done)); }),
            "NO file exists");
  Json sent = document();
  ASSERT_TRUE(sent.is_object());
  ASSERT_EQ(sent["from"].size(), 1u);
  EXPECT_EQ(sent["from"][0]["rev"], "r3");
  EXPECT_EQ(sent["from"][0]["root"], "datahalvex");
  EXPECT_EQ(sent["to"]["nsid"], "");
  EXPECT_FALSE(sent["to"].contains("rev"));

  runCases({
      {"a copy the server refuses for one item reports that item",
       [&](QKNetWork& f, auto done) {
         // Two items fail or succeed as one operation: the completion is called once, with a
         // single flag and a single error. The destination is the folder that may not be written
         // to.
         f.copyFileModels({a, fileModel("/Docs/none.txt", "ent", "9")}, locked, flag(done));
       },
       "fileops.batch_copy",
       {},
       "NO permission denied",
       true},
      {"no items: at once",
       [&](QKNetWork& f, auto done) { f.copyFileModels({}, sub, flag(done)); },
       "",
       {},
       "NO"},
      {"no destination: at once",
       [&](QKNetWork& f, auto done) { f.moveFileModels({a}, nullptr, true, flag(done)); },
       "",
       {},
       "NO"},
      {"a folder into itself",
       [&](QKNetWork& f, auto done) { f.moveFileModels({sub}, sub, false, flag(done)); },
       "fileops.batch_move",
       {},
       "NO invalid destination",
       true},
  });
  // A move sends no revision, and the flag.
  EXPECT_EQ(run([&](auto done) {
              // The move goes to dest and not to sub, where an a.txt already exists. The true
              // before the completion is the flag that arrives in the document as the text "true".
              facade_->moveFileModels({a}, fileModel("/Docs/dest", "ent", "542"), true, flag(done));
            }),
            "YES");
  sent = document();
  EXPECT_FALSE(sent["from"][0].contains("rev"));
  EXPECT_EQ(sent["ignore_share"], "true");
  // The server's tree confirms that this was a move and not a copy. From here on /Docs/a.txt is
  // gone, so the cases below work on the other a.txt, the one in sub.
  EXPECT_TRUE(file("/Docs/a.txt").is_null());
  EXPECT_TRUE(file("/Docs/dest/a.txt").is_object());

  // A reply that is no JSON object is a parse error, not an empty success.
  server().injectFault("/v2/fileops/batch_copy", RefFault::withStatus(200, Body::NotJSON));
  EXPECT_NE(run([&](auto done) {
              facade_->copyFileModels({sub}, fileModel("/", "ent", "1"), flag(done));
            }),
            "YES");

  // The private deployment's folder creation.
  std::vector<Case> folders = {
      {"a new folder: the path trimmed, is_update false",
       [&](QKNetWork& f, auto done) {
         // The spaces and the line break around the path are cut off before it is sent as
         // targetPath. nsid and pid are sent because they are given; the next two cases leave them
         // out and expect no such keys.
         f.newFolderWithPathType(
             {.file = {.path = " /Docs/New \n", .pathType = "ent", .nsid = "7"}, .pid = "500"},
             entryText(done));
       },
       "fileops.create_folder",
       Params{{"path_type", "ent"},
              {"nsid", "7"},
              {"pid", "500"},
              {"targetPath", "/Docs/New"},
              {"is_update", "false"}},
       "/Docs/New"},
      {"a folder whose name exists",
       [&](QKNetWork& f, auto done) {
         // Relies on the case before having created the folder. The server's refusal arrives as a
         // reply with an error, not as nil.
         f.newFolderWithPathType({.file = {.path = "/Docs/New", .pathType = "ent"}},
                                 entryText(done));
       },
       "fileops.create_folder",
       Params{{"path_type", "ent"}, {"targetPath", "/Docs/New"}, {"is_update", "false"}},
       "error file exists"},
      {"a folder under a missing parent",
       [&](QKNetWork& f, auto done) {
         f.newFolderWithPathType({.file = {.path = "/Nowhere/New", .pathType = "ent"}},
                                 entryText(done));
       },
       "fileops.create_folder",
       Params{{"path_type", "ent"}, {"targetPath", "/Nowhere/New"}, {"is_update", "false"}},
       "error file not found"},
  };
  // The public cloud's, in a data centre.
  std::vector<Case> foldersInDataCentres = {
      {"a new folder in the data centre chosen",
       [&](QKNetWork& f, auto done) {
         // Here too the path is cleaned of the space and the line break, as the reply shows, but
         // it is not among the parameters. The data centre goes out as dc_id.
         f.newFolderWithPathTypeNeidDcId(
             {.file = {.path = " /Docs/Hybrid \n", .pathType = "ent", .from = "", .prefixNeid = "", .neid = "500"},
              .dcId = "dc7"},
             entryText(done));
       },
       "fileops.create_folder",
       Params{{"path_type", "ent"}, {"from", ""}, {"prefix_neid", ""}, {"neid", "500"}, {"dc_id", "dc7"}},
       "/Docs/Hybrid"},
      {"no data centre: no dc_id",
       [&](QKNetWork& f, auto done) {
         // An empty data centre means no dc_id key. A prefix that is not given has no key either,
         // but from is sent empty even without a value, and in the next case so is neid.
         f.newFolderWithPathTypeNeidDcId({.file = {.path = "/Docs/Plain", .pathType = "ent", .neid = "500"}, .dcId = ""},
                                 entryText(done));
       },
       "fileops.create_folder",
       Params{{"path_type", "ent"}, {"from", ""}, {"neid", "500"}},
       "/Docs/Plain"},
      {"a folder whose name exists",
       [&](QKNetWork& f, auto done) {
         f.newFolderWithPathTypeNeidDcId({.file = {.path = "/Docs/Plain", .pathType = "ent"}, .dcId = ""},
                                 entryText(done));
       },
       "fileops.create_folder",
       Params{{"path_type", "ent"}, {"from", ""}, {"neid", ""}},
       "error file exists"},
  };
  // Both tables are built in either edition, but only the one that fits is run, because the two
  // creation calls send different parameters.
  runCases(isPrivate() ? folders : foldersInDataCentres);
  runCases({
      {"a rename by the single move",
       [&](QKNetWork& f, auto done) {
         // Renames and moves in one step, from a.txt in sub to b.txt in /Docs. Values not given go
         // out as empty keys, and ignore_share as "false". The destination has no neid key, since
         // no entry exists there yet.
         f.moveWithSrcPathType(
             {.source = {.path = "/Docs/sub/a.txt", .pathType = "ent", .neid = "501", .nsid = "7"},
              .destination = {.path = "/Docs/b.txt", .pathType = "ent", .nsid = "7"}},
             entryText(done));
       },
       "fileops.move",
       Params{{"root", "datahalvex"},
              {"from_path", "/Docs/sub/a.txt"},
              {"from_path_type", "ent"},
              {"from_from", ""},
              {"from_neid", "501"},
              {"from_prefix_neid", ""},
              {"to_path", "/Docs/b.txt"},
              {"to_path_type", "ent"},
              {"to_from", ""},
              {"to_prefix_neid", ""},
              {"ignore_share", "false"},
              {"from_nsid", "7"},
              {"to_nsid", "7"}},
       "/Docs/b.txt"},
      {"the delete",
       [&](QKNetWork& f, auto done) {
         // Deletes the file that the case before has just made. The path is not a parameter, and a
         // prefix of none leaves its key out, while the empty from is sent.
         f.deleteFilePathType("ent", "/Docs/b.txt", "", std::nullopt, true, entryText(done));
       },
       "fileops.delete", Params{{"path_type", "ent"}, {"from", ""}, {"ignore_share", "true"}},
       "/Docs/b.txt"},
      {"no right to delete",
       [&](QKNetWork& f, auto done) {
         f.deleteFilePathType("ent", "/Docs/locked", "", std::nullopt, false, entryText(done));
       },
       "fileops.delete", Params{{"path_type", "ent"}, {"from", ""}, {"ignore_share", "false"}},
       "error permission denied"},
  });
  // Deleting marks the entry and keeps it in the tree, so the check reads the mark and not the
  // absence of the path.
  EXPECT_TRUE(file("/Docs/b.txt").value("is_deleted", false));
  setOnline(false);
  server().clearRequests();
  EXPECT_EQ(run([&](auto done) {
              facade_->deleteFilePathType("ent", "/Docs/sub", "", std::nullopt, false,
                                          entryText(done));
            }),
            "nil");
  EXPECT_EQ(server().requestCount(), 0u);
}

// The upload checks: one request per file type, one refusal fails the
// whole check, an approval destination does not.
TEST_P(QKNetWorkListingTest, TheUploadCheckAsksOncePerFileType) {
  // Tells the server to refuse files of the type exe and to treat /Approve as a folder where
  // uploads need approval.
  server().setState(qktest::kRefUploadDeniedTypesKey, Json::array({"exe"}));
  server().setState(qktest::kRefUploadApprovalFoldersKey, Json::array({"/Approve"}));
  auto flag = [](std::function<void(std::string)> done) {
    return [done](bool s, const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e)); };
  };
  const QKFileRef docs = {
      .path = "/Docs", .pathType = "ent", .from = "", .prefixNeid = "", .nsid = "7"};
  struct Row {
    const char* name;
    QKNetWork::CloudSpaceCheck check;
    // The file types the server must have been asked about, one request for each. They are
    // compared as multisets: the order of the requests does not matter, but a type asked twice or
    // never does.
    std::vector<std::string> typesSent;
    std::string expected;
  };
  // In the first row all three types are asked although one is refused, so a refusal does not
  // spare the others. The completion is still called once, with the error of the type refused.
  const std::vector<Row> rows = {
      {"three types, one refused",
       {.fileSize = 30, .target = docs, .fileTypes = {"txt", "exe", "pdf"}},
       {"txt", "exe", "pdf"},
       "NO file type not permitted"},
      {"no types: one request with the empty type", {.fileSize = 30, .target = docs}, {""}, "YES"},
      {"an approval destination permits",
       {.fileSize = 30, .target = {.path = "/Approve", .pathType = "ent"}, .fileTypes = {"txt"}},
       {"txt"},
       "YES"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    server().clearRequests();
    EXPECT_EQ(run([&](auto done) { facade_->checkCloudSpaceWithFileSize(row.check, flag(done)); }),
              row.expected);
    std::multiset<std::string> types;
    for (const auto& request : server().requests()) {
      EXPECT_EQ(request.endpoint, "fileops.auth_upload");
      // Each request carries the whole size of 30; it is not divided among the types.
      EXPECT_EQ(request.parameter("bytes"), "30");
      types.insert(request.parameter("file_type").value_or("<none>"));
    }
    EXPECT_EQ(types, std::multiset<std::string>(row.typesSent.begin(), row.typesSent.end()));
  }
  // The limit is now 10, below the 30 bytes asked for, so the check is refused. It is set only
  // here because the rows above ask for 30 bytes too. This overload takes the values one by one
  // and also hands the server's reply to its completion.
  server().setState(qktest::kRefUploadQuotaKey, 10);
  EXPECT_EQ(run([&](auto done) {
              facade_->checkCloudSpaceWithFileSize(
                  30, "/Docs", "ent", std::nullopt, std::nullopt,
                  [done](const std::shared_ptr<EntryResponse>& reply, bool permitted) {
                    done(std::string(permitted ? "YES " : "NO ") +
                         (reply ? errorText(reply->errorInfo) : "nil"));
                  });
            }),
            "NO space not enough");
}

// Versions, templates and file references.
TEST_P(QKNetWorkListingTest, VersionsTemplatesAndReferences) {
  // Gives a.txt an older version besides its current one, so that a version list has two items
  // whose order can be seen.
  server().updateState("files", [](Json& files) {
    files["/Docs/a.txt"]["rev_index"] = 2;
    files["/Docs/a.txt"]["history"] =
        Json::array({{{"rev", "r1"}, {"rev_index", 1}, {"neid", "501"}}});
    return Json();
  });
  // A missing list reads "none" and an empty one "0", so a reply without versions can be told from
  // one whose list was not read.
  auto revisionsText = [](std::function<void(std::string)> done) {
    return [done](const std::shared_ptr<RevisionResponse>& reply) {
      if (!reply) return done("nil");
      if (reply->errorInfo) return done("error " + errorText(reply->errorInfo));
      if (!reply->revisions) return done("none");
      std::string text = std::to_string(reply->revisions->size());
      for (const auto& r : *reply->revisions) text += " " + r->version.value_or("?");
      done(text);
    };
  };
  auto modelText = [](std::function<void(std::string)> done) {
    return [done](bool success, const std::shared_ptr<ErrorInfo>& error, const FileModel& model) {
      done(flagText(success, error) + " " + pathOf(model));
    };
  };
  auto templete = std::make_shared<QKFileTemplete>();
  templete->templeteId = "t1";
  FileModel docs = fileModel("/Docs", "ent", "500");
  // The template call takes its region from the folder's model; this 3 is the regionId expected
  // below.
  docs->region_id = "3";
  FileModel noSpace = fileModel("/Docs/a.txt", "ent", "501");
  noSpace->nsid.reset();
  // Filled by the completion of the last case and read after runCases, so it has to live outside
  // the table.
  std::string url;
  runCases({
      {"a page of versions of a file without space sends no nsid",
       [&](QKNetWork& f, auto done) {
         f.listRevisionsWithFileModel(noSpace, 0, 10, revisionsText(done));
       },
       "revisions_for_page", Params{{"neid", "501"}, {"page_num", "0"}, {"num_each_page", "10"}},
       // The paged list is the private deployment's; the public cloud reads
       // only a list as its versions.
       isPrivate() ? "2 v2 v1" : "0"},
      {"the older list of an entry without path type asks \"self\"",
       [&](QKNetWork& f, auto done) {
         // The entry has no path type, and the request must carry one, so "self" is sent. The two
         // editions list the versions in opposite order, the newest first in the private one.
         f.revisionList({.file = {.path = "/Docs/a.txt", .neid = "501"}}, revisionsText(done));
       },
       "revisions",
       Params{{"path_type", "self"}, {"from", ""}, {"prefix_neid", ""}, {"neid", "501"}},
       isPrivate() ? "2 v2 v1" : "2 v1 v2"},
      {"setting a milestone; the comment never goes",
       [&](QKNetWork& f, auto done) {
         // The caller passes a comment, and no key for it is expected. A milestone of true goes
         // out as "1" and its description as it is.
         f.updateVersion(
             {.rev = "r1", .neid = "501", .milestone = true, .milestoneDesc = "m", .comment = "c"},
             [done](const std::shared_ptr<HttpResponse>& r) {
               done(r && !r->errorInfo ? "YES" : "NO");
             });
       },
       "revisions.update",
       Params{
           {"rev", "r1"}, {"neid", "501"}, {"op", ""}, {"milestone", "1"}, {"milestone_desc", "m"}},
       "YES"},
      {"clearing it",
       [&](QKNetWork& f, auto done) {
         // false is sent as "0" and not left out, because clearing a milestone has to reach the
         // server. The description not given goes as an empty text.
         f.updateVersion({.rev = "r1", .neid = "501", .milestone = false},
                         [done](const std::shared_ptr<HttpResponse>& r) {
                           done(r && !r->errorInfo ? "YES" : "NO");
                         });
       },
       "revisions.update",
       Params{
           {"rev", "r1"}, {"neid", "501"}, {"op", ""}, {"milestone", "0"}, {"milestone_desc", ""}},
       "YES"},
      {"the template categories",
       [&](QKNetWork& f, auto done) {
         // The text shows how many templates the first category holds; an empty list and none both
         // read "none".
         f.listFileTempleteInfosWithRegionId(
             "3", [done](bool s, const std::shared_ptr<ErrorInfo>& e,
                         const std::optional<QKNetWork::TempleteCategories>& list) {
               done(flagText(s, e) + " " +
                    (list && !list->empty() ? std::to_string(list->front()->fileTempletes.size())
                                            : "none"));
             });
       },
       "template.infos", Params{{"regionId", "3"}}, "YES 2"},
      {"a file from a template keeps the name's spaces",
       [&](QKNetWork& f, auto done) {
         // The name is joined to the folder by one "/" and otherwise kept, with the space at its
         // start and the one before ".docx". Paths for new folders, in contrast, are trimmed.
         f.createFileWithName(" a b .docx", templete, docs, modelText(done));
       },
       "template.create_file",
       Params{{"templateid", "t1"},
              {"folderNeid", "500"},
              {"filepath", "/Docs/ a b .docx"},
              {"regionId", "3"}},
       "YES /Docs/ a b .docx"},
      {"a name that reaches another folder: at once",
       [&](QKNetWork& f, auto done) {
         // A name with a "/" in it could lead out of the folder, so it is refused like "..": NO,
         // with neither an error nor a request.
         f.createFileWithName("../x.docx", templete, docs, modelText(done));
       },
       "",
       {},
       "NO nil"},
      {"a reference address",
       [&](QKNetWork& f, auto done) {
         f.fileRefCreate("501", "7",
                         [&url, done](bool s, const std::optional<std::string>& u,
                                      const std::shared_ptr<ErrorInfo>& e) {
                           url = u.value_or("");
                           done(flagText(s, e) + (u ? " url" : " none"));
                         });
       },
       "file_ref.create.short_url", Params{{"neid", "501"}, {"nsid", "7"}}, "YES url"},
  });
  // Takes what follows the last "/" of the address as the code. If no address came, rfind gives
  // npos, and adding 1 makes it 0, so the code is an empty text and the next check fails without
  // an exception here.
  const std::string code = url.substr(url.rfind('/') + 1);
  // The way back: the code taken from the created address must lead to the file with the neid 501
  // again.
  EXPECT_EQ(run([&](auto done) {
              facade_->fileRefCode(
                  code, [done](bool s, const FileModel& m, const std::shared_ptr<ErrorInfo>& e) {
                    done(flagText(s, e) + " " + pathOf(m));
                  });
            }),
            "YES /Docs/a.txt");
  // A reference that fails answers once, with NO.
  server().injectFault("/v2/file_ref/create/short_url", RefFault::withBody(Body::ServiceError));
  EXPECT_EQ(run([&](auto done) {
              facade_->fileRefCreate("501", "7",
                                     [done](bool s, const std::optional<std::string>& u,
                                            const std::shared_ptr<ErrorInfo>& e) {
                                       done(flagText(s, e) + (u ? " url" : " none"));
                                     });
            }),
            "NO server error none");
  // The older list and the restore are gated.
  setOnline(false);
  EXPECT_EQ(run([&](auto done) {
              facade_->revisionList({.file = {.path = "/Docs/a.txt"}}, revisionsText(done));
            }),
            "nil");
}

// A picked image is written as a 1224 x 1632 PNG under its name's base in
// Documents/image, replacing an older file, and that file's size is checked.
TEST_P(QKNetWorkListingTest, APickedImageIsWrittenAsAFixedSizePNGAndItsSizeChecked) {
  const auto folder = platform::AppDirectories::documents() / "image";
  std::filesystem::create_directories(folder);
  {
    // The inner block closes the stream, so the older file is complete on disk before the check
    // replaces it.
    std::ofstream older(folder / "pick.png");
    older << "an older file";
  }
  // At 10 x 20 the image has neither the size nor the proportions of the expected result, so 1224
  // x 1632 can only come from the conversion.
  auto image = QKUnity::createImageColor(platform::UIColor::colorWithRed(1, 0, 0), 10, 20);
  ASSERT_TRUE(image);
  auto check = [&](const std::optional<std::string>& name) {
    return run([&](auto done) {
      facade_->checkUploadWithPhotoImage(
          image, name, "/Docs", "ent",
          [done](const std::shared_ptr<EntryResponse>& reply, bool permitted,
                 const std::optional<std::string>& written) {
            done(std::string(permitted ? "YES " : "NO ") + (reply ? "reply " : "nil ") +
                 written.value_or("none"));
          });
    });
  };
  server().clearRequests();
  // A name with folders in it keeps its last part only.
  EXPECT_EQ(check("../../pick.png"), "YES reply " + (folder / "pick.png").string());
  auto written = platform::UIImage::imageWithContentsOfFile((folder / "pick.png").string());
  ASSERT_TRUE(written);
  // The size is in points, and times the scale it gives pixels. The check thus holds whatever
  // scale the image is read with.
  EXPECT_EQ(written->size().width * written->scale(), 1224);
  EXPECT_EQ(written->size().height * written->scale(), 1632);
  ASSERT_TRUE(server().lastRequest());
  EXPECT_EQ(lastEndpoint(), "fileops.auth_upload");
  // The size asked about is that of the PNG on disk, not of the picked image, because the PNG is
  // what would be uploaded.
  EXPECT_EQ(received()["bytes"], std::to_string(std::filesystem::file_size(folder / "pick.png")));

  server().clearRequests();
  // A missing name, an empty one, ".." and "a/", whose part after the last "/" is empty, all leave
  // no usable file name. Each is refused with no reply and no file path, and the count below shows
  // that none of the four sent a request.
  for (const std::optional<std::string>& refused :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>(".."), std::optional<std::string>("a/")}) {
    EXPECT_EQ(check(refused), "NO nil none");
  }
  EXPECT_EQ(server().requestCount(), 0u);
}

// Photo-library assets: one check of the sum of their stored sizes; none
// at all is refused at once without a request.
TEST_P(QKNetWorkListingTest, AssetsAreCheckedWithTheSumOfTheirSizes) {
  using platform::ALAsset;
  using platform::ALAssetRepresentation;
  // Only the size matters to these checks; the name is the same for every asset.
  auto asset = [](int64_t size) {
    return std::make_shared<ALAsset>(std::make_shared<ALAssetRepresentation>("a.jpg", size));
  };
  auto check = [&](const std::vector<std::shared_ptr<ALAsset>>& assets,
                   const std::optional<std::string>& path) {
    return run([&](auto done) {
      facade_->checkUploadAssets(assets, path, "ent",
                                 [done](const std::shared_ptr<EntryResponse>& reply, bool permitted) {
                                   done(std::string(permitted ? "YES " : "NO ") +
                                        (reply ? "reply" : "nil"));
                                 });
    });
  };
  server().clearRequests();
  EXPECT_EQ(check({}, "/Docs"), "NO nil");
  EXPECT_EQ(server().requestCount(), 0u);

  // An asset without stored data counts nothing.
  auto offDevice = std::make_shared<ALAsset>(nullptr);
  // The sizes add up to 1000 + 0 + 24 = 1024, sent in a single request. The asset without data
  // neither stops the check nor makes it fail.
  EXPECT_EQ(check({asset(1000), offDevice, asset(24)}, "/Docs"), "YES reply");
  EXPECT_EQ(lastEndpoint(), "fileops.auth_upload");
  EXPECT_EQ(received()["bytes"], "1024");

  // The server's refusal: the reply, not permitted.
  server().injectFault("", RefFault::withBody(Body::ServiceError));
  // A refusal by the server still hands over its reply, while the refusal without assets gave nil.
  // The path is optional, and the question is asked without one too.
  EXPECT_EQ(check({asset(1)}, std::nullopt), "NO reply");
}

// The two transfers go to the transfer engine's queue as requests of their
// direction; a photo-library upload names its item; without an engine there
// is no task.
struct TransferRequestRecorder final : QKNetWork::TransferQueue {
  // Keeps a copy of every request, so the test can look at them after the calls have returned.
  std::vector<QKNetWork::TransferRequest> queued;
  QKNetWork::OptionalText queueTransfer(const QKNetWork::TransferRequest& request) override {
    // The request is stored before the id is made, so the first transfer is "task-1". The facade
    // must hand this id to its caller unchanged.
    queued.push_back(request);
    return "task-" + std::to_string(queued.size());
  }
  std::string queueOriginalImage(const QKFileListModel&) override { return ""; }
};

TEST(QKNetWorkTransferTest, TransfersGoToTheEnginesSink) {
  auto facade = QKNetWork::shardstance();
  auto recorder = std::make_shared<TransferRequestRecorder>();
  // A reference to the recorder's list, which therefore shows requests queued later. The test
  // holds the recorder itself, so the list lives on after the facade has let the queue go.
  const auto& queued = recorder->queued;
  const qktest::ScopedOverride<std::shared_ptr<QKNetWork::TransferQueue>> queue{
      [facade](auto queue) { return facade->setTransferQueue(std::move(queue)); }, recorder};
  EXPECT_EQ(
      facade->downloadFile({.localPath = "/tmp/a.txt",
                            .remote = {.path = "/Docs/a.txt", .pathType = "ent", .neid = "501"},
                            .revision = "r3",
                            .isDir = false}),
      "task-1");
  // The text given as a local path starts with the marker of a photo-library item. It must end up
  // in localIdentifier, marker included, while the upload of an ordinary path below leaves that
  // field unset.
  EXPECT_EQ(
      facade->uploadFile("kVantorDoredaLocalIdentifier:ABC", "/Docs", "ent", "", "", std::nullopt),
      "task-2");
  EXPECT_EQ(facade->uploadFile("/tmp/b.txt", "/Docs", "ent", "", "", "r1"), "task-3");
  ASSERT_EQ(queued.size(), 3u);
  // The direction is 1 for a download and 0 for an upload. For the download the local path is the
  // target, so it is expected in downloadPath.
  EXPECT_EQ(queued[0].direction, 1);
  EXPECT_EQ(queued[0].downloadPath, "/tmp/a.txt");
  EXPECT_EQ(queued[0].rev, "r3");
  EXPECT_EQ(queued[0].neid, "501");
  EXPECT_EQ(queued[1].direction, 0);
  EXPECT_EQ(queued[1].localIdentifier, "kVantorDoredaLocalIdentifier:ABC");
  EXPECT_FALSE(queued[2].localIdentifier);
  EXPECT_EQ(queued[2].localPath, "/tmp/b.txt");
  // Takes the engine away in the middle of the test. The upload must then return no id at all, not
  // an empty one, so that a caller can see that nothing was queued.
  QKNetWork::shardstance()->setTransferQueue(nullptr);
  EXPECT_EQ(facade->uploadFile("/tmp/b.txt", "/Docs", "ent", "", "", "r1"), std::nullopt);
}

// The ways in which every operation is made to fail. The trace prints the value as a number, from
// 0 for offline to 4 for dropped, so the order here is the key to reading a failure message.
enum class Variant { offline, errorReply, notJSON, wrongTypes, dropped };

// Every family's operations answer once, on the main thread, and never as a
// success, whatever goes wrong: no network, the server's error, a reply that
// is no JSON, one of the wrong JSON types, a dropped connection. The gated
// ones send nothing offline.
TEST_P(QKNetWorkListingTest, EveryOperationAnswersOnceAndFailsOnEveryFault) {
  // An audit record sent before recording is on may never be answered, and the wait for its answer
  // would fail. This test can run before the one that turns recording on, so it does so itself.
  if (!QKRecordLogHelper::isSetUp()) QKRecordLogHelper::setUp();
  auto flag = [](std::function<void(std::string)> done) {
    return [done](bool s, const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e)); };
  };
  auto model = [](std::function<void(std::string)> done) {
    return [done](bool s, const std::shared_ptr<ErrorInfo>& e, const FileModel& m) {
      done(flagText(s, e) + (m ? " model" : ""));
    };
  };
  auto templete = std::make_shared<QKFileTemplete>();
  templete->templeteId = "t1";
  struct Operation {
    const char* name;
    const char* path;  // as the server sees it
    // Whether the operation must send nothing offline. The others have to fail offline too, but
    // the number of their requests is not checked.
    bool gated;
    std::function<void(QKNetWork&, std::function<void(std::string)>)> start;
    // Set for operations of the private edition only; the loop below passes over them in the
    // public one.
    bool privateOnly = false;
    // Answers that a body of the wrong types does not fail: they depend on
    // nothing of it but its error, or read anything but a list as none.
    bool bodyFree = false;
  };
  const std::vector<Operation> operations = {
      {"the look-up by neid", "/v2/metadata/datahalvex/root", true,
       [&](QKNetWork& f, auto done) {
         f.requestMetaDataOfFileModel(
             fileModel("/Docs/a.txt", "ent", "501"),
             [done](bool s, const FileModel& m, const std::shared_ptr<ErrorInfo>& e) {
               done(flagText(s, e) + (m ? " model" : ""));
             });
       }},
      {"the look-up by path", "/v2/metadata/datahalvex/Docs/a.txt", true,
       [&](QKNetWork& f, auto done) {
         // This completion is told a model or nothing, so a model counts as success. No error is
         // available to show.
         f.requestMetaDataForFileModel(fileModel("/Docs/a.txt", "ent", "501"),
                                       [done](const FileModel& m) { done(m ? "YES" : "NO"); });
       }},
      {"the synchronisation of one file", "/v2/metadata/datahalvex/root", true,
       [&](QKNetWork& f, auto done) {
         // This completion has no flag and no error. The model passed in has no fileVersion, so a
         // version on the copy proves that the server's fields arrived, which is what counts as
         // success here.
         f.requestSyncFileModel(fileModel("/Docs/a.txt", "ent", "501"), [done](const FileModel& m) {
           // A copy comes back unchanged: no success to report.
           done(m && m->fileState == 0 && !m->deleted && m->fileVersion ? "YES" : "NO");
         });
       }},
      {"the extra metadata of a page", "/v2/extra_metadata", false,
       [&](QKNetWork& f, auto done) {
         // The page comes back in every case, even when the request fails, so its presence proves
         // nothing. Only the error decides between YES and NO.
         f.reqExtraMetaWithDataArray(
             {fileModel("/Docs/a.txt", "ent", "501")},
             [done](const std::shared_ptr<ErrorInfo>& e, const FileModels& page) {
               done(std::string(e ? "NO" : "YES") + " " + std::to_string(page.size()));
             });
       },
       true},
      {"the private search", "/v2/search_fulltext/datahalvex/Docs/", false,
       [&](QKNetWork& f, auto done) {
         f.requestFTSSearchWithKeyword(
             "a", fileModel("/Docs", "ent", "500"), 0, 20, false,
             [done](bool s, const std::shared_ptr<QKSearchResultResponse>&) {
               done(s ? "YES" : "NO");
             });
       },
       true, true},
      {"the folder grants", "/v2/auth/list_by_resource/Docs", false,
       [&](QKNetWork& f, auto done) {
         f.listAuthWithFileModel(
             fileModel("/Docs", "ent", "500"), "", "", false, false,
             [done](bool s, const std::shared_ptr<ErrorInfo>& e,
                    const std::optional<QKNetWork::GrantList>&) { done(flagText(s, e)); });
       },
       true, true},
      {"the batch copy", "/v2/fileops/batch_copy", false,
       [&](QKNetWork& f, auto done) {
         f.copyFileModels({fileModel("/Docs/a.txt", "ent", "501")}, fileModel("/", "ent", "1"),
                          flag(done));
       }},
      {"the upload check", "/v2/fileops/auth_upload/datahalvex/Docs", false,
       [&](QKNetWork& f, auto done) {
         f.checkCloudSpaceWithFileSize(
             {.fileSize = 1, .target = {.path = "/Docs", .pathType = "ent"}}, flag(done));
       },
       false, true},
      {"the template list", "/v2/template/file/infos", false,
       [&](QKNetWork& f, auto done) {
         f.listFileTempleteInfosWithRegionId(
             "3", [done](bool s, const std::shared_ptr<ErrorInfo>& e, const auto&) {
               done(flagText(s, e));
             });
       }},
      {"a file from a template", "/v2/template/file/create_file", false,
       [&](QKNetWork& f, auto done) {
         f.createFileWithName("t.docx", templete, fileModel("/Docs", "ent", "500"), model(done));
       }},
      {"a reference address", "/v2/file_ref/create/short_url", false,
       [&](QKNetWork& f, auto done) {
         f.fileRefCreate("501", "7",
                         [done](bool s, const std::optional<std::string>&,
                                const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e)); });
       }},
      {"an audit record", "/v2/log/logging", false,
       [&](QKNetWork& f, auto done) {
         f.recordLoggingWithFileModel(fileModel("/Docs/a.txt", "ent", "501"), 2, flag(done));
       },
       false, true},
      {"the existence check", "/v2/fileops/fileExists", false,
       [&](QKNetWork& f, auto done) {
         f.requestFileIsExistedWithFileModel(
             fileModel("/Docs/a.txt", "ent", "501"),
             [done](bool ok, const std::shared_ptr<ErrorInfo>& e, bool) { done(flagText(ok, e)); });
       },
       false, true},
      {"the older version list", "/v2/revisions/datahalvex/Docs/a.txt", true,
       [&](QKNetWork& f, auto done) {
         f.revisionList({.file = {.path = "/Docs/a.txt", .pathType = "ent"}},
                        [done](const std::shared_ptr<RevisionResponse>& r) {
                          // An empty list counts as a failure here. A reply of the wrong types
                          // that is read as "no versions" must not pass for a good answer.
                          done(r && !r->errorInfo && r->revisions && !r->revisions->empty() ? "YES" : "NO");
                        });
       }},
  };
  for (Variant variant : {Variant::offline, Variant::errorReply, Variant::notJSON,
                          Variant::wrongTypes, Variant::dropped}) {
    for (const Operation& op : operations) {
      if (op.privateOnly && !isPrivate()) continue;
      SCOPED_TRACE(std::string(op.name) + " / variant " +
                   std::to_string(static_cast<int>(variant)));
      // A fault may be left over if the operation it was meant for never reached the server, so
      // faults are cleared before each run. The requests are cleared too, which makes the offline
      // count that of this operation alone.
      server().clearFaults();
      server().clearRequests();
      setOnline(variant != Variant::offline);
      // A fault is tied to the address of the current operation. Offline needs none, as the flags
      // set above are enough.
      switch (variant) {
        case Variant::offline:
          break;
        case Variant::errorReply:
          server().injectFault(op.path, RefFault::withBody(Body::ServiceError));
          break;
        case Variant::notJSON:
          server().injectFault(op.path, RefFault::withStatus(200, Body::NotJSON));
          break;
        case Variant::wrongTypes:
          server().injectFault(op.path, RefFault::withBody(Body::WrongTypes));
          break;
        case Variant::dropped:
          server().injectFault(op.path, RefFault::dropped());
          break;
      }
      // run() adds its own checks to each combination: one answer, neither none nor two, and that
      // on the main thread.
      const std::string said = run([&](auto done) { op.start(*facade_, done); });
      // The single combination that may succeed: a body of the wrong types, for an operation whose
      // result does not depend on it. It is expected to succeed, not merely allowed to, so a
      // change in that behaviour shows. Only the start of the text is compared, since codes and
      // counts behind it differ.
      if (variant == Variant::wrongTypes && op.bodyFree) {
        EXPECT_EQ(said.substr(0, 3), "YES") << said;
      } else {
        EXPECT_EQ(said.substr(0, 2), "NO") << said;
      }
      if (variant == Variant::offline && op.gated) {
        EXPECT_EQ(server().requestCount(), 0u);
      }
    }
  }
}

// Every request object a facade makes holds the facade's reply makers: the
// process's facade, which the wiring installed, hands folder statistics on
// as their class; a facade of its own on the same session makes them with
// what was installed into it, and that reaches no other facade.
TEST_P(QKNetWorkListingTest, AFacadesRequestObjectsMakeRepliesWithTheFacadesMakers) {
  // Adds nothing to its base. Only its type matters, because the test recognises who made a reply
  // by a cast to it.
  struct OwnReply : HttpResponse {};
  // The session is shared with the process's facade and so is the environment. What differs
  // between the two facades is the makers alone.
  auto own = std::make_shared<QKNetWork>(facade_->signedIn());
  own->setTransportEnvironment(facade_->transportEnvironment());
  // Sends the folder statistics request through a request object of the given facade and names the
  // class of the reply. The two derived classes are tried before the fallback, because every reply
  // is an HttpResponse and the plain case can only be what is left.
  auto madeBy = [](QKNetWork& facade) -> std::string {
    std::shared_ptr<HttpResponse> reply;
    facade.getNewSeverApi()->requestFolderInfoWithFilePath(
        std::string("/Docs"), std::string("ent"), std::string(), std::string(), std::string("500"),
        [&](const std::shared_ptr<HttpResponse>& r) { reply = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return reply != nullptr; }));
    if (std::dynamic_pointer_cast<FolderInfoResponse>(reply)) return "folder statistics";
    if (std::dynamic_pointer_cast<OwnReply>(reply)) return "own";
    return reply && reply->responseObject ? "the response" : "nothing";
  };
  // Both are asked before anything is installed into own. It shares the session yet gives the
  // plain response, so the makers belong to the facade and not to the session.
  EXPECT_EQ(madeBy(*facade_), "folder statistics");
  EXPECT_EQ(madeBy(*own), "the response");

  // A maker gets the plain response and returns an object of its own class. It has to copy the
  // response into that object itself, or the reply would arrive without its content.
  own->replyMakers()->install(QKReplyMakers::kFolderInfoResponse, [](const HttpResponse& r) {
    auto made = std::make_shared<OwnReply>();
    made->setHttpResponse(r);
    return made;
  });
  // Asked again after the change: own now uses its new maker, and the process's facade still uses
  // the one installed by the wiring.
  EXPECT_EQ(madeBy(*own), "own");
  EXPECT_EQ(madeBy(*facade_), "folder statistics");
}

// Runs every TEST_P of the fixture twice, once per edition; isPrivate() tells a test which one it
// is in. The tests written with plain TEST need no server and run once.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKNetWorkListingTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace listing_test
