/*
 * Drives the button on a hand-advanced clock: tapped, counted down, made again for the same key,
 * and restyled. The fixture's titles spell out the state and the seconds, so one title check shows
 * both that a tick arrived and what it carried. The registry outlives a single test, so the tests
 * remove the keys they use.
 */
#include "account/verify/QKCountDownButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "account/verify/QKCountDown.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/CALayer.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace countdown_button_test {

class QKCountDownButtonTest : public qktest::UITest {
 protected:
  void TearDown() override {
    // A countdown left under the key would be handed to the next test with its old total, for
    // example 60 where make() asks for 5, and perhaps still running.
    QKCountDownManager::manager().removeCountDownWithKey(kKey);
    qktest::UITest::TearDown();
  }

  static constexpr const char* kKey = "button-test";

  std::shared_ptr<QKCountDownButton> make(double total = 5) {
    auto button = QKCountDownButton::countDownButtonWithFrame(
        {0, 0, 115, 44}, kKey, total, [](QKCountDownButtonConfig& config) {
          config.setDefaultTitle()("Send");
        });
    // Set after the button is made, so the normal state has already passed without it and the
    // configured "Send" stays until the count starts.
    button->setTitleGeneratorBlock([](unsigned long state, double rest) -> std::optional<std::string> {
      if (state == QKCountDownButtonCountStateCounting)
        return "again in " + std::to_string(static_cast<int>(rest));
      if (state == QKCountDownButtonCountStateComplete) return "Send again";
      return std::nullopt;
    });
    return button;
  }

  platform::ManualClock clock_;
};

TEST_F(QKCountDownButtonTest, CountsDownDisabledAndComesBackEnabled) {
  auto button = make();
  EXPECT_EQ(button->currentTitle(), "Send");
  EXPECT_TRUE(button->isEnabled());
  int taps = 0;
  button->setButtonTapedBlock([&] { ++taps; });
  EXPECT_TRUE(qktest::tap(button));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(button->countState(), QKCountDownButtonCountStateNormal);  // a tap sends nothing itself

  button->startCountDown();
  button->startCountDown();  // one countdown only
  EXPECT_EQ(button->countState(), QKCountDownButtonCountStateCounting);
  // The first of the 5 seconds is taken inside the start, so 4 shows before the clock has moved.
  EXPECT_EQ(button->titleForState(platform::UIControlStateNormal), "again in 4");
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->layer().borderColor(), button->config()->disableBorderColor());
  EXPECT_FALSE(qktest::tap(button));
  EXPECT_EQ(taps, 1);

  // Three ticks take 4 down to 1. The fourth reaches zero, which ends the count instead of showing
  // "again in 0".
  clock_.advanceSeconds(3);
  EXPECT_EQ(button->titleForState(platform::UIControlStateNormal), "again in 1");
  clock_.advanceSeconds(1);
  EXPECT_EQ(button->countState(), QKCountDownButtonCountStateComplete);
  EXPECT_EQ(button->titleForState(platform::UIControlStateNormal), "Send again");
  EXPECT_EQ(button->restOfSecends(), 5);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->layer().borderColor(), button->config()->normalBorderColor());
}

// A screen made again for the same key finds the countdown still running:
// the next tick shows the seconds left; the older button hears nothing.
TEST_F(QKCountDownButtonTest, AButtonMadeAgainForTheKeyFollowsTheRunningCountdown) {
  auto first = make(60);
  first->startCountDown();
  clock_.advanceSeconds(10);
  auto second = make(60);
  EXPECT_EQ(second->countDown(), first->countDown());
  // A new button begins in the normal look even though the shared count is running; it learns of
  // the count from the next tick.
  EXPECT_EQ(second->currentTitle(), "Send");
  EXPECT_TRUE(second->isEnabled());
  second->startCountDown();  // running: nothing
  clock_.advanceSeconds(1);
  EXPECT_EQ(second->countState(), QKCountDownButtonCountStateCounting);
  // 59 at the start, 49 after ten seconds, 48 after the eleventh. The first button stays at 49
  // because the second took over the countdown's blocks.
  EXPECT_EQ(second->titleForState(platform::UIControlStateNormal), "again in 48");
  EXPECT_EQ(first->titleForState(platform::UIControlStateNormal), "again in 49");
  // A stop ends the count as complete too.
  QKCountDownManager::manager().removeCountDownWithKey(kKey);
  EXPECT_EQ(second->countState(), QKCountDownButtonCountStateComplete);
}

TEST_F(QKCountDownButtonTest, TheBorderFollowsHighlightAndEnabledUnlessHidden) {
  auto button = make();
  button->setHighlighted(true);
  EXPECT_EQ(button->layer().borderColor(), button->config()->highlightBorderColor());
  button->setHighlighted(false);
  EXPECT_EQ(button->layer().borderColor(), button->config()->normalBorderColor());

  auto borderless = QKCountDownButton::countDownButtonWithFrame(
      {0, 0, 100, 44}, "button-test-borderless",
      [](QKCountDownButtonConfig& config) { config.setShowBorder(false); });
  // Disabling would normally draw the disabled border. A width still at 0 shows that neither
  // preparation nor this call drew one.
  borderless->setEnabled(false);
  EXPECT_EQ(borderless->layer().borderWidth(), 0);
  // TearDown() removes only kKey, so this second key is removed here.
  QKCountDownManager::manager().removeCountDownWithKey("button-test-borderless");
}

}  // namespace countdown_button_test
