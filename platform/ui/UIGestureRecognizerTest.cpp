/*
 * Drives recognisers through the test helpers and compares the reports their actions leave behind.
 * Every report is a line with the state number and the location in root coordinates, plus the
 * translation for a pan, so one list shows order, place and data together. The tests cover the
 * states of each kind, the reasons for which a gesture is not started, and the lifetime of
 * targets.
 */
#include "platform/ui/UIGestureRecognizer.h"

#include <gtest/gtest.h>

#include "platform/ui/UITouch.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGPoint;
using platform::UIGestureRecognizer;
using platform::UIGestureRecognizerState;

// The view sits at (10, 20) in the root and is 100 by 50, so its centre (50, 25) reads as (60, 45)
// in the reports.
class UIGestureRecognizerTest : public qktest::UITest {
 protected:
  // Records "state location" for every report.
  UIGestureRecognizer::Action record() {
    // The action captures the fixture, so recognisers made with it must not fire after the test
    // has ended.
    return [this](UIGestureRecognizer& r) {
      std::string entry = std::to_string(static_cast<int>(r.state()));
      entry += ' ';
      // Asking for root coordinates also tests the conversion: (1, 2) in the view is reported as
      // (11, 22).
      entry += r.locationInView(root.get()).description();
      if (auto* pan = dynamic_cast<platform::UIPanGestureRecognizer*>(&r)) {
        entry += ' ';
        entry += pan->translationInView(nullptr).description();
      }
      reports.push_back(entry);
    };
  }

  template <class Recognizer>
  std::shared_ptr<Recognizer> attach() {
    auto recognizer = std::make_shared<Recognizer>(record());
    view->addGestureRecognizer(recognizer);
    return recognizer;
  }

  std::shared_ptr<platform::UIView> root =
      std::make_shared<platform::UIView>(platform::CGRect{0, 0, 320, 480});
  std::shared_ptr<platform::UIView> view =
      std::make_shared<platform::UIView>(platform::CGRect{10, 20, 100, 50});
  std::vector<std::string> reports;

  void SetUp() override {
    qktest::UITest::SetUp();
    root->addSubview(view);
  }
};

// Agrees to everything until a test turns one of the two answers off, and remembers where the last
// touch was.
class Refusing : public platform::UIGestureRecognizerDelegate {
 public:
  bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return begin; }
  bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&,
                                           const platform::UITouch& touch) override {
    // Uses the touch's own view, so the point is in that view's coordinates.
    touched = touch.locationInView(touch.view().get());
    return receive;
  }
  bool begin = true, receive = true;
  CGPoint touched;
};

TEST_F(UIGestureRecognizerTest, EachKindReportsItsStates) {
  auto tap = attach<platform::UITapGestureRecognizer>();
  EXPECT_TRUE(qktest::fireGesture(tap));  // at the view's centre
  // State 3 is Ended: a tap has no Began or Changed, so it reports once.
  EXPECT_EQ(reports, (qktest::Calls{"3 (60 45)"}));
  EXPECT_EQ(tap->state(), UIGestureRecognizerState::Possible);

  reports.clear();
  auto press = attach<platform::UILongPressGestureRecognizer>();
  EXPECT_TRUE(qktest::fireGesture(press, CGPoint{1, 2}));
  // A long press reports Began (1) and Ended (3), both at the same place.
  EXPECT_EQ(reports, (qktest::Calls{"1 (11 22)", "3 (11 22)"}));

  reports.clear();
  auto pan = attach<platform::UIPanGestureRecognizer>();
  EXPECT_TRUE(qktest::fireGesture(pan, CGPoint{0, 0}, {{5, 0}, {12, -3}}));
  // Began comes with no translation, each move gives a Changed with its own total, and Ended
  // repeats the last one. The location stays at (10, 20) because the moves only alter the
  // translation.
  EXPECT_EQ(reports, (qktest::Calls{"1 (10 20) (0 0)", "2 (10 20) (5 0)", "2 (10 20) (12 -3)",
                                    "3 (10 20) (12 -3)"}));
  EXPECT_EQ(pan->translationInView(nullptr), (CGPoint{}));  // reset after the end

  reports.clear();
  auto swipe = attach<platform::UISwipeGestureRecognizer>();
  swipe->setDirection(platform::UISwipeGestureRecognizerDirectionLeft);
  // The wrong direction must leave no report, which the count of one below confirms.
  EXPECT_FALSE(qktest::fireSwipe(*swipe, platform::UISwipeGestureRecognizerDirectionRight));
  EXPECT_TRUE(qktest::fireSwipe(*swipe, platform::UISwipeGestureRecognizerDirectionLeft));
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(UIGestureRecognizerTest, NothingIsRecognisedOutOfReachOrWhenRefused) {
  auto tap = attach<platform::UITapGestureRecognizer>();
  auto delegate = std::make_shared<Refusing>();
  tap->setDelegate(delegate);
  std::vector<std::pair<const char*, std::function<void(bool)>>> blockers = {
      {"disabled", [&](bool on) { tap->setEnabled(!on); }},
      {"view hidden", [&](bool on) { view->setHidden(on); }},
      {"root not interactive", [&](bool on) { root->setUserInteractionEnabled(!on); }},
      {"should begin", [&](bool on) { delegate->begin = !on; }},
      {"should receive", [&](bool on) { delegate->receive = !on; }},
  };
  // Each obstacle is removed again before the next, so every refusal has a single cause. The
  // successful gesture after the loop shows that nothing stayed blocked.
  for (const auto& [name, block] : blockers) {
    block(true);
    EXPECT_FALSE(qktest::fireGesture(tap)) << name;
    block(false);
  }
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(qktest::fireGesture(tap, CGPoint{7, 8}));
  // The delegate saw the point in the view's coordinates, not as (17, 28) in the root.
  EXPECT_EQ(delegate->touched, (CGPoint{7, 8}));

  // The test still owns the tap here, so the refusal comes from its being detached, not from its
  // being destroyed.
  view->removeGestureRecognizer(tap.get());
  EXPECT_FALSE(qktest::fireGesture(tap));
}

TEST_F(UIGestureRecognizerTest, TargetsAreWeakAndDisablingCancels) {
  auto pan = std::make_shared<platform::UIPanGestureRecognizer>();
  view->addGestureRecognizer(pan);
  auto target = std::make_shared<platform::Object>();
  pan->addTarget(target, record());
  bool cancel = true;
  // Has no target, so it outlives the one above. It disables the pan from inside an action, which
  // makes setState call itself.
  pan->addTarget(nullptr, [&](UIGestureRecognizer& r) {
    if (cancel && r.state() == UIGestureRecognizerState::Changed) r.setEnabled(false);
  });
  EXPECT_FALSE(qktest::fireGesture(pan, std::nullopt, {{1, 1}, {2, 2}}));
  // The first move reports Changed and then, through the disabling, Cancelled (4). The translation
  // is still (1, 1) there because the reset follows the actions, and the second move is never
  // reported.
  EXPECT_EQ(reports, (qktest::Calls{"1 (60 45) (0 0)", "2 (60 45) (1 1)", "4 (60 45) (1 1)"}));

  reports.clear();
  cancel = false;
  pan->setEnabled(true);
  // The recording action goes silent with its target, while the gesture itself still succeeds.
  target.reset();
  EXPECT_TRUE(qktest::fireGesture(pan));
  EXPECT_TRUE(reports.empty());
}

}  // namespace
