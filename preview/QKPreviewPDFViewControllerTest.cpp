/*
 * Drives the page-curl viewer as a user would, in a window with a navigation controller, while the
 * device reports system version 10.3. The fixture writes a file where the screen looks for its
 * local copy, pushes the screen and runs the loop until the loading state ends. The tests then
 * swipe, pinch, tap or turn the device and compare counter, page index, selection and frames.
 * Checking and opening a file happen off the main queue, so a test that skips the waiting would
 * look at a screen still loading. One test leaves the screen out and works on the scroll view of a
 * single page.
 */
#include "preview/QKPreviewPDFViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/SandboxArguments.h"
#include "platform/graphics/PDFPageDrawing.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/PDFViewerJumpTesting.h"
#include "preview/PDFViewerTurnTesting.h"
#include "preview/QKPDFPage.h"
#include "preview/QKPreviewRequest.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFOpening.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/ViewFrames.h"
#include "testing/facade/HandedUser.h"
#include "testing/previews/PDFViewerOpening.h"

namespace {

// The version override is a member with an initialiser, so it is in force before SetUp runs and
// before a window or a screen is built.
class QKPreviewPDFViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // A plain root controller lies under the viewer, so a test can pop the viewer and push the
    // next one.
    navigation_ = std::make_shared<platform::UINavigationController>(
        std::make_shared<platform::UIViewController>());
    window_ = show(navigation_);
  }
  std::shared_ptr<QKPreviewPDFViewController> open(const std::string& name,
                                                   const qktest::PdfFixture& fixture) {
    // Expectations here are EXPECT and not ASSERT, because an ASSERT returns without a value and
    // cannot stand in a function that returns the screen.
    auto screen = push(placeCopy(name, qktest::makePdfFixture(fixture)));
    // The copy is checked and the file opened off the main queue: loading
    // until they answer.
    EXPECT_TRUE(qktest::pumpUntil(
        [&] { return screen->state() != QKBaseLoadingViewController::kPreviewLoading; }));
    // The state changes before the new views have their frames, so a layout is forced before the
    // test reads any.
    window_->layoutIfNeeded();
    return screen;
  }
  // Puts the bytes where the record says they are, so the screen finds a local copy and has
  // nothing to download. For "Three.pdf" the record says "/Projects/Three.pdf" with path type
  // "ent", and the file lies under File/ent/Projects/Three.pdf in the documents directory.
  static std::shared_ptr<QKFileListModel> placeCopy(const std::string& name,
                                                    const std::string& bytes) {
    auto record = std::make_shared<QKFileListModel>();
    record->fileName = name;
    record->filePath = "/Projects/" + name;
    record->pathType = "ent";
    record->neid = "7";
    record->access_mode = 0x7FF;
    const auto path = platform::AppDirectories::documents() / "File" / "ent" / "Projects" / name;
    qktest::writeFile(path, bytes);
    // The hash is taken from the file on disk, so the file has to be written first. A hash that
    // does not match would make the copy look out of date.
    record->filehash = QKUtil::createFileHash(path.string());
    return record;
  }
  // The request is set before the push, so the screen has it when it begins to load. The screen
  // comes back still loading, and callers wait for the state themselves.
  std::shared_ptr<QKPreviewPDFViewController> push(const std::shared_ptr<QKFileListModel>& record) {
    auto screen = std::make_shared<QKPreviewPDFViewController>(qktest::processUser());
    screen->setPreviewRequest(QKPreviewRequest::previewRequestWithPreviewFileModel(record));
    navigation_->pushViewController(screen, false);
    return screen;
  }
  // Null when no page is on show, as after a failed opening, so tests assert on the result before
  // they use it.
  static std::shared_ptr<QKPDFPageViewController> shownPage(
      const std::shared_ptr<QKPreviewPDFViewController>& screen) {
    const auto& shown = screen->pageViewController()->viewControllers();
    return shown.empty() ? nullptr
                         : std::dynamic_pointer_cast<QKPDFPageViewController>(shown.front());
  }

  // The first picture asks for the page's tiles, the second shows them.
  void pictureOfPage(const std::shared_ptr<QKPreviewPDFViewController>& screen,
                     const std::string& name) {
    // Both pictures go to the same path, so the second replaces the first, which may lack tiles.
    // The result of the first is dropped on purpose.
    const std::string picture = ::testing::TempDir() + "/" + name + ".png";
    (void)platform::writeViewPNG(*window_, picture);
    auto tiles = shownPage(screen)->pageContentView()->pageRenderView()->tiledLayer();
    // Without the earlier picture nothing would have been asked for, and a count of 0 pending
    // tiles would prove nothing. A failed ASSERT leaves this helper only; the calling test goes
    // on.
    ASSERT_TRUE(qktest::pumpUntil([&] { return tiles->pendingTiles() == 0; }));
    // writeViewPNG answers with an error or nothing, so nullopt means that the picture was
    // written.
    EXPECT_EQ(platform::writeViewPNG(*window_, picture), std::nullopt);
  }

  // The device's system version, put back after the test.
  qktest::ScopedOverride<std::string> version_{
      [] { return platform::UIDevice::currentDevice().systemVersion(); },
      [](std::string version) { platform::UIDevice::currentDevice().setSystemVersion(std::move(version)); },
      "10.3"};
  // Members are destroyed in reverse order, so window and navigation are let go while the version
  // override still holds.
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

// Walks through one session in order, each step starting from the page that the step before left
// on show: pages 1, 2, 3, back to 2, then 1 through the grid.
TEST_F(QKPreviewPDFViewControllerTest, PagesCurlOneByOneWithCounterStripAndGrid) {
  auto screen = open("Three.pdf", qktest::pdfFixtureOfPages(3));
  ASSERT_TRUE(screen->PDFDocument());
  // PDFKit's view comes with iOS 11, so at version 10.3 the document has to be read without it.
  EXPECT_FALSE(screen->PDFDocument()->isUsingPDFKit);
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNone);
  EXPECT_EQ(screen->pageViewController()->transitionStyle(),
            platform::UIPageViewControllerTransitionStyle::PageCurl);
  EXPECT_EQ(screen->titleLabel()->text(), "1 / 3");
  ASSERT_TRUE(shownPage(screen));
  EXPECT_EQ(shownPage(screen)->pageIndex(), 0);
  // The tool bar comes in a moment after the screen.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // The bar is asked for its opacity and its place, since it could be opaque while still below
    // the window's edge.
    const auto& bar = screen->bottomBar();
    return bar->alpha() == 1 && bar->frame().minY() < window_->bounds().height();
  }));
  window_->layoutIfNeeded();
  pictureOfPage(screen, "pdf-curl-page-1");
  // Tiles that were kept show that the page was really drawn, which a written picture alone does
  // not.
  EXPECT_GT(shownPage(screen)->pageContentView()->pageRenderView()->tiledLayer()->keptTiles(), 0u);

  // Two fingers zoom the page in; the tiles follow at the zoom shown.
  auto content = shownPage(screen)->pageContentView();
  // The fit depends on page and window size, so it is read and not written down as a number. The
  // zooms below are multiples of it.
  const double fit = content->zoomScale();
  auto& pinch = *content->pinchGestureRecognizer();
  pinch.setState(platform::UIGestureRecognizerState::Began);
  // A pinch scale is relative to the zoom at the start of the gesture, and that was the fit, so
  // 2.5 ends at 2.5 times the fit.
  pinch.setScale(2.5);
  pinch.setState(platform::UIGestureRecognizerState::Changed);
  pinch.setState(platform::UIGestureRecognizerState::Ended);
  EXPECT_DOUBLE_EQ(content->zoomScale(), 2.5 * fit);
  pictureOfPage(screen, "pdf-curl-zoomed");
  pinch.setState(platform::UIGestureRecognizerState::Began);
  // The second pinch starts at 2.5 times the fit, so 0.1 would lead to a quarter of it. The
  // minimum holds it at the fit.
  pinch.setScale(0.1);
  pinch.setState(platform::UIGestureRecognizerState::Changed);
  pinch.setState(platform::UIGestureRecognizerState::Ended);
  EXPECT_DOUBLE_EQ(content->zoomScale(), fit) << "no smaller than the whole page";

  ASSERT_TRUE(qktest::fireSwipe(*screen->pageViewController()->forwardSwipe(),
                                platform::UISwipeGestureRecognizerDirectionLeft));
  EXPECT_EQ(screen->titleLabel()->text(), "2 / 3");
  EXPECT_EQ(shownPage(screen)->pageIndex(), 1);
  // The selection is kept on the document's own page object, so the test can read it there without
  // looking into strip or grid.
  EXPECT_TRUE(screen->PDFDocument()->pageAtIndex(1)->isSelected());
  ASSERT_TRUE(qktest::fireSwipe(*screen->pageViewController()->forwardSwipe(),
                                platform::UISwipeGestureRecognizerDirectionLeft));
  // Two swipes have led to the last page. The turn is called directly here, because its return
  // value tells a refused turn from one that went ahead.
  EXPECT_FALSE(screen->pageViewController()->turnPage(
      platform::UIPageViewControllerNavigationDirection::Forward))
      << "no page after the last";
  EXPECT_EQ(screen->titleLabel()->text(), "3 / 3");
  // Back on page 2, so that the grid's tap on the first item below is a real change of page.
  ASSERT_TRUE(qktest::fireSwipe(*screen->pageViewController()->reverseSwipe(),
                                platform::UISwipeGestureRecognizerDirectionRight));
  EXPECT_EQ(screen->titleLabel()->text(), "2 / 3");

  // The grid's tap closes it on that page; the strip follows.
  screen->navigationItem()->rightBarButtonItem()->sendAction();
  EXPECT_FALSE(screen->thumbListView()->isHidden());
  window_->layoutIfNeeded();
  pictureOfPage(screen, "pdf-curl-grid");
  ASSERT_TRUE(screen->thumbListView()->collectionView()->selectItemByTouch(
      platform::NSIndexPath::indexPathForItem(0, 0)));
  EXPECT_TRUE(screen->thumbListView()->isHidden());
  EXPECT_EQ(screen->titleLabel()->text(), "1 / 3");
  EXPECT_EQ(shownPage(screen)->pageIndex(), 0);
  EXPECT_TRUE(screen->PDFDocument()->pageAtIndex(0)->isSelected());

  // A page's tap hides counter and strip with the bars.
  ASSERT_TRUE(qktest::fireGesture(shownPage(screen)->singleTap()));
  // The flag changes at once, but the label is hidden when its fade has ended, so the label has to
  // be waited for.
  EXPECT_TRUE(screen->isMenuBarHidden());
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->titleLabel()->isHidden(); }));
}

// Each page of the box grid curls in, is laid out at finite frames and
// drawn with the strip; a page without a size to draw at says it could not
// be shown.
TEST_F(QKPreviewPDFViewControllerTest, EveryBoxSizeCurlsInDrawnOrShownAsNotShown) {
  const auto grid = qktest::pdfBoxGrid();
  // The file comes as finished bytes, not as a fixture description, so open() does not fit and its
  // steps are done here.
  auto screen = push(placeCopy("Boxes.pdf", qktest::makeBoxGridPdf()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() != QKBaseLoadingViewController::kPreviewLoading; }));
  ASSERT_TRUE(screen->PDFDocument());
  for (size_t at = 0; at < grid.size(); ++at) {
    SCOPED_TRACE(grid[at].name);
    // The first page is already on show after opening, so a swipe comes before every page but that
    // one.
    if (at > 0)
      ASSERT_TRUE(qktest::fireSwipe(*screen->pageViewController()->forwardSwipe(),
                                    platform::UISwipeGestureRecognizerDirectionLeft));
    window_->layoutIfNeeded();
    ASSERT_TRUE(shownPage(screen));
    ASSERT_EQ(shownPage(screen)->pageIndex(), int64_t(at));
    // Checked before and after drawing, as the picture lays out and draws the views again and
    // could bring in a bad frame of its own.
    ASSERT_EQ(qktest::viewWithNonFiniteFrame(*window_), std::nullopt);
    pictureOfPage(screen, "pdf-curl-box");
    ASSERT_EQ(qktest::viewWithNonFiniteFrame(*window_), std::nullopt);
    auto label = shownPage(screen)->pageContentView()->pageRenderView()->notShownLabel();
    // A hidden label can be checked straight away, since the tiles have already come in. The
    // notice for a page without a size may come later and is waited for.
    if (grid[at].hasSize())
      EXPECT_TRUE(label->isHidden());
    else
      EXPECT_TRUE(qktest::pumpUntil([&] { return !label->isHidden(); }));
  }
}

// The viewer built on PDFKit asks for a password in this case. Here the test holds that no alert
// is presented and that the failed state is the end.
TEST_F(QKPreviewPDFViewControllerTest, ALockedFileEndsFailedWithoutAsking) {
  auto fixture = qktest::pdfFixtureOfPages(2);
  fixture.userPassword = "s3cret";
  auto screen = open("Locked.pdf", fixture);
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewFailed);
  EXPECT_FALSE(qktest::presentedAlertController());
}

// A file refused for its page count, and every file where bubblewrap
// cannot make its sandbox, say so: no retry in five minutes would open
// them. A damaged file keeps the usual advice.
TEST_F(QKPreviewPDFViewControllerTest, AFileThatCannotOpenSaysWhy) {
  // bubblewrap where unprivileged user namespaces are off.
  const auto refusing = std::filesystem::path(::testing::TempDir()) / "refusing-bwrap";
  qktest::writeFile(refusing, "#!/bin/sh\necho 'bwrap: No permissions to create a new namespace, likely because "
                              "the kernel does not allow non-privileged user namespaces.' >&2\nexit 1\n");
  // Without the execute permission the script could not be started, and the failure would be a
  // different one from the refusal it prints.
  std::filesystem::permissions(refusing, std::filesystem::perms::owner_all);
  struct Case {
    const char* name;
    std::string bytes;
    bool sandboxRefused;
    const char* says;
  };
  // Each case pairs a file with a piece of the text expected on screen. A piece is enough, so the
  // rest of the sentence can change without breaking the test.
  const Case cases[] = {
      {"TooLarge.pdf", qktest::makeRepeatedPageTreePdf(2236, 5'000'000), false, "too many pages to open"},
      {"NoSandbox.pdf", qktest::makePdfFixture(qktest::pdfFixtureOfPages(2)), true,
       "does not allow the sandbox that documents are opened in"},
      {"Damaged.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog", false, "Try again after"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.sandboxRefused) {
      platform::setSandboxProgram(refusing.string());
      // None started ahead with the real one.
      platform::PDFPageDrawer::endSessionProcesses();
    }
    auto screen = push(placeCopy(c.name, c.bytes));
    EXPECT_TRUE(qktest::pumpUntil(
        [&] { return screen->state() != QKBaseLoadingViewController::kPreviewLoading; }));
    // Put back before the expectations and before the next case, since the damaged file must fail
    // for its own reason and not for the sandbox's.
    platform::setSandboxProgram(std::nullopt);
    window_->layoutIfNeeded();
    EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewFailed);
    // The text is looked for anywhere in the window's tree, and the whole tree is printed on a
    // miss, so a failure shows what the screen said.
    EXPECT_NE(window_->describeTree().find(c.says), std::string::npos) << window_->describeTree();
    navigation_->popViewControllerAnimated(false);
  }
}

// A plain TEST without the fixture, so the system version is saved and put back by hand.
TEST(QKPDFContentScrollViewTest, APageFitsWholeZoomsSixteenTimesAndSpringsBack) {
  const std::string saved = platform::UIDevice::currentDevice().systemVersion();
  platform::UIDevice::currentDevice().setSystemVersion("10.3");
  qktest::PdfFixture fixture;
  fixture.pages = {{.width = 600, .height = 400}, {.width = 100, .height = 50}};
  auto document = QKPDFDocument::documentWithURL(
      platform::NSURL::fileURLWithPath(qktest::writePdfFixture("zoom.pdf", fixture)));
  // The fit is worked out from the page's size, so the facts of both pages must have been read
  // before a view is given one.
  ASSERT_TRUE(qktest::pumpUntilFactsRead(*document, 2));
  struct Case {
    uint64_t page;
    double fit;
    platform::UIEdgeInsets insets;
  };
  // 300 x 600: the wide page fits its width, centred top and bottom.
  for (const Case& c : {Case{0, 0.5, {200, 0, 200, 0}}, Case{1, 3, {225, 0, 225, 0}}}) {
    // Page 0 is 600 x 400: the smaller of 300/600 and 600/400 is 0.5, it shows as 300 x 200, and
    // (600 - 200) / 2 leaves 200 above and below. Page 1 is 100 x 50: the smaller of 3 and 12 is
    // 3, it shows as 300 x 150, and 225 is left.
    SCOPED_TRACE(c.page);
    auto shared = std::make_shared<QKPDFContentScrollView>(platform::CGRectMake(0, 0, 300, 600));
    auto& view = *shared;
    view.reloadDataWithPDFPage(document->pageAtIndex(c.page));
    // The view is in no window that would lay it out, so the layout is called by hand.
    view.layoutSubviews();
    EXPECT_DOUBLE_EQ(view.zoomScale(), c.fit);
    EXPECT_DOUBLE_EQ(view.minimumZoomScale(), c.fit);
    EXPECT_DOUBLE_EQ(view.maximumZoomScale(), 16 * c.fit);
    EXPECT_EQ(view.contentInset(), c.insets);
    // Two fingers: no further than sixteen times the fit, the page centred
    // while it is narrower than the view.
    auto& pinch = *view.pinchGestureRecognizer();
    pinch.setState(platform::UIGestureRecognizerState::Began);
    pinch.setScale(1.5);
    pinch.setState(platform::UIGestureRecognizerState::Changed);
    EXPECT_DOUBLE_EQ(view.zoomScale(), 1.5 * c.fit);
    // Both pages are 300 wide at their fit, so 1.5 times gives 450 in either case.
    EXPECT_DOUBLE_EQ(view.pageRenderView()->frame().width(), 450);
    pinch.setScale(1000);
    pinch.setState(platform::UIGestureRecognizerState::Changed);
    // The limit is reached while the fingers are still down: 8 for page 0 and 48 for page 1.
    EXPECT_DOUBLE_EQ(view.zoomScale(), 16 * c.fit);
    // Lifted: back to the absolute 16.0, or the view's own maximum where
    // that is lower.
    pinch.setState(platform::UIGestureRecognizerState::Ended);
    // Page 0 stays at its maximum of 8, which is below 16, while page 1 falls back from 48 to 16.
    EXPECT_DOUBLE_EQ(view.zoomScale(), std::min(16.0, 16 * c.fit));
    // Page 0 is then 4800 x 3200 and page 1 is 1600 x 800, both larger than the view in each
    // direction, so there is no room left to centre in.
    EXPECT_EQ(view.contentInset(), (platform::UIEdgeInsets{})) << "zoomed past the view: no inset";
    // A new layout keeps a zoom within the limits.
    view.layoutSubviews();
    EXPECT_DOUBLE_EQ(view.zoomScale(), std::min(16.0, 16 * c.fit));
  }
  platform::UIDevice::currentDevice().setSystemVersion(saved);
}

}  // namespace

namespace {

TEST_F(QKPreviewPDFViewControllerTest, AJumpInALongDocumentCostsTheTilesOnShow) {
  auto screen = push(placeCopy("Long tree.pdf", qktest::makeRepeatedPageTreePdf(316, 200'000)));
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return screen->state() != QKBaseLoadingViewController::kPreviewLoading; }));
  window_->layoutIfNeeded();
  // The page count, 316 x 316 = 99856, has to agree with the constant that the shared jump helper
  // is written for.
  ASSERT_EQ(screen->PDFDocument()->pageCount, uint64_t(kPDFViewerLongDocumentPages));
  expectPDFViewerJumpsCostTheTilesOnShow(*window_, *screen->bottomThumbBar(), *screen->thumbListView(),
                                         [&](uint64_t index) {
                                           // Calls what the grid calls on a tap, so the jump takes
                                           // the same way without the grid being opened.
                                           screen->thumbListViewDidSelectItemAtIndex(*screen->thumbListView(), index);
                                           auto page = screen->PDFDocument()->pageAtIndex(index);
                                           // A page far into the file gets its facts off the main
                                           // queue, and its tiles cannot be right before that. The
                                           // wait has a long limit because the document is large.
                                           ASSERT_TRUE(qktest::pumpUntil([&] { return page->hasFacts(); },
                                                                         std::chrono::seconds(60)));
                                           // Work still queued would otherwise be counted with the
                                           // next jump.
                                           qktest::pumpUntilIdle();
                                         });
  ASSERT_TRUE(shownPage(screen));
  // The helper's last jump goes to index 1, which the counter shows as 2.
  EXPECT_EQ(shownPage(screen)->pageIndex(), 1);
  EXPECT_EQ(screen->titleLabel()->text(), "2 / 99856");
}

TEST_F(QKPreviewPDFViewControllerTest, ATurnOfTheDeviceKeepsOnePageAndLaysTheStripOutAgain) {
  auto screen = open("Turned.pdf", qktest::pdfFixtureOfPages(3));
  ASSERT_TRUE(shownPage(screen));
  PDFViewerPortraitAfterwards turnBack;
  auto strip = screen->bottomThumbBar();
  ASSERT_TRUE(platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
      platform::UIDeviceOrientation::LandscapeLeft));
  window_->layoutIfNeeded();
  // Shows that the turn really took place; the checks below would prove little in a window still
  // upright.
  EXPECT_GT(window_->bounds().width(), window_->bounds().height());
  EXPECT_EQ(screen->pageViewController()->viewControllers().size(), 1u);
  EXPECT_EQ(shownPage(screen)->pageIndex(), 0);
  // The strip's inner view must fill the strip less its insets. A strip not laid out again would
  // keep the portrait width.
  EXPECT_EQ(strip->collectionView()->frame(),
            platform::UIEdgeInsetsInsetRect(strip->bounds(), strip->contentInsets()));
  // The page, narrower than the view now, stands in its middle.
  auto content = shownPage(screen)->pageContentView();
  // Page and scroll view are compared in the coordinates of the scroll view's superview, so zoom,
  // scroll position and inset are all part of the result.
  const auto page = content->pageRenderView()->convertRectToView(
      content->pageRenderView()->bounds(), content->superview().get());
  EXPECT_NEAR(page.midX(), content->frame().midX(), 0.5);
  pictureOfPage(screen, "pdf-curl-landscape");

  // Before a turn begins, the strip fills the width it has been given.
  strip->setFrame({0, strip->frame().minY(), 500, strip->frame().height()});
  // Called by hand with no turn of the device, so the new width can come from nothing but this
  // method's own layout of the strip, now 500 wide.
  screen->willRotateToInterfaceOrientation(platform::UIInterfaceOrientation::Portrait, 0.3);
  EXPECT_EQ(strip->collectionView()->frame(),
            platform::UIEdgeInsetsInsetRect(strip->bounds(), strip->contentInsets()));
}

}  // namespace

namespace {

TEST_F(QKPreviewPDFViewControllerTest, TheWindowAnswersWhileAFileOpens) {
  for (const auto& c : qktest::pdfViewerOpenings()) {
    SCOPED_TRACE(c.name);
    // The file is made and written before the watch begins, so that this work on the main thread
    // is not put down to the screen.
    auto record = placeCopy(c.name, c.content());
    // The push is handed over as a function, so the main queue is already being watched when the
    // screen begins to load.
    auto screen = qktest::pushWatchingTheMainQueue([&] { return push(record); });
    if (!c.opens()) {
      EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewFailed);
      // A failed opening must leave no page behind the failed state.
      EXPECT_FALSE(shownPage(screen));
    } else {
      EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNone);
      ASSERT_TRUE(shownPage(screen));
      EXPECT_EQ(shownPage(screen)->pageIndex(), 0);
      EXPECT_EQ(screen->titleLabel()->text(), "1 / " + std::to_string(qktest::kSlowToOpenPages));
      window_->layoutIfNeeded();
      pictureOfPage(screen, "pdf-curl-long-file");
    }
    // The next case starts from the root controller again, not on top of this screen.
    navigation_->popViewControllerAnimated(false);
  }
}

}  // namespace
