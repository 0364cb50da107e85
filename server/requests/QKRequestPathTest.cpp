#include "server/requests/QKRequestPath.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/NSHTTPCookie.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/requests/RequestWireTest.h"

namespace {

TEST(QKRequestPathTest, AppendsAFilePathAsOneComponent) {
  struct Case {
    const char* fixed;
    const char* filePath;
    const char* expected;
  } cases[] = {
      {"/metadata/datahalvex", "/", "/metadata/datahalvex"},
      {"/metadata/datahalvex", "", "/metadata/datahalvex"},
      {"/metadata/datahalvex", "/a/b", "/metadata/datahalvex/a/b"},
      {"/metadata/datahalvex", "a//b/", "/metadata/datahalvex/a/b"},
      {"/metadata/datahalvex/", "//a", "/metadata/datahalvex/a"},
      {"/", "a", "/a"},
      // Dots that are part of a name are names.
      {"/metadata/datahalvex", "/.a/b../.../c.d", "/metadata/datahalvex/.a/b../.../c.d"},
  };
  for (const auto& c : cases) {
    const auto path = QKRequestPath(c.fixed).appendingFilePath(c.filePath);
    EXPECT_FALSE(path.refused()) << c.filePath;
    EXPECT_EQ(path.text(true), c.expected) << c.fixed << " + " << c.filePath;
  }
}

// The one rule for every text a caller puts into a URL path.
TEST(QKRequestPathTest, RefusesTextsThatLeaveTheirSegments) {
  struct Case {
    const char* text;
    bool asSegment;  // its own segment, not a file path
    bool refused;
  } cases[] = {
      {"/Documents/../../../../user/logout", false, true},
      {"/a/./b", false, true},
      {"..", false, true},
      {"/a/..", false, true},
      {"/a\\..\\..\\user", false, true},
      {"/a b/c#d?e%2F..", false, false},
      {"", false, false},
      {"42", true, false},
      {"", true, false},
      {"..", true, true},
      {".", true, true},
      {"4/../../x", true, true},
      {"a\\b", true, true},
      {"F9?x=1#y", true, false},
      {"%2e%2e", true, false},
  };
  for (const auto& c : cases) {
    const QKRequestPath base = "/v";
    const auto path = c.asSegment ? base.appendingSegment(c.text) : base.appendingFilePath(c.text);
    const auto direct = base.followedByFilePath(c.text);
    EXPECT_EQ(path.refused(), c.refused) << c.text;
    if (!c.asSegment) {
      EXPECT_EQ(direct.refused(), c.refused) << c.text;
    }
  }
  // A refusal sticks to everything built on the path.
  EXPECT_TRUE(QKRequestPath("/a").appendingSegment("..").appendingFixed("/").refused());
}

// Only the callers' texts are encoded, once: by the frame, or by the client
// when it encodes the whole path itself.
TEST(QKRequestPathTest, EncodesTheCallersTextsOnce) {
  const auto path = QKRequestPath("/file/reference").appendingSegment("F9?x=1#y%");
  EXPECT_EQ(path.text(false), "/file/reference/F9%3Fx=1%23y%25");
  EXPECT_EQ(path.text(true), "/file/reference/F9?x=1#y%");
  const auto file = QKRequestPath("/dl_router/datahalvex").followedByFilePath("/a b//c");
  EXPECT_EQ(file.text(false), "/dl_router/datahalvex/a%20b//c");
  EXPECT_EQ(file.text(true), "/dl_router/datahalvex/a b//c");
  EXPECT_EQ(QKRequestPath("/user/get/ability").appendingSegment("").text(false),
            "/user/get/ability/");
}

// Every method that puts a caller's path or id into its URL path, given a
// text that would reach another endpoint: nothing reaches the server, and the
// caller hears why.
class PathRefusalWireTest : public qktest::RequestWireTest {
 protected:
  using json = nlohmann::json;
  using WireCase = qktest::WireCase;
  using WireDone = qktest::WireDone;
  using Text = std::optional<std::string>;

  void SetUp() override {
    RequestWireTest::SetUp();
    signInOnOwnHooks();
  }

  // An asynchronous call's typed reply, as its error.
  template <class Call>
  static qktest::WireCall typed(Call call) {
    return [call](QKNewSeverApi& api, WireDone done) {
      call(api, [done](const auto& reply) { done(qktest::wireTypedError(reply)); });
    };
  }
  // A call that blocks its (background) thread, as its reply's error.
  template <class Call>
  static qktest::WireCall blocking(Call call) {
    return [call](QKNewSeverApi& api, WireDone done) {
      decltype(call(api)) reply;
      std::thread([&] { reply = call(api); }).join();
      done(qktest::wireTypedError(reply));
    };
  }
  // A builder: whether it built a request.
  template <class Call>
  static qktest::WireCall built(Call call) {
    return [call](QKNewSeverApi& api, WireDone done) { done(call(api) ? "built" : "nothing"); };
  }
  // A progress send: its failure's message.
  template <class Call>
  static qktest::WireCall progress(Call call) {
    return [call](QKNewSeverApi& api, WireDone done) {
      auto client = call(
          api, [done](const QKHttpOperation&, const std::optional<Json>&) { done("sent"); },
          [done](const QKHttpOperation&, const platform::Error& error) {
            done(json{{"failure", error.message}});
          });
      EXPECT_FALSE(client);
    };
  }

  static std::vector<WireCase> cases() {
    // Each text would climb to another endpoint, or be no segment of its own.
    const std::string climb = "/Documents/../../../../user/logout";
    const std::string download = "/../../../user/delete";
    const std::string dotted = "/a/./b";
    const json invalid = {{"error", QKNewSeverApi::kInvalidParameterCode}};
    const json failed = {{"failure", QKNewSeverApi::kInvalidParameterCode}};
    const std::vector<std::string> none;
    auto asIs = qktest::wireKey(nullptr);
    auto sendNothing = [](const char* name, qktest::WireCall call, json reply) {
      return WireCase{name, std::move(call), "", "", {}, std::move(reply)};
    };
    return {
        // Files and folders.
        sendNothing("delete", typed([=](auto& api, auto done) {
                      api.deleteFilePathType("self", climb, Text(), Text(), false, done);
                    }),
                    invalid),
        sendNothing("undelete", typed([=](auto& api, auto done) {
                      api.unDeleteFolderPathType("self", dotted, Text(), Text(), done);
                    }),
                    invalid),
        sendNothing("restore", typed([=](auto& api, auto done) {
                      api.restore({.file = {.path = climb, .pathType = "self"}, .rev = "r1"}, done);
                    }),
                    invalid),
        sendNothing("versions",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.revisionList({.file = {.path = climb, .pathType = "self"}}, done);
                        },
                        asIs),
                    invalid),
        sendNothing("versions by page",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.listFileRevisionsWithPath(
                              {.file = {.path = climb, .neid = "1", .nsid = "1"},
                               .pageIndex = 1,
                               .pageSize = 20},
                              done);
                        },
                        asIs),
                    invalid),
        sendNothing("public folder creation", typed([=](auto& api, auto done) {
                      api.newFolderWithPathTypeNeidDcId(
                          {.file = {.path = "/a/../../../user/logout", .pathType = "self"}}, done);
                    }),
                    invalid),
        sendNothing("private folder creation", typed([=](auto& api, auto done) {
                      api.newFolderWithPathTypePidNsid(
                          {.file = {.path = " /../x ", .pathType = "self"}}, done);
                    }),
                    invalid),
        // Listings, statistics, changes and searches.
        sendNothing("listing", typed([=](auto& api, auto done) {
                      api.metaDatawithPathTypeWithPathWithNeid(
                          {.file = {.path = climb, .pathType = "self"}, .list = true, .limit = 10},
                          done);
                    }),
                    invalid),
        sendNothing("file metadata", typed([=](auto& api, auto done) {
                      api.fileMetadataWithPath({.file = {.path = climb, .pathType = "self"},
                                                .listSubFiles = true,
                                                .offset = 0,
                                                .limit = 10},
                                               done);
                    }),
                    invalid),
        sendNothing("whole folder", blocking([=](auto& api) {
                      return api.syncRequestSubEntriesWithFilePathType(
                          {.file = {.path = climb, .pathType = "self"}, .list = true});
                    }),
                    "nothing"),
        sendNothing("folder information",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.getFolderInfo(climb, "self", Text(), Text(), done);
                        },
                        asIs),
                    invalid),
        sendNothing("folder, waiting", blocking([=](auto& api) {
                      return api.getFolder(climb, "self", Text(), Text(), Text());
                    }),
                    "nothing"),
        sendNothing("folder information by path",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.requestFolderInfoWithFilePath(climb, "self", Text(), Text(), Text(),
                                                            done);
                        },
                        asIs),
                    invalid),
        sendNothing("changes", typed([=](auto& api, auto done) {
                      api.deltaWithCursor(Text(), "self", climb, Text(), done);
                    }),
                    invalid),
        sendNothing("search", typed([=](auto& api, auto done) {
                      api.searchWithPathType(
                          {.file = {.path = climb, .pathType = "self"}, .content = "x"}, done);
                    }),
                    invalid),
        sendNothing("full-text search",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.ftsSearchWithQuerry({.query = "x", .file = {.path = climb}}, done);
                        },
                        asIs),
                    invalid),
        // Transfers.
        sendNothing("ranged download", built([=](auto& api) {
                      return api.getdownloadFileRequest(
                          {.file = {.path = download, .pathType = "self"},
                           .fileOffset = 0,
                           .size = 10});
                    }),
                    "nothing"),
        sendNothing("signed download", built([=](auto& api) {
                      return api.getdownloadFileRequest(
                          {.file = {.path = download, .pathType = "self"},
                           .fileOffset = 0,
                           .size = 10},
                          false);
                    }),
                    "nothing"),
        sendNothing("download permission", built([=](auto& api) {
                      return api.getDownloadFilePermissionRequest(download, Text(), Text(), "self",
                                                                  Text(), Text());
                    }),
                    "nothing"),
        sendNothing("packed download", built([=](auto& api) {
                      return api.getPackerDownloadFileRequest(json::object(), download);
                    }),
                    "nothing"),
        sendNothing("commit request", built([=](auto& api) {
                      return api.getCommitReuest({.file = {.path = climb, .pathType = "self"},
                                                  .fileSize = 1,
                                                  .isOverwrite = false,
                                                  .hashArr = none,
                                                  .serverPath = api.host().value_or("")},
                                                 Text());
                    }),
                    "nothing"),
        sendNothing("whole-file request", built([=](auto& api) {
                      return api.getPutFileRequest({.file = {.path = climb, .pathType = "self"},
                                                    .fileContent = std::vector<uint8_t>{1}});
                    }),
                    "nothing"),
        sendNothing("upload authorisation", typed([=](auto& api, auto done) {
                      api.authUpload(climb, "self", Text(), Text(), 1, done);
                    }),
                    invalid),
        sendNothing("upload authorisation with a space", typed([=](auto& api, auto done) {
                      api.authUpload(
                          {.file = {.path = climb, .pathType = "self", .nsid = "1"}, .size = 1},
                          done);
                    }),
                    invalid),
        sendNothing("commit", typed([=](auto& api, auto done) {
                      api.commitWithFileName({.file = {.path = climb, .pathType = "self"},
                                              .fileSize = 1,
                                              .isOverwrite = false,
                                              .hashArr = none,
                                              .serverPath = api.host().value_or("")},
                                             done);
                    }),
                    invalid),
        sendNothing("whole-file upload", typed([=](auto& api, auto done) {
                      api.putFileWithFileName({.file = {.path = climb, .pathType = "self"},
                                               .fileContent = std::vector<uint8_t>{1}},
                                              done);
                    }),
                    invalid),
        sendNothing("download with progress", progress([=](auto& api, auto success, auto failure) {
                      return api.getFileWithFileName(
                          {.file = {.path = download, .pathType = "self"},
                           .fileOffset = 0,
                           .size = 10},
                          success, failure);
                    }),
                    failed),
        sendNothing("version file", blocking([=](auto& api) {
                      return api.versionUpdateWithHost(api.host().value_or(""), "/../user/logout");
                    }),
                    invalid),
        sendNothing("app download", progress([=](auto& api, auto success, auto failure) {
                      return api.downloadVantorhalvexApp(api.host().value_or(""), "/../user/logout",
                                                         nullptr, success, failure);
                    }),
                    failed),
        // Previews and archives.
        sendNothing("leak check of a file",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.checkSingleFileDLPStateWithFileName(
                              {.file = {.path = download, .pathType = "self"}}, done);
                        },
                        asIs),
                    invalid),
        sendNothing("leak check of files",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.checkFilesDLPStateWithJsonString("[]", climb, done);
                        },
                        asIs),
                    invalid),
        sendNothing(
            "archive task",
            qktest::wirePlain(
                [](auto& api, auto done) { api.pkgTaskInfo("../../user/logout", done); }, asIs),
            invalid),
        sendNothing("archive task, waiting",
                    blocking([](auto& api) { return api.requestUnzipTaskInfo(".."); }), invalid),
        // Grants.
        sendNothing("grants",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.listByResource(
                              {.file = {.path = climb, .pathType = "self", .neid = "1"}}, done);
                        },
                        asIs),
                    invalid),
        sendNothing("grant batch",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.batchCreate(
                              {.file = {.path = climb, .pathType = "self", .neid = "1"}}, done);
                        },
                        asIs),
                    invalid),
        sendNothing("private grants",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.listAuthWithFilPath({.file = {.path = climb,
                                                            .pathType = "self",
                                                            .neid = "1",
                                                            .nsid = "1"}},
                                                  done);
                        },
                        asIs),
                    invalid),
        sendNothing("private grant batch",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.batchCreateAuthWithFilPath(
                              {.file = {.path = climb,
                                        .pathType = "self",
                                        .neid = "1",
                                        .nsid = "1"},
                               .entryInfoJson = "[]",
                               .deleteInfoJson = "[]"},
                              done);
                        },
                        asIs),
                    invalid),
        // Share links and file references.
        sendNothing("link creation", typed([=](auto& api, auto done) {
                      api.createDeliveryPathType(
                          {.file = {.path = climb, .pathType = "self"}, .mode = "r"}, done);
                    }),
                    invalid),
        sendNothing("link deletion", typed([=](auto& api, auto done) {
                      api.deleteDeliveryPathType("self", climb, Text(), Text(), done);
                    }),
                    invalid),
        sendNothing("links of a path", typed([=](auto& api, auto done) {
                      api.getDeliveryInfo(climb, "self", Text(), Text(), done);
                    }),
                    invalid),
        sendNothing("private links of a path", typed([=](auto& api, auto done) {
                      api.deliveryListOfFileModelWithNeid(
                          {.path = climb, .pathType = "self", .nsid = "1"}, done);
                    }),
                    invalid),
        sendNothing("private link creation", typed([=](auto& api, auto done) {
                      api.createAnDeliveryWithFilePath(
                          {.file = {.path = climb, .pathType = "self", .neid = "43", .nsid = "1"},
                           .mode = "r"},
                          done);
                    }),
                    invalid),
        sendNothing("link existence",
                    qktest::wirePlain(
                        [=](auto& api, auto done) {
                          api.deliveryExistWithFilePath(climb, "43", "1", done);
                        },
                        asIs),
                    invalid),
        sendNothing("link information", typed([](auto& api, auto done) {
                      api.deliveryInfoWithDeliveryId("4/../../x", "1", "2", done);
                    }),
                    invalid),
        sendNothing(
            "pasted code",
            qktest::wirePlain(
                [](auto& api, auto done) { api.fileRefCode("../../user/logout", done); }, asIs),
            invalid),
        sendNothing(
            "pasted dot code",
            qktest::wirePlain([](auto& api, auto done) { api.fileRefCode("..", done); }, asIs),
            invalid),
        // Users, the QR-code callback, announcements and exchange tasks.
        sendNothing("user by id", blocking([](auto& api) {
                      return api.getUserInfoByUserId("../../user/delete");
                    }),
                    invalid),
        sendNothing("role privileges, waiting", blocking([](auto& api) {
                      return api.syncRequestRolePrivilegesWithUserId(Text(".."));
                    }),
                    invalid),
        sendNothing("role privileges",
                    qktest::wirePlain(
                        [](auto& api, auto done) {
                          api.requestRolePrivilegesWithUserId(Text("1/../../delete"), done);
                        },
                        asIs),
                    invalid),
        sendNothing("QR-code callback", typed([](auto& api, auto done) {
                      api.morvelQrcodeCallback("../../user/logout", Text("c"), done);
                    }),
                    invalid),
        sendNothing("announcement",
                    qktest::wirePair([](auto& api, auto r,
                                        auto f) { api.gongGaoUpdate(Text("..\\..\\user"), r, f); },
                                     asIs),
                    invalid),
        sendNothing("exchange task",
                    qktest::wirePlain(
                        [](auto& api, auto done) { api.exchangeTask(0, Text("."), done); }, asIs),
                    invalid),
    };
  }
};

TEST_P(PathRefusalWireTest, NothingLeavesItsSegment) {
  runWireCases(*api_, cases());
  // Without a session the client encodes nothing, and the frame refuses the same.
  auto bare = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL());
  runWireCases(*bare, cases());
  EXPECT_EQ(server().requestCount(), 0u);
}

// A refused login is not sent and so drops no CSRF cookie.
TEST_P(PathRefusalWireTest, ARefusedLoginKeepsTheCookies) {
  platform::NSHTTPCookieProperties properties;
  properties.name = "S";
  properties.value = "kept";
  properties.domain = "127.0.0.1";
  auto& storage = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
  storage.setCookie(platform::NSHTTPCookie::cookieWithProperties(properties));
  auto refused = qktest::awaitedResult<SessionResponse>(
      [&](auto done) { api_->morvelQrcodeCallback("..", Text("c"), done); });
  ASSERT_TRUE(refused->errorInfo);
  EXPECT_EQ(refused->errorInfo->code, QKNewSeverApi::kInvalidParameterCode);
  bool kept = false;
  for (const auto& cookie : storage.cookies()) {
    if (cookie->name() == "S" && cookie->value() == "kept") {
      kept = true;
      storage.deleteCookie(*cookie);
    }
  }
  EXPECT_TRUE(kept);
  EXPECT_EQ(server().requestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         PathRefusalWireTest,
                         ::testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
