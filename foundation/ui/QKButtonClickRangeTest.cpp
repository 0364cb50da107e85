#include "foundation/ui/QKButtonClickRange.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::UIButton;
using platform::UIEdgeInsets;

TEST(QKButtonClickRangeTest, InsetsGrowTheHitAreaOfEnabledVisibleButtons) {
  auto button = std::make_shared<UIButton>(CGRect{100, 100, 20, 20});
  EXPECT_EQ(hitEdgeInsets(*button), UIEdgeInsets{});
  EXPECT_EQ(hitScale(*button), 0);
  setHitEdgeInsets(*button, {-10, -10, -10, -10});
  EXPECT_EQ(hitEdgeInsets(*button), (UIEdgeInsets{-10, -10, -10, -10}));

  EXPECT_TRUE(button->pointInside({-5, 25}, nullptr));
  EXPECT_FALSE(button->pointInside({-11, 5}, nullptr));
  EXPECT_FALSE(button->pointInside({5, 30}, nullptr));  // the far edge is outside

  std::vector<std::pair<const char*, std::function<void(bool)>>> plain = {
      {"disabled", [&](bool on) { button->setEnabled(!on); }},
      {"hidden", [&](bool on) { button->setHidden(on); }},
      {"transparent", [&](bool on) { button->setAlpha(on ? 0 : 1); }},
  };
  for (const auto& [name, set] : plain) {
    set(true);
    EXPECT_FALSE(button->pointInside({-5, 25}, nullptr)) << name;
    EXPECT_TRUE(button->pointInside({5, 5}, nullptr)) << name;
    EXPECT_FALSE(button->pointInside({20, 5}, nullptr)) << name;
    set(false);
  }

  // Positive insets shrink the area.
  setHitEdgeInsets(*button, {5, 5, 5, 5});
  EXPECT_FALSE(button->pointInside({2, 10}, nullptr));
  EXPECT_TRUE(button->pointInside({10, 10}, nullptr));

  // A touch near a small button in a screen finds it.
  auto screen = std::make_shared<platform::UIView>(CGRect{0, 0, 320, 480});
  screen->addSubview(button);
  setHitEdgeInsets(*button, {-10, -10, -10, -10});
  EXPECT_EQ(screen->hitTest({95, 125}, nullptr), button);
}

TEST(QKButtonClickRangeTest, ScalesMakeInsetsFromTheBoundsOfTheMoment) {
  UIButton button(CGRect{0, 0, 40, 20});
  setHitScale(button, 0.5);
  EXPECT_EQ(hitEdgeInsets(button), (UIEdgeInsets{-10, -20, -10, -20}));
  EXPECT_EQ(hitScale(button), 0.5f);
  setHitScale(button, 0.1);
  EXPECT_EQ(hitScale(button), 0.1f);  // single precision

  button.setFrame({0, 0, 400, 200});  // later sizes do not count
  EXPECT_EQ(hitEdgeInsets(button).left, static_cast<platform::CGFloat>(-40 * 0.1));

  UIButton axes(CGRect{0, 0, 40, 20});
  setHitWidthScale(axes, 1);
  EXPECT_EQ(hitEdgeInsets(axes), (UIEdgeInsets{0, -40, 0, -40}));
  setHitHeightScale(axes, 0.5);
  EXPECT_EQ(hitEdgeInsets(axes), (UIEdgeInsets{-10, -40, -10, -40}));
  EXPECT_EQ(hitWidthScale(axes), 1);
  EXPECT_EQ(hitHeightScale(axes), 0.5f);
  EXPECT_EQ(hitScale(axes), 0);
}

}  // namespace
