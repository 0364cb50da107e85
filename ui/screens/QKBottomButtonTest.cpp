/*
 * Drives a QKBottomButton inside a shown window and checks its inner button's frame, its disabled
 * state and the taps that reach a target set on the bar itself. The fixture builds a fresh
 * controller, window and bar for each test, and its handler counts touch-up events in taps.
 */
#include "ui/screens/QKBottomButton.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"

namespace {

class QKBottomButtonTest : public qktest::UITest {
 protected:
  void SetUp() override {
    // The base set-up runs first, before the fixture asks for a controller and a window.
    qktest::UITest::SetUp();
    root = controller("create");
    window = show(root);
    bar = std::make_shared<QKBottomButton>(platform::CGRect{0, 0, 375, 49});
    root->view()->addSubview(bar);
    bar->setTitle("Next", platform::UIControlStateNormal);
    bar->addTarget(
        nullptr, [this](platform::UIControl&, const platform::UIEvent*) { ++taps; },
        platform::UIControlEventTouchUpInside);
  }

  std::shared_ptr<qktest::RecordingViewController> root;
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<QKBottomButton> bar;
  int taps = 0;
};

TEST_F(QKBottomButtonTest, TheButtonSitsInsideTheDefaultInsetsAndTakesTaps) {
  // The default insets take 16 points from each side and 10 from top and bottom: 375 - 32 = 343
  // and 49 - 20 = 29.
  EXPECT_EQ(bar->button()->frame(), (platform::CGRect{16, 10, 343, 29}));
  EXPECT_EQ(bar->button()->superview(), bar);
  EXPECT_EQ(bar->titleForState(platform::UIControlStateNormal), "Next");
  EXPECT_EQ(bar->titleColorForState(platform::UIControlStateNormal),
            platform::UIColor::whiteColor());
  EXPECT_NE(bar->describeTree().find("Next"), std::string::npos) << bar->describeTree();
  // The tap lands on the inner button, while the counting handler hangs on the bar, so this also
  // proves the forwarding.
  EXPECT_TRUE(qktest::tap(bar->button()));
  EXPECT_EQ(taps, 1);
}

TEST_F(QKBottomButtonTest, ADisabledBarSendsNoActions) {
  bar->setEnabled(false);
  EXPECT_FALSE(bar->isEnabled());
  EXPECT_EQ(bar->state(), platform::UIControlStateDisabled);
  EXPECT_NE(bar->backgroundImageForState(platform::UIControlStateDisabled), nullptr);
  EXPECT_EQ(bar->button()->currentBackgroundImage(),
            bar->backgroundImageForState(platform::UIControlStateDisabled));
  EXPECT_FALSE(qktest::tap(bar->button()));
  EXPECT_EQ(taps, 0);
}

TEST_F(QKBottomButtonTest, NewInsetsPlaceTheButtonAtOnce) {
  bar->setButtonEdgeInsets({0, 0, 0, 0});
  EXPECT_EQ(bar->button()->frame(), bar->bounds());
  // Larger than the bar: an empty button, not a negative one.
  bar->setButtonEdgeInsets({30, 200, 30, 200});
  // Plain subtraction would give 375 - 400 = -25 by 49 - 60 = -11; both sides have to stop at 0.
  EXPECT_EQ(bar->button()->frame().size, (platform::CGSize{0, 0}));
}

}  // namespace
