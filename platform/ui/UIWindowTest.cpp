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
  EXPECT_EQ(calls(), (Calls{"a willDisappear", "b viewDidLoad", "b willAppear", "a didDisappear",
                            "b didAppear"}));
  EXPECT_EQ(a->view()->superview(), nullptr);
  // The root's view goes behind what else the window holds, at its size.
  EXPECT_EQ(window->subviews(), (std::vector{b->view(), overlay}));
  EXPECT_EQ(b->view()->frame(), window->bounds());

  window->setFrame({0, 0, 200, 300});
  window->layoutIfNeeded();
  EXPECT_EQ(b->view()->frame(), CGRect(0, 0, 200, 300));

  window->setRootViewController(nullptr);
  EXPECT_EQ(calls(), (Calls{"b willDisappear", "b didDisappear"}));
  EXPECT_EQ(window->subviews(), std::vector{overlay});
}

}  // namespace
