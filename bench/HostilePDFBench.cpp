// Hostile PDF pages (a mesh shading of 2,000,000 triangles, 2,000,000
// strokes, a JPEG whose dictionary says 100 x 100 while it is 16000 x
// 16000, an image over the bound of what a drawing decodes and one just
// under it), each drawn once at 72 dpi as the app draws a page, under the
// app's limits, beside `timeout 60 pdftoppm` drawing the same page of the
// same file at the same size. Prints each page's wall time and peak
// resident size, then the worst of each side and their ratio.
//
//   bench_hostile_pdf [--runs N]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/Processes.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPDFPage.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFTestSupport.h"

extern char** environ;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// The anchor's limit: it has none of its own.
constexpr const char* kAnchorLimit = "60";

struct Figure {
  double seconds = 0;
  double peakMiB = 0;
  std::string outcome;
};

const char* outcomeName(platform::PDFDrawingOutcome outcome) {
  switch (outcome) {
    case platform::PDFDrawingOutcome::Drawn: return "drawn";
    case platform::PDFDrawingOutcome::ImagesTooLarge: return "refused: images too large";
    case platform::PDFDrawingOutcome::OutOfTime: return "ended: out of time";
    case platform::PDFDrawingOutcome::Failed: return "ended: no picture (memory)";
    case platform::PDFDrawingOutcome::NotStarted: return "not started";
  }
  return "?";
}

Figure ours(const std::string& path) {
  Figure figure;
  figure.seconds = qkbench::timed([&] {
    auto document = platform::CGPDFDocument::createWithURL(platform::NSURL::fileURLWithPath(path).get());
    if (!document) {
      std::fprintf(stderr, "%s does not open\n", path.c_str());
      std::exit(1);
    }
    auto page = document->page(1);
    const platform::CGRect box = page->mediaBox();
    auto context = platform::CGBitmapContextCreate(int(box.width()), int(box.height()));
    page->drawInContext(*context);
    const auto report = page->lastDrawingReport();
    figure.peakMiB = double(report.peakBytes) / kMiB;
    figure.outcome = outcomeName(report.outcome);
  });
  return figure;
}

// The largest VmHWM of the process's children so far: read while they run,
// since a child's rusage starts from its parent's size when it was made.
uint64_t childrenPeak(pid_t pid, uint64_t peak) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  while (children >> child) peak = std::max(peak, qkbench::residentPeakOf(child));
  return peak;
}

// pdftoppm under timeout; its peak read every few milliseconds.
Figure anchor(const std::string& path, const std::string& out) {
  std::vector<std::string> arguments = {"timeout", "-s", "KILL", kAnchorLimit, "pdftoppm", "-r", "72",
                                        "-f",      "1",  "-l",   "1",          "-png",     path, out};
  Figure figure;
  uint64_t peak = 0;
  const auto run = qkbench::runSampled(arguments, std::chrono::milliseconds(5),
                                       [&](pid_t pid) { peak = childrenPeak(pid, peak); });
  figure.seconds = run.seconds;
  const int status = run.status;
  figure.peakMiB = double(peak) / kMiB;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) figure.outcome = "drawn";
  else if ((WIFEXITED(status) && WEXITSTATUS(status) == 137) || WIFSIGNALED(status))
    figure.outcome = std::string("killed at ") + kAnchorLimit + " s";
  else figure.outcome = "failed";
  return figure;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv, 1);
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_hostile_pdf";
  std::filesystem::create_directories(folder);
  auto bytesOf = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  const std::vector<std::pair<std::string, std::function<std::string()>>> pages = {
      {"mesh shading, 2,000,000 triangles", [] { return qktest::makeMeshShadingPdf(2'000'000); }},
      {"2,000,000 strokes", [] { return qktest::makeStrokesPdf(2'000'000); }},
      {"JPEG said 100 x 100, of 16000 x 16000", [] { return qktest::makeLyingJpegPdf(100, 16000); }},
      {"image of 7100 x 7100 (over the bound)", [&] { return bytesOf(qktest::makeImagePdf(7100, 612)); }},
      {"image of 7000 x 7000 (under the bound)", [&] { return bytesOf(qktest::makeImagePdf(7000, 612)); }},
  };
  qkbench::Samples worstOurs, worstAnchor;
  double worstOursPeak = 0, worstAnchorPeak = 0;
  for (int run = 0; run < runs; ++run) {
    double oursWorst = 0, anchorWorst = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
      const std::string path = (folder / ("page" + std::to_string(i) + ".pdf")).string();
      if (run == 0) std::ofstream(path, std::ios::binary) << pages[i].second();
      const Figure mine = ours(path);
      const Figure theirs = anchor(path, (folder / ("out" + std::to_string(i))).string());
      std::printf("%-40s ours %7.3f s %7.1f MiB (%s) | pdftoppm %7.3f s %7.1f MiB (%s)\n",
                  pages[i].first.c_str(), mine.seconds, mine.peakMiB, mine.outcome.c_str(), theirs.seconds,
                  theirs.peakMiB, theirs.outcome.c_str());
      oursWorst = std::max(oursWorst, mine.seconds);
      anchorWorst = std::max(anchorWorst, theirs.seconds);
      worstOursPeak = std::max(worstOursPeak, mine.peakMiB);
      worstAnchorPeak = std::max(worstAnchorPeak, theirs.peakMiB);
    }
    worstOurs.seconds.push_back(oursWorst);
    worstAnchor.seconds.push_back(anchorWorst);
  }
  qkbench::print("The slowest hostile page", qkbench::Reading::time(), "drawing process (app's limits)", worstOurs,
                 std::string("timeout ") + kAnchorLimit + " pdftoppm -r 72", worstAnchor);
  std::printf("  largest peak: ours %.1f MiB, anchor %.1f MiB, ratio %.2f (ours/anchor, lower is better)\n",
              worstOursPeak, worstAnchorPeak, worstOursPeak / worstAnchorPeak);
  std::filesystem::remove_all(folder);
  return 0;
}
