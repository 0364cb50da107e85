#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKTenantCapability.h"
#include "account/session/QKUserInfo.h"
#include "app/config/settings/QKSettingsStore.h"
#include "commonuse/model/QKCommonUseFavoriteFolder.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/ui/QLDocumentConverter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewFloatProtocol.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "server/api/QKNetWork.h"
#include "storage/QKDBShareInfo.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/transfers/UserTransfers.h"
#include "transport/Entry.h"
#include "transport/QKShareCookie.h"
#include "transport/QKTypedResponses.h"

namespace {

using qktest::RefEdition;

constexpr const char* kSecondUser = "bob";
constexpr const char* kSecondPassword = "bob-password";
constexpr const char* kSecondUserId = "20002";
constexpr const char* kKeywordOfA = "salaries of A";
constexpr const char* kLinkedFileOfA = "plan.docx";

// A picture A previewed.
std::shared_ptr<QKFileListModel> sessionEndPicture() {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = "/docs/photo.png";
  file->pathType = "ent";
  file->neid = "p7";
  file->filehash = "h7";
  file->fileVersion = "r7";
  return file;
}

// The link password remembered for the file under the stored user, as the
// link settings look it up; "" for none.
std::string sessionEndLinkPassword() {
  auto helper = QKDBHelper::sharedDBHelper();
  if (!helper) return "no database";
  auto stored = QKDBShareInfo::settings(*helper, QKSettingsStore::shared().loginUserId().value_or(""),
                                        kLinkedFileOfA);
  return stored ? stored->password.value_or("") : "";
}

// An archive A opens with its password.
std::shared_ptr<QKFileListModel> sessionEndArchive() {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = "/docs/archive.zip";
  file->pathType = "ent";
  file->neid = "z2";
  file->nsid = "5";
  return file;
}

// A document A previewed, which the converter turned into pages: where it
// keeps them is named by the document's bytes, as the converter names it.
std::filesystem::path sessionEndConvertedPages() {
  return platform::QLDocumentConverter::cacheFolder() /
         (qk_sha256("A's report").value_or("") + ".pdf");
}
std::filesystem::path sessionEndDocument() {
  return platform::AppDirectories::tmp() / "report-of-A.docx";
}

// A deck A opens while the session ends, and the pages it converts to.
std::filesystem::path sessionEndDeck() {
  return platform::AppDirectories::tmp() / "deck-of-A.pptx";
}
std::filesystem::path sessionEndDeckPages() {
  return platform::QLDocumentConverter::cacheFolder() /
         (qk_sha256("A's slide deck").value_or("") + ".pdf");
}

// A converter that takes as long as the test wants: it converts once a
// file "go" is in its folder, which its sandbox sees.
std::filesystem::path slowConverterFolder() {
  return platform::AppDirectories::tmp() / "slow-converter";
}
std::filesystem::path writeSlowConverter() {
  const auto program = slowConverterFolder() / "program" / "soffice";
  std::filesystem::create_directories(program.parent_path());
  std::ofstream(program) << "#!/bin/sh\n"
                            "case \"$*\" in *--accept=*) exit 1 ;; esac\n"
                            "while [ ! -e '"
                         << (slowConverterFolder() / "go").string()
                         << "' ]; do sleep 0.05; done\n"
                            "while [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && out=$2; shift; done\n"
                            "printf '%%PDF-1.4 pages of the deck' > \"$out/document.pdf\"\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  return program;
}

// Whether a conversion has begun: it has a folder among the runs.
bool aConversionRuns() {
  std::error_code error;
  for (std::filesystem::directory_iterator it(platform::QLDocumentConverter::cacheFolder() / "runs",
                                              error),
       end;
       !error && it != end; it.increment(error)) {
    if (it->is_directory(error)) return true;
  }
  return false;
}

// One user's state ends with their session. A signs in through the facade's
// login and leaves what the facade keeps of a user; A logs out; B signs in on
// the same home: nothing of A shows, and no request B sends carries it.
class QKSessionEndTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().addAccount({kSecondUser, kSecondPassword, kSecondUserId, "1", "Bob"});
    facade_->dispose();
    QKSettingsStore::shared().cleanSearchKeywords();
    // A document is never converted here: only a cached PDF answers.
    platform::QLDocumentConverter::setConverterProgram("/nonexistent/soffice");
  }
  void TearDown() override {
    platform::QLDocumentConverter::setConverterProgram(std::nullopt);
    std::error_code error;
    std::filesystem::remove(sessionEndConvertedPages(), error);
    std::filesystem::remove(sessionEndDocument(), error);
    std::filesystem::remove(sessionEndDeck(), error);
    std::filesystem::remove(sessionEndDeckPages(), error);
    std::filesystem::remove_all(slowConverterFolder(), error);
    QKSettingsStore::shared().cleanSearchKeywords();
    QKSettingsStore::shared().removeLoginUserId();
    QKLoginUserState::sharedInstance().userConfig.reset();
    QKLoginUserState::sharedInstance().accountAuthStatus = false;
    QKLoginModel::shardStance().isLogin.reset();
    FacadeWireTest::TearDown();
  }

  // Signs in and waits for the requests the login starts without waiting.
  std::string signIn(const std::string& user, const std::string& password) {
    bool done = false;
    bool succeeded = false;
    facade_->loginWithLoginKey(
        user, password, QKNetWork::kLoginTypeAccount, false,
        [&](bool success, const std::optional<std::string>&, const std::optional<std::string>&,
            long, const std::shared_ptr<SessionResponse>&) {
          done = true;
          succeeded = success;
        });
    EXPECT_TRUE(qktest::pumpUntil([&] { return done; }));
    EXPECT_TRUE(succeeded) << user;
    // The login service stores the signed-in user after the facade's login,
    // as the user manager does; what is kept per user is kept under it.
    QKSettingsStore::shared().setLoginUserId(facade_->getNewSeverApi()->currentUserId());
    EXPECT_TRUE(qktest::pumpUntil([&] {
      return !server().requestsTo("/v2/config/get").empty() &&
             !server().requestsTo("/v2/account/info/get").empty();
    }));
    qktest::pumpUntilIdle();
    server().clearRequests();
    return facade_->sessionid().value_or("");
  }

  // The password the archive's listing posts, as B would list it; "" for
  // none.
  std::string archivePasswordPosted(const std::string& address) {
    Json params = Json::object();
    params["neid"] = "z2";
    params["nsid"] = "5";
    params["path_type"] = "ent";
    const std::string base = address.substr(0, address.find('?'));
    auto facade = facade_;
    if (!qktest::finishWithin(std::chrono::seconds(20), {[facade, base, params] {
                                (void)facade->syncRequestSubfilesInPackageWithUrlString(base, params);
                              }})) {
      return "no listing";
    }
    auto last = server().lastRequest();
    return last ? last->parameter("password").value_or("") : "no listing";
  }

  // Whether a request to the path went to the server with the current
  // session: "" when it did. Nothing kept of another user answers in its
  // place.
  std::string askedWithThisSession(const std::string& pathPart) {
    for (const auto& sent : server().requests()) {
      if (sent.path.find(pathPart) == std::string::npos) continue;
      const auto id = sent.cookie(QKShareCookie::kSessionIdKey);
      return id == facade_->sessionid() ? "" : "asked with " + id.value_or("no session");
    }
    return "answered without asking the server";
  }

  // Lists the folder as the Files tab asks for it; the names of its rows.
  std::string listFolder(const std::string& path, std::vector<std::string>* names) {
    server().clearRequests();
    bool done = false;
    QKNetWork::FolderListing listing{
        .file =
            QKFileRef{.path = path, .pathType = "ent", .from = "", .prefixNeid = "", .neid = ""},
        .list = true,
        .limit = 100,
        .offset = "0",
        .sortBy = "asc",
        .orderBy = "name"};
    facade_->metaDatawithPathTypeWithPath(
        listing, [&](const std::shared_ptr<EntryResponse>& reply) {
          done = true;
          if (!reply || reply->errorInfo || !names) return;
          for (const auto& row :
               reply->entry->entryArray.value_or(std::vector<std::shared_ptr<Entry>>{})) {
            if (row) names->push_back(row->path.value_or("?"));
          }
        });
    if (!qktest::pumpUntil([&] { return done; })) return "no answer";
    return askedWithThisSession("/metadata/");
  }

  // Lists the favourite folders as the Common tab does; their names.
  std::string listFavoriteFolders(std::vector<std::string>* names) {
    server().clearRequests();
    bool done = false;
    facade_->listFavoriteFoldersWitCompletion(
        [&](bool, const QKNetWork::Error&,
            const std::optional<std::vector<QKNetWork::Folder>>& folders) {
          done = true;
          if (!names) return;
          for (const auto& folder : folders.value_or(std::vector<QKNetWork::Folder>{})) {
            if (folder) names->push_back(folder->name.value_or("?"));
          }
        });
    if (!qktest::pumpUntil([&] { return done; })) return "no answer";
    return askedWithThisSession("/favorite/list");
  }

  // Lists the recent files as the Common tab does; the user the request
  // named, "nobody" for none sent.
  std::string listRecents() {
    server().clearRequests();
    bool done = false;
    facade_->listRecentInfosWithCompletion(
        [&](bool, const QKNetWork::Error&, const std::optional<QKNetWork::RecentInfos>&) {
          done = true;
        });
    if (!qktest::pumpUntil([&] { return done; })) return "no answer";
    auto sent = server().requestsTo("/recent/list");
    if (sent.empty()) sent = server().requestsTo("/v2/recent/list");
    return sent.empty() ? "nobody" : sent.back().parameter("uid").value_or("nobody");
  }

  void logOut() {
    bool done = false;
    facade_->logoutWithCompletion([&](bool, const std::shared_ptr<ErrorInfo>&) { done = true; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return done; }));
    qktest::pumpUntilIdle();
  }
};

TEST_P(QKSessionEndTest, NothingOfTheLastUserReachesTheNext) {
  struct Row {
    const char* feature;
    // What A leaves behind while signed in.
    std::function<void()> use;
    // After A's logout: what shows of A, "" for nothing.
    std::function<std::string()> leftOfA;
    // Once B is signed in: what shows or is sent of A, "" for nothing.
    std::function<std::string()> seenByB;
  };
  // The session's own record, as the facade hands it down.
  QKLoginUserState& state = facade_->userState();
  qktest::UserTransfers transfers(server());
  std::string idOfA;
  std::string idOfB;
  std::string archiveAddress;
  std::future<std::optional<std::filesystem::path>> conversion;
  const auto deckPages = [] {
    return std::filesystem::exists(sessionEndDeckPages()) ? "A's converted deck" : "";
  };
  const auto previewCached = [&] {
    bool cached = false;
    (void)QKUnity::localPreviewImageFilePathWithFileModel(facade_->session(), sessionEndPicture(),
                                                          &cached);
    return cached;
  };
  const auto keywords = [] {
    return QKSettingsStore::shared().searchKeywords().value_or(std::vector<std::string>()).empty()
               ? ""
               : "A's search history";
  };
  const auto tenantLevels = [] {
    return QKTenantCapability::sharedInstance().securityLevelEnable ? "A's tenant's security levels"
                                                                    : "";
  };
  const Row rows[] = {
      {"the account's authentication", [&] { state.accountAuthStatus = true; },
       [&] { return state.accountAuthStatus ? "A's authentication" : ""; }, [] { return ""; }},
      // As the login user manager takes A over from the login's reply.
      {"the signed-in user",
       [&] {
         state.currentLoginUserInfo = std::make_shared<QKUserInfo>();
         state.currentLoginUserInfo->uid = idOfA;
         state.privateDc = true;
       },
       [&] {
         return state.currentLoginUserInfo ? "A is still the user"
                : state.privateDc          ? "A's data centre"
                                           : "";
       },
       [] { return ""; }},
      {"the signed requests' user", [] {},
       [&] { return facade_->getNewSeverApi()->currentUserId().value_or(""); },
       [&] {
         const auto user = facade_->getNewSeverApi()->currentUserId();
         return user == kSecondUserId ? "" : "signs as " + user.value_or("nobody");
       }},
      {"the push registration", [] {},
       [&] { return facade_->getNewSeverApi()->paramsForRegisterPush().value("uid", ""); },
       [&] {
         const std::string uid =
             facade_->getNewSeverApi()->paramsForRegisterPush().value("uid", "");
         return uid == kSecondUserId ? "" : "registers " + uid;
       }},
      {"the statistics' account", [] {},
       [&] {
         auto record = facade_->session().loginRecord();
         return record ? record->userId : "";
       },
       [&] {
         auto record = facade_->session().loginRecord();
         return record && record->userId == kSecondUserId ? "" : "counts for another user";
       }},
      {"the session's cookie", [] {},
       [&] {
         const Json cookies = QKShareCookie::shareCookies();
         return cookies.contains(QKShareCookie::kSessionIdKey) ? "A's session id" : "";
       },
       [&] {
         auto sent = server().lastRequest();
         const auto id = sent ? sent->cookie(QKShareCookie::kSessionIdKey) : std::nullopt;
         return id == idOfB ? "" : "sends " + id.value_or("no session");
       }},
      {"the search history", [] { QKSettingsStore::shared().addSearchKeyword(kKeywordOfA); }, keywords,
       keywords},
      // What the screens read of the tenant's switches.
      {"the tenant's capability",
       [&] {
         server().setState("security_switches", {{"security_classification_switch", true}});
         bool asked = false;
         facade_->requestTenantCapabilities(
             "1", idOfA, [&](const std::shared_ptr<ErrorInfo>&) { asked = true; });
         ASSERT_TRUE(qktest::pumpUntil([&] { return asked; }));
         ASSERT_TRUE(QKTenantCapability::sharedInstance().securityLevelEnable);
         server().setState("security_switches", {{"security_classification_switch", false}});
       },
       tenantLevels, tenantLevels},
      {"a cached preview picture",
       [&] {
         std::ofstream(QKUnity::localPreviewImageFilePathWithFileModel(
             facade_->session(), sessionEndPicture(), nullptr))
             << "A's picture";
       },
       [&] { return previewCached() ? "A's picture" : ""; },
       [&] { return previewCached() ? "A's picture" : ""; }},
      // Kept per user for A's return.
      {"a link's password",
       [] {
         auto helper = QKDBHelper::sharedDBHelper();
         ASSERT_TRUE(helper);
         helper->createAllTables();  // as the launch does
         ASSERT_TRUE(QKDBShareInfo::saveSettings(*helper,
                                                 QKSettingsStore::shared().loginUserId().value_or(""),
                                                 kLinkedFileOfA, "link-secret-of-A", "7"));
         ASSERT_EQ(sessionEndLinkPassword(), "link-secret-of-A");
       },
       [] { return ""; }, sessionEndLinkPassword},
      // B's listing of the folder is B's own: no listing of A's answers it.
      {"a folder A listed",
       [&] {
         server().updateState("files", [](Json& tree) {
           tree["/Docs"] = {{"neid", "700"}, {"nsid", "7"}, {"is_dir", true}};
           tree["/Docs/plan of A.txt"] = {
               {"neid", "701"}, {"nsid", "7"}, {"is_dir", false}, {"bytes", 3}};
           return Json();
         });
         std::vector<std::string> names;
         ASSERT_EQ(listFolder("/Docs", &names), "");
         ASSERT_NE(std::find(names.begin(), names.end(), "/Docs/plan of A.txt"), names.end());
       },
       [] { return ""; }, [&] { return listFolder("/Docs", nullptr); }},
      // The Common tab's recent files are asked for the signed-in user.
      {"the recent files",
       [&] {
         ASSERT_EQ(listRecents(), server().account("demo").value_or(qktest::RefAccount{}).userId);
       },
       [] { return ""; },
       [&] {
         const std::string user = listRecents();
         return user == kSecondUserId ? "" : "lists the recents of " + user;
       }},
      {"the favourite folders",
       [&] {
         server().setState("favorites", Json::array({{{"id", "f9"}, {"name", "A's folder"}}}));
         std::vector<std::string> names;
         ASSERT_EQ(listFavoriteFolders(&names), "");
         ASSERT_EQ(names, std::vector<std::string>{"A's folder"});
       },
       [] { return ""; }, [&] { return listFavoriteFolders(nullptr); }},
      {"a document's converted pages",
       [] {
         std::ofstream(sessionEndDocument()) << "A's report";
         std::filesystem::create_directories(sessionEndConvertedPages().parent_path());
         std::ofstream(sessionEndConvertedPages()) << "%PDF-1.4 A's pages";
         ASSERT_EQ(platform::QLDocumentConverter::pdfForDocument(sessionEndDocument()),
                   sessionEndConvertedPages());
       },
       [] { return std::filesystem::exists(sessionEndConvertedPages()) ? "A's pages" : ""; },
       [] {
         // B opening the same bytes converts them anew; no converter here.
         return platform::QLDocumentConverter::pdfForDocument(sessionEndDocument()) ? "A's pages"
                                                                                    : "";
       }},
      // A conversion under way at the end finishes after it: what it made
      // is A's, and goes.
      {"a conversion under way at the end",
       [&] {
         std::ofstream(sessionEndDeck()) << "A's slide deck";
         platform::QLDocumentConverter::setConverterProgram(writeSlowConverter().string());
         conversion = std::async(std::launch::async, [] {
           return platform::QLDocumentConverter::pdfForDocument(sessionEndDeck());
         });
         ASSERT_TRUE(qktest::pumpUntil(aConversionRuns));
         platform::QLDocumentConverter::setConverterProgram("/nonexistent/soffice");
       },
       [&] {
         if (!conversion.valid()) return "no conversion";
         std::ofstream(slowConverterFolder() / "go") << "";
         if (conversion.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
           return "the conversion never ended";
         }
         return conversion.get() ? "answers A's converted deck" : deckPages();
       },
       deckPages},
      // A's uploads, download and preview, the last two mid-way: at the
      // end every direction stops, the engine forgets them (their records
      // stay stored under A) and the preview's partial file goes.
      {"the preview direction",
       [&] {
         transfers.start(facade_->sessionid().value_or(""),
                         server().account("demo").value_or(qktest::RefAccount{}).userId);
       },
       [&] { return transfers.previewDirection(); },
       [&] { return transfers.previewDirection() + transfers.previewRequests(); }},
      {"the engine's lists", [] {}, [&] { return transfers.engineLists(); },
       [&] { return transfers.engineLists(); }},
      {"the partial files", [] {}, [&] { return transfers.partialFiles(); },
       [&] { return transfers.partialFiles(); }},
      {"the transfer store's owner", [] {}, [&] { return transfers.storeOwner(); },
       [&] { return transfers.storeOwner(); }},
      // Last: its listing is a request of B's own.
      {"an archive opened with its password",
       [&] {
         archiveAddress =
             facade_->generatePackageMetaUrlStringWithFileModel(sessionEndArchive(), "secret-of-A");
         ASSERT_FALSE(archiveAddress.empty());
       },
       [] { return ""; }, [&] { return archivePasswordPosted(archiveAddress); }},
  };

  idOfA = signIn("demo", "demo-password");
  ASSERT_FALSE(idOfA.empty());
  for (const Row& row : rows) row.use();
  logOut();
  for (const Row& row : rows) EXPECT_EQ(row.leftOfA(), "") << row.feature;

  idOfB = signIn(kSecondUser, kSecondPassword);
  ASSERT_FALSE(idOfB.empty());
  ASSERT_NE(idOfB, idOfA);
  // A request of B's own, after the login's.
  bool answered = false;
  facade_->getAccountInfoResult([&](const auto&) { answered = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return answered; }));
  for (const Row& row : rows) EXPECT_EQ(row.seenByB(), "") << row.feature;

  // A's return finds A's own again.
  logOut();
  ASSERT_FALSE(signIn("demo", "demo-password").empty());
  EXPECT_EQ(facade_->getNewSeverApi()->currentUserId(),
            server().account("demo").value_or(qktest::RefAccount{}).userId);
  EXPECT_EQ(sessionEndLinkPassword(), "link-secret-of-A");
}

// A preview the floating window can park, as the online viewer gives its
// park record.
class ParkablePreview : public platform::UIViewController, public QKPreviewFloatProtocol {
 public:
  platform::Dictionary previewFloatConfig() override {
    return {{"neid", std::string("r9")}, {"name", std::string("Roadmap.pdf")},
            {"icon", std::string("qk_file_pdf_new")}, {"path", std::string("/Projects/Roadmap.pdf")},
            {"path_type", std::string("ent")}, {"hash", std::string("h9")},
            {"rev", std::string("r1")}, {"nsid", std::string("1")}};
  }
};

// The floating window: A parks "Roadmap.pdf" and logs out; a user of
// another server signs in, whose id there is A's number (ids count per
// server): the window holds nothing of A, in memory or stored, when B's
// Common tab shows.
TEST_P(QKSessionEndTest, TheParkedPreviewsEndWithTheUsersSession) {
  const std::string idOfA = server().account("demo").value_or(qktest::RefAccount{}).userId;
  server().addAccount({"carol", "carol-password", idOfA, "7", "Carol"});
  auto& floating = *QKPreviewFloatManager::shareInstance();
  floating.resetForTesting();
  floating.setSettings(QKSettingsStore::shared());
  // As the app's root hands the window the session.
  floating.endWithSession(facade_->session());
  auto window = std::make_shared<platform::UIWindow>();
  auto navigation = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  const auto parked = [&]() -> std::string {
    const auto& ids = floating.floatControllerCacheKey();
    if (!ids.empty()) return "the window holds " + std::to_string(ids.size()) + " of A's";
    const Json stored = QKSettingsStore::shared().previewFloatInfo().value_or(Json::object());
    return stored.empty() ? "" : "the store keeps " + stored.dump();
  };

  ASSERT_FALSE(signIn("demo", "demo-password").empty());
  floating.beginFloatBall();  // A's Common tab
  auto preview = std::make_shared<ParkablePreview>();
  navigation->pushViewController(preview, false);
  floating.addToFloatBallWithViewController(preview);
  qktest::pumpUntilIdle();
  ASSERT_EQ(floating.floatControllerCacheKey(), std::vector<std::string>{"r9"});
  logOut();
  EXPECT_EQ(parked(), "") << "after A's logout";

  ASSERT_FALSE(signIn("carol", "carol-password").empty());
  ASSERT_EQ(QKSettingsStore::shared().loginUserId(), idOfA);
  floating.beginFloatBall();  // B's Common tab
  EXPECT_EQ(parked(), "") << "once B is signed in";
  EXPECT_FALSE(floating.hasFloatBall() && floating.floatBall()->superview());
  floating.resetForTesting();
  floating.setSettings(QKSettingsStore::shared());
  QKSettingsStore::shared().setPreviewFloatInfo(Json::object());
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         QKSessionEndTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
