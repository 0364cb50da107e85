/*
 * Checks three small controls: a check-box button with its grow-in animation, a delegate-based
 * check box, and a label with insets and a border. Taps are simulated, and what the callbacks hear
 * is collected in lists, so missing and surplus reports both fail. Animation values are read
 * against a clock that the test moves by hand, which keeps them exact.
 */
#include "ui/screens/QKCheckBoxButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/CAKeyframeAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QCheckBox.h"
#include "ui/screens/QKBorderLabel.h"

namespace {

// Null when the layer has no animation under that key, which is how the tests see that none was
// started.
std::shared_ptr<platform::CAKeyframeAnimation> growIn(QKCheckBoxButton& button) {
  return std::dynamic_pointer_cast<platform::CAKeyframeAnimation>(
      button.imageView()->layer().animationForKey("SHOW"));
}

TEST(QKCheckBoxButtonTest, TapsToggleAndReportEachChange) {
  auto button = std::make_shared<QKCheckBoxButton>(platform::CGRect{0, 0, 20, 20});
  EXPECT_FALSE(button->translatesAutoresizingMaskIntoConstraints());
  std::vector<bool> heard;
  button->setCheckedBlock([&](bool selected) { heard.push_back(selected); });
  ASSERT_TRUE(qktest::tap(button));
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(button->isSelected());
  ASSERT_TRUE(qktest::tap(button));
  EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  // A tap always flips the state, so the flag is still true after the second one.
  EXPECT_TRUE(button->isCheckStateChanged());
}

TEST(QKCheckBoxButtonTest, TheImageGrowsInOnTheMainQueueClockOnlyWhenTheStateChanges) {
  platform::ManualClock clock;
  auto button = std::make_shared<QKCheckBoxButton>(platform::CGRect{0, 0, 20, 20});
  // Unchecked is the starting state, so this call must change nothing.
  button->setChecked(false);
  EXPECT_FALSE(button->isCheckStateChanged());
  EXPECT_EQ(growIn(*button), nullptr);

  button->setChecked(true);
  auto animation = growIn(*button);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->keyPath(), "transform.scale");
  EXPECT_DOUBLE_EQ(animation->valueAt(clock.now()), 0.1);
  // 0.05 s of 0.25 s is 0.2 of the run, half way to the key time 0.4, so the scale is 0.1 + 0.5 *
  // 0.9 = 0.55.
  clock.advanceSeconds(0.05);  // half of the 40 % of 0.25 s
  EXPECT_NEAR(animation->valueAt(clock.now()), 0.55, 1e-9);
  clock.advanceSeconds(0.05);
  EXPECT_NEAR(animation->valueAt(clock.now()), 1.0, 1e-9);
  // Now 0.3 s in, past the end of the run; the value must rest at full size.
  clock.advanceSeconds(0.2);
  EXPECT_NEAR(animation->valueAt(clock.now()), 1.0, 1e-9);

  // The same value again: no new animation, no change reported.
  button->imageView()->layer().removeAnimationForKey("SHOW");
  // The earlier animation has just been taken off the layer, so finding none now means that this
  // call added none.
  button->setChecked(true);
  EXPECT_FALSE(button->isCheckStateChanged());
  EXPECT_EQ(growIn(*button), nullptr);
}

class Listener : public QCheckBoxDelegate {
 public:
  std::vector<bool> heard;
  void didSelectedCheckBox(QCheckBox&, bool checked) override { heard.push_back(checked); }
};

// Two reports are expected from four changes of value or attempts: the tap and the last
// setChecked(true). The call with false as second argument changes the box silently.
TEST(QCheckBoxTest, TellsItsDelegateOnlyWhenAsked) {
  auto listener = std::make_shared<Listener>();
  auto box = std::make_shared<QCheckBox>(listener);
  box->setFrame({0, 0, 200, 45});
  ASSERT_TRUE(qktest::tap(box));
  EXPECT_TRUE(box->checked());
  box->setChecked(false, false);
  EXPECT_FALSE(box->checked());
  box->setChecked(false);  // the current value tells nothing
  box->setChecked(true);
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, true}));
  // The image is 25 square and centred in the height: (45 - 25) / 2 = 10. The title starts at 30
  // and takes the remaining 200 - 30 = 170.
  EXPECT_EQ(box->imageRectForContentRect({0, 0, 200, 45}), (platform::CGRect{0, 10, 25, 25}));
  EXPECT_EQ(box->titleRectForContentRect({0, 0, 200, 45}), (platform::CGRect{30, 0, 170, 45}));
  // Releases the test's own pointer to the listener, so the next tap finds no delegate.
  listener.reset();
  ASSERT_TRUE(qktest::tap(box));  // a delegate that is gone is skipped
}

TEST(QKBorderLabelTest, IsTheTextSizePlusItsInsets) {
  auto label = std::make_shared<QKBorderLabel>();
  label->setText("Tag");
  label->setContentInsets({4, 8, 4, 8});
  auto text = label->innerLabel()->sizeThatFits({1000, 1000});
  auto size = label->sizeThatFits({1000, 1000});
  // Left and right insets add 8 + 8, top and bottom 4 + 4.
  EXPECT_EQ(size.width, text.width + 16);
  EXPECT_EQ(size.height, text.height + 8);
  label->setFrame({0, 0, 76, 28});
  label->layoutSubviews();
  // The insets are taken off the frame: 76 - 16 = 60 wide and 28 - 8 = 20 high, starting at (8,
  // 4).
  EXPECT_EQ(label->innerLabel()->frame(), (platform::CGRect{8, 4, 60, 20}));
  // One tint is expected to colour both the border and the text.
  label->setTintColor(platform::UIColor::colorWithRed(1, 0, 0));
  label->setBorderWidth(1);
  label->setBorderCornerRadius(3);
  EXPECT_EQ(label->layer().borderColor(), platform::UIColor::colorWithRed(1, 0, 0));
  EXPECT_EQ(label->innerLabel()->textColor(), platform::UIColor::colorWithRed(1, 0, 0));
  EXPECT_EQ(label->layer().cornerRadius(), 3);
  EXPECT_TRUE(label->clipsToBounds());
}

}  // namespace
