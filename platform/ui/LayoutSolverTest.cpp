/*
 * Checks the visual format parser, the constraint solver, the reuse of constraint sets and the
 * safe area insets of views. The solver tests build a small view tree, install constraints and
 * call layoutIfNeeded, so the solver is reached through the layout pass and not called directly.
 * The expected frames are in the coordinates of each view's parent.
 */
#include "platform/ui/LayoutSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/graphics/UIFont.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"
#include "testing/ProgrammingErrors.h"

namespace platform {
namespace {

using A = NSLayoutAttribute;

// Turning the autoresizing translation off is what makes the view an unknown for the solver. With
// it on, the solver would take the view's frame as fixed.
std::shared_ptr<UIView> child(const std::shared_ptr<UIView>& parent) {
  auto view = std::make_shared<UIView>();
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  parent->addSubview(view);
  return view;
}

// Builds a.aa == b.ba * multiplier + constant, with relation and priority left at their defaults.
// The result has no effect on layout until the caller adds it to a view.
std::shared_ptr<NSLayoutConstraint> eq(const std::shared_ptr<UIView>& a,
                                       A aa,
                                       const std::shared_ptr<UIView>& b,
                                       A ba,
                                       CGFloat constant = 0,
                                       CGFloat multiplier = 1) {
  return NSLayoutConstraint::constraintWithItem(
      {.view1 = a, .attribute1 = aa, .view2 = b, .attribute2 = ba, .multiplier = multiplier, .constant = constant});
}

TEST(VisualFormatTest, MakesTheEdgeGapAndSizeConstraints) {
  auto root = std::make_shared<UIView>(CGRect{0, 0, 300, 200});
  auto a = child(root), b = child(root);
  // Five constraints come from this: the width of a, its left gap, the width of b, the gap between
  // the two, and b's trailing edge. The name gap is looked up in the metrics, hence the constant
  // 5, while @750 sets the priority of that one constraint.
  auto made = NSLayoutConstraint::constraintsWithVisualFormat("H:|-10-[a(40)]-(gap@750)-[b(>=0)]|",
                                                              {{"gap", 5}}, {{"a", a}, {"b", b}});
  ASSERT_EQ(made.size(), 5u);
  // Each view's own sizes, then its gap to what stands before it.
  EXPECT_EQ(made[0]->description(), "UIView.width == 40");
  EXPECT_EQ(made[1]->description(), "UIView.left == UIView.left * 1 + 10");
  // The description gives class names, which are the same for all three views, so the item itself
  // is compared to tell the root from a sibling.
  EXPECT_EQ(made[1]->secondItem(), root);
  EXPECT_EQ(made[2]->description(), "UIView.width >= 0");
  EXPECT_EQ(made[3]->priority(), 750);
  EXPECT_EQ(made[3]->constant(), 5);
  EXPECT_EQ(made[4]->firstItem(), root);  // the trailing edge: superview first
}

// The three formats fail in different ways: a view name not in the map, a metric not in the map,
// and a bracket that is not closed. Each must give an empty list, not a partial one, and one
// recorded error.
TEST(VisualFormatTest, RefusesWhatDoesNotParse) {
  qktest::ProgrammingErrors errors;
  auto root = std::make_shared<UIView>();
  auto a = child(root);
  for (const char* format : {"H:|-[missing]-|", "H:|-(nometric)-[a]|", "H:|-10-[a"}) {
    EXPECT_TRUE(NSLayoutConstraint::constraintsWithVisualFormat(format, {}, {{"a", a}}).empty())
        << format;
  }
  EXPECT_EQ(errors.messages().size(), 3u);
}

// Three levels are solved in one pass from the root, with constraints installed at each level. The
// content takes 320 - 40 = 280 by 480 - 80 = 400.
TEST(LayoutSolverTest, PinsCentresAndChainsGiveTheFramesAPersonSees) {
  auto root = std::make_shared<UIView>(CGRect{0, 0, 320, 480});
  auto content = child(root);
  auto center = child(content);
  auto top = child(center), bottom = child(center);
  root->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("H:|-20-[content]-20-|", {},
                                                                       {{"content", content}}));
  root->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:|-40-[content]-40-|", {},
                                                                       {{"content", content}}));
  // The two edge pins added below for the same axis already imply this centring. The solver must
  // drop the repeated equation without disturbing the others.
  content->addConstraint(eq(center, A::CenterX, content, A::CenterX));
  content->addConstraint(eq(center, A::CenterY, content, A::CenterY, 10));
  content->addConstraints(
      NSLayoutConstraint::constraintsWithVisualFormat("H:|[center]|", {}, {{"center", center}}));
  // Gaps at 750 rank below the required pins but above the stays. Nothing stronger contradicts
  // them, so they hold and the top view gets 280 - 8 - 8 = 264.
  center->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      "H:|-(8@750)-[top]-(8@750)-|", {}, {{"top", top}}));
  center->addConstraints(
      NSLayoutConstraint::constraintsWithVisualFormat("H:|[bottom]|", {}, {{"bottom", bottom}}));
  // No constraint gives the center view a height; it follows from 30 + 11 + 50 = 91. Its middle is
  // at 400 / 2 + 10 = 210, so its top is 210 - 45.5 = 164.5, a half point that the solver's
  // rounding must keep.
  center->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      "V:|[top(30)]-(11@750)-[bottom(50)]|", {}, {{"top", top}, {"bottom", bottom}}));
  root->layoutIfNeeded();
  EXPECT_EQ(content->frame(), (CGRect{20, 40, 280, 400}));
  // 91 high, centred 10 below the middle of 400.
  EXPECT_EQ(center->frame(), (CGRect{0, 164.5, 280, 91}));
  EXPECT_EQ(top->frame(), (CGRect{8, 0, 264, 30}));
  EXPECT_EQ(bottom->frame(), (CGRect{0, 41, 280, 50}));
}

// Neither view has a size constraint. The label's content size settles its own width, and the pins
// carry it outward to the box, which becomes 10 wider because the label starts 10 in from its left
// edge.
TEST(LayoutSolverTest, ContentSizesFillWhatConstraintsLeaveOpen) {
  auto root = std::make_shared<UIView>(CGRect{0, 0, 300, 44});
  auto box = child(root);
  auto label = std::make_shared<UILabel>();
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  label->setText("Pull down");
  label->setFont(UIFont::systemFontOfSize(14));
  box->addSubview(label);
  root->addConstraint(eq(box, A::CenterX, root, A::CenterX));
  root->addConstraint(eq(box, A::CenterY, root, A::CenterY));
  box->addConstraint(eq(label, A::Left, box, A::Left, 10));
  box->addConstraint(eq(label, A::Right, box, A::Right));
  box->addConstraint(eq(label, A::Top, box, A::Top));
  box->addConstraint(eq(label, A::Bottom, box, A::Bottom));
  root->layoutIfNeeded();
  // This asks the label the same question as the solver's horizontal pass, which rounds the answer
  // up; hence the ceil in the expectations.
  CGSize text = label->sizeThatFits({});
  EXPECT_NEAR(label->frame().width(), std::ceil(text.width), 0.001);
  EXPECT_NEAR(box->frame().width(), std::ceil(text.width) + 10, 0.001);
  EXPECT_NEAR(box->center().x, 150, 0.001);
  EXPECT_NEAR(box->center().y, 22, 0.001);
}

// The edge pins give a width of 100 - 10 - 10 = 80. The width of 500 has the same priority but was
// added later, so it contradicts equations already kept and is dropped.
TEST(LayoutSolverTest, ContradictionsAreDroppedAndTheFirstRequiredOneWins) {
  auto root = std::make_shared<UIView>(CGRect{0, 0, 100, 100});
  auto view = child(root);
  root->addConstraints(
      NSLayoutConstraint::constraintsWithVisualFormat("H:|-10-[v]-10-|", {}, {{"v", view}}));
  auto wide = NSLayoutConstraint::constraintWithItem({.view1 = view, .attribute1 = A::Width, .constant = 500});
  root->addConstraint(wide);
  root->layoutIfNeeded();
  EXPECT_EQ(view->frame().width(), 80);
  // Changing a constant lays out again.
  root->constraints().front()->setConstant(30);
  // The constraint changed above is the left gap, the first one installed, so the width becomes
  // 100 - 30 - 10 = 60.
  root->layoutIfNeeded();
  EXPECT_EQ(view->frame().minX(), 30);
  EXPECT_EQ(view->frame().width(), 60);
}

// A solve that starts at the box does not collect the root's constraints, so it cannot know the
// label's width rule. It must leave the label alone because a constraint above the box names it;
// otherwise the label would fall back to the width of its text.
TEST(LayoutSolverTest, ASubtreeLaidOutAgainKeepsWhatItsAncestorsConstraintsPlaced) {
  auto root = std::make_shared<UIView>(CGRect{0, 0, 300, 100});
  auto box = child(root);
  auto label = std::make_shared<UILabel>();
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  label->setText("Sign in");
  box->addSubview(label);
  root->addConstraints(
      NSLayoutConstraint::constraintsWithVisualFormat("H:|[box]|", {}, {{"box", box}}));
  root->addConstraints(
      NSLayoutConstraint::constraintsWithVisualFormat("V:|[box]|", {}, {{"box", box}}));
  // The width comes from the root, the place from the box.
  root->addConstraint(eq(label, A::Width, root, A::Width, -20));
  box->addConstraint(eq(label, A::CenterX, box, A::CenterX));
  box->addConstraint(eq(label, A::Top, box, A::Top));
  root->layoutIfNeeded();
  EXPECT_EQ(label->frame().width(), 280);
  // Only the box is marked, so that the second solve starts there. The label must keep 300 - 20 =
  // 280 and its centred place, (300 - 280) / 2 = 10.
  box->setNeedsLayout();
  box->layoutIfNeeded();
  EXPECT_EQ(label->frame().width(), 280);
  EXPECT_EQ(label->frame().minX(), 10);
}

TEST(LayoutSolverTest, ConstraintSetKeepsAnUnchangedSet) {
  auto root = std::make_shared<UIView>(CGRect{0, 0, 100, 100});
  auto view = child(root);
  ConstraintSet set;
  // Each call makes new constraint objects, so finding the same pointer after a second replace
  // shows that the set kept its old ones and did not swap in equal copies.
  auto make = [&](CGFloat inset) { return std::vector{eq(view, A::Left, root, A::Left, inset)}; };
  set.replace(make(5));
  auto first = set.constraints().front();
  set.replace(make(5));
  EXPECT_EQ(set.constraints().front(), first);
  set.replace(make(6));
  EXPECT_NE(set.constraints().front(), first);
  EXPECT_FALSE(first->isActive());
  // The replaced constraint must also leave the root, or the insets of 5 and 6 would both be
  // installed.
  EXPECT_EQ(root->constraints().size(), 1u);
}

TEST(SafeAreaTest, AViewGetsThePartOfTheWindowMarginsItOverlaps) {
  auto window = std::make_shared<UIWindow>();
  window->setFrame({0, 0, 375, 812});
  // Insets run top, left, bottom, right, so the margins cover 0 to 44 and 778 to 812 of the
  // window's height.
  window->setSafeAreaInsets({44, 0, 34, 0});
  auto full = std::make_shared<UIView>(CGRect{0, 0, 375, 812});
  auto middle = std::make_shared<UIView>(CGRect{0, 100, 375, 500});
  auto low = std::make_shared<UIView>(CGRect{0, 20, 375, 780});
  window->addSubview(full);
  full->addSubview(middle);
  window->addSubview(low);
  EXPECT_EQ(full->safeAreaInsets(), (UIEdgeInsets{44, 0, 34, 0}));
  EXPECT_EQ(middle->safeAreaInsets(), (UIEdgeInsets{}));
  // This view spans 20 to 800 in the window: 44 - 20 = 24 of it lies under the top margin and 800
  // - 778 = 22 under the bottom one. The middle view, from 100 to 600, touches neither.
  EXPECT_EQ(low->safeAreaInsets(), (UIEdgeInsets{24, 0, 22, 0}));
  // A view outside any window has no margins to overlap, so its insets are zero.
  EXPECT_EQ(std::make_shared<UIView>()->safeAreaInsets(), (UIEdgeInsets{}));
}

}  // namespace
}  // namespace platform
