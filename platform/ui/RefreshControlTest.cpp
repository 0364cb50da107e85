#include "platform/ui/RefreshControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIScrollView.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::RefreshFooter;
using platform::RefreshHeader;
using platform::RefreshState;
using platform::UIEdgeInsets;
using platform::UIScrollView;

using States = std::vector<RefreshState>;

// Records the states it goes through.
template <class Base>
class Recording : public Base {
 public:
  void setState(RefreshState state) override {
    if (state == this->state()) return;
    Base::setState(state);
    states.push_back(state);
  }
  States states;
};

class RefreshControlTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    scroll->setContentSize({100, 500});
    scroll->setContentInset({10, 0, 0, 0});
    scroll->setContentOffset({0, -10});
  }

  std::shared_ptr<UIScrollView> scroll = std::make_shared<UIScrollView>(CGRect{0, 0, 100, 200});
  int refreshes = 0;
  std::function<void()> countRefresh = [this] { ++refreshes; };
};

TEST_F(RefreshControlTest, PullingTheHeaderDownAndLettingGoRefreshes) {
  auto header = RefreshHeader::headerWithRefreshingBlock<Recording<RefreshHeader>>(countRefresh);
  scroll->setRefreshHeader(header);
  EXPECT_EQ(header->frame(), CGRect(0, -54, 100, 54));
  EXPECT_EQ(header->superview(), scroll);

  // Not far enough: back to idle, nothing starts.
  scroll->dragBy({0, -40});
  EXPECT_TRUE(header->states.empty());
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, -10}));

  // Past the header's height: pulling, and on release refreshing, with the
  // header kept in view by the top inset.
  scroll->dragBy({0, -60});
  EXPECT_EQ(header->states, (States{RefreshState::Pulling, RefreshState::Refreshing}));
  EXPECT_EQ(scroll->contentInset(), (UIEdgeInsets{64, 0, 0, 0}));
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, -64}));
  EXPECT_EQ(refreshes, 0);  // after the inset change, on the main queue
  ASSERT_TRUE(qktest::pumpUntil([&] { return refreshes == 1; }));

  // A drag while refreshing changes no state.
  scroll->dragBy({0, -100});
  EXPECT_EQ(header->states.size(), 2u);

  header->endRefreshing();
  EXPECT_EQ(header->states.back(), RefreshState::Idle);
  EXPECT_EQ(scroll->contentInset(), (UIEdgeInsets{10, 0, 0, 0}));
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, -10}));
}

TEST_F(RefreshControlTest, OnlyADragPullsTheHeader) {
  auto header = RefreshHeader::headerWithRefreshingBlock<Recording<RefreshHeader>>(countRefresh);
  scroll->setRefreshHeader(header);
  scroll->setContentOffset({0, -100});  // from code
  EXPECT_TRUE(header->states.empty());
  scroll->dragBy({0, -20});  // from -100 to -120: pulling, then released
  EXPECT_EQ(header->states, (States{RefreshState::Pulling, RefreshState::Refreshing}));
}

TEST_F(RefreshControlTest, PullingTheFooterUpPastTheEndLoadsUnlessThereIsNoMore) {
  auto footer = RefreshFooter::footerWithRefreshingBlock<Recording<RefreshFooter>>(countRefresh);
  scroll->setRefreshFooter(footer);
  EXPECT_EQ(footer->frame(), CGRect(0, 500, 100, 44));
  scroll->setContentSize({100, 600});
  EXPECT_EQ(footer->frame(), CGRect(0, 600, 100, 44));

  scroll->setContentOffset({0, 400});  // the end of the content
  scroll->dragBy({0, 50});
  EXPECT_EQ(footer->states, (States{RefreshState::Pulling, RefreshState::Refreshing}));
  EXPECT_EQ(scroll->contentInset().bottom, 44);
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 444}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return refreshes == 1; }));

  footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
  EXPECT_EQ(scroll->contentInset().bottom, 0);
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 400}));
  footer->states.clear();
  scroll->dragBy({0, 100});
  EXPECT_TRUE(footer->states.empty());

  footer->resetNoMoreData();
  EXPECT_EQ(footer->state(), RefreshState::Idle);
}

// Each page of a long list starts its load at once, not after the footer's
// insets have finished sliding (a quarter of a second a page).
TEST_F(RefreshControlTest, AFooterLoadsWithoutWaitingForItsInsetsToSlide) {
  platform::ManualClock clock;  // no animation ends while the clock stands
  auto footer = RefreshFooter::footerWithRefreshingBlock(countRefresh);
  scroll->setRefreshFooter(footer);
  footer->beginRefreshing();
  EXPECT_TRUE(qktest::pumpUntil([&] { return refreshes == 1; }));
  footer->endRefreshing();
  footer->beginRefreshing();
  EXPECT_TRUE(qktest::pumpUntil([&] { return refreshes == 2; }));
}

TEST_F(RefreshControlTest, AnEndingCompletionRunsOnlyWhenARefreshEnds) {
  auto header = RefreshHeader::headerWithRefreshingBlock(countRefresh);
  scroll->setRefreshHeader(header);
  int completions = 0;
  header->endRefreshingWithCompletion([&] { ++completions; });  // nothing to end: dropped
  header->beginRefreshing();
  EXPECT_TRUE(header->isRefreshing());
  header->endRefreshingWithCompletion([&] { ++completions; });
  EXPECT_FALSE(header->isRefreshing());
  EXPECT_EQ(completions, 0);
  ASSERT_TRUE(qktest::pumpUntil([&] { return completions == 1; }));
  qktest::pumpUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(refreshes, 1);  // the begun refresh still called its block
}

TEST_F(RefreshControlTest, AControlLivesInOneSlotAtATime) {
  auto header = RefreshHeader::headerWithRefreshingBlock(countRefresh);
  scroll->setRefreshHeader(header);
  auto other = std::make_shared<UIScrollView>(CGRect{0, 0, 50, 50});
  other->setRefreshHeader(header);
  EXPECT_EQ(scroll->refreshHeader(), nullptr);
  EXPECT_EQ(header->scrollView(), other);
  EXPECT_EQ(header->superview(), other);
  EXPECT_EQ(header->frame(), CGRect(0, -54, 50, 54));

  auto replacement = RefreshHeader::headerWithRefreshingBlock(countRefresh);
  other->setRefreshHeader(replacement);
  EXPECT_EQ(header->scrollView(), nullptr);
  EXPECT_EQ(header->superview(), nullptr);
  other.reset();
  EXPECT_EQ(replacement->scrollView(), nullptr);
}

}  // namespace

// A list shorter than its view is pulled as a long one is: a finger dragging
// down from its empty part starts the refresh.
class RefreshControlPullTest : public qktest::UITest {};

TEST_F(RefreshControlPullTest, AListShorterThanItsViewCanBePulledToRefresh) {
  platform::ManualClock clock;  // the refresh starts once the header has slid in
  auto root = controller("root");
  auto window = show(root);
  auto shortList = std::make_shared<UIScrollView>(CGRect{0, 0, 375, 600});
  shortList->setContentSize({375, 120});
  int refreshes = 0;
  shortList->setRefreshHeader(RefreshHeader::headerWithRefreshingBlock([&] { ++refreshes; }));
  root->view()->addSubview(shortList);
  window->layoutIfNeeded();

  platform::UIInputRouter router;
  router.press({187, 300});
  for (double y = 300; y <= 460; y += 20) router.move({187, y});
  router.release({187, 460});
  EXPECT_TRUE(shortList->refreshHeader()->isRefreshing());
  clock.advanceSeconds(1);
  EXPECT_EQ(refreshes, 1);
}

// The footer of a list shorter than its view waits below the view's bottom:
// it shows only while the list is pulled up, and is out of sight again once
// the drag is let go and the load has ended.
TEST_F(RefreshControlPullTest, AShortListsFooterIsOutOfSightOnceAnUpwardDragEnds) {
  auto shortList = std::make_shared<UIScrollView>(CGRect{0, 0, 375, 600});
  shortList->setContentSize({375, 120});
  auto footer = RefreshFooter::footerWithRefreshingBlock([] {});
  shortList->setRefreshFooter(footer);
  auto inSight = [&] { return footer->frame().minY() < shortList->bounds().maxY(); };
  EXPECT_EQ(footer->frame(), CGRect(0, 600, 375, 44));
  EXPECT_FALSE(inSight());

  shortList->dragBy({0, 60});
  EXPECT_TRUE(footer->isRefreshing());
  footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(shortList->contentOffset(), (CGPoint{0, 0}));
  EXPECT_FALSE(inSight());

  // Rows added past the view's height: the footer follows the content's end.
  shortList->setContentSize({375, 900});
  EXPECT_EQ(footer->frame(), CGRect(0, 900, 375, 44));
}
