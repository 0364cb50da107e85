#include "platform/media/MediaPlaybackManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGImage.h"
#include "platform/media/MediaPlayerController.h"
#include "platform/media/MediaTimeFormatter.h"
#include "platform/ui/UIScreen.h"
#include "testing/PictureBetweenBars.h"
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
  // Idle before the end, still playing: a queue kept busy frame after frame
  // runs to the end. (A loaded machine with two cores renders slowly enough
  // that the first idle moment may come late in the 3 s.)
  EXPECT_LT(manager_->currentTime(), manager_->totalTime()) << "from " << playing << " s";
}

// The names of mpv's threads in this process ("mpv/demux", "mpv/vo", ...).
std::vector<std::string> playerThreads() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.rfind("mpv/", 0) == 0) names.push_back(name);
  }
  return names;
}

// The app's screens outlive its main loop, their managers with them: a
// video still playing as the window closed ran its threads on through
// exit(), into what it destroyed.
TEST_F(MediaPlaybackManagerTest, EndingThePlayersEndsTheirThreads) {
  auto second = std::make_shared<MediaPlaybackManager>();
  manager_->setAssetURL(platform::NSURL::fileURLWithPath(demoVideoPath()));
  second->setAssetURL(platform::NSURL::fileURLWithPath(demoVideoPath()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager_->renderedFrames() > 0 && second->renderedFrames() > 0; }));
  ASSERT_FALSE(playerThreads().empty());
  MediaPlaybackManager::endPlayers();
  EXPECT_EQ(playerThreads(), std::vector<std::string>{});
  // A manager ended so plays again when asked to.
  const long frames = manager_->renderedFrames();
  manager_->prepareToPlay();
  EXPECT_TRUE(qktest::pumpUntil([&] { return manager_->renderedFrames() > frames; }));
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

// A display matrix with rows (a b), (c d), as a track header stores it.
qktest::RefDisplayMatrix displayMatrix(int a, int b, int c, int d) {
  return {a << 16, b << 16, 0, c << 16, d << 16, 0, 0, 0, 1 << 30};
}

struct Turn {
  const char* name;
  qktest::RefDisplayMatrix matrix;
  // What the probe reads from the file: its rotation (counterclockwise,
  // 0 to 360) and its pixels' aspect.
  double rotation;
  double pixelAspect;
  // The stored picture's quarter (0 top left, 1 top right, 2 bottom left,
  // 3 bottom right) shown top left, top right, bottom left, bottom right.
  int shown[4];
  // The shown picture's width over its height.
  double aspect;
};

// Every turn a phone writes; the stored picture is 320x240.
const Turn kTurns[] = {
    {"as stored", displayMatrix(1, 0, 0, 1), 0, 1, {0, 1, 2, 3}, 4.0 / 3},
    {"a quarter clockwise (a phone held upright)", displayMatrix(0, 1, -1, 0), 270, 1, {2, 0, 3, 1}, 3.0 / 4},
    {"half a turn", displayMatrix(-1, 0, 0, -1), 180, 1, {3, 2, 1, 0}, 4.0 / 3},
    {"a quarter counterclockwise", displayMatrix(0, -1, 1, 0), 90, 1, {1, 3, 0, 2}, 3.0 / 4},
    // Of a mirrored matrix the player reads the turn only: upright as the
    // probe's rotation says, not mirrored.
    {"a quarter clockwise, mirrored (a front camera)", displayMatrix(0, 1, 1, 0), 270, 1, {2, 0, 3, 1}, 3.0 / 4},
    // The scale makes the pixels half as wide, then the picture turns.
    {"a quarter clockwise, scaled", displayMatrix(0, 2, -1, 0), 270, 0.5, {2, 0, 3, 1}, 3.0 / 2},
};

std::string turnedVideoPath(size_t index) {
  const std::string file = ::testing::TempDir() + "/qk-media-turned-" + std::to_string(index) + ".mp4";
  std::ofstream(file, std::ios::binary) << qktest::refTurnedVideo(kTurns[index].matrix, 2);
  return file;
}

// A video whose display matrix turns it plays, its picture upright as the
// probe's rotation says, fitted by its turned size. (The renderer was handed
// the turned size over the picture as stored and aborted the process.)
TEST_F(MediaPlaybackManagerTest, TurnedVideosPlayUpright) {
  manager_->view()->setFrame({0, 0, 200, 200});
  for (size_t i = 0; i < std::size(kTurns); ++i) {
    const Turn& turn = kTurns[i];
    SCOPED_TRACE(turn.name);
    const std::string file = turnedVideoPath(i);
    const qktest::RefVideoProbe probe = qktest::refProbeVideo(file);
    ASSERT_EQ(probe.width, 320);
    EXPECT_NEAR(std::fmod(probe.rotation + 360, 360), turn.rotation, 0.01);
    EXPECT_NEAR(probe.pixelAspect, turn.pixelAspect, 0.01);

    const long before = manager_->renderedFrames();
    manager_->setAssetURL(platform::NSURL::fileURLWithPath(file));
    ASSERT_TRUE(qktest::pumpUntil([&] {
      const auto& image = manager_->view()->frameImage();
      if (manager_->renderedFrames() == before || !image) return false;
      const auto at = qktest::pictureBetweenBars(*image);
      return at.width() > 0 && at.height() > 0;
    }));
    manager_->pause();
    const auto image = manager_->view()->frameImage();
    const auto at = qktest::pictureBetweenBars(*image);
    EXPECT_NEAR(static_cast<double>(at.width()) / at.height(), turn.aspect, turn.aspect * 0.05)
        << at.width() << "x" << at.height();
    // Fitted: the longer side fills the frame.
    EXPECT_EQ(std::max(at.width(), at.height()), image->width());
    for (int corner = 0; corner < 4; ++corner) {
      const uint32_t colour = at.quarterColour(*image, corner);
      EXPECT_TRUE(near(colour, qktest::refQuarterColour(turn.shown[corner])))
          << "corner " << corner << ": " << std::hex << colour;
    }
    manager_->stop();
  }
}

// Whatever size the view has (none, a point, a line, odd, larger than any
// screen), every turned picture renders at a size the renderer takes, fitted
// or filling the view; the process goes on.
TEST_F(MediaPlaybackManagerTest, EveryViewSizeRendersTurnedPictures) {
  const double inf = std::numeric_limits<double>::infinity();
  const platform::CGSize sizes[] = {{0, 0},   {0.2, 0.2}, {1, 1},      {1, 700}, {700, 1},        {3, 5},
                                    {161, 121}, {375, 667}, {1000000, 2}, {inf, 2}, {std::nan(""), 50}};
  for (size_t i = 0; i < std::size(kTurns); ++i) {
    SCOPED_TRACE(kTurns[i].name);
    manager_->view()->setFrame({0, 0, 160, 120});
    manager_->setAssetURL(platform::NSURL::fileURLWithPath(turnedVideoPath(i)));
    ASSERT_TRUE(qktest::pumpUntil([&] { return manager_->isPreparedToPlay() && manager_->renderedFrames() > 0; }));
    manager_->pause();
    for (auto mode : {platform::MediaScalingMode::AspectFit, platform::MediaScalingMode::AspectFill}) {
      manager_->setScalingMode(mode);
      for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        manager_->view()->setFrame({0, 0, size.width, size.height});
        const long before = manager_->renderedFrames();
        manager_->redraw();
        EXPECT_EQ(manager_->renderedFrames(), before + 1);
        const auto& image = manager_->view()->frameImage();
        ASSERT_TRUE(image);
        EXPECT_GE(image->width(), 1);
        EXPECT_LE(image->width(), 8192);
        EXPECT_LE(image->height(), 8192);
      }
    }
    manager_->stop();
  }
}

TEST(MediaTimeFormatterTest, SecondsAsThePlayerShowsThem) {
  const std::pair<double, const char*> cases[] = {
      {0, "00:00"}, {12.9, "00:12"}, {59, "00:59"}, {60, "01:00"}, {3599, "59:59"}, {3600, "01:00:00"}, {36000, "10:00:00"}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(platform::mediaConvertTimeSecond(static_cast<long>(seconds)), text) << seconds;
  }
}

}  // namespace
