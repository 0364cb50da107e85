#include "foundation/ui/QKScrollViewHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

class QKScrollViewHelperTest : public qktest::UITest {
 protected:
  // How many controls of the kind the scroll view holds as subviews.
  template <class Control>
  size_t controlsShown() const {
    size_t count = 0;
    for (const auto& view : scroll->subviews()) count += dynamic_cast<Control*>(view.get()) != 0;
    return count;
  }

  std::function<void()> record(const std::string& name) {
    return [this, name] { calls.push_back(name); };
  }

  std::shared_ptr<UIScrollView> scroll =
      std::make_shared<UIScrollView>(platform::CGRect{0, 0, 100, 200});
  std::vector<std::string> calls;
};

TEST_F(QKScrollViewHelperTest, EachSetterReplacesOnlyItsValue) {
  scroll->setContentInset({1, 2, 3, 4});
  scroll->setContentOffset({5, 6});
  scroll->setContentSize({7, 8});
  struct Case {
    const char* name;
    std::function<void(UIScrollView&)> set;
    std::function<CGFloat(const UIScrollView&)> get;
    UIEdgeInsets insets;
    CGPoint offset;
    CGSize size;
  } cases[] = {
      {"insetTop",
       [](UIScrollView& s) { qk_setInsetTop(s, 10); },
       qk_insetTop,
       {10, 2, 3, 4},
       {5, 6},
       {7, 8}},
      {"insetLeft",
       [](UIScrollView& s) { qk_setInsetLeft(s, 10); },
       qk_insetLeft,
       {1, 10, 3, 4},
       {5, 6},
       {7, 8}},
      {"insetBottom",
       [](UIScrollView& s) { qk_setInsetBottom(s, 10); },
       qk_insetBottom,
       {1, 2, 10, 4},
       {5, 6},
       {7, 8}},
      {"insetRight",
       [](UIScrollView& s) { qk_setInsetRight(s, 10); },
       qk_insetRight,
       {1, 2, 3, 10},
       {5, 6},
       {7, 8}},
      {"offsetX",
       [](UIScrollView& s) { qk_setOffsetX(s, 10); },
       qk_offsetX,
       {1, 2, 3, 4},
       {10, 6},
       {7, 8}},
      {"offsetY",
       [](UIScrollView& s) { qk_setOffsetY(s, 10); },
       qk_offsetY,
       {1, 2, 3, 4},
       {5, 10},
       {7, 8}},
      {"contentWidth",
       [](UIScrollView& s) { qk_setContentWidth(s, 10); },
       qk_contentWidth,
       {1, 2, 3, 4},
       {5, 6},
       {10, 8}},
      {"contentHeight",
       [](UIScrollView& s) { qk_setContentHeight(s, 10); },
       qk_contentHeight,
       {1, 2, 3, 4},
       {5, 6},
       {7, 10}},
  };
  for (const auto& c : cases) {
    UIScrollView s({0, 0, 100, 200});
    s.setContentInset({1, 2, 3, 4});
    s.setContentOffset({5, 6});
    s.setContentSize({7, 8});
    c.set(s);
    EXPECT_EQ(c.get(s), 10) << c.name;
    EXPECT_EQ(s.contentInset(), c.insets) << c.name;
    EXPECT_EQ(s.contentOffset(), c.offset) << c.name;
    EXPECT_EQ(s.contentSize(), c.size) << c.name;
  }
}

TEST_F(QKScrollViewHelperTest, ScrollingToTheEdges) {
  struct Case {
    const char* name;
    CGSize content;
    std::function<void(UIScrollView&)> scrollTo;
    CGPoint offset;
  } cases[] = {
      {"top", {100, 500}, [](UIScrollView& s) { qk_scrollToTopAnimated(s, false); }, {30, -10}},
      {"left", {100, 500}, [](UIScrollView& s) { qk_scrollToLeftAnimated(s, false); }, {-20, 40}},
      // 500 - 200 + 30
      {"bottom",
       {100, 500},
       [](UIScrollView& s) { qk_scrollToBottomAnimated(s, false); },
       {30, 330}},
      {"bottom of short content stops at 0",
       {100, 50},
       [](UIScrollView& s) { qk_scrollToBottomAnimated(s, false); },
       {30, 0}},
      // 300 - 100 + 5
      {"right", {300, 500}, [](UIScrollView& s) { qk_scrollToRightAnimated(s, false); }, {205, 40}},
      // 50 - 100 + 5: not limited
      {"right of narrow content goes negative",
       {50, 500},
       [](UIScrollView& s) { qk_scrollToRightAnimated(s, false); },
       {-45, 40}},
      {"offset y", {100, 500}, [](UIScrollView& s) { qk_scrollToOffsetY(s, 77, false); }, {30, 77}},
      {"offset x", {100, 500}, [](UIScrollView& s) { qk_scrollToOffsetX(s, 77, false); }, {77, 40}},
  };
  for (const auto& c : cases) {
    UIScrollView s({0, 0, 100, 200});
    s.setContentInset({10, 20, 30, 5});
    s.setContentSize(c.content);
    s.setContentOffset({30, 40});
    c.scrollTo(s);
    EXPECT_EQ(s.contentOffset(), c.offset) << c.name;
  }
}

TEST_F(QKScrollViewHelperTest, AnAnimatedScrollReportsItsEnd) {
  struct Delegate : platform::UIScrollViewDelegate {
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override { ended = true; }
    bool ended = false;
  };
  auto delegate = std::make_shared<Delegate>();
  scroll->setDelegate(delegate);
  scroll->setContentSize({100, 500});
  qk_scrollToBottomAnimated(*scroll, true);
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 300}));
  EXPECT_TRUE(qktest::pumpUntil([&] { return delegate->ended; }));
}

TEST_F(QKScrollViewHelperTest, InstallingTheHeaderTwiceKeepsOneWithTheLatestCallback) {
  qk_useRefreshHeaderWithRefreshingBlock(*scroll, record("first"));
  auto header = scroll->refreshHeader();
  ASSERT_TRUE(std::dynamic_pointer_cast<QKRefreshHeader>(header));
  qk_useRefreshHeaderWithRefreshingBlock(*scroll, record("second"));
  EXPECT_EQ(scroll->refreshHeader(), header);
  EXPECT_EQ(controlsShown<platform::RefreshHeader>(), 1u);

  qk_beginHeaderRefresh(*scroll);
  EXPECT_TRUE(qk_isHeaderRefreshing(*scroll));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(QKScrollViewHelperTest, TitlesAndTheLargeTitleFlagReachOnlyTheAppsHeader) {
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
  EXPECT_EQ(own->title(RefreshState::Idle), "Pull");

  // A header of another kind only gets the callback.
  auto plain = platform::RefreshHeader::headerWithRefreshingBlock(record("plain"));
  scroll->setRefreshHeader(plain);
  qk_useRefreshHeaderWithCustomTitleDictionary(*scroll, titles, true, record("replaced"));
  EXPECT_EQ(scroll->refreshHeader(), plain);
  EXPECT_EQ(controlsShown<platform::RefreshHeader>(), 1u);
  qk_beginHeaderRefresh(*scroll);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"replaced"}));
}

TEST_F(QKScrollViewHelperTest, EndingRunsTheCompletionAfterwardsOnTheMainQueue) {
  qk_useRefreshHeaderWithRefreshingBlock(*scroll, record("refresh"));
  qk_beginHeaderRefresh(*scroll);
  ASSERT_TRUE(qktest::pumpUntil([&] { return calls.size() == 1; }));
  qk_endHeaderRefreshWithCompletion(*scroll, record("ended"));
  EXPECT_FALSE(qk_isHeaderRefreshing(*scroll));
  EXPECT_EQ(calls.size(), 1u);
  ASSERT_TRUE(qktest::pumpUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls.back(), "ended");
}

TEST_F(QKScrollViewHelperTest, RemovingARefreshingHeaderEndsItsRefreshFirst) {
  scroll->setContentInset({10, 0, 0, 0});
  qk_useRefreshHeaderWithRefreshingBlock(*scroll, record("refresh"));
  auto header = scroll->refreshHeader();
  qk_beginHeaderRefresh(*scroll);
  EXPECT_EQ(qk_insetTop(*scroll), 10 + header->frame().size.height);

  qk_removeRefreshHeader(*scroll);
  EXPECT_EQ(header->state(), RefreshState::Idle);
  EXPECT_EQ(qk_insetTop(*scroll), 10);
  EXPECT_EQ(scroll->refreshHeader(), nullptr);
  EXPECT_EQ(header->superview(), nullptr);
  EXPECT_EQ(header->scrollView(), nullptr);
}

TEST_F(QKScrollViewHelperTest, TheFooterLoadsEndsAndRunsOutOfData) {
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
  qk_endFooterRefreshWithNoMoreData(*scroll);
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
  EXPECT_EQ(qk_insetBottom(*scroll), 0);

  footer->beginRefreshing();
  qk_removeRefreshFooter(*scroll);
  EXPECT_EQ(footer->state(), RefreshState::Idle);
  EXPECT_EQ(qk_insetBottom(*scroll), 0);
  EXPECT_EQ(scroll->refreshFooter(), nullptr);
  EXPECT_EQ(controlsShown<platform::RefreshFooter>(), 0u);
}

TEST_F(QKScrollViewHelperTest, WithEmptySlotsTheOperationsDoNothingAndAnswerNo) {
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
  qktest::pumpUntilIdle();
  EXPECT_FALSE(completed);
  EXPECT_EQ(scroll->contentInset(), (UIEdgeInsets{1, 2, 3, 4}));
  EXPECT_TRUE(scroll->subviews().empty());
}

}  // namespace
