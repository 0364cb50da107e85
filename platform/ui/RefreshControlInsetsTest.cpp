/*
 * Drives refresh headers and footers through simulated drags on a scroll view and checks where
 * they sit, how far a pull must go and when the refreshing block runs. The fixture's clock stands
 * still until a test advances it, so the wait for the insets can be measured exactly. Ignored
 * insets move both the frame and the pull threshold, and the first two tests check the two
 * together.
 */
#include "platform/ui/RefreshControl.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIScrollView.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGRect;
using platform::RefreshFooter;
using platform::RefreshHeader;
using platform::RefreshState;
using platform::UIScrollView;

class RefreshControlInsetsTest : public qktest::UITest {
 protected:
  // The view is 200 high, so content of 500 ends at offset 300.
  std::shared_ptr<UIScrollView> scroll = std::make_shared<UIScrollView>(CGRect{0, 0, 100, 200});
  platform::ManualClock clock;
  int refreshes = 0;
};

TEST_F(RefreshControlInsetsTest, AnIgnoredTopInsetMovesTheHeaderAndWhatAPullMustReach) {
  scroll->setContentSize({100, 500});
  auto header = RefreshHeader::headerWithRefreshingBlock([this] { ++refreshes; });
  scroll->setRefreshHeader(header);
  header->setIgnoredScrollViewContentInsetTop(30);
  // 54 of height plus 30 ignored puts the top at -84, which is also the offset a pull must pass:
  // -70 falls short, -90 does not.
  EXPECT_EQ(header->frame(), CGRect(0, -84, 100, 54));
  scroll->dragBy({0, -70});  // past the header's height, short of the ignored room
  EXPECT_EQ(header->state(), RefreshState::Idle);
  scroll->dragBy({0, -90});
  EXPECT_EQ(header->state(), RefreshState::Refreshing);
  clock.advanceSeconds(0.24);
  EXPECT_EQ(refreshes, 0);  // the block runs once the insets have moved
  clock.advanceSeconds(0.01);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshControlInsetsTest, AnIgnoredBottomInsetPutsTheFooterFurtherDown) {
  scroll->setContentSize({100, 500});
  auto footer = RefreshFooter::footerWithRefreshingBlock([this] { ++refreshes; });
  scroll->setRefreshFooter(footer);
  footer->setIgnoredScrollViewContentInsetBottom(34);
  EXPECT_EQ(footer->frame(), CGRect(0, 534, 100, 44));
  // The end of the content is at 300; the footer and the room below need 78.
  scroll->dragBy({0, 370});
  EXPECT_EQ(footer->state(), RefreshState::Idle);
  // Starts the second drag from the content's end: 300 + 80 = 380 passes the threshold of 300 + 44
  // + 34 = 378, where 370 did not.
  scroll->setContentOffset({0, 300});
  scroll->dragBy({0, 80});
  EXPECT_EQ(footer->state(), RefreshState::Refreshing);
  footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
}

TEST_F(RefreshControlInsetsTest, ControlsFollowTheScrollViewsWidth) {
  auto header = RefreshHeader::headerWithRefreshingBlock(nullptr);
  auto footer = RefreshFooter::footerWithRefreshingBlock(nullptr);
  // Starts without a frame, so the width of 320 can only come from the later resize and layout.
  auto narrow = std::make_shared<UIScrollView>();
  narrow->setRefreshHeader(header);
  narrow->setRefreshFooter(footer);
  narrow->setFrame({0, 0, 320, 480});
  narrow->layoutIfNeeded();
  EXPECT_EQ(header->frame().width(), 320);
  EXPECT_EQ(footer->frame().width(), 320);
}

}  // namespace
