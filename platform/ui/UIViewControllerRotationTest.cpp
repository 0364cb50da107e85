/*
 * Turns the device through the shared UIApplication and checks what a shown parent controller and
 * its child hear of it. A recorder passes each rotation call to the base, which carries it on to
 * the children, and then notes it as text. Both records are compared with one expected list, so
 * order, orientation and size are checked together. The screen is shared by the process, so a
 * guard object turns it back when the test ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGSize;
using platform::UIInterfaceOrientation;

// Writes down the rotation calls in the order they come.
class RotationRecorder : public platform::UIViewController {
 public:
  void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override {
    UIViewController::willRotateToInterfaceOrientation(orientation, duration);
    calls.push_back("willRotate " + std::to_string(static_cast<long>(orientation)));
    // Shows when the call comes: a portrait size here means the screen has not turned yet.
    sizeAtWillRotate = platform::UIScreen::mainScreen().bounds().size;
  }
  void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                 double duration) override {
    UIViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    calls.push_back("willAnimate " + std::to_string(static_cast<long>(orientation)));
  }
  void viewWillTransitionToSize(const CGSize& size,
                                const platform::UIViewControllerTransitionCoordinator& c) override {
    UIViewController::viewWillTransitionToSize(size, c);
    calls.push_back("transition " + size.description());
  }
  std::vector<std::string> calls;
  CGSize sizeAtWillRotate;
};

class UIViewControllerRotationTest : public qktest::UITest {};

// The screen stays turned after a test; the next ones expect portrait.
struct PortraitAgainAfterTheTest {
  // Done in a destructor so that a failed ASSERT, which returns early from the test, still turns
  // the screen back.
  ~PortraitAgainAfterTheTest() {
    (void)platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
        platform::UIDeviceOrientation::Portrait);
  }
};

TEST_F(UIViewControllerRotationTest, ChildrenHearOfATurnBeforeItBeginsWithTheNewOrientation) {
  auto root = std::make_shared<RotationRecorder>();
  auto child = std::make_shared<RotationRecorder>();
  root->addChildViewController(child);
  auto window = show(root);
  ASSERT_TRUE(window);
  PortraitAgainAfterTheTest turnBack;
  const CGSize portrait = platform::UIScreen::mainScreen().bounds().size;

  // The device turned left shows the interface turned right.
  ASSERT_TRUE(platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
      platform::UIDeviceOrientation::LandscapeLeft));
  // Width and height trade places: a portrait screen of 320 by 568 would give 568 by 320.
  const std::string landscape = CGSize{portrait.height, portrait.width}.description();
  const std::vector<std::string> expected{"willRotate 3", "willAnimate 3", "transition " + landscape};
  EXPECT_EQ(root->calls, expected);
  // The child hears the calls only through the parent's base versions, so an override that skips
  // its base would leave this list empty.
  EXPECT_EQ(child->calls, expected);
  EXPECT_EQ(child->sizeAtWillRotate, portrait) << "called before the screen turns";

  // A turn to the orientation shown already calls nothing.
  child->calls.clear();
  EXPECT_FALSE(platform::UIApplication::sharedApplication().deviceDidChangeOrientation(
      platform::UIDeviceOrientation::LandscapeLeft));
  EXPECT_TRUE(child->calls.empty());
}

}  // namespace
