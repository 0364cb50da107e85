#include "ui/widgets/QKSegmentedView.h"

#include <gtest/gtest.h>

#include "platform/ui/UITapGestureRecognizer.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

using platform::CGRect;

namespace {

struct Selection {
  long index;
  bool trigger;
  bool operator==(const Selection&) const = default;
};

class Recorder : public QKSegmentedViewDelegate {
 public:
  void segmentedViewDidSelectedItemAtIndex(QKSegmentedView&, long index, bool trigger) override {
    selections.push_back({index, trigger});
  }
  std::vector<Selection> selections;
};

class QKSegmentedViewTest : public qktest::UITest {
 protected:
  std::shared_ptr<QKSegmentedView> strip(std::vector<std::string> titles, double width = 375) {
    auto view = QKSegmentedView::segmentedViewWithFrame({0, 0, width, 44}, std::move(titles), style);
    view->setDelegate(recorder);
    window->rootViewController()->view()->addSubview(view);
    return view;
  }
  static bool tapTitle(QKSegmentedView& view, size_t i) {
    return qktest::fireGesture(view.titleViews().at(i)->gestureRecognizers().at(0));
  }

  std::shared_ptr<platform::UIWindow> window = show(controller("root"));
  std::shared_ptr<QKSegmentedViewStyle> style = std::make_shared<QKSegmentedViewStyle>();
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(QKSegmentedViewStyleTest, DefaultsAsTheScreensExpect) {
  QKSegmentedViewStyle s;
  EXPECT_TRUE(s.showSeparatorLine && s.animatedWhenTapToChangePage && s.scrollTitle && s.bounces);
  EXPECT_FALSE(s.showCover || s.showLine || s.showShadow || s.scaleTitle ||
               s.adjustCoverOrLineWidth || s.autoAdjustTitlesWidth || s.adjustTitleWhenBeginDrag);
  EXPECT_EQ(s.titleMaxScale, 1.2999999523162842);
  ASSERT_TRUE(s.backgroundImage);
  EXPECT_EQ(s.backgroundImage->size(), (platform::CGSize{1, 1}));
}

TEST_F(QKSegmentedViewTest, NothingShowsBeforeAReloadAndAnEmptyReloadStillCounts) {
  auto view = strip({});
  EXPECT_FALSE(view->isDataLoaded());
  view->reloadData();
  view->layoutIfNeeded();
  EXPECT_TRUE(view->isDataLoaded());
  EXPECT_TRUE(view->titleViews().empty());
  EXPECT_TRUE(recorder->selections.empty());
}

TEST_F(QKSegmentedViewTest, ScrollingTitlesStartAtTheIndentAndSetTheContentWidth) {
  auto view = strip({"a", "bb"});
  view->reloadData();
  const auto& t = view->titleViews();
  ASSERT_EQ(t.size(), 2u);
  double w0 = view->titleWidths()[0], w1 = view->titleWidths()[1];
  EXPECT_EQ(t[0]->frame(), (CGRect{15, 0, w0, 42}));
  EXPECT_EQ(t[1]->frame().minX(), 15 + w0 + 20);
  EXPECT_EQ(view->scrollView()->contentSize().width, 15 + w0 + 20 + w1 + 20);
  // The reload selects the first title and tells the delegate it was not a tap.
  EXPECT_EQ(recorder->selections, (std::vector<Selection>{{0, false}}));
  EXPECT_EQ(t[0]->textColor(), style->selectedTitleColor);
  EXPECT_EQ(t[1]->textColor(), style->normalTitleColor);
}

TEST(QKSegmentTitleLayoutTest, FramesOfTheWorkedCases) {
  QKSegmentTitleLayout l;
  auto frames = l.titleFrames({60, 80}, 375, 44);
  EXPECT_EQ(frames[0], (CGRect{15, 0, 60, 42}));
  EXPECT_EQ(frames[1], (CGRect{95, 0, 80, 42}));
  EXPECT_EQ(frames[1].maxX() + 20, 195);

  l.autoAdjustTitlesWidth = true;
  frames = l.titleFrames({60, 80}, 375, 44);
  EXPECT_EQ(frames[0].minX(), 58.75);
  EXPECT_EQ(frames[1].minX(), 226.25);
  frames = l.titleFrames({60}, 375, 44);
  EXPECT_EQ(frames[0].minX(), 152.5);

  l.scrollTitle = false;
  frames = l.titleFrames({60, 80}, 375, 44);
  EXPECT_EQ(frames[0], (CGRect{0, 0, 187.5, 42}));
  EXPECT_EQ(frames[1], (CGRect{187.5, 0, 187.5, 42}));
}

TEST_F(QKSegmentedViewTest, TitlesThatDoNotScrollShareTheWidthAndNeverScroll) {
  style->scrollTitle = false;
  auto view = strip({"one", "two"});
  EXPECT_TRUE(style->scaleTitle);  // neither line nor cover
  view->reloadData();
  // Laid out by centre and size: the selected title is scaled about its centre.
  EXPECT_EQ(view->titleViews()[0]->center(), (platform::CGPoint{93.75, 21}));
  EXPECT_EQ(view->titleViews()[0]->bounds().size, (platform::CGSize{187.5, 42}));
  EXPECT_EQ(view->titleViews()[1]->frame(), (CGRect{187.5, 0, 187.5, 42}));
  EXPECT_EQ(view->scrollView()->contentSize().width, 0);
  EXPECT_EQ(view->titleViews()[0]->currentTransformSx(), style->titleMaxScale);
}

TEST_F(QKSegmentedViewTest, TapsTellTheDelegateOnlyOfAChange) {
  style->showLine = true;
  auto view = strip({"one", "two", "three"});
  view->reloadData();
  recorder->selections.clear();
  ASSERT_TRUE(tapTitle(*view, 0));
  EXPECT_TRUE(recorder->selections.empty());
  ASSERT_TRUE(tapTitle(*view, 2));
  EXPECT_EQ(recorder->selections, (std::vector<Selection>{{2, true}}));
  EXPECT_EQ(view->selectedIndex(), 2);
  EXPECT_EQ(view->scrollLine()->frame().minX(), view->titleViews()[2]->frame().minX());
  EXPECT_EQ(view->scrollLine()->frame().width(), view->titleViews()[2]->frame().width());
  EXPECT_EQ(view->titleViews()[2]->textColor(), style->selectedTitleColor);
  EXPECT_EQ(view->titleViews()[0]->textColor(), style->normalTitleColor);

  view->setEnable(false);
  EXPECT_FALSE(tapTitle(*view, 1));
}

TEST_F(QKSegmentedViewTest, CodeSelectionIgnoresIndicesOutsideTheTitles) {
  auto view = strip({"one", "two"});
  view->reloadData();
  recorder->selections.clear();
  view->setSelectedIndex(-1, true);
  view->setSelectedIndex(2, true);
  EXPECT_TRUE(recorder->selections.empty());
  view->setSelectedIndex(0, false);
  EXPECT_EQ(recorder->selections, (std::vector<Selection>{{0, false}}));
}

TEST_F(QKSegmentedViewTest, AReloadRebuildsEachTitleOnceAndEmptyTitlesKeepTheOldOnes) {
  auto view = strip({"one", "two"});
  view->reloadDataWithTitles({"a", "b", "c"}, 1);
  view->reloadDataWithTitles({});
  EXPECT_EQ(view->titles(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(view->scrollView()->subviews().size(), 3u);
  EXPECT_EQ(view->selectedIndex(), 0);
}

TEST_F(QKSegmentedViewTest, AReloadWithAnIndexOutsideTheTitlesLooksUpNoTitle) {
  style->showLine = true;
  style->showCover = true;
  auto view = strip({"one", "two"});
  view->reloadDataWithTitles({"a", "b"}, 5);
  EXPECT_EQ(view->titleViews().size(), 2u);
  for (auto& t : view->titleViews()) EXPECT_EQ(t->textColor(), style->normalTitleColor);
  EXPECT_TRUE(recorder->selections.empty());
  ASSERT_TRUE(tapTitle(*view, 1));
  EXPECT_EQ(recorder->selections, (std::vector<Selection>{{1, true}}));
}

TEST_F(QKSegmentedViewTest, BringingTheLastTitleIntoViewStopsAtTheEnd) {
  std::vector<std::string> titles;
  for (int i = 0; i < 12; ++i) titles.push_back("title number " + std::to_string(i));
  platform::ManualClock clock;
  auto view = strip(titles);
  view->reloadData();
  clock.advanceSeconds(1);
  ASSERT_TRUE(tapTitle(*view, 11));
  clock.advanceSeconds(1);
  auto& scroll = *view->scrollView();
  EXPECT_EQ(scroll.contentOffset().x, scroll.contentSize().width - 375);
  ASSERT_TRUE(tapTitle(*view, 0));
  clock.advanceSeconds(1);
  EXPECT_EQ(scroll.contentOffset().x, 0);
}

}  // namespace
