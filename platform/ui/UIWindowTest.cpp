/*
 * Checks how a window enters the application's list, becomes key, drives its root controller's
 * appearance calls and receives shakes. Controllers made by the fixture log their calls, and
 * calls() hands over the log and empties it, so each expectation covers only what happened since
 * the last read. The motion tests add window hooks that stay registered for the process, and steer
 * them through one shared record that is cleared around each test.
 */
#include "platform/ui/UIWindow.h"

#include <gtest/gtest.h>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGRect;
using platform::UIApplication;
using platform::UIWindow;
using qktest::Calls;

class UIWindowTest : public qktest::UITest {};

TEST_F(UIWindowTest, MakeKeyAndVisibleShowsTheWindowAndMakesItKey) {
  auto& screen = platform::UIScreen::mainScreen();
  auto screenBounds = screen.bounds();
  // The screen is resized only while the window is made, then put back. The window must keep 320 x
  // 480, which shows that it takes its size at construction.
  screen.setBounds({0, 0, 320, 480});
  auto first = std::make_shared<UIWindow>();
  screen.setBounds(screenBounds);
  EXPECT_EQ(first->frame(), CGRect(0, 0, 320, 480));
  EXPECT_TRUE(first->isHidden());
  EXPECT_TRUE(UIApplication::sharedApplication().windows().empty());

  first->makeKeyAndVisible();
  auto second = std::make_shared<UIWindow>();
  second->makeKeyAndVisible();
  auto& app = UIApplication::sharedApplication();
  EXPECT_FALSE(second->isHidden());
  EXPECT_EQ(app.keyWindow(), second);
  EXPECT_TRUE(second->isKeyWindow());
  EXPECT_FALSE(first->isKeyWindow());
  // Both windows stay listed, in the order they were shown; losing key status does not remove the
  // first.
  EXPECT_EQ(app.windows(), (std::vector{first, second}));

  UIApplication::resetForTesting();
  EXPECT_EQ(app.keyWindow(), nullptr);
  EXPECT_TRUE(app.windows().empty());
}

TEST_F(UIWindowTest, TheRootAppearsWhenTheWindowShowsAndHides) {
  auto window = std::make_shared<UIWindow>();
  window->setRootViewController(controller("a"));
  EXPECT_EQ(calls(), Calls{"a viewDidLoad"});  // the view is installed, not shown

  window->makeKeyAndVisible();
  EXPECT_EQ(calls(), (Calls{"a willAppear", "a didAppear"}));
  // Showing a window that is already visible must not send the appearance calls again.
  window->makeKeyAndVisible();
  EXPECT_EQ(calls(), Calls{});
  window->setHidden(true);
  EXPECT_EQ(calls(), (Calls{"a willDisappear", "a didDisappear"}));
}

TEST_F(UIWindowTest, ANewRootReplacesTheOldOneOnScreen) {
  auto a = controller("a");
  auto window = show(a);
  auto overlay = std::make_shared<platform::UIView>(CGRect(0, 0, 10, 10));
  window->addSubview(overlay);

  auto b = controller("b");
  window->setRootViewController(b);
  // The old root hears willDisappear before the new view is even loaded, and both did calls come
  // after both will calls.
  EXPECT_EQ(calls(), (Calls{"a willDisappear", "b viewDidLoad", "b willAppear", "a didDisappear",
                            "b didAppear"}));
  EXPECT_EQ(a->view()->superview(), nullptr);
  // The root's view goes behind what else the window holds, at its size.
  EXPECT_EQ(window->subviews(), (std::vector{b->view(), overlay}));
  EXPECT_EQ(b->view()->frame(), window->bounds());

  // The root's view follows the window's new size once layout has run.
  window->setFrame({0, 0, 200, 300});
  window->layoutIfNeeded();
  EXPECT_EQ(b->view()->frame(), CGRect(0, 0, 200, 300));

  window->setRootViewController(nullptr);
  EXPECT_EQ(calls(), (Calls{"b willDisappear", "b didDisappear"}));
  EXPECT_EQ(window->subviews(), std::vector{overlay});
}

// The hooks stay for the whole run, as a category's do: what they answer
// is the test's to set.
struct MotionHooks {
  // Empty leaves the answer to the platform; true or false replaces it.
  std::optional<bool> canBecomeFirstResponder;
  std::vector<platform::UIEventSubtype> motions;
  // Filled in step with `motions`. The pointers are only compared, never followed.
  std::vector<const UIWindow*> windows;
};

// The static initializer registers the hooks once, however often this is called. The record is
// never deleted, so the pointer the hooks captured stays valid until the process ends.
MotionHooks& motionHooks() {
  static MotionHooks* hooks = [] {
    auto* h = new MotionHooks;
    UIWindow::addCanBecomeFirstResponderHook(
        [h](const UIWindow&) { return h->canBecomeFirstResponder; });
    UIWindow::addMotionBeganHook(
        [h](UIWindow& window, platform::UIEventSubtype motion, const platform::UIEvent* event) {
          // A fatal check returns from this lambda only, before the null event could be read, and
          // the motion is then not recorded.
          ASSERT_NE(event, nullptr);
          EXPECT_EQ(event->type(), platform::UIEventType::Motion);
          EXPECT_EQ(event->subtype(), motion);
          h->motions.push_back(motion);
          h->windows.push_back(&window);
        });
    return h;
  }();
  return *hooks;
}

class UIWindowMotionTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // Assigns into the existing record instead of replacing it, since the hooks hold its address.
    motionHooks() = {};
  }
  void TearDown() override {
    motionHooks() = {};
    qktest::UITest::TearDown();
  }
};

TEST_F(UIWindowMotionTest, AWindowTakesTheShakeOnlyWhenItCanBecomeFirstResponder) {
  auto window = show(controller("root"));
  EXPECT_FALSE(window->canBecomeFirstResponder());  // the platform's own answer
  EXPECT_FALSE(qktest::shake());
  EXPECT_TRUE(motionHooks().motions.empty());

  motionHooks().canBecomeFirstResponder = true;
  EXPECT_TRUE(window->canBecomeFirstResponder());
  EXPECT_TRUE(qktest::shake());
  EXPECT_EQ(motionHooks().motions, std::vector{platform::UIEventSubtype::MotionShake});
  EXPECT_EQ(motionHooks().windows, std::vector<const UIWindow*>{window.get()});
}

TEST_F(UIWindowMotionTest, AFirstResponderInTheWindowPassesTheShakeUpToIt) {
  auto window = show(controller("root"));
  auto field = std::make_shared<platform::UITextField>(CGRect(0, 0, 100, 30));
  window->rootViewController()->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  // The window refuses to be first responder itself, so the shake can reach it only by way of the
  // field.
  motionHooks().canBecomeFirstResponder = false;

  EXPECT_TRUE(qktest::shake(*window));
  EXPECT_EQ(motionHooks().windows, std::vector<const UIWindow*>{window.get()});
  EXPECT_TRUE(field->isFirstResponder());
}

}  // namespace
