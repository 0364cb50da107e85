/*
 * Shows title bars in a test window and checks their titles, line, cover, colours, badges and tap
 * callback. Bar tests set any style options and delegate first, then call bar(), which hands both
 * to a new view and collects its taps in a list. They act through the public methods or a
 * simulated tap and read the result back. One case checks the style's defaults alone, and a
 * derived fixture switches the bar to the platform's segmented control.
 */
#include "ui/widgets/QKScrollPageSegmentView.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"
#include "ui/screens/QKBadge.h"

using platform::UIColor;

namespace {

class QKScrollPageSegmentViewTest : public qktest::UITest {
 protected:
  // Set the style options and delegate before calling this, since the view receives them here. The
  // bar gets its first layout pass without titles and no pass is run after the reload, so tests
  // that read frames straight away rely on the reload to place the titles.
  std::shared_ptr<QKScrollPageSegmentView> bar(std::vector<std::string> titles) {
    auto view = std::make_shared<QKScrollPageSegmentView>(
        platform::CGRect{0, 0, 375, 44}, style, std::vector<std::string>{}, delegate,
        [this](QKScrollPageSegmentTitleView* title, unsigned long index) {
          taps.emplace_back(title, index);
        });
    window->rootViewController()->view()->addSubview(view);
    view->layoutIfNeeded();
    if (!titles.empty()) view->reloadWithNewTitles(titles);
    return view;
  }
  // Expected channels are on a 0 to 255 scale. A missing colour ends only this helper, not the
  // calling test.
  static void expectColor(const std::optional<UIColor>& color, double r, double g, double b) {
    ASSERT_TRUE(color);
    EXPECT_NEAR(color->red() * 255, r, 1e-9);
    EXPECT_NEAR(color->green() * 255, g, 1e-9);
    EXPECT_NEAR(color->blue() * 255, b, 1e-9);
    EXPECT_EQ(color->alpha(), 1);
  }

  std::shared_ptr<platform::UIWindow> window = show(controller("root"));
  std::shared_ptr<QKScrollPageStyle> style = std::make_shared<QKScrollPageStyle>();
  std::shared_ptr<QKScrollPageControllerDelegate> delegate;
  std::vector<std::pair<QKScrollPageSegmentTitleView*, unsigned long>> taps;
};

// Shown badges are in the view tree; their text is what they show.
std::optional<std::string> shownBadge(const QKScrollPageSegmentTitleView& title) {
  auto badge = qk_badgeView(*title.label());
  if (!badge || !badge->superview()) return std::nullopt;
  return badge->text();
}

// Answers from a fixed list by title index; an index past the end gets an empty value, the same
// answer as an explicit nil entry.
class BadgeCounts : public QKScrollPageControllerDelegate {
 public:
  explicit BadgeCounts(std::vector<platform::Value> values) : values_(std::move(values)) {}
  platform::Value badgeValueForTitleIndex(unsigned long index) override {
    return index < values_.size() ? values_[index] : platform::Value();
  }

 private:
  std::vector<platform::Value> values_;
};

TEST(QKScrollPageStyleTest, DefaultsAsTheScreensExpect) {
  QKScrollPageStyle s;
  EXPECT_TRUE(s.showSegmentViewSeparatorLine && s.animatedWhenTapToChangePage && s.scrollTitle &&
              s.segmentViewBounces && s.contentViewBounces && s.scrollContentView &&
              s.animatedContentViewWhenTitleClicked && s.canSlideToGoBack);
  EXPECT_FALSE(s.IOSSegment || s.showCover || s.showLine || s.showSegmentViewShadow ||
               s.scaleTitle || s.gradualChangeTitleColor || s.adjustCoverOrLineWidth ||
               s.autoAdjustTitlesWidth || s.adjustTitleWhenBeginDrag);
  // The comparison is exact: 1.3 written as a double differs from this widened 1.3f and would
  // fail.
  EXPECT_EQ(s.titleBigScale, 1.2999999523162842);
  EXPECT_FALSE(s.segmentViewBackgroundImage);
  EXPECT_FALSE(s.IOSSegmentNormalTitleTextAttributes);
}

// Covers having no titles both before the first reload and after an empty one. The scroll view
// must end without subviews, so the line and cover shown for "a" and "b" have to go too.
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
  // A quarter of the way from red to blue, the title being left keeps 255 * 0.75 = 191.25 of red
  // and takes 63.75 of blue. The title being approached gets the mirror image.
  view->adjustUIWithProgress(0.25, 0, 1);
  expectColor(view->titleViewAtIndex(0)->textColor(), 191.25, 0, 63.75);
  expectColor(view->titleViewAtIndex(1)->textColor(), 63.75, 0, 191.25);
  // The drag stores its target page, 1, as the old index and leaves the current index at 0.
  EXPECT_EQ(view->oldIndex(), 1u);
  EXPECT_EQ(view->currentIndex(), 0u);
}

TEST_F(QKScrollPageSegmentViewTest, AGreyTitleColourBlendsAsRgb) {
  style->gradualChangeTitleColor = true;  // the default normal colour is a grey
  auto view = bar({"one", "two"});
  view->adjustUIWithProgress(0.5, 0, 1);
  // Two thirds white is 170 of 255 in each channel. Halfway to pure red gives (255 + 170) / 2 =
  // 212.5 for red and 85 for green and blue, the same for both titles.
  double grey = 255 * 2.0 / 3.0;
  expectColor(view->titleViewAtIndex(0)->textColor(), (255 + grey) / 2, grey / 2, grey / 2);
  expectColor(view->titleViewAtIndex(1)->textColor(), (255 + grey) / 2, grey / 2, grey / 2);
}

TEST_F(QKScrollPageSegmentViewTest, ADragScalesAndMovesTheCover) {
  style->scaleTitle = true;
  style->titleBigScale = 1.3;
  style->showCover = true;
  auto view = bar({"one", "second"});
  // The cover follows the titles' frames as they stand when the drag moves
  // (a scaled title's frame is its scaled box).
  auto a = view->titleViewAtIndex(0)->frame(), b = view->titleViewAtIndex(1)->frame();
  view->adjustUIWithProgress(0.5, 0, 1);
  // One title shrinks from 1.3 by 0.3 * 0.5 while the other grows from 1 by the same amount, so
  // both stand at 1.15.
  EXPECT_DOUBLE_EQ(view->titleViewAtIndex(0)->currentTransformSx(), 1.15);
  EXPECT_DOUBLE_EQ(view->titleViewAtIndex(1)->currentTransformSx(), 1.15);
  EXPECT_DOUBLE_EQ(view->titleViewAtIndex(1)->transform().a, 1.15);
  // The cover reaches 5 points past the title on each side, so its left edge is 5 less than the
  // midpoint of the two frames and its width 10 more.
  EXPECT_DOUBLE_EQ(view->coverLayer()->frame().minX(), (a.minX() + b.minX()) / 2 - 5);
  EXPECT_DOUBLE_EQ(view->coverLayer()->frame().width(), (a.width() + b.width()) / 2 + 10);
}

TEST_F(QKScrollPageSegmentViewTest, ProgressOutsideTheTitlesChangesNothing) {
  style->showLine = true;
  auto view = bar({"one", "two"});
  auto line = view->scrollLine()->frame();
  // With two titles, -1 lies below the range and 2 is one past its end. A call that went through
  // would leave its target, 1 or 2, in the old index.
  view->adjustUIWithProgress(0.5, -1, 1);
  view->adjustUIWithProgress(0.5, 0, 2);
  EXPECT_EQ(view->oldIndex(), 0u);
  EXPECT_EQ(view->scrollLine()->frame(), line);
}

TEST_F(QKScrollPageSegmentViewTest, TheTitleShownSelectedAfterADragTakesNoTap) {
  auto view = bar({"one", "two", "three"});
  // Full progress marks title 1 as selected without a tap. Its own tap is then ignored, so the
  // single entry in the list has to come from title 2.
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
  // Index 2 exists only in the new list, so the selection must be made against the new titles.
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

namespace {

TEST_F(QKScrollPageSegmentViewTest, TitlesTakeTheBadgeLookOfTheStyle) {
  // Each value differs from the style's default, and the three colours from each other, so a look
  // left at its defaults or with colours swapped fails.
  style->badgeStyle = 1;
  style->badgeBackgroundColor = UIColor::colorWithRed(0, 1, 0);
  style->badgeTextColor = UIColor::colorWithRed(0, 0, 1);
  style->badgeBorderColor = UIColor::colorWithRed(1, 1, 0);
  auto view = bar({"one", "two"});
  for (long i = 0; i < 2; ++i) {
    auto config = qk_badgeConfig(*view->titleViewAtIndex(i)->label());
    EXPECT_EQ(config->badgeStyle(), 1);
    EXPECT_EQ(config->backgroundColor(), UIColor::colorWithRed(0, 1, 0));
    EXPECT_EQ(config->textColor(), UIColor::colorWithRed(0, 0, 1));
    EXPECT_EQ(config->borderColor(), UIColor::colorWithRed(1, 1, 0));
  }
}

TEST_F(QKScrollPageSegmentViewTest, ReloadBadgeShowsHidesOrLeavesEachTitlesBadge) {
  style->badgeStyle = 1;  // numbers, so the shown value can be read
  delegate = std::make_shared<BadgeCounts>(
      std::vector<platform::Value>{platform::Value(), 0, 5, std::string("7")});
  auto view = bar({"nil", "zero", "five", "text"});
  // Each title starts with a visible 3, so a badge left alone can be told from one hidden or
  // changed.
  for (long i = 0; i < 4; ++i) {
    qk_showBadgeWithValue(view->titleViewAtIndex(i)->label(), 3);
    ASSERT_EQ(shownBadge(*view->titleViewAtIndex(i)), "3");
  }
  view->reloadBadge();
  EXPECT_EQ(shownBadge(*view->titleViewAtIndex(0)), "3");  // nil: left as it was
  EXPECT_EQ(shownBadge(*view->titleViewAtIndex(1)), std::nullopt);
  EXPECT_EQ(shownBadge(*view->titleViewAtIndex(2)), "5");
  EXPECT_EQ(shownBadge(*view->titleViewAtIndex(3)), std::nullopt);  // not a number
}

// Getting no answer differs from getting a nil one: here a shown badge goes away, while a nil
// answer leaves it as it was.
TEST_F(QKScrollPageSegmentViewTest, ReloadBadgeWithoutAnAnswerHidesEveryBadge) {
  for (bool withDelegate : {false, true}) {
    SCOPED_TRACE(withDelegate);
    // The base delegate does not answer badge questions.
    delegate = withDelegate ? std::make_shared<QKScrollPageControllerDelegate>() : nullptr;
    auto view = bar({"one", "two"});
    for (long i = 0; i < 2; ++i) qk_showBadgeWithValue(view->titleViewAtIndex(i)->label(), 1);
    view->reloadBadge();
    for (long i = 0; i < 2; ++i) EXPECT_EQ(shownBadge(*view->titleViewAtIndex(i)), std::nullopt);
  }
}

class QKScrollPageSystemControlTest : public QKScrollPageSegmentViewTest {
 protected:
  void SetUp() override {
    style->IOSSegment = true;
    style->IOSSegmentItemWidth = 80;
    style->IOSSegmentSelectedTitleTextAttributes = QKScrollPageStyle::TextAttributes{{"color", "red"}};
  }
};

TEST_F(QKScrollPageSystemControlTest, ShowsTheTitlesAsSegmentsCentredInTheBar) {
  auto view = bar({});
  view->reloadWithNewTitles({"one", "two", "three"}, 2);
  // This reference is used again after the second reload, which is valid only while the view keeps
  // the same control.
  auto& control = *view->segmentControl();
  ASSERT_EQ(control.superview().get(), view.get());
  EXPECT_TRUE(view->titleViews().empty());
  ASSERT_EQ(control.numberOfSegments(), 3);
  for (long i = 0; i < 3; ++i) EXPECT_EQ(control.widthForSegmentAtIndex(i), 80);
  EXPECT_EQ(control.titleForSegmentAtIndex(1), "two");
  EXPECT_EQ(control.selectedSegmentIndex(), 2);
  EXPECT_EQ(control.backgroundColor(), style->IOSSegmentNormalColor);
  EXPECT_EQ(control.tintColor(), style->IOSSegmentTintColor);
  EXPECT_EQ(control.titleTextAttributesForState(platform::UIControlStateSelected),
            (QKScrollPageStyle::TextAttributes{{"color", "red"}}));
  EXPECT_FALSE(control.titleTextAttributesForState(platform::UIControlStateNormal));
  view->setNeedsLayout();
  view->layoutIfNeeded();
  // Three segments of 80 make 240, centred by (375 - 240) / 2 = 67.5; a height of 32 in a bar of
  // 44 leaves 6 above.
  EXPECT_EQ(control.frame(), (platform::CGRect{67.5, 6, 240, 32}));

  view->reloadWithNewTitles({"a", "b"}, 0);  // the control is reused, not stacked
  EXPECT_EQ(control.numberOfSegments(), 2);
  EXPECT_EQ(control.selectedSegmentIndex(), 0);
}

TEST_F(QKScrollPageSystemControlTest, ASegmentTapReportsTheIndexWithoutATitleView) {
  auto view = bar({"one", "two", "three"});
  view->adjustUIWithProgress(0.5, 0, 1);  // a drag changes only the old index
  EXPECT_EQ(view->oldIndex(), 1u);
  EXPECT_EQ(view->segmentControl()->selectedSegmentIndex(), 0);
  ASSERT_TRUE(qktest::tapSegment(*view->segmentControl(), 2));
  ASSERT_EQ(taps.size(), 1u);
  // This mode has no title views, so the callback gets null beside the index and must not follow
  // the pointer.
  EXPECT_EQ(taps[0].first, nullptr);
  EXPECT_EQ(taps[0].second, 2u);
  EXPECT_EQ(view->currentIndex(), 2u);
  view->setSelectedIndex(1, true);  // from code: shown, nobody told
  EXPECT_EQ(view->segmentControl()->selectedSegmentIndex(), 1);
  EXPECT_EQ(taps.size(), 1u);
  // This moves only the shown segment; the current index keeps the 1 from the call before, so the
  // two can differ.
  view->adjustTitleOffSetToCurrentIndex(0);
  EXPECT_EQ(view->segmentControl()->selectedSegmentIndex(), 0);
  EXPECT_EQ(view->currentIndex(), 1u);
}

}  // namespace
