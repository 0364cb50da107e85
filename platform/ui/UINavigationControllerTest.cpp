#include "platform/ui/UINavigationController.h"

#include <gtest/gtest.h>

#include "platform/ui/UITabBarController.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UINavigationController;
using platform::UIViewController;
using qktest::Calls;

class UINavigationControllerTest : public qktest::UITest {};

// Records the animated flag of each push and pop.
class RecordingNavigationController : public UINavigationController {
 public:
  using UINavigationController::UINavigationController;

  void pushViewController(std::shared_ptr<UIViewController> controller, bool animated) override {
    flags.push_back("push " + std::string(animated ? "animated" : "at once"));
    UINavigationController::pushViewController(std::move(controller), animated);
  }
  std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated) override {
    flags.push_back("pop " + std::string(animated ? "animated" : "at once"));
    return UINavigationController::popViewControllerAnimated(animated);
  }

  std::vector<std::string> flags;
};

TEST_F(UINavigationControllerTest, PushAndPopSwapTheTopWithAppearanceCalls) {
  auto root = controller("root");
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);

  auto second = controller("second");
  navigation->pushViewController(second, true);
  EXPECT_EQ(calls(), (Calls{"root willDisappear animated", "second viewDidLoad",
                            "second willAppear animated", "root didDisappear animated",
                            "second didAppear animated"}));
  EXPECT_EQ(navigation->viewControllers(),
            (std::vector<std::shared_ptr<UIViewController>>{root, second}));
  EXPECT_EQ(navigation->topViewController(), second);
  EXPECT_EQ(second->navigationController(), navigation);

  EXPECT_EQ(navigation->popViewControllerAnimated(false), second);
  EXPECT_EQ(calls(), (Calls{"second willDisappear", "root willAppear", "second didDisappear",
                            "root didAppear"}));
  EXPECT_EQ(second->navigationController(), nullptr);

  EXPECT_EQ(navigation->popViewControllerAnimated(false), nullptr);  // never the root
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(UINavigationControllerTest, TheViewShowsOnlyTheTopBelowTheBar) {
  auto root = controller("root"), second = controller("second");
  auto navigation = std::make_shared<UINavigationController>(root);
  auto window = show(navigation);
  navigation->pushViewController(second, false);
  EXPECT_EQ(root->view()->superview(), nullptr);
  EXPECT_EQ(navigation->view()->describeTree(),
            "UIView frame=(0 0; 375 667)\n"
            "  UIView frame=(0 44; 375 623)\n"
            "  UINavigationBar frame=(0 0; 375 44)\n");
  EXPECT_EQ(navigation->view()->subviews()[0], second->view());

  navigation->setNavigationBarHidden(true);
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_EQ(navigation->view()->describeTree(),
            "UIView frame=(0 0; 375 667)\n"
            "  UIView frame=(0 0; 375 667)\n"
            "  UINavigationBar frame=(0 0; 375 44) hidden\n");
}

TEST_F(UINavigationControllerTest, OffScreenTheStackChangesSilentlyAndItsTopAppearsLater) {
  auto root = controller("root"), second = controller("second");
  auto navigation = std::make_shared<UINavigationController>(root);
  navigation->pushViewController(second, false);
  EXPECT_EQ(calls(), Calls{});  // nothing loads before the navigation view does

  show(navigation);  // the log is cleared here; look at what shows again
  navigation->view()->window()->setHidden(true);
  navigation->view()->window()->setHidden(false);
  EXPECT_EQ(calls(), (Calls{"second willDisappear", "second didDisappear", "second willAppear",
                            "second didAppear"}));
  EXPECT_FALSE(root->isViewLoaded());
}

TEST_F(UINavigationControllerTest, PoppingToAControllerAnswersThePoppedOnesInOrder) {
  auto a = controller("a"), b = controller("b"), c = controller("c"), d = controller("d");
  auto navigation = std::make_shared<UINavigationController>(a);
  navigation->setViewControllers({a, b, c, d});
  show(navigation);

  using List = std::vector<std::shared_ptr<UIViewController>>;
  EXPECT_EQ(navigation->popToViewController(b, false), (List{c, d}));
  EXPECT_EQ(calls(), (Calls{"d willDisappear", "b viewDidLoad", "b willAppear", "d didDisappear",
                            "b didAppear"}));
  EXPECT_EQ(c->parentViewController(), nullptr);
  EXPECT_EQ(navigation->popToViewController(b, false), List{});
  EXPECT_EQ(navigation->popToRootViewControllerAnimated(false), List{b});
  EXPECT_EQ(navigation->popToRootViewControllerAnimated(false), List{});
  EXPECT_EQ(navigation->viewControllers(), List{a});
}

TEST_F(UINavigationControllerTest, SetViewControllersReplacesTheStack) {
  auto a = controller("a"), b = controller("b"), c = controller("c");
  auto navigation = std::make_shared<UINavigationController>(a);
  show(navigation);
  navigation->setViewControllers({b, c}, true);
  EXPECT_EQ(calls(), (Calls{"a willDisappear animated", "c viewDidLoad", "c willAppear animated",
                            "a didDisappear animated", "c didAppear animated"}));
  EXPECT_EQ(a->navigationController(), nullptr);
  EXPECT_EQ(b->navigationController(), navigation);

  // Reordering below the top sends nothing.
  navigation->setViewControllers({a, b, c});
  EXPECT_EQ(calls(), Calls{});
  EXPECT_EQ(a->navigationController(), navigation);
}

TEST_F(UINavigationControllerTest, LookupsFindTheNearestContainers) {
  auto screen = controller("screen");
  auto embedded = controller("embedded");
  screen->addChildViewController(embedded);
  auto inner = std::make_shared<UINavigationController>(screen);
  auto tabs = std::make_shared<platform::UITabBarController>();
  auto outer = std::make_shared<UINavigationController>(tabs);
  tabs->setViewControllers({inner});

  EXPECT_EQ(embedded->navigationController(), inner);
  EXPECT_EQ(embedded->tabBarController(), tabs);
  EXPECT_EQ(inner->navigationController(), outer);  // never itself
  EXPECT_EQ(tabs->navigationController(), outer);
  EXPECT_EQ(outer->navigationController(), nullptr);
  EXPECT_EQ(outer->tabBarController(), nullptr);
}

TEST_F(UINavigationControllerTest, VisibleIsWhatThePresentationShowsElseTheTop) {
  auto root = controller("root");
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  EXPECT_EQ(navigation->visibleViewController(), root);
  auto modal = controller("modal");
  root->presentViewController(modal, false);
  EXPECT_EQ(navigation->visibleViewController(), modal);
}

TEST_F(UINavigationControllerTest, SubclassesSeeTheAnimatedFlagOfPushAndPop) {
  auto navigation = std::make_shared<RecordingNavigationController>(controller("root"));
  navigation->pushViewController(controller("a"), true);
  navigation->pushViewController(controller("b"), false);
  navigation->popViewControllerAnimated(true);
  navigation->popToRootViewControllerAnimated(false);
  EXPECT_EQ(navigation->flags,
            (std::vector<std::string>{"push animated", "push at once", "pop animated"}));
}

TEST_F(UINavigationControllerTest, PushingAControllerShownElsewhereIsAProgrammingError) {
  auto a = controller("a");
  auto navigation = std::make_shared<UINavigationController>(a);
  EXPECT_DEATH(navigation->pushViewController(a, false), "pushed twice");
  auto other = std::make_shared<UINavigationController>(controller("b"));
  EXPECT_DEATH(other->pushViewController(a, false), "shown nowhere else");
}

}  // namespace
