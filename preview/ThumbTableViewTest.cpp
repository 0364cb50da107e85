/*
 * Drives the page strip through its path factory with fixture documents written to the temporary
 * folder. Each strip is made at once but gets its rows later, so a test pumps the run loop until
 * the strip has a data source or a page count before it looks at rows. Tiles are then found by tag
 * inside the cells, and taps are fired at their recognisers. The last two tests cover the time
 * during the open: the main queue must keep answering, and a strip nobody holds must go.
 */
#include "preview/ThumbTableView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Files.h"
#include "testing/MainQueueHeartbeat.h"
#include "testing/PDFOpening.h"
#include "testing/PDFFixtures.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

class Heard : public ThumbTableViewDelegate {
 public:
  void selectPageView(int pageNumber) override { pages.push_back(pageNumber); }
  std::vector<int> pages;
};

// A cell exists once the table was laid out, so layout is forced first. The answer is null when
// the row has no cell or the cell holds no view with the tile's tag.
std::shared_ptr<ThumbView> thumbOfRow(ThumbTableView& strip, long row) {
  strip.layoutIfNeeded();
  auto cell = strip.cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
  if (!cell) return nullptr;
  for (const auto& view : cell->contentView()->subviews())
    if (view->tag() == ThumbTableView::kThumbTag) return std::dynamic_pointer_cast<ThumbView>(view);
  return nullptr;
}

class ThumbTableViewTest : public qktest::UITest {
 protected:
  // The strip opens its file off the main queue: its rows come with it.
  static std::shared_ptr<ThumbTableView> opened(const std::string& path,
                                                const platform::CGRect& frame) {
    auto strip = ThumbTableView::initWithFilePath(path, frame);
    // The wait is on the data source and not on the page count: a file that does not open also
    // gets a data source, while its count stays 0 and would never end the wait.
    EXPECT_TRUE(qktest::pumpUntil([&] { return strip->dataSource() != nullptr; }));
    return strip;
  }
};

TEST_F(ThumbTableViewTest, AShortDocumentSitsInTheMiddleWithPageOneSelected) {
  auto strip = opened(
      qktest::writePdfFixture("three.pdf", qktest::pdfFixtureOfPages(3)),
      platform::CGRectMake(0, 0, 320, 400));
  EXPECT_EQ(strip->pdfPageCount(), 3);
  EXPECT_EQ(strip->numberOfRowsInSection(0), 3);
  ASSERT_TRUE(strip->headerSpace());
  EXPECT_DOUBLE_EQ(strip->headerSpace()->frame().height(), 70.5);
  auto first = thumbOfRow(*strip, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pageIndexLabel()->text(), "1");
  // The turn keeps the centre and swaps the sides: 38 by 62 about (29, 37) becomes a frame 62 by
  // 38 from (29 - 31, 37 - 19), which is (-2, 18).
  EXPECT_EQ(first->bounds().size, platform::CGSizeMake(38, 62));
  // Turned a quarter about its middle, to stand upright in the turned strip.
  EXPECT_EQ(first->frame(), platform::CGRectMake(-2, 18, 62, 38));
  EXPECT_TRUE(first->pdfPageView()->page());
}

TEST_F(ThumbTableViewTest, ATapTogglesTheTileAndAlwaysReportsItsPage) {
  auto strip = opened(
      qktest::writePdfFixture("three.pdf", qktest::pdfFixtureOfPages(3)),
      platform::CGRectMake(0, 0, 320, 400));
  Heard heard;
  strip->setThumbTableViewDelegate(&heard);
  auto second = thumbOfRow(*strip, 1);
  ASSERT_TRUE(second);
  ASSERT_TRUE(qktest::fireGesture(second->singleTap()));
  EXPECT_TRUE(second->isSelected());
  ASSERT_TRUE(qktest::fireGesture(second->singleTap()));
  EXPECT_FALSE(second->isSelected());
  // The second tap turns the tile off and is still reported, hence page 2 twice; the strip's
  // current page stays 2 as well.
  EXPECT_EQ(heard.pages, (std::vector<int>{2, 2}));
  EXPECT_EQ(strip->currentSelectPageIndex(), 2);
  strip->selectThumbView(3);
  EXPECT_TRUE(thumbOfRow(*strip, 2)->isSelected());
  EXPECT_FALSE(thumbOfRow(*strip, 0)->isSelected());
}

TEST_F(ThumbTableViewTest, AFileThatDoesNotOpenGivesNoRows) {
  const std::string path = ::testing::TempDir() + "/words.pdf";
  qktest::writeFile(path, "only words");
  auto strip = opened(path, platform::CGRectMake(0, 0, 320, 400));
  EXPECT_EQ(strip->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(strip->createPDFFromExistFile(path));
}

TEST_F(ThumbTableViewTest, TheWindowAnswersWhileTheStripOpensItsFile) {
  const std::string path = ::testing::TempDir() + "/long-strip.pdf";
  qktest::writeFile(path, qktest::slowToOpenPdf());
  // Started before the strip is made, so that a stall inside the factory call itself would be
  // measured too.
  qktest::MainQueueHeartbeat heartbeat;
  // Along the bottom of the screen, turned as the page-curl viewer turns it.
  const platform::CGRect frame{0, 599, 375, 68};
  auto strip = ThumbTableView::initWithFilePath(path, frame);
  EXPECT_EQ(strip->numberOfRowsInSection(0), 0) << "no rows before the document";
  ASSERT_TRUE(qktest::pumpUntil([&] { return strip->pdfPageCount() > 0; }));
  EXPECT_LT(heartbeat.longestStall(), qktest::kStillWindow);
  EXPECT_EQ(strip->numberOfRowsInSection(0), static_cast<long>(qktest::kSlowToOpenPages));
  auto first = thumbOfRow(*strip, 0);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->pdfPageView()->page());
  EXPECT_TRUE(first->isSelected());
  EXPECT_EQ(strip->currentSelectPageIndex(), 1);
  auto window = show(std::make_shared<platform::UIViewController>());
  // The turn comes before the frame, since a frame is the box after the turn: 375 by 68 on the
  // screen, with the strip's own bounds the other way round.
  strip->setTransform(platform::CGAffineTransformMakeRotation(-M_PI / 2));
  strip->setFrame(frame);
  window->rootViewController()->view()->addSubview(strip);
  window->layoutIfNeeded();
  // The tiles are drawn off the main queue and shown once they came.
  EXPECT_TRUE(qktest::pumpUntil([&] { return qktest::showsDrawnPage(*window, *first->pdfPageView()); }));
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/pdf-strip-long-file.png"),
            std::nullopt);
}

TEST_F(ThumbTableViewTest, AStripLeftWhileItsFileOpensGoesAtOnce) {
  const std::string path = ::testing::TempDir() + "/left-strip.pdf";
  qktest::writeFile(path, qktest::makePdfFixture(qktest::pdfFixtureOfPages(3)));
  // The factory's shared pointer is a temporary that dies with this statement, so a strip still
  // alive afterwards would be held by the pending open.
  std::weak_ptr<ThumbTableView> left =
      ThumbTableView::initWithFilePath(path, platform::CGRectMake(0, 0, 320, 400));
  EXPECT_TRUE(left.expired()) << "the open keeps nothing of the strip";
  // Lets the open that is still under way finish while its strip is already gone.
  qktest::pumpUntilIdle();
}

}  // namespace
