/*
 * Checks how a change of a view's size is shared out among its subviews' frames: the tests set
 * autoresizing masks, resize the parent and read the frames below it. The first test runs a table
 * of masks against one fixed change; the second follows the change through two levels, then stops
 * it at the middle view. No layout pass is asked for, so the expected frames must hold as soon as
 * setFrame returns.
 */
#include <gtest/gtest.h>

#include "platform/ui/UIView.h"

namespace {

using platform::CGRect;
using platform::UIView;
using namespace platform;

TEST(UIViewAutoresizingTest, FlexiblePartsShareTheSuperviewsChangeOfSize) {
  // The parent grows by 100 across and 50 down. With all horizontal parts flexible, the left
  // margin 10, width 30 and right margin 60 take 10, 30 and 60 of the 100, so x becomes 20 and the
  // width 60. Top 20 and height 40 split the 50 one to two.
  struct Case {
    const char* name;
    UIViewAutoresizing mask;
    CGRect after;  // a 10, 20, 30 x 40 subview once 100 x 100 becomes 200 x 150
  } cases[] = {
      {"none", UIViewAutoresizingNone, {10, 20, 30, 40}},
      {"width", UIViewAutoresizingFlexibleWidth, {10, 20, 130, 40}},
      {"left margin", UIViewAutoresizingFlexibleLeftMargin, {110, 20, 30, 40}},
      {"right margin", UIViewAutoresizingFlexibleRightMargin, {10, 20, 30, 40}},
      {"width and height", UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight,
       {10, 20, 130, 90}},
      {"all across",
       UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth |
           UIViewAutoresizingFlexibleRightMargin,
       {20, 20, 60, 40}},
      {"top and height", UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleHeight,
       {10, 20 + 50.0 / 3, 30, 40 + 100.0 / 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = std::make_shared<UIView>(CGRect{0, 0, 100, 100});
    auto child = std::make_shared<UIView>(CGRect{10, 20, 30, 40});
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    parent->setFrame({0, 0, 200, 150});
    // Thirds have no exact binary value, hence the tolerance.
    EXPECT_NEAR(child->frame().minX(), c.after.minX(), 1e-9);
    EXPECT_NEAR(child->frame().minY(), c.after.minY(), 1e-9);
    EXPECT_NEAR(child->frame().width(), c.after.width(), 1e-9);
    EXPECT_NEAR(child->frame().height(), c.after.height(), 1e-9);
  }
}

TEST(UIViewAutoresizingTest, ItReachesDownTheTreeUnlessAViewKeepsItsSubviews) {
  auto parent = std::make_shared<UIView>(CGRect{0, 0, 100, 100});
  auto child = std::make_shared<UIView>(CGRect{0, 0, 100, 100});
  auto grandchild = std::make_shared<UIView>(CGRect{0, 0, 100, 10});
  const auto both = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
  child->setAutoresizingMask(both);
  grandchild->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  parent->addSubview(child);
  child->addSubview(grandchild);
  parent->setFrame({0, 0, 320, 480});
  EXPECT_EQ(child->frame(), CGRect(0, 0, 320, 480));
  EXPECT_EQ(grandchild->frame(), CGRect(0, 0, 320, 10));

  child->setAutoresizesSubviews(false);
  parent->setFrame({0, 0, 480, 320});
  EXPECT_EQ(child->frame(), CGRect(0, 0, 480, 320));
  EXPECT_EQ(grandchild->frame(), CGRect(0, 0, 320, 10)) << "kept by a view that does not resize";
  // A change of place alone resizes nothing.
  parent->setFrame({5, 5, 480, 320});
  EXPECT_EQ(child->frame(), CGRect(0, 0, 480, 320));
}

}  // namespace
