/*
 * Checks the base view class through small trees built by hand: subview order and ownership,
 * geometry, layout passes, hit testing, first responder, recognisers and constraints. Most tests
 * build a tree, change one thing and compare the result with exact numbers or with the text of
 * describeTree. The small subclasses count calls, refuse requests or attach children in their
 * constructors, to reach behaviour a plain view would not show. Only the animation test has to
 * pump the run loop; the others read their results straight after the call.
 */
#include "platform/ui/UIView.h"

#include <gtest/gtest.h>

#include "platform/runtime/KeyValueObserving.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;
using platform::UIColor;
using platform::UIView;
using platform::UIViewContentMode;

class UIViewTest : public qktest::UITest {};

std::shared_ptr<UIView> view(CGRect frame = {}) {
  return std::make_shared<UIView>(frame);
}

// Builds its subviews in its constructor, as app views do.
class CardView : public UIView {
 public:
  // The member initialiser of title runs before this body, so the subview exists although it is
  // declared below. No shared_ptr owns the card yet at this point, so the link to the superview
  // must not depend on one.
  CardView() { addSubview(title); }
  std::shared_ptr<UIView> title = std::make_shared<UIView>();
};

class LabelView : public UIView {
  QK_OBJECT(LabelView)

 protected:
  // The text is appended to the view's line in describeTree, so it brings its own leading space.
  std::string describeSelf() const override { return " text=\"Hi\""; }
};

class CountingView : public UIView {
 public:
  // Counts the pass and does not call the base, so a pass changes no frames and cannot cause
  // further layout by itself.
  void layoutSubviews() override { ++layouts; }
  int layouts = 0;
};

TEST_F(UIViewTest, AddSubviewMovesTheViewAndKeepsTheOrder) {
  auto a = view(), b = view(), c = view(), child = view();
  a->addSubview(child);
  b->addSubview(c);
  // The child still belongs to a here; adding it to b must take it out of a first, as a view has
  // one superview.
  b->addSubview(child);
  EXPECT_TRUE(a->subviews().empty());
  EXPECT_EQ(child->superview(), b);
  EXPECT_EQ(b->subviews(), (std::vector{c, child}));

  // Adding again brings to the front; inserting past the end adds on top.
  b->addSubview(c);
  // The list runs from back to front: {c, child} becomes {child, c}, with no second entry for c.
  EXPECT_EQ(b->subviews(), (std::vector{child, c}));
  auto d = view(), e = view();
  // Index 1 puts d between child and c. The 99 on the next line is past the three views then
  // present, so e lands at the end.
  b->insertSubview(d, 1);
  b->insertSubview(e, 99);
  EXPECT_EQ(b->subviews(), (std::vector{child, d, c, e}));

  d->removeFromSuperview();
  EXPECT_EQ(d->superview(), nullptr);
  EXPECT_EQ(b->subviews(), (std::vector{child, c, e}));
  d->removeFromSuperview();  // no superview: nothing happens
}

TEST_F(UIViewTest, SuperviewIsWeakAndSetFromAConstructor) {
  auto card = std::make_shared<CardView>();
  // The link was made before make_shared had returned, yet it must now give the owning pointer.
  EXPECT_EQ(card->title->superview(), card);

  auto title = card->title;
  // The card was held only by this pointer, so it is destroyed, while the local title keeps the
  // subview alive to be asked.
  card.reset();
  EXPECT_EQ(title->superview(), nullptr);
}

TEST_F(UIViewTest, WindowIsTheNearestWindowAncestorOrTheViewItself) {
  auto window = std::make_shared<platform::UIWindow>();
  auto outer = view(), inner = view();
  outer->addSubview(inner);
  EXPECT_EQ(inner->window(), nullptr);
  window->addSubview(outer);
  // Only outer was added to the window; inner finds it through its superviews, and loses it again
  // when outer is removed.
  EXPECT_EQ(inner->window(), window);
  EXPECT_EQ(window->window(), window);
  outer->removeFromSuperview();
  EXPECT_EQ(inner->window(), nullptr);
}

TEST_F(UIViewTest, DescribeTreeIndentsAndPrintsOnlyFactsThatDifferFromTheDefaults) {
  auto root = view({0, 0, 375, 667});
  // The height of 33.333... is printed as 33.333, while 20.5 and whole numbers appear without
  // trailing zeros.
  auto card = view({10, 20.5, 100, 100.0 / 3});
  card->setHidden(true);
  card->setAlpha(0.5);
  // Components are printed as two hex digits: 0.5 of 255 is 127.5, rounded to 128, which is 80.
  card->setBackgroundColor(UIColor::colorWithRed(1, 0.5, 0));
  card->setTag(7);
  card->addSubview(std::make_shared<LabelView>());
  auto plain = view({-4, 0, 1, 2});
  // A clear colour still counts as a background that was set, so it is printed as bg=#00000000;
  // root, with none set, prints no bg.
  plain->setBackgroundColor(UIColor::clearColor());
  root->addSubview(card);
  root->addSubview(plain);

  EXPECT_EQ(root->describeTree(),
            "UIView frame=(0 0; 375 667)\n"
            "  UIView frame=(10 20.5; 100 33.333) hidden alpha=0.5 bg=#FF8000FF tag=7\n"
            "    LabelView frame=(0 0; 0 0) text=\"Hi\"\n"
            "  UIView frame=(-4 0; 1 2) bg=#00000000\n");
}

TEST_F(UIViewTest, BoundsAndCenterFollowTheFrame) {
  auto v = view({10, 20, 100, 50});
  EXPECT_EQ(v->bounds(), CGRect(0, 0, 100, 50));
  // The centre is the frame's origin plus half its size: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
  EXPECT_EQ(v->center(), (platform::CGPoint{60, 45}));
  v->setCenter({0, 0});
  // Moving the centre keeps the size, so the origin becomes 0 - 50 and 0 - 25.
  EXPECT_EQ(v->frame(), CGRect(-50, -25, 100, 50));
  v->setBounds({0, 0, 20, 10});
  // A new bounds size grows or shrinks the frame around its centre: 20 by 10 around (0 0) starts
  // at (-10 -5).
  EXPECT_EQ(v->frame(), CGRect(-10, -5, 20, 10));
}

// Hears the frame settings as (old, new) pairs.
class FrameRecorder : public platform::KeyValueObserver {
 public:
  void observeValueForKeyPath(const std::string&,
                              platform::Object&,
                              const platform::KeyValueChange& change,
                              void*) override {
    // Both values can be read only because the observer is registered with the Old and New options
    // together.
    settings.emplace_back(change.oldValue.as<CGRect>(), change.newValue.as<CGRect>());
  }
  std::vector<std::pair<CGRect, CGRect>> settings;
};

TEST_F(UIViewTest, EverySettingOfTheFrameIsAnnouncedToItsObservers) {
  auto v = view({0, 0, 10, 10});
  auto recorder = std::make_shared<FrameRecorder>();
  platform::addObserver(
      *v, recorder, "frame",
      platform::KeyValueObservingOptions::Old | platform::KeyValueObservingOptions::New);
  v->setFrame({0, 0, 10, 20});
  v->setFrame({0, 0, 10, 20});   // the same again: still a setting
  // The width goes from 10 to 30 around the centre x of 5, so the frame's origin moves to 5 - 15 =
  // -10; the height and y stay.
  v->setBounds({0, 0, 30, 20});  // goes through the frame
  using Setting = std::pair<CGRect, CGRect>;
  EXPECT_EQ(recorder->settings, (std::vector<Setting>{{{0, 0, 10, 10}, {0, 0, 10, 20}},
                                                      {{0, 0, 10, 20}, {0, 0, 10, 20}},
                                                      {{0, 0, 10, 20}, {-10, 0, 30, 20}}}));
  EXPECT_TRUE(platform::removeObserver(*v, *recorder, "frame"));
  // This change comes after the removal, so the recorder must stay at its three pairs.
  v->setFrame({});
  EXPECT_EQ(recorder->settings.size(), 3u);
}

TEST_F(UIViewTest, LayoutRunsWhenNeededAndDescendsToSubviews) {
  auto parent = std::make_shared<CountingView>();
  auto child = std::make_shared<CountingView>();
  parent->addSubview(child);

  parent->layoutIfNeeded();  // a new view lays out once
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->layouts, 1);
  EXPECT_EQ(child->layouts, 1);

  child->setFrame({5, 5, 0, 0});  // a move alone needs no layout
  parent->layoutIfNeeded();
  EXPECT_EQ(child->layouts, 1);

  // Going from 0 by 0 to 10 by 10 marks the child alone. The parent is not due, so its count stays
  // at 1, but its layoutIfNeeded must still go down to reach the child.
  child->setFrame({5, 5, 10, 10});  // a new size does
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->layouts, 1);
  EXPECT_EQ(child->layouts, 2);

  parent->setNeedsLayout();
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->layouts, 2);
  // Marking the parent does not mark the child, whose size has not changed, so its count stays at
  // 2.
  EXPECT_EQ(child->layouts, 2);
}

TEST_F(UIViewTest, AnimationsApplyAtOnceAndCompleteLaterOnTheMainQueue) {
  using Run = void (*)(const std::shared_ptr<UIView>&, std::function<void(bool)>);
  // Both entry points must behave alike, so each is wrapped in a function of the same shape and
  // put through the same checks.
  Run runs[] = {
      [](const std::shared_ptr<UIView>& v, std::function<void(bool)> done) {
        UIView::animateWithDuration(
            0.3, [v] { v->setAlpha(0); }, std::move(done));
      },
      [](const std::shared_ptr<UIView>& v, std::function<void(bool)> done) {
        UIView::transitionWithView(
            v, 0.3, 0x100000, [v] { v->setAlpha(0); }, std::move(done));
      },
  };
  for (Run run : runs) {
    auto v = view();
    std::optional<bool> finished;
    run(v, [&](bool f) { finished = f; });
    // The new value is readable at once; the 0.3 seconds do not delay it.
    EXPECT_EQ(v->alpha(), 0);
    // This tests whether the optional holds a value, not what the value is: the completion must
    // not have run inside the call.
    EXPECT_FALSE(finished);
    // An assertion is needed here because the next line reads the optional, which is empty if the
    // wait gives up.
    ASSERT_TRUE(qktest::pumpUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(*finished);
  }
}

// A view that can take the keyboard, and may refuse to give it up.
class Responder : public UIView {
 public:
  bool canBecomeFirstResponder() const override { return true; }
  bool resignFirstResponder() override {
    // A refusal counts only while the resign is not forced. Otherwise the base call must run, as
    // it is what gives up the first responder status.
    if (refuse && !isResignForced()) return false;
    return UIView::resignFirstResponder();
  }
  bool refuse = false;
};

// Sets a recogniser up in its constructor, as app views do.
class TappableView : public UIView {
 public:
  TappableView() { addGestureRecognizer(tap); }
  std::shared_ptr<platform::UITapGestureRecognizer> tap =
      std::make_shared<platform::UITapGestureRecognizer>();
};

TEST_F(UIViewTest, HitTestFindsTheFrontmostReachableViewAndSkipsTheOthers) {
  auto root = view({0, 0, 100, 100});
  auto back = view({0, 0, 50, 50});
  auto front = view({25, 25, 50, 50});
  auto inner = view({5, 5, 10, 10});
  root->addSubview(back);
  root->addSubview(front);
  front->addSubview(inner);

  EXPECT_EQ(root->hitTest({30, 30}, nullptr), inner);  // (30 30) is (5 5) in front
  // (40 40) is (15 15) in front. The inner view covers 5 up to but not including 15, so it is just
  // missed.
  EXPECT_EQ(root->hitTest({40, 40}, nullptr), front);
  // Front starts at 25, so only back and root contain this point, and the subview wins over its
  // superview.
  EXPECT_EQ(root->hitTest({10, 10}, nullptr), back);
  EXPECT_EQ(root->hitTest({99, 10}, nullptr), root);
  EXPECT_EQ(root->hitTest({100, 10}, nullptr), nullptr);  // the right edge is outside

  // A subview sticking out of its superview is not hit outside of it.
  inner->setFrame({45, 45, 20, 20});
  // (80 80) is (55 55) in front, which lies within inner's 45 to 65 but outside front's own 50 by
  // 50, so front's subviews are not considered.
  EXPECT_EQ(root->hitTest({80, 80}, nullptr), root);

  // Hidden, non-interactive and nearly transparent views let touches through.
  inner->setFrame({5, 5, 10, 10});
  // Each change is switched on and then off again, so the next one starts from a reachable front
  // view.
  for (auto change : std::vector<std::function<void(bool)>>{
           [&](bool on) { front->setHidden(on); },
           [&](bool on) { front->setUserInteractionEnabled(!on); },
           [&](bool on) { front->setAlpha(on ? 0.01 : 1); },
       }) {
    change(true);
    // The point is also inside back, which takes the touch. Inner is unchanged itself but is
    // skipped together with its superview.
    EXPECT_EQ(root->hitTest({30, 30}, nullptr), back);
    change(false);
    EXPECT_EQ(root->hitTest({30, 30}, nullptr), inner);
  }
}

TEST_F(UIViewTest, ConvertsPointsThroughFramesAndBoundsOrigins) {
  auto root = view({0, 0, 300, 300});
  auto scroller = view({10, 20, 100, 100});
  // The size stays the same, so the frame stays too; only the origin that subviews are measured
  // from moves.
  scroller->setBounds({0, 50, 100, 100});  // scrolled down by 50
  auto item = view({5, 60, 10, 10});
  root->addSubview(scroller);
  scroller->addSubview(item);

  // Goes up step by step: (1 1) plus item's origin is (6 61), less the bounds origin of 50 is (6
  // 11), plus scroller's origin is (16 31).
  EXPECT_EQ(item->convertPointToView({1, 1}, root.get()), (CGPoint{16, 31}));
  // Without a target the conversion runs to the top of the tree, which is root here, so the result
  // is the same.
  EXPECT_EQ(item->convertPointToView({1, 1}, nullptr), (CGPoint{16, 31}));
  EXPECT_EQ(root->convertPointToView({16, 31}, item.get()), (CGPoint{1, 1}));
  EXPECT_EQ(item->convertPointFromView({16, 31}, root.get()), (CGPoint{1, 1}));
  // The target is the scroller's own space, so its bounds origin is not taken off: 5 + 1 = 6 and
  // 60 + 1 = 61.
  EXPECT_EQ(item->convertRectToView({1, 1, 4, 4}, scroller.get()), CGRect(6, 61, 4, 4));
  EXPECT_EQ(scroller->convertRectFromView({1, 1, 4, 4}, item.get()), CGRect(6, 61, 4, 4));
}

TEST_F(UIViewTest, SizeToFitTakesTheSizeThatFitsAndKeepsTheOrigin) {
  class Fixed : public UIView {
   public:
    // Ignores the size offered, so the test sees exactly this answer in the frame.
    CGSize sizeThatFits(const CGSize&) const override { return {30, 12}; }
  };
  auto fixed = std::make_shared<Fixed>();
  fixed->setFrame({7, 8, 1, 1});
  fixed->sizeToFit();
  EXPECT_EQ(fixed->frame(), CGRect(7, 8, 30, 12));

  auto plain = view({1, 2, 3, 4});
  plain->sizeToFit();
  // A plain view answers with the size it already has, so nothing changes.
  EXPECT_EQ(plain->frame(), CGRect(1, 2, 3, 4));
}

TEST_F(UIViewTest, ContentRectForEachMode) {
  const CGRect bounds{0, 0, 100, 50};
  // The image has the same 2 to 1 shape as the bounds, so ScaleAspectFit fills them just as
  // ScaleToFill does. The other modes in the table keep 20 by 10 and only place it: centred, x is
  // (100 - 20) / 2 = 40 and y is (50 - 10) / 2 = 20.
  const CGSize image{20, 10};
  struct Case {
    UIViewContentMode mode;
    CGRect expected;
  } cases[] = {
      {UIViewContentMode::ScaleToFill, {0, 0, 100, 50}},
      {UIViewContentMode::ScaleAspectFit, {0, 0, 100, 50}},
      {UIViewContentMode::Center, {40, 20, 20, 10}},
      {UIViewContentMode::Top, {40, 0, 20, 10}},
      {UIViewContentMode::Bottom, {40, 40, 20, 10}},
      {UIViewContentMode::Left, {0, 20, 20, 10}},
      {UIViewContentMode::Right, {80, 20, 20, 10}},
      {UIViewContentMode::TopLeft, {0, 0, 20, 10}},
      {UIViewContentMode::BottomRight, {80, 40, 20, 10}},
  };
  for (const auto& c : cases) {
    // The mode is added to the message as a number, since a failure inside the loop would not tell
    // which case it was.
    EXPECT_EQ(platform::contentRectForMode(c.mode, image, bounds), c.expected)
        << static_cast<int>(c.mode);
  }
  // A tall image: fit leaves bands at the sides, fill overflows above and below.
  EXPECT_EQ(platform::contentRectForMode(UIViewContentMode::ScaleAspectFit, {10, 20}, bounds),
            CGRect(37.5, 0, 25, 50));
  // Fill takes the larger ratio, 100 / 10 = 10, giving 100 by 200 and y = (50 - 200) / 2 = -75.
  // Fit above takes the smaller, 50 / 20 = 2.5, giving 25 by 50 and x = 37.5.
  EXPECT_EQ(platform::contentRectForMode(UIViewContentMode::ScaleAspectFill, {10, 20}, bounds),
            CGRect(0, -75, 100, 200));
}

TEST_F(UIViewTest, DescribeTreeAddsTheLayerDecoration) {
  auto v = view({0, 0, 10, 10});
  v->layer().setCornerRadius(4);
  v->layer().setBorderWidth(1);
  v->layer().setBorderColor(UIColor::colorWithRed(1, 0, 0));
  v->setClipsToBounds(true);
  // Clipping set on the view must show on its layer too, as the two are one setting.
  EXPECT_TRUE(v->layer().masksToBounds());
  EXPECT_EQ(v->describeTree(), "UIView frame=(0 0; 10 10) radius=4 border=1#FF0000FF clips\n");
}

TEST_F(UIViewTest, OneFirstResponderAtATime) {
  auto root = view();
  auto a = std::make_shared<Responder>(), b = std::make_shared<Responder>();
  root->addSubview(a);
  root->addSubview(b);

  EXPECT_FALSE(root->becomeFirstResponder());  // a plain view cannot
  EXPECT_TRUE(a->becomeFirstResponder());
  // For b to take over, a has to resign first, and it agrees because refuse is false.
  EXPECT_TRUE(b->becomeFirstResponder());
  EXPECT_FALSE(a->isFirstResponder());
  EXPECT_EQ(UIView::currentFirstResponder(), b);

  // A responder that refuses to resign keeps the keyboard, unless forced.
  b->refuse = true;
  // Here b is asked to resign and refuses, so a gets nothing and b stays the first responder.
  EXPECT_FALSE(a->becomeFirstResponder());
  EXPECT_FALSE(root->endEditing(false));
  EXPECT_TRUE(b->isFirstResponder());
  // True means that nothing inside the view is left editing, not that something resigned.
  EXPECT_TRUE(a->endEditing(false));  // b is not inside a
  // The refuse flag is still set, so this succeeds only because the force reaches
  // resignFirstResponder through isResignForced.
  EXPECT_TRUE(root->endEditing(true));
  EXPECT_EQ(UIView::currentFirstResponder(), nullptr);
}

TEST_F(UIViewTest, RecognisersAndConstraintsAddedInAConstructorKnowTheirView) {
  auto tappable = std::make_shared<TappableView>();
  // The recogniser was attached before any shared_ptr owned the view, as with the card's subview,
  // and must still find its owner.
  EXPECT_EQ(tappable->tap->view(), tappable);

  // Moving a recogniser takes it from its old view.
  auto other = view();
  other->addGestureRecognizer(tappable->tap);
  EXPECT_TRUE(tappable->gestureRecognizers().empty());
  EXPECT_EQ(tappable->tap->view(), other);
  other->removeGestureRecognizer(tappable->tap.get());
  EXPECT_EQ(tappable->tap->view(), nullptr);

  // A recogniser outliving its view forgets it.
  auto recognizer = std::make_shared<platform::UITapGestureRecognizer>();
  other->addGestureRecognizer(recognizer);
  // This was the only owner, so the view is destroyed while still holding the recogniser, which
  // must then answer null rather than point to a dead view.
  other.reset();
  EXPECT_EQ(recognizer->view(), nullptr);
}

TEST_F(UIViewTest, ConstraintsInstallOnTheNearestCommonAncestor) {
  using platform::NSLayoutAttribute;
  using platform::NSLayoutConstraint;
  using platform::NSLayoutRelation;
  auto root = view(), parent = view(), child = view(), cousin = view();
  root->addSubview(parent);
  parent->addSubview(child);
  root->addSubview(cousin);

  // One view contains the other here, so the nearest common ancestor is parent itself and not the
  // view above it.
  auto between = NSLayoutConstraint::constraintWithItem({.view1 = child,
                                                         .attribute1 = NSLayoutAttribute::Left,
                                                         .view2 = parent,
                                                         .attribute2 = NSLayoutAttribute::Left,
                                                         .constant = 8});
  // Child and cousin meet only in root, so the constraint goes there, two levels above child.
  auto across = NSLayoutConstraint::constraintWithItem({.view1 = child,
                                                        .attribute1 = NSLayoutAttribute::Top,
                                                        .relation = NSLayoutRelation::GreaterThanOrEqual,
                                                        .view2 = cousin,
                                                        .attribute2 = NSLayoutAttribute::Bottom});
  // With no second view the constraint belongs to child itself, and its description shows just the
  // constant, without a multiplier.
  auto height = NSLayoutConstraint::constraintWithItem(
      {.view1 = child, .attribute1 = NSLayoutAttribute::Height, .constant = 20});
  // No view is named to hold them; activation works out the place of each one from the views it
  // ties together.
  NSLayoutConstraint::activateConstraints({between, across, height});

  EXPECT_EQ(parent->constraints(), (std::vector{between}));
  EXPECT_EQ(root->constraints(), (std::vector{across}));
  EXPECT_EQ(child->constraints(), (std::vector{height}));
  EXPECT_EQ(between->description(), "UIView.left == UIView.left * 1 + 8");
  EXPECT_EQ(across->description(), "UIView.top >= UIView.bottom * 1 + 0");
  EXPECT_EQ(height->description(), "UIView.height == 20");

  // Deactivating takes the constraint out of the view that holds it, so the caller need not know
  // that this was root.
  across->setActive(false);
  EXPECT_FALSE(across->isActive());
  EXPECT_TRUE(root->constraints().empty());
}

}  // namespace
