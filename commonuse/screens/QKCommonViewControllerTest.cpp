#include "commonuse/screens/QKCommonViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "account/session/QKLoginUserState.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "commonuse/screens/QKCommonUseFavoriteFolderTableViewCell.h"
#include "commonuse/screens/QKCommonUsePictureListViewController.h"
#include "commonuse/screens/QKCommonUseFavoriteFolderViewController.h"
#include "commonuse/service/QKCommonUseRecentPictureTableViewCell.h"
#include "commonuse/service/QKCommonUseRecentRows.h"
#include "messages/scan/QKQRCodeScanViewController.h"
#include "messages/scan/QKScanFailedViewController.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "testing/Edition.h"
#include "testing/QRCodeTestImage.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "ui/screens/QKBadge.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

std::vector<std::string>& commonTabPreviewed() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

// The preview dispatch: notes which file was asked for and lets it go.
class CommonTabPreviewDouble : public QKMediatorObject, public virtual QKPreviewServiceProtocol {
  QK_OBJECT(CommonTabPreviewDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void previewFileWithRequest(const std::shared_ptr<QKPreviewRequest>& request, Completion completion) override {
    commonTabPreviewed().push_back(request->fileModel ? request->fileModel->fileName.value_or("?") : "(none)");
    auto response = std::make_shared<QKPreviewResponse>();
    response->isSucceed = true;
    if (completion) completion(response);
  }
  bool isOneTypeOfImageWithFileModel(const File&) override { return false; }
};

QK_CLASS(CommonTabPreviewDouble, QKMediatorObject, QKPreviewServiceProtocol);

namespace commonscreenstest {
namespace {

using qktest::RefEdition;
using qktest::RefFault;
using Names = std::vector<std::string>;

Names& previewed() { return commonTabPreviewed(); }

std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

class QKCommonViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    previewed().clear();
    shownWindow_ = std::make_shared<platform::UIWindow>();
    shownWindow_->makeKeyAndVisible();
    QKHUDHelper::resetToastRecordForTesting();
    bind(QKPreviewServiceProtocol::kProtocolName, "CommonTabPreviewDouble");
    appDelegate_->setWindow(shownWindow_);
    const int everyRight = 0xFFF;
    server().setState("files", {
        {"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", everyRight}}},
        {"/Projects", {{"is_dir", true}, {"neid", "d1"}, {"access_mode", everyRight}}},
        {"/Welcome.txt", {{"neid", "n1"}, {"bytes", 27}, {"modified", "2026-01-02 09:30:00"}, {"access_mode", everyRight}}},
        {"/Projects/Plan.docx", {{"neid", "n2"}, {"bytes", 20480}, {"modified", "2026-01-03 10:00:00"}, {"access_mode", everyRight}}},
        {"/Report.pdf", {{"neid", "n3"}, {"bytes", 1048576}, {"modified", "2026-01-04 11:00:00"}, {"access_mode", everyRight}}},
    });
    // Three files viewed, the newest last.
    Json recents = Json::array();
    int day = 1;
    for (const char* neid : {"n3", "n1", "n2"}) {
      recents.push_back({{"id", std::string("r") + neid},
                         {"fileType", 1},
                         {"neids", {neid}},
                         {"nsid", "1"},
                         {"recent_createtime", "2026-01-0" + std::to_string(day++) + "T09:30:00+0000"}});
    }
    server().setState("recents", recents);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    screen_.reset();
    navigation_.reset();
    shownWindow_->setRootViewController(nullptr);
    shownWindow_.reset();
    qktest::pumpUntilIdle();
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      QKMServiceManager::sharedManager().rebindServiceForTesting(platform::Runtime::protocolNamed(it->first),
                                                                 platform::Runtime::classNamed(it->second));
    }
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    QKHUDHelper::resetToastRecordForTesting();
    FacadeWireTest::TearDown();
  }
  void bind(const std::string& protocol, const char* cls) {
    auto bound = platform::Runtime::protocolNamed(protocol);
    ASSERT_TRUE(bound) << protocol;
    const auto before = QKMServiceManager::sharedManager().implClassNameForProtocolName(protocol);
    saved_.emplace_back(protocol, before.value_or("QKMediatorObject"));
    QKMServiceManager::sharedManager().rebindServiceForTesting(bound, platform::Runtime::classNamed(cls));
  }
  bool isPublic() const { return GetParam() == RefEdition::Public; }

  // The screen the home screen gets for its first tab, shown in the window.
  void showScreen() {
    // The home screen finds the tab by its name.
    ASSERT_TRUE(std::dynamic_pointer_cast<QKCommonViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKCommonViewControllerProtocol")));
    if (isPublic()) {
      screen_ = std::make_shared<QKCommonViewControllerVersionPublic>();
    } else {
      screen_ = std::make_shared<QKCommonViewControllerVersionPrivate>();
    }
    screen_->initWithParams({});
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    shownWindow_->setRootViewController(navigation_);
    shownWindow_->layoutIfNeeded();
    qktest::pumpUntilIdle();
    shownWindow_->layoutIfNeeded();
  }
  std::shared_ptr<QKSelectableTableView> table() {
    auto table = screen_->selectableTableView();
    table->layoutIfNeeded();
    return table;
  }
  long rows() { return table()->numberOfRowsInSection(0); }
  bool rowsBecome(long count) {
    return qktest::pumpUntil([&] { return rows() == count; });
  }
  // The names the rows draw, top to bottom.
  Names rowNames() {
    Names names;
    auto list = table();
    for (long row = 0; row < rows(); ++row) {
      auto cell = list->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
      if (auto recent = std::dynamic_pointer_cast<QKCommonUseRecentFileTableViewCell>(cell)) {
        names.push_back(recent->nameLabel()->text());
      } else if (auto link = std::dynamic_pointer_cast<QKCommonUseRecentDeliveryTableViewCell>(cell)) {
        names.push_back("link " + link->nameLabel()->text());
      } else if (auto file = std::dynamic_pointer_cast<QKFileListTableViewCell>(cell)) {
        names.push_back(file->nameLabel()->text());
      } else if (auto folder = std::dynamic_pointer_cast<QKCommonUseFavoriteFolderTableViewCell>(cell)) {
        names.push_back("folder " + folder->nameLabel()->text());
      } else {
        names.push_back("(not shown)");
      }
    }
    return names;
  }
  void writePNG(const std::string& name) {
    shownWindow_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*shownWindow_, pictureNamed(name), 2), std::nullopt);
  }
  std::string neidOf(const std::string& path) { return server().state("files")[path].value("neid", ""); }
  // Taps the strip's title, as a person does.
  void selectTitle(size_t index) {
    auto strip = screen_->segmentedView();
    ASSERT_GT(strip->titleViews().size(), index);
    ASSERT_TRUE(qktest::fireGesture(strip->titleViews().at(index)->gestureRecognizers().at(0)));
    EXPECT_EQ(strip->selectedIndex(), static_cast<long>(index));
  }

  std::shared_ptr<QKCommonViewController> screen_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> shownWindow_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::vector<std::pair<std::string, std::string>> saved_;
};

// After sign-in the first tab lists the files viewed, newest first, each by
// its kind of row; a tap opens the file.
TEST_P(QKCommonViewControllerTest, TheFirstTabListsTheViewedFilesAndOpensThem) {
  server().setState("recents",
                    Json::array({{{"id", "r1"}, {"fileType", 1}, {"neids", {neidOf("/Welcome.txt")}}, {"nsid", "1"}, {"recent_createtime", "2026-01-02T08:00:00+0000"}},
                                 {{"id", "r2"},
                                  {"fileType", 7},
                                  {"deliveryUrl", server().baseURL() + "/d/abc"},
                                  {"deliverydescription", "Shared plan"},
                                  {"deliveryfilename", "Plan.docx"},
                                  {"deliverycreator", "Alice"},
                                  {"recent_createtime", "2026-01-03T08:00:00+0000"}},
                                 {{"id", "r3"}, {"fileType", 1}, {"neids", {neidOf("/Projects/Plan.docx")}}, {"nsid", "1"}, {"recent_createtime", "2026-01-04T08:00:00+0000"}}}));
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  const Names names = rowNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "Plan.docx") << "the newest record first";
  EXPECT_EQ(names[1].rfind("link ", 0), 0u) << names[1];
  EXPECT_EQ(names[2], "Welcome.txt");
  EXPECT_EQ(server().requestsTo("/v2/recent/list").size(), 1u) << "the first appearance loads once";
  writePNG(std::string("common-recent-") + (isPublic() ? "public" : "private"));

  ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(0, 0)));
  qktest::pumpUntilIdle();
  EXPECT_EQ(previewed(), Names{"/Projects/Plan.docx"});
}

// A failed refresh keeps the rows and says why; a late answer to a page
// that was left changes nothing.
TEST_P(QKCommonViewControllerTest, FailedAndLateAnswersKeepTheRowsShown) {
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  const Names before = rowNames();
  for (auto body : {RefFault::Body::ServiceError, RefFault::Body::NotJSON, RefFault::Body::WrongTypes}) {
    SCOPED_TRACE(static_cast<int>(body));
    QKHUDHelper::resetToastRecordForTesting();
    server().clearRequests();
    server().injectFault("/v2/recent/list", RefFault::withBody(body));
    screen_->recentDataSource()->didStartRefresh();
    ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
    EXPECT_EQ(rowNames(), before);
  }

  // The answer arrives after "Collection" was chosen: the favourites stay.
  server().injectFault("/v2/recent/list", RefFault::delayedBy(std::chrono::milliseconds(400)));
  server().setState("recents", Json::array());
  screen_->recentDataSource()->didStartRefresh();
  selectTitle(1);
  qktest::pumpFor(std::chrono::milliseconds(700));
  EXPECT_EQ(screen_->dataSource(), screen_->collectDataSource());
  for (const auto& name : rowNames()) EXPECT_EQ(name.find("Welcome"), std::string::npos) << name;
}

// Guests and refused sessions get their state and no request; a pull in
// progress ends.
TEST_P(QKCommonViewControllerTest, LoginStatesDecideWhatTheRecentPageAsks) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment makes no login check";
  struct Case {
    const char* name;
    int64_t state;
    bool asks;
  };
  const Case cases[] = {
      {"signed in", QKLoginUserState::kLoginStateUser, true},
      {"guest", QKLoginUserState::kLoginStateGuest, false},
      {"refused session", QKLoginUserState::kLoginStateRefused, false},
  };
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  const int64_t saved = QKLoginUserState::sharedInstance().loginState();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    QKLoginUserState::sharedInstance().setLoginState(c.state);
    screen_->recentDataSource()->didStartRefresh();
    qktest::pumpFor(std::chrono::milliseconds(100));
    qktest::pumpUntilIdle();
    EXPECT_EQ(!server().requestsTo("/v2/recent/list").empty(), c.asks);
  }
  QKLoginUserState::sharedInstance().setLoginState(saved);
}

// The private deployment's bookmarks come by 20 until "total_size" are
// held; a bookmark whose file is gone is listed as deleted.
TEST_P(QKCommonViewControllerTest, PrivateBookmarksPageUntilTheTotal) {
  if (isPublic()) GTEST_SKIP() << "the public cloud lists folders";
  Json bookmarks = Json::array();
  const std::string neid = neidOf("/Welcome.txt");
  for (int i = 0; i < 45; ++i) {
    bookmarks.push_back({{"id", "b" + std::to_string(i)},
                         {"neid", i == 44 ? std::string("gone") : neid},
                         {"title", "/Old " + std::to_string(i) + ".txt"},
                         {"type", "1"}});
  }
  server().setState("bookmarks", bookmarks);
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  selectTitle(1);
  ASSERT_TRUE(rowsBecome(20));
  auto source = std::dynamic_pointer_cast<QKCommonCollectionDataSourceVersionPrivate>(screen_->collectDataSource());
  ASSERT_TRUE(source);
  auto noMoreData = [&] {
    auto footer = screen_->tableView()->refreshFooter();
    return footer && footer->state() == platform::RefreshState::NoMoreData;
  };
  EXPECT_FALSE(noMoreData());
  source->didStartLoadMoreIsComplete(false);
  ASSERT_TRUE(rowsBecome(40));
  EXPECT_FALSE(noMoreData());
  source->didStartLoadMoreIsComplete(false);
  ASSERT_TRUE(rowsBecome(45));
  EXPECT_TRUE(noMoreData()) << "no more after the third page";
  Names pages;
  for (const auto& request : server().requestsTo("/v2/user/bookmark/list")) pages.push_back(request.parameter("p").value_or("-"));
  EXPECT_EQ(pages, (Names{"0", "1", "2"}));
  EXPECT_TRUE(source->fileModels().back()->isDeleted());
  EXPECT_EQ(source->fileModels().back()->fileName.value_or(""), "/Old 44.txt");
  EXPECT_FALSE(source->fileModels().front()->isDeleted());

  // A failed next page keeps the rows.
  server().injectFault("/v2/user/bookmark/list", RefFault::withBody(RefFault::Body::ServiceError));
  QKHUDHelper::resetToastRecordForTesting();
  source->didStartLoadMoreIsComplete(false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(rows(), 45);
  table()->setContentOffset({0, 0});
  writePNG("common-collection-private");
}

// The public cloud's favourites are folders; a folder opens its files.
TEST_P(QKCommonViewControllerTest, PublicFavouritesAreFoldersThatOpen) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment lists bookmarks";
  server().setState("favorites", Json::array({{{"id", "f1"}, {"name", "Reports"}}, {{"id", "f2"}, {"name", "Plans"}}}));
  server().setState("bookmarks", Json::array({{{"id", "b1"}, {"neid", neidOf("/Welcome.txt")}, {"favorite_id", "f1"}, {"type", "1"}},
                                              {{"id", "b2"}, {"neid", neidOf("/Projects/Plan.docx")}, {"favorite_id", "f1"}, {"type", "1"}}}));
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  selectTitle(1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return rows() >= 2; }));
  const Names names = rowNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "folder Reports"), names.end());
  writePNG("common-collection-public");

  const auto& folders =
      std::dynamic_pointer_cast<QKCommonCollectionDataSourceVersionPublic>(screen_->collectDataSource())->favoriteFolders();
  long reports = -1;
  for (size_t i = 0; i < folders.size(); ++i) {
    if (folders[i]->name.value_or("") == "Reports") reports = static_cast<long>(i);
  }
  ASSERT_GE(reports, 0);
  ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(reports, 0)));
  std::shared_ptr<QKCommonUseFavoriteFolderViewController> folder;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    folder = std::dynamic_pointer_cast<QKCommonUseFavoriteFolderViewController>(navigation_->topViewController());
    return folder && folder->fileModels().size() == 2;
  }));
  EXPECT_EQ(server().requestsTo("/v2/bookmark/list").back().parameter("favorite_id").value_or("-"), "f1");
  qktest::pumpUntilIdle();
  writePNG("common-folder-files");
}

// The red spot follows the unread counts of each edition.
TEST_P(QKCommonViewControllerTest, TheRedSpotFollowsTheUnreadCounts) {
  struct Case {
    const char* name;
    Json messages;
    Json counts;
    bool shown;
  };
  const Case cases[] = {
      {"nothing unread", Json::array(), Json::object(), false},
      {"unread", Json::array({{{"id", "m1"}, {"read", false}}}), Json{{"message", 0}, {"notice", 2}}, true},
  };
  showScreen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("messages", c.messages);
    server().setState("redpoint_counts", c.counts);
    screen_->refreshRedSpot();
    qktest::pumpFor(std::chrono::milliseconds(200));
    qktest::pumpUntilIdle();
    auto badge = qk_badgeView(*screen_->noticeButtonItem());
    EXPECT_EQ(badge && !badge->isHidden(), c.shown);
  }
}

// A group of ten pictures shows four tiles, "+6" on the last; a tile
// previews its picture among the four, the last one opens the whole group.
TEST_P(QKCommonViewControllerTest, APictureGroupShowsFourTilesAndItsCount) {
  Json neids = Json::array();
  server().updateState("files", [&](Json& files) -> Json {
    for (int i = 0; i < 10; ++i) {
      const std::string neid = "pic" + std::to_string(i);
      files["/Photos/IMG_" + std::to_string(i) + ".jpg"] = {{"neid", neid}, {"bytes", 2000 + i}, {"access_mode", 0xFFF}};
      neids.push_back(neid);
    }
    return nullptr;
  });
  server().setState("recents", Json::array({{{"id", "g1"},
                                             {"fileType", 4},
                                             {"neids", neids},
                                             {"nsid", "1"},
                                             {"recent_createtime", "2026-01-05T09:30:00+0000"}}}));
  showScreen();
  ASSERT_TRUE(rowsBecome(1));
  auto row = std::dynamic_pointer_cast<QKCommonUseRecentPictureTableViewCell>(
      table()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(row, nullptr);
  auto& strip = *row->pictureCollectionView();
  strip.layoutIfNeeded();
  ASSERT_EQ(strip.numberOfItemsInSection(0), 4);
  auto last = std::dynamic_pointer_cast<_QKCommonUseRecentPictureCollectionViewCell>(
      strip.cellForItemAtIndexPath(platform::NSIndexPath::indexPathForItem(3, 0)));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->countLabel()->text(), "+6");
  writePNG(std::string("common-picture-group-") + (isPublic() ? "public" : "private"));
  ASSERT_TRUE(strip.selectItemByTouch(platform::NSIndexPath::indexPathForItem(1, 0)));
  EXPECT_EQ(previewed(), Names{"/Photos/IMG_1.jpg"});
  // The last tile opens the whole group.
  bind("QKCommonUsePictureListViewControllerProtocol", "QKCommonUsePictureListViewController");
  ASSERT_TRUE(strip.selectItemByTouch(platform::NSIndexPath::indexPathForItem(3, 0)));
  EXPECT_EQ(previewed().size(), 1u);
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return std::dynamic_pointer_cast<QKCommonUsePictureListViewController>(navigation_->topViewController()) != nullptr;
  }));
  auto list = std::dynamic_pointer_cast<QKCommonUsePictureListViewController>(navigation_->topViewController());
  EXPECT_EQ(list->currentVersion(), isPublic() ? "VersionPublic" : "VersionPrivate");
  EXPECT_TRUE(qktest::pumpUntil([&] { return list->fileModels().size() == 10; }));
}

// The public tab's scanner: a code it cannot use shows the unrecognised-code
// screen, whose "scan again" opens the scanner anew.
TEST_P(QKCommonViewControllerTest, AnUnknownCodeOffersToScanAgain) {
  if (!isPublic()) GTEST_SKIP() << "the private tab has no scanner";
  bind(QKQRCodeScanViewControllerProtocol::kProtocolName, "QKQRCodeScanViewController");
  auto camera = std::make_shared<platform::CameraFrameSource>();
  platform::CameraFrameSource::setDefaultVideoDevice(camera);
  showScreen();
  auto publicTab = std::dynamic_pointer_cast<QKCommonViewControllerVersionPublic>(screen_);
  ASSERT_NE(publicTab, nullptr);
  auto presentedScanner = [&]() -> std::shared_ptr<QKQRCodeScanViewController> {
    auto shown = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    if (!shown || shown->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<QKQRCodeScanViewController>(shown->viewControllers().front());
  };
  publicTab->scanButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return presentedScanner() && camera->isRunning(); }));
  shownWindow_->layoutIfNeeded();
  // A camera picture with the code inside the scan square.
  const int width = 540, height = 960;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
  auto code = qktest::qrCodeImage("hello there", 4);
  for (int y = 0; y < code->height(); ++y)
    for (int x = 0; x < code->width(); ++x)
      pixels[static_cast<size_t>(360 + y) * width + static_cast<size_t>(150 + x)] = code->pixelAt(x, y);
  camera->feedFrame(platform::CGImage::imageWithPixels(width, height, reinterpret_cast<const uint8_t*>(pixels.data()),
                                                       static_cast<size_t>(width) * 4));
  auto failedScreen = [&]() -> std::shared_ptr<QKScanFailedViewController> {
    auto shown = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    if (!shown || shown->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<QKScanFailedViewController>(shown->viewControllers().front());
  };
  ASSERT_TRUE(qktest::pumpUntil([&] { return failedScreen() != nullptr; }));
  auto failed = failedScreen();
  failed->view()->layoutIfNeeded();
  EXPECT_TRUE(qktest::tap(failed->rescanButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return presentedScanner() != nullptr; }));
  platform::CameraFrameSource::setDefaultVideoDevice(std::make_shared<platform::CameraFrameSource>());
}

INSTANTIATE_TEST_SUITE_P(Editions, QKCommonViewControllerTest,
                         testing::Values(RefEdition::Private, RefEdition::Public), qktest::editionTestName);

}  // namespace
}  // namespace commonscreenstest
