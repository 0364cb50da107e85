#include "media/player/QKMediaControlView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/MediaPlaybackManager.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"

namespace {

using platform::MediaVolumeBrightnessType;
using State = platform::UIGestureRecognizerState;

// The control view on a player that has nothing to play: what the gestures
// and the player's events do to it.
class QKMediaControlViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MediaPlaybackManager::setAudioOutput("null");
    platform::UIScreen::mainScreen().setBounds({0, 0, 375, 667});
    root_ = std::make_shared<platform::UIViewController>();
    window_ = std::make_shared<platform::UIWindow>();
    window_->setFrame({0, 0, 375, 667});
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    container_ = std::make_shared<platform::UIView>();
    container_->setFrame({0, 20, 375, 400});
    root_->view()->addSubview(container_);
    player_ = platform::MediaPlayerController::playerWithPlayerManager(nullptr, container_);
    control_ = QKMediaControlView::make();
    player_->setControlView(control_);
    control_->showTitle("clip", platform::MediaFullScreenMode::Landscape);
  }

  void TearDown() override {
    player_->stop();
    platform::UIScreen::mainScreen().setBounds({0, 0, 375, 667});
  }

  void pan(platform::CGPoint at, platform::CGPoint velocity) {
    player_->handlePan(State::Began, at, velocity);
    player_->handlePan(State::Changed, at, velocity);
    player_->handlePan(State::Ended, at, {});
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIView> container_;
  std::shared_ptr<platform::MediaPlayerController> player_;
  std::shared_ptr<QKMediaControlView> control_;
};

// An upward pan raises, a downward one lowers: the right half (or any half
// of a sound) the volume, the left half of a video the picture's
// brightness; the indicator shows the volume only in full screen, the
// brightness always, and goes a moment later.
TEST_F(QKMediaControlViewTest, VerticalPansSetVolumeOrBrightness) {
  const struct {
    const char* name;
    long controlType;
    bool fullScreen;
    platform::CGFloat x;
    bool volume;
    bool indicator;
  } cases[] = {
      {"video, right half", 1, false, 300, true, false},
      {"video, right half, full screen", 1, true, 600, true, true},
      {"video, left half", 1, false, 50, false, true},
      {"sound, left half", 0, false, 50, true, false},
  };
  for (const auto& c : cases) {
    control_->setControlType(c.controlType);
    if (c.fullScreen) player_->enterFullScreen(true, false);
    control_->volumeBrightnessView()->setHidden(true);
    player_->setVolume(0.5f);
    player_->setBrightness(1.0f);
    pan({c.x, 200}, {0, 1000});  // downward: -0.1
    if (c.volume) {
      EXPECT_NEAR(player_->volume(), 0.4f, 1e-4) << c.name;
      EXPECT_FLOAT_EQ(player_->brightness(), 1.0f) << c.name;
    } else {
      EXPECT_NEAR(player_->brightness(), 0.9f, 1e-4) << c.name;
      EXPECT_FLOAT_EQ(player_->volume(), 0.5f) << c.name;
    }
    EXPECT_EQ(!control_->volumeBrightnessView()->isHidden(), c.indicator) << c.name;
    if (c.indicator) {
      EXPECT_EQ(control_->volumeBrightnessView()->volumeBrightnessType(),
                c.volume ? MediaVolumeBrightnessType::Volume : MediaVolumeBrightnessType::Brightness)
          << c.name;
      EXPECT_TRUE(qktest::pumpUntil([&] { return control_->volumeBrightnessView()->isHidden(); })) << c.name;
    }
    if (c.fullScreen) player_->enterFullScreen(false, false);
  }
}

// The system's volume reaches the indicator in full screen; out of it the
// system shows its own.
TEST_F(QKMediaControlViewTest, TheSystemVolumeShowsInFullScreenOnly) {
  auto post = [](double volume) {
    platform::NSNotificationCenter::defaultCenter().postNotificationName(
        QKMediaControlView::kSystemVolumeDidChangeNotification, nullptr,
        {{QKMediaControlView::kAudioVolumeParameter, platform::Value(volume)}});
  };
  player_->enterFullScreen(true, false);
  EXPECT_TRUE(control_->volumeBrightnessView()->isSystemVolumeViewPlaced());
  post(0.3);
  EXPECT_FALSE(control_->volumeBrightnessView()->isHidden());
  EXPECT_NEAR(control_->volumeBrightnessView()->progress(), 0.3f, 1e-4);
  player_->enterFullScreen(false, false);
  control_->volumeBrightnessView()->setHidden(true);
  post(0.7);
  EXPECT_TRUE(control_->volumeBrightnessView()->isHidden());
  EXPECT_FALSE(control_->volumeBrightnessView()->isSystemVolumeViewPlaced());
}

// A sound ignores the double tap and the pinch; a video's pinch switches
// between fitting and filling.
TEST_F(QKMediaControlViewTest, ASoundIgnoresDoubleTapAndPinch) {
  auto& manager = *player_->currentPlayerManager();
  control_->setControlType(0);
  player_->handlePinch(2);
  EXPECT_EQ(manager.scalingMode(), platform::MediaScalingMode::AspectFit);
  const auto before = manager.playState();
  player_->handleDoubleTap({100, 100});
  EXPECT_EQ(manager.playState(), before);
  control_->setControlType(1);
  player_->handlePinch(2);
  EXPECT_EQ(manager.scalingMode(), platform::MediaScalingMode::AspectFill);
}

// In a list the portrait layer goes with the player as it scrolls out and
// comes back with it; not for a player that stops while not visible.
TEST_F(QKMediaControlViewTest, ThePortraitLayerFollowsThePlayerInAList) {
  auto list = std::make_shared<platform::UIScrollView>();
  list->setFrame({0, 0, 375, 667});
  list->setContentSize({375, 3000});
  root_->view()->addSubview(list);
  list->addSubview(container_);
  player_->setScrollView(list);
  ASSERT_FALSE(control_->portraitControlView()->isHidden());
  list->setContentOffset({0, 1000});
  EXPECT_TRUE(control_->portraitControlView()->isHidden());
  list->setContentOffset({0, 0});
  EXPECT_FALSE(control_->portraitControlView()->isHidden());
  // A pan in a list is the list's.
  const double before = control_->sumTime();
  player_->handlePan(State::Began, {100, 200}, {500, 0});
  player_->handlePan(State::Changed, {100, 200}, {500, 0});
  EXPECT_EQ(control_->sumTime(), before);
  player_->handlePan(State::Ended, {100, 200}, {});

  player_->setStopWhileNotVisible(true);
  list->setContentOffset({0, 1000});
  EXPECT_FALSE(control_->portraitControlView()->isHidden());
}

}  // namespace
