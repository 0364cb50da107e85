#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/session/QKLoginModel.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionItems.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"
#include "testing/facade/FacadeWireTest.h"
#include "transport/QKHttpClient.h"

// A namespace of its own: the folder's tests are compiled together.
namespace session_generation_test {

using qktest::RefEdition;
using qktest::RefFault;

std::shared_ptr<QKFileListModel> protectedArchive() {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = "/docs/archive.zip";
  file->pathType = "ent";
  file->neid = "z2";
  file->nsid = "5";
  file->prefix_neid = "p9";
  return file;
}

class QKNetWorkSessionGenerationTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::clearStandardPreferences();
    facade_->setCsrfString(session_.csrf);
  }
  void TearDown() override {
    facade_->setCsrfString(std::nullopt);
    FacadeWireTest::TearDown();
  }

  // Whether any preference holds the text.
  static bool preferencesHold(const std::string& secret) {
    if (secret.empty()) return false;
    const Json all = platform::NSUserDefaults::standardUserDefaults()->dictionaryRepresentation();
    return all.dump().find(secret) != std::string::npos;
  }
  // Whether any file of the app (the preferences, the databases, the sealed
  // keychain) holds the text.
  static bool appFilesHold(const std::string& secret) {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(platform::AppDirectories::home(), error)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream file(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
      if (bytes.find(secret) != std::string::npos) return true;
    }
    return false;
  }
  // Whether the archive of the address lists without a password: the
  // ended user's went with the session.
  bool archiveListedWithoutPassword(const std::string& address) {
    Json params = Json::object();
    params["neid"] = "z2";
    params["nsid"] = "5";
    params["path_type"] = "ent";
    const std::string base = address.substr(0, address.find('?'));
    if (!qktest::finishWithin(
            std::chrono::seconds(20),
            {[&] { (void)facade_->syncRequestSubfilesInPackageWithUrlString(base, params); }})) {
      return false;
    }
    auto last = server().lastRequest();
    return last && last->parameter("password") == std::nullopt;
  }
  static bool keychainHolds(const std::string& secret) {
    for (const char* item : {QKSessionItems::kSessionID, QKSessionItems::kOfflineSessionID,
                             QKSessionItems::kCsrfString}) {
      if (QKSessionItems::read(item) == secret) return true;
    }
    return false;
  }
};

// What was begun under one session and answered after it ended reaches
// nobody and leaves nothing: not the login (which would bring the session
// back), not the listing, and the archive password is not posted again.
TEST_P(QKNetWorkSessionGenerationTest, WhatAnEndedSessionBeganChangesNothing) {
  const struct {
    const char* name;
    std::function<void(QKNetWork&)> end;
  } ends[] = {
      {"dispose", [](QKNetWork& f) { f.dispose(); }},
      {"logout",
       [](QKNetWork& f) {
         bool answered = false;
         f.logoutWithCompletion(
             [&answered](bool, const std::shared_ptr<ErrorInfo>&) { answered = true; });
         EXPECT_TRUE(qktest::pumpUntil([&] { return answered; }));
       }},
      {"a new sign-in after the end",
       [this](QKNetWork& f) {
         f.dispose();
         server().clearFaults();
         auto fresh = server().openSession("demo");
         f.setSessionid(fresh.id);
         f.setUserid(account_.userId);
       }},
  };
  for (const auto& c : ends) {
    SCOPED_TRACE(c.name);
    auto old = server().openSession("demo");
    facade_->setSessionid(old.id);
    facade_->setUserid(account_.userId);
    facade_->setCsrfString(old.csrf);
    QKLoginModel::shardStance().isLogin = "0";

    const std::string address =
        facade_->generatePackageMetaUrlStringWithFileModel(protectedArchive(), "secret");
    ASSERT_FALSE(address.empty());
    const std::string thumbnail = QKNetWork::previewImage(
        {.path = "/a.png", .pathType = "ent", .neid = "1", .width = "64", .height = "64"},
        "", /*isThumbImage=*/true, /*uploadRev=*/true);

    server().injectFault("", RefFault::delayedBy(std::chrono::milliseconds(300)), 64);
    int loginCalls = 0;
    int listingCalls = 0;
    facade_->loginWithLoginKey("demo", "demo-password", QKNetWork::kLoginTypeAccount, false,
                               [&](bool, const std::optional<std::string>&,
                                   const std::optional<std::string>&, long,
                                   const std::shared_ptr<SessionResponse>&) { ++loginCalls; });
    facade_->requestMetadataWithNeid("503", [&](const auto&) { ++listingCalls; });

    c.end(*facade_);

    // A listing of the session now current, sent after the others on the
    // same delay: once it is answered, so are they.
    bool sentinel = false;
    facade_->requestMetadataWithNeid("503", [&](const auto&) { sentinel = true; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return sentinel; }, std::chrono::seconds(20)));
    qktest::pumpUntilIdle();
    server().clearFaults();

    EXPECT_EQ(loginCalls, 0);
    EXPECT_EQ(listingCalls, 0);
    EXPECT_NE(QKLoginModel::shardStance().isLogin, std::optional<std::string>("1"));
    EXPECT_NE(facade_->sessionid(), std::optional<std::string>(old.id));
    EXPECT_NE(facade_->csrfString(), std::optional<std::string>(old.csrf));
    EXPECT_FALSE(preferencesHold(old.id));
    EXPECT_FALSE(preferencesHold(old.csrf));
    EXPECT_FALSE(keychainHolds(old.id));
    EXPECT_FALSE(keychainHolds(old.csrf));
    EXPECT_FALSE(appFilesHold(old.id));
    EXPECT_FALSE(appFilesHold(old.csrf));
    // The address made under the ended session carried its CSRF text (the
    // public cloud's carries none); one made now carries none of it.
    EXPECT_EQ(thumbnail.find(old.csrf) != std::string::npos, isPrivate());
    const std::string now = QKNetWork::previewImage(
        {.path = "/a.png", .pathType = "ent", .neid = "1", .width = "64", .height = "64"},
        "", true, true);
    EXPECT_EQ(now.find(old.csrf), std::string::npos);

    // The ended user's archive password goes with the session.
    EXPECT_TRUE(archiveListedWithoutPassword(address));
  }
}

// A sign-in over a live session ends that session: a listing its user began
// answers nobody and the archive password goes, while the new sign-in
// answers and holds.
TEST_P(QKNetWorkSessionGenerationTest, ASignInOverALiveSessionEndsIt) {
  auto old = server().openSession("demo");
  facade_->setSessionid(old.id);
  facade_->setUserid(account_.userId);
  facade_->setCsrfString(old.csrf);
  const std::string address =
      facade_->generatePackageMetaUrlStringWithFileModel(protectedArchive(), "secret");
  ASSERT_FALSE(address.empty());

  server().injectFault("", RefFault::delayedBy(std::chrono::milliseconds(300)), 64);
  int listingCalls = 0;
  facade_->requestMetadataWithNeid("503", [&](const auto&) { ++listingCalls; });
  int loginCalls = 0;
  bool signedIn = false;
  facade_->loginWithLoginKey(
      "demo", "demo-password", QKNetWork::kLoginTypeAccount, false,
      [&](bool success, const std::optional<std::string>&, const std::optional<std::string>&, long,
          const std::shared_ptr<SessionResponse>&) {
        ++loginCalls;
        signedIn = success;
      });
  ASSERT_TRUE(qktest::pumpUntil([&] { return loginCalls > 0; }, std::chrono::seconds(20)));
  // A listing of the new session, on the same delay: once it is answered,
  // so is the old one.
  bool sentinel = false;
  facade_->requestMetadataWithNeid("503", [&](const auto&) { sentinel = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return sentinel; }, std::chrono::seconds(20)));
  qktest::pumpUntilIdle();
  server().clearFaults();

  EXPECT_EQ(loginCalls, 1);
  EXPECT_TRUE(signedIn);
  EXPECT_EQ(listingCalls, 0);
  EXPECT_EQ(QKLoginModel::shardStance().isLogin, std::optional<std::string>("1"));
  EXPECT_NE(facade_->sessionid(), std::optional<std::string>(old.id));

  EXPECT_TRUE(archiveListedWithoutPassword(address));
  QKLoginModel::shardStance().isLogin.reset();
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         QKNetWorkSessionGenerationTest,
                         testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace session_generation_test
