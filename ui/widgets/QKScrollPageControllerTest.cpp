/*
 * Drives the controller through real gestures and layout passes in a test window, with three
 * pages, each 375 points wide. Pages and screen write into one shared log, so a test can compare
 * the exact order of events across both. Tests that look at a later step empty the log with
 * taken() once build() has run.
 */
#include "ui/widgets/QKScrollPageController.h"

#include <gtest/gtest.h>

#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIViewController.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// Logs just its one-time load; the appear and disappear entries come from Screen.
class Page : public platform::UIViewController,
             public QKScrollPageControllerContentSubViewControllerDelegate {
 public:
  explicit Page(Log log) : log_(std::move(log)) {}
  bool viewDidLoadedForIndex(unsigned long i) override {
    log_->push_back("loaded " + std::to_string(i));
    // True marks the notice as handled.
    return true;
  }

 private:
  Log log_;
};

// Data source and delegate in one. Both lists are public so that a test can change them between
// reloads.
class Screen : public QKScrollPageControllerDataSource, public QKScrollPageControllerDelegate {
 public:
  explicit Screen(Log log) : log_(std::move(log)) {}
  std::optional<std::vector<QKScrollPageChild>> childViewControllersOfContentView() override {
    return children;
  }
  std::optional<std::vector<std::string>> titlesOfSegmentView() override { return titles; }
  void scrollPageControllerChildViewControllerWillAppearForIndex(QKScrollPageController* c,
                                                                 platform::Object&,
                                                                 unsigned long i) override {
    note("willAppear", c, i);
  }
  void scrollPageControllerChildViewControllerDidAppearForIndex(QKScrollPageController* c,
                                                                platform::Object&,
                                                                unsigned long i) override {
    note("didAppear", c, i);
  }
  void scrollPageControllerChildViewControllerWillDisappearForIndex(QKScrollPageController* c,
                                                                    platform::Object&,
                                                                    unsigned long i) override {
    note("willDisappear", c, i);
  }
  void scrollPageControllerChildViewControllerDidDisappearForIndex(QKScrollPageController* c,
                                                                   platform::Object&,
                                                                   unsigned long i) override {
    note("didDisappear", c, i);
  }

  std::optional<std::vector<QKScrollPageChild>> children;
  std::optional<std::vector<std::string>> titles;

 private:
  // An entry ends in its index unless a controller was passed, and two tests below rely on that.
  void note(const char* what, QKScrollPageController* c, unsigned long i) {
    log_->push_back(std::string(what) + " " + std::to_string(i) + (c ? " with controller" : ""));
  }
  Log log_;
};

using Calls = std::vector<std::string>;

class QKScrollPageControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window = show(controller("root"));
    for (int i = 0; i < 3; ++i) pages.push_back(std::make_shared<Page>(log));
    // The range constructor turns each Page pointer into the plain object pointer that the
    // controller takes.
    screen->children = std::vector<QKScrollPageChild>(pages.begin(), pages.end());
    screen->titles = Calls{"Downloads", "Uploads", "Offline"};
  }
  void TearDown() override {
    // Null when a test never called build() or has dropped the controller itself.
    if (pageController) pageController->dispose();
    qktest::UITest::TearDown();
  }
  // Both views must be made before the reload, which otherwise returns without touching them. The
  // layout pass at the end shows the first page, so its events are in the log on return.
  void build(unsigned long index = 0) {
    pageController = QKScrollPageController::scrollPageControllerWithStyle(style, screen, screen);
    auto root = window->rootViewController()->view();
    root->addSubview(pageController->segmentViewWithFrame({0, 0, 375, 44}));
    root->addSubview(pageController->contentViewWithFrame({0, 44, 375, 500}));
    pageController->reloadDataWithDefaultIndex(index);
    pageController->setContentViewCanScroll(true);
    root->layoutIfNeeded();
  }
  // Returns the entries and leaves the log empty, so the next call sees just what came after.
  Calls taken() { return std::exchange(*log, {}); }
  platform::UICollectionView& pages_() { return *pageController->contentView()->collectionView(); }
  // The velocity is set beforehand because the collection view decides from the recognizer whether
  // the pan may begin. The result is false when it was refused.
  bool pan(double velocity, platform::CGPoint at, std::vector<platform::CGPoint> moves) {
    auto& recognizer = *pages_().panGestureRecognizer();
    recognizer.setVelocity({velocity, 0});
    return qktest::fireGesture(recognizer, at, moves);
  }
  bool tapTitle(long i) {
    return qktest::fireGesture(
        pageController->segmentView()->titleViewAtIndex(i)->gestureRecognizers().at(0));
  }

  std::shared_ptr<platform::UIWindow> window;
  // Must stay above screen, whose initializer copies it; members are initialised in the order of
  // declaration.
  Log log = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<QKScrollPageStyle> style = std::make_shared<QKScrollPageStyle>();
  std::shared_ptr<Screen> screen = std::make_shared<Screen>(log);
  std::vector<std::shared_ptr<Page>> pages;
  std::shared_ptr<QKScrollPageController> pageController;
};

// The load falls between the two appear notices, and the first load also brings a willDisappear
// for page 0.
TEST_F(QKScrollPageControllerTest, TheFirstLoadShowsTheDefaultPage) {
  build();
  EXPECT_EQ(taken(), (Calls{"willAppear 0", "loaded 0", "didAppear 0", "willDisappear 0"}));
  // One container view lies between the page's view and the cell.
  EXPECT_EQ(pages[0]->view()->superview()->superview(),
            pages_().cellForItemAtIndexPath({0, 0}));
  EXPECT_EQ(pageController->segmentView()->titleViews().size(), 3u);
}

// The willDisappear names page 0, which was never shown here. Page 2 starts at 2 * 375 = 750.
TEST_F(QKScrollPageControllerTest, AFirstLoadOnALaterPageSendsNoDidAppear) {
  build(2);
  EXPECT_EQ(taken(), (Calls{"willAppear 2", "loaded 2", "willDisappear 0"}));
  EXPECT_EQ(pages_().contentOffset().x, 750);
  EXPECT_EQ(pageController->segmentView()->currentIndex(), 2u);
}

// Two refusals are tried: three titles against two children, then equal counts with index 3, the
// first one past the end.
TEST_F(QKScrollPageControllerTest, MismatchedDataChangesNothingOnScreen) {
  build();
  taken();
  screen->children->pop_back();
  pageController->reloadDataWithDefaultIndex(1);
  screen->children->push_back(pages[2]);
  pageController->reloadDataWithDefaultIndex(3);
  EXPECT_EQ(pageController->segmentView()->currentIndex(), 0u);
  EXPECT_EQ(pages_().contentOffset().x, 0);
  EXPECT_TRUE(taken().empty());
}

// At progress 1 the blend has reached its ends, so the two titles must carry exactly the style's
// colours.
TEST_F(QKScrollPageControllerTest, ASwipeMovesTheTitlesAndTellsBothPages) {
  style->gradualChangeTitleColor = true;
  build();
  taken();
  ASSERT_TRUE(pan(-800, {300, 100}, {{-100, 0}, {-375, 0}}));
  EXPECT_EQ(pages_().contentOffset().x, 375);
  EXPECT_EQ(taken(),
            (Calls{"willAppear 1", "loaded 1", "willDisappear 0", "didAppear 1", "didDisappear 0"}));
  auto& bar = *pageController->segmentView();
  // Drag progress is recorded in the bar's oldIndex, not in its currentIndex.
  EXPECT_EQ(bar.oldIndex(), 1u);
  EXPECT_EQ(bar.titleViewAtIndex(1)->textColor(), style->selectedTitleColor);
  EXPECT_EQ(bar.titleViewAtIndex(0)->textColor(), style->normalTitleColor);
}

// The same rightward pan is refused at x 20 but begins at x 120, and on the second page it begins
// at x 20 as well.
TEST_F(QKScrollPageControllerTest, TheBackSwipeIsLeftToTheNavigationAtTheFirstPage) {
  build();
  EXPECT_FALSE(pan(800, {20, 100}, {{60, 0}}));
  EXPECT_TRUE(pan(800, {120, 100}, {{60, 0}}));
  // A move of one page is not deferred, so no queue has to be pumped before the next pan.
  pageController->scrollToIndex(1, false);
  EXPECT_TRUE(pan(800, {20, 100}, {{60, 0}}));
}

// This is the pan that the test above sees refused; with the style switched off it begins, and the
// page comes back to offset 0.
TEST_F(QKScrollPageControllerTest, WithoutTheBackSwipeTheFirstPageBounces) {
  style->canSlideToGoBack = false;
  build();
  EXPECT_TRUE(pan(800, {20, 100}, {{60, 0}}));
  EXPECT_EQ(pages_().contentOffset().x, 0);
}

// The expected list equals that of the swipe, entry for entry.
TEST_F(QKScrollPageControllerTest, ATapOnTheNeighbourAnimatesLikeASwipe) {
  build();
  taken();
  ASSERT_TRUE(tapTitle(1));
  EXPECT_EQ(pages_().contentOffset().x, 375);
  EXPECT_EQ(taken(),
            (Calls{"willAppear 1", "loaded 1", "willDisappear 0", "didAppear 1", "didDisappear 0"}));
}

TEST_F(QKScrollPageControllerTest, AJumpAcrossPagesIsNotAnimated) {
  build();
  taken();
  ASSERT_TRUE(tapTitle(2));
  // Set on the next turn of the main queue, at once.
  EXPECT_EQ(pages_().contentOffset().x, 0);
  // Page 1 must not show up in the log, and unlike in the animated move, didAppear 2 comes before
  // willDisappear 0.
  ASSERT_TRUE(qktest::pumpUntil([&] { return pages_().contentOffset().x == 750; }));
  EXPECT_EQ(taken(),
            (Calls{"willAppear 2", "loaded 2", "didAppear 2", "willDisappear 0", "didDisappear 0"}));
}

TEST_F(QKScrollPageControllerTest, APageLoadsOnceEvenAfterAReload) {
  build();
  taken();
  pageController->reloadData();
  // The content view reloads its pages in its layout pass, so both views are marked to force one.
  window->rootViewController()->view()->setNeedsLayout();
  pageController->contentView()->setNeedsLayout();
  window->rootViewController()->view()->layoutIfNeeded();
  auto calls = taken();
  // The entry from build() was taken out above, so even one more load would fail this.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "loaded 0"), 0);
  for (const auto& c : calls) EXPECT_EQ(c.find("with controller"), std::string::npos) << c;
}

// Starts from page 2 and shrinks to one child, so the position held until then lies beyond the new
// list. The last character of each entry is its index.
TEST_F(QKScrollPageControllerTest, IndicesBeyondFewerChildrenAreIgnored) {
  build();
  ASSERT_TRUE(tapTitle(2));
  ASSERT_TRUE(qktest::pumpUntil([&] { return pages_().contentOffset().x == 750; }));
  taken();
  screen->children = std::vector<QKScrollPageChild>{pages[0]};
  screen->titles = Calls{"Downloads"};
  pageController->reloadData();
  pageController->contentView()->setNeedsLayout();
  window->rootViewController()->view()->layoutIfNeeded();
  for (const auto& c : taken()) EXPECT_EQ(c.back(), '0') << c;
}

// The title bar's tap callback must not keep its own controller: a screen
// that drops the controller and the views without dispose() frees them all.
TEST_F(QKScrollPageControllerTest, TheControllerAndItsViewsGoWithoutDispose) {
  build();
  // Makes the callback run once, so the check also covers what a tap leaves behind.
  ASSERT_TRUE(tapTitle(1));
  std::weak_ptr<QKScrollPageController> controller = pageController;
  std::weak_ptr<platform::UIView> bar = pageController->segmentView();
  std::weak_ptr<platform::UIView> content = pageController->contentView();
  // The superview holds a reference to each view, so they must come off before the pointers can
  // expire.
  pageController->segmentView()->removeFromSuperview();
  pageController->contentView()->removeFromSuperview();
  pageController.reset();
  // Lets queued work finish first, since it may still hold one of the objects.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(controller.expired());
  EXPECT_TRUE(bar.expired());
  EXPECT_TRUE(content.expired());
}

}  // namespace
