/*
 * Drives the video page with a manual clock for the button's hiding, and with a demo clip in an
 * album folder of its own for playback. The fixture points the photo library at that folder and
 * takes it away again afterwards. The first test follows one page through a timeline of taps and
 * timer runs, the second plays a clip to its end and then destroys another page while it plays.
 */
#include "transfer/screens/picker/preview/QKImagePickerVideoView.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/refserver/RefDemoMedia.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"

namespace picker_video_page_test {

namespace fs = std::filesystem;

class QKImagePickerVideoViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MediaPlaybackManager::setAudioOutput("null");
    root_ = platform::AppDirectories::home() / "picker-video-page";
    fs::remove_all(root_);
    platform::PHPhotoLibrary::setAlbumFolder(root_);
    qktest::writeFile(root_ / "clip.mp4", qktest::refDemoVideo(1));
    QKImagePickerManager::defaultManager().setConfig(QKImagePickerConfig::defaultConfig());
  }
  void TearDown() override {
    // Pending work runs out while the album folder is still there; after that the library is
    // detached and the files go.
    qktest::pumpUntilIdle();
    platform::PHPhotoLibrary::setAlbumFolder(std::nullopt);
    fs::remove_all(root_);
  }
  std::shared_ptr<QKImagePickerVideoView> page() {
    auto made = std::make_shared<QKImagePickerVideoView>(platform::CGRect{0, 0, 375, 600});
    // The first layout runs the page's set-up, so it comes back with the button showing and the
    // hide timer already started.
    made->layoutIfNeeded();
    return made;
  }
  fs::path root_;
};

TEST_F(QKImagePickerVideoViewTest, TheButtonHidesThreeSecondsAfterItShowsAndATapBringsItBack) {
  // Made before the page, whose set-up starts the first timer.
  platform::ManualClock clock;
  auto video = page();
  std::vector<bool> told;
  video->setTapBlock([&](bool showing) { told.push_back(showing); });
  EXPECT_EQ(video->playButton()->frame(), (platform::CGRect{157.5, 270, 60, 60}));
  EXPECT_TRUE(video->isPlayButtonShowing());
  EXPECT_EQ(video->playButton()->imageForState(platform::UIControlStateNormal),
            QKImagePickerUtil::imageWithName("qk_image_picker_video_play"));
  clock.advanceSeconds(2.9);
  EXPECT_FALSE(video->playButton()->isHidden());
  // 2.9 s and 0.1 s make up the full three seconds.
  clock.advanceSeconds(0.1);
  EXPECT_TRUE(video->playButton()->isHidden());
  ASSERT_TRUE(qktest::fireGesture(video->tapRecognizer()));
  EXPECT_FALSE(video->playButton()->isHidden());
  // A tap again before the timer: hidden at once, and the old timer does nothing.
  clock.advanceSeconds(2);
  // The button came back at 3 s on the clock; these two taps at 5 s hide it and show it again.
  ASSERT_TRUE(qktest::fireGesture(video->tapRecognizer()));
  ASSERT_TRUE(qktest::fireGesture(video->tapRecognizer()));
  // At 7 s the timer from 3 s would have fired, at 6 s; the one from 5 s is due at 8 s.
  clock.advanceSeconds(2);
  EXPECT_FALSE(video->playButton()->isHidden()) << "the first timer was invalidated";
  clock.advanceSeconds(1);
  EXPECT_TRUE(video->playButton()->isHidden());
  // The showing done by the set-up is not in the list, because the block was set after page() had
  // laid out the view.
  EXPECT_EQ(told, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(QKImagePickerVideoViewTest, PlaysToTheEndAndAPageThatGoesStopsItsPlayback) {
  auto clip = platform::PHAsset::fetchAssetsWithLocalIdentifiers({"clip.mp4"}).at(0);
  auto video = page();
  video->setAsset(clip);
  // The player is put in the layer from the main queue, so the loop has to run before the button
  // has something to play.
  ASSERT_TRUE(qktest::pumpUntil([&] { return video->videoLayer()->player() != nullptr; }));
  ASSERT_TRUE(qktest::tap(video->playButton()));
  EXPECT_TRUE(video->isPlaying());
  EXPECT_EQ(video->playButton()->imageForState(platform::UIControlStateNormal),
            QKImagePickerUtil::imageWithName("qk_image_picker_video_pause"));
  auto player = video->videoLayer()->player();
  ASSERT_TRUE(qktest::pumpUntil([&] { return player->playbackManager()->renderedFrames() > 0; }));
  video->setBackgroundColor(platform::UIColor::blackColor());  // as the preview behind it
  EXPECT_EQ(platform::writeViewPNG(*video, ::testing::TempDir() + "/picker-video-page.png", 2),
            std::nullopt);
  // Nothing here stops the page; playing turns false through the end-of-play notification.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !video->isPlaying(); }, std::chrono::seconds(20)));
  EXPECT_EQ(video->playButton()->imageForState(platform::UIControlStateNormal),
            QKImagePickerUtil::imageWithName("qk_image_picker_video_play"));

  auto other = page();
  other->setAsset(clip);
  ASSERT_TRUE(qktest::pumpUntil([&] { return other->videoLayer()->player() != nullptr; }));
  other->setPlaying(true);
  // This reference keeps the player alive after the page, so that its rate can still be read.
  auto playing = other->videoLayer()->player();
  ASSERT_TRUE(qktest::pumpUntil([&] { return playing->rate() > 0; }));
  other.reset();
  EXPECT_EQ(playing->rate(), 0.0f);
}

}  // namespace picker_video_page_test
