// The lists of the home's tabs end at the tab bar's top, the Files tab's
// root and a folder pushed on it alike, and the wheel brings a long
// folder's last row into full view above the bar, a toast over the list or
// not; a screen pushed with the bar hidden takes the whole height. The home
// as the app makes it, against the reference server.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/browse/QKFilesViewController.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKHomeViewController.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/facade/HandedUser.h"
#include "testing/filestab/FilesTabTransfersTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKToast.h"

namespace home_lists_above_the_bar_test {

using platform::CGRect;

class HomeListsAboveTheBarTest : public qktest::FilesTabTransfersTest {
 protected:
  static constexpr int kFiles = 20;
  qktest::EditionScope edition_{"VersionPrivate"};

  HomeListsAboveTheBarTest() : FilesTabTransfersTest("u-lists-above-bar") {}

  void SetUp() override {
    FilesTabTransfersTest::SetUp();
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind("QKFileTransmissionViewControllerProtocol", "QKFileTransmissionViewController");
    bind(QKFileServiceProtocol::kProtocolName, "QKFileService");
    bind(QKTransmissionServiceProtocol::kProtocolName, "QKTransmissionService");
    server().setState("files",
                      {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}},
                       {"/Projects", {{"is_dir", true}, {"neid", "p1"}, {"access_mode", kEveryRight}}}});
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = "/Projects/file " + std::to_string(100 + i) + ".txt";
      ASSERT_TRUE(qktest::refStoreFile(server(), path, "bytes"));
      server().updateState("files", [path](Json& files) {
        files[path]["access_mode"] = kEveryRight;
        return Json();
      });
    }
    home_ = std::make_shared<QKHomeViewControllerVersionPrivate>(qktest::processUser());
    home_->init();
    auto window = delegate_->window();
    window->setRootViewController(home_);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    qktest::pumpUntilIdle();
  }

  void TearDown() override {
    if (auto window = delegate_->window()) window->setRootViewController(nullptr);
    home_.reset();
    FilesTabTransfersTest::TearDown();
  }

  std::shared_ptr<platform::UINavigationController> tab(size_t index) {
    home_->setSelectedIndex(index);
    delegate_->window()->layoutIfNeeded();
    return std::dynamic_pointer_cast<platform::UINavigationController>(home_->selectedViewController());
  }

  // The folder's screen pushed on the Files tab, once it lists the folder.
  std::shared_ptr<QKFilesViewController> pushFolder() {
    auto files = tab(1);
    auto screen = std::dynamic_pointer_cast<QKFilesViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKFilesViewControllerProtocol"));
    if (!files || !screen) return nullptr;
    screen->setCurrentFileModel(projectsFolder());
    files->pushViewController(screen, true);
    delegate_->window()->layoutIfNeeded();
    if (!qktest::pumpUntil([&] { return screen->fileModels().size() == size_t{kFiles}; })) return nullptr;
    delegate_->window()->layoutIfNeeded();
    return screen;
  }

  CGRect inWindow(const platform::UIView& view) const {
    return view.convertRectToView(view.bounds(), nullptr);
  }

  double barTop() const { return inWindow(*home_->tabBar()).minY(); }

  std::shared_ptr<QKHomeViewControllerVersionPrivate> home_;
};

// Each tab's screen ends at the bar's top, a folder pushed on the Files tab
// too; a screen pushed with the bar hidden takes the whole height.
TEST_P(HomeListsAboveTheBarTest, EveryTabEndsAtTheBarAndAScreenWithoutTheBarTakesTheWholeHeight) {
  for (size_t index : {0, 1, 2}) {
    auto navigation = tab(index);
    ASSERT_TRUE(navigation) << "tab " << index;
    EXPECT_EQ(inWindow(*navigation->topViewController()->view()).maxY(), barTop()) << "tab " << index;
  }
  auto root = std::dynamic_pointer_cast<QKFilesViewController>(tab(1)->topViewController());
  ASSERT_TRUE(root);
  EXPECT_EQ(inWindow(*root->tableView()).maxY(), barTop());

  auto folder = pushFolder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(inWindow(*folder->tableView()).maxY(), barTop());

  auto bare = std::make_shared<platform::UIViewController>();
  bare->setHidesBottomBarWhenPushed(true);
  tab(1)->pushViewController(bare, false);
  delegate_->window()->layoutIfNeeded();
  EXPECT_TRUE(home_->tabBar()->isHidden());
  EXPECT_EQ(inWindow(*bare->view()).maxY(), delegate_->window()->bounds().height());
  tab(1)->popViewControllerAnimated(false);
  delegate_->window()->layoutIfNeeded();
  EXPECT_FALSE(home_->tabBar()->isHidden());
  EXPECT_EQ(inWindow(*folder->tableView()).maxY(), barTop());
}

// A toast over the folder's list, where the pointer is, lets the wheel
// through: the list scrolls until its last row stands above the bar.
TEST_P(HomeListsAboveTheBarTest, TheWheelUnderAToastScrollsTheFolderToItsLastRow) {
  auto folder = pushFolder();
  ASSERT_TRUE(folder);
  auto window = delegate_->window();
  QKHUDHelper::showToastWithMessage("It has been added to the transfer list");
  std::shared_ptr<platform::UIView> toast;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    for (const auto& view : window->subviews())
      if (std::dynamic_pointer_cast<QKToast>(view) && view->alpha() > 0.5) toast = view;
    return toast != nullptr;
  }));
  const auto over = inWindow(*toast);
  const platform::CGPoint pointer{over.midX(), over.midY()};
  auto table = folder->tableView();
  for (int notches = 0; notches < 30; ++notches) platform::UIInputRouter().wheel(pointer, 0, -3);
  window->layoutIfNeeded();
  const auto last = table->convertRectToView(table->rectForRowAtIndexPath({0, kFiles - 1}), nullptr);
  EXPECT_EQ(last.maxY(), barTop()) << "the wheel left the list at " << table->contentOffset().y;
  writePNG("home-folder-wheeled-under-a-toast");
}

INSTANTIATE_TEST_SUITE_P(Private, HomeListsAboveTheBarTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace home_lists_above_the_bar_test
