// The Transfers tab over a download list of 10,000 records: the records
// loaded as at login (the list asks the engine for its stored records and
// makes an item of each), then the tab's reload (a new snapshot of the list,
// the table reloaded and the first frame drawn) and one scroll frame (the
// list moved a third of a row and drawn). Each frame is the key window's
// view tree drawn at the screen's scale and presented through SDL's dummy
// video driver, as the window's loop does. The anchor, in the same run, is
// bench_window_redraw's: the visible rows drawn straight with Cairo and
// Pango. One core; in turns. The goal: each within 16 ms.
//
//   bench_transfers_tab [--runs N] [--records N]

#include <sched.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/RowsAnchor.h"
#include "files/model/QKFileListModel.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/SDLDisplay.h"
#include "testing/facade/HandedUser.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransmissionList.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionNetworkChecker.h"
#include "transfer/screens/lists/QKFileTransmissionViewController.h"

namespace {

namespace fs = std::filesystem;

// The engine's stored download records: finished ones, a few paused.
std::vector<std::shared_ptr<QKTaskInfo>> storedRecords(long count) {
  static const char* const kinds[] = {".docx", ".pdf", ".xlsx", ".pptx", ".zip", ".txt", ".jpg", ".mp4"};
  std::vector<std::shared_ptr<QKTaskInfo>> records;
  for (long i = 0; i < count; ++i) {
    QKTaskInfoFields fields;
    fields.taskId = "t" + std::to_string(i);
    fields.direction = kQKTransferDirectionDownload;
    fields.task_state = i < 10 ? kQKTaskStatePaused : kQKTaskStateFinished;
    fields.path = "/Projects/Quarterly report of the northern region, part " + std::to_string(i + 1) + kinds[i % 8];
    fields.path_type = "ent";
    fields.neid = "n" + std::to_string(i);
    fields.fileSize = 1000LL * (i + 1) * 37;
    fields.total_transferred_bytes = i < 10 ? fields.fileSize / 3 : fields.fileSize;
    records.push_back(QKTaskInfo::withFields(fields));
  }
  return records;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv, 10);
  long count = 10000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--records") == 0) count = std::atol(argv[++i]);
  }
  platform::AppDirectories::setHome(fs::temp_directory_path() / "vantorhalvex-bench-transfers-tab");
  if (auto error = platform::SDLDisplay::open({.title = "transfers", .videoDriver = "dummy"})) {
    std::fprintf(stderr, "no window: %s\n", error->message.c_str());
    return 2;
  }
  auto* display = platform::SDLDisplay::current();

  // The engine's records, and the list a login makes of them.
  const auto records = storedRecords(count);
  QKTransmissionEngineCalls engine;
  engine.addFile = [](const QKTransferInfo&) { return std::string(); };
  engine.excuteTransfer = [](const std::string&) {};
  engine.resumeTransfer = [](const std::string&) {};
  engine.pauseTransfer = [](const std::string&, bool) {};
  engine.deleteTransfer = [](const std::string&, bool, bool) {};
  engine.pauseAllTransfer = [](int) {};
  engine.getTranferList = [&records](int direction) {
    return direction == kQKTransferDirectionDownload ? records : std::vector<std::shared_ptr<QKTaskInfo>>{};
  };
  QKTransmissionList::setEngine(engine);
  auto checker = std::make_shared<QKTransmissionNetworkChecker>();
  checker->setCurrentState(QKTransmissionNetworkChecker::kStateWiFiWWANNotAllowed);
  auto files = std::make_shared<QKTransmissionLocalFileManager>();
  std::shared_ptr<QKTransmissionInterface> list;
  const double login = qkbench::timed([&] {
    auto made = QKDownloadTransmission::make();
    made->setNetworkChecker(checker);
    made->setLocalFileManager(files);
    made->initializeDataWithUserId("bench");
    list = made;
  });
  std::printf("%zu stored records loaded as at login in %.1f ms (%zu transferring, %zu completed)\n",
              records.size(), login * 1000, list->transmissingItems().size(), list->completedItems().size());

  // The tab as the home screen shows it, in its navigation controller.
  auto screen =
      std::make_shared<QKFileTransmissionViewControllerVersionPrivate>(qktest::processUser());
  screen->initWithParams({});
  screen->downloadDataSource()->setTransmission(list);
  auto navigation = std::make_shared<platform::UINavigationController>(screen);
  auto window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen().bounds());
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  platform::MainQueue::shared().runUntilIdle();
  display->present();
  auto table = screen->selectableTableView();

  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);

  std::vector<qkbench::Listed> rows;
  for (const auto& model : list->completedItems()) {
    qkbench::Listed row;
    row.name = model->fileName.value_or("");
    row.bytes = std::atoll(model->fileSize.value_or("0").c_str());
    row.modified = "2024-05-10T10:10:00+0000";
    rows.push_back(row);
  }
  const double scale = platform::UIScreen::mainScreen().scale();
  qkbench::DirectDrawing anchor(display->pixelWidth(), display->pixelHeight(), scale, rows, "Transfers");
  anchor.frame();

  const auto reload = qkbench::alternate(
      runs,
      [&] {
        return qkbench::timed([&] {
          screen->downloadDataSource()->reloadData();
          window->layoutIfNeeded();
          display->present();
        });
      },
      [&] { return qkbench::timed([&] { anchor.frame(); }); });
  char title[200];
  std::snprintf(title, sizeof title,
                "The Transfers tab's reload over %ld records (snapshot, table, first frame) at %dx%d pixels", count,
                display->pixelWidth(), display->pixelHeight());
  qkbench::print(title, qkbench::Reading::time(), "tab reload", "Cairo and Pango straight", reload,
                 "ours within 16 ms on one core");

  constexpr double kStep = 67.0 / 3;
  const double bottom = table->contentSize().height - table->bounds().height();
  double oursAt = 0, anchorAt = 0, oursDirection = 1, anchorDirection = 1;
  auto next = [&](double& at, double& direction) {
    if (at + direction * kStep > bottom || at + direction * kStep < 0) direction = -direction;
    at += direction * kStep;
  };
  const auto scroll = qkbench::alternate(
      runs,
      [&] {
        return qkbench::timed([&] {
          next(oursAt, oursDirection);
          table->setContentOffset({0, oursAt});
          display->present();
        });
      },
      [&] {
        return qkbench::timed([&] {
          next(anchorAt, anchorDirection);
          anchor.frame(anchorAt);
        });
      });
  std::snprintf(title, sizeof title, "A scroll frame of the Transfers tab over %ld records, %.1f points a frame",
                count, kStep);
  qkbench::print(title, qkbench::Reading::time(), "tab scroll", "Cairo and Pango straight", scroll,
                 "ours within 16 ms a frame on one core");

  window.reset();
  navigation.reset();
  screen.reset();
  platform::MainQueue::shared().runUntilIdle();
  platform::SDLDisplay::close();
  return 0;
}
