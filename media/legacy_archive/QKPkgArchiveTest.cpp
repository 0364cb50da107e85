/*
 * Tests the older archive interface from its parsing helpers up to its screens. The first tests
 * need no server: they check token parsing, entry icons and the two progress views. The fixture
 * then fills a reference server with three archives and drives the manager and the preview screen
 * against it, once per server edition. Two kinds of time run side by side: replies arrive in real
 * time on the main queue, while the pauses between polls pass on a manual clock that stepUntil
 * moves. Manager, download list and user configuration are shared by the process, so tests put
 * back what they change there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/manager/QKLoginUserManager.h"
#include "app/config/server/QKServerConfig.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "platform/runtime/Runtime.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "media/legacy_archive/QKPkgManager.h"
#include "media/legacy_archive/QKPkgPreviewController.h"
#include "media/legacy_archive/QKPkgViews.h"
#include "media/legacy_archive/QKSelectExtractController.h"
#include "media/model/QKPkgFileModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/AlertTesting.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "transport/QKServerAddressSetting.h"
#include "ui/screens/QKHUDHelper.h"

namespace pkgarchivetest {
namespace {

using nlohmann::json;
using Files = QKPkgManager::Files;

// Looks the key up as the screens do, so the expected strings match whatever language the test
// runs in.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

std::string pictureNamed(const std::string& name) {
  return ::testing::TempDir() + "/legacy-" + name + ".png";
}

TEST(QKPkgManagerTokenTest, TheTokenIsTakenFromTheExtractAddress) {
  const struct {
    const char* address;
    std::optional<std::string> token;
  } cases[] = {
      {"https://h/v2/pkg/x?pkg_t=abc", "abc"},
      {"https://h/v2/pkg/x?pkg_t=abc&entry=1", "abc"},
      {"https://h/v2/pkg/x?a=1&pkg_t=&b", ""},
      {"https://h/v2/pkg/x?a=1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKPkgManager::packageTokenOfExtractUrl(std::string(c.address)), c.token) << c.address;
  }
}

TEST(QKPkgViewsTest, EntryIconsByKind) {
  const struct {
    const char* path;
    const char* icon;
  } cases[] = {{"/a/part.prt.3", "3d_80"}, {"/readme.3", "other_80"}, {"/photo.JPG", "pic_80"}, {"/noext", "other_80"}};
  for (const auto& c : cases) EXPECT_EQ(QKPkgPreviewCell::iconNameForPath(c.path), c.icon) << c.path;
}

TEST(QKPkgViewsTest, TheProgressBarFillsByItsMaximum) {
  QKPkgProgressView bar({0, 0, 320, 38});
  const struct {
    unsigned long present;
    double width;
  } cases[] = {{42, 134.4}, {0, 0}, {100, 320}};
  for (const auto& c : cases) {
    bar.setPresent(c.present);
    EXPECT_NEAR(bar.leftimg()->frame().width(), c.width, 1e-9) << c.present;
    EXPECT_EQ(bar.presentlab()->text(),
              text("The file is being unzipped, please wait...") + std::to_string(c.present) + "%");
  }
  // With a maximum of 0 there is nothing to divide by; the fill must be exactly 0 and not NaN or
  // infinite.
  bar.setMaxValue(0);
  bar.setPresent(50);
  EXPECT_EQ(bar.leftimg()->frame().width(), 0);
}

TEST(QKPkgViewsTest, TheLoadingFillIsAHundredthOfItsMaximumPerStep) {
  // The main screen is shared by the process, so its bounds are saved here and put back at the end
  // for the tests that follow.
  const auto saved = platform::UIScreen::mainScreen().bounds();
  platform::UIScreen::mainScreen().setBounds({0, 0, 375, 667});
  // Made after the bounds are set, because the expected maximum of 299 belongs to a screen 375
  // wide.
  auto loading = std::make_shared<QKPkgLoadingView>();
  EXPECT_EQ(loading->maxValue(), 299u);
  loading->setPresent(50);
  // 299 * 50 / 100 is 149.5, and the fraction is dropped.
  EXPECT_EQ(loading->fillWidth(), 149);
  platform::UIScreen::mainScreen().setBounds(saved);
}

// The loading bar fills once and stops: full, or hidden; a view let go
// of ticks no more; a second show does not double its pace.
TEST(QKPkgViewsTest, TheLoadingLoopStopsWhenFullOrHiddenAndWithItsOwner) {
  struct Case {
    const char* name;
    // 0 stands for "not in this case". That works because progress is already 1 once show() has
    // run, so the comparisons in the loop never match a 0.
    unsigned long hideAt = 0;       // hidden once its progress is this
    unsigned long showAgainAt = 0;  // shown again once its progress is this
    unsigned long releaseAt = 0;    // let go of once its progress is this
    unsigned long afterSixtySteps;  // its progress 6 s after the first show
    unsigned long atTheEnd;         // and 15 s after it
  } cases[] = {
      {.name = "shown throughout: stops full", .afterSixtySteps = 61, .atTheEnd = 100},
      {.name = "hidden at 30: stops at its next step", .hideAt = 30, .afterSixtySteps = 30, .atTheEnd = 30},
      {.name = "hidden at 90: no further", .hideAt = 90, .afterSixtySteps = 61, .atTheEnd = 90},
      {.name = "shown again at 10: one loop", .showAgainAt = 10, .afterSixtySteps = 61, .atTheEnd = 100},
      {.name = "let go of at 20", .releaseAt = 20, .afterSixtySteps = 0, .atTheEnd = 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ManualClock clock;
    auto view = std::make_shared<QKPkgLoadingView>();
    view->setFrame({0, 0, 375, 667});
    // Watches the view without holding it, so that the release case can tell whether a scheduled
    // step still does.
    std::weak_ptr<QKPkgLoadingView> weak = view;
    view->show();
    for (int step = 1; step <= 150; ++step) {
      // The triggers are checked before the clock moves. A view hidden at 30 therefore has one
      // step still pending, and that step must end the loop without adding to the progress.
      if (view && view->progress() == c.hideAt) view->setHidden(true);
      if (view && view->progress() == c.showAgainAt) view->show();
      if (view && view->progress() == c.releaseAt) view.reset();
      clock.advance(std::chrono::milliseconds(100));
      if (step == 60 && view) EXPECT_EQ(view->progress(), c.afterSixtySteps);
    }
    if (c.releaseAt) {
      EXPECT_TRUE(weak.expired()) << "no pending step keeps it";
      continue;
    }
    // A released view has left the loop above by now, so the pointer is valid from here on.
    EXPECT_EQ(view->progress(), c.atTheEnd);
    // A full or hidden view must also have stopped scheduling; a steady progress value alone would
    // not show that.
    EXPECT_FALSE(view->isTicking());
    EXPECT_LE(view->fillWidth(), static_cast<platform::CGFloat>(view->maxValue()));
  }
}

// Archives of the older interface: one of 120 entries in a folder, one
// that carries a virus, one behind a password.
class QKPkgArchiveTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    // The base brings up the server that the lines below fill, so it has to go first.
    FacadeWireTest::SetUp();
    // Files are keyed by path. The neid values tie each archive to its package entry further down,
    // so a change to one has to be made in both places.
    server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}}},
                                {"/docs", {{"neid", "d1"}, {"is_dir", true}}},
                                {"/docs/Archive.zip", {{"neid", "z1"}}},
                                {"/docs/Virus.zip", {{"neid", "z2"}}},
                                {"/docs/Locked.zip", {{"neid", "z3"}}},
                                {"/into", {{"neid", "f1"}, {"is_dir", true}}}});
    // The root of the first archive holds one file and one folder. The 120 files lie in that
    // folder, so a root listing gives two entries and the folder takes three pages.
    json many = json::array({{{"id", "a1"}, {"path", "/a.txt"}, {"content", "A"}, {"mime_type", "text/plain"}},
                             {{"id", "dir"}, {"path", "/many"}, {"is_dir", true}}});
    for (int i = 1; i <= 120; ++i) {
      char name[32];
      // Padded to three digits, so that order by name and order by number agree and the first name
      // of a page can be predicted.
      std::snprintf(name, sizeof name, "/many/m%03d.txt", i);
      many.push_back({{"id", "m" + std::to_string(i)}, {"path", name}, {"content", "m"}});
    }
    server().setState(qktest::kRefPackagesKey,
                      {{"pk1", {{"neid", "z1"}, {"entries", many}}},
                       {"pk2",
                        {{"neid", "z2"},
                         {"has_virus", true},
                         {"entries", json::array({{{"id", "v1"}, {"path", "/v.exe"}, {"content", "V"}}})}}},
                       {"pk3",
                        {{"neid", "z3"},
                         {"password", "a&b #c"},
                         {"entries", json::array({{{"id", "s1"}, {"path", "/s.txt"}, {"content", "S"}}})}}}});
    // Set with a slash at the end, which the manager has to strip before it adds the preview
    // page's path.
    QKServerAddressSetting::setSettingServerAddress(server().baseURL() + "/");
  }

  void TearDown() override {
    // The download list outlives the test, and items left in it would show up in the next test's
    // expectations.
    for (const auto& list : {QKTransmission::sharedInstance().downloadTransmission()}) {
      list->deleteAllTransmissingItems();
      list->deleteAllCompletedItems();
    }
    window_.reset();
    navigation_.reset();
    // Lets work that the closed screens left on the main queue run out while the server is still
    // there.
    qktest::pumpUntilIdle();
    FacadeWireTest::TearDown();
  }

  // Builds the record a file list would pass on. The path must be one that SetUp put on the
  // server, because the neid is read from there.
  std::shared_ptr<QKFileListModel> record(const std::string& path, bool dir = false) {
    auto file = std::make_shared<QKFileListModel>();
    file->filePath = path;
    file->fileName = path.substr(path.rfind('/') + 1);
    file->pathType = "ent";
    file->neid = server().state("files")[path].value("neid", "");
    file->nsid = "1";
    file->isDir = dir;
    // Sets the low eleven bits of the access mode.
    file->access_mode = 0x7FF;
    return file;
  }

  // The listing's entries as paths; the polls' pauses are stepped.
  std::optional<Files> list(const char* neid, uint64_t offset, const std::optional<std::string>& metaUrl) {
    std::optional<Files> got;
    bool done = false;
    // No owner is passed, so the polling goes on until it has an answer.
    QKPkgManager::shardstance().metaData(std::string(neid), std::string("ent"), offset, metaUrl,
                                         [&](std::optional<Files> files, const std::shared_ptr<ErrorInfo>&) {
                                           got = std::move(files);
                                           done = true;
                                         });
    EXPECT_TRUE(stepUntil([&] { return done; }));
    return got;
  }

  // Each round waits up to 200 ms for real replies and then moves the clock one second, which
  // releases a poll that is pausing. After 60 rounds, about 12 s of real time and 60 s on the
  // clock, it gives up and returns false.
  bool stepUntil(const std::function<bool()>& condition) {
    for (int round = 0; round < 60; ++round) {
      if (platform::MainQueue::shared().runUntil(condition, std::chrono::milliseconds(200))) return true;
      clock_.advanceSeconds(1.0);
    }
    return false;
  }

  // A failed listing also gives an empty vector here, so a test that must tell the two apart has
  // to check the optional as well. "?" marks an entry without a path.
  static std::vector<std::string> paths(const std::optional<Files>& files) {
    std::vector<std::string> out;
    if (files) {
      for (const auto& file : *files) out.push_back(file->path.value_or("?"));
    }
    return out;
  }

  // Opens the preview screen through the mediator, as the app would, and returns once it can be
  // tapped. Window and navigation are kept in the fixture, since the screen must stay on show for
  // the rest of the test.
  std::shared_ptr<QKPkgPreviewController> openScreen(const std::string& path) {
    // The binding of the app's sections, as the launch makes it.
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed("QKPkgPreviewControllerProtocol"),
        platform::Runtime::classNamed("QKPkgPreviewController"));
    auto service = QKMediator::sharedInstance().serviceWithProtocolString("QKPkgPreviewControllerProtocol");
    auto screen = std::dynamic_pointer_cast<QKPkgPreviewController>(service);
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    // The archive has to be set before the push, because loading the view is what starts the
    // listing.
    screen->setFileModel(record(path));
    navigation_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    navigation_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    EXPECT_TRUE(stepUntil([&] { return !screen->pkgFileArray().empty(); }));
    // The loading page goes about a second after the listing came.
    EXPECT_TRUE(stepUntil([&] { return screen->pkgLoadingView()->isHidden(); }));
    window_->layoutIfNeeded();
    return screen;
  }

  platform::ManualClock clock_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_P(QKPkgArchiveTest, ListingPagesFollowTheirTasks) {
  // Two replies say the task is still running and the third carries the listing, which makes the
  // three requests counted below.
  server().setState(qktest::kRefPackageTaskPollsKey, 2);
  auto root = list("z1", 0, std::nullopt);
  EXPECT_EQ(paths(root), (std::vector<std::string>{"/a.txt", "/many"}));
  ASSERT_TRUE(root && root->size() == 2);
  EXPECT_TRUE((*root)[1]->isDir);
  EXPECT_FALSE((*root)[0]->isDir);
  // Listing a root is what records token and host in the manager; later tasks fall back on them.
  EXPECT_EQ(QKPkgManager::shardstance().pkg_t(), "tok-pk1");
  EXPECT_EQ(QKPkgManager::shardstance().pkgHost(), server().baseURL());
  EXPECT_EQ(server().requestsTo("/v2/pkg/legacy/meta").size(), 3u);

  // With no running replies each listing takes one request, so the last request seen is the one
  // for the page just asked for.
  server().setState(qktest::kRefPackageTaskPollsKey, 0);
  // The folder's own address leads straight to its entries, without the router lookup that a root
  // needs.
  const auto folder = (*root)[1]->meta_url;
  const struct {
    uint64_t offset;
    size_t count;
    // 120 entries at 50 a page: 50, 50 and 20, then an empty page at 150, which is a success and
    // not an error.
    const char* first;
  } pages[] = {{0, 50, "/many/m001.txt"}, {50, 50, "/many/m051.txt"}, {100, 20, "/many/m101.txt"}, {150, 0, ""}};
  for (const auto& page : pages) {
    auto files = list("z1", page.offset, folder);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->size(), page.count) << page.offset;
    if (page.count) EXPECT_EQ(files->front()->path, page.first);
    const auto sent = server().requestsTo("/v2/pkg/legacy/meta");
    // The first page must leave the offset out altogether instead of sending a 0.
    EXPECT_EQ(sent.back().rawQuery.find("offset=") != std::string::npos, page.offset != 0) << sent.back().rawQuery;
  }
}

TEST_P(QKPkgArchiveTest, ExtractionWritesTheChosenEntriesAndDownloadsQueueThem) {
  auto root = list("z1", 0, std::nullopt);
  ASSERT_TRUE(root);
  bool done = false;
  bool succeeded = false;
  // The first entry alone is passed, so the file a.txt must appear in the target folder.
  QKPkgManager::shardstance().extractPkgTask({(*root)[0]}, record("/into", true), "",
                                             [&](bool ok, const std::shared_ptr<ErrorInfo>&) {
                                               succeeded = ok;
                                               done = true;
                                             });
  ASSERT_TRUE(stepUntil([&] { return done; }));
  EXPECT_TRUE(succeeded);
  EXPECT_TRUE(server().state("files").contains("/into/a.txt"));

  // One folder and one file: two download requests, both in the list.
  done = false;
  QKPkgManager::shardstance().dlPkgTask(*root, "", [&](bool ok, const std::shared_ptr<ErrorInfo>&) {
    succeeded = ok;
    done = true;
  });
  ASSERT_TRUE(stepUntil([&] { return done; }));
  EXPECT_TRUE(succeeded);
  // The first task covers both entries, the second just the file, whose download record comes from
  // that task's reply.
  EXPECT_EQ(server().requestsTo("/v2/pkg/task/create/dl").size(), 2u);
  std::vector<std::string> queued;
  for (const auto& item : QKTransmission::sharedInstance().downloadTransmission()->transmissingItems())
    queued.push_back(item->filePath.value_or("?"));
  // Folders are queued ahead of files. The folder keeps its path in the archive, while the file is
  // named by the server's download record.
  EXPECT_EQ(queued, (std::vector<std::string>{"/many", "a.txt"}));
}

TEST_P(QKPkgArchiveTest, APreviewClimbsTo99ThenOpensThePageOfTheServer) {
  server().setState(qktest::kRefPackageTaskPollsKey, 3);
  auto root = list("z1", 0, std::nullopt);
  ASSERT_TRUE(root);
  // The reply to the start reports no progress, which is why three running replies give two
  // values.
  std::vector<double> progress;
  std::shared_ptr<platform::NSURL> page;
  bool done = false;
  QKPkgManager::shardstance().packageFilePreviewWithPackageFile(
      (*root)[0], "", [&](double value) { progress.push_back(value); },
      [&](bool ok, const std::shared_ptr<ErrorInfo>&, bool can, std::shared_ptr<platform::NSURL> url) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(can);
        page = url;
        done = true;
      });
  ASSERT_TRUE(stepUntil([&] { return done; }));
  // The start and two rounds running, the third done.
  EXPECT_EQ(progress, (std::vector<double>{0.01, 0.02}));
  ASSERT_TRUE(page);
  const std::string address = page->absoluteString();
  // One slash between server and page, although the configured address ends in one.
  EXPECT_EQ(address.rfind(server().baseURL() + "/js/module/preview/newPreview.html?", 0), 0u) << address;
  EXPECT_NE(address.find("isPreviewUrl=true"), std::string::npos) << address;
  // The "/" of text/plain has to arrive as %2F, and the prepared address below is encoded in the
  // same way.
  EXPECT_NE(address.find("mime_type=text%2Fplain"), std::string::npos) << address;
  EXPECT_NE(address.find("preUrl=http%3A%2F%2F"), std::string::npos) << address;
}

// The typed password may hold "&" or "#": it stays one parameter.
TEST_P(QKPkgArchiveTest, APreviewPasswordIsEncodedAndAForeignAddressRefused) {
  // Listing the locked archive works without its password; the password counts when an entry is
  // opened.
  auto locked = list("z3", 0, std::nullopt);
  ASSERT_TRUE(locked && !locked->empty());
  bool done = false;
  bool succeeded = false;
  auto finished = [&](bool ok, const std::shared_ptr<ErrorInfo>&, bool, std::shared_ptr<platform::NSURL>) {
    succeeded = ok;
    done = true;
  };
  // Left unencoded, the value would end at the "&" and the server would be given "a" as password.
  // The progress callback may be null.
  QKPkgManager::shardstance().packageFilePreviewWithPackageFile(locked->front(), "a&b #c", nullptr, finished);
  ASSERT_TRUE(stepUntil([&] { return done; }));
  EXPECT_TRUE(succeeded);

  auto foreign = std::make_shared<QKPkgFileModel>();
  foreign->path = "/s.txt";
  // The host differs from the session's, so this must fail before a request goes out.
  foreign->preview_url = "https://elsewhere.example/v2/pkg/legacy/preview?pkg_id=pk3";
  done = false;
  std::shared_ptr<ErrorInfo> refusal;
  QKPkgManager::shardstance().packageFilePreviewWithPackageFile(
      foreign, "", nullptr,
      [&](bool ok, const std::shared_ptr<ErrorInfo>& error, bool, std::shared_ptr<platform::NSURL>) {
        succeeded = ok;
        refusal = error;
        done = true;
      });
  ASSERT_TRUE(stepUntil([&] { return done; }));
  EXPECT_FALSE(succeeded);
  ASSERT_TRUE(refusal);
  // The code tells this refusal apart from an error that the server reports.
  EXPECT_EQ(refusal->code, QKPkgManager::kForeignAddressCode);
}

TEST_P(QKPkgArchiveTest, ThePreviewerListsPicksAndExtractsToAFolder) {
  auto screen = openScreen("/docs/Archive.zip");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->currentVersion(), "Default");
  EXPECT_TRUE(screen->extractButton()->isEnabled());
  // With nothing picked the button acts on the whole archive, and its title changes as soon as one
  // entry is picked.
  EXPECT_EQ(screen->extractButton()->titleForState(platform::UIControlStateNormal), text("Extract all"));
  // Row 0 is a.txt, the first entry of the root listing.
  auto cell = std::dynamic_pointer_cast<QKPkgPreviewCell>(screen->pkgTableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(qktest::tap(cell->selectButton()));
  EXPECT_EQ(screen->selectPkgFileArray().size(), 1u);
  EXPECT_EQ(screen->extractButton()->titleForState(platform::UIControlStateNormal), text("Extract to"));
  // An empty optional means the picture was written.
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("listing")), std::nullopt);

  ASSERT_TRUE(qktest::tap(screen->extractButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  ASSERT_TRUE(qktest::tapAlertButton(text("Extract to Halvex")));
  qktest::pumpUntilIdle();
  // A failed cast here means that the choice in the alert opened some other screen, or none.
  auto location = std::dynamic_pointer_cast<QKSelectExtractController>(navigation_->topViewController());
  ASSERT_TRUE(location);
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("location")), std::nullopt);
  // The archive's own folder, looked up on the server, then the task.
  ASSERT_TRUE(qktest::tap(location->pkgPathButton()));
  // The button that leads to the target shows up when the extraction has finished, so it serves as
  // the signal to go on.
  ASSERT_TRUE(stepUntil([&] { return !screen->jumpSelectPathButton()->isHidden(); }));
  // The location screen must have closed itself and uncovered the same preview screen.
  EXPECT_EQ(navigation_->topViewController(), screen);
  // The file lies next to the archive, in the folder that the record did not name and that had to
  // be looked up.
  EXPECT_TRUE(server().state("files").contains("/docs/a.txt"));
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("extracted")), std::nullopt);
}

// The virus switch: on refuses, off asks first.
TEST_P(QKPkgArchiveTest, TheVirusSwitchRefusesOrAsks) {
  const struct {
    const char* name;
    bool switchOn;
    std::string title;
  } cases[] = {{"switch on", true, text("Message")},
               {"switch off", false, text("The current file carries the virus. Will it continue to operate?")}};
  auto screen = openScreen("/docs/Virus.zip");
  ASSERT_TRUE(screen);
  // Both cases run on one open screen, so the switch has to be read at the tap and not when the
  // screen opens.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto config = std::make_shared<QKServerConfig>();
    config->virusFileDownload = c.switchOn;
    QKLoginUserManager::manager().setUserConfig(config);
    ASSERT_TRUE(qktest::tap(screen->extractButton()));
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
    auto alert = qktest::presentedAlertController();
    EXPECT_EQ(alert->title(), c.title);
    // Closes the alert, so that the next case finds its own and not this one.
    ASSERT_TRUE(qktest::chooseAlertAction(0));
    qktest::pumpUntilIdle();
  }
  // The configuration belongs to the process-wide user manager and would otherwise reach later
  // tests.
  QKLoginUserManager::manager().setUserConfig(nullptr);
}

// Runs each fixture test twice, against the private and the public edition of the reference
// server.
INSTANTIATE_TEST_SUITE_P(Editions, QKPkgArchiveTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace pkgarchivetest
