/*
 * Tests a control's state bits, its action list and its touch handling. The fixture's actions
 * append their names to one list, so a test checks both which actions ran and in what order.
 * Events are sent directly where only the action list matters, and through a simulated tap where
 * touch delivery matters.
 */
#include "platform/ui/UIControl.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"

namespace {

using platform::UIControl;
using platform::UIControlState;

class UIControlTest : public qktest::UITest {
 protected:
  // An action that records its name.
  UIControl::Action record(std::string name) {
    // Captures the name by value, since the action outlives this call, and the fixture by pointer,
    // to reach its list.
    return [this, name](UIControl&, const platform::UIEvent*) { fired.push_back(name); };
  }

  // The fixture holds the control, which lets a test release it by resetting this member.
  std::shared_ptr<UIControl> control = std::make_shared<UIControl>(platform::CGRect{0, 0, 40, 40});
  std::vector<std::string> fired;
};

TEST_F(UIControlTest, StateCombinesTheFlagsAndNamesThem) {
  struct Case {
    bool highlighted, enabled, selected;
    UIControlState state;
    const char* name;
  } cases[] = {
      {false, true, false, 0, "normal"},
      {true, true, false, 1, "highlighted"},
      {false, false, false, 2, "disabled"},
      {false, true, true, 4, "selected"},
      {true, true, true, 5, "highlighted,selected"},
  };
  // The rows share one control, so each sets all three flags and nothing carries over from the row
  // before.
  for (const auto& c : cases) {
    control->setHighlighted(c.highlighted);
    control->setEnabled(c.enabled);
    control->setSelected(c.selected);
    EXPECT_EQ(control->state(), c.state);
    EXPECT_EQ(platform::controlStateName(c.state), c.name);
  }
  // The last row's flags are still set here, which is where the state in the text comes from.
  EXPECT_EQ(control->describeTree(), "UIControl frame=(0 0; 40 40) state=highlighted,selected\n");
}

TEST_F(UIControlTest, ActionsRunForTheirEventsInTheOrderAdded) {
  control->addAction(record("up"), platform::UIControlEventTouchUpInside);
  control->addAction(record("any touch"), platform::UIControlEventAllTouchEvents);
  control->addAction(record("changed"), platform::UIControlEventValueChanged);

  // Touch up inside is bit 6 (64), which lies within the all-touch mask 0xFFF, so both touch
  // actions match.
  control->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  EXPECT_EQ(fired, (qktest::Calls{"up", "any touch"}));
  fired.clear();
  // Value changed is bit 12, just outside the touch mask, so each of the two events reaches one
  // action. The order is that of adding, not that of the events in the call.
  control->sendActionsForControlEvents(platform::UIControlEventValueChanged |
                                       platform::UIControlEventTouchDown);
  EXPECT_EQ(fired, (qktest::Calls{"any touch", "changed"}));
  EXPECT_EQ(control->allControlEvents(),
            platform::UIControlEventAllTouchEvents | platform::UIControlEventValueChanged);
}

TEST_F(UIControlTest, TargetsAreHeldWeaklyAndRemovedByEvent) {
  auto target = std::make_shared<platform::Object>();
  auto other = std::make_shared<platform::Object>();
  control->addTarget(target, record("target"),
                     platform::UIControlEventTouchUpInside | platform::UIControlEventValueChanged);
  control->addTarget(other, record("other"), platform::UIControlEventTouchUpInside);

  // Takes one of the target's two events; the other target's action for the same event must stay.
  control->removeTarget(target.get(), platform::UIControlEventTouchUpInside);
  control->sendActionsForControlEvents(platform::UIControlEventAllEvents);
  EXPECT_EQ(fired, (qktest::Calls{"target", "other"}));  // target kept its other event

  fired.clear();
  // Drops the only strong reference, so the control's list must not be keeping the target alive.
  target.reset();
  control->sendActionsForControlEvents(platform::UIControlEventAllEvents);
  EXPECT_EQ(fired, (qktest::Calls{"other"}));
  // Value changed was left only on the dead target's action, so it no longer counts.
  EXPECT_EQ(control->allControlEvents(), platform::UIControlEventTouchUpInside);

  // A null target matches every action, so the living target's goes too.
  control->removeTarget(nullptr, platform::UIControlEventAllEvents);
  EXPECT_EQ(control->allControlEvents(), 0u);
}

TEST_F(UIControlTest, AnActionMayReleaseTheControl) {
  // Watches the control without owning it, to show at the end that nothing still holds it.
  std::weak_ptr<UIControl> weak = control;
  control->addAction([this](UIControl&, const platform::UIEvent*) { control.reset(); },
                     platform::UIControlEventTouchUpInside);
  // Added after the releasing action, so it runs only if the control survives until the whole list
  // has been sent.
  control->addAction(record("after"), platform::UIControlEventTouchUpInside);
  EXPECT_TRUE(qktest::tap(control));
  EXPECT_EQ(fired, (qktest::Calls{"after"}));
  EXPECT_TRUE(weak.expired());
}

TEST_F(UIControlTest, TapSendsTouchDownThenUpInsideOnlyWhenReachable) {
  bool highlightedOnDown = false;
  control->addAction(
      [&](UIControl& sender, const platform::UIEvent*) {
        // Read during the touch, because the highlight is gone again once the tap has ended.
        highlightedOnDown = sender.isHighlighted();
        fired.push_back("down");
      },
      platform::UIControlEventTouchDown);
  control->addAction(record("up"), platform::UIControlEventTouchUpInside);
  EXPECT_TRUE(qktest::tap(control));
  EXPECT_EQ(fired, (qktest::Calls{"down", "up"}));
  EXPECT_TRUE(highlightedOnDown);
  EXPECT_FALSE(control->isHighlighted());

  auto parent = std::make_shared<platform::UIView>();
  parent->addSubview(control);
  // Each entry makes the control unreachable when called with true and undoes that with false, so
  // each cause is tested alone.
  std::vector<std::pair<const char*, std::function<void(bool)>>> blockers = {
      {"disabled", [&](bool on) { control->setEnabled(!on); }},
      {"hidden", [&](bool on) { control->setHidden(on); }},
      {"transparent", [&](bool on) { control->setAlpha(on ? 0 : 1); }},
      {"parent hidden", [&](bool on) { parent->setHidden(on); }},
      {"parent not interactive", [&](bool on) { parent->setUserInteractionEnabled(!on); }},
  };
  for (const auto& [name, block] : blockers) {
    fired.clear();
    block(true);
    EXPECT_FALSE(qktest::tap(control)) << name;
    EXPECT_TRUE(fired.empty()) << name;
    block(false);
  }
  // Shows that every blocker was undone, so the refusals above came from the blockers themselves.
  EXPECT_TRUE(qktest::tap(control));
}

}  // namespace
