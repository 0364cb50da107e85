#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKAuthoriseModel.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKRecordLogHelper.h"
#include "testing/RunLoop.h"
#include "testing/server/WireTest.h"
#include "testing/wiring/AppSources.h"
#include "ui/screens/QKHUDHelper.h"

namespace listing_test {

using qktest::RefEdition;
using qktest::RefFault;
using FileModel = std::shared_ptr<QKFileListModel>;
using Body = RefFault::Body;

std::string errorText(const std::shared_ptr<ErrorInfo>& error) {
  if (!error) return "";
  if (error->type == ErrorInfo::kNetworkErrorType) return "network";
  return error->code.value_or("?");
}

// "YES", "NO 1006", "NO" (no error): what a flag completion was told.
std::string flagText(bool success, const std::shared_ptr<ErrorInfo>& error) {
  std::string text = success ? "YES" : "NO";
  if (error) text += " " + errorText(error);
  return text;
}

std::string pathOf(const FileModel& model) {
  return model ? model->filePath.value_or("?") : "nil";
}

FileModel fileModel(std::string path, std::string pathType, std::string neid, std::string nsid = "7") {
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
  void SetUp() override {
    WireTest::SetUp();
    qktest::useAppSources<qktest::SourceOwner::configuration, qktest::SourceOwner::facade>();
    saved_ = {facade_->hostUrl(), facade_->fileHostUrl(), facade_->sessionid()};
    session_ = server().openSession("demo");
    facade_->setHostUrl(server().baseURL());
    facade_->setFileHostUrl(server().baseURL());
    facade_->setSessionid(session_.id);
    QKHttpClient::takeCsrfString(session_.csrf);
    setOnline(true);
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    QKHUDHelper::resetToastRecordForTesting();
    addFiles({{"/Docs", {{"neid", "500"}, {"nsid", "7"}, {"is_dir", true}}},
              {"/Docs/a.txt", {{"neid", "501"}, {"nsid", "7"}, {"bytes", 5}, {"rev", "r3"}}},
              {"/Docs/gone.txt", {{"neid", "502"}, {"nsid", "7"}, {"is_deleted", true}}},
              {"/Docs/sub", {{"neid", "503"}, {"nsid", "7"}, {"is_dir", true}}}});
  }

  void TearDown() override {
    platform::SCNetworkReachability::clearDeviceFlags();
    facade_->setHostUrl(saved_[0]);
    facade_->setFileHostUrl(saved_[1]);
    facade_->setSessionid(saved_[2]);
    QKHUDHelper::resetToastRecordForTesting();
    window_.reset();
    platform::UIApplication::resetForTesting();
    WireTest::TearDown();
  }

  static void setOnline(bool online) {
    using Reachability = platform::SCNetworkReachability;
    Reachability::setDeviceFlags(online ? Reachability::kReachable : 0);
  }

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
  Json file(const std::string& path) { return server().state("files").value(path, Json()); }

  // Runs the operation, whose completion says what it was told, and checks
  // that it said it exactly once, on the main thread.
  std::string run(const std::function<void(std::function<void(std::string)>)>& start) {
    auto said = std::make_shared<std::vector<std::string>>();
    auto onMain = std::make_shared<bool>(true);
    start([said, onMain](std::string what) {
      *onMain = *onMain && platform::isMainThread();
      said->push_back(std::move(what));
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return !said->empty(); }));
    qktest::pumpUntilIdle();
    EXPECT_EQ(said->size(), 1u) << (said->empty() ? "" : said->front());
    EXPECT_TRUE(*onMain);
    return said->empty() ? "<none>" : said->front();
  }

  // What the server last received ("S" left out), and the endpoint.
  std::string lastEndpoint() {
    auto last = server().lastRequest();
    return last ? last->endpoint : "";
  }

  // One request: what it must send and what its completion must be told.
  struct Case {
    const char* name;
    std::function<void(QKNetWork&, std::function<void(std::string)>)> start;
    const char* endpoint;  // "" for none sent
    qktest::SessionParams params;
    std::string expected;
  };

  void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      server().clearRequests();
      const std::string said = run([&](auto done) { c.start(*facade_, done); });
      EXPECT_EQ(said, c.expected);
      if (std::string(c.endpoint).empty()) {
        EXPECT_EQ(server().requestCount(), 0u);
        continue;
      }
      EXPECT_EQ(lastEndpoint(), c.endpoint);
      EXPECT_EQ(received(), c.params);
    }
  }

  std::shared_ptr<QKNetWork> facade_ = QKNetWork::shardstance();
  qktest::RefSession session_;

 private:
  std::vector<std::optional<std::string>> saved_;
  std::shared_ptr<platform::UIWindow> window_;
};

using Params = qktest::SessionParams;

// Listings, look-ups, file information and existence checks: the request
// each sends, its parameters by their presence rules, and the typed result.
TEST_P(QKNetWorkListingTest, ListingsAndLookUpsSendTheirParametersAndReadTheirResult) {
  auto entryText = [](std::function<void(std::string)> done) {
    return [done](const std::shared_ptr<EntryResponse>& reply) {
      if (!reply) return done("nil");
      if (reply->errorInfo) return done("error " + errorText(reply->errorInfo));
      std::string text = reply->entry->path && reply->entry->path->is_string()
                             ? reply->entry->path->get<std::string>()
                             : "?";
      if (reply->entry->entryArray) text += " " + std::to_string(reply->entry->entryArray->size());
      done(text);
    };
  };
  auto modelText = [](std::function<void(std::string)> done) {
    return [done](bool success, const std::shared_ptr<ErrorInfo>& error, const FileModel& model) {
      done(flagText(success, error) + " " + pathOf(model));
    };
  };
  const Params limitOneByPath = {{"path_type", "ent"}, {"path", "/Docs/a.txt"},
                                 {"include_deleted", "false"}, {"content_type", ""},
                                 {"with_seed", "false"}, {"list", "true"}, {"limit", "1"},
                                 {"sort", "asc"}, {"orderby", "mtime"}, {"neid", ""}};
  const std::vector<Case> cases = {
      {"the Files tab's page by path",
       [&](QKNetWork& f, auto done) {
         f.metaDatawithPathTypeWithPath({.file = {.path = "/Docs", .pathType = "ent"},
                                         .list = true,
                                         .limit = 50,
                                         .offset = "0",
                                         .sortBy = "asc",
                                         .orderBy = "name"},
                                        entryText(done));
       },
       "metadata", Params{{"path_type", "ent"}, {"path", "/Docs"}, {"include_deleted", "false"},
                          {"content_type", ""}, {"with_seed", "false"}, {"list", "true"},
                          {"limit", "50"}, {"offset", "0"}, {"sort", "asc"}, {"orderby", "name"}},
       "/Docs 2"},
      {"the limit-1 look-up by path: a new model of the entry",
       [&](QKNetWork& f, auto done) {
         f.requestMetaDataForFileModel(fileModel("/Docs/a.txt", "ent", "501"),
                                       [done](const FileModel& m) { done(pathOf(m)); });
       },
       "metadata", limitOneByPath, "/Docs/a.txt"},
      {"the parent of /Docs/a.txt is /Docs in the same space",
       [&](QKNetWork& f, auto done) {
         f.requestParentMetadataWithFileModel(fileModel("/Docs/a.txt", "ent", "501"),
                                              modelText(done));
       },
       "metadata", [&] {
         Params p = limitOneByPath;
         p["path"] = "/Docs";
         return p;
       }(),
       "YES /Docs"},
      {"a parent that is gone: (NO, nil, nil)",
       [&](QKNetWork& f, auto done) {
         f.requestParentMetadataWithFileModel(fileModel("/Gone/a.txt", "ent", "1"), modelText(done));
       },
       "metadata", [&] {
         Params p = limitOneByPath;
         p["path"] = "/Gone";
         return p;
       }(),
       "NO nil"},
      {"the look-up by neid: list NO, the node under root",
       [&](QKNetWork& f, auto done) {
         f.requestMetaDataOfFileModel(
             fileModel("/Docs/a.txt", "ent", "501"),
             [done](bool success, const FileModel& m, const std::shared_ptr<ErrorInfo>& error) {
               done(flagText(success, error) + " " + pathOf(m));
             });
       },
       "metadata", Params{{"path_type", "ent"}, {"neid", "501"}, {"include_deleted", "false"},
                          {"with_seed", "false"}, {"list", "false"}, {"limit", "1"},
                          {"sort", "asc"}, {"orderby", "mtime"}},
       "YES /Docs/a.txt"},
      {"a deleted node by neid: the server's error",
       [&](QKNetWork& f, auto done) {
         f.requestMetadataWithLocalFileModel(fileModel("/Docs/gone.txt", "ent", "502"),
                                             modelText(done));
       },
       "metadata", Params{{"path_type", "ent"}, {"neid", "502"}, {"include_deleted", "false"},
                          {"with_seed", "false"}, {"list", "false"}, {"limit", "1"},
                          {"sort", "asc"}, {"orderby", "mtime"}},
       "NO nameentry_not_exist nil"},
      {"by neid alone",
       [&](QKNetWork& f, auto done) {
         f.requestMetadataWithNeid("503", [done](const FileModel& m) { done(pathOf(m)); });
       },
       "metadata", Params{{"neid", "503"}, {"include_deleted", "false"}, {"with_seed", "false"},
                          {"list", "false"}, {"limit", "1"}, {"sort", "asc"}, {"orderby", "mtime"}},
       "/Docs/sub"},
      {"a nil model: at once, no request",
       [&](QKNetWork& f, auto done) { f.requestMetaDataOfFileModel(nullptr, [done](bool s, const FileModel& m, const std::shared_ptr<ErrorInfo>& e) { done(flagText(s, e) + " " + pathOf(m)); }); },
       "", {}, "NO nil"},
      {"the file service's listing of a model: offset and limit as text, no content type",
       [&](QKNetWork& f, auto done) {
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
       "metadata", Params{{"path_type", "ent"}, {"neid", "500"}, {"nsid", "7"}, {"from", ""},
                          {"prefix_neid", ""}, {"include_deleted", "false"}, {"list", "true"},
                          {"content_type", ""},
                          {"offset", "0"}, {"limit", "10"}, {"sort", "desc"}, {"orderby", "size"}},
       "YES reply"},
      {"folder statistics",
       [&](QKNetWork& f, auto done) {
         f.requestFolderInfoWithFileModel(
             fileModel("/Docs", "ent", "500"),
             [done](bool success, const std::shared_ptr<FolderInfoResponse>& reply,
                    const std::shared_ptr<Folder_Info>& info) {
               done(std::string(success ? "YES" : "NO") + (reply ? " reply " : " nil ") +
                    (info ? std::to_string(info->fileNum) + " files " +
                                std::to_string(info->folderNum) + " folders"
                          : "nil"));
             });
       },
       "info", Params{{"path_type", "ent"}, {"neid", "500"}, {"from", ""}, {"prefix_neid", ""}},
       "YES reply 1 files 1 folders"},
      {"file information: the security level the reply leaves out is 0 and \"-\"",
       [&](QKNetWork& f, auto done) {
         auto model = fileModel("/Docs/a.txt", "ent", "501");
         f.requestFileInfo(model, [done, model](const std::shared_ptr<ErrorInfo>& error) {
           done(errorText(error) + "|" +
                (model->securityLevel ? model->securityLevel->level.value_or("?") + " " +
                                            model->securityLevel->displayName.value_or("?")
                                      : "none"));
         });
       },
       "info", Params{{"neid", "501"}, {"nsid", "7"}, {"path_type", "ent"}, {"uid", ""},
                      {"account_id", ""}, {"from", ""}, {"prefix_neid", ""}},
       "|0 -"},
      {"a free name: the existence check of a name in a folder",
       [&](QKNetWork& f, auto done) {
         f.requestFileIsExistedWithFileName(
             "new.txt", fileModel("/Docs", "ent", "500"),
             [done](bool ok, const std::shared_ptr<ErrorInfo>& error, bool exists) {
               done(flagText(ok, error) + (exists ? " exists" : " absent"));
             });
       },
       "fileops.file_exists", Params{{"path", "/Docs/new.txt"}, {"prefix_neid", ""}, {"nsid", "7"},
                                     {"from", ""}},
       "YES absent"},
      {"a taken name",
       [&](QKNetWork& f, auto done) {
         f.requestFileIsExistedWithFileName(
             "a.txt", fileModel("/Docs/", "ent", "500"),
             [done](bool ok, const std::shared_ptr<ErrorInfo>& error, bool exists) {
               done(flagText(ok, error) + (exists ? " exists" : " absent"));
             });
       },
       "fileops.file_exists", Params{{"path", "/Docs/a.txt"}, {"prefix_neid", ""}, {"nsid", "7"},
                                     {"from", ""}},
       "YES exists"},
  };
  runCases(cases);

  // Names that would reach another folder are refused before a request.
  for (const char* name : {"", "..", ".", "a/b", "../x"}) {
    SCOPED_TRACE(name);
    server().clearRequests();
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

// A folder of 120 entries lists in pages of 50, 50 and 20.
TEST_P(QKNetWorkListingTest, AFolderOf120EntriesPagesBy50) {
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
      facade_->metaDatawithPathTypeWithPath(
          {.file = {.path = "/Big", .pathType = "ent"},
           .list = true,
           .limit = 50,
           .offset = std::to_string(offset),
           .sortBy = "asc",
           .orderBy = "name"},
          [&, done](const std::shared_ptr<EntryResponse>& reply) {
            if (reply && !reply->errorInfo && reply->entry->entryArray) {
              pages.push_back(reply->entry->entryArray->size());
              firsts.push_back(reply->entry->entryArray->front()->path->get<std::string>());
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
  bool answered = false;
  std::shared_ptr<EntryResponse> reply = std::make_shared<EntryResponse>();
  facade_->metaDatawithPathTypeWithPath({.file = {.path = "/Docs", .pathType = "ent"}, .limit = 50},
                                        [&](const std::shared_ptr<EntryResponse>& r) {
                                          answered = true;
                                          reply = r;
                                        });
  EXPECT_TRUE(answered);
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(QKHUDHelper::lastToastMessage().has_value(), true);

  std::string said = run([&](auto done) {
    facade_->copyFileModels({fileModel("/Docs/a.txt", "ent", "501")},
                            fileModel("/Docs/sub", "ent", "503"),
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
  std::atomic<int> ticks{0};
  std::function<void()> tick = [&] {
    ++ticks;
    if (ticks < 1000) platform::DispatchQueue::main().after(std::chrono::milliseconds(20), tick);
  };
  platform::DispatchQueue::main().async(tick);
  std::shared_ptr<EntryResponse> reply = facade_->metaDataWithPathSync("ent", "/Docs/a.txt", "", "");
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->errorInfo);
  EXPECT_GE(ticks.load(), 5);
  ticks = 1000;  // stop ticking

  std::shared_ptr<EntryResponse> fromBackground;
  std::atomic<bool> done{false};
  std::thread background([&] {
    fromBackground = facade_->metaDataWithPathSync("ent", "/Docs/a.txt", "", "");
    done = true;
  });
  EXPECT_TRUE(qktest::pumpUntil([&] { return done.load(); }));
  background.join();
  ASSERT_TRUE(fromBackground);
  EXPECT_EQ(fromBackground->entry->path, Json("/Docs/a.txt"));
  qktest::pumpUntilIdle();
}

// A file is deleted only when the server says so.
TEST_P(QKNetWorkListingTest, AFileIsDeletedOnlyWhenTheServerSaysSo) {
  struct Row {
    const char* name;
    std::function<void()> prepare;
    const char* path;
    bool deleted;
  };
  const std::vector<Row> rows = {
      {"an existing file", [] {}, "/Docs/a.txt", false},
      {"\"source not found\"", [] {}, "/Docs/gone.txt", true},
      {"another space: \"specified path not found\"",
       [&] { addFiles({{"/Docs/self.txt", {{"neid", "510"}, {"path_type", "self"}}}}); },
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
    server().clearFaults();
    setOnline(true);
    row.prepare();
    EXPECT_EQ(facade_->isFileDeleted(row.path, "ent", "", ""), row.deleted);
  }
}

// The blocking folder reads answer nothing on the main thread, and the
// folder's content off it.
TEST_P(QKNetWorkListingTest, TheBlockingFolderReadsRunOffTheMainThread) {
  EXPECT_FALSE(facade_->syncRequestAllSubEntriesWithFilePathType({.path = "/Docs", .pathType = "ent"}));
  std::optional<std::vector<std::shared_ptr<Entry>>> entries;
  std::shared_ptr<Folder_Info> info;
  std::optional<std::vector<std::shared_ptr<Entry>>> missing = std::vector<std::shared_ptr<Entry>>{};
  std::atomic<bool> done{false};
  std::thread background([&] {
    entries = facade_->syncRequestAllSubEntriesWithFilePathType({.path = "/Docs", .pathType = "ent"});
    info = facade_->getFolder({.path = "/Docs", .pathType = "ent"});
    missing = facade_->syncRequestAllSubEntriesWithFilePathType({.path = "/Nowhere", .pathType = "ent"});
    done = true;
  });
  EXPECT_TRUE(qktest::pumpUntil([&] { return done.load(); }));
  background.join();
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 2u);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->fileNum, 1);
  EXPECT_EQ(info->folderNum, 1);
  EXPECT_FALSE(missing);
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNetWorkListingTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace listing_test
