/*
 * Drives a real controller inside a portrait window of 375 by 667 and checks how it reacts to
 * device turns and to scrolling in a list. Turns go in through the application and scrolling
 * through the list's content offset, so the hookups made by the controller are tested along with
 * its decisions. A recording control view keeps the events in order, which lets the tests check
 * that nothing is reported twice.
 */
#include "platform/media/MediaPlayerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace {

using platform::MediaPlayerController;
using platform::UIDeviceOrientation;

// A control view that writes down what the player tells it.
class MediaHeardControlView : public platform::UIView, public platform::MediaPlayerControlView {
 public:
  std::vector<std::string> heard;
  void videoPlayerOrientationWillChange(const platform::MediaOrientationObserver& observer) override {
    heard.push_back(observer.isFullScreen() ? "to full screen" : "to small");
  }
  void playerDidAppearInScrollView() override { heard.push_back("appeared"); }
  void playerDidDisappearInScrollView() override { heard.push_back("disappeared"); }
};

class MediaPlayerControllerTest : public ::testing::Test {
 protected:
  // The order matters: audio output and screen size are set before the window and player exist,
  // and the container is in the root view before the player takes it, so it has a parent to return
  // to after full screen.
  void SetUp() override {
    platform::MediaPlaybackManager::setAudioOutput("null");
    platform::UIScreen::mainScreen().setBounds({0, 0, 375, 667});
    platform::UIDevice::currentDevice().setOrientation(UIDeviceOrientation::Portrait);
    root_ = std::make_shared<platform::UIViewController>();
    window_ = std::make_shared<platform::UIWindow>();
    window_->setFrame({0, 0, 375, 667});
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    container_ = std::make_shared<platform::UIView>();
    container_->setFrame({0, 100, 375, 211});
    root_->view()->addSubview(container_);
    // A null manager makes the controller create its own.
    player_ = MediaPlayerController::playerWithPlayerManager(nullptr, container_);
    control_ = std::make_shared<MediaHeardControlView>();
    player_->setControlView(control_);
  }

  // Stopping leaves full screen while the window still exists. Screen and device are shared by the
  // whole process, so they are put back to portrait for the next test.
  void TearDown() override {
    player_->stop();
    (void)platform::UIApplication::sharedApplication().deviceDidChangeOrientation(UIDeviceOrientation::Portrait);
    platform::UIDevice::currentDevice().setOrientation(UIDeviceOrientation::Portrait);
    platform::UIScreen::mainScreen().setBounds({0, 0, 375, 667});
  }

  static void turn(UIDeviceOrientation orientation) {
    (void)platform::UIApplication::sharedApplication().deviceDidChangeOrientation(orientation);
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIView> container_;
  std::shared_ptr<MediaPlayerController> player_;
  std::shared_ptr<MediaHeardControlView> control_;
};

// The player follows the device: landscape is full screen at the turned
// size, portrait is the place in the screen again; a locked screen, a
// screen that has gone, a player that may not rotate and the portrait
// full-screen mode stay as they are.
TEST_F(MediaPlayerControllerTest, TurningTheDeviceEntersAndLeavesFullScreen) {
  turn(UIDeviceOrientation::LandscapeLeft);
  EXPECT_TRUE(player_->isFullScreen());
  // Entering swapped 375 by 667 to 667 by 375, so the container that fills the window is 667 wide.
  EXPECT_GT(window_->bounds().size.width, window_->bounds().size.height);
  EXPECT_EQ(container_->frame().size.width, 667);
  turn(UIDeviceOrientation::FaceUp);
  EXPECT_TRUE(player_->isFullScreen()) << "lying flat changes nothing";
  turn(UIDeviceOrientation::Portrait);
  EXPECT_FALSE(player_->isFullScreen());
  EXPECT_EQ(container_->frame(), (platform::CGRect{0, 100, 375, 211}));
  EXPECT_EQ(window_->bounds().size.width, 375);
  // Two entries for three turns: lying flat added none. The names show the state being entered
  // because the flag changes before the control view is told.
  EXPECT_EQ(control_->heard, (std::vector<std::string>{"to full screen", "to small"}));

  // Each row sets one condition that holds the player still and then undoes it, so the rows do not
  // affect each other.
  const struct {
    const char* name;
    std::function<void(MediaPlayerController&)> set;
    std::function<void(MediaPlayerController&)> undo;
  } stays[] = {
      {"locked", [](MediaPlayerController& p) { p.setLockedScreen(true); },
       [](MediaPlayerController& p) { p.setLockedScreen(false); }},
      {"screen gone", [](MediaPlayerController& p) { p.setViewControllerDisappear(true); },
       [](MediaPlayerController& p) { p.setViewControllerDisappear(false); }},
      {"no rotation (a sound)", [](MediaPlayerController& p) { p.setAllowOrentitaionRotation(false); },
       [](MediaPlayerController& p) { p.setAllowOrentitaionRotation(true); }},
      {"portrait full-screen mode",
       [](MediaPlayerController& p) { p.orientationObserver().setFullScreenMode(platform::MediaFullScreenMode::Portrait); },
       [](MediaPlayerController& p) { p.orientationObserver().setFullScreenMode(platform::MediaFullScreenMode::Landscape); }},
  };
  for (const auto& c : stays) {
    c.set(*player_);
    // Both parts are needed: the first three rows switch following off, while the portrait mode
    // row still follows and is held back by its mode alone.
    EXPECT_FALSE(player_->isFollowingDeviceOrientation() &&
                 player_->orientationObserver().fullScreenMode() == platform::MediaFullScreenMode::Landscape)
        << c.name;
    turn(UIDeviceOrientation::LandscapeRight);
    EXPECT_FALSE(player_->isFullScreen()) << c.name;
    // The device goes back to portrait before the condition is lifted, so the next row starts from
    // the same place.
    turn(UIDeviceOrientation::Portrait);
    c.undo(*player_);
  }

  // Locked in full screen: turning back to portrait keeps full screen.
  turn(UIDeviceOrientation::LandscapeLeft);
  ASSERT_TRUE(player_->isFullScreen());
  player_->setLockedScreen(true);
  turn(UIDeviceOrientation::Portrait);
  EXPECT_TRUE(player_->isFullScreen());
  player_->setLockedScreen(false);
  // Unlocking does not look at the device again, so the player is still in full screen although
  // the device is upright. It is turned away first, and the next turn to portrait then brings the
  // player back.
  turn(UIDeviceOrientation::LandscapeRight);
  turn(UIDeviceOrientation::Portrait);
  EXPECT_FALSE(player_->isFullScreen());
}

// In a list the control view hears when the player scrolls out of view and
// back; a player that stops while not visible stops then.
TEST_F(MediaPlayerControllerTest, AListTellsWhenThePlayerScrollsOutAndBack) {
  auto list = std::make_shared<platform::UIScrollView>();
  list->setFrame({0, 0, 375, 667});
  list->setContentSize({375, 3000});
  root_->view()->addSubview(list);
  list->addSubview(container_);
  // In the list's content the container covers y 400 to 611, the numbers behind the offsets below.
  container_->setFrame({0, 400, 375, 211});
  // Set after the container is placed: at offset 0 the list shows 0 to 667, so the starting state
  // is visible and no event is due.
  player_->setScrollView(list);
  EXPECT_EQ(player_->scrollView(), list);
  EXPECT_TRUE(player_->isVisibleInScrollView());

  list->setContentOffset({0, 500});  // the bottom 111 points still show
  EXPECT_TRUE(control_->heard.empty());
  // The list now shows from 700, below the container's end at 611.
  list->setContentOffset({0, 700});
  EXPECT_EQ(control_->heard, (std::vector<std::string>{"disappeared"}));
  list->setContentOffset({0, 800});
  EXPECT_EQ(control_->heard.size(), 1u) << "told once";
  // Showing 300 to 967 covers the container again.
  list->setContentOffset({0, 300});
  EXPECT_EQ(control_->heard, (std::vector<std::string>{"disappeared", "appeared"}));

  // Switched on while the player is visible, because the stop happens on the change to not
  // visible, here at offset 900.
  player_->setStopWhileNotVisible(true);
  list->setContentOffset({0, 900});
  EXPECT_EQ(player_->currentPlayerManager()->playState(), platform::MediaPlaybackState::Stopped);

  player_->setScrollView(nullptr);
  EXPECT_FALSE(player_->scrollView());
  control_->heard.clear();
  // This offset would bring the container back into view, so a scroll observer left attached would
  // add an appeared entry.
  list->setContentOffset({0, 0});
  EXPECT_TRUE(control_->heard.empty());
}

}  // namespace
