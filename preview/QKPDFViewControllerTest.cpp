/*
 * Drives the viewer as its user would, embedded as a child controller in a window, by taps, turns,
 * the wheel, a pinch and a change of size, and then reads back what it shows. Work that leaves the
 * main queue, such as opening a file, drawing a page or writing the cache, is awaited by pumping
 * the run loop until a condition holds, not by sleeping. Other tests check the cache folder names
 * without a window, and that the main queue stays free while a page draws or a file opens. Some
 * tests also write the window as a PNG into the temporary folder.
 */
#include "preview/QKPDFViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPDFDocument.h"
#include "preview/QKPDFPage.h"
#include "preview/QKPDFThumbPageRenderView.h"
#include "preview/ThumbView.h"
#include "testing/Files.h"
#include "testing/MainQueueHeartbeat.h"
#include "testing/PDFOpening.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

// Keeps the window and both controllers around the viewer in members, so that they outlive embed()
// and stay for the whole test body.
class QKPDFViewControllerTest : public qktest::UITest {
 protected:
  inline static const platform::CGRect kFrame{0, 0, 375, 667};
  // Embedded as a child, as the viewer is made to be.
  std::shared_ptr<QKPDFViewController> embed(const std::string& path) {
    // Opens the file on the calling thread. A file that gives no viewer passes through as null,
    // for the test's own ASSERT_TRUE to report.
    return embed(QKPDFViewController::initWithFilePath(path, kFrame));
  }
  std::shared_ptr<QKPDFViewController> embed(std::shared_ptr<QKPDFViewController> viewer) {
    // Nothing is built for a null viewer, so a caller that goes on without checking also has no
    // window_ to use.
    if (!viewer) return nullptr;
    parent_ = std::make_shared<platform::UIViewController>();
    // The parent sits in a navigation controller because the viewer's mode button is looked up in
    // the parent's navigation item, as the grid test does.
    navigation_ = std::make_shared<platform::UINavigationController>(parent_);
    window_ = show(navigation_);
    parent_->addChildViewController(viewer);
    parent_->view()->addSubview(viewer->view());
    // Lays out at once, so that tests can read frames and shown pages without first pumping the
    // run loop.
    window_->layoutIfNeeded();
    return viewer;
  }
  // The text of the first label directly inside the page number view, or an empty string when it
  // has none. It is read whether or not the view is hidden, so the hidden state has to be checked
  // apart.
  static std::string pageNumber(const std::shared_ptr<QKPDFViewController>& viewer) {
    for (const auto& view : viewer->pageNumberView()->subviews())
      if (auto label = std::dynamic_pointer_cast<platform::UILabel>(view)) return label->text();
    return {};
  }
  // The number of the page on show, counted from 1. 0 stands for no page, or for a controller of
  // another type, and so can't be mistaken for a real page.
  static int64_t shownPage(const std::shared_ptr<QKPDFViewController>& viewer) {
    auto shown = viewer->pageViewController()->viewControllers();
    auto page =
        shown.empty() ? nullptr : std::dynamic_pointer_cast<PageViewController>(shown.front());
    return page ? page->indexPage : 0;
  }

  std::shared_ptr<platform::UIViewController> parent_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

// One run through a three-page file, each step starting from the state the last one left: page 1,
// a turn to 2, a choice of 3, a refused turn, a zoom, then a new size.
TEST_F(QKPDFViewControllerTest, PagesTurnAndATapShowsNumberAndStrip) {
  auto viewer = embed(qktest::writePdfFixture("curl.pdf", qktest::pdfFixtureOfPages(3)));
  ASSERT_TRUE(viewer);
  EXPECT_EQ(shownPage(viewer), 1);
  EXPECT_TRUE(viewer->thumbTableView()->isHidden());
  EXPECT_TRUE(viewer->pageNumberView()->isHidden());
  ASSERT_TRUE(qktest::fireGesture(viewer->tap()));
  EXPECT_FALSE(viewer->thumbTableView()->isHidden());
  EXPECT_EQ(pageNumber(viewer), "1/3");
  // The strip's tiles stand upright in the turned table.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/pdf-older-strip.png"),
            std::nullopt);
  ASSERT_TRUE(viewer->pageViewController()->turnPage(
      platform::UIPageViewControllerNavigationDirection::Forward));
  EXPECT_EQ(shownPage(viewer), 2);
  EXPECT_TRUE(viewer->thumbTableView()->isHidden()) << "a new page hides them";
  // The choice is made by calling the strip's delegate method directly; a real touch on a
  // thumbnail is tried in the strip's own test below.
  viewer->selectPageView(3);
  EXPECT_EQ(shownPage(viewer), 3);
  // Page 3 is the last, so there is no page after it and the turn must report false.
  EXPECT_FALSE(viewer->pageViewController()->turnPage(
      platform::UIPageViewControllerNavigationDirection::Forward));
  ASSERT_TRUE(qktest::fireGesture(viewer->tap()));
  EXPECT_EQ(pageNumber(viewer), "3/3");
  // The mask is a sum of bits: portrait 2, the two landscapes 8 and 16, together 26. Upside down,
  // 4, is left out.
  EXPECT_EQ(viewer->supportedInterfaceOrientations(), 26u);
  // Two fingers zoom the page up to three times, and it then scrolls.
  auto shown = std::dynamic_pointer_cast<PageViewController>(
      viewer->pageViewController()->viewControllers().front());
  auto content = shown->contentPage();
  // At scale 1 the page doesn't scroll, which leaves a drag to the page turn; the same property is
  // read again after the zoom.
  EXPECT_FALSE(content->isScrollEnabled());
  auto& pinch = *content->pinchGestureRecognizer();
  pinch.setState(platform::UIGestureRecognizerState::Began);
  // Asks for more than the limit on purpose: 5 has to be held at 3. The page view then measures
  // 375 x 3 = 1125 by 667 x 3 = 2001 points.
  pinch.setScale(5);
  pinch.setState(platform::UIGestureRecognizerState::Changed);
  pinch.setState(platform::UIGestureRecognizerState::Ended);
  EXPECT_DOUBLE_EQ(content->zoomScale(), 3);
  EXPECT_TRUE(content->isScrollEnabled());
  EXPECT_EQ(content->pageView()->frame().size, (platform::CGSize{1125, 2001}));
  // A turn of the device shows the current page again.
  viewer->viewWillTransitionToSize({667, 375},
                                   platform::UIViewControllerTransitionCoordinator(0.3));
  EXPECT_EQ(shownPage(viewer), 3);
}

// The wheel turns the fitted pages as it scrolls a list: down forward, up
// back, nothing past the ends.
TEST_F(QKPDFViewControllerTest, TheWheelTurnsThePages) {
  auto viewer = embed(qktest::writePdfFixture("wheel.pdf", qktest::pdfFixtureOfPages(2)));
  ASSERT_TRUE(viewer);
  // The wheel event is aimed at the middle of the page, and its way to the viewer is found by the
  // router, so nothing here calls the viewer itself.
  const platform::CGPoint middle{kFrame.midX(), kFrame.midY()};
  platform::UIInputRouter router;
  struct Step {
    platform::CGFloat notches;
    int64_t page;
  };
  // Each direction is tried twice, to reach an end and then push against it. From page 1, -1 gives
  // 2, a second -1 stays at 2, 1 goes back to 1, and a second 1 stays at 1.
  for (const Step& step : {Step{-1, 2}, Step{-1, 2}, Step{1, 1}, Step{1, 1}}) {
    router.wheel(middle, 0, step.notches);
    EXPECT_EQ(shownPage(viewer), step.page) << step.notches;
  }
}

TEST_F(QKPDFViewControllerTest, TheGridShowsCachedPicturesAndClosesOnAChoice) {
  const std::string path = qktest::writePdfFixture("grid.pdf", qktest::pdfFixtureOfPages(3));
  auto viewer = embed(path);
  ASSERT_TRUE(viewer);
  // The pictures are written in the background, so the files can be looked for only after the
  // viewer reports every one written.
  ASSERT_TRUE(qktest::pumpUntil([&] { return viewer->isCacheWritten(); }));
  // Taken as a plain string now, because it is needed again after the viewer is gone.
  const std::string folder = QKPDFViewController::cacheDirPath(path);
  for (int page = 1; page <= 3; ++page)
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::path(folder) / (std::to_string(page) + ".png")))
        << page;
  // The button belongs to the parent's navigation item, not the viewer's own, as the viewer is
  // only a child on the parent's screen.
  auto button = parent_->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(button);
  button->sendAction();
  // The grid is asked for only after the button's action, and tested for null before it is used.
  ASSERT_TRUE(viewer->pdfCollectionView());
  EXPECT_FALSE(viewer->pdfCollectionView()->isHidden());
  EXPECT_EQ(button->image(), platform::UIImage::imageNamed("pdf_single_page"));
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/pdf-older-grid.png"),
            std::nullopt);
  // The tapped cell's frame is left empty; the choice of page has to work from the number alone.
  viewer->CollectionViewClick(2, {});
  EXPECT_EQ(shownPage(viewer), 2);
  EXPECT_TRUE(viewer->pdfCollectionView()->isHidden());
  EXPECT_EQ(button->image(), platform::UIImage::imageNamed("collection_default"));

  // The viewer's going takes its pictures with it.
  viewer->removeFromParentViewController();
  viewer->view()->removeFromSuperview();
  // Drops the test's own reference after the parent's child list and view tree have let go. The
  // folder is checked with no pumping in between, so it must be removed by the time the destructor
  // returns.
  viewer.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// Calls only static functions and makes no viewer that lives, so it needs neither the fixture nor
// a window.
TEST(QKPDFViewControllerCacheTest, FilesOfOneNameKeepTheirOwnPictures) {
  EXPECT_NE(QKPDFViewController::cacheDirPath("/a/Report.pdf"),
            QKPDFViewController::cacheDirPath("/b/Report.pdf"));
  // A "." step in the path doesn't change which file is meant, so both spellings must lead to one
  // folder.
  EXPECT_EQ(QKPDFViewController::cacheDirPath("/a/./Report.pdf"),
            QKPDFViewController::cacheDirPath("/a/Report.pdf"));
  const std::string words = ::testing::TempDir() + "/words.pdf";
  qktest::writeFile(words, "only words");
  EXPECT_FALSE(QKPDFViewController::initWithFilePath(words, {}));
  // A folder in place of a file must give no viewer either, just as a file with no PDF in it does.
  EXPECT_FALSE(QKPDFViewController::initWithFilePath(::testing::TempDir(), {}));
}

}  // namespace

namespace {

TEST_F(QKPDFViewControllerTest, TheTurnedStripShowsUprightThumbnailsInARowAndATapTurnsThere) {
  auto viewer = embed(qktest::writePdfFixture("row.pdf", qktest::pdfFixtureOfPages(3)));
  ASSERT_TRUE(viewer);
  ASSERT_TRUE(qktest::fireGesture(viewer->tap()));
  window_->layoutIfNeeded();
  const auto area = viewer->view()->bounds();
  auto strip = viewer->thumbTableView();
  // 68 points high above the 49-point bar, its rows running across.
  EXPECT_EQ(strip->frame(), platform::CGRectMake(0, area.height() - 117, area.width(), 68));
  // The bounds are in the table's own, unturned space: 68 wide and as high as the screen is wide.
  // The quarter turn swaps the two in the frame above.
  EXPECT_EQ(strip->bounds().size, (platform::CGSize{68, area.width()}));

  // Sorted by page number, so the loop below meets the thumbnails in page order and the rising x
  // proves the order on screen, whatever order the cells came in.
  std::map<int, std::shared_ptr<ThumbView>> thumbs;
  for (const auto& cell : strip->visibleCells())
    for (const auto& view : cell->contentView()->subviews())
      if (auto thumb = std::dynamic_pointer_cast<ThumbView>(view)) thumbs[thumb->pageIndex()] = thumb;
  ASSERT_EQ(thumbs.size(), 3u);
  double lastX = -1;
  for (const auto& [number, thumb] : thumbs) {
    SCOPED_TRACE(number);
    // Converting to no view gives window coordinates with every turn on the way applied. A
    // thumbnail lying on its side would come out 62 wide and 38 high.
    const auto onScreen = thumb->convertRectToView(thumb->bounds(), nullptr);
    EXPECT_NEAR(onScreen.width(), 38, 1e-9) << "upright";
    EXPECT_NEAR(onScreen.height(), 62, 1e-9);
    EXPECT_GT(onScreen.minX(), lastX) << "left to right";
    lastX = onScreen.minX();
    const auto stripOnScreen = strip->convertRectToView(strip->bounds(), nullptr);
    // Placed in its 68-point row as a 38-point tile 10 points in, turned
    // about its middle: 8 points below the strip's top.
    EXPECT_NEAR(onScreen.minY(), stripOnScreen.minY() + 8, 1e-9);
  }
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/pdf-older-strip-row.png"),
            std::nullopt);

  // A finger on the second thumbnail turns to its page.
  const auto second = thumbs[2]->convertRectToView(thumbs[2]->bounds(), nullptr);
  const platform::CGPoint middle{second.midX(), second.midY()};
  // Checks first that the point really lands on the second thumbnail, so that a failure further
  // down speaks of the touch handling and not of a missed target.
  auto hit = window_->hitTest(middle, nullptr);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->isDescendantOfView(thumbs[2].get()));
  platform::UIInputRouter router;
  router.press(middle);
  router.release(middle);
  EXPECT_EQ(shownPage(viewer), 2);
  // The strip must mark the chosen page as well, not just ask the viewer to turn.
  EXPECT_EQ(strip->currentSelectPageIndex(), 2);
}


// Zoomed in, the page is drawn anew at the size it is shown once the zoom
// settles, as sharp as a drawing at that size; while the fingers are down
// it shows the picture it had, enlarged.
TEST_F(QKPDFViewControllerTest, AZoomedPageIsDrawnAtItsZoomedSizeOnceTheZoomSettles) {
  auto viewer = embed(qktest::writePdfFixture("zoom.pdf", qktest::pdfFixtureOfPages(1)));
  ASSERT_TRUE(viewer);
  auto shown = std::dynamic_pointer_cast<PageViewController>(
      viewer->pageViewController()->viewControllers().front());
  ASSERT_TRUE(shown);
  auto content = shown->contentPage();
  auto page = content->pageView();
  const double scale = platform::UIScreen::mainScreen().scale();
  // Pixels needed for a size in points, part pixels rounded up: 375 x 667 at scale 2 gives 750 x
  // 1334.
  auto pixelsOf = [](const platform::CGSize& points, double scale) {
    return platform::CGSize{std::ceil(points.width * scale), std::ceil(points.height * scale)};
  };
  auto pixels = [](const std::shared_ptr<platform::UIImage>& picture) {
    // No picture counts as a size of zero, so a wait for a certain size can run before anything is
    // drawn.
    if (!picture) return platform::CGSize{};
    return platform::CGSize{double(picture->cgImage()->width()), double(picture->cgImage()->height())};
  };
  // Taken before the pinch, as zooming changes the view's bounds. Every later reference drawing
  // and expected size is worked out from it.
  const auto unzoomed = page->bounds().size;
  // Pixels of the view drawn at `scale` that differ from the page fitted
  // into its first size and zoomed, drawn at the zoomed pixels.
  auto differing = [&] {
    const auto size = page->bounds().size;
    auto drawn = platform::UIGraphicsImageWithDrawing(size, false, scale, [&](platform::CGContext& c) {
      // The page is fitted at its first size and then scaled, 1125 / 375 = 3 when zoomed, so the
      // reference has real detail at the zoomed pixels instead of enlarged ones.
      c.scaleCTM(size.width / unzoomed.width, size.height / unzoomed.height);
      qk_drawPDFPageFitted(*page->page(), c, {0, 0, unzoomed.width, unzoomed.height});
    });
    auto now = platform::snapshotView(*page, scale);
    // A missing picture or unequal sizes give -1, which fails both the checks for 0 and the check
    // for more than 0.
    if (!drawn || !now || pixels(drawn) != pixels(now)) return -1L;
    long count = 0;
    for (int y = 0; y < drawn->cgImage()->height(); ++y)
      for (int x = 0; x < drawn->cgImage()->width(); ++x) {
        const uint32_t a = drawn->cgImage()->pixelAt(x, y), b = now->cgImage()->pixelAt(x, y);
        // Compares the three colour bytes and leaves out alpha in the top one. A difference of up
        // to 24 in 255 is let through as rounding at edges.
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) {
            ++count;
            // One channel is enough; leaving here counts each pixel once at most.
            break;
          }
      }
    return count;
  };
  ASSERT_TRUE(qktest::pumpUntil([&] { return page->picture() != nullptr; }, std::chrono::seconds(20)));
  // On screen, as the screen it is embedded in shows it: the placeholder
  // over the page fades.
  viewer->beginAppearanceTransition(true, false);
  viewer->endAppearanceTransition();
  // The placeholder has no accessor and is found by its tag. It must be transparent by now, as the
  // snapshots compared below take in the subviews too.
  for (const auto& view : page->subviews())
    if (view->tag() == QKPDFPageView::kPlaceholderTag) EXPECT_EQ(view->alpha(), 0);
  EXPECT_EQ(pixels(page->picture()), pixelsOf(unzoomed, scale));
  EXPECT_EQ(differing(), 0);

  auto& pinch = *content->pinchGestureRecognizer();
  pinch.setState(platform::UIGestureRecognizerState::Began);
  pinch.setScale(3);
  pinch.setState(platform::UIGestureRecognizerState::Changed);
  const platform::CGSize zoomed{unzoomed.width * 3, unzoomed.height * 3};
  // The view has its new size while the fingers are still down, so the two checks that follow
  // compare an old picture with new bounds.
  ASSERT_EQ(page->bounds().size, zoomed);
  // Fingers down: the picture it had, enlarged (softer), not a white page.
  EXPECT_EQ(pixels(page->picture()), pixelsOf(unzoomed, scale));
  // Kept for the message of the last comparison, to show how far off the enlarged picture was.
  const long softer = differing();
  EXPECT_GT(softer, 0);
  auto during = platform::snapshotView(*page);
  ASSERT_TRUE(during);
  // The page's coloured band, in its top quarter.
  EXPECT_NE(during->cgImage()->pixelAt(int(zoomed.width / 2), int(zoomed.height / 5)), 0xFFFFFFFFu);
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/pdf-older-zooming.png"), std::nullopt);

  pinch.setState(platform::UIGestureRecognizerState::Ended);
  // The drawing scale is held to the root of kMaxPixels over the page's area, so that width times
  // height in pixels stays within kMaxPixels. On a screen of scale 2 the wish is 2 x 3 = 6, or
  // 2250 x 4002 pixels.
  const auto expected = pixelsOf(unzoomed, std::min(scale * 3, std::sqrt(double(QKPDFFittedPicture::kMaxPixels) /
                                                                        (unzoomed.width * unzoomed.height))));
  EXPECT_EQ(expected, pixelsOf(zoomed, scale)) << "within the bound";
  // Waits for the size, not just for a picture: the earlier one stays in place until the new one
  // is drawn, so a null check would pass at once.
  EXPECT_TRUE(qktest::pumpUntil([&] { return pixels(page->picture()) == expected; }, std::chrono::seconds(30)))
      << pixels(page->picture()).width << " x " << pixels(page->picture()).height;
  // As sharp as the page drawn at the zoomed pixels.
  EXPECT_EQ(differing(), 0) << "the enlarged picture differed in " << softer;
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/pdf-older-zoomed.png"), std::nullopt);
}

// A page's picture can take up to its time bound to draw: the views that
// show a page in the strip and behind the placeholder draw it on the global
// queue, return at once on the main queue, and show it once it came.
TEST_F(QKPDFViewControllerTest, PagePicturesAreDrawnOffTheMainQueueAndShownOnceDrawn) {
  platform::PDFDrawingLimits limits;
  limits.time = std::chrono::seconds(4);
  // 768 shifted by 20 bits is 768 MiB, in bytes.
  limits.memoryBytes = uint64_t(768) << 20;
  // Opened as the viewers open a file, so that each view gets the page it
  // is given.
  auto open = [&](const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + "/" + name;
    qktest::writeFile(path, bytes);
    auto document = QKPDFDocument::documentWithURL(platform::NSURL::fileURLWithPath(path));
    // The limits are set on the document that the page itself refers to. A file without a usable
    // page is passed on as it is and caught by the assertions after both files are open.
    if (document && document->pageAtIndex(0) && document->pageAtIndex(0)->pageRef())
      document->pageAtIndex(0)->pageRef()->document()->setDrawingLimits(limits);
    return document;
  };
  const auto image = qktest::makeImagePdf(100, 612);
  auto hostile = open("strokes.pdf", qktest::makeStrokesPdf(1'000'000));
  auto shown = open("black.pdf", std::string(image.begin(), image.end()));
  ASSERT_TRUE(hostile && shown);
  ASSERT_TRUE(hostile->pageAtIndex(0) && shown->pageAtIndex(0));
  // Small and odd in both directions, so it has a true middle pixel: 61 / 2 and 79 / 2 cut to
  // whole numbers are 30 and 39, the pixel read at the end.
  const platform::CGRect frame{0, 0, 61, 79};
  struct Case {
    const char* name;
    std::function<std::shared_ptr<platform::UIView>(std::shared_ptr<QKPDFPage>)> make;
  };
  const std::vector<Case> cases = {
      {"a thumbnail", [&](auto page) { return std::make_shared<ThumbPDFPageView>(page->pageRef(), frame); }},
      {"a page behind its placeholder",
       [&](auto page) { return std::make_shared<QKPDFPageView>(page->pageRef(), frame); }},
      {"a page of the thumbnail list",
       [&](auto page) {
         // This view is made empty and gets its frame and page afterwards, where the other two
         // take both in their constructors.
         auto view = std::make_shared<QKPDFThumbPageRenderView>();
         view->setFrame(frame);
         view->reloadDataWithPDFPage(page);
         return view;
       }},
  };
  // Generous: a drawing would take seconds.
  const auto prompt = std::chrono::milliseconds(50);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto start = std::chrono::steady_clock::now();
    // The clock already runs while the view is made, so a constructor that drew the page itself
    // would be caught too.
    auto slow = c.make(hostile->pageAtIndex(0));
    (void)platform::snapshotView(*slow);
    EXPECT_LT(std::chrono::steady_clock::now() - start, prompt);
    // Asked again while that page draws.
    start = std::chrono::steady_clock::now();
    (void)platform::snapshotView(*slow);
    EXPECT_LT(std::chrono::steady_clock::now() - start, prompt);

    // A second page is asked for right after the slow one, whose drawing may still be going on. It
    // must return as promptly, and its picture may take longer to come.
    auto view = c.make(shown->pageAtIndex(0));
    start = std::chrono::steady_clock::now();
    auto first = platform::snapshotView(*view);
    EXPECT_LT(std::chrono::steady_clock::now() - start, prompt);
    ASSERT_TRUE(first);
    // The page's image is black, in the middle of the view.
    EXPECT_TRUE(qktest::pumpUntil(
        [&] {
          auto now = platform::snapshotView(*view);
          return now && now->cgImage()->pixelAt(30, 39) == 0xFF000000u;
        },
        std::chrono::seconds(20)));
  }
}

}  // namespace

namespace {

TEST_F(QKPDFViewControllerTest, TheWindowAnswersWhileTheViewerOpensItsFile) {
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
  };
  // One file that takes long to open and one that can't be opened: both answers have to come
  // through the callback, the second with no viewer.
  for (const auto& c : {Case{"long-curl.pdf", qktest::slowToOpenPdf(), true},
                        Case{"words-curl.pdf", "only words", false}}) {
    SCOPED_TRACE(c.name);
    const std::string path = ::testing::TempDir() + "/" + c.name;
    qktest::writeFile(path, c.bytes);
    // Shared with the answer, which may come after a failed wait.
    struct Answer {
      // Kept apart from the viewer, because an answer with no viewer is a valid one and must still
      // end the wait.
      bool came = false;
      std::shared_ptr<QKPDFViewController> viewer;
    };
    auto answer = std::make_shared<Answer>();
    // Started before the call, so that time spent on the main queue inside initWithFilePath counts
    // as a stall too.
    qktest::MainQueueHeartbeat heartbeat;
    QKPDFViewController::initWithFilePath(path, kFrame, [answer](auto viewer) {
      answer->came = true;
      answer->viewer = std::move(viewer);
    });
    // The callback must not run inside the call itself, even for a file that fails quickly.
    EXPECT_FALSE(answer->came);
    ASSERT_TRUE(qktest::pumpUntil([&] { return answer->came; }));
    EXPECT_LT(heartbeat.longestStall(), qktest::kStillWindow);
    ASSERT_EQ(answer->viewer != nullptr, c.opens);
    if (!c.opens) continue;
    // Moved out of the shared answer, so that the answer doesn't keep the viewer alive beyond this
    // round.
    auto viewer = embed(std::move(answer->viewer));
    EXPECT_EQ(viewer->pdfPageCount(), static_cast<int>(qktest::kSlowToOpenPages));
    EXPECT_EQ(shownPage(viewer), 1);
    ASSERT_TRUE(qktest::fireGesture(viewer->tap()));
    EXPECT_EQ(pageNumber(viewer), "1/" + std::to_string(qktest::kSlowToOpenPages));
    window_->layoutIfNeeded();
    auto page = std::dynamic_pointer_cast<PageViewController>(
        viewer->pageViewController()->viewControllers().front());
    // The cell can be asked for only after the tap has shown the strip and the layout has given it
    // its rows.
    auto cell = viewer->thumbTableView()->cellForRowAtIndexPath(
        platform::NSIndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(page && cell);
    std::shared_ptr<ThumbPDFPageView> tile;
    for (const auto& view : cell->contentView()->subviews())
      if (auto thumb = std::dynamic_pointer_cast<ThumbView>(view)) tile = thumb->pdfPageView();
    ASSERT_TRUE(tile);
    // The pictures are drawn off the main queue and shown once they came.
    EXPECT_TRUE(qktest::pumpUntil([&] {
      return qktest::showsDrawnPage(*window_, *page->contentPage()->pageView()) &&
             qktest::showsDrawnPage(*window_, *tile);
    }));
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/pdf-older-long-file.png"),
              std::nullopt);
  }
}

}  // namespace
