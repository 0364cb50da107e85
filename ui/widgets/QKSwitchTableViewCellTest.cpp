/*
 * Drives the row in a shown window with simulated taps and compares what its block reported, what
 * it shows and where its parts lie. The fixture lays the cell out once, 375 wide and at its own
 * height, and the block appends each state it hears to a vector.
 */
#include "ui/widgets/QKSwitchTableViewCell.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"

namespace {

class QKSwitchTableViewCellTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window = show(controller("root"));
    cell->setFrame({0, 0, 375, cell->displayViewHeight()});
    window->rootViewController()->view()->addSubview(cell);
    cell->layoutIfNeeded();
    cell->setSwitchStateChangedBlock([this](bool on) { reported.push_back(on); });
  }

  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<QKSwitchTableViewCell> cell = std::make_shared<QKSwitchTableViewCell>();
  std::vector<bool> reported;
};

TEST_F(QKSwitchTableViewCellTest, TheBlockHearsTheUsersFlipsButNotTheCode) {
  cell->setSwitchOn(true);
  EXPECT_TRUE(cell->isSwitchOn());
  EXPECT_TRUE(reported.empty());

  // setSwitchOn(true) left the switch on, so two taps report false and then true, with no earlier
  // entry from the code's own change.
  ASSERT_TRUE(qktest::tapSwitch(cell->switchCtrol()));
  EXPECT_FALSE(cell->isSwitchOn());
  ASSERT_TRUE(qktest::tapSwitch(cell->switchCtrol()));
  EXPECT_EQ(reported, (std::vector{false, true}));
}

TEST_F(QKSwitchTableViewCellTest, NoTitleKeepsTheOneShown) {
  cell->setTitle("埋点开关");
  cell->setTitle(std::nullopt);
  EXPECT_EQ(cell->title(), "埋点开关");
  EXPECT_EQ(cell->leftTitleLabel()->text(), "埋点开关");
}

TEST_F(QKSwitchTableViewCellTest, TheTitleGivesWayToTheSwitchAtTheRight) {
  cell->setTitle("a title long enough to reach the switch if it were allowed to, and more");
  // The fixture has already laid the cell out, so a new pass has to be asked for before the frames
  // are read.
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  auto title = cell->leftTitleLabel()->frame();
  auto control = cell->switchCtrol()->frame();
  EXPECT_EQ(title.minX(), 16);
  EXPECT_EQ(control.maxX(), 375 - 16);
  EXPECT_EQ(title.maxX(), control.minX() - 5);
  // The row is 50 high, so both middles lie at 25.
  EXPECT_EQ(control.midY(), 25);
  EXPECT_EQ(title.midY(), 25);
}

TEST_F(QKSwitchTableViewCellTest, ACellThatIsGoneLeavesItsSwitchSilent) {
  auto control = cell->switchCtrol();
  cell->removeFromSuperview();
  // The local pointer keeps the switch alive, and moving it to the root view lets it be tapped
  // without the cell.
  window->rootViewController()->view()->addSubview(control);
  cell.reset();
  // The tap has to succeed: otherwise an empty report could just mean that it missed.
  EXPECT_TRUE(qktest::tapSwitch(control));
  EXPECT_TRUE(reported.empty());
}

}  // namespace
