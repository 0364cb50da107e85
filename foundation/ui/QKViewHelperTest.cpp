/*
 * Checks the view geometry, decoration, snapshot and constraint helpers by applying them to
 * freshly made views and reading the result back from the view, its layer or its constraint lists.
 * Several geometry helpers come in two families, one prefixed qk_ and one plain, and both are held
 * to the same answers. Each test builds its own views; the main screen's scale is the one shared
 * value changed, and it is put back within the same test.
 */
#include "foundation/ui/QKViewHelper.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"

namespace {

using platform::CGFloat;
using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;
using platform::UIColor;
using platform::UIView;

std::shared_ptr<UIView> view(CGRect frame) {
  return std::make_shared<UIView>(frame);
}

TEST(QKViewHelperTest, ReadersOfBothFamiliesAgree) {
  auto v = view({10, 20, 30, 40});
  EXPECT_EQ(qk_origin(*v), (CGPoint{10, 20}));
  EXPECT_EQ(qk_size(*v), (CGSize{30, 40}));
  // Edges and centre follow from the frame: right is 10 + 30 = 40, bottom 20 + 40 = 60, centre 10
  // + 15 = 25 by 20 + 20 = 40.
  EXPECT_EQ(qk_right(*v), 40);
  EXPECT_EQ(qk_bottom(*v), 60);
  EXPECT_EQ(qk_topRight(*v), (CGPoint{40, 20}));
  EXPECT_EQ(qk_bottomLeft(*v), (CGPoint{10, 60}));
  EXPECT_EQ(qk_bottomRight(*v), (CGPoint{40, 60}));
  EXPECT_EQ(qk_center(*v), (CGPoint{25, 40}));
  EXPECT_EQ(qk_centerX(*v), 25);
  EXPECT_EQ(qk_centerY(*v), 40);

  EXPECT_EQ(origin(*v), qk_origin(*v));
  EXPECT_EQ(size(*v), qk_size(*v));
  EXPECT_EQ(left(*v), qk_left(*v));
  EXPECT_EQ(top(*v), qk_top(*v));
  EXPECT_EQ(width(*v), qk_width(*v));
  EXPECT_EQ(height(*v), qk_height(*v));
  EXPECT_EQ(right(*v), qk_right(*v));
  EXPECT_EQ(bottom(*v), qk_bottom(*v));
  EXPECT_EQ(topRight(*v), qk_topRight(*v));
  EXPECT_EQ(bottomLeft(*v), qk_bottomLeft(*v));
  EXPECT_EQ(bottomRight(*v), qk_bottomRight(*v));
}

TEST(QKViewHelperTest, EachSetterChangesOnlyItsPart) {
  using Set = std::function<void(UIView&)>;
  // A row holds both spellings of a setter and the whole frame either must produce from {10, 10,
  // 20, 20}, so a setter that disturbs another part fails. Moving an edge keeps the size: right
  // 100 gives x = 100 - 20 = 80, not a wider view.
  struct Case {
    const char* name;
    Set qk, plain;
    CGRect expected;
  } cases[] = {
      {"origin",
       [](UIView& v) {
         qk_setOrigin(v, {1, 2});
       },
       [](UIView& v) {
         setOrigin(v, {1, 2});
       },
       {1, 2, 20, 20}},
      {"size",
       [](UIView& v) {
         qk_setSize(v, {5, 6});
       },
       [](UIView& v) {
         setSize(v, {5, 6});
       },
       {10, 10, 5, 6}},
      {"left",
       [](UIView& v) { qk_setLeft(v, 3); },
       [](UIView& v) { setLeft(v, 3); },
       {3, 10, 20, 20}},
      {"top", [](UIView& v) { qk_setTop(v, 3); }, [](UIView& v) { setTop(v, 3); }, {10, 3, 20, 20}},
      {"width",
       [](UIView& v) { qk_setWidth(v, 7); },
       [](UIView& v) { setWidth(v, 7); },
       {10, 10, 7, 20}},
      {"height",
       [](UIView& v) { qk_setHeight(v, 7); },
       [](UIView& v) { setHeight(v, 7); },
       {10, 10, 20, 7}},
      {"right",
       [](UIView& v) { qk_setRight(v, 100); },
       [](UIView& v) { setRight(v, 100); },
       {80, 10, 20, 20}},
      {"bottom",
       [](UIView& v) { qk_setBottom(v, 100); },
       [](UIView& v) { setBottom(v, 100); },
       {10, 80, 20, 20}},
  };
  for (const auto& c : cases) {
    // Separate views, so that the plain setter starts from the untouched frame and not from what
    // the qk_ one left.
    auto a = view({10, 10, 20, 20}), b = view({10, 10, 20, 20});
    c.qk(*a);
    c.plain(*b);
    EXPECT_EQ(a->frame(), c.expected) << c.name;
    EXPECT_EQ(b->frame(), c.expected) << c.name;
  }

  // The spelled-out case: bottom 100 on a view at y 10, 20 high.
  auto v = view({0, 10, 5, 20});
  setBottom(*v, 100);
  EXPECT_EQ(v->frame(), CGRect(0, 80, 5, 20));

  // These steps build on each other. Centre x 50 at width 5 gives x = 50 - 2.5 = 47.5, and centre
  // y 0 at height 20 gives y = -10: results are neither rounded nor clamped at zero.
  qk_setCenterX(*v, 50);
  EXPECT_EQ(v->frame(), CGRect(47.5, 80, 5, 20));
  qk_setCenterY(*v, 0);
  EXPECT_EQ(v->frame(), CGRect(47.5, -10, 5, 20));
  qk_setCenter(*v, {0, 0});
  EXPECT_EQ(v->frame(), CGRect(-2.5, -10, 5, 20));
}

TEST(QKViewHelperTest, MoveScaleAndFit) {
  auto v = view({10, 10, 20, 40});
  moveBy(*v, {5, -5});
  EXPECT_EQ(v->frame(), CGRect(15, 5, 20, 40));
  // Scaling multiplies the size, 20 * 1.5 = 30 and 40 * 1.5 = 60, and holds the origin fixed, not
  // the centre.
  scaleBy(*v, 1.5);
  EXPECT_EQ(v->frame(), CGRect(15, 5, 30, 60));

  // Fitting keeps proportions: 200 x 100 is halved by its width, while 50 x 300 is scaled by 100 /
  // 300, giving width 50 / 3, written as 100.0 / 6. The zero sides matter because a ratio over
  // them would divide by zero.
  struct Case {
    CGSize from;
    CGSize expected;
  } cases[] = {
      {{200, 100}, {100, 50}}, {{50, 300}, {100.0 / 6, 100}},
      {{80, 60}, {80, 60}},    // fits already: unchanged
      {{100, 10}, {100, 10}},  // exactly as wide: scaled by 1
      {{300, 0}, {100, 0}},    // no height: only the width step
      {{0, 300}, {0, 100}},    // no width: only the height step
  };
  for (const auto& c : cases) {
    auto fit = view({{3, 4}, c.from});
    fitInSize(*fit, {100, 100});
    EXPECT_EQ(fit->frame().origin, (CGPoint{3, 4}));
    // Ratios such as 100 / 300 have no exact binary form, hence the tolerance; the origin must not
    // move at all and is compared exactly.
    EXPECT_NEAR(fit->frame().width(), c.expected.width, 1e-9) << c.from;
    EXPECT_NEAR(fit->frame().height(), c.expected.height, 1e-9) << c.from;
  }
}

TEST(QKViewHelperTest, AnimationOptionsOfKeyboardCurves) {
  // Curves 0 to 3 have a named option each. Other numbers give 0 and are not passed through; -1
  // and 4 sit just outside the two ends of the range.
  struct Case {
    long curve;
    platform::UIViewAnimationOptions options;
  } cases[] = {
      {0, platform::UIViewAnimationOptionCurveEaseInOut},
      {1, platform::UIViewAnimationOptionCurveEaseIn},
      {2, platform::UIViewAnimationOptionCurveEaseOut},
      {3, platform::UIViewAnimationOptionCurveLinear},
      {7, 0},
      {-1, 0},
      {4, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_animationOptionsForCurve(c.curve), c.options) << c.curve;
  }
}

TEST(QKViewHelperTest, PlainViewsAndRemovingSubviews) {
  EXPECT_EQ(viewWithColor(std::nullopt)->backgroundColor(), UIColor::clearColor());
  EXPECT_EQ(viewWithColor(UIColor::whiteColor())->backgroundColor(), UIColor::whiteColor());

  auto parent = view({}), a = view({}), b = view({});
  qk_removeAllSubviews(*parent);  // none: nothing happens
  parent->addSubview(a);
  parent->addSubview(b);
  // Both directions of the link must go: the parent's list and the child's superview. The local
  // pointers keep the children alive, so one can still be asked afterwards.
  qk_removeAllSubviews(*parent);
  EXPECT_TRUE(parent->subviews().empty());
  EXPECT_EQ(a->superview(), nullptr);
}

TEST(QKViewHelperTest, LayerDecoration) {
  auto v = view({0, 0, 10, 10});
  auto red = UIColor::colorWithRed(1, 0, 0);
  qk_setBorderWithColor(*v, red, 2);
  EXPECT_EQ(v->layer().borderColor(), red);
  EXPECT_EQ(v->layer().borderWidth(), 2);
  // No colour must clear the red set before, not leave it in place.
  qk_setBorderWithColor(*v, std::nullopt, 0);
  EXPECT_EQ(v->layer().borderColor(), std::nullopt);

  qk_setCornerRadius(*v, 5);
  EXPECT_EQ(v->layer().cornerRadius(), 5);
  EXPECT_TRUE(v->clipsToBounds());

  // The main screen is shared, so its scale is restored as soon as the helper has run. The
  // temporary 3 shows that the rasterization scale is taken from the screen during the call.
  CGFloat screenScale = platform::UIScreen::mainScreen().scale();
  platform::UIScreen::mainScreen().setScale(3);
  qk_setShadowWithColor(*v, red, {0, 2}, 4, 0.5f);
  platform::UIScreen::mainScreen().setScale(screenScale);
  const auto& layer = v->layer();
  EXPECT_EQ(layer.shadowColor(), red);
  EXPECT_EQ(layer.shadowOffset(), (CGSize{0, 2}));
  EXPECT_EQ(layer.shadowRadius(), 4);
  EXPECT_EQ(layer.shadowOpacity(), 0.5f);
  EXPECT_TRUE(layer.shouldRasterize());
  EXPECT_EQ(layer.rasterizationScale(), 3);
}

TEST(QKViewHelperTest, SnapshotIsTheRenderedBoundsAtScreenScale) {
  // The origin lies far outside the 10 x 5 bounds, so a snapshot drawn in superview coordinates
  // would miss the view. The child covers the right half.
  auto v = view({100, 100, 10, 5});
  v->setBackgroundColor(UIColor::colorWithRed(0, 0, 1));
  auto child = view({5, 0, 5, 5});
  child->setBackgroundColor(UIColor::colorWithRed(1, 0, 0));
  v->addSubview(child);

  auto image = qk_snapshotImage(*v);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (CGSize{10, 5}));
  EXPECT_EQ(image->scale(), platform::UIScreen::mainScreen().scale());
  const auto& pixels = *image->cgImage();
  // Pixels read as alpha, red, green, blue. The image size is in points but pixels grow with the
  // scale, so the right-hand probe counts back from the pixel width.
  EXPECT_EQ(pixels.pixelAt(2, 2), 0xFF0000FFu);
  EXPECT_EQ(pixels.pixelAt(pixels.width() - 2, 2), 0xFFFF0000u);

  EXPECT_EQ(qk_snapshotImage(*view({0, 0, 0, 10})), nullptr);
}

TEST(QKViewHelperTest, AutoLayoutStepsRecordTheirConstraints) {
  auto parent = view({0, 0, 320.1, 480});
  auto child = view({0, 0, 100, 44.3});
  parent->addSubview(child);

  Constraints_BoundBySuperView(child);
  EXPECT_FALSE(child->translatesAutoresizingMaskIntoConstraints());
  std::vector<std::string> onParent, onChild;
  for (const auto& c : parent->constraints()) onParent.push_back(c->description());
  for (const auto& c : child->constraints()) onChild.push_back(c->description());
  EXPECT_EQ(onParent, (std::vector<std::string>{"UIView.left == UIView.left * 1 + 0",
                                                "UIView.right == UIView.right * 1 + 0"}));
  // Fatal, because the constraints are indexed below. Their constants are the parent's width and
  // height, not the child's own 100 by 44.3.
  ASSERT_EQ(onChild.size(), 2u);
  // Read at single precision.
  EXPECT_EQ(child->constraints()[0]->constant(), static_cast<CGFloat>(320.1f));
  EXPECT_EQ(child->constraints()[1]->constant(), 480);
  EXPECT_EQ(child->constraints()[0]->firstAttribute(), platform::NSLayoutAttribute::Width);

  auto bar = view({0, 0, 100, 44.3});
  parent->addSubview(bar);
  Constraints_Fixed_Height_AutoLaoytOther(bar);
  // The parent still holds the child's edge constraints, so only those whose first item is the bar
  // are collected.
  std::vector<platform::NSLayoutAttribute> related;
  for (const auto& c : parent->constraints()) {
    if (c->firstItem() == bar) related.push_back(c->firstAttribute());
  }
  EXPECT_EQ(related,
            (std::vector{platform::NSLayoutAttribute::Left, platform::NSLayoutAttribute::Right,
                         platform::NSLayoutAttribute::Bottom}));
  ASSERT_EQ(bar->constraints().size(), 1u);
  EXPECT_EQ(bar->constraints()[0]->constant(), static_cast<CGFloat>(44.3f));

  auto relation =
      equallyRelatedConstraintWithView(child, bar, platform::NSLayoutAttribute::CenterX);
  // The second argument becomes the first item, and the constraint comes back inactive, leaving
  // activation to the caller.
  EXPECT_EQ(relation->firstItem(), bar);
  EXPECT_EQ(relation->secondItem(), child);
  EXPECT_EQ(relation->secondAttribute(), platform::NSLayoutAttribute::CenterX);
  EXPECT_FALSE(relation->isActive());
}

}  // namespace
