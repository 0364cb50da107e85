#include "ui/screens/QKKeyboardManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UITextField.h"
#include "testing/UITestSupport.h"

namespace {

class QKKeyboardManagerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    manager.resetForTesting();
    window = show(std::make_shared<platform::UIViewController>());
    window->rootViewController()->view()->addSubview(field);
  }
  void TearDown() override {
    field->resignFirstResponder();
    manager.resetForTesting();
    UITest::TearDown();
  }

  // Records the block's name and whether it had the notification's info.
  QKKeyboardBlock record(const std::string& name) {
    return [this, name](const std::shared_ptr<QKKeyboardInfo>& info) {
      heard.push_back(name + (info ? " " + std::to_string(static_cast<int>(info->endFrame.height())) : " nil"));
    };
  }
  // The system's part: the keyboard comes up (or goes) in two notifications.
  static void keyboardUp() {
    platform::postKeyboardNotification(platform::UIKeyboardWillShowNotification,
                                       {0, 367, 375, 300});
    platform::postKeyboardNotification(platform::UIKeyboardDidShowNotification,
                                       {0, 367, 375, 300});
  }
  static void keyboardDown() {
    platform::postKeyboardNotification(platform::UIKeyboardWillHideNotification,
                                       {0, 667, 375, 250});
    platform::postKeyboardNotification(platform::UIKeyboardDidHideNotification,
                                       {0, 667, 375, 250});
  }

  QKKeyboardManager& manager = QKKeyboardManager::sharedManager();
  std::shared_ptr<platform::UITextField> field =
      std::make_shared<platform::UITextField>(platform::CGRect{20, 100, 300, 40});
  std::shared_ptr<platform::UIWindow> window;
  std::vector<std::string> heard;
};

TEST_F(QKKeyboardManagerTest, ShowRaisesTheKeyboardAndTheBlocksRunFromTheNotifications) {
  EXPECT_TRUE(manager.isHidden());
  manager.showKeyboardForView(field, record("willShow"), record("didShow"));
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(heard.empty());
  platform::postKeyboardNotification(platform::UIKeyboardWillShowNotification, {0, 367, 375, 300});
  EXPECT_TRUE(manager.isShowing());
  platform::postKeyboardNotification(platform::UIKeyboardDidShowNotification, {0, 367, 375, 300});
  EXPECT_FALSE(manager.isShowing());
  EXPECT_FALSE(manager.isHidden());
  EXPECT_EQ(heard, (std::vector<std::string>{"willShow 300", "didShow 300"}));

  // While it is up, a new show runs both blocks at once and leaves the responder.
  heard.clear();
  auto other = std::make_shared<platform::UITextField>(platform::CGRect{20, 200, 300, 40});
  window->rootViewController()->view()->addSubview(other);
  manager.showKeyboardForView(other, record("again will"), record("again did"));
  EXPECT_EQ(heard, (std::vector<std::string>{"again will nil", "again did nil"}));
  EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(QKKeyboardManagerTest, DismissEndsEditingAndStoredBlocksRunAtEveryLaterNotification) {
  manager.showKeyboardForView(field, record("willShow"), nullptr);
  keyboardUp();
  manager.dismissKeyboardWithWillHideBlock(record("willHide"), record("didHide"));
  EXPECT_FALSE(field->isFirstResponder());
  platform::postKeyboardNotification(platform::UIKeyboardWillHideNotification, {0, 667, 375, 250});
  EXPECT_TRUE(manager.isHiding());
  platform::postKeyboardNotification(platform::UIKeyboardDidHideNotification, {0, 667, 375, 250});
  EXPECT_TRUE(manager.isHidden());
  EXPECT_FALSE(manager.isHiding());
  // Whatever raises the keyboard next, the stored blocks run again.
  keyboardUp();
  keyboardDown();
  EXPECT_EQ(heard, (std::vector<std::string>{"willShow 300", "willHide 250", "didHide 250",
                                             "willShow 300", "willHide 250", "didHide 250"}));
}

TEST_F(QKKeyboardManagerTest, DismissWhileHiddenRunsBothBlocksAtOnceAndNilIsIgnored) {
  manager.dismissKeyboardWithWillHideBlock(record("willHide"), record("didHide"));
  EXPECT_EQ(heard, (std::vector<std::string>{"willHide nil", "didHide nil"}));
  heard.clear();
  manager.showKeyboardForView(nullptr, record("willShow"), record("didShow"));
  keyboardUp();
  EXPECT_TRUE(heard.empty());
  manager.dismissKeyboard();  // no blocks: nothing to run
}

}  // namespace
