// One full redraw of the window showing the Files tab: the private edition's
// screen in its navigation controller, at the phone's size and scale, listing
// a folder of 50 entries (folders, files of several kinds with sizes, dates
// and version badges) from the reference server, in process. Timed once the
// rows are shown: the key window's view tree drawn at the screen's scale,
// uploaded to the window and presented, as the window's loop does after a
// change. The anchor draws the same rows straight with Cairo and Pango (icon,
// name cut with an ellipsis, detail, separator, the bar's title) into a
// bitmap of the same size and presents it the same way. Both on one core,
// through SDL's dummy video driver, so that no display is needed. In turns;
// prints the times per frame and their ratio, and writes the screen drawn to
// files-tab.png in the temporary folder. A second test scrolls a folder of
// 1,000 entries a third of a row a frame, beside the anchor drawing the
// same rows moved as far. A third shows the Common tab over 1,000 recent
// records: its reload (the rows rebuilt and the first frame drawn) and one
// scroll frame, each beside the Files tab's 50-row redraw in the same run.
//
//   bench_window_redraw [--runs N] [FRAMES]     (defaults: 10 runs, 30 frames)
//
// It runs inside the test framework, with the tests' own main, only because
// the app's wiring fixture lives there; it is a benchmark, never run by CI.

#include <SDL.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/session/QKLoginUserState.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "bench/Comparison.h"
#include "bench/RowsAnchor.h"
#include "bench/WindowFixture.h"
#include "commonuse/screens/QKCommonViewController.h"
#include "files/browse/QKFilesViewController.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "platform/graphics/TextEngine.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/SDLDisplay.h"
#include "server/api/QKNetWork.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"

namespace {

using Json = nlohmann::json;
using qkbench::DirectDrawing;
using qkbench::Listed;

constexpr int kEveryRight = 0xFFF;
constexpr const char* kFolder = "/Projects";

std::vector<Listed> listedEntries(int count = qkbench::kFileRows) {
  static const char* const kinds[] = {".docx", ".pdf", ".xlsx", ".pptx",
                                      ".zip",  ".txt", ".jpg",  ".mp4"};
  std::vector<Listed> entries;
  for (int i = 0; i < count; ++i) {
    char date[40];
    std::snprintf(date, sizeof date, "2024-%02d-%02dT%02d:%02d:00+0000", 1 + i % 12, 1 + i % 28,
                  8 + i % 10, (i * 7) % 60);
    Listed entry;
    if (i < 6) {
      entry.name = "Folder of the team " + std::to_string(i + 1);
      entry.folder = true;
    } else {
      entry.name =
          "Quarterly report of the northern region, part " + std::to_string(i + 1) + kinds[i % 8];
      entry.bytes = 1000LL * (i + 1) * (i % 5 == 0 ? 4096 : 37);
      entry.revision = 1 + i % 4;
    }
    entry.modified = date;
    entries.push_back(entry);
  }
  return entries;
}

Json folderState(const std::vector<Listed>& entries) {
  Json files = {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}},
                {kFolder, {{"is_dir", true}, {"neid", "p1"}, {"access_mode", kEveryRight}}}};
  int neid = 0;
  for (const auto& entry : entries) {
    Json value = {{"neid", "n" + std::to_string(++neid)},
                  {"access_mode", kEveryRight},
                  {"modified", entry.modified},
                  {"path_type", "ent"}};
    if (entry.folder) {
      value["is_dir"] = true;
    } else {
      value["bytes"] = entry.bytes;
      value["mtime"] = entry.bytes;
      value["rev_index"] = entry.revision;
    }
    files[std::string(kFolder) + "/" + entry.name] = value;
  }
  return files;
}

std::shared_ptr<platform::UITableView> tableIn(const std::shared_ptr<platform::UIView>& view) {
  if (!view) return nullptr;
  if (auto table = std::dynamic_pointer_cast<platform::UITableView>(view)) return table;
  for (const auto& subview : view->subviews()) {
    if (auto table = tableIn(subview)) return table;
  }
  return nullptr;
}

// "--runs N" and the frame count, from the program's own arguments (the
// test framework keeps them).
std::pair<int, int> runsAndFrames() {
  std::vector<std::string> given = ::testing::internal::GetArgvs();
  std::vector<char*> argv;
  for (auto& arg : given) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(given.size());
  const int runs = qkbench::takeRuns(argc, argv.data(), 10);
  int frames = 30;
  for (int i = 1; i < argc; ++i) {
    if (argv[static_cast<size_t>(i)][0] != '-')
      frames = std::max(1, std::atoi(argv[static_cast<size_t>(i)]));
  }
  return {runs, frames};
}

class WindowRedrawBench : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    // The window the screen is drawn into, at the phone's size and scale.
    if (auto error = platform::SDLDisplay::open({.title = "redraw", .videoDriver = "dummy"})) {
      FAIL() << error->message;
    }
    FacadeWireTest::SetUp();
    savedLoginState_ = QKNetWork::shardstance()->session().loginState();
    QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateUser);
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind(QKFileServiceProtocol::kProtocolName, "QKFileService");
  }

  void TearDown() override {
    screen_.reset();
    navigation_.reset();
    shown_.reset();
    qktest::pumpUntilIdle();
    for (auto it = savedBindings_.rbegin(); it != savedBindings_.rend(); ++it) {
      QKMServiceManager::sharedManager().rebindServiceForTesting(
          platform::Runtime::protocolNamed(it->first), platform::Runtime::classNamed(it->second));
    }
    QKNetWork::shardstance()->session().setLoginState(savedLoginState_);
    FacadeWireTest::TearDown();
    platform::SDLDisplay::close();
  }

  // The screen class under the protocol and the edition's protocol, as the
  // app binds it; put back afterwards.
  void bind(const std::string& protocol, const char* cls) {
    for (const char* edition : {"", "VersionPrivate"}) {
      const std::string name = protocol + edition;
      auto bound = platform::Runtime::protocolNamed(name);
      if (!bound) continue;
      const auto before = QKMServiceManager::sharedManager().implClassNameForProtocolName(name);
      if (before) savedBindings_.emplace_back(name, *before);
      QKMServiceManager::sharedManager().rebindServiceForTesting(
          bound, platform::Runtime::classNamed(cls));
    }
  }

  // The Files screen the app makes for the folder, in its navigation
  // controller in a key window; back once all its rows are listed.
  bool showFolder(size_t rows) {
    screen_ = std::dynamic_pointer_cast<QKFilesViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKFilesViewControllerProtocol"));
    if (!screen_) return false;
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = kFolder;
    folder->filePath = kFolder;
    folder->pathType = "ent";
    folder->isDir = true;
    folder->neid = "p1";
    folder->nsid = std::string("1");
    folder->access_mode = Json(kEveryRight);
    screen_->setCurrentFileModel(folder);
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    shown_ = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen().bounds());
    shown_->setRootViewController(navigation_);
    shown_->makeKeyAndVisible();
    shown_->layoutIfNeeded();
    if (!qktest::pumpUntil([&] { return screen_->fileModels().size() == rows; })) return false;
    qktest::pumpUntilIdle();
    shown_->layoutIfNeeded();
    return true;
  }

  std::shared_ptr<QKFilesViewController> screen_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> shown_;

 private:
  std::vector<std::pair<std::string, std::string>> savedBindings_;
  int64_t savedLoginState_ = 0;
};

TEST_P(WindowRedrawBench, FullRedrawOfTheFilesTabBesideCairoAndPango) {
  const auto [runs, frames] = runsAndFrames();
  const std::vector<Listed> entries = listedEntries();
  server().setState("files", folderState(entries));
  ASSERT_TRUE(showFolder(entries.size())) << "the Files tab did not list the folder";
  auto* display = platform::SDLDisplay::current();
  ASSERT_TRUE(display);
  const double scale = platform::UIScreen::mainScreen().scale();
  const auto picture = std::filesystem::temp_directory_path() / "files-tab.png";
  EXPECT_EQ(platform::writeViewPNG(*shown_, picture.string(), scale), std::nullopt);
  std::printf("the screen drawn: %s\n", picture.c_str());

  // One core: the drawing is the main thread's alone anyway.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);

  display->present();
  DirectDrawing anchor(display->pixelWidth(), display->pixelHeight(), scale, entries);
  anchor.frame();
  auto perFrame = [frames = frames](auto&& draw) {
    return qkbench::timed([&] {
             for (int i = 0; i < frames; ++i) draw();
           }) /
           frames;
  };
  // Sent whole to the window each frame, as after the window was uncovered:
  // the anchor's work.
  const auto pair = qkbench::alternate(
      runs,
      [&] {
        return perFrame([&] {
          display->setNeedsFullPresent();
          display->present();
        });
      },
      [&] { return perFrame([&] { anchor.frame(); }); });
  char title[200];
  std::snprintf(title, sizeof title,
                "A full redraw of the Files tab (private edition) listing %zu entries at %dx%d "
                "pixels, sent whole, per frame",
                entries.size(), display->pixelWidth(), display->pixelHeight());
  qkbench::print(title, qkbench::Reading::time(), "window redraw", "Cairo and Pango straight", pair,
                 "ours within 16 ms, and within 1.3 times the anchor");

  // One row's name changed a frame: the window draws everything again and
  // sends what changed; the anchor draws and sends everything, as it does for
  // any change.
  auto table = tableIn(shown_);
  ASSERT_TRUE(table);
  auto cell = table->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(3, 0));
  ASSERT_TRUE(cell);
  const std::string name = cell->textLabel()->text();
  int flips = 0;
  const auto oneRow = qkbench::alternate(
      runs,
      [&] {
        return perFrame([&] {
          cell->textLabel()->setText(++flips % 2 ? name + " (2)" : name);
          display->present();
        });
      },
      [&] { return perFrame([&] { anchor.frame(); }); });
  cell->textLabel()->setText(name);
  qkbench::print("A redraw of the same tab after one row's name changed, per frame",
                 qkbench::Reading::time(), "window redraw", "Cairo and Pango straight", oneRow,
                 "ours within 16 ms");
  std::printf("  the last frame sent %zu rectangle(s) to the window\n",
              display->lastPresentedRects().size());
}

// Scroll frames through a folder of 1,000 entries, loaded page by page
// before the clock starts: each frame moves the list by a third of a row and
// draws, so that rows come in and go as a finger's scroll brings them.
TEST_P(WindowRedrawBench, ScrollFramesOfAThousandRowFolderBesideCairoAndPango) {
  constexpr int kRows = 1000;
  constexpr double kStep = 64.0 / 3;
  const auto [runs, frames] = runsAndFrames();
  const std::vector<Listed> entries = listedEntries(kRows);
  server().setState("files", folderState(entries));
  ASSERT_TRUE(showFolder(QKFilesViewController::kPageSize))
      << "the Files tab did not list the folder";
  auto table = tableIn(shown_);
  ASSERT_TRUE(table);
  // Page after page, as the list's footer asks for them at its end.
  for (int pages = 0; screen_->fileModels().size() < static_cast<size_t>(kRows) && pages < 25;
       ++pages) {
    const size_t had = screen_->fileModels().size();
    screen_->loadMoreData();
    if (!qktest::pumpUntil([&] { return screen_->fileModels().size() > had; },
                           std::chrono::seconds(5))) {
      break;
    }
    qktest::pumpUntilIdle();
  }
  ASSERT_EQ(screen_->fileModels().size(), static_cast<size_t>(kRows));
  table->setContentOffset({0, 0});
  shown_->layoutIfNeeded();
  auto* display = platform::SDLDisplay::current();
  ASSERT_TRUE(display);
  const double scale = platform::UIScreen::mainScreen().scale();

  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);

  DirectDrawing anchor(display->pixelWidth(), display->pixelHeight(), scale, entries);
  const double bottom = table->contentSize().height - table->bounds().height();
  double oursAt = 0;
  double anchorAt = 0;
  // Down the list and back up again at the ends.
  auto next = [&](double& at, double& direction) {
    if (at + direction * kStep > bottom || at + direction * kStep < 0) direction = -direction;
    at += direction * kStep;
  };
  double oursDirection = 1;
  double anchorDirection = 1;
  auto perFrame = [frames = frames](auto&& draw) {
    return qkbench::timed([&] {
             for (int i = 0; i < frames; ++i) draw();
           }) /
           frames;
  };
  const auto pair = qkbench::alternate(
      runs,
      [&] {
        return perFrame([&] {
          next(oursAt, oursDirection);
          table->setContentOffset({0, oursAt});
          display->present();
        });
      },
      [&] {
        return perFrame([&] {
          next(anchorAt, anchorDirection);
          anchor.frame(anchorAt);
        });
      });
  char title[200];
  std::snprintf(title, sizeof title,
                "A scroll frame of the Files tab (private edition) listing %d entries, %.1f points "
                "a frame, at %dx%d pixels",
                kRows, kStep, display->pixelWidth(), display->pixelHeight());
  qkbench::print(title, qkbench::Reading::time(), "window scroll", "Cairo and Pango straight", pair,
                 "ours within 16 ms a frame on one core");
}

// The Common tab over 1,000 recent records of the server: its reload (the
// rows rebuilt from the records held and the first frame drawn) and one
// scroll frame (a third of a row), each in turns with the Files tab's 50-row
// redraw, both windows shown, the one drawn made key first.
TEST_P(WindowRedrawBench, CommonTabOverAThousandRecentsBesideTheFilesTabRedraw) {
  constexpr int kRecords = 1000;
  const auto [runs, frames] = runsAndFrames();
  (void)frames;
  const std::vector<Listed> entries = listedEntries();
  server().setState("files", folderState(entries));
  Json recents = Json::array();
  for (int i = 0; i < kRecords; ++i) {
    // Files only: neids of the listed files, 44 of them after the folders.
    const int file = 7 + i % (static_cast<int>(entries.size()) - 6);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "2024-%02d-%02dT%02d:%02d:00+0000", 1 + i % 12, 1 + i % 28, 8 + i % 10,
                  (i * 7) % 60);
    recents.push_back({{"id", "r" + std::to_string(i)},
                       {"fileType", 1},
                       {"neids", {"n" + std::to_string(file)}},
                       {"nsid", "1"},
                       {"recent_createtime", stamp}});
  }
  server().setState("recents", recents);
  ASSERT_TRUE(showFolder(entries.size())) << "the Files tab did not list the folder";
  auto filesWindow = shown_;

  auto common = std::make_shared<QKCommonViewControllerVersionPrivate>(qktest::processUser());
  common->initWithParams({});
  auto commonNavigation = std::make_shared<platform::UINavigationController>(common);
  auto commonWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen().bounds());
  commonWindow->setRootViewController(commonNavigation);
  commonWindow->makeKeyAndVisible();
  commonWindow->layoutIfNeeded();
  auto table = common->selectableTableView();
  ASSERT_TRUE(qktest::pumpUntil([&] { return table->numberOfRowsInSection(0) == kRecords; },
                                std::chrono::seconds(30)))
      << "the Common tab did not list the records";
  qktest::pumpUntilIdle();
  commonWindow->layoutIfNeeded();
  auto* display = platform::SDLDisplay::current();
  ASSERT_TRUE(display);
  const auto picture = std::filesystem::temp_directory_path() / "common-tab.png";
  EXPECT_EQ(platform::writeViewPNG(*commonWindow, picture.string(), platform::UIScreen::mainScreen().scale()),
            std::nullopt);
  std::printf("the screen drawn: %s\n", picture.c_str());

  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);

  auto filesRedraw = [&] {
    filesWindow->makeKeyAndVisible();
    return qkbench::timed([&] { display->present(); });
  };
  auto source = common->recentDataSource();
  const auto reload = qkbench::alternate(
      runs,
      [&] {
        commonWindow->makeKeyAndVisible();
        return qkbench::timed([&] {
          source->_reloadTableView();
          commonWindow->layoutIfNeeded();
          display->present();
        });
      },
      filesRedraw);
  char title[200];
  std::snprintf(title, sizeof title,
                "The Common tab's reload over %d recent records (rows rebuilt, first frame) at %dx%d pixels",
                kRecords, display->pixelWidth(), display->pixelHeight());
  qkbench::print(title, qkbench::Reading::time(), "Common tab reload", "Files tab 50-row redraw", reload,
                 "ours within 16 ms on one core");

  const double step = 67.0 / 3;
  const double bottom = table->contentSize().height - table->bounds().height();
  double at = 0, direction = 1;
  const auto scroll = qkbench::alternate(
      runs,
      [&] {
        commonWindow->makeKeyAndVisible();
        return qkbench::timed([&] {
          if (at + direction * step > bottom || at + direction * step < 0) direction = -direction;
          at += direction * step;
          table->setContentOffset({0, at});
          display->present();
        });
      },
      filesRedraw);
  std::snprintf(title, sizeof title, "A scroll frame of the Common tab over %d recent records, %.1f points a frame",
                kRecords, step);
  qkbench::print(title, qkbench::Reading::time(), "Common tab scroll", "Files tab 50-row redraw", scroll,
                 "ours within 16 ms a frame on one core");
  commonWindow.reset();
  commonNavigation.reset();
  common.reset();
}

INSTANTIATE_TEST_SUITE_P(Private,
                         WindowRedrawBench,
                         ::testing::Values(qktest::RefEdition::Private));

}  // namespace
