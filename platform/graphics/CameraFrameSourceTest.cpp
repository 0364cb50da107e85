/*
 * Runs a camera source from picture files, a folder, the pattern and unreadable settings, and
 * checks which frames reach the handler. The fixture writes small one-colour PNG files of
 * different widths into a folder of its own, so a width or a centre colour tells which picture
 * came. Feeding goes through the main queue, so tests pump the run loop after a start, and a
 * manual clock moves them from one picture to the next.
 */
#include "platform/graphics/CameraFrameSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/AVCaptureSession.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageCodecs.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"

namespace camera_frame_source_test {

namespace fs = std::filesystem;

std::string filledPNG(int width, int height, double red, double green, double blue) {
  auto context = platform::CGBitmapContextCreate(width, height);
  context->setFillColor(platform::UIColor::colorWithRed(red, green, blue, 1));
  context->fillRect({0, 0, double(width), double(height)});
  const auto png =
      platform::imagecodecs::encodePNG(*platform::CGBitmapContextCreateImage(*context));
  return std::string(png.begin(), png.end());
}

class CameraFrameSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and the test's name keep tests from sharing a folder; what an earlier run with the
    // same seed left there is removed below.
    folder_ = fs::path(::testing::TempDir()) /
              ("fed-frames-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    // Shared ownership is needed: a start takes a weak pointer to the source itself.
    source_ = std::make_shared<platform::CameraFrameSource>();
  }
  void TearDown() override {
    // The handler from start() captures the fixture, so it must not be called after the test.
    source_->stopRunning();
    // The setting is shared by the whole process and would reach the next test.
    platform::CameraFrameSource::setFedFrames(std::nullopt);
    fs::remove_all(folder_);
  }
  // Records the width and the centre's red and blue of each frame.
  void start() {
    source_->startRunningWithHandler([this](const platform::CGImage& frame) {
      widths_.push_back(frame.width());
      reds_.push_back(frame.colorAt(frame.width() / 2, frame.height() / 2).red());
      blues_.push_back(frame.colorAt(frame.width() / 2, frame.height() / 2).blue());
    });
  }
  fs::path folder_;
  std::shared_ptr<platform::CameraFrameSource> source_;
  std::vector<int> widths_;
  std::vector<double> reds_;
  std::vector<double> blues_;
};

TEST_F(CameraFrameSourceTest,
       APictureIsShownOnceAfterTheStartAndASessionShowsItInPlaceOfTheTestCard) {
  qktest::writeFile(folder_ / "red.png", filledPNG(120, 90, 1, 0, 0));
  platform::CameraFrameSource::setFedFrames((folder_ / "red.png").string());
  auto camera = std::make_shared<platform::AVCaptureDevice>(
      "fed", platform::AVCaptureDevicePosition::kBack, platform::AVCaptureDevice::Abilities{});
  auto session = std::make_shared<platform::AVCaptureSession>();
  session->addInput(platform::AVCaptureDeviceInput::deviceInputWithDevice(camera));
  session->startRunning();
  EXPECT_EQ(session->currentFrame()->width(), 640) << "the test card until the first picture comes";
  // The source queues its first picture instead of handing it over within the start, hence the
  // wait.
  ASSERT_TRUE(qktest::pumpUntil([&] { return session->currentFrame()->width() == 120; }));
  EXPECT_GT(session->currentFrame()->colorAt(60, 45).red(), 0.9);
  session->stopRunning();

  // A still picture is fed once, not again and again.
  start();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !widths_.empty(); }));
  qktest::pumpUntilIdle();
  EXPECT_EQ(widths_, std::vector<int>{120});
}

TEST_F(CameraFrameSourceTest, AFolderShowsItsPicturesInNameOrderRoundAndRound) {
  // Written in the opposite order to their names, so that the order of writing is not what passes
  // the test.
  qktest::writeFile(folder_ / "b blue.png", filledPNG(30, 20, 0, 0, 1));
  qktest::writeFile(folder_ / "a red.png", filledPNG(40, 20, 1, 0, 0));
  qktest::writeFile(folder_ / "notes.txt", "not a picture");
  platform::CameraFrameSource::setFedFrames(folder_.string());
  // Time moves only when the test says so, so the number of pictures is exact.
  platform::ManualClock clock;
  start();
  qktest::pumpUntilIdle();
  clock.advanceSeconds(1);
  clock.advanceSeconds(1);
  // The red one at the start, the blue one after a second, the red one again after two. The text
  // file takes no turn.
  EXPECT_EQ(widths_, (std::vector<int>{40, 30, 40}));
  ASSERT_EQ(reds_.size(), 3u);
  EXPECT_GT(reds_[0], 0.9);
  EXPECT_GT(blues_[1], 0.9);
  // Stopped, no picture comes any more; nor does the one due of a start
  // stopped at once.
  source_->stopRunning();
  // This start queues a first picture, and the stop comes before the queue runs. The block then
  // carries an old generation.
  start();
  source_->stopRunning();
  qktest::pumpUntilIdle();
  clock.advanceSeconds(3);
  EXPECT_EQ(widths_.size(), 3u);
}

TEST_F(CameraFrameSourceTest, ThePatternMoves) {
  platform::CameraFrameSource::setFedFrames("pattern");
  platform::ManualClock clock;
  std::vector<std::vector<uint8_t>> frames;
  source_->startRunningWithHandler([&](const platform::CGImage& frame) {
    frames.push_back(platform::imagecodecs::encodePNG(frame));
  });
  qktest::pumpUntilIdle();
  // One pattern interval, so exactly frames 0 and 1: the bands have moved by 10 and the disc by
  // 12.
  clock.advanceSeconds(0.1);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_NE(frames[0], frames[1]);
}

TEST_F(CameraFrameSourceTest, WhatCannotBeReadFeedsNothing) {
  qktest::writeFile(folder_ / "notes.txt", "not a picture");
  fs::create_directories(folder_ / "empty");
  // A missing file, a file that is no picture, a folder without files and an empty setting. Each
  // must leave the handler uncalled.
  for (const std::string& setting :
       {(folder_ / "missing.png").string(), (folder_ / "notes.txt").string(),
        (folder_ / "empty").string(), std::string()}) {
    SCOPED_TRACE(setting);
    platform::CameraFrameSource::setFedFrames(setting);
    start();
    qktest::pumpUntilIdle();
    EXPECT_TRUE(widths_.empty());
    source_->stopRunning();
  }
  // A test's own frames still come.
  start();
  auto picture = platform::imagecodecs::decode([] {
    const std::string png = filledPNG(10, 10, 0, 0, 1);
    return std::vector<uint8_t>(png.begin(), png.end());
  }());
  // Goes straight to the handler without the queue, so the width is there with no pumping.
  source_->feedFrame(picture.image);
  EXPECT_EQ(widths_, std::vector<int>{10});
}

}  // namespace camera_frame_source_test
