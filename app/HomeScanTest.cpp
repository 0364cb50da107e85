// What a day of use leaves in the app's home once the user has logged out
// (the listing with a picture's thumbnail, a download):
// every folder the owner's alone (0700), every file too (0600), and none of
// the password, the session id, the CSRF text or the gesture pattern
// anywhere in a file, the secret store's sealed file included. A real
// password login, a download from the Files tab and the logout, against the
// reference server, in a home of the test's own made at start as the app
// makes its own.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "account/gesture/QKGesturePasswordStore.h"
#include "app/config/settings/QKSettingsStore.h"
#include "account/manager/QKLoginUserManager.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/graphics/UIColor.h"
#include "server/api/QKNetWork.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/Images.h"
#include "testing/RunLoop.h"
#include "testing/filestab/FilesTabTransfersTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

namespace home_scan_test {

namespace fs = std::filesystem;

// The home of the test, made before the fixture opens its stores, so that
// what they write lands in it.
class PrivateHome {
 public:
  PrivateHome() : saved_(platform::AppDirectories::home()) {
    home_ = fs::path(::testing::TempDir()) / "scanned-home";
    fs::remove_all(home_);
    platform::AppDirectories::keepPrivate();
    platform::AppDirectories::setHome(home_);
    platform::AppDirectories::makeHomePrivate();
  }
  ~PrivateHome() {
    platform::AppDirectories::setHome(saved_);
    fs::remove_all(home_);
  }
  const fs::path& path() const { return home_; }

 private:
  fs::path saved_;
  fs::path home_;
};

class HomeScanTest : public qktest::FilesTabTransfersTest {
 protected:
  qktest::EditionScope edition_{"VersionPrivate"};
  PrivateHome home_;

  HomeScanTest() : FilesTabTransfersTest("u-home-scan") {}

  void SetUp() override {
    FilesTabTransfersTest::SetUp();
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind(QKFileServiceProtocol::kProtocolName, "QKFileService");
    bind(QKTransmissionServiceProtocol::kProtocolName, "QKTransmissionService");
    server().setState("files",
                      {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}},
                       {"/Projects", {{"is_dir", true}, {"neid", "p1"}, {"access_mode", kEveryRight}}}});
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Projects/notes.txt", "the quarter's numbers"));
    // A picture, whose thumbnail the list fetches and keeps.
    const auto png = qktest::solidPNG(40, 30, platform::UIColor::blackColor());
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Projects/photo.png", std::string(png.begin(), png.end())));
    server().updateState("files", [](nlohmann::json& files) {
      files["/Projects/notes.txt"]["access_mode"] = kEveryRight;
      files["/Projects/photo.png"]["access_mode"] = kEveryRight;
      return nlohmann::json();
    });
  }
};

TEST_P(HomeScanTest, AfterALoginADownloadAndALogoutTheHomeIsPrivateAndHoldsNoSecret) {
  const auto& demo = server().options().demo;
  auto facade = QKNetWork::shardstance();
  bool signedIn = false;
  facade->loginWithUserName(demo.user, demo.password, false, "",
                            [&](bool success, const std::shared_ptr<ErrorInfo>&,
                                const std::shared_ptr<SessionResponse>&) { signedIn = success; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return signedIn; }));
  const std::string sessionId = facade->sessionid().value_or("");
  const std::string csrf = facade->csrfString().value_or("");
  ASSERT_FALSE(sessionId.empty());
  ASSERT_FALSE(csrf.empty());
  const std::string pattern = "0,3,6,7,8,5";
  QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), pattern);

  openFolder(projectsFolder(), "VersionPrivate");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/preview_router").empty(); }));
  tapSheetItemOf("notes.txt", "Download");
  auto& downloads = QKTransmission::sharedInstance().downloadTransmission();
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return downloads->transmissingItems().empty() && downloads->completedItems().size() == 1; },
      std::chrono::seconds(30)));
  closeScreen();

  QKLoginUserManager::manager().logout();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().session(sessionId); }));
  qktest::pumpUntilIdle();

  size_t files = 0;
  bool downloaded = false;
  for (auto it = fs::recursive_directory_iterator(home_.path()); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& path = it->path();
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
    const mode_t mode = info.st_mode & 0777;
    SCOPED_TRACE(path.string());
    if (S_ISDIR(info.st_mode)) {
      EXPECT_EQ(mode, 0700u);
      continue;
    }
    if (!S_ISREG(info.st_mode)) continue;
    ++files;
    EXPECT_EQ(mode, 0600u);
    const std::string bytes = qktest::readFile(path).value_or("");
    downloaded = downloaded || bytes == "the quarter's numbers";
    for (const std::string& secret : {demo.password, sessionId, csrf, pattern}) {
      EXPECT_EQ(bytes.find(secret), std::string::npos) << "holds " << secret;
    }
  }
  EXPECT_TRUE(downloaded) << "the download landed in the home";
  EXPECT_GT(files, 3u);
}

INSTANTIATE_TEST_SUITE_P(Private, HomeScanTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace home_scan_test
