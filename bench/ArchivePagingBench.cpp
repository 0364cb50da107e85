// A folder of 10,000 entries inside a zip stored on the reference server,
// browsed in the archive screen to its last row: the first page as the
// screen opens, then page after page of 50 through the load-more footer,
// each timed from the footer's refresh to its rows in the list. The anchor
// is libcurl's easy interface sending the very requests the screen sent for
// those pages, one after the other on one connection, to the same server.
// Prints the time per page, the slowest page (a walk whose pages grow with
// the folder shows there) and the time to the last row, best and median of
// the runs in turns.
//
//   RUNS=5 ENTRIES=10000 bench_archive_paging
//
// It runs inside the test framework only because the app's wiring fixture
// lives there; it is a benchmark, never run by CI.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/Comparison.h"
#include "files/model/QKFileListModel.h"
#include "media/archive/QKPackagePreviewController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefServer.h"

namespace {

using Json = nlohmann::json;

size_t archivePagingDiscard(char*, size_t size, size_t count, void*) { return size * count; }

class ArchivePagingBench : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}}},
                                {"/docs", {{"neid", "d1"}, {"is_dir", true}}}});
    navigation_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
  }

  void TearDown() override {
    window_->setRootViewController(nullptr);
    window_.reset();
    navigation_.reset();
    qktest::pumpUntilIdle();
    FacadeWireTest::TearDown();
  }

  std::shared_ptr<QKFileListModel> record(const std::string& path, bool dir) {
    auto file = std::make_shared<QKFileListModel>();
    file->filePath = path;
    file->fileName = path.substr(path.rfind('/') + 1);
    file->pathType = "ent";
    file->neid = server().state("files")[path].value("neid", "");
    file->nsid = "1";
    file->isDir = dir;
    file->access_mode = 0x7FF;
    return file;
  }

  // Opens the archive and pages to its last row; answers each page's
  // seconds, the first page's (the screen's opening) first.
  std::vector<double> browse(size_t entries) {
    std::vector<double> pages;
    auto screen = std::make_shared<QKPackagePreviewController>(qktest::processUser());
    screen->setFileModel(record("/docs/Big.zip", false));
    screen->setParentFileModel(record("/docs", true));
    pages.push_back(qkbench::timed([&] {
      navigation_->pushViewController(screen, false);
      window_->layoutIfNeeded();
      if (!qktest::pumpUntil([&] { return !screen->displayedFiles().empty(); }, std::chrono::seconds(60))) {
        ADD_FAILURE() << "the first page did not come";
      }
    }));
    while (!HasFailure() && screen->displayedFiles().size() < entries) {
      const size_t shown = screen->displayedFiles().size();
      auto footer = screen->fileListTableView()->refreshFooter();
      if (!footer) {
        ADD_FAILURE() << "no footer after " << shown << " rows";
        break;
      }
      pages.push_back(qkbench::timed([&] {
        footer->beginRefreshing();
        if (!qktest::pumpUntil([&] { return screen->displayedFiles().size() > shown; }, std::chrono::seconds(60))) {
          ADD_FAILURE() << "no page after " << shown << " rows";
        }
      }));
    }
    navigation_->popViewControllerAnimated(false);
    qktest::pumpUntilIdle();
    return pages;
  }

  // The listing requests the screen sent, as libcurl's easy interface sends
  // them again, one connection for all.
  // Answers the seconds of each request.
  std::vector<double> replay(const std::vector<qktest::RefRequest>& sent) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, archivePagingDiscard);
    std::vector<double> each;
    for (const auto& request : sent) {
      each.push_back(qkbench::timed([&] {
        const std::string url =
            server().baseURL() + request.path + (request.rawQuery.empty() ? "" : "?" + request.rawQuery);
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");
        for (const auto& [name, value] : request.headers) {
          if (name == "host" || name == "content-length" || name == "expect") continue;
          headers = curl_slist_append(headers, (name + ": " + value).c_str());
        }
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (request.method == "POST") {
          curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
          curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
        } else {
          curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK ||
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
          ADD_FAILURE() << "the anchor's request failed: " << url << " " << status;
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
      }));
    }
    curl_easy_cleanup(curl);
    return each;
  }

  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_P(ArchivePagingBench, AFolderOfTenThousandEntriesToItsLastRowBesideCurl) {
  const size_t entries = qkbench::fromEnvironment("ENTRIES", 10000);
  const int runs = static_cast<int>(qkbench::fromEnvironment("RUNS", qkbench::kDefaultRuns));
  std::vector<std::pair<std::string, std::string>> files;
  for (size_t i = 0; i < entries; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "entry-%05zu.txt", i);
    files.emplace_back(name, "row " + std::to_string(i) + "\n");
  }
  ASSERT_TRUE(qktest::refStoreFile(server(), "/docs/Big.zip", qktest::refZipBytes(files, nullptr)));
  const std::string neid = server().state("files")["/docs/Big.zip"].value("neid", "");
  server().setState(qktest::kRefPackagesKey, {{"pkbig", {{"neid", neid}}}});

  std::vector<qktest::RefRequest> sent;
  qkbench::Samples ourPages, anchorPages, ourWorst, anchorWorst;
  // Keeps a run's mean and slowest page; answers its whole time.
  auto keep = [](const std::vector<double>& pages, qkbench::Samples& mean, qkbench::Samples& worst) {
    double total = 0;
    for (double page : pages) total += page;
    mean.seconds.push_back(total / static_cast<double>(std::max<size_t>(1, pages.size())));
    worst.seconds.push_back(pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end()));
    return total;
  };
  auto ours = [&] {
    server().clearRequests();
    const auto pages = browse(entries);
    sent = server().requestsTo("/v2/pkg/task/create/meta");
    return keep(pages, ourPages, ourWorst);
  };
  auto anchor = [&] { return keep(replay(sent), anchorPages, anchorWorst); };
  (void)ours();  // warms the caches and records the requests the anchor sends
  ourPages.seconds.clear();
  ourWorst.seconds.clear();
  const auto pair = qkbench::alternate(runs, ours, anchor);
  ASSERT_FALSE(HasFailure());
  const std::string what = std::to_string(entries) + " entries in pages of 50 (" + std::to_string(sent.size()) +
                           " requests)";
  qkbench::print("one page of a folder of " + what, qkbench::Reading::time(), "archive screen, footer to rows",
                 ourPages, "libcurl easy, same requests", anchorPages, "within 50 ms");
  qkbench::print("slowest page of a folder of " + what, qkbench::Reading::time(), "archive screen, footer to rows",
                 ourWorst, "libcurl easy, same requests", anchorWorst);
  qkbench::print("to the last row of " + what, qkbench::Reading::time(), "archive screen, open to last row",
                 pair.ours, "libcurl easy, same requests", pair.anchor, "within 10 s");
}

INSTANTIATE_TEST_SUITE_P(Private, ArchivePagingBench, ::testing::Values(qktest::RefEdition::Private));

}  // namespace
