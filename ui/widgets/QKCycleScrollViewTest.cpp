/*
 * Drives the endless pager with made-up swipes and checks which three pages it holds, where it
 * rests and what it reports. One Pages object is both data source and delegate; its views carry
 * their index as tag, so the held pages read back as numbers. The pager keeps both roles weakly,
 * so a test must hold its Pages in a local for as long as the pager needs them.
 */
#include "ui/widgets/QKCycleScrollView.h"

#include <gtest/gtest.h>

#include "platform/ui/UIPanGestureRecognizer.h"
#include "testing/UITestSupport.h"

namespace {

class Pages : public QKCycleScrollViewDataSource, public QKCycleScrollViewDelegate {
 public:
  explicit Pages(long count) {
    for (long i = 0; i < count; ++i) {
      views.push_back(std::make_shared<platform::UIView>(platform::CGRect{0, 0, 375, 200}));
      views.back()->setTag(i);
    }
  }
  long numberOfPagesInScrollView(QKCycleScrollView&) override {
    return static_cast<long>(views.size());
  }
  std::shared_ptr<platform::UIView> scrollViewPageAtIndex(QKCycleScrollView&, long i) override {
    return views.at(static_cast<size_t>(i));
  }
  void didClickPage(QKCycleScrollView&, long i) override { clicks.push_back(i); }
  void didScrollerToPage(long i) override { reached.push_back(i); }

  std::vector<std::shared_ptr<platform::UIView>> views;
  std::vector<long> clicks, reached;
};

class QKCycleScrollViewTest : public qktest::UITest {
 protected:
  std::shared_ptr<QKCycleScrollView> scroller(const std::shared_ptr<Pages>& pages) {
    auto view = std::make_shared<QKCycleScrollView>(platform::CGRect{0, 100, 375, 200});
    window->rootViewController()->view()->addSubview(view);
    view->setGSDelegate(pages);
    // Setting the source asks for the pages at once, so it comes last, with the view in the window
    // and the delegate in place.
    view->setGSDataSource(pages);
    return view;
  }
  // A positive dx brings in the previous page, a negative one the next; 375 is one page width.
  static bool swipe(QKCycleScrollView& view, double dx) {
    auto& pan = *view.scrollView()->panGestureRecognizer();
    pan.setVelocity({-dx, 0});
    return qktest::fireGesture(pan, platform::CGPoint{187, 100}, {{dx / 2, 0}, {dx, 0}});
  }
  static std::vector<long> shown(const QKCycleScrollView& view) {
    std::vector<long> tags;
    for (const auto& v : view.curViews()) tags.push_back(v->tag());
    return tags;
  }

  std::shared_ptr<platform::UIWindow> window = show(controller("root"));
};

TEST_F(QKCycleScrollViewTest, SwipingPastTheEndsGoesRound) {
  auto pages = std::make_shared<Pages>(3);
  auto view = scroller(pages);
  // Previous, current, next around page 0: the step back wraps to 2.
  EXPECT_EQ(shown(*view), (std::vector<long>{2, 0, 1}));
  EXPECT_EQ(view->scrollView()->contentOffset().x, 375);
  EXPECT_EQ(view->scrollView()->frame().origin, (platform::CGPoint{0, 0}));
  ASSERT_TRUE(swipe(*view, 375));  // back, before the first page
  EXPECT_EQ(view->currentPage(), 2);
  EXPECT_EQ(shown(*view), (std::vector<long>{1, 2, 0}));
  // From page 2 this wraps to 0 and the next swipe reaches 1.
  ASSERT_TRUE(swipe(*view, -375));
  ASSERT_TRUE(swipe(*view, -375));
  EXPECT_EQ(view->currentPage(), 1);
  EXPECT_EQ(pages->reached, (std::vector<long>{2, 0, 1}));
  EXPECT_EQ(view->pageControl()->currentPage(), 1);
  EXPECT_EQ(view->scrollView()->contentOffset().x, 375);
}

TEST_F(QKCycleScrollViewTest, AViewShownAgainKeepsOneTapRecogniser) {
  auto pages = std::make_shared<Pages>(3);
  auto view = scroller(pages);
  // From 0 the steps go 1, 2, 0, 1, so views return to a place they had before; one more
  // recogniser per showing would raise the count above one.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(swipe(*view, -375));
  for (const auto& page : pages->views) EXPECT_EQ(page->gestureRecognizers().size(), 1u);
  auto current = view->curViews()[1];
  EXPECT_EQ(current->frame().minX(), 375);
  ASSERT_TRUE(qktest::fireGesture(current->gestureRecognizers()[0]));
  EXPECT_EQ(pages->clicks, (std::vector<long>{view->currentPage()}));
}

TEST_F(QKCycleScrollViewTest, OneOrTwoPages) {
  auto one = std::make_shared<Pages>(1);
  auto view = scroller(one);
  EXPECT_FALSE(view->scrollView()->isScrollEnabled());
  // The only page is its own neighbour on both sides.
  EXPECT_EQ(shown(*view), (std::vector<long>{0, 0, 0}));
  auto two = std::make_shared<Pages>(2);
  view->setGSDataSource(two);
  EXPECT_TRUE(view->scrollView()->isScrollEnabled());
  // With two pages, 1 is both before and after 0, so the same view is listed twice.
  EXPECT_EQ(shown(*view), (std::vector<long>{1, 0, 1}));
}

TEST_F(QKCycleScrollViewTest, NoPagesLeaveTheScrollerAsItWas) {
  auto pages = std::make_shared<Pages>(3);
  auto view = scroller(pages);
  auto none = std::make_shared<Pages>(0);
  view->setGSDataSource(none);
  EXPECT_EQ(view->totalPages(), 0);
  // Only the count drops to zero; the three old views stay.
  EXPECT_EQ(shown(*view), (std::vector<long>{2, 0, 1}));
}

}  // namespace
