/*
 * Drives a small picture grid in a 320 by 480 window to check the collection base: cell
 * identifiers and heights, layout, paging and the bar shadow. PictureScreen registers its cell
 * class, turns on both pulls and logs the paging hooks in calls. Tests set items, reload and lay
 * out before reading cells, and move the manual clock on before reading what a drag set off.
 */
#include "ui/screens/QKBaseCollectionViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/RefreshControl.h"
#include "testing/UITestSupport.h"

namespace {

using platform::RefreshState;

class QKThumbnailCell : public QKBaseCollectionViewCell {
  QK_OBJECT(QKThumbnailCell)
};

class PictureScreen : public QKBaseCollectionViewController {
  QK_OBJECT(PictureScreen)

 public:
  std::vector<std::string> calls;
  long items = 0;

  void viewDidLoad() override {
    QKBaseCollectionViewController::viewDidLoad();
    auto& layout = *collectionViewFlowLayout();
    layout.itemSize = {100, 100};
    layout.minimumInteritemSpacing = 5;
    layout.minimumLineSpacing = 5;
    // The identifier must match the one the cell method dequeues with, and the class must be
    // registered before the first dequeue.
    collectionView()->registerClass(
        [] { return std::make_shared<QKThumbnailCell>(); },
        QKBaseCollectionViewCell::reuseIdentifierFor<QKThumbnailCell>());
    usePullToRefresh();
    usePullToLoadMore();
  }
  void didStartRefresh() override { calls.push_back("refresh"); }
  void didStartLoadMoreIsComplete(bool complete) override {
    calls.push_back(complete ? "more complete" : "more");
  }
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) override {
    return items;
  }
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView& view,
      const platform::NSIndexPath& path) override {
    return view.dequeueReusableCellWithReuseIdentifier(
        QKBaseCollectionViewCell::reuseIdentifierFor<QKThumbnailCell>(), path);
  }
};

class QKBaseCollectionViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = show(screen_);
    window_->setFrame({0, 0, 320, 480});
    window_->layoutIfNeeded();
  }

  // Declared first, so the clock is made before the screen and window and outlives them.
  platform::ManualClock clock_;
  std::shared_ptr<PictureScreen> screen_ = std::make_shared<PictureScreen>();
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKBaseCollectionViewControllerTest, CellClassesHaveTheirOwnIdentifierAndNoHeight) {
  // The identifier is the class name with "ReuseIdentifier" added. Below, the one-argument height
  // call reaches QKCellConventions through the base cell's using line.
  EXPECT_EQ(QKBaseCollectionViewCell::reuseIdentifierFor<QKThumbnailCell>(),
            "QKThumbnailCellReuseIdentifier");
  EXPECT_EQ(QKThumbnailCell::heightForCellWithObj(nullptr), 0);
  EXPECT_EQ(QKThumbnailCell::heightForCellWithObj(nullptr, 100), 0);
}

TEST_F(QKBaseCollectionViewControllerTest, TheGridFillsTheScreenAndPagesLikeTheTable) {
  auto& grid = *screen_->collectionView();
  EXPECT_EQ(grid.frame(), (platform::CGRect{0, 0, 320, 480}));
  // Three cells need 310 of the 320 points, four would need 415. The spare 20 makes two gaps of
  // 10, so item 4, second row and second column, starts at 110, 105.
  screen_->items = 12;
  grid.reloadData();
  window_->layoutIfNeeded();
  // Three a row, the room left spread between them.
  EXPECT_EQ(grid.cellForItemAtIndexPath({0, 4})->frame(), (platform::CGRect{110, 105, 100, 100}));
  EXPECT_EQ(grid.contentSize().height, 4 * 100 + 3 * 5);
  EXPECT_EQ(std::string(grid.cellForItemAtIndexPath({0, 0})->className()), "QKThumbnailCell");

  grid.dragBy({0, -80});
  clock_.advanceSeconds(0.25);
  EXPECT_EQ(screen_->calls, (std::vector<std::string>{"refresh"}));
  // Ends the refresh and returns to the top, so the second drag starts from offset 0.
  screen_->endRefresh();
  grid.setContentOffset({0, 0});
  grid.dragBy({0, 100});
  clock_.advanceSeconds(0.25);
  EXPECT_EQ(screen_->calls, (std::vector<std::string>{"refresh", "more"}));
  // Completing leaves the footer in place with no more data; the call after it takes the footer
  // away.
  screen_->loadMoreCompleted();
  EXPECT_EQ(grid.refreshFooter()->state(), RefreshState::NoMoreData);
  screen_->loadMoreCompletedAndRemove();
  EXPECT_EQ(grid.refreshFooter(), nullptr);
}

TEST_F(QKBaseCollectionViewControllerTest, TheShadowFollowsTheOffsetWithoutAsking) {
  auto& grid = *screen_->collectionView();
  // Thirty items make ten rows, 1045 high, so an offset of 50 lies within the content.
  screen_->items = 30;
  grid.reloadData();
  window_->layoutIfNeeded();
  grid.setContentOffset({0, 50});
  EXPECT_EQ(screen_->navigationBarShadowStyle(), 2);
  grid.setContentOffset({0, 0});
  EXPECT_EQ(screen_->navigationBarShadowStyle(), 0);
}

}  // namespace
