// A downloaded folder of 100 files (1 GiB in all) opened in the local-file
// list until its rows show (each entry listed and hashed on a global queue,
// the rows drawn on the main queue), beside `sha256sum` over the same files,
// in turns. The files stay in the page cache between runs. The goal: at most
// the anchor's time.
//
//   bench_local_file_list [--runs N] [--files N] [--mib-each N]

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "files/model/QKFileListModel.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Subprocess.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewLocalFileViewController.h"
#include "preview/QKPreviewRequest.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv, 3);
  long files = 100;
  double mibEach = 10.24;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--files") == 0) files = std::atol(argv[++i]);
    else if (std::strcmp(argv[i], "--mib-each") == 0) mibEach = std::atof(argv[++i]);
  }
  const fs::path home = fs::temp_directory_path() / "vantorhalvex-bench-local-list";
  platform::AppDirectories::setHome(home);
  const fs::path folder = platform::AppDirectories::documents() / "File" / "ent" / "Bench";
  fs::create_directories(folder);
  const auto bytes = static_cast<size_t>(mibEach * 1024 * 1024);
  std::vector<std::string> paths;
  std::vector<char> block(1 << 20);
  for (long i = 0; i < files; ++i) {
    const fs::path path = folder / ("file-" + std::to_string(i) + ".bin");
    paths.push_back(path.string());
    std::error_code error;
    if (fs::file_size(path, error) == bytes) continue;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (size_t written = 0; written < bytes; written += block.size()) {
      for (size_t k = 0; k < block.size(); k += 64) block[k] = static_cast<char>(i + written + k);
      out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), bytes - written)));
    }
  }
  auto sha256sum = platform::Subprocess::findProgram("sha256sum");
  if (!sha256sum) {
    std::fprintf(stderr, "sha256sum not found\n");
    return 2;
  }
  auto window = std::make_shared<platform::UIWindow>();
  auto root = std::make_shared<platform::UIViewController>();
  auto navigation = std::make_shared<platform::UINavigationController>(root);
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();

  auto record = std::make_shared<QKFileListModel>();
  record->fileName = "/Bench";
  record->filePath = "/Bench";
  record->pathType = "ent";
  record->isDir = true;

  auto ours = [&] {
    return qkbench::timed([&] {
      auto screen = std::make_shared<QKPreviewLocalFileViewController>();
      auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(record);
      request->previewMode = QKPreviewRequest::kLocalFileMode;
      screen->setPreviewRequest(request);
      navigation->pushViewController(screen, false);
      platform::MainQueue::shared().runUntil(
          [&] {
            window->layoutIfNeeded();
            return screen->fileModels().size() == static_cast<size_t>(files) &&
                   !screen->selectableTableView()->visibleCells().empty();
          },
          std::chrono::minutes(10));
      navigation->popViewControllerAnimated(false);
      platform::MainQueue::shared().runUntilIdle();
    });
  };
  auto anchor = [&] {
    std::vector<std::string> command{*sha256sum};
    command.insert(command.end(), paths.begin(), paths.end());
    return qkbench::timed([&] { (void)platform::Subprocess::run(command, std::chrono::minutes(10)); });
  };
  const auto pair = qkbench::alternate(runs, ours, anchor);
  const double mib = mibEach * static_cast<double>(files);
  qkbench::print("A downloaded folder of " + std::to_string(files) + " files in the local-file list until its rows show",
                 qkbench::Reading::throughput(mib, "MiB/s"), "local list", pair.ours, "sha256sum", pair.anchor,
                 "at most the anchor's time");
  return 0;
}
