#include "ui/guide/QKGuideTipPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

struct PlacementCase {
  std::string name;
  CGRect target;
  CGRect superFrame;
  CGSize textSize;
  long preferred;
  long expectedSide;
  CGRect expectedFrame;  // raised by 15
  CGPoint expectedArrow;
};

// A 375 x 667 screen; with the default options a bubble with a vertical
// arrow is text + (22, 40) and one with a sideways arrow text + (32, 30).
TEST(QKGuideTipPlacement, PlacesOnTheFirstSideThatLeavesTheTargetFree) {
  const CGRect screen{0, 0, 375, 667};
  const std::vector<PlacementCase> cases = {
      {"below a centred button", {150, 100, 75, 30}, screen, {100, 20}, 0, 0,
       {126.5, 115, 122, 60}, {61, 5}},
      {"small target at the left edge: x clamped, arrow still on the target", {0, 100, 30, 30},
       screen, {100, 20}, 0, 0, {0, 115, 122, 60}, {15, 5}},
      {"target wider than the bubble: arrow in the middle", {0, 100, 375, 44}, screen, {100, 20}, 1,
       1, {126.5, 129, 122, 60}, {61, 5}},
      {"full-width row at the bottom: below and right are clamped over it, above wins",
       {0, 620, 375, 44}, screen, {100, 20}, 0, 3, {126.5, 545, 122, 60}, {61, 55}},
      {"right of a target at the left", {10, 300, 40, 40}, screen, {100, 20}, 2, 2,
       {50, 280, 132, 50}, {5, 25}},
      {"left of a target at the right", {330, 300, 40, 40}, screen, {100, 20}, 4, 4,
       {198, 280, 132, 50}, {127, 25}},
      {"above a target near the top: clamped onto it, the search goes below", {150, 10, 75, 30},
       screen, {100, 20}, 3, 1, {126.5, 25, 122, 60}, {61, 5}},
      {"no side is free: the preferred frame stays over the target", {0, 0, 375, 667}, screen,
       {100, 20}, 3, 3, {126.5, -15, 122, 60}, {61, 55}},
      {"a scroll view's content size bounds the clamping", {0, 900, 375, 44},
       {0, 64, 375, 1000}, {100, 20}, 1, 3, {126.5, 825, 122, 60}, {61, 55}},
  };
  auto config = QKGuideTipViewConfig::defaultConfig();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto placed = QKGuideTipLayout::place(c.target, c.superFrame, c.textSize, *config, c.preferred);
    EXPECT_EQ(placed.arrowPostion, c.expectedSide);
    EXPECT_EQ(placed.frame, c.expectedFrame);
    EXPECT_EQ(placed.arrowPoint, c.expectedArrow);
  }
}

TEST(QKGuideTipPlacement, ArrowTipSitsTenPointsAboveTheLowerEdgeOfATargetBelowIt) {
  auto config = QKGuideTipViewConfig::defaultConfig();
  const CGRect target{100, 200, 60, 30};
  auto placed = QKGuideTipLayout::place(target, {0, 0, 375, 667}, {50, 17}, *config, 0);
  EXPECT_EQ(placed.frame.minY() + placed.arrowPoint.y, target.maxY() - 10);
  EXPECT_EQ(placed.frame.minX() + placed.arrowPoint.x, target.midX());
}

TEST(QKGuideTipPlacement, SizesAndBodiesFollowTheArrowSide) {
  auto config = QKGuideTipViewConfig::defaultConfig();
  EXPECT_EQ(QKGuideTipLayout::contentSize({20, 17}, *config, 1), (CGSize{42, 57}));
  EXPECT_EQ(QKGuideTipLayout::contentSize({20, 17}, *config, 2), (CGSize{52, 47}));
  struct Body {
    long side;
    CGRect body;
  };
  for (const Body& b : std::vector<Body>{{0, {5, 15, 112, 40}},
                                         {1, {5, 15, 112, 40}},
                                         {3, {5, 5, 112, 40}},
                                         {2, {15, 5, 102, 50}},
                                         {4, {5, 5, 102, 50}}}) {
    SCOPED_TRACE(b.side);
    EXPECT_EQ(QKGuideTipLayout::bodyRect({122, 60}, *config, b.side), b.body);
  }
}

}  // namespace
