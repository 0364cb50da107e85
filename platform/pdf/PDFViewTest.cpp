#include "platform/pdf/PDFView.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Files.h"
#include "testing/MainQueueHeartbeat.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFTestSupport.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/ViewFrames.h"

namespace platform {
namespace {

std::shared_ptr<PDFDocument> documentOf(const std::string& name,
                                        const qktest::PdfFixture& fixture) {
  auto document = PDFDocument::initWithURL(NSURL::fileURLWithPath(qktest::writePdfFixture(name, fixture)));
  // These cases look at every page at once: their facts are read first.
  if (document) document->documentRef()->waitForFactsOfPage(document->pageCount());
  return document;
}

class PDFViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    view_ = std::make_shared<PDFView>(CGRectMake(0, 0, 300, 600));
    NSNotificationCenter::defaultCenter().addObserver(this, PDFViewPageChangedNotification,
                                                      [this](const NSNotification& n) {
                                                        if (n.object.get() == view_.get())
                                                          ++changes_;
                                                      });
  }
  void TearDown() override {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    UITest::TearDown();
  }

  std::shared_ptr<PDFView> view_;
  int changes_ = 0;
};

TEST_F(PDFViewTest, TheDocumentsPagesAreKeptWithTheirLabels) {
  auto fixture = qktest::pdfFixtureOfPages(3);
  auto document = documentOf("three.pdf", fixture);
  ASSERT_TRUE(document);
  EXPECT_EQ(document->pageCount(), 3u);
  EXPECT_EQ(document->pageAtIndex(1), document->pageAtIndex(1));
  EXPECT_EQ(document->pageAtIndex(2)->label(), "3");
  EXPECT_FALSE(document->pageAtIndex(3));
  EXPECT_EQ(document->indexForPage(document->pageAtIndex(2).get()), 2u);
  fixture.labelStyle = "r";
  EXPECT_EQ(documentOf("roman.pdf", fixture)->pageAtIndex(1)->label(), "ii");
  EXPECT_FALSE(PDFDocument::initWithURL(NSURL::fileURLWithPath(::testing::TempDir())));
  EXPECT_FALSE(PDFDocument::initWithURL(nullptr));
}

TEST_F(PDFViewTest, PagesTurnBySwipeAndByNameAndSayItOnce) {
  auto document = documentOf("three.pdf", qktest::pdfFixtureOfPages(3));
  view_->setDocument(document);
  EXPECT_EQ(view_->currentPage()->index(), 0u);
  EXPECT_EQ(changes_, 0) << "showing a document is no page change";
  // Swipes page only in the page view controller's paging.
  ASSERT_TRUE(qktest::fireSwipe(*view_->nextPageSwipe(), UISwipeGestureRecognizerDirectionLeft));
  EXPECT_EQ(view_->currentPage()->index(), 0u);
  view_->usePageViewController(true);
  ASSERT_TRUE(qktest::fireSwipe(*view_->nextPageSwipe(), UISwipeGestureRecognizerDirectionLeft));
  ASSERT_TRUE(qktest::fireSwipe(*view_->nextPageSwipe(), UISwipeGestureRecognizerDirectionLeft));
  ASSERT_TRUE(qktest::fireSwipe(*view_->nextPageSwipe(), UISwipeGestureRecognizerDirectionLeft));
  EXPECT_EQ(view_->currentPage()->index(), 2u) << "the last page stays";
  EXPECT_EQ(changes_, 2);
  ASSERT_TRUE(
      qktest::fireSwipe(*view_->previousPageSwipe(), UISwipeGestureRecognizerDirectionRight));
  EXPECT_EQ(view_->currentPage()->index(), 1u);
  // A finger's stroke: far enough sideways turns, a short or upward one does not.
  ASSERT_TRUE(qktest::fireGesture(view_->pageStroke(), CGPoint{250, 300}, {{-10, 0}, {-120, 5}}));
  EXPECT_EQ(view_->currentPage()->index(), 2u);
  ASSERT_TRUE(qktest::fireGesture(view_->pageStroke(), CGPoint{50, 300}, {{10, 0}, {20, 0}}));
  ASSERT_TRUE(qktest::fireGesture(view_->pageStroke(), CGPoint{50, 300}, {{10, -10}, {60, -200}}));
  EXPECT_EQ(view_->currentPage()->index(), 2u);
  ASSERT_TRUE(qktest::fireGesture(view_->pageStroke(), CGPoint{50, 300}, {{10, 0}, {120, 0}}));
  EXPECT_EQ(view_->currentPage()->index(), 1u);
  view_->goToPage(document->pageAtIndex(1));
  EXPECT_EQ(changes_, 5) << "the same page again is no change";
  // A page of another document is not this view's to show.
  auto other = documentOf("other.pdf", qktest::pdfFixtureOfPages(3));
  view_->goToPage(other->pageAtIndex(0));
  EXPECT_EQ(view_->currentPage()->index(), 1u);
}

// The wheel over a fitted page turns the pages as it scrolls a list: a notch
// down the next, up the one before; zoomed past the view, the page scrolls.
TEST_F(PDFViewTest, TheWheelTurnsTheFittedPagesAndScrollsAZoomedOne) {
  auto window = show(controller("viewer"));
  view_->setFrame(window->bounds());
  window->rootViewController()->view()->addSubview(view_);
  view_->setDocument(documentOf("three.pdf", qktest::pdfFixtureOfPages(3)));
  view_->usePageViewController(true);
  view_->setAutoScales(true);
  window->layoutIfNeeded();
  UIInputRouter router;
  const CGPoint middle{window->bounds().midX(), window->bounds().midY()};
  router.wheel(middle, 0, -1);
  EXPECT_EQ(view_->currentPage()->index(), 1u);
  router.wheel(middle, 0, -1);
  router.wheel(middle, 0, -1);
  EXPECT_EQ(view_->currentPage()->index(), 2u) << "the last page stays";
  router.wheel(middle, 0, 1);
  EXPECT_EQ(view_->currentPage()->index(), 1u);
  EXPECT_EQ(changes_, 3);

  view_->setScaleFactor(view_->scaleFactorForSizeToFit() * 4);
  window->layoutIfNeeded();
  const double before = view_->documentView()->contentOffset().y;
  router.wheel(middle, 0, -1);
  EXPECT_EQ(view_->currentPage()->index(), 1u) << "a zoomed page scrolls, it does not turn";
  EXPECT_GT(view_->documentView()->contentOffset().y, before);
}

TEST_F(PDFViewTest, ScaleFitsThePageAndStaysWithinItsLimits) {
  qktest::PdfFixture fixture;
  fixture.pages = {{.width = 600, .height = 600}, {.width = 150, .height = 1200}};
  auto document = documentOf("sizes.pdf", fixture);
  view_->usePageViewController(true);
  view_->setAutoScales(true);
  view_->setDocument(document);
  view_->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(view_->scaleFactorForSizeToFit(), 0.5);
  EXPECT_DOUBLE_EQ(view_->scaleFactor(), 0.5);
  // Fitted and centred: the page's middle in the view's middle.
  EXPECT_EQ(view_->pageView()->frame(), CGRectMake(0, 150, 300, 300));
  EXPECT_FALSE(view_->documentView()->isScrollEnabled());
  view_->setAutoScales(false);
  view_->setScaleFactor(100);
  EXPECT_DOUBLE_EQ(view_->scaleFactor(), 8);
  view_->setScaleFactor(0.001);
  EXPECT_DOUBLE_EQ(view_->scaleFactor(), 0.125);
  view_->setScaleFactor(2);
  EXPECT_TRUE(view_->documentView()->isScrollEnabled());
  EXPECT_EQ(view_->documentView()->contentSize(), CGSizeMake(1200, 1200));
  // A turned page with auto-scaling fits its own size.
  view_->setAutoScales(true);
  view_->goToNextPage();
  EXPECT_DOUBLE_EQ(view_->scaleFactor(), 0.5);
  EXPECT_EQ(view_->pageView()->frame(), CGRectMake(112.5, 0, 75, 600));
  // Two fingers zoom from where they began, within the limits, and the
  // zoom stays through the next layout.
  auto& pinch = *view_->pinch();
  pinch.setState(UIGestureRecognizerState::Began);
  pinch.setScale(3);
  pinch.setState(UIGestureRecognizerState::Changed);
  EXPECT_DOUBLE_EQ(view_->scaleFactor(), 1.5);
  pinch.setScale(40);
  pinch.setState(UIGestureRecognizerState::Changed);
  pinch.setState(UIGestureRecognizerState::Ended);
  EXPECT_DOUBLE_EQ(view_->scaleFactor(), 8);
  EXPECT_FALSE(view_->autoScales());
  view_->setNeedsLayout();
  view_->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(view_->scaleFactor(), 8);
}

// Each page of the box grid, swiped to in turn in a window, is laid out at
// finite frames and drawn; a page without a size to draw at shows as a
// page that could not be shown.
TEST_F(PDFViewTest, EveryBoxSizeIsLaidOutAndDrawnOrShownAsNotShown) {
  auto window = show(controller("viewer"));
  view_->setFrame(window->bounds());
  window->rootViewController()->view()->addSubview(view_);
  const auto grid = qktest::pdfBoxGrid();
  const std::string path = ::testing::TempDir() + "/box-grid.pdf";
  qktest::writeFile(path, qktest::makeBoxGridPdf());
  auto document = PDFDocument::initWithURL(NSURL::fileURLWithPath(path));
  ASSERT_TRUE(document);
  ASSERT_EQ(document->pageCount(), grid.size());
  view_->usePageViewController(true);
  view_->setAutoScales(true);
  view_->setDocument(document);
  for (size_t at = 0; at < grid.size(); ++at) {
    SCOPED_TRACE(grid[at].name);
    if (at > 0)
      ASSERT_TRUE(qktest::fireSwipe(*view_->nextPageSwipe(), UISwipeGestureRecognizerDirectionLeft));
    window->layoutIfNeeded();
    ASSERT_EQ(view_->currentPage()->index(), at);
    ASSERT_EQ(qktest::viewWithNonFiniteFrame(*window), std::nullopt);
    EXPECT_TRUE(std::isfinite(view_->scaleFactor()) && view_->scaleFactor() > 0);
    // The first picture asks for the tiles, the second shows them.
    ASSERT_TRUE(snapshotView(*window));
    ASSERT_TRUE(qktest::pumpUntil([&] { return view_->pageView()->tiledLayer()->pendingTiles() == 0; }));
    auto shot = snapshotView(*window);
    ASSERT_TRUE(shot && shot->cgImage());
    if (grid[at].hasSize()) {
      EXPECT_TRUE(view_->pageView()->notShownLabel()->isHidden());
    } else {
      ASSERT_TRUE(qktest::pumpUntil([&] { return !view_->pageView()->notShownLabel()->isHidden(); }));
      // A letter page, fitted.
      const CGSize shown = view_->pageView()->frame().size;
      EXPECT_NEAR(shown.width / shown.height, 612.0 / 792, 1e-9);
    }
  }
}

// The viewer shows a document's first page once that page's facts are
// read: the others' come after it, a few at a time, ahead of the pages
// turned to, and never all of a long document's before its first page.
TEST_F(PDFViewTest, TheFirstPageShowsBeforeTheOtherPagesFactsAreRead) {
  const std::string path = ::testing::TempDir() + "/long-tree.pdf";
  qktest::writeFile(path, qktest::makeRepeatedPageTreePdf(316, 200'000));  // 99,856 pages
  auto document = PDFDocument::initWithURL(NSURL::fileURLWithPath(path));
  ASSERT_TRUE(document);
  const auto& pdf = document->documentRef();
  EXPECT_EQ(document->pageCount(), 99'856u);
  EXPECT_EQ(pdf->pagesWithFacts(), 1u);
  view_->setDocument(document);
  view_->layoutIfNeeded();
  auto context = CGBitmapContextCreate(300, 600);
  auto tiles = view_->pageView()->tiledLayer();
  (void)tiles->drawInContext(*context, view_->pageView()->bounds(), 1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return tiles->pendingTiles() == 0; }));
  EXPECT_EQ(view_->currentPage()->pageRef()->lastDrawingReport().outcome, PDFDrawingOutcome::Drawn);
  EXPECT_LT(pdf->pagesWithFacts(), 1'000u);
  view_->goToNextPage();
  ASSERT_EQ(view_->currentPage()->index(), 1u);
  // Read after the first page's drawing, off the caller.
  EXPECT_TRUE(qktest::pumpUntil([&] { return pdf->pagesWithFacts() >= 2u; }));
  EXPECT_LT(pdf->pagesWithFacts(), 1'000u);
  // A jump far on does not wait for the tree's walk up to the page: it
  // stands in, and is laid out at its own size and drawn once read.
  // The facts are read before the view is told of them: the test waits for
  // what the view waits for.
  bool told = false;
  auto& center = NSNotificationCenter::defaultCenter();
  center.addObserver(
      &told, CGPDFDocumentPagesReadNotification,
      [&](const NSNotification&) { told = told || pdf->pagesWithFacts() == 99'856u; }, pdf);
  qktest::MainQueueHeartbeat heartbeat;
  view_->goToPage(document->pageAtIndex(99'855));
  EXPECT_EQ(view_->currentPage()->index(), 99'855u);
  EXPECT_LT(pdf->pagesWithFacts(), 1'000u);
  EXPECT_FALSE(view_->currentPage()->pageRef()->hasFacts());
  const bool read = qktest::pumpUntil([&] { return told; }, std::chrono::seconds(60));
  center.removeObserver(&told);
  ASSERT_TRUE(read);
  qktest::pumpUntilIdle();
  EXPECT_LT(heartbeat.longestStall(), qktest::kStillWindow);
  (void)tiles->drawInContext(*context, view_->pageView()->bounds(), 1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return tiles->pendingTiles() == 0; }));
  EXPECT_EQ(view_->currentPage()->pageRef()->lastDrawingReport().outcome, PDFDrawingOutcome::Drawn);
}

// A document whose /Count says more pages than its tree holds shows, once
// its tree is read, the pages it holds, and a view on a page past them
// comes back to the last.
TEST_F(PDFViewTest, ADocumentCountingMorePagesThanItHoldsShowsThePagesItHolds) {
  const std::string path = ::testing::TempDir() + "/lying-count.pdf";
  qktest::writeFile(path, qktest::makeLyingCountPdf(90'000, 5'000'000));
  auto document = PDFDocument::initWithURL(NSURL::fileURLWithPath(path));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->pageCount(), 90'000u);
  view_->setDocument(document);
  view_->layoutIfNeeded();
  view_->goToPage(document->pageAtIndex(4));
  ASSERT_TRUE(qktest::pumpUntil([&] { return document->pageCount() == 1 && view_->currentPage(); }));
  EXPECT_EQ(view_->currentPage()->index(), 0u);
  EXPECT_FALSE(view_->canGoToNextPage());
  EXPECT_FALSE(view_->pageView()->isHidden());
  EXPECT_FALSE(document->pageAtIndex(1));
}

TEST_F(PDFViewTest, APagesTilesShowItAndDrawNothingOnceItsDocumentHasGone) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    auto document = documentOf("tiles.pdf", qktest::pdfFixtureOfPages(1));
    PDFPageView view;
    view.setFrame(CGRectMake(0, 0, 612, 792));
    view.setPage(document->pageAtIndex(0));
    if (closed) document.reset();  // its pages go with it
    auto context = CGBitmapContextCreate(64, 64);
    const CGRect page{0, 0, 612, 792};
    EXPECT_FALSE(view.tiledLayer()->drawInContext(*context, page, 0.1));
    ASSERT_TRUE(qktest::pumpUntil([&] { return view.tiledLayer()->pendingTiles() == 0; }));
    EXPECT_TRUE(view.tiledLayer()->drawInContext(*context, page, 0.1));
    // The page's top quarter is its colour band; white where nothing drew.
    const uint32_t top = CGBitmapContextCreateImage(*context)->pixelAt(5, 5);
    if (closed)
      EXPECT_EQ(top, 0xFFFFFFFFu);
    else
      EXPECT_NE(top, 0xFFFFFFFFu);
  }
}

TEST_F(PDFViewTest, APageOfImagesTooLargeToDecodeIsNotDrawnAndSaysSo) {
  const std::string path = ::testing::TempDir() + "/bomb.pdf";
  const auto bytes = qktest::makeImagePdf(20000);
  qktest::writeFile(path, std::string(bytes.begin(), bytes.end()));
  auto document = PDFDocument::initWithURL(NSURL::fileURLWithPath(path));
  ASSERT_TRUE(document);
  auto view = std::make_shared<PDFPageView>();
  view->setFrame(CGRectMake(0, 0, 200, 200));
  view->setPage(document->pageAtIndex(0));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !view->notShownLabel()->isHidden(); }));
  EXPECT_NE(view->describeTree().find(PDFPageView::kNotShownText), std::string::npos);
  // Another page, drawn, hides it at once.
  auto other = documentOf("drawn.pdf", qktest::pdfFixtureOfPages(1));
  view->setPage(other->pageAtIndex(0));
  EXPECT_TRUE(view->notShownLabel()->isHidden());
}

// The tiles of a page at one zoom are cut from one drawing of it, which
// its document keeps: once one tile drew, the others ask for no drawing
// (one now would fail), and together they show the page as one tile of the
// whole page would.
TEST_F(PDFViewTest, TheTilesOfAPageAreCutFromOneDrawingOfIt) {
  qktest::SavedScreenScale savedScale;
  struct Case {
    const char* name;
    double pageWidth, pageHeight;
    std::pair<double, double> origin;  // of the media box
    CGRect screen;
    double screenScale;
  };
  const Case cases[] = {
      {"A4 on 375 x 667 at 2x: two rows", 595.28, 841.89, {0.3, 0.7}, {0, 0, 375, 667}, 2},
      {"A4 just off the origin on 375 x 667 at 2x: two rows", 595.28, 841.89, {0, 0.4}, {0, 0, 375, 667}, 2},
      {"Letter on 390 x 844 at 3x: two rows of two", 612, 792, {10.5, 20.25}, {0, 0, 390, 844}, 3},
      {"A4 on 414 x 896 at 3x: two rows of two", 595.28, 841.89, {10.5, 20.25}, {0, 0, 414, 896}, 3},
      {"A5 on 414 x 896 at 3x: two rows of two", 419.53, 595.28, {0.3, 0.7}, {0, 0, 414, 896}, 3},
      {"Letter at the origin on 375 x 667 at 2x: one tile", 612, 792, {0, 0}, {0, 0, 375, 667}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIScreen::mainScreen().setScale(c.screenScale);
    qktest::PdfFixture fixture;
    // Turned over, the page's colour band lies in its last rows.
    fixture.pages = {qktest::PdfFixturePage{
        .width = c.pageWidth, .height = c.pageHeight, .rotate = 180, .origin = c.origin}};
    // The page fitted, as the viewer shows it.
    const auto tiled = [&](const std::shared_ptr<PDFDocument>& document, int tileSide,
                           const std::function<void(PDFPageView&)>& beforeTheRest) -> std::shared_ptr<CGImage> {
      auto view = std::make_shared<PDFView>(c.screen);
      view->usePageViewController(true);
      view->setAutoScales(true);
      view->setDocument(document);
      view->layoutIfNeeded();
      auto pageView = view->pageView();
      auto layer = pageView->tiledLayer();
      if (tileSide) layer->setTileSide(tileSide);
      const CGRect shown = pageView->bounds();
      const double side = layer->tileSide() / c.screenScale;
      auto context = CGBitmapContextCreate(int(std::ceil(shown.width() * c.screenScale)),
                                           int(std::ceil(shown.height() * c.screenScale)));
      context->scaleCTM(c.screenScale, c.screenScale);
      (void)layer->drawInContext(*context, {0, 0, side, side}, c.screenScale);
      EXPECT_TRUE(qktest::pumpUntil([&] { return layer->pendingTiles() == 0; }));
      beforeTheRest(*pageView);
      (void)layer->drawInContext(*context, shown, c.screenScale);
      EXPECT_TRUE(qktest::pumpUntil([&] { return layer->pendingTiles() == 0; }));
      EXPECT_TRUE(layer->drawInContext(*context, shown, c.screenScale));
      EXPECT_TRUE(pageView->notShownLabel()->isHidden());
      return CGBitmapContextCreateImage(*context);
    };
    auto document = documentOf("tiled.pdf", fixture);
    auto tiles = tiled(document, 0, [&](PDFPageView& view) {
      auto page = view.page()->pageRef();
      ASSERT_TRUE(page->isWithinDrawingBounds());  // counted: nothing left to ask
      PDFDrawingLimits starved;
      starved.memoryBytes = 1 << 20;
      page->document()->setDrawingLimits(starved);
    });
    EXPECT_EQ(document->pageAtIndex(0)->pageRef()->lastDrawingReport().outcome, PDFDrawingOutcome::Drawn);
    auto whole = tiled(documentOf("whole.pdf", fixture), 4096, [](PDFPageView&) {});
    ASSERT_TRUE(tiles && whole);
    ASSERT_EQ(tiles->width(), whole->width());
    ASSERT_EQ(tiles->height(), whole->height());
    EXPECT_NE(whole->pixelAt(int(whole->width()) / 2, int(whole->height()) - 8), 0xFFFFFFFFu);  // the band
    int differing = 0;
    for (int y = 0; y < int(whole->height()); ++y)
      for (int x = 0; x < int(whole->width()); ++x) differing += tiles->pixelAt(x, y) != whole->pixelAt(x, y);
    EXPECT_EQ(differing, 0);
  }
}

// A page whose drawing runs out of time says so once a tile ran into the
// bound; meanwhile the view is laid out and turns its pages as ever.
TEST_F(PDFViewTest, APageThatRunsOutOfTimeIsNotDrawnAndSaysSo) {
  const std::string path = ::testing::TempDir() + "/strokes.pdf";
  qktest::writeFile(path, qktest::makeStrokesPdf(1'000'000));
  auto document = PDFDocument::initWithURL(NSURL::fileURLWithPath(path));
  ASSERT_TRUE(document);
  PDFDrawingLimits limits;
  limits.time = std::chrono::seconds(1);
  document->documentRef()->setDrawingLimits(limits);
  auto view = std::make_shared<PDFPageView>();
  view->setFrame(CGRectMake(0, 0, 612, 792));
  view->setPage(document->pageAtIndex(0));
  auto context = CGBitmapContextCreate(64, 64);
  const CGRect page{0, 0, 612, 792};
  EXPECT_FALSE(view->tiledLayer()->drawInContext(*context, page, 0.1));
  EXPECT_TRUE(view->notShownLabel()->isHidden());
  // Asked while the tile draws, the page's size comes at once.
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(document->pageAtIndex(0)->displaySize(), CGSizeMake(612, 792));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(50));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !view->notShownLabel()->isHidden(); }));
  EXPECT_NE(view->describeTree().find(PDFPageView::kNotShownText), std::string::npos);
  auto other = documentOf("drawn.pdf", qktest::pdfFixtureOfPages(1));
  view->setPage(other->pageAtIndex(0));
  EXPECT_TRUE(view->notShownLabel()->isHidden());
}

}  // namespace
}  // namespace platform
