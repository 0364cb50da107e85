#include "transfer/screens/picker/preview/QKImagePickerPhotoView.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/AppDirectories.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/graphics/UIGraphics.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/refserver/RefDemoMedia.h"
#include "testing/refserver/RefPictures.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"

namespace picker_photo_page_test {

namespace fs = std::filesystem;

class QKImagePickerPhotoViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MediaPlaybackManager::setAudioOutput("null");
    root_ = platform::AppDirectories::home() / "picker-photo-page";
    fs::remove_all(root_);
    platform::PHPhotoLibrary::setAlbumFolder(root_);
    qktest::writeFile(root_ / "wide.jpg", qktest::refDemoJPEG(800, 400, 0xFF0000, 0xFFFFFF));
    qktest::writeFile(root_ / "tall.jpg", qktest::refDemoJPEG(200, 800, 0x0000FF, 0xFFFFFF));
    qktest::writeFile(root_ / "live.jpg", qktest::refDemoJPEG(300, 400, 0x00FF00, 0xFFFFFF));
    qktest::writeFile(root_ / "live.mov", qktest::refDemoVideo(1));
    QKImagePickerManager::defaultManager().setConfig(QKImagePickerConfig::defaultConfig());
    page_ = std::make_shared<QKImagePickerPhotoView>(platform::CGRect{0, 0, 375, 667});
    page_->layoutIfNeeded();
  }
  void TearDown() override {
    page_.reset();
    qktest::pumpUntilIdle();
    platform::PHPhotoLibrary::setAlbumFolder(std::nullopt);
    fs::remove_all(root_);
  }
  static platform::ObjectPtr asset(const std::string& id) {
    return platform::PHAsset::fetchAssetsWithLocalIdentifiers({id}).at(0);
  }
  fs::path root_;
  std::shared_ptr<QKImagePickerPhotoView> page_;
};

TEST_F(QKImagePickerPhotoViewTest, APictureFitsTheWidthAndATallOneScrolls) {
  struct Case {
    platform::CGSize image;
    platform::CGRect container;
    bool bounces;
  };
  const Case cases[] = {
      {{400, 200}, {0, 240, 375, 187}, false},  // centred
      {{200, 800}, {0, 0, 375, 1500}, true},    // taller than the page
      {{375, 668}, {0, 0, 375, 667}, false},    // one point over: fits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image.description());
    page_->showImage(
        platform::UIGraphicsImageWithDrawing(c.image, true, 1, [](platform::CGContext&) {}));
    EXPECT_EQ(page_->imageContainerView()->frame(), c.container);
    EXPECT_EQ(page_->contentSize().height, std::max<double>(c.container.height(), 667));
    EXPECT_EQ(page_->imageView()->frame(), page_->imageContainerView()->bounds());
  }
  EXPECT_EQ(page_->cloudImageView()->frame(), (platform::CGRect{16, 50, 42, 28}));
}

TEST_F(QKImagePickerPhotoViewTest, ADoubleTapZoomsToTheMostAndBack) {
  page_->showImage(
      platform::UIGraphicsImageWithDrawing({400, 200}, true, 1, [](platform::CGContext&) {}));
  page_->handleDoubleTapGestrue({100, 50});
  EXPECT_DOUBLE_EQ(page_->zoomScale(), QKImagePickerPhotoView::kMaximumZoom);
  page_->handleDoubleTapGestrue({100, 50});
  EXPECT_DOUBLE_EQ(page_->zoomScale(), 1.0);
  page_->setZoomScale(4.0);
  EXPECT_LE(page_->zoomScale(), QKImagePickerPhotoView::kMaximumZoom);
  std::vector<bool> told;
  page_->setTapBlock([&](bool show) { told.push_back(show); });
  page_->setShowMenu(!page_->showMenu());
  EXPECT_EQ(told, (std::vector<bool>{false}));
  // Clicked in the window, one tap toggles the bars only after the wait for
  // a second, which would zoom instead.
  EXPECT_TRUE(page_->singleTap()->requiresFailureOf(*page_->doubleTap()));
  EXPECT_FALSE(page_->doubleTap()->requiresFailureOf(*page_->singleTap()));
}

TEST_F(QKImagePickerPhotoViewTest, OnlyTheAssetShownNowGetsItsPictureAndALivePhotoPlaysItsVideo) {
  page_->setAsset(asset("wide.jpg"));
  page_->setAsset(asset("live.jpg"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return page_->imageView()->image() != nullptr; }));
  qktest::pumpUntilIdle();
  const auto size = page_->imageView()->image()->size();
  EXPECT_LT(size.width, size.height) << "the first asset's late picture never lands";
  ASSERT_FALSE(page_->liveButton()->isHidden());

  ASSERT_TRUE(qktest::tap(page_->liveButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !page_->livePhotoView()->isHidden(); }));
  EXPECT_TRUE(page_->imageView()->isHidden());
  EXPECT_FALSE(page_->liveButton()->isEnabled());
  auto player = page_->livePhotoView()->playerLayer()->player();
  ASSERT_TRUE(player);
  ASSERT_TRUE(qktest::pumpUntil([&] { return player->playbackManager()->renderedFrames() > 0; }));
  ASSERT_TRUE(qktest::pumpUntil([&] { return page_->livePhotoView()->isHidden(); },
                                std::chrono::seconds(20)));
  EXPECT_FALSE(page_->imageView()->isHidden());
  EXPECT_TRUE(page_->liveButton()->isEnabled());

  page_->setAsset(asset("wide.jpg"));
  EXPECT_TRUE(page_->liveButton()->isHidden());
}

}  // namespace picker_photo_page_test
