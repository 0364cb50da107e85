#include "platform/media/MediaPlaybackManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGImage.h"
#include "platform/media/MediaPlayerController.h"
#include "platform/media/MediaTimeFormatter.h"
#include "platform/ui/UIScreen.h"
#include "testing/RunLoop.h"
#include "testing/refserver/RefDemoMedia.h"

namespace {

using platform::MediaLoadState;
using platform::MediaPlaybackManager;
using platform::MediaPlaybackState;

// The demo video, made once for the whole binary, in a file of its own.
const std::string& demoVideoPath() {
  static const std::string path = [] {
    const std::string bytes = qktest::refDemoVideo(3);
    const std::string file = ::testing::TempDir() + "/qk-media-test.mp4";
    std::ofstream(file, std::ios::binary) << bytes;
    return bytes.empty() ? std::string() : file;
  }();
  return path;
}

// The colour of the frame's top-left corner, where no digit is drawn.
uint32_t cornerColour(const MediaPlaybackManager& manager) {
  const auto& image = manager.view()->frameImage();
  return image ? image->pixelAt(4, 4) & 0xFFFFFF : 0;
}

bool near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int x = static_cast<int>((a >> shift) & 0xFF);
    const int y = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(x - y) > 40) return false;
  }
  return true;
}

class MediaPlaybackManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MediaPlaybackManager::setAudioOutput("null");
    ASSERT_FALSE(demoVideoPath().empty()) << "no H.264 or AAC encoder";
    manager_ = std::make_shared<MediaPlaybackManager>();
    manager_->view()->setFrame({0, 0, 160, 120});
    manager_->playerPlayStateChanged = [this](MediaPlaybackManager&, MediaPlaybackState state) {
      states_ += std::to_string(static_cast<int>(state));
    };
  }

  std::shared_ptr<MediaPlaybackManager> manager_;
  std::string states_;
};

TEST_F(MediaPlaybackManagerTest, PlaysAFileFrameByFrameToItsEnd) {
  manager_->setAssetURL(platform::NSURL::fileURLWithPath(demoVideoPath()));
  EXPECT_EQ(manager_->loadState(), MediaLoadState::Prepare);
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager_->playState() == MediaPlaybackState::Playing; }));
  ASSERT_TRUE(qktest::pumpUntil([&] { return near(cornerColour(*manager_), qktest::refDemoVideoColour(0)); }));
  EXPECT_NEAR(manager_->totalTime(), 3.0, 0.2);
  // The seconds follow one another in the picture.
  ASSERT_TRUE(qktest::pumpUntil([&] { return near(cornerColour(*manager_), qktest::refDemoVideoColour(1)); }));
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager_->playState() == MediaPlaybackState::Stopped; }));
  EXPECT_EQ(states_, "14");
  EXPECT_GT(manager_->renderedFrames(), 10);
  // Rendered at the view's pixel size.
  EXPECT_EQ(manager_->view()->frameImage()->width(),
            static_cast<int>(160 * platform::UIScreen::mainScreen().scale()));
}

// The frames come on the main queue, which goes idle between them while a
// video plays: the window is drawn and touches are taken. (A render that
// waited for each frame's time kept the queue busy to the video's end, the
// loading spinner drawn the whole time.)
TEST_F(MediaPlaybackManagerTest, TheMainQueueGoesIdleBetweenFrames) {
  manager_->view()->setFrame({0, 0, 375, 667});  // a phone's screen, as the player fills it
  manager_->setAssetURL(platform::NSURL::fileURLWithPath(demoVideoPath()));
  // The fitted picture's left edge halfway down (bars above and below it).
  const auto shown = [&] {
    const auto& image = manager_->view()->frameImage();
    return image ? image->pixelAt(6, image->height() / 2) & 0xFFFFFF : 0;
  };
  ASSERT_TRUE(qktest::pumpUntil([&] { return near(shown(), qktest::refDemoVideoColour(0)); }));
  const double playing = manager_->currentTime();
  platform::MainQueue::shared().runUntilIdle();
  EXPECT_EQ(manager_->playState(), MediaPlaybackState::Playing);
  // Idle long before the end, however slowly a loaded machine plays it.
  EXPECT_LT(manager_->currentTime(), manager_->totalTime() - 0.5) << "from " << playing << " s";
}

TEST_F(MediaPlaybackManagerTest, PausesSeeksAndReplays) {
  manager_->setAssetURL(platform::NSURL::fileURLWithPath(demoVideoPath()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager_->isPreparedToPlay(); }));
  manager_->pause();
  EXPECT_EQ(manager_->playState(), MediaPlaybackState::Paused);
  int finished = -1;
  manager_->seekToTime(2.5, [&](bool done) { finished = done; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return finished != -1; }));
  EXPECT_EQ(finished, 1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return near(cornerColour(*manager_), qktest::refDemoVideoColour(2)); }));
  EXPECT_NEAR(manager_->currentTime(), 2.5, 0.3);
  manager_->replay();
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager_->playState() == MediaPlaybackState::Playing; }));
  EXPECT_LT(manager_->currentTime(), 2.0);
}

// A damaged file, an address of another kind and a missing file end in the
// failed state, never a crash; reload tries again.
TEST_F(MediaPlaybackManagerTest, WhatCannotPlayFails) {
  const std::string damaged = ::testing::TempDir() + "/qk-media-damaged.mp4";
  std::ofstream(damaged, std::ios::binary) << std::string(4096, '\x17');
  for (const std::string& address : {std::string("file://") + damaged, std::string("ftp://127.0.0.1/a.mp4"),
                                    std::string("file:///nonexistent/none.mp4")}) {
    SCOPED_TRACE(address);
    manager_->setAssetURL(platform::NSURL::URLWithString(address));
    ASSERT_TRUE(qktest::pumpUntil([&] { return manager_->playState() == MediaPlaybackState::Failed; }));
    manager_->stop();
  }
  int finished = -1;
  manager_->seekToTime(1, [&](bool done) { finished = done; });
  EXPECT_EQ(finished, 0);
  manager_->setAssetURL(platform::NSURL::fileURLWithPath(demoVideoPath()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager_->playState() == MediaPlaybackState::Playing; }));
}

// Where no sound device opens (here a device that does not exist), a sound
// plays on without sound rather than failing: its time goes on.
TEST_F(MediaPlaybackManagerTest, ASoundPlaysOnWhereTheSoundDeviceDoesNotOpen) {
  const std::string bytes = qktest::refDemoSound(2);
  ASSERT_FALSE(bytes.empty()) << "no MP3 encoder";
  const std::string sound = ::testing::TempDir() + "/qk-media-test.mp3";
  std::ofstream(sound, std::ios::binary) << bytes;
  MediaPlaybackManager::setAudioOutput("alsa", "alsa/qk-no-such-device");
  auto manager = std::make_shared<MediaPlaybackManager>();
  std::string states;
  manager->playerPlayStateChanged = [&](MediaPlaybackManager&, MediaPlaybackState state) {
    states += std::to_string(static_cast<int>(state));
  };
  manager->setAssetURL(platform::NSURL::fileURLWithPath(sound));  // mpv starts here
  MediaPlaybackManager::setAudioOutput("null");
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return manager->currentTime() > 0.3 || manager->playState() == MediaPlaybackState::Failed;
  }));
  EXPECT_EQ(manager->playState(), MediaPlaybackState::Playing) << states;
  EXPECT_NEAR(manager->totalTime(), 2.0, 0.2);
}

TEST(MediaTimeFormatterTest, SecondsAsThePlayerShowsThem) {
  const std::pair<double, const char*> cases[] = {
      {0, "00:00"}, {12.9, "00:12"}, {59, "00:59"}, {60, "01:00"}, {3599, "59:59"}, {3600, "01:00:00"}, {36000, "10:00:00"}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(platform::mediaConvertTimeSecond(static_cast<long>(seconds)), text) << seconds;
  }
}

}  // namespace
