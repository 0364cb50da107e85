// The PDF viewer beside pdftoppm (poppler-utils) at the same pixels, in the
// same run, sides in turns:
//  pages    page after page of a 50-page document (of text, then of a band
//           and a number only), each shown fitted in the PDF view with all
//           its tiles drawn, beside one pdftoppm drawing the 50 pages; the
//           figure is a run's time over its pages;
//  first    the first page of a session's first document: a fresh process
//           that, as the app at its launch, starts a drawing process ahead,
//           and a moment later (the least a person takes from the launch to a
//           document, untimed) opens it in the PDF view and shows it, beside
//           pdftoppm's whole process;
//  picture  a page of one 7000 x 7000 image (under the bound of what a
//           drawing decodes), shown fitted: the time, and the drawing
//           process's peak resident size beside pdftoppm's (and beside
//           pdftocairo's, poppler's cairo output, which would decode the
//           image whole).
//  manuals  two real manuals of Debian's texlive-latex-base-doc (scripts/setup
//           installs it): babel.pdf (224 pages) and l3kernel's source3.pdf
//           (1,611 pages), each (a) opened to its first page's tiles shown,
//           beside pdftoppm's whole process for page 1; (b) page after page,
//           the first 50 each turned to until its tiles show, beside
//           pdftoppm drawing them in one process (each page's time from the
//           end of the one before, its pictures read from a pipe and
//           dropped): median and slowest; (c) opened while the other manual
//           stays open in a viewer of its own, to its first page shown.
// The documents are made in a temporary folder unless one is given; `first`
// opens the first of them. pdftoppm writes no file: its pictures go to
// /dev/null (or to the pipe of `manuals`).
//
//   bench_pdf_viewer [--runs N] [pages|first|picture|manuals ...] [--document FILE.pdf]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <cairo-pdf.h>

#include "bench/Comparison.h"
#include "bench/Processes.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/graphics/PDFPageDrawing.h"
#include "platform/pdf/PDFView.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"
#include "testing/PDFTestSupport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kPages = 50;
constexpr double kMiB = 1024.0 * 1024.0;

// Pages of text as a report has them: A4, `lines` lines of a paragraph, a
// rule under each tenth, a band of colour at the top and the page's number.
void writeTextDocument(const std::string& path, int pages, int lines) {
  std::vector<uint8_t> out;
  const double width = 595.28, height = 841.89;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(qktest::appendPdfBytes, &out, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 9.5);
  const char* words[] = {"storage", "the", "of", "quarterly", "share", "approval", "a", "documents", "and",
                         "space", "to", "upload", "review", "within", "team", "link", "versions", "for"};
  unsigned seed = 7;
  for (int page = 0; page < pages; ++page) {
    cairo_set_source_rgb(cr, 0.25, 0.55, 0.85);
    cairo_rectangle(cr, 0, 0, width, 40);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    for (int line = 0; line < lines; ++line) {
      std::string text;
      while (text.size() < 95) {
        seed = seed * 1103515245 + 12345;
        text += words[(seed >> 16) % (sizeof words / sizeof *words)];
        text += ' ';
      }
      cairo_move_to(cr, 56, 70 + line * 12);
      cairo_show_text(cr, text.c_str());
      if (line % 10 == 9) {
        cairo_rectangle(cr, 56, 73 + line * 12, width - 112, 0.8);
        cairo_fill(cr);
      }
    }
    cairo_move_to(cr, width / 2, height - 40);
    cairo_show_text(cr, std::to_string(page + 1).c_str());
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  // The boxes moved off the origin by a fraction of a point, as cropped and
  // scanned documents have them (the tiles' transforms then differ by
  // rounding); in place, so that the file's offsets hold.
  std::string bytes(out.begin(), out.end());
  const std::string box = "/MediaBox [ 0 0 595.28 841.89 ]", moved = "/MediaBox [0 .4 595.28 842.29 ]";
  static_assert(sizeof "/MediaBox [ 0 0 595.28 841.89 ]" == sizeof "/MediaBox [0 .4 595.28 842.29 ]");
  for (size_t at = bytes.find(box); at != std::string::npos; at = bytes.find(box, at + box.size()))
    bytes.replace(at, box.size(), moved);
  std::ofstream(path, std::ios::binary) << bytes;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// A PDF view of the screen's size showing documents fitted, page by page,
// as the viewer shows them.
class Viewer {
 public:
  Viewer() : scale_(platform::UIScreen::mainScreen().scale()) {
    view_ = std::make_shared<platform::PDFView>(platform::UIScreen::mainScreen().bounds());
    view_->usePageViewController(true);
    view_->setAutoScales(true);
    const platform::CGRect bounds = view_->bounds();
    canvas_ = platform::CGBitmapContextCreate(int(std::lround(bounds.width() * scale_)),
                                              int(std::lround(bounds.height() * scale_)));
  }

  // Opens the file and shows its first page; then `pages` - 1 more, each
  // turned to as a swipe turns it. `times`, when given, gets each page's
  // seconds, the first's from the opening.
  void show(const std::string& path, int pages, std::vector<double>* times = nullptr) {
    auto start = std::chrono::steady_clock::now();
    auto document = platform::PDFDocument::initWithURL(platform::NSURL::fileURLWithPath(path));
    if (!document || int(document->pageCount()) < pages) {
      std::fprintf(stderr, "%s: no PDF of %d pages\n", path.c_str(), pages);
      std::exit(1);
    }
    view_->setDocument(document);
    for (int page = 0; page < pages; ++page) {
      if (page > 0) view_->goToNextPage();
      // A page whose facts are read later stands in until then: it counts
      // once it is laid out at its own size and drawn.
      auto ref = view_->currentPage()->pageRef();
      if (!platform::MainQueue::shared().runUntil([&] { return ref->hasFacts(); }, std::chrono::seconds(60))) {
        std::fprintf(stderr, "the facts of page %d did not come\n", page + 1);
        std::exit(1);
      }
      platform::MainQueue::shared().runUntilIdle();
      view_->layoutIfNeeded();
      // The first frame asks for the visible tiles, the last shows them all.
      frame();
      auto tiles = view_->pageView()->tiledLayer();
      if (!platform::MainQueue::shared().runUntil([&] { return tiles->pendingTiles() == 0; },
                                                  std::chrono::seconds(60))) {
        std::fprintf(stderr, "the tiles of page %d did not come\n", page + 1);
        std::exit(1);
      }
      frame();
      const auto now = std::chrono::steady_clock::now();
      if (times) times->push_back(std::chrono::duration<double>(now - start).count());
      start = now;
    }
  }

  std::shared_ptr<platform::PDFPage> page() const { return view_->currentPage(); }
  long pixelsWide() const { return std::lround(view_->pageView()->frame().width() * scale_); }
  long pixelsHigh() const { return std::lround(view_->pageView()->frame().height() * scale_); }
  // Forgets the document, as closing the viewer does.
  void close() { view_->setDocument(nullptr); }

 private:
  // One frame, drawn as the window draws it: white, then the view, into
  // the window's kept pixels.
  void frame() {
    view_->layoutIfNeeded();
    canvas_->saveGState();
    canvas_->setFillColor(platform::UIColor::whiteColor());
    canvas_->fillRect({0, 0, double(canvas_->bitmapWidth()), double(canvas_->bitmapHeight())});
    canvas_->scaleCTM(scale_, scale_);
    view_->layer().renderInContext(*canvas_);
    canvas_->restoreGState();
  }

  double scale_;
  std::shared_ptr<platform::PDFView> view_;
  std::shared_ptr<platform::CGContext> canvas_;
};

// Without `out`, the pictures go to its standard output.
std::vector<std::string> pdftoppm(const std::string& path, int pages, long wide, long high,
                                  const std::string& out = {}) {
  std::vector<std::string> arguments = {"pdftoppm", "-f", "1", "-l", std::to_string(pages), "-scale-to-x",
                                        std::to_string(wide), "-scale-to-y", std::to_string(high), path};
  if (!out.empty()) arguments.push_back(out);
  return arguments;
}

// pdftoppm drawing pages 1 ... `pages` to a pipe read here and dropped:
// the seconds of each page, to the end of its picture, from the end of
// the one before (the first's from the start).
std::vector<double> pdftoppmPageTimes(const std::string& path, int pages, long wide, long high) {
  auto arguments = pdftoppm(path, pages, wide, high);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "pdftoppm", &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  FILE* in = ::fdopen(pipeEnds[0], "r");
  std::vector<double> times;
  std::vector<char> row(size_t(wide) * 3);
  for (int page = 0; page < pages; ++page) {
    int width = 0, height = 0, most = 0;
    if (std::fscanf(in, "P6 %d %d %d", &width, &height, &most) != 3 || std::fgetc(in) == EOF) break;
    for (int y = 0; y < height; ++y)
      if (std::fread(row.data(), 3, size_t(width), in) != size_t(width)) break;
    const auto now = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double>(now - start).count());
    start = now;
  }
  std::fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  if (status != 0 || int(times.size()) != pages) {
    std::fprintf(stderr, "pdftoppm did not draw %d pages of %s\n", pages, path.c_str());
    std::exit(1);
  }
  return times;
}

// The largest VmHWM of the process, read every millisecond until it ends;
// its wall time beside. A child's own rusage would start from the size of
// this process, which spawned it.
struct Measured {
  double seconds = 0;
  double peakMiB = 0;
};

Measured measureProcess(std::vector<std::string> arguments) {
  uint64_t peak = 0;
  const auto run = qkbench::runSampled(arguments, std::chrono::milliseconds(1),
                                       [&](pid_t pid) { peak = std::max(peak, qkbench::residentPeakOf(pid)); });
  if (run.status != 0) {
    std::fprintf(stderr, "%s failed\n", arguments.front().c_str());
    std::exit(1);
  }
  return {.seconds = run.seconds, .peakMiB = double(peak) / kMiB};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void pagesPart(int runs, const std::string& document, const std::string& name) {
  Viewer viewer;
  viewer.show(document, kPages);  // the sizes for the anchor; fonts loaded once
  const long wide = viewer.pixelsWide(), high = viewer.pixelsHigh();
  viewer.close();
  auto pair = qkbench::alternate(
      runs,
      [&] {
        const double seconds = qkbench::timed([&] { viewer.show(document, kPages); });
        viewer.close();
        return seconds / kPages;
      },
      [&] { return qkbench::runProcess(pdftoppm(document, kPages, wide, high)) / kPages; });
  qkbench::print("page after page of " + std::to_string(kPages) + " " + name + ", " + std::to_string(wide) + " x " +
                     std::to_string(high) + " pixels, a run's time over its pages",
                 qkbench::Reading::time(), "PDF view, opened, each page turned to until its tiles show",
                 "pdftoppm -f 1 -l " + std::to_string(kPages), pair, "at most 1.2");
}

// The child of `first`: opens the document in a fresh process, shows its
// first page and writes the seconds that took to `into`.
int firstPageChild(const std::string& document, const std::string& into) {
  platform::PDFPageDrawer::prepareProcess();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Viewer viewer;
  const double seconds = qkbench::timed([&] { viewer.show(document, 1); });
  std::ofstream(into) << seconds << " " << viewer.pixelsWide() << " " << viewer.pixelsHigh() << "\n";
  return 0;
}

void firstPart(int runs, const std::string& document, const fs::path& folder) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string figure = (folder / "first.txt").string();
  long wide = 0, high = 0;
  const auto child = [&] {
    (void)qkbench::runProcess({self, "--first-page-child", document, figure});
    double seconds = 0;
    std::ifstream(figure) >> seconds >> wide >> high;
    return seconds;
  };
  (void)child();  // the sizes for the anchor
  auto pair = qkbench::alternate(
      runs, [&] { return child(); },
      [&] { return qkbench::runProcess(pdftoppm(document, 1, wide, high)); });
  qkbench::print("the first page of a session's first document, " + std::to_string(wide) + " x " +
                     std::to_string(high) + " pixels",
                 qkbench::Reading::time(), "a fresh process, launched 0.3 s before: opened to its tiles shown",
                 "pdftoppm -f 1 -l 1, its whole process", pair, "at most 1.2");
}

void picturePart(int runs, const fs::path& folder) {
  const std::string document = (folder / "picture.pdf").string();
  writeBytes(document, qktest::makeImagePdf(7000, 612));
  Viewer viewer;
  viewer.show(document, 1);
  const long wide = viewer.pixelsWide(), high = viewer.pixelsHigh();
  viewer.close();
  std::vector<double> ourPeaks, theirPeaks, cairoPeaks, drawings;
  qkbench::Samples cairoTimes;
  auto pair = qkbench::alternate(
      runs,
      [&] {
        const double seconds = qkbench::timed([&] { viewer.show(document, 1); });
        const auto report = viewer.page()->pageRef()->lastDrawingReport();
        ourPeaks.push_back(double(report.peakBytes) / kMiB);
        drawings.push_back(std::chrono::duration<double>(report.elapsed).count());
        viewer.close();
        return seconds;
      },
      [&] {
        const Measured measured = measureProcess(pdftoppm(document, 1, wide, high));
        theirPeaks.push_back(measured.peakMiB);
        const Measured cairo = measureProcess({"pdftocairo", "-png", "-singlefile", "-f", "1", "-l", "1",
                                               "-scale-to-x", std::to_string(wide), "-scale-to-y",
                                               std::to_string(high), document, "-"});
        cairoPeaks.push_back(cairo.peakMiB);
        cairoTimes.seconds.push_back(cairo.seconds);
        return measured.seconds;
      });
  qkbench::print("a page of one 7000 x 7000 image, " + std::to_string(wide) + " x " + std::to_string(high) +
                     " pixels",
                 qkbench::Reading::time(), "PDF view, opened to its tiles shown", "pdftoppm -f 1 -l 1", pair,
                 "at most 1.2");
  std::printf("  peak resident, medians: drawing process %.1f MiB, pdftoppm %.1f MiB, ratio %.2f "
              "(ours/anchor, lower is better; goal: at most 2)\n",
              median(ourPeaks), median(theirPeaks), median(ourPeaks) / median(theirPeaks));
  std::printf("  of our time, the drawing process's drawing (request to last pixel): median %.3f s\n",
              median(drawings));
  std::printf("  poppler's cairo output (pdftocairo -png, the same pixels): %.1f MiB, median %.3f s\n",
              median(cairoPeaks), cairoTimes.median());
  std::fflush(stdout);
}

// The two manuals: a Debian package's, named by it.
struct Manual {
  std::string name;
  std::string path;
};

std::vector<Manual> manuals() {
  const std::vector<Manual> all = {
      {"babel.pdf of texlive-latex-base-doc", "/usr/share/doc/texlive-doc/latex/babel/babel.pdf"},
      {"source3.pdf of texlive-latex-base-doc", "/usr/share/doc/texlive-doc/latex/l3kernel/source3.pdf"},
  };
  for (const auto& manual : all)
    if (!fs::exists(manual.path)) {
      std::fprintf(stderr, "%s: not there (scripts/setup installs texlive-latex-base-doc)\n", manual.path.c_str());
      std::exit(1);
    }
  return all;
}

void printSlowest(const qkbench::Samples& ours, const qkbench::Samples& anchor) {
  const double slowest = *std::max_element(ours.seconds.begin(), ours.seconds.end());
  const double theirs = *std::max_element(anchor.seconds.begin(), anchor.seconds.end());
  std::printf("  slowest page: ours %.3f ms, anchor %.3f ms, time ratio %.2f (ours/anchor, lower is better)\n",
              slowest * 1000, theirs * 1000, slowest / theirs);
  std::printf("  goal: medians at most 1.0, the slowest page at most 1.5\n");
  std::fflush(stdout);
}

void manualsPart(int runs) {
  const auto both = manuals();
  for (size_t which = 0; which < both.size(); ++which) {
    const Manual& manual = both[which];
    const Manual& other = both[1 - which];
    Viewer viewer;
    viewer.show(manual.path, 1);  // the sizes for the anchor; fonts loaded once
    const long wide = viewer.pixelsWide(), high = viewer.pixelsHigh();
    viewer.close();
    const std::string pixels = std::to_string(wide) + " x " + std::to_string(high) + " pixels";

    // (a) The first page from opening.
    const auto firstPage = [&] {
      return qkbench::alternate(
          runs,
          [&] {
            const double seconds = qkbench::timed([&] { viewer.show(manual.path, 1); });
            viewer.close();
            return seconds;
          },
          [&] { return qkbench::runProcess(pdftoppm(manual.path, 1, wide, high)); });
    };
    const auto first = firstPage();
    qkbench::print("the first page of " + manual.name + ", " + pixels, qkbench::Reading::time(),
                   "PDF view, opened to its tiles shown", "pdftoppm -f 1 -l 1, its whole process", first,
                   "at most 1.0");

    // (b) Page after page: each page's time, of every run.
    qkbench::Pair pages;
    for (int run = 0; run < runs; ++run) {
      std::vector<double> times;
      viewer.show(manual.path, kPages, &times);
      viewer.close();
      pages.ours.seconds.insert(pages.ours.seconds.end(), times.begin() + 1, times.end());
      const auto theirs = pdftoppmPageTimes(manual.path, kPages, wide, high);
      pages.anchor.seconds.insert(pages.anchor.seconds.end(), theirs.begin() + 1, theirs.end());
    }
    qkbench::print("pages 2 to " + std::to_string(kPages) + " of " + manual.name + " one after another, " +
                       pixels + ", each page's time",
                   qkbench::Reading::time(), "PDF view, each page turned to until its tiles show",
                   "pdftoppm -f 1 -l " + std::to_string(kPages) + " to a pipe", pages);
    printSlowest(pages.ours, pages.anchor);

    // (c) Opened while the other manual stays open.
    Viewer behind;
    behind.show(other.path, 1);
    const auto second = firstPage();
    behind.close();
    qkbench::print("the first page of " + manual.name + " while " + other.name + " stays open, " + pixels,
                   qkbench::Reading::time(), "PDF view, opened to its tiles shown",
                   "pdftoppm -f 1 -l 1, its whole process", second, "at most 1.0");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--first-page-child") == 0) return firstPageChild(argv[2], argv[3]);
  const int runs = qkbench::takeRuns(argc, argv);
  std::string document;
  std::set<std::string> parts;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--document" && i + 1 < argc) {
      document = argv[++i];
    } else if (argument == "pages" || argument == "first" || argument == "picture" || argument == "manuals") {
      parts.insert(argument);
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [pages|first|picture|manuals ...] [--document FILE.pdf]\n",
                   argv[0]);
      return 2;
    }
  }
  if (parts.empty()) parts = {"pages", "first", "picture", "manuals"};
  const fs::path folder = fs::temp_directory_path() / ("bench_pdf_viewer." + std::to_string(getpid()));
  fs::create_directories(folder);
  std::vector<std::pair<std::string, std::string>> documents;  // name, path
  if (document.empty()) {
    document = (folder / "text.pdf").string();
    writeTextDocument(document, kPages, 60);
    const std::string light = (folder / "light.pdf").string();
    writeTextDocument(light, kPages, 0);
    documents = {{"pages of 60 lines of text", document}, {"pages of a band and a number", light}};
  } else {
    documents = {{"pages of " + document, document}};
  }
  if (parts.count("pages"))
    for (const auto& [name, path] : documents) pagesPart(runs, path, name);
  if (parts.count("first")) firstPart(runs, document, folder);
  if (parts.count("picture")) picturePart(runs, folder);
  if (parts.count("manuals")) manualsPart(runs);
  platform::PDFPageDrawer::endProcesses();
  fs::remove_all(folder);
  return 0;
}
