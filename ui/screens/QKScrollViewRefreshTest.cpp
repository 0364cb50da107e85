/*
 * Checks the refresh functions against real scroll views and controls, without mocks. The fixture
 * gives each test a fresh scroll view and a list of names; callbacks made by record append to that
 * list, so its content shows which blocks ran and in what order. Blocks and completions arrive
 * through the run loop, so tests pump it before they look at the list. State and insets are read
 * directly after the call that changes them.
 */
#include "ui/screens/QKScrollViewRefresh.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/QKScrollViewHelper.h"
#include "platform/ui/RefreshControl.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKRefreshFooter.h"
#include "ui/screens/QKRefreshHeader.h"

namespace {

using platform::CGFloat;
using platform::CGPoint;
using platform::CGSize;
using platform::RefreshState;
using platform::UIEdgeInsets;
using platform::UIScrollView;

// Shared ground for the tests: a 100 by 200 scroll view with empty slots and the log of callback
// names.
class QKScrollViewRefreshTest : public qktest::UITest {
 protected:
  // How many controls of the kind the scroll view holds as subviews.
  template <class Control>
  size_t controlsShown() const {
    size_t count = 0;
    // The comparison gives 1 for a view of the kind and 0 for another. Subclasses count too, so
    // asking for platform::RefreshHeader also finds a QKRefreshHeader.
    for (const auto& view : scroll->subviews()) count += dynamic_cast<Control*>(view.get()) != 0;
    return count;
  }

  std::function<void()> record(const std::string& name) {
    // The name is copied into the callback, but the log is reached through this, so the callback
    // must not run after the fixture is gone.
    return [this, name] { calls.push_back(name); };
  }

  std::shared_ptr<UIScrollView> scroll =
      std::make_shared<UIScrollView>(platform::CGRect{0, 0, 100, 200});
  std::vector<std::string> calls;
};

TEST_F(QKScrollViewRefreshTest, InstallingTheHeaderTwiceKeepsOneWithTheLatestCallback) {
  qk_useRefreshHeaderWithRefreshingBlock(*scroll, record("first"));
  auto header = scroll->refreshHeader();
  ASSERT_TRUE(std::dynamic_pointer_cast<QKRefreshHeader>(header));
  qk_useRefreshHeaderWithRefreshingBlock(*scroll, record("second"));
  // The same pointer and a count of one together show that the second call neither replaced the
  // header nor added another beside it.
  EXPECT_EQ(scroll->refreshHeader(), header);
  EXPECT_EQ(controlsShown<platform::RefreshHeader>(), 1u);

  qk_beginHeaderRefresh(*scroll);
  EXPECT_TRUE(qk_isHeaderRefreshing(*scroll));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !calls.empty(); }));
  // Only "second" may appear: the first block was replaced before any refresh began.
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(QKScrollViewRefreshTest, TitlesAndTheLargeTitleFlagReachOnlyTheAppsHeader) {
  // The second value is a number on purpose: the header is expected to show it as the text "2".
  platform::Dictionary titles{{"1", "Pull"}, {"2", 2}};
  qk_useRefreshHeaderWithCustomTitleDictionary(*scroll, titles, true, record("own"));
  auto own = std::dynamic_pointer_cast<QKRefreshHeader>(scroll->refreshHeader());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->title(RefreshState::Idle), "Pull");
  EXPECT_EQ(own->title(RefreshState::Pulling), "2");
  EXPECT_TRUE(own->compatibleWithLargeTitle());
  // The short form switches the flag off again on the same header.
  qk_useRefreshHeaderWithCustomTitleDictionary(*scroll, std::nullopt, record("own again"));
  EXPECT_EQ(scroll->refreshHeader(), own);
  EXPECT_FALSE(own->compatibleWithLargeTitle());
  // Passing no titles leaves the earlier ones in place, so "Pull" survives the second call.
  EXPECT_EQ(own->title(RefreshState::Idle), "Pull");

  // A header of another kind only gets the callback.
  auto plain = platform::RefreshHeader::headerWithRefreshingBlock(record("plain"));
  // Setting the slot directly swaps the app's header for a plain one; the count below shows the
  // old header has left the subviews.
  scroll->setRefreshHeader(plain);
  qk_useRefreshHeaderWithCustomTitleDictionary(*scroll, titles, true, record("replaced"));
  EXPECT_EQ(scroll->refreshHeader(), plain);
  EXPECT_EQ(controlsShown<platform::RefreshHeader>(), 1u);
  qk_beginHeaderRefresh(*scroll);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !calls.empty(); }));
  // Neither "own again" nor "plain" may show up, since the last call gave the plain header its new
  // block.
  EXPECT_EQ(calls, (std::vector<std::string>{"replaced"}));
}

TEST_F(QKScrollViewRefreshTest, EndingRunsTheCompletionAfterwardsOnTheMainQueue) {
  qk_useRefreshHeaderWithRefreshingBlock(*scroll, record("refresh"));
  qk_beginHeaderRefresh(*scroll);
  ASSERT_TRUE(qktest::pumpUntil([&] { return calls.size() == 1; }));
  qk_endHeaderRefreshWithCompletion(*scroll, record("ended"));
  // The refresh counts as over at once, while the completion is still waiting: the log holds one
  // entry here and gets its second only after pumping.
  EXPECT_FALSE(qk_isHeaderRefreshing(*scroll));
  EXPECT_EQ(calls.size(), 1u);
  ASSERT_TRUE(qktest::pumpUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls.back(), "ended");
}

TEST_F(QKScrollViewRefreshTest, RemovingARefreshingHeaderEndsItsRefreshFirst) {
  // A starting inset other than zero tells restoring the old value apart from merely resetting it
  // to 0.
  scroll->setContentInset({10, 0, 0, 0});
  qk_useRefreshHeaderWithRefreshingBlock(*scroll, record("refresh"));
  // Held here so the header can still be examined after the slot has let go of it.
  auto header = scroll->refreshHeader();
  qk_beginHeaderRefresh(*scroll);
  // While refreshing, the header's height is added to the inset of 10; after removal the top must
  // be back at 10.
  EXPECT_EQ(qk_insetTop(*scroll), 10 + header->frame().size.height);

  qk_removeRefreshHeader(*scroll);
  EXPECT_EQ(header->state(), RefreshState::Idle);
  EXPECT_EQ(qk_insetTop(*scroll), 10);
  EXPECT_EQ(scroll->refreshHeader(), nullptr);
  EXPECT_EQ(header->superview(), nullptr);
  EXPECT_EQ(header->scrollView(), nullptr);
}

TEST_F(QKScrollViewRefreshTest, TheFooterLoadsEndsAndRunsOutOfData) {
  // Content of 500 points is taller than the 200 point view, so the list can scroll and the footer
  // lies below the visible part.
  scroll->setContentSize({100, 500});
  qk_useRefreshFooterWithRefreshingBlock(*scroll, record("first"));
  auto footer = scroll->refreshFooter();
  ASSERT_TRUE(std::dynamic_pointer_cast<QKRefreshFooter>(footer));
  qk_useRefreshFooterWithRefreshingBlock(*scroll, record("more"));
  EXPECT_EQ(scroll->refreshFooter(), footer);
  EXPECT_EQ(controlsShown<platform::RefreshFooter>(), 1u);

  footer->beginRefreshing();
  EXPECT_TRUE(qk_isFooterRefreshing(*scroll));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"more"}));
  qk_endFooterRefresh(*scroll);
  EXPECT_FALSE(qk_isFooterRefreshing(*scroll));
  EXPECT_EQ(footer->state(), RefreshState::Idle);

  footer->beginRefreshing();
  // Ends the load without pumping first, so this also covers an ending that directly follows the
  // start.
  qk_endFooterRefreshWithNoMoreData(*scroll);
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
  // The no-more-data state must leave no extra space at the bottom.
  EXPECT_EQ(qk_insetBottom(*scroll), 0);

  // Starts from the no-more-data state, and removal must still leave the footer idle and the inset
  // at 0.
  footer->beginRefreshing();
  qk_removeRefreshFooter(*scroll);
  EXPECT_EQ(footer->state(), RefreshState::Idle);
  EXPECT_EQ(qk_insetBottom(*scroll), 0);
  EXPECT_EQ(scroll->refreshFooter(), nullptr);
  EXPECT_EQ(controlsShown<platform::RefreshFooter>(), 0u);
}

TEST_F(QKScrollViewRefreshTest, WithEmptySlotsTheOperationsDoNothingAndAnswerNo) {
  // Four different values make a change to any one side show up in the comparison at the end.
  scroll->setContentInset({1, 2, 3, 4});
  bool completed = false;
  qk_beginHeaderRefresh(*scroll);
  qk_endHeaderRefresh(*scroll);
  qk_endHeaderRefreshWithCompletion(*scroll, [&] { completed = true; });
  qk_removeRefreshHeader(*scroll);
  qk_endFooterRefresh(*scroll);
  qk_endFooterRefreshWithNoMoreData(*scroll);
  qk_removeRefreshFooter(*scroll);
  EXPECT_FALSE(qk_isHeaderRefreshing(*scroll));
  EXPECT_FALSE(qk_isFooterRefreshing(*scroll));
  // Gives a completion that was queued by mistake the chance to run before the flag is checked.
  qktest::pumpUntilIdle();
  EXPECT_FALSE(completed);
  EXPECT_EQ(scroll->contentInset(), (UIEdgeInsets{1, 2, 3, 4}));
  EXPECT_TRUE(scroll->subviews().empty());
}

}  // namespace
