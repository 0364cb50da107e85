/*
 * Shows toasts in a 375 by 812 parent and moves a manual clock by hand, so fades and stays are
 * checked to the millisecond without waiting. The cases cover where a toast sits, how long it
 * stays, how it fits its text, how setters chain and what a second message does to a running
 * toast. The times add up as 0.2 s fade-in, the stay, then 0.2 s fade-out.
 */
#include "ui/screens/QKToast.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

class QKToastTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = std::make_shared<platform::UIWindow>();
    window_->setFrame({0, 0, 375, 812});
    window_->setSafeAreaInsets({44, 0, 34, 0});
    parent_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 375, 812});
    // The parent fills the window, so the window's insets of 44 and 34 apply to it in full.
    window_->addSubview(parent_);
  }

  platform::ManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIView> parent_;
};

TEST_F(QKToastTest, SitsAtTopCentreOrBottomClearOfTheParentsSafeArea) {
  struct Case {
    long position;
    std::function<bool(const platform::CGRect&)> placed;
  };
  // The centre ignores the safe area: 812 / 2 is 406, while the middle between the insets would be
  // 411. The bottom edge lands at 812 - 34 - 10 = 768, and 7 stands for the codes that fall back
  // to the bottom.
  const Case cases[] = {
      {0, [](const platform::CGRect& f) { return f.minY() == 44 + 10; }},
      {1, [](const platform::CGRect& f) { return f.midY() == 406; }},
      {2, [](const platform::CGRect& f) { return f.maxY() == 812 - 34 - 10; }},
      {7, [](const platform::CGRect& f) { return f.maxY() == 812 - 34 - 10; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    auto toast = QKToast::toastWithView(
        parent_, [&](QKToastConfig& config) { config.setPositon()(c.position); });
    toast->makeToast("Saved");
    EXPECT_EQ(toast->superview(), parent_);
    EXPECT_TRUE(c.placed(toast->frame())) << toast->frame().description();
    EXPECT_EQ(toast->center().x, 187.5);
    EXPECT_EQ(toast->layer().cornerRadius(), toast->frame().height() / 2);
  }
}

TEST_F(QKToastTest, StaysForItsAliveTimeAfterTheFadeThenLeavesOnce) {
  for (auto [code, stay] : {std::pair{1L, 0.5}, {2L, 1.0}, {0L, 2.0}, {7L, 2.0}}) {
    SCOPED_TRACE(code);
    auto toast = QKToast::toastWithView(parent_, QKToastConfig::defaultConfig());
    int completions = 0;
    // The captures are references, so the stored block does not own the toast; it has to run
    // before this pass of the loop ends.
    toast->makeToast("Copied", code, [&] {
      EXPECT_EQ(toast->superview(), nullptr);
      ++completions;
    });
    EXPECT_EQ(toast->alpha(), 1);  // the fade's end state
    clock_.advanceSeconds(0.2);
    ASSERT_TRUE(toast->timer());
    // One millisecond short of the stay the toast must still be up; the next millisecond starts
    // the fade-out.
    clock_.advanceSeconds(stay - 0.001);
    EXPECT_EQ(toast->superview(), parent_);
    clock_.advanceSeconds(0.001);
    EXPECT_EQ(toast->alpha(), 0);  // fading out
    EXPECT_EQ(toast->superview(), parent_);
    clock_.advanceSeconds(0.2);
    EXPECT_EQ(toast->superview(), nullptr);
    // Extra time in which a second completion would show up in the count.
    clock_.advanceSeconds(5);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(QKToastTest, TheScreensToastsStayTwoSecondsToBeRead) {
  QKHUDHelper::showToastWithMessage("No permission to move.", parent_);
  ASSERT_EQ(parent_->subviews().size(), 1u);
  auto toast = parent_->subviews().back();
  // Code under test made this toast itself, so it is picked up from the parent's subviews. 2.199 s
  // is the fade-in and all but 1 ms of the stay.
  clock_.advanceSeconds(0.2 + 1.999);
  EXPECT_EQ(toast->superview(), parent_);
  EXPECT_EQ(toast->alpha(), 1);
  clock_.advanceSeconds(0.001 + 0.2);
  EXPECT_EQ(toast->superview(), nullptr);
}

TEST_F(QKToastTest, SizesToItsTextWithinTheParent) {
  auto toast = QKToast::toastWithView(parent_, QKToastConfig::defaultConfig());
  // No text leaves just the padding, 10 on either side, and no label is added.
  toast->makeToast(std::nullopt);
  EXPECT_EQ(toast->frame().size, (platform::CGSize{20, 20}));
  EXPECT_TRUE(toast->subviews().empty());
  toast->makeToast(std::string(400, 'w'));
  EXPECT_LE(toast->frame().width(), 375 * 0.8 + 20);
  EXPECT_GT(toast->frame().height(), 40);  // wrapped
}

TEST_F(QKToastTest, ChainedSettersAnswerTheSameConfiguration) {
  auto config = QKToastConfig::defaultConfig();
  auto same = config->setCornerRadius()(4)->setVerticalPadding()(3)->setCornerRadius()(6);
  EXPECT_EQ(same, config);
  EXPECT_EQ(config->cornerRadius(), 6);
  EXPECT_EQ(config->verticalPadding(), 3);
}

TEST_F(QKToastTest, ShownAgainItStartsOverWithTheNewTimer) {
  auto toast = QKToast::toastWithView(parent_, QKToastConfig::defaultConfig());
  auto other = std::make_shared<platform::UIView>();
  toast->makeToast("First", 1);
  clock_.advanceSeconds(0.3);
  parent_->addSubview(other);
  toast->makeToast("Second, longer", 1);
  EXPECT_EQ(parent_->subviews().back(), toast);  // back in front
  // Now at 0.75 s; the first timer was due at 0.2 + 0.5 = 0.7 s. The second message came at 0.3 s,
  // so its stay ends at 1.0 s.
  clock_.advanceSeconds(0.45);  // the first timer would have fired by now
  EXPECT_EQ(toast->alpha(), 1);
  clock_.advanceSeconds(0.25);  // 0.2 fade-in and 0.5 stay
  EXPECT_EQ(toast->alpha(), 0);
  clock_.advanceSeconds(0.2);
  EXPECT_EQ(toast->superview(), nullptr);
}

}  // namespace
