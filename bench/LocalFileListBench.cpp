// A downloaded folder of 100 files (1 GiB in all) opened in the local-file
// list until its rows show (each entry listed and hashed on a global queue,
// the rows drawn on the main queue), beside `openssl dgst -sha256` over the
// same files on as many processes as the block hasher has threads, the files
// dealt out in turn, in turns. Both put every byte through SHA-256 (ours
// block by block, then an MD5 of the block hashes). The files stay in the
// page cache between runs. The goal: at most the anchor's time.
//
//   bench_local_file_list [--runs N] [--files N] [--mib-each N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/Processes.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKBlockHasher.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Subprocess.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewLocalFileViewController.h"
#include "preview/QKPreviewRequest.h"
#include "testing/facade/HandedUser.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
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
  auto openssl = platform::Subprocess::findProgram("openssl");
  if (!openssl) {
    std::fprintf(stderr, "openssl not found\n");
    return 2;
  }
  const unsigned processes = QKBlockHasher::defaultThreads();
  std::vector<std::vector<std::string>> commands(std::min<size_t>(processes, paths.size()),
                                                 std::vector<std::string>{*openssl, "dgst", "-sha256"});
  for (size_t i = 0; i < paths.size(); ++i) commands[i % commands.size()].push_back(paths[i]);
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
      auto screen = std::make_shared<QKPreviewLocalFileViewController>(qktest::processUser());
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
  auto anchor = [&] { return qkbench::runProcessesTogether(commands); };
  const auto pair = qkbench::alternate(runs, ours, anchor);
  const double mib = mibEach * static_cast<double>(files);
  qkbench::print("A downloaded folder of " + std::to_string(files) + " files in the local-file list until its rows show",
                 qkbench::Reading::throughput(mib, "MiB/s"), "local list (" + std::to_string(processes) + " hashing threads)", pair.ours,
                 "openssl dgst -sha256 on " + std::to_string(commands.size()) + " processes", pair.anchor,
                 "at most the anchor's time");
  return 0;
}
