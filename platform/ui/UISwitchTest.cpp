/*
 * Checks the switch's fixed size, its reports and its refusal to flip while disabled or hidden.
 * The fixture puts a switch in a shown window and records the state seen by each value-changed
 * action, so an empty list means that nothing was sent.
 */
#include "platform/ui/UISwitch.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"

namespace {

using platform::UISwitch;

class UISwitchTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window = show(controller("root"));
    window->rootViewController()->view()->addSubview(control);
    // The action reads the state from its sender, so the list also proves that the switch changed
    // before it reported.
    control->addAction(
        [this](platform::UIControl& sender, const platform::UIEvent*) {
          states.push_back(static_cast<UISwitch&>(sender).isOn());
        },
        platform::UIControlEventValueChanged);
  }

  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<UISwitch> control = std::make_shared<UISwitch>(platform::CGRect(10, 20, 0, 0));
  std::vector<bool> states;
};

TEST_F(UISwitchTest, KeepsItsSizeAndStartsOff) {
  // The fixture asks for a size of 0 by 0 at (10, 20); only the origin survives.
  EXPECT_EQ(control->frame(), platform::CGRect(10, 20, 51, 31));
  EXPECT_FALSE(control->isOn());
  EXPECT_NE(control->describeTree().find("UISwitch frame=(10 20; 51 31) off"), std::string::npos)
      << control->describeTree();
}

TEST_F(UISwitchTest, TheUsersFlipReportsTheNewStateButCodeDoesNot) {
  control->setOn(true);
  EXPECT_TRUE(control->isOn());
  EXPECT_TRUE(states.empty());

  EXPECT_TRUE(qktest::tapSwitch(control));
  EXPECT_FALSE(control->isOn());
  EXPECT_TRUE(qktest::tapSwitch(control));
  // Code turned it on unheard, so the first tap reports false and the second true.
  EXPECT_EQ(states, (std::vector{false, true}));
}

TEST_F(UISwitchTest, ADisabledOrHiddenSwitchCannotBeFlipped) {
  control->setEnabled(false);
  EXPECT_FALSE(qktest::tapSwitch(control));
  control->setEnabled(true);
  control->setHidden(true);
  EXPECT_FALSE(qktest::tapSwitch(control));
  EXPECT_FALSE(control->isOn());
  EXPECT_TRUE(states.empty());
}

}  // namespace
