#include "ui/widgets/QKScrollPageSegmentView.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"

using platform::UIColor;

namespace {

class QKScrollPageSegmentViewTest : public qktest::UITest {
 protected:
  std::shared_ptr<QKScrollPageSegmentView> bar(std::vector<std::string> titles) {
    auto view = std::make_shared<QKScrollPageSegmentView>(
        platform::CGRect{0, 0, 375, 44}, style, std::vector<std::string>{}, nullptr,
        [this](QKScrollPageSegmentTitleView* title, unsigned long index) {
          taps.emplace_back(title, index);
        });
    window->rootViewController()->view()->addSubview(view);
    view->layoutIfNeeded();
    if (!titles.empty()) view->reloadWithNewTitles(titles);
    return view;
  }
  static void expectColor(const std::optional<UIColor>& color, double r, double g, double b) {
    ASSERT_TRUE(color);
    EXPECT_NEAR(color->red() * 255, r, 1e-9);
    EXPECT_NEAR(color->green() * 255, g, 1e-9);
    EXPECT_NEAR(color->blue() * 255, b, 1e-9);
    EXPECT_EQ(color->alpha(), 1);
  }

  std::shared_ptr<platform::UIWindow> window = show(controller("root"));
  std::shared_ptr<QKScrollPageStyle> style = std::make_shared<QKScrollPageStyle>();
  std::vector<std::pair<QKScrollPageSegmentTitleView*, unsigned long>> taps;
};

TEST(QKScrollPageStyleTest, DefaultsAsTheScreensExpect) {
  QKScrollPageStyle s;
  EXPECT_TRUE(s.showSegmentViewSeparatorLine && s.animatedWhenTapToChangePage && s.scrollTitle &&
              s.segmentViewBounces && s.contentViewBounces && s.scrollContentView &&
              s.animatedContentViewWhenTitleClicked && s.canSlideToGoBack);
  EXPECT_FALSE(s.IOSSegment || s.showCover || s.showLine || s.showSegmentViewShadow ||
               s.scaleTitle || s.gradualChangeTitleColor || s.adjustCoverOrLineWidth ||
               s.autoAdjustTitlesWidth || s.adjustTitleWhenBeginDrag);
  EXPECT_EQ(s.titleBigScale, 1.2999999523162842);
  EXPECT_FALSE(s.segmentViewBackgroundImage);
  EXPECT_FALSE(s.IOSSegmentNormalTitleTextAttributes);
}

TEST_F(QKScrollPageSegmentViewTest, LayoutPassesWithoutTitlesPlaceNothing) {
  style->showLine = true;
  style->showCover = true;
  auto view = bar({});
  view->setNeedsLayout();
  view->layoutIfNeeded();
  view->reloadWithNewTitles({"a", "b"});
  view->reloadWithNewTitles({});
  view->setNeedsLayout();
  view->layoutIfNeeded();
  EXPECT_TRUE(view->titleViews().empty());
  EXPECT_TRUE(view->scrollView()->subviews().empty());
  EXPECT_EQ(view->titleViewAtIndex(0), nullptr);
}

TEST_F(QKScrollPageSegmentViewTest, ADragBlendsTheColoursOfBothTitles) {
  style->gradualChangeTitleColor = true;
  style->normalTitleColor = UIColor::colorWithRed(0, 0, 1);
  style->selectedTitleColor = UIColor::colorWithRed(1, 0, 0);
  auto view = bar({"one", "two", "three"});
  view->adjustUIWithProgress(0.25, 0, 1);
  expectColor(view->titleViewAtIndex(0)->textColor(), 191.25, 0, 63.75);
  expectColor(view->titleViewAtIndex(1)->textColor(), 63.75, 0, 191.25);
  EXPECT_EQ(view->oldIndex(), 1u);
  EXPECT_EQ(view->currentIndex(), 0u);
}

TEST_F(QKScrollPageSegmentViewTest, AGreyTitleColourBlendsAsRgb) {
  style->gradualChangeTitleColor = true;  // the default normal colour is a grey
  auto view = bar({"one", "two"});
  view->adjustUIWithProgress(0.5, 0, 1);
  double grey = 255 * 2.0 / 3.0;
  expectColor(view->titleViewAtIndex(0)->textColor(), (255 + grey) / 2, grey / 2, grey / 2);
  expectColor(view->titleViewAtIndex(1)->textColor(), (255 + grey) / 2, grey / 2, grey / 2);
}

TEST_F(QKScrollPageSegmentViewTest, ADragScalesAndMovesTheCover) {
  style->scaleTitle = true;
  style->titleBigScale = 1.3;
  style->showCover = true;
  auto view = bar({"one", "second"});
  view->adjustUIWithProgress(0.5, 0, 1);
  EXPECT_DOUBLE_EQ(view->titleViewAtIndex(0)->currentTransformSx(), 1.15);
  EXPECT_DOUBLE_EQ(view->titleViewAtIndex(1)->currentTransformSx(), 1.15);
  EXPECT_DOUBLE_EQ(view->titleViewAtIndex(1)->transform().a, 1.15);
  auto a = view->titleViewAtIndex(0)->frame(), b = view->titleViewAtIndex(1)->frame();
  EXPECT_DOUBLE_EQ(view->coverLayer()->frame().minX(), (a.minX() + b.minX()) / 2 - 5);
  EXPECT_DOUBLE_EQ(view->coverLayer()->frame().width(), (a.width() + b.width()) / 2 + 10);
}

TEST_F(QKScrollPageSegmentViewTest, ProgressOutsideTheTitlesChangesNothing) {
  style->showLine = true;
  auto view = bar({"one", "two"});
  auto line = view->scrollLine()->frame();
  view->adjustUIWithProgress(0.5, -1, 1);
  view->adjustUIWithProgress(0.5, 0, 2);
  EXPECT_EQ(view->oldIndex(), 0u);
  EXPECT_EQ(view->scrollLine()->frame(), line);
}

TEST_F(QKScrollPageSegmentViewTest, TheTitleShownSelectedAfterADragTakesNoTap) {
  auto view = bar({"one", "two", "three"});
  view->adjustUIWithProgress(1, 0, 1);
  ASSERT_TRUE(qktest::fireGesture(view->titleViewAtIndex(1)->gestureRecognizers().at(0)));
  EXPECT_TRUE(taps.empty());
  ASSERT_TRUE(qktest::fireGesture(view->titleViewAtIndex(2)->gestureRecognizers().at(0)));
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0].first, view->titleViewAtIndex(2));
  EXPECT_EQ(taps[0].second, 2u);
}

TEST_F(QKScrollPageSegmentViewTest, AReloadSelectsTheDefaultIndexAndMovesTheLine) {
  style->showLine = true;
  auto view = bar({"one", "two"});
  view->reloadWithNewTitles({"a", "b", "c"}, 2);
  EXPECT_EQ(view->titleViews().size(), 3u);
  EXPECT_EQ(view->currentIndex(), 2u);
  EXPECT_EQ(view->scrollLine()->frame().minX(), view->titleViewAtIndex(2)->frame().minX());
  EXPECT_EQ(view->titleViewAtIndex(2)->textColor(), style->selectedTitleColor);
  EXPECT_TRUE(taps.empty());
  // Each layout pass places the titles again, the selected one where it was.
  view->setNeedsLayout();
  view->layoutIfNeeded();
  EXPECT_EQ(view->scrollLine()->frame().minX(), view->titleViewAtIndex(2)->frame().minX());
}

}  // namespace
