#include "platform/ui/UIView.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"

namespace {

using platform::CGRect;
using platform::UIColor;
using platform::UIView;

class UIViewTest : public qktest::UITest {};

std::shared_ptr<UIView> view(CGRect frame = {}) {
  return std::make_shared<UIView>(frame);
}

// Builds its subviews in its constructor, as app views do.
class CardView : public UIView {
 public:
  CardView() { addSubview(title); }
  std::shared_ptr<UIView> title = std::make_shared<UIView>();
};

class LabelView : public UIView {
  QK_OBJECT(LabelView)

 protected:
  std::string describeSelf() const override { return " text=\"Hi\""; }
};

class CountingView : public UIView {
 public:
  void layoutSubviews() override { ++layouts; }
  int layouts = 0;
};

TEST_F(UIViewTest, AddSubviewMovesTheViewAndKeepsTheOrder) {
  auto a = view(), b = view(), c = view(), child = view();
  a->addSubview(child);
  b->addSubview(c);
  b->addSubview(child);
  EXPECT_TRUE(a->subviews().empty());
  EXPECT_EQ(child->superview(), b);
  EXPECT_EQ(b->subviews(), (std::vector{c, child}));

  // Adding again brings to the front; inserting past the end adds on top.
  b->addSubview(c);
  EXPECT_EQ(b->subviews(), (std::vector{child, c}));
  auto d = view(), e = view();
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
  EXPECT_EQ(card->title->superview(), card);

  auto title = card->title;
  card.reset();
  EXPECT_EQ(title->superview(), nullptr);
}

TEST_F(UIViewTest, WindowIsTheNearestWindowAncestorOrTheViewItself) {
  auto window = std::make_shared<platform::UIWindow>();
  auto outer = view(), inner = view();
  outer->addSubview(inner);
  EXPECT_EQ(inner->window(), nullptr);
  window->addSubview(outer);
  EXPECT_EQ(inner->window(), window);
  EXPECT_EQ(window->window(), window);
  outer->removeFromSuperview();
  EXPECT_EQ(inner->window(), nullptr);
}

TEST_F(UIViewTest, DescribeTreeIndentsAndPrintsOnlyFactsThatDifferFromTheDefaults) {
  auto root = view({0, 0, 375, 667});
  auto card = view({10, 20.5, 100, 100.0 / 3});
  card->setHidden(true);
  card->setAlpha(0.5);
  card->setBackgroundColor(UIColor::colorWithRed(1, 0.5, 0));
  card->setTag(7);
  card->addSubview(std::make_shared<LabelView>());
  auto plain = view({-4, 0, 1, 2});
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
  EXPECT_EQ(v->center(), (platform::CGPoint{60, 45}));
  v->setCenter({0, 0});
  EXPECT_EQ(v->frame(), CGRect(-50, -25, 100, 50));
  v->setBounds({0, 0, 20, 10});
  EXPECT_EQ(v->frame(), CGRect(-10, -5, 20, 10));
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

  child->setFrame({5, 5, 10, 10});  // a new size does
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->layouts, 1);
  EXPECT_EQ(child->layouts, 2);

  parent->setNeedsLayout();
  parent->layoutIfNeeded();
  EXPECT_EQ(parent->layouts, 2);
  EXPECT_EQ(child->layouts, 2);
}

TEST_F(UIViewTest, AnimationsApplyAtOnceAndCompleteLaterOnTheMainQueue) {
  using Run = void (*)(const std::shared_ptr<UIView>&, std::function<void(bool)>);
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
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_FALSE(finished);
    ASSERT_TRUE(qktest::pumpUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(*finished);
  }
}

}  // namespace
