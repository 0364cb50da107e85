/*
 * Checks the control's layout and when it reports a selection. The fixture puts a control with no
 * animation time into a window, and a listener records the reported indexes in order, so a test
 * can compare the whole sequence after its taps.
 */
#include "ui/widgets/QKSegmentedControl.h"

#include <gtest/gtest.h>

#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

class Listener : public QKSegmentedControlDelegate {
 public:
  void segmentedControlDidSelectedSegmentChanged(QKSegmentedControl&, long i) override {
    told.push_back(i);
  }
  std::vector<long> told;
};

class QKSegmentedControlTest : public qktest::UITest {
 protected:
  std::shared_ptr<QKSegmentedControl> control(std::vector<std::string> titles, double width) {
    auto c = QKSegmentedControl::segmentedContolWithFrame(
        {0, 0, width, 44}, std::move(titles),
        [](QKSegmentedControlConfig& config) { config.animationDuration = 0; });
    c->setDelegate(listener);
    window->rootViewController()->view()->addSubview(c);
    return c;
  }
  bool tapTitle(QKSegmentedControl& c, size_t i) {
    if (!qktest::tap(c.titleViews().at(i))) return false;
    // Without a duration the change completes on the queue's next turn.
    qktest::pumpUntilIdle();
    return true;
  }

  std::shared_ptr<platform::UIWindow> window = show(controller("root"));
  // Held by the fixture because the control keeps only a weak pointer to its delegate.
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(QKSegmentedControlTest, ShortTitlesAreCentredAsAGroup) {
  auto c = control({"A", "B", "C"}, 300);
  double total = 0;
  // The 20 is the default left and right inset of 10 each.
  for (double w : c->titleViewWidths()) total += w + 20;
  // Compared as floats, since the control adds up its positions in single precision.
  EXPECT_FLOAT_EQ(c->titleViews()[0]->frame().minX(), 10 + (300 - total) / 2);
  // The height of 44 less the indicator's 2, which is also where the line begins.
  EXPECT_EQ(c->titleViews()[0]->frame().height(), 42);
  EXPECT_EQ(c->scrollLineView()->frame().minY(), 42);
  EXPECT_EQ(c->scrollLineView()->frame().width(), c->titleViews()[0]->frame().width());
  EXPECT_EQ(c->frame().width(), 300);
}

TEST_F(QKSegmentedControlTest, LongTitlesWidenTheControl) {
  auto c = control({"a rather long first title", "and a second long one"}, 100);
  double total = 0;
  for (double w : c->titleViewWidths()) total += w + 20;
  EXPECT_FLOAT_EQ(c->frame().width(), total);
  EXPECT_FLOAT_EQ(c->titleViews()[0]->frame().minX(), 10);
}

TEST_F(QKSegmentedControlTest, TheFirstTapRunsEvenOnTheSelectedTitle) {
  auto c = control({"Files", "Shared"}, 300);
  ASSERT_TRUE(tapTitle(*c, 0));
  // By now the old index is 0, so this tap is dropped and leaves no entry.
  ASSERT_TRUE(tapTitle(*c, 0));
  ASSERT_TRUE(tapTitle(*c, 1));
  EXPECT_EQ(listener->told, (std::vector<long>{0, 1}));
  EXPECT_EQ(c->scrollLineView()->frame().minX(), c->titleViews()[1]->frame().minX());
  // A call from code skips the check for a repeated index, so a third report arrives for the same
  // title.
  c->setSelectedSegmentIndex(1, false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return listener->told.size() == 3; }));
}

TEST_F(QKSegmentedControlTest, OneTitleHasNoIndicatorYetIsSelectable) {
  auto c = control({"Only"}, 300);
  EXPECT_FALSE(c->scrollLineView());
  // Passes because the old index is still -1.
  ASSERT_TRUE(tapTitle(*c, 0));
  EXPECT_EQ(listener->told, (std::vector<long>{0}));
}

}  // namespace
