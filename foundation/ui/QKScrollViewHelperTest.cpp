/*
 * Checks the scroll view helpers against real view objects, with tables of cases for the setters
 * and the edge scrolls and a separate test for animation. A table row carries a lambda that makes
 * the call and the geometry expected afterwards, and a loop runs it on a view built for that row.
 * The animated test instead uses the fixture's view and pumps the run loop, because the end of an
 * animation is reported later than the call that starts it.
 */
#include "foundation/ui/QKScrollViewHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGFloat;
using platform::CGPoint;
using platform::CGSize;
using platform::UIEdgeInsets;
using platform::UIScrollView;

// GoogleTest builds a new fixture for each test, so the view starts out fresh every time, 100 wide
// and 200 high.
class QKScrollViewHelperTest : public qktest::UITest {
 protected:
  std::shared_ptr<UIScrollView> scroll =
      std::make_shared<UIScrollView>(platform::CGRect{0, 0, 100, 200});
};

TEST_F(QKScrollViewHelperTest, EachSetterReplacesOnlyItsValue) {
  scroll->setContentInset({1, 2, 3, 4});
  scroll->setContentOffset({5, 6});
  scroll->setContentSize({7, 8});
  // A row lists all three structs in full, so a setter that disturbs a neighbouring value fails as
  // well as one that misses its own. Insets are written in the order top, left, bottom, right.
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
    // The seed values run from 1 to 8 and differ from each other, and the value set is 10, so a
    // mixed-up member shows in the comparison.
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
    // The start is (30, 40), and each row expects one of these to survive: a vertical scroll keeps
    // x at 30, a horizontal one keeps y at 40.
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
  // This local pointer keeps the delegate alive while the run loop is pumped and gives access to
  // its flag afterwards.
  auto delegate = std::make_shared<Delegate>();
  scroll->setDelegate(delegate);
  scroll->setContentSize({100, 500});
  qk_scrollToBottomAnimated(*scroll, true);
  // 500 - 200 + 0 = 300. The offset already reads as the target right after the call, while the
  // delegate hears of the end only once the loop has run.
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 300}));
  EXPECT_TRUE(qktest::pumpUntil([&] { return delegate->ended; }));
}

}  // namespace
