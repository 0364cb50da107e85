/*
 * Drives the copyable-label helper from both ends: through a fired long press, the shared menu and
 * the action sent by name, and by calling qk_copyText directly. The fixture puts one label into a
 * shown screen, and the tests read the results from the label, the menu and the pasteboard. Menu,
 * pasteboard and preferred languages are shared by the process, so SetUp puts them in a known
 * state and TearDown resets or restores them.
 */
#include "foundation/ui/QKLabelCopyHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSLocale.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIPasteboard.h"
#include "testing/FixtureBundle.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UILabel;
using platform::UIMenuController;
using platform::UIPasteboard;

class QKLabelCopyHelperTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // Saved before the override so that TearDown can hand the same list back; "en" makes the menu
    // title come from the fixture's en.lproj strings.
    languages_ = platform::NSLocale::preferredLanguages();
    platform::NSLocale::setPreferredLanguages({"en"});
    UIPasteboard::generalPasteboard().resetForTesting();
    UIMenuController::sharedMenuController().resetForTesting();
    window = show(screen);
    // An origin other than zero tells the frame {20, 30, 100, 20} from the bounds, which start at
    // zero, when the menu's target rectangle is checked.
    label->setFrame({20, 30, 100, 20});
    label->setText("Comment text");
    screen->view()->addSubview(label);
  }
  void TearDown() override {
    UIMenuController::sharedMenuController().resetForTesting();
    UIPasteboard::generalPasteboard().resetForTesting();
    platform::NSLocale::setPreferredLanguages(languages_);
    qktest::UITest::TearDown();
  }

  qktest::FixtureBundle bundle{{"en.lproj/Localizable.strings", R"("copy" = "Copy it";)"}};
  std::shared_ptr<platform::UIViewController> screen = controller("screen");
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<UILabel> label = std::make_shared<UILabel>();

 private:
  std::vector<std::string> languages_;
};

TEST_F(QKLabelCopyHelperTest, ALongPressOnACopyableLabelOffersCopy) {
  EXPECT_FALSE(label->isUserInteractionEnabled());
  qk_setIsCopyable(*label, true);
  EXPECT_TRUE(qk_isCopyable(*label));
  EXPECT_TRUE(label->isUserInteractionEnabled());
  // Stops the test here on a wrong count, since the next step indexes element 0.
  ASSERT_EQ(label->gestureRecognizers().size(), 1u);

  ASSERT_TRUE(qktest::fireGesture(label->gestureRecognizers()[0]));
  EXPECT_TRUE(label->isFirstResponder());
  auto& menu = UIMenuController::sharedMenuController();
  EXPECT_TRUE(menu.isMenuVisible());
  EXPECT_TRUE(menu.lastChangeAnimated());
  ASSERT_EQ(menu.menuItems().size(), 1u);
  EXPECT_EQ(menu.menuItems()[0]->title(), "Copy it");
  EXPECT_EQ(menu.menuItems()[0]->action(), "copyText:");
  EXPECT_EQ(menu.targetRect(), label->frame());
  EXPECT_EQ(menu.targetView(), screen->view());

  // Choosing the item sends the action to the label by name.
  EXPECT_TRUE(menu.chooseItemAtIndex(0));
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "Comment text");
}

TEST_F(QKLabelCopyHelperTest, ALabelThatIsNotCopyableStillGetsAHandlerButNotTheFocus) {
  qk_setIsCopyable(*label, false);
  EXPECT_FALSE(qk_isCopyable(*label));
  ASSERT_EQ(label->gestureRecognizers().size(), 1u);
  // The press still reaches its handler; what the false flag withholds is first responder, because
  // the label answers that question from the flag.
  ASSERT_TRUE(qktest::fireGesture(label->gestureRecognizers()[0]));
  EXPECT_FALSE(label->isFirstResponder());
  EXPECT_FALSE(label->canBecomeFirstResponder());

  // Each call adds one more handler.
  qk_setIsCopyable(*label, true);
  EXPECT_EQ(label->gestureRecognizers().size(), 2u);
  EXPECT_TRUE(label->canBecomeFirstResponder());
}

// The label is not made copyable here: which actions it performs does not depend on the flag.
TEST_F(QKLabelCopyHelperTest, OnlyTheCopyActionIsOffered) {
  EXPECT_TRUE(label->canPerformAction("copyText:", nullptr));
  EXPECT_FALSE(label->canPerformAction("copy:", nullptr));
  EXPECT_FALSE(label->canPerformAction("paste:", nullptr));
}

TEST_F(QKLabelCopyHelperTest, CopyingTakesThePlainCharacters) {
  auto& pasteboard = UIPasteboard::generalPasteboard();
  qk_copyText(*label);
  EXPECT_EQ(pasteboard.string(), "Comment text");

  // The styling has no part in the result: the string compared below holds the characters alone.
  platform::NSAttributes bold;
  bold.font = platform::UIFont::boldSystemFontOfSize(20);
  bold.foregroundColor = platform::UIColor::colorWithRed(1, 0, 0);
  label->setAttributedText(platform::NSAttributedString::make("只有属性文本", bold));
  qk_copyText(*label);
  EXPECT_EQ(pasteboard.string(), "只有属性文本");

  label->setText("");
  qk_copyText(*label);
  EXPECT_EQ(pasteboard.string(), std::nullopt);
}

}  // namespace
