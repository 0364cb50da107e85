/*
 * Checks the scroll view's offset, limits, animated end and drags through a delegate that writes
 * down its calls in order. Each test starts from a view 100 by 200 with content 100 by 500, so
 * without insets the offset can go from 0 to 300 down and not sideways.
 */
#include "platform/ui/UIScrollView.h"

#include <gtest/gtest.h>

#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGPoint;
using platform::UIScrollView;

// Logs callbacks as text, the scroll ones with the offset at that moment, so a test can compare
// order and values in one go.
class RecordingScrollDelegate : public platform::UIScrollViewDelegate {
 public:
  void scrollViewDidScroll(UIScrollView& view) override {
    calls.push_back("scroll " + view.contentOffset().description());
  }
  void scrollViewWillBeginDragging(UIScrollView&) override { calls.push_back("begin drag"); }
  void scrollViewDidEndDragging(UIScrollView& view, bool) override {
    calls.push_back("end drag");
    // Changes the inset in the middle of the drag's end, before the view springs back; 0 leaves
    // the insets alone.
    if (holdAtTop) view.setContentInset({holdAtTop, 0, 0, 0});
  }
  void scrollViewDidEndScrollingAnimation(UIScrollView&) override { calls.push_back("animated"); }

  std::vector<std::string> calls;
  platform::CGFloat holdAtTop = 0;
};

class UIScrollViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // The size is set before the delegate, and the log starts empty.
    scroll->setContentSize({100, 500});
    scroll->setDelegate(delegate);
  }

  std::shared_ptr<UIScrollView> scroll =
      std::make_shared<UIScrollView>(platform::CGRect{10, 10, 100, 200});
  // The view holds its delegate weakly; this pointer keeps it alive.
  std::shared_ptr<RecordingScrollDelegate> delegate = std::make_shared<RecordingScrollDelegate>();
};

TEST_F(UIScrollViewTest, TheOffsetIsTheBoundsOriginAndMovesTheSubviews) {
  auto root = std::make_shared<platform::UIView>();
  auto child = std::make_shared<platform::UIView>(platform::CGRect{0, 100, 10, 10});
  root->addSubview(scroll);
  scroll->addSubview(child);
  scroll->setContentOffset({0, 100});
  EXPECT_EQ(scroll->bounds().origin, (CGPoint{0, 100}));
  EXPECT_EQ(scroll->frame(), platform::CGRect(10, 10, 100, 200));
  // The child's 100 less the offset of 100, plus the view's own 10, gives 10.
  EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), (CGPoint{10, 10}));
  scroll->setContentOffset({0, 100});  // no change, no call
  EXPECT_EQ(delegate->calls, (qktest::Calls{"scroll (0 100)"}));
  // Compares just the first line of the tree, the scroll view's own.
  EXPECT_EQ(scroll->describeTree().substr(0, scroll->describeTree().find('\n')),
            "UIScrollView frame=(10 10; 100 200) content=(100 500) offset=(0 100)");
}

TEST_F(UIScrollViewTest, OffsetLimitsIncludeTheInsets) {
  scroll->setContentInset({20, 0, 30, 0});
  EXPECT_EQ(scroll->minimumContentOffset(), (CGPoint{0, -20}));
  EXPECT_EQ(scroll->maximumContentOffset(), (CGPoint{0, 330}));
  scroll->setContentSize({50, 50});  // smaller than the view: no scrolling room
  // 50 + 30 - 200 is -120, which is raised to the minimum.
  EXPECT_EQ(scroll->maximumContentOffset(), (CGPoint{0, -20}));
}

TEST_F(UIScrollViewTest, ScrollRectToVisibleMovesTheLeast) {
  scroll->scrollRectToVisible({0, 250, 10, 20}, false);
  // The bottom edge at 270 less the height of 200.
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 70}));
  scroll->scrollRectToVisible({0, 100, 10, 20}, false);  // already seen
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 70}));
  scroll->scrollRectToVisible({0, 10, 10, 20}, false);
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 10}));
  scroll->scrollRectToVisible({0, 900, 10, 20}, false);  // past the content: clamped
  // 920 - 200 would be 720; the largest offset is 300.
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 300}));
}

TEST_F(UIScrollViewTest, AnAnimatedScrollEndsLaterOnTheMainQueue) {
  scroll->setContentOffset({0, 50}, true);
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 50}));
  // The end must not be reported within the call itself, only once the queue runs.
  EXPECT_EQ(delegate->calls, (qktest::Calls{"scroll (0 50)"}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return delegate->calls.size() == 2; }));
  EXPECT_EQ(delegate->calls.back(), "animated");
}

TEST_F(UIScrollViewTest, ADragPastTheTopSpringsBackToTheInsets) {
  scroll->dragBy({0, -60});
  EXPECT_EQ(delegate->calls,
            (qktest::Calls{"begin drag", "scroll (0 -60)", "end drag", "scroll (0 0)"}));

  // A delegate that holds the content lower when the drag ends (as a pull to
  // refresh does) keeps it there.
  delegate->calls.clear();
  delegate->holdAtTop = 40;
  scroll->dragBy({0, -60});
  // The spring back goes by the inset set at the drag's end: from -60 it stops at -40, not at 0.
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, -40}));

  // Without bouncing the drag stops at the edge; disabled, nothing moves.
  delegate->holdAtTop = 0;
  scroll->setContentInset({});
  // Undoes the held offset of -40, so the next drag starts at the top.
  scroll->setContentOffset({0, 0});
  scroll->setBounces(false);
  scroll->dragBy({0, 1000});
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 300}));
  scroll->setScrollEnabled(false);
  scroll->dragBy({0, -100});
  EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 300}));
}

}  // namespace
