#include "ui/screens/QKKeyboardHandler.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/ui/QKViewHelper.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIStatusBar.h"
#include "platform/ui/UITextField.h"
#include "testing/UITestSupport.h"

using platform::CGRect;
using platform::UIKeyboardWillHideNotification;
using platform::UIKeyboardWillShowNotification;

namespace {

constexpr double kScreenHeight = 667;

// The keyboard comes up from the bottom of the screen, `height` high.
void keyboardWillShow(double height) {
  platform::postKeyboardNotification(UIKeyboardWillShowNotification,
                                     {0, kScreenHeight - height, 375, height}, 0.25, 7);
}
void keyboardWillHide() {
  platform::postKeyboardNotification(UIKeyboardWillHideNotification,
                                     {0, kScreenHeight, 375, 300}, 0.25, 7);
}

class QKKeyboardHandlerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    window = std::make_shared<platform::UIWindow>(CGRect{0, 0, 375, kScreenHeight});
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->view()->setFrame({0, 0, 375, kScreenHeight});
  }
  void TearDown() override {
    if (auto responder = platform::UIView::currentFirstResponder()) responder->resignFirstResponder();
    platform::setStatusBarHidden(false);
    UITest::TearDown();
  }

  std::shared_ptr<platform::UITextField> field(const CGRect& frame,
                                               const std::shared_ptr<platform::UIView>& in) {
    auto made = std::make_shared<platform::UITextField>(frame);
    in->addSubview(made);
    return made;
  }
  std::shared_ptr<platform::UIView> box(const CGRect& frame) {
    auto made = std::make_shared<platform::UIView>(frame);
    screen->view()->addSubview(made);
    return made;
  }
  double viewTop() { return top(*screen->view()); }

  std::shared_ptr<platform::UIViewController> screen =
      std::make_shared<platform::UIViewController>();
  std::shared_ptr<platform::UIWindow> window;
};

TEST_F(QKKeyboardHandlerTest, ActiveFieldIsKeptTenPointsAboveTheKeyboard) {
  struct Case {
    double fieldY;  // 40 high; the keyboard's top is at 367
    double expectedTop;
  };
  const Case cases[] = {{300, 0}, {317, 0}, {327, -10}, {357, -40}, {500, -183}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fieldY);
    screen->view()->setFrame({0, 0, 375, kScreenHeight});
    auto handler = QKKeyboardHandler::handlerWithViewController(screen);
    auto f = field({20, c.fieldY, 300, 40}, screen->view());
    ASSERT_TRUE(f->becomeFirstResponder());
    keyboardWillShow(300);
    EXPECT_EQ(viewTop(), c.expectedTop);
    keyboardWillHide();
    EXPECT_EQ(viewTop(), 0);
    f->resignFirstResponder();
    f->removeFromSuperview();
  }
}

TEST_F(QKKeyboardHandlerTest, ASecondShowMovesOnlyByWhatIsStillCoveredAndHideRestores) {
  auto handler = QKKeyboardHandler::handlerWithViewController(screen);
  auto f = field({20, 357, 300, 40}, screen->view());
  ASSERT_TRUE(f->becomeFirstResponder());
  keyboardWillShow(300);
  EXPECT_EQ(viewTop(), -40);
  keyboardWillShow(300);
  EXPECT_EQ(viewTop(), -40);
  keyboardWillShow(320);  // a taller keyboard
  EXPECT_EQ(viewTop(), -60);
  keyboardWillHide();
  EXPECT_EQ(viewTop(), 0);
}

TEST_F(QKKeyboardHandlerTest, WithTargetsTheWholeTargetHoldingTheFieldStaysVisible) {
  auto first = box({0, 100, 375, 60});
  auto second = box({0, 340, 375, 80});  // bottom at 420
  auto outside = field({20, 600, 300, 40}, screen->view());
  auto inFirst = field({10, 10, 300, 40}, first);
  auto inSecond = field({10, 10, 300, 40}, second);
  auto handler = QKKeyboardHandler::handlerWithViewController(screen, {first, second, nullptr});
  handler->addTargetView(first);
  EXPECT_EQ(handler->targets().size(), 2u);

  ASSERT_TRUE(outside->becomeFirstResponder());
  keyboardWillShow(300);
  EXPECT_EQ(viewTop(), 0);  // the first responder lies in no target

  ASSERT_TRUE(inSecond->becomeFirstResponder());
  keyboardWillShow(300);
  EXPECT_EQ(viewTop(), -63);  // 420 + 10 - 367
  keyboardWillHide();
  EXPECT_EQ(viewTop(), 0);
}

TEST_F(QKKeyboardHandlerTest, AFieldGivenAsItsOwnTargetIsNotFound) {
  auto f = field({20, 500, 300, 40}, screen->view());
  auto handler = QKKeyboardHandler::handlerWithViewController(screen, {f});
  ASSERT_TRUE(f->becomeFirstResponder());
  keyboardWillShow(300);
  EXPECT_EQ(viewTop(), 0);
}

TEST_F(QKKeyboardHandlerTest, ModeOneBringsTheTargetUnderTheNavigationBar) {
  struct Case {
    bool statusBarHidden;
    double safeTop;
    double targetY;
    double expectedTop;
  };
  // The shift is T - (status bar + 44 + 10).
  const Case cases[] = {
      {false, 0, 200, -126},  // status bar 20
      {false, 44, 200, -102},  // status bar as high as the top safe area
      {true, 0, 200, -126},   // hidden, not a full-screen phone: 20
      {false, 0, 60, 0},      // already high enough
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targetY);
    platform::setStatusBarHidden(c.statusBarHidden);
    window->setSafeAreaInsets({c.safeTop, 0, 0, 0});
    screen->view()->setFrame({0, 0, 375, kScreenHeight});
    auto target = box({0, c.targetY, 375, 50});
    auto handler = QKKeyboardHandler::handlerWithViewController(screen, {target});
    handler->setType(1);
    keyboardWillShow(300);
    EXPECT_EQ(viewTop(), c.expectedTop);
    keyboardWillHide();
    EXPECT_EQ(viewTop(), 0);
    target->removeFromSuperview();
  }
  platform::setStatusBarHidden(false);
}

TEST_F(QKKeyboardHandlerTest, ModeTwoScrollsTheFirstScrollViewUnlessTheUserDragsIt) {
  auto holder = box({0, 0, 375, 600});
  auto list = std::make_shared<platform::UIScrollView>(CGRect{0, 0, 375, 600});
  list->setContentSize({375, 2000});
  holder->addSubview(list);
  auto handler = QKKeyboardHandler::handlerWithViewController(screen);
  handler->setType(2);
  handler->setTableViewMinOffsetY(120);
  keyboardWillShow(300);
  EXPECT_EQ(list->contentOffset().y, 120);
  EXPECT_EQ(viewTop(), 0);
  keyboardWillHide();
  EXPECT_EQ(list->contentOffset().y, 0);

  // A keyboard that comes while the finger drags the list leaves it alone.
  class DragWatcher : public platform::UIScrollViewDelegate {
   public:
    void scrollViewDidScroll(platform::UIScrollView& scroll) override {
      if (scroll.isDragging() && !posted) {
        posted = true;
        keyboardWillShow(300);
        offsetDuringShow = scroll.contentOffset().y;
      }
    }
    bool posted = false;
    double offsetDuringShow = -1;
  };
  auto watcher = std::make_shared<DragWatcher>();
  list->setDelegate(watcher);
  list->dragBy({0, 30});
  EXPECT_TRUE(watcher->posted);
  EXPECT_EQ(watcher->offsetDuringShow, 30);
}

TEST_F(QKKeyboardHandlerTest, AHandlerOutlivingItsScreenOrGoneDoesNothing) {
  auto f = field({20, 500, 300, 40}, screen->view());
  auto handler = QKKeyboardHandler::handlerWithViewController(screen);
  ASSERT_TRUE(f->becomeFirstResponder());
  handler.reset();  // no longer observes
  keyboardWillShow(300);
  EXPECT_EQ(viewTop(), 0);

  auto other = std::make_shared<platform::UIViewController>();
  other->view()->setFrame({0, 0, 375, kScreenHeight});
  auto orphan = QKKeyboardHandler::handlerWithViewController(other);
  other.reset();
  keyboardWillShow(300);
  keyboardWillHide();
  EXPECT_EQ(orphan->targetViewController(), nullptr);
}

}  // namespace
