/*
 * Checks that page tiles are cut from shared pictures, that waiting tiles stop when their view
 * goes, and that a page too large to decode is refused with a message. Each test writes a PDF,
 * opens its first page and shows it in a view with a cache of its own, so the drawing counts are
 * not mixed with those of other views. Tiles arrive from the global queue, so the tests pump the
 * run loop until none are pending before they look at pixels or counts.
 */
#include "preview/QKPDFPageViewController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIViewSnapshot.h"
#include "preview/QKPDFDocument.h"
#include "preview/QKPDFPage.h"
#include "preview/QKPDFThumbPageRenderView.h"
#include "testing/Files.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"

namespace {

// The page views of the page-curl viewer read pages through CoreGraphics'
// stand-in, as on systems before 11.
class QKPDFPageRenderViewTest : public ::testing::Test {
 protected:

  static std::shared_ptr<QKPDFDocument> open(const std::string& path) {
    return QKPDFDocument::documentWithURL(platform::NSURL::fileURLWithPath(path));
  }
  // A view of its own cache, showing the page.
  static std::shared_ptr<QKPDFPageRenderView> viewOf(
      const std::shared_ptr<QKPDFPage>& page,
      const std::shared_ptr<QKPDFPagePictures>& pictures) {
    auto view = std::make_shared<QKPDFPageRenderView>();
    // The cache must be set before the page is loaded, because the tile drawer captures it during
    // the reload.
    view->setPictures(pictures);
    view->reloadDataWithPDFPage(page);
    return view;
  }
  // Draws the view's tiles at `scale`, once to ask for them and once more
  // when they came.
  static std::shared_ptr<platform::UIImage> drawn(QKPDFPageRenderView& view, double scale) {
    (void)platform::snapshotView(view, scale);
    // The first snapshot may come back without its tiles, which are drawn in the background; the
    // second is taken when none are pending and so holds them.
    auto tiles = view.tiledLayer();
    EXPECT_TRUE(qktest::pumpUntil([&] { return tiles->pendingTiles() == 0; }));
    return platform::snapshotView(view, scale);
  }

  // The device's system version, put back after the test.
  qktest::ScopedOverride<std::string> version_{
      [] { return platform::UIDevice::currentDevice().systemVersion(); },
      [](std::string version) { platform::UIDevice::currentDevice().setSystemVersion(std::move(version)); },
      "10.3"};
};

TEST_F(QKPDFPageRenderViewTest, TheTilesOfAZoomAreCutFromOneDrawingOfThePage) {
  auto document = open(qktest::writePdfFixture("tiles.pdf", qktest::pdfFixtureOfPages(1)));
  auto page = document->pageAtIndex(0);
  ASSERT_TRUE(page);
  auto pictures = std::make_shared<QKPDFPagePictures>();
  auto view = viewOf(page, pictures);
  const platform::CGSize size = view->bounds().size;

  // The same page drawn whole, as the tiles were drawn one by one before.
  struct Zoom {
    double scale;
    size_t drawings;
  };
  size_t tiles = 0;
  // The drawing count runs on across zooms: 1 after scale 1, then 2 after scale 4, one more for
  // the new scale.
  for (const Zoom& zoom : {Zoom{1, 1}, Zoom{4, 2}}) {
    SCOPED_TRACE(zoom.scale);
    auto picture = drawn(*view, zoom.scale);
    ASSERT_TRUE(picture);
    // Tiles of the earlier zoom stay counted, so each round must add at least two to the last
    // total. With a single tile, one drawing would prove nothing about sharing.
    EXPECT_GE(view->tiledLayer()->keptTiles(), tiles + 2) << "several tiles of each zoom";
    tiles = view->tiledLayer()->keptTiles();
    EXPECT_EQ(pictures->drawings(), zoom.drawings) << "one drawing a zoom, kept";
    EXPECT_GT(pictures->keptPixels(), 0u);

    auto whole = platform::UIGraphicsImageWithDrawing(
        size, false, zoom.scale, [&](platform::CGContext& context) {
          qk_drawPDFPageFitted(*page->pageRef(), context, {{0, 0}, size});
        });
    const auto& cut = *picture->cgImage();
    const auto& expected = *whole->cgImage();
    ASSERT_EQ(cut.width(), expected.width());
    // Places are fractions of the picture, so the same four spots on the page are compared at both
    // scales.
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{0.5, 0.5}, {0.1, 0.1}, {0.9, 0.95}, {0.3, 0.7}}) {
      const int px = int(x * cut.width()), py = int(y * cut.height());
      EXPECT_EQ(cut.pixelAt(px, py), expected.pixelAt(px, py)) << px << ", " << py;
    }
  }
}

TEST_F(QKPDFPageRenderViewTest, TilesWaitingForAViewThatWentDrawNothing) {
  auto document = open(qktest::writePdfFixture("gone.pdf", qktest::pdfFixtureOfPages(1)));
  auto page = document->pageAtIndex(0);
  ASSERT_TRUE(page);
  // The case where the view stays is the control: it shows that the held tiles would have been
  // drawn had the view lived.
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "the view went" : "the view stays");
    auto pictures = std::make_shared<QKPDFPagePictures>();
    auto view = viewOf(page, pictures);
    // Held apart from the view, so that the tiles can still be counted and painted after the view
    // is reset.
    auto tiles = view->tiledLayer();
    const platform::CGRect bounds = view->bounds();

    // Every thread of the global queue held, so that the tiles wait.
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    platform::Semaphore gate(0);
    std::atomic<unsigned> held{0};
    for (unsigned i = 0; i < threads; ++i)
      platform::DispatchQueue::global().async([&] {
        ++held;
        gate.wait();
      });
    // Waits until the blocks are all running; a thread still free could draw tiles before the view
    // is dropped.
    ASSERT_TRUE(qktest::pumpUntil([&] { return held == threads; }));
    (void)platform::snapshotView(*view, 1);
    ASSERT_GT(tiles->pendingTiles(), 0u);
    // The view goes while its tiles are queued and before the gate opens, so its destructor has
    // raised the cancel flag by the time they run.
    if (gone) view.reset();
    for (unsigned i = 0; i < threads; ++i) gate.signal();
    ASSERT_TRUE(qktest::pumpUntil([&] { return tiles->pendingTiles() == 0; }));

    EXPECT_EQ(pictures->drawings(), gone ? 0u : 1u);
    // The tiles kept hold the page's coloured band at its top, or only
    // their white ground.
    auto context = platform::CGBitmapContextCreate(int(bounds.width()), int(bounds.height()));
    (void)tiles->drawInContext(*context, bounds, 1);
    // Samples the middle of the width, a tenth of the way down, where the band lies.
    const uint32_t middle = platform::CGBitmapContextCreateImage(*context)->pixelAt(
        int(bounds.width() / 2), int(bounds.height() / 10));
    if (gone)
      EXPECT_EQ(middle, 0xFFFFFFFFu);
    else
      EXPECT_NE(middle, 0xFFFFFFFFu);
  }
}

TEST_F(QKPDFPageRenderViewTest, APageOfImagesTooLargeToDecodeIsNotDrawnAndSaysSo) {
  const std::string path = ::testing::TempDir() + "/bomb.pdf";
  const auto bytes = qktest::makeImagePdf(20000);
  qktest::writeFile(path, std::string(bytes.begin(), bytes.end()));
  auto document = open(path);
  auto page = document->pageAtIndex(0);
  ASSERT_TRUE(page);
  auto pictures = std::make_shared<QKPDFPagePictures>();
  std::shared_ptr<QKPDFPageRenderView> view;
  const auto start = std::chrono::steady_clock::now();
  const uint64_t growth = qktest::residentGrowth([&] {
    view = viewOf(page, pictures);
    (void)drawn(*view, 4);
  });
  std::cout << "a page of a 20000 x 20000 image refused in "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
            << " s, resident memory +" << growth / (1024 * 1024) << " MiB\n";
  // Decoded whole at 4 bytes a pixel, the image would take 20000 x 20000 x 4 = 1.6 billion bytes,
  // about 1526 MiB, so staying under 300 MiB shows that it was not.
  EXPECT_LT(growth, uint64_t(300) * 1024 * 1024);
  // The label is unhidden by a block on the main queue, which may run after the last tile is done,
  // so the loop is pumped again.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !view->notShownLabel()->isHidden(); }));
  EXPECT_EQ(view->notShownLabel()->text(), QKPDFPageRenderView::kNotShownText);
  EXPECT_NE(view->describeTree().find(QKPDFPageRenderView::kNotShownText), std::string::npos);
}

}  // namespace
