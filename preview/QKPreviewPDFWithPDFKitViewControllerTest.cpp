/*
 * Drives the PDF screen in a real window: a file is written to the download folder, the screen is
 * pushed for it, and swipes, taps, alerts and wheel turns are sent the way a user would make them.
 * Opening, unlocking, reading a page's facts and drawing its tiles finish off the main queue, so
 * the tests pump the run loop to a condition before they check counter, strip, grid, zoom or
 * state. The fixture owns the window and the navigation stack, and its helpers split opening into
 * placing the file, pushing the screen and waiting for the document. Tests that depend on a page's
 * own label or size turn pages through the helper that also waits for the facts.
 */
#include "preview/QKPreviewPDFWithPDFKitViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <string>

#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/PDFViewerJumpTesting.h"
#include "preview/PDFViewerTurnTesting.h"
#include "preview/QKPDFPage.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKThumbImageCollectionViewCell.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/MainQueueHeartbeat.h"
#include "testing/PDFFixtures.h"
#include "testing/PDFOpening.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/ViewFrames.h"
#include "testing/facade/HandedUser.h"
#include "testing/previews/PDFViewerOpening.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

using Screen = QKPreviewPDFWithPDFKitViewController;

std::string pdfPicture(const std::string& name) {
  return ::testing::TempDir() + "/" + name + ".png";
}

// The screen is pushed above a plain root controller, so a test can pop it and open another file
// in the same window.
class QKPreviewPDFWithPDFKitViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    platform::UIDevice::currentDevice().setSystemVersion("15.0");
    // The toast record belongs to the helper class and not to a screen, so it is cleared here.
    // Otherwise the locked-file test could read a message that an earlier test had left.
    QKHUDHelper::resetToastRecordForTesting();
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    window_ = show(navigation_);
  }

  // The file's copy where downloads go, so that the viewer opens it at once.
  std::shared_ptr<Screen> open(const std::string& name,
                               const qktest::PdfFixture& fixture,
                               const std::optional<std::string>& bytes = std::nullopt) {
    return push(placeCopy(name, fixture, bytes));
  }
  // Kept apart from pushing so that a test which times the main queue can write its file first and
  // leave that work out of the measurement.
  static std::shared_ptr<QKFileListModel> placeCopy(const std::string& name,
                                                    const qktest::PdfFixture& fixture,
                                                    const std::optional<std::string>& bytes) {
    auto record = std::make_shared<QKFileListModel>();
    record->fileName = name;
    record->filePath = "/Projects/" + name;
    record->pathType = "ent";
    record->neid = "42";
    record->access_mode = 0x7FF;
    // The path on disk repeats the record's pathType and filePath: "Twelve.pdf" goes to
    // File/ent/Projects/Twelve.pdf under the documents directory. Change the record and this path
    // together, or the viewer no longer finds the copy.
    const auto path = platform::AppDirectories::documents() / "File" / "ent" / "Projects" / name;
    // value_or evaluates its argument even when bytes are given, so the fixture is built either
    // way. Callers that bring their own bytes pass an empty fixture, and it still has to be one
    // that can be built.
    qktest::writeFile(path, bytes.value_or(qktest::makePdfFixture(fixture)));
    // The hash is taken from the file, so it has to follow the write. Taken earlier it would
    // describe a missing file or the bytes of a previous test.
    record->filehash = QKUtil::createFileHash(path.string());
    return record;
  }
  // The request is set before the push, so the screen knows its file by the time its view is
  // loaded. The layout pass at the end does not wait for the document: the screen returned may
  // still be loading.
  std::shared_ptr<Screen> push(const std::shared_ptr<QKFileListModel>& record) {
    auto screen = std::make_shared<Screen>(qktest::processUser());
    screen->initWithParams({});
    screen->setPreviewRequest(QKPreviewRequest::previewRequestWithPreviewFileModel(record));
    navigation_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    return screen;
  }
  std::shared_ptr<Screen> openShown(const std::string& name, const qktest::PdfFixture& fixture) {
    auto screen = open(name, fixture);
    // Waits for the document in both places, the screen and its PDF view, since tests go on to use
    // either. EXPECT is used because ASSERT returns without a value and cannot stand in a function
    // that returns one, so after a timeout the test still carries on.
    EXPECT_TRUE(
        qktest::pumpUntil([&] { return screen->pdfDocument() && screen->pdfView()->document(); }));
    window_->layoutIfNeeded();
    return screen;
  }
  static std::string counter(const std::shared_ptr<Screen>& screen) {
    return screen->titleLabel()->text();
  }
  // Reads the choice from the document's pages rather than from the strip's cells, so it also
  // works for a page whose tile is scrolled out of sight. The result is an index from 0, or -1
  // when no page is selected.
  static long selectedInStrip(const std::shared_ptr<Screen>& screen) {
    for (const auto& [index, page] : screen->pdfDocument()->pages())
      if (page->isSelected()) return long(index);
    return -1;
  }
  // The page's tiles are drawn in the background: the first picture asks
  // for them, the second shows them.
  void picture(const std::shared_ptr<Screen>& screen, const std::string& name) {
    (void)platform::writeViewPNG(*window_, pdfPicture(name));
    // A failed ASSERT leaves only this helper, not the test that called it: the second picture is
    // skipped and the test goes on.
    ASSERT_TRUE(qktest::pumpUntil(
        [&] { return screen->pdfView()->pageView()->tiledLayer()->pendingTiles() == 0; }));
    EXPECT_EQ(platform::writeViewPNG(*window_, pdfPicture(name)), std::nullopt);
  }
  // Turns the screen to the page at `index` by `turn`. Pages' facts are
  // read off the main queue: this waits until the page has its own, and,
  // when they came after the turn, until the screen has been told.
  static void turnWaitingForTheFacts(const std::shared_ptr<Screen>& screen, uint64_t index,
                                     const std::function<void()>& turn) {
    auto document = screen->pdfDocument()->documentRef();
    // Facts are asked for by page number, counted from 1, while the screen works with indexes from
    // 0: index 1900 is page 1901.
    const size_t number = index + 1;
    bool told = false;
    auto& center = platform::NSNotificationCenter::defaultCenter();
    // Observing starts before the turn so that no notification is missed. The facts may come in
    // several notices, so "told" is set only by one after which this page has its facts, and it
    // then stays set. The address of the local variable serves as the observer's identity.
    center.addObserver(
        &told, platform::CGPDFDocumentPagesReadNotification,
        [&](const platform::NSNotification&) { told = told || document->hasFactsOfPage(number); }, document);
    // Must be read before the turn. If the facts are already there, no further notification need
    // come for this page, and waiting for one could run into the timeout.
    const bool readBefore = document->hasFactsOfPage(number);
    turn();
    // EXPECT and not ASSERT: an early return would skip the removal below and leave an observer
    // holding references to locals that no longer exist.
    EXPECT_TRUE(qktest::pumpUntil([&] { return readBefore || told; }, std::chrono::seconds(60)));
    center.removeObserver(&told);
    EXPECT_EQ(screen->pdfView()->currentPage()->index(), index);
  }
  // Needs a page after the current one, because the index to wait for is the current index plus
  // one.
  void swipeWaitingForTheFacts(const std::shared_ptr<Screen>& screen) {
    const uint64_t next = screen->pdfView()->currentPage()->index() + 1;
    turnWaitingForTheFacts(screen, next, [&] { swipe(screen); });
  }
  // A swipe to the left brings the next page. Layout runs once, after the last swipe, and a swipe
  // that is not taken ends the helper before it.
  void swipe(const std::shared_ptr<Screen>& screen, int times = 1) {
    for (int i = 0; i < times; ++i)
      ASSERT_TRUE(qktest::fireSwipe(*screen->pdfView()->nextPageSwipe(),
                                    platform::UISwipeGestureRecognizerDirectionLeft));
    window_->layoutIfNeeded();
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest,
       ATwelvePageFileReadsPageByPageWithTheStripFollowing) {
  auto screen = open("Twelve.pdf", qktest::pdfFixtureOfPages(12));
  // Checked before the run loop is pumped: opening must leave the screen loading instead of
  // reading the file within the push.
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewLoading);
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->pdfView()->document() != nullptr; }));
  window_->layoutIfNeeded();
  EXPECT_EQ(screen->title(), "Twelve.pdf");
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNone);
  EXPECT_EQ(counter(screen), "1 / 12");
  EXPECT_EQ(selectedInStrip(screen), 0);
  EXPECT_EQ(screen->pdfView()->scaleFactor(), screen->pdfView()->scaleFactorForSizeToFit());
  EXPECT_FALSE(screen->thumbListView()->isHidden() && screen->mode() != 0);
  // Counter near the top, strip at the bottom of the page area.
  const auto area = screen->pdfView()->frame();
  // The counter is 100 wide and centred, so in an area 320 wide it starts at (320 - 100) / 2 =
  // 110.
  EXPECT_EQ(screen->titleLabel()->frame(),
            platform::CGRectMake((area.width() - 100) / 2, 10, 100, 30));
  EXPECT_EQ(screen->bottomThumbBar()->frame().maxY(), area.maxY());
  // Converting to a null view gives window coordinates, which lets the edges of two views be
  // compared even if they have different parents.
  EXPECT_EQ(screen->bottomThumbBar()
                ->convertRectToView(screen->bottomThumbBar()->bounds(), nullptr)
                .maxY(),
            screen->bottomBar()->convertRectToView(screen->bottomBar()->bounds(), nullptr).minY())
      << "the strip stands on the tool bar";
  EXPECT_EQ(screen->bottomThumbBar()->frame().height(), 68);
  picture(screen, "pdf-page-1");

  // Two swipes from the first page end at index 2, which the counter shows as 3 and the strip
  // marks at index 2.
  swipe(screen, 2);
  EXPECT_EQ(counter(screen), "3 / 12");
  EXPECT_EQ(selectedInStrip(screen), 2);
  EXPECT_EQ(screen->pdfView()->currentPage()->index(), 2u);
  auto cell = std::dynamic_pointer_cast<QKThumbImageCollectionViewCell>(
      screen->bottomThumbBar()->collectionView()->cellForItemAtIndexPath(
          platform::NSIndexPath::indexPathForItem(2, 0)));
  // The cast gives null for a missing cell as well as for one of another class, so this has to
  // stop the test before the cell is used.
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->thumbView()->isSelected());
  EXPECT_EQ(cell->thumbView()->pageNumberLabel()->text(), "3");
  picture(screen, "pdf-page-3-strip");

  // A strip tap moves the page, the strip keeps its own choice.
  ASSERT_TRUE(screen->bottomThumbBar()->collectionView()->selectItemByTouch(
      platform::NSIndexPath::indexPathForItem(0, 0)));
  EXPECT_EQ(counter(screen), "1 / 12");
  EXPECT_EQ(screen->pdfView()->currentPage()->index(), 0u);
}

// Each page of the box grid, swiped to in turn, is laid out at finite
// frames and drawn with the strip; a page without a size to draw at says it
// could not be shown.
TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, EveryBoxSizeIsDrawnOrShownAsNotShown) {
  const auto grid = qktest::pdfBoxGrid();
  auto screen = open("Boxes.pdf", {}, qktest::makeBoxGridPdf());
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->pdfDocument() && screen->pdfView()->document(); }));
  window_->layoutIfNeeded();
  for (size_t at = 0; at < grid.size(); ++at) {
    SCOPED_TRACE(grid[at].name);
    // The first page is on show already, so a grid of n boxes takes n - 1 swipes. The counter
    // check that follows keeps page and grid entry in step, and without it a lost swipe would test
    // the wrong box.
    if (at > 0) swipe(screen);
    ASSERT_EQ(counter(screen), std::to_string(at + 1) + " / " + std::to_string(grid.size()));
    ASSERT_EQ(qktest::viewWithNonFiniteFrame(*window_), std::nullopt);
    picture(screen, "pdfkit-box");
    auto label = screen->pdfView()->pageView()->notShownLabel();
    // For a page with a size the label is checked at once, as its tiles are finished by now. For
    // one without a size the label may still be on its way, so the check waits for it.
    if (grid[at].hasSize())
      EXPECT_TRUE(label->isHidden());
    else
      EXPECT_TRUE(qktest::pumpUntil([&] { return !label->isHidden(); }));
  }
}

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, TheGridChoosesAPageAndCloses) {
  auto screen = openShown("Twelve.pdf", qktest::pdfFixtureOfPages(12));
  auto button = screen->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(button);
  button->sendAction();
  EXPECT_EQ(screen->mode(), 1);
  EXPECT_FALSE(screen->thumbListView()->isHidden());
  window_->layoutIfNeeded();
  EXPECT_EQ(screen->thumbListView()
                ->collectionView()
                ->frameForItemAtIndexPath(platform::NSIndexPath::indexPathForItem(0, 0))
                .size,
            platform::CGSizeMake(160, 213));
  EXPECT_EQ(platform::writeViewPNG(*window_, pdfPicture("pdf-grid")), std::nullopt);

  // One tap in the grid has to do everything together: go back to mode 0, hide the grid, and move
  // page, counter and strip to the chosen page.
  ASSERT_TRUE(screen->thumbListView()->collectionView()->selectItemByTouch(
      platform::NSIndexPath::indexPathForItem(1, 0)));
  EXPECT_EQ(screen->mode(), 0);
  EXPECT_TRUE(screen->thumbListView()->isHidden());
  EXPECT_EQ(counter(screen), "2 / 12");
  EXPECT_EQ(selectedInStrip(screen), 1);
  EXPECT_EQ(screen->pdfView()->currentPage()->index(), 1u);
}

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest,
       LabelsThatAreNoNumbersLeaveCounterAndStripWhileSwiping) {
  auto fixture = qktest::pdfFixtureOfPages(4);
  // Lower-case Roman labels: i, ii, iii, iv. None of them is a whole number in digits, so a swipe
  // moves the page but not the counter or the strip.
  fixture.labelStyle = "r";
  auto screen = openShown("Roman.pdf", fixture);
  EXPECT_EQ(counter(screen), "1 / 4");
  // The wait matters here: until the facts are read the page's label is its plain number, "2", and
  // the check for "ii" would fail.
  swipeWaitingForTheFacts(screen);
  EXPECT_EQ(screen->pdfView()->currentPage()->label(), "ii");
  EXPECT_EQ(counter(screen), "1 / 4");
  EXPECT_EQ(selectedInStrip(screen), 0);
  // A strip tap goes by index and not by label, so index 3 gives "4 / 4" although the page is
  // labelled "iv".
  ASSERT_TRUE(screen->bottomThumbBar()->collectionView()->selectItemByTouch(
      platform::NSIndexPath::indexPathForItem(3, 0)));
  EXPECT_EQ(counter(screen), "4 / 4");
  EXPECT_EQ(selectedInStrip(screen), 3);
}

// A jump far into a long document does not wait for the facts: the page stands in
// until the facts up to it are read off the main queue, then is laid out
// and drawn.
TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, AJumpFarOnDoesNotWaitForTheFactsAndThePageDrawsOnceTheyCome) {
  auto screen = open("Long tree.pdf", {}, qktest::makeRepeatedPageTreePdf(316, 200'000));  // 99,856 pages
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->pdfDocument() && screen->pdfView()->document(); }));
  window_->layoutIfNeeded();
  // 316 times 316 is 99,856, so the last page has index 99,855.
  ASSERT_EQ(screen->pdfDocument()->pageCount, 99'856u);
  auto page = screen->pdfDocument()->pageAtIndex(99'855);
  ASSERT_TRUE(page);
  // These checks sit inside the turn because the run loop is not pumped until it returns. At that
  // moment the counter has already moved while the page still lacks its facts; after the wait this
  // could no longer be seen.
  turnWaitingForTheFacts(screen, 99'855, [&] {
    screen->thumbImageBarDidSelectedImageAtIndex(*screen->bottomThumbBar(), 99'855);
    EXPECT_FALSE(page->hasFacts());
    EXPECT_EQ(counter(screen), "99856 / 99856");
  });
  ASSERT_TRUE(page->hasFacts());
  qktest::pumpUntilIdle();
  window_->layoutIfNeeded();
  auto tiles = screen->pdfView()->pageView()->tiledLayer();
  // Drawing into a bitmap of its own asks the layer for tiles, and the result of that first pass
  // is dropped. What counts is the page's own drawing report, which is read only when no tile is
  // pending.
  auto context = platform::CGBitmapContextCreate(300, 600);
  (void)tiles->drawInContext(*context, screen->pdfView()->pageView()->bounds(), 1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return tiles->pendingTiles() == 0; }));
  EXPECT_EQ(page->pageRef()->lastDrawingReport().outcome, platform::PDFDrawingOutcome::Drawn);
}

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, AJumpInALongDocumentCostsTheTilesOnShow) {
  auto screen = open("Long tree.pdf", {}, qktest::makeRepeatedPageTreePdf(316, 200'000));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->pdfDocument() && screen->pdfView()->document(); }));
  window_->layoutIfNeeded();
  // The jump helper is shared between viewers and has its own constant for the length of the
  // document, so the file built here must match it before the jumps start.
  ASSERT_EQ(screen->pdfDocument()->pageCount, uint64_t(kPDFViewerLongDocumentPages));
  expectPDFViewerJumpsCostTheTilesOnShow(*window_, *screen->bottomThumbBar(), *screen->thumbListView(),
                                         [&](uint64_t index) {
                                           // The helper decides which pages to jump to, and this
                                           // callback says how: through the grid's delegate
                                           // method, returning only when the page has its facts.
                                           // The final counter, "2 / 99856", shows that the last
                                           // jump went to index 1.
                                           turnWaitingForTheFacts(screen, index, [&] {
                                             screen->thumbListViewDidSelectItemAtIndex(*screen->thumbListView(), index);
                                           });
                                         });
  EXPECT_EQ(counter(screen), "2 / 99856");
}

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, AHugeNumberAsLabelLeavesCounterAndStrip) {
  auto fixture = qktest::pdfFixtureOfPages(3);
  // Decimal labels after a prefix of digits: "999...991", "999...992".
  fixture.labelStyle = "D /P (99999999999999999999)";
  auto screen = openShown("Huge labels.pdf", fixture);
  swipeWaitingForTheFacts(screen);
  // The second page's label is twenty nines followed by a 2. That is 21 digits, more than a 64-bit
  // integer can hold, so it must count as no number and leave the counter at "1 / 3" instead of
  // wrapping round to some other page.
  EXPECT_EQ(screen->pdfView()->currentPage()->label(), "999999999999999999992");
  EXPECT_EQ(counter(screen), "1 / 3");
  EXPECT_EQ(selectedInStrip(screen), 0);
}

// A page shown before its label is read (a jump far past the pages read
// ahead): counter and strip follow the label once it comes, as they would
// have had it been read in time.
TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, ALabelReadAfterItsPageShowsMovesCounterAndStrip) {
  auto fixture = qktest::pdfFixtureOfPages(2000);
  fixture.labelStyle = "D /St 10";  // "10", "11", ...
  auto screen = openShown("From ten.pdf", fixture);
  EXPECT_EQ(counter(screen), "1 / 2000");
  // With labels starting at 10, index 1900 carries 10 + 1900 = 1910. Counter and strip go by that
  // label, so the strip marks index 1909 although the page on show has index 1900.
  turnWaitingForTheFacts(screen, 1900, [&] { screen->thumbListViewDidSelectItemAtIndex(*screen->thumbListView(), 1900); });
  auto page = screen->pdfView()->currentPage();
  EXPECT_EQ(page->label(), "1910");
  EXPECT_EQ(counter(screen), "1910 / 2000");
  EXPECT_EQ(selectedInStrip(screen), 1909);
  // Following the label must not turn the page: the very same page object is still on show.
  EXPECT_EQ(screen->pdfView()->currentPage(), page);
}

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, TapsZoomAndFadeTheBars) {
  auto screen = openShown("Twelve.pdf", qktest::pdfFixtureOfPages(12));
  auto view = screen->pdfView();
  // Zoom is measured against the fitted scale because that depends on the sizes of page and
  // window. The same value serves for the whole test, as neither size changes.
  const double fit = view->scaleFactorForSizeToFit();
  ASSERT_TRUE(qktest::fireGesture(screen->doubleTapedGesture()));
  EXPECT_DOUBLE_EQ(view->scaleFactor(), 4 * fit);
  EXPECT_GT(view->pageView()->frame().width(), view->bounds().width());
  picture(screen, "pdf-zoomed-4x");
  ASSERT_TRUE(qktest::fireGesture(screen->doubleTapedGesture()));
  EXPECT_DOUBLE_EQ(view->scaleFactor(), fit);
  // Two fingers zoom no further than the view's limit.
  auto& pinch = *view->pinch();
  // The states are set in the order of a real pinch, with the scale changed between Began and
  // Changed. A factor of 100 is far above the limit, so the view must stop at 16 times the fitted
  // scale.
  pinch.setState(platform::UIGestureRecognizerState::Began);
  pinch.setScale(100);
  pinch.setState(platform::UIGestureRecognizerState::Changed);
  pinch.setState(platform::UIGestureRecognizerState::Ended);
  EXPECT_DOUBLE_EQ(view->scaleFactor(), 16 * fit);
  ASSERT_TRUE(qktest::fireGesture(screen->doubleTapedGesture()));
  EXPECT_DOUBLE_EQ(view->scaleFactor(), fit) << "a double tap fits a pinched page again";

  // With animation the alpha drops to 0 at once, but the views are marked hidden only when the
  // fade ends, hence the wait. Showing them again clears the hidden flag straight away, and hiding
  // without animation sets it within the call.
  ASSERT_TRUE(qktest::fireGesture(screen->singleTapedGesture()));
  EXPECT_TRUE(screen->isMenuBarHidden());
  EXPECT_EQ(screen->titleLabel()->alpha(), 0);
  EXPECT_FALSE(screen->titleLabel()->isHidden()) << "hidden once the fade is over";
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return screen->titleLabel()->isHidden() && screen->bottomThumbBar()->isHidden(); }));
  ASSERT_TRUE(qktest::fireGesture(screen->singleTapedGesture()));
  EXPECT_FALSE(screen->isMenuBarHidden());
  EXPECT_FALSE(screen->titleLabel()->isHidden());
  EXPECT_EQ(screen->bottomThumbBar()->alpha(), 1);

  screen->setMenuBarHidden(true, false);
  EXPECT_TRUE(screen->titleLabel()->isHidden());
  EXPECT_TRUE(screen->bottomThumbBar()->isHidden());
}

// The point of the page, in page units, under a point of the PDF view.
platform::CGPoint pagePointUnder(platform::PDFView& view, const platform::CGPoint& at) {
  // The page's frame lies in the scrolled content, so the scroll offset is added before the page's
  // origin is taken off, and dividing by the scale gives page units. With x = 100, offset 30, page
  // origin 10 and scale 2 the result is (100 + 30 - 10) / 2 = 60.
  const platform::CGRect page = view.pageView()->frame();
  const platform::CGPoint offset = view.documentView()->contentOffset();
  return {(at.x + offset.x - page.minX()) / view.scaleFactor(), (at.y + offset.y - page.minY()) / view.scaleFactor()};
}

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, ADoubleTapOrCtrlAndTheWheelZoomAboutThePointUnderThem) {
  auto screen = openShown("Twelve.pdf", qktest::pdfFixtureOfPages(12));
  auto view = screen->pdfView();
  const double fit = view->scaleFactorForSizeToFit();
  // Taken once, while the page is fitted. The second double tap in each round brings the fitted
  // scale back, so the same frame holds for every case.
  const platform::CGRect page = view->pageView()->frame();
  struct Case {
    const char* name;
    double x, y;  // where on the fitted page, as parts of its size
  } cases[] = {
      {"the title, at the top left", 0.15, 0.08},
      {"the middle", 0.5, 0.5},
      {"the bottom right", 0.85, 0.9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::CGPoint at{page.minX() + page.width() * c.x, page.minY() + page.height() * c.y};
    const platform::CGPoint under = pagePointUnder(*view, at);
    ASSERT_TRUE(qktest::fireGesture(screen->doubleTapedGesture(), at));
    ASSERT_DOUBLE_EQ(view->scaleFactor(), 4 * fit);
    // The point is compared only after layout, so a layout pass that moved the page again would be
    // caught. The tolerance is half a page unit.
    window_->layoutIfNeeded();
    const platform::CGPoint after = pagePointUnder(*view, at);
    EXPECT_NEAR(after.x, under.x, 0.5);
    EXPECT_NEAR(after.y, under.y, 0.5);
    if (c.x < 0.5) picture(screen, "pdf-zoomed-at-the-title");
    ASSERT_TRUE(qktest::fireGesture(screen->doubleTapedGesture(), at));
    ASSERT_DOUBLE_EQ(view->scaleFactor(), fit);
  }

  // Ctrl and the wheel over the page: a notch in, about the pointer.
  const platform::CGPoint pointer{page.minX() + page.width() * 0.2, page.minY() + page.height() * 0.2};
  // The router takes points in the window, while the helper above takes points in the PDF view, so
  // the same pointer is kept in both forms.
  const platform::CGPoint inWindow = view->convertPointToView(pointer, nullptr);
  const platform::CGPoint under = pagePointUnder(*view, pointer);
  platform::UIInputRouter router;
  // Three steps multiply the scale by the step's third power. Because steps multiply, three steps
  // back return to the fitted scale, apart from rounding.
  router.zoomWheel(inWindow, 3);
  EXPECT_NEAR(view->scaleFactor(), fit * std::pow(platform::UIInputRouter::kWheelZoomStep, 3), 1e-9);
  EXPECT_FALSE(view->autoScales()) << "the next layout keeps the zoom";
  window_->layoutIfNeeded();
  const platform::CGPoint after = pagePointUnder(*view, pointer);
  EXPECT_NEAR(after.x, under.x, 0.5);
  EXPECT_NEAR(after.y, under.y, 0.5);
  router.zoomWheel(inWindow, -3);
  EXPECT_NEAR(view->scaleFactor(), fit, 1e-9);
}

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, ALockedFileAsksUntilItsPasswordComes) {
  auto fixture = qktest::pdfFixtureOfPages(3);
  fixture.userPassword = "s3cret";
  auto screen = open("Locked.pdf", fixture);
  // The prompt is what shows that the locked file has been read, and the state is already failed
  // while it stands. The screen stays failed until a password opens the file.
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewFailed);
  auto first = qktest::presentedAlertController();
  EXPECT_EQ(first->title(), QKUnity::getLocalizedString(std::string("prompt")));
  EXPECT_EQ(first->actions().size(), 2u);
  ASSERT_TRUE(qktest::chooseAlertAction(1));  // "Try unlock"
  auto prompt = qktest::presentedAlertController();
  ASSERT_TRUE(prompt);
  ASSERT_EQ(prompt->textFields().size(), 1u);
  EXPECT_TRUE(prompt->textFields()[0]->isSecureTextEntry());
  ASSERT_TRUE(qktest::typeText(*prompt->textFields()[0], "wrong"));
  EXPECT_EQ(platform::writeViewPNG(*window_, pdfPicture("pdf-password")), std::nullopt);
  ASSERT_TRUE(qktest::chooseAlertAction(1));  // "determine"
  // Tried off the main queue: the prompt comes again once it failed.
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewFailed);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(),
            QKUnity::getLocalizedString(std::string(Screen::kUnlockFailedKey)));
  auto again = qktest::presentedAlertController();
  ASSERT_TRUE(again);
  ASSERT_EQ(again->textFields().size(), 1u);
  EXPECT_EQ(again->textFields()[0]->text(), "") << "the typed password is not kept";
  ASSERT_TRUE(qktest::typeText(*again->textFields()[0], "s3cret"));
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  // The right password closes the prompt at once, but the unlocking goes on in the background, so
  // the final state is read only after loading has ended.
  EXPECT_FALSE(qktest::presentedAlertController());
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return screen->state() != QKBaseLoadingViewController::kPreviewLoading; }));
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNone);
  EXPECT_EQ(counter(screen), "1 / 3");
}

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest,
       WhatCannotOpenEndsFailedAndAnOpenEncryptedFileAsksNothing) {
  qktest::PdfFixture ownerOnly = qktest::pdfFixtureOfPages(2);
  // A file with only an owner password opens without asking, yet it is still encrypted. The prompt
  // must therefore depend on the document being locked and not on its being encrypted.
  ownerOnly.ownerPassword = "boss";
  auto opened = openShown("Owner.pdf", ownerOnly);
  EXPECT_TRUE(opened->pdfDocument()->isEncrypted);
  EXPECT_FALSE(qktest::presentedAlertController());
  EXPECT_EQ(counter(opened), "1 / 2");
  navigation_->popViewControllerAnimated(false);

  // The header is that of a PDF but no document follows, so opening gets as far as the parser and
  // fails there. The screen must end in the failed state, with no document in its view.
  auto screen = open("Broken.pdf", {}, "%PDF-1.4 and nothing of a document");
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return screen->state() == QKBaseLoadingViewController::kPreviewFailed; }));
  EXPECT_FALSE(screen->pdfView()->document());
}

}  // namespace

namespace {

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, ATurnOfTheDeviceLaysPageAndStripOutAgain) {
  auto screen = openShown("Twelve.pdf", qktest::pdfFixtureOfPages(12));
  swipe(screen, 2);
  // Declared before the turn so that it lives through everything after it, including an early
  // return from a failed ASSERT.
  PDFViewerPortraitAfterwards turnBack;
  ASSERT_TRUE(platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
      platform::UIDeviceOrientation::LandscapeLeft));
  window_->layoutIfNeeded();
  EXPECT_GT(window_->bounds().width(), window_->bounds().height());
  EXPECT_EQ(screen->bottomThumbBar()->frame().width(), window_->bounds().width());
  EXPECT_EQ(counter(screen), "3 / 12");
  EXPECT_EQ(selectedInStrip(screen), 2);
  picture(screen, "pdf-landscape");

  // Before a turn begins, the page fills the view it has been given.
  screen->pdfView()->setFrame({0, 0, 500, 300});
  // Called directly and with no layout pass afterwards, so the 500 by 300 frame has to be passed
  // on to the document view within this call.
  screen->willRotateToInterfaceOrientation(platform::UIInterfaceOrientation::Portrait, 0.3);
  EXPECT_EQ(screen->pdfView()->documentView()->frame(), platform::CGRectMake(0, 0, 500, 300));
}

}  // namespace

namespace {

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, TheWindowAnswersWhileAFileOpens) {
  for (const auto& c : qktest::pdfViewerOpenings()) {
    SCOPED_TRACE(c.name);
    // The file is written before the watch begins, so the time spent building and writing it does
    // not count as a stall of the main queue.
    auto record = placeCopy(c.name, {}, c.content());
    auto screen = qktest::pushWatchingTheMainQueue([&] { return push(record); });
    if (!c.opens()) {
      EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewFailed);
      EXPECT_FALSE(screen->pdfView()->document());
      window_->layoutIfNeeded();
      EXPECT_EQ(platform::writeViewPNG(*window_, pdfPicture("pdf-words-file")), std::nullopt);
    } else {
      EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNone);
      ASSERT_TRUE(screen->pdfView()->currentPage());
      EXPECT_EQ(screen->pdfView()->currentPage()->index(), 0u);
      EXPECT_EQ(counter(screen), "1 / " + std::to_string(qktest::kSlowToOpenPages));
      window_->layoutIfNeeded();
      picture(screen, "pdf-long-file");
    }
    // Each case starts again from the root controller, so the viewer of the previous file is off
    // the stack before the next is pushed.
    navigation_->popViewControllerAnimated(false);
  }
}

TEST_F(QKPreviewPDFWithPDFKitViewControllerTest, TheWindowAnswersWhileALockedFileUnlocks) {
  auto fixture = qktest::pdfFixtureOfPages(qktest::kSlowToOpenPages);
  fixture.userPassword = "s3cret";
  auto screen = open("Locked long.pdf", fixture);
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  ASSERT_TRUE(qktest::chooseAlertAction(1));  // "Try unlock"
  auto prompt = qktest::presentedAlertController();
  ASSERT_TRUE(prompt && prompt->textFields().size() == 1u);
  ASSERT_TRUE(qktest::typeText(*prompt->textFields()[0], "s3cret"));
  // Started after the typing and just before the choice, so the longest stall covers the unlocking
  // and not the opening or the prompt.
  qktest::MainQueueHeartbeat heartbeat;
  ASSERT_TRUE(qktest::chooseAlertAction(1));  // "determine"
  // The screen must go back to loading within the tap itself. The wait below ends as soon as the
  // state is anything else, so without this check it could pass before the unlocking had begun.
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kPreviewLoading);
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return screen->state() != QKBaseLoadingViewController::kPreviewLoading; }));
  EXPECT_LT(heartbeat.longestStall(), qktest::kStillWindow);
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNone);
  EXPECT_EQ(counter(screen), "1 / " + std::to_string(qktest::kSlowToOpenPages));
}

}  // namespace
