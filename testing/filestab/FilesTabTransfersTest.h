#pragma once

// For the tests of the Files tab driving real transfers: the facade against
// a reference server, the transfer lists set up as a login sets them up, the
// app's services bound by name, and the app delegate's window in which the
// screen, its sheets, popups and alerts are shown. Test code only.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "account/session/QKLoginUserState.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/browse/QKFilesScreenTesting.h"
#include "files/browse/QKFilesViewController.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/wiring/AppSources.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKUploadTransmission.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKHUDHelper.h"

namespace qktest {

// Set up before each test and put back after it; a test binds the services
// it drives and fills the server in its own SetUp, after this one's.
class FilesTabTransfersTest : public FacadeWireTest {
 protected:
  static constexpr int kEveryRight = 0xFFF;

  // `user` names the transfer records of the login.
  explicit FilesTabTransfersTest(std::string user) : user_(std::move(user)) {}

  void SetUp() override {
    FacadeWireTest::SetUp();
    savedLoginState_ = QKNetWork::shardstance()->session().loginState();
    QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateUser);
    std::filesystem::remove_all(downloadsFolder());

    // The transfers as the login sets them up: the session, then the user,
    // on a transfer facade the wiring makes, whose finished uploads tell the
    // file service, as in the app, so that the open folder shows the new
    // file.
    useAppSources<SourceOwner::transferLists>();
    auto& transmission = QKTransmission::sharedInstance();
    savedParam_ = QKTransferManager::manager(0)->networkParam();
    QKTransmission::setUpNetworkParams(
        NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id));
    QKTransmission::userloginedWithUserId(user_);
    transmission.localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
    clearLists();
    savedNamePrefix_ = QKSettingsStore::shared().prefixName();

    // The app's window, so that popups and alerts find the topmost screen.
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(std::make_shared<platform::UIWindow>());
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
  }

  void TearDown() override {
    closeScreen();
    clearLists();
    for (int direction = 0; direction < 5; ++direction) QKTransferManager::deleteAllTransfer(direction);
    QKTransmission::logoutCurrentUser();
    QKTransferManager::setNetworkParamForAll(savedParam_);
    pumpUntilIdle();
    std::filesystem::remove_all(downloadsFolder());
    QKSettingsStore::shared().setPrefixName(savedNamePrefix_);
    QKNetWork::shardstance()->session().setLoginState(savedLoginState_);
    FacadeWireTest::TearDown();
  }

  static std::string text(const char* key) {
    return QKUnity::getLocalizedString(std::string(key));
  }

  // Bytes no two blocks share, so that a block put in the wrong place shows.
  static std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
  }

  static std::string toast() { return QKHUDHelper::lastToastMessage().value_or(""); }

  // The app's classes under their names, whatever earlier tests left there;
  // the edition's subclass is then made by the configured edition.
  void bind(const std::string& protocol, const char* cls) {
    for (const char* edition : {"", "VersionPrivate", "VersionPublic"}) {
      const std::string name = protocol + edition;
      auto bound = platform::Runtime::protocolNamed(name);
      if (!bound) continue;
      if (!QKMServiceManager::sharedManager().implClassNameForProtocolName(name)) continue;
      bindings_.bind(name, cls);
    }
  }

  static void clearLists() {
    auto& transmission = QKTransmission::sharedInstance();
    for (const auto& list : {transmission.downloadTransmission(), transmission.uploadTransmission()}) {
      list->deleteAllTransmissingItems();
      list->deleteAllCompletedItems();
    }
  }

  // The record of the company space's /Projects folder, every right given,
  // as its parent's listing hands it to the Files screen.
  static std::shared_ptr<QKFileListModel> projectsFolder() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = "/Projects";
    folder->filePath = "/Projects";
    folder->pathType = "ent";
    folder->isDir = true;
    folder->neid = "p1";
    folder->access_mode = Json(kEveryRight);
    return folder;
  }

  // The Files screen the app makes, on the folder, shown in the app's window
  // once it lists the folder's entries; the screen must be of the edition.
  void openFolder(const std::shared_ptr<QKFileListModel>& folder, const char* edition) {
    screen_ = std::dynamic_pointer_cast<QKFilesViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKFilesViewControllerProtocol"));
    ASSERT_TRUE(screen_);
    ASSERT_EQ(screen_->currentVersion(), edition);
    screen_->setCurrentFileModel(folder);
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    auto window = delegate_->window();
    window->setRootViewController(navigation_);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return !screen_->fileModels().empty(); }));
    window->layoutIfNeeded();
  }

  void closeScreen() {
    screen_.reset();
    navigation_.reset();
    if (delegate_ && delegate_->window()) delegate_->window()->setRootViewController(nullptr);
    pumpUntilIdle();
  }

  std::shared_ptr<QKFileListTableViewCell> cellOf(const std::string& name) {
    return qkfilestest::cellOfEntry(*screen_, name);
  }

  // The row's more button, then the sheet's item of that key; the sheet is
  // drawn to `png` before the tap when a name is given.
  void tapSheetItemOf(const std::string& name, const char* key, const char* png = nullptr) {
    auto cell = cellOf(name);
    ASSERT_TRUE(cell) << name;
    ASSERT_TRUE(tap(cell->moreButton()));
    ASSERT_TRUE(pumpUntil([&] { return screen_->moreActionSheet()->isShown(); }));
    if (png) writePNG(png);
    ASSERT_TRUE(qkfilestest::tapSheetItem(*screen_, text(key),
                                          [](const auto& c) { return pumpUntil(c); }));
  }

  void writePNG(const std::string& name) {
    auto window = delegate_->window();
    window->layoutIfNeeded();
    const std::string path = ::testing::TempDir() + "/" + name + ".png";
    EXPECT_EQ(platform::writeViewPNG(*window, path, 2), std::nullopt);
  }

  static std::filesystem::path downloadsFolder() {
    return platform::AppDirectories::home() / "Documents/File";
  }

  std::string content_;
  std::shared_ptr<QKMAppDelegate> delegate_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<QKFilesViewController> screen_;

 private:
  std::string user_;
  std::shared_ptr<NetworkParam> savedParam_;
  // The transfer facade the wiring makes for the test goes with it; the
  // process's comes back.
  const ScopedOverride<std::shared_ptr<QKTransmission>> transmission_{&QKTransmission::installShared, nullptr};
  ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> savedDelegate_ =
      applicationDelegateKept();
  ScopedRebindings bindings_;
  std::optional<std::string> savedNamePrefix_;
  int64_t savedLoginState_ = 0;
};

}  // namespace qktest
