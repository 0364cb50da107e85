// The first page of a PDF shown fitted in the PDF view, from opening the
// file to the frame with all its visible tiles drawn, beside pdftoppm
// opening the same file and rendering the same page at the same size in
// pixels.
//
//   bench_pdf_page [--runs N] FILE.pdf

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/Processes.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/pdf/PDFView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [--runs N] FILE.pdf\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const auto url = platform::NSURL::fileURLWithPath(path);
  const double scale = platform::UIScreen::mainScreen().scale();
  const platform::CGRect frame = platform::UIScreen::mainScreen().bounds();
  long pixelsWide = 0, pixelsHigh = 0;

  auto ours = [&] {
    return qkbench::timed([&] {
      // Opened in the timed part, as the anchor opens it.
      auto document = platform::PDFDocument::initWithURL(url);
      if (!document || document->pageCount() == 0) {
        std::fprintf(stderr, "%s: no PDF with a page\n", path.c_str());
        std::exit(1);
      }
      auto view = std::make_shared<platform::PDFView>(frame);
      view->usePageViewController(true);
      view->setAutoScales(true);
      view->setDocument(document);
      view->layoutIfNeeded();
      // The first frame asks for the visible tiles, the last shows them all.
      (void)platform::snapshotView(*view, scale);
      auto tiles = view->pageView()->tiledLayer();
      if (!platform::MainQueue::shared().runUntil([&] { return tiles->pendingTiles() == 0; },
                                                  std::chrono::seconds(60))) {
        std::fprintf(stderr, "the tiles did not come\n");
        std::exit(1);
      }
      auto shown = platform::snapshotView(*view, scale);
      if (!shown) std::exit(1);
      pixelsWide = std::lround(view->pageView()->frame().width() * scale);
      pixelsHigh = std::lround(view->pageView()->frame().height() * scale);
    });
  };
  (void)ours();  // the sizes for the anchor, and fonts loaded once
  auto pair = qkbench::alternate(runs, ours, [&] {
    return qkbench::runProcess({"pdftoppm", "-f", "1", "-l", "1", "-scale-to-x",
                                std::to_string(pixelsWide), "-scale-to-y",
                                std::to_string(pixelsHigh), path});
  });
  qkbench::print("page 1 of " + path + " fitted, " + std::to_string(pixelsWide) + " x " +
                     std::to_string(pixelsHigh) + " pixels",
                 qkbench::Reading::time(), "PDF view, file opened to all tiles shown",
                 "pdftoppm -f 1 -l 1", pair, "at most 1.2");
  return 0;
}
