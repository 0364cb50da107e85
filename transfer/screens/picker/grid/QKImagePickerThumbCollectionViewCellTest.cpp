/*
 * Checks one thumbnail cell against a small album written to disk, so that real pictures are
 * decoded and arrive through the run loop. Each test feeds the fixture's cell through
 * updateCellWithObj or taps its mark, then reads the result back from its views. The album folder
 * and the picker configuration are shared by the process, so they are set before each test, and
 * the folder is released after it.
 */
#include "transfer/screens/picker/grid/QKImagePickerThumbCollectionViewCell.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/AppDirectories.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/ui/CAKeyframeAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/refserver/RefDemoMedia.h"
#include "testing/refserver/RefPictures.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"

namespace picker_cell_test {

namespace fs = std::filesystem;

class QKImagePickerThumbCollectionViewCellTest : public ::testing::Test {
 protected:
  // The two wide and tall pictures have opposite shapes, 400 by 100 and 100 by 400, so a test can
  // tell from the image size alone which one landed.
  void SetUp() override {
    root_ = platform::AppDirectories::home() / "picker-cells";
    fs::remove_all(root_);
    platform::PHPhotoLibrary::setAlbumFolder(root_);
    qktest::writeFile(root_ / "wide.jpg", qktest::refDemoJPEG(400, 100, 0xFF0000, 0xFFFFFF));
    qktest::writeFile(root_ / "tall.jpg", qktest::refDemoJPEG(100, 400, 0x0000FF, 0xFFFFFF));
    qktest::writeFile(root_ / "live.jpg", qktest::refDemoJPEG(40, 30, 0x00FF00, 0xFFFFFF));
    // Shares its stem with live.jpg, which makes the two a live photo in the marks test. The
    // content is plain text, as no test here plays it.
    qktest::writeFile(root_ / "live.mov", "paired");
    qktest::writeFile(root_ / "clip.mp4", qktest::refDemoVideo(2));
    QKImagePickerManager::defaultManager().setConfig(QKImagePickerConfig::defaultConfig());
    cell_ = std::make_shared<QKImagePickerThumbCollectionViewCell>(
        platform::CGRect{{0, 0}, QKImagePickerThumbCollectionViewCell::sizeForCell()});
    cell_->layoutIfNeeded();
  }
  // The order matters: the cell goes first, then pending work is drained while the files still
  // exist, and only then are the folder setting and the files removed.
  void TearDown() override {
    cell_.reset();
    qktest::pumpUntilIdle();
    platform::PHPhotoLibrary::setAlbumFolder(std::nullopt);
    fs::remove_all(root_);
  }
  static platform::ObjectPtr asset(const std::string& id) {
    return platform::PHAsset::fetchAssetsWithLocalIdentifiers({id}).at(0);
  }
  // Needs the picture as well as the identifier, because the cell names its asset as soon as the
  // thumbnail is asked for.
  bool shows(const std::string& id) {
    auto shown = std::dynamic_pointer_cast<platform::PHAsset>(cell_->shownAsset());
    return shown && shown->localIdentifier() == id && cell_->imageView()->image();
  }

  fs::path root_;
  std::shared_ptr<QKImagePickerThumbCollectionViewCell> cell_;
};

TEST_F(QKImagePickerThumbCollectionViewCellTest, AReusedCellShowsOnlyItsNewAssetsPicture) {
  cell_->updateCellWithObj(asset("wide.jpg"));
  // Reused before the first picture came: that one must never land here.
  cell_->prepareForReuse();
  cell_->updateCellWithObj(asset("tall.jpg"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return shows("tall.jpg"); }));
  // Keeps pumping after the right picture is there, so that a late answer for wide.jpg would still
  // land and fail the shape check below.
  qktest::pumpUntilIdle();
  const auto size = cell_->imageView()->image()->size();
  EXPECT_GT(size.height, size.width);
  // Decoded at the size shown, in pixels.
  EXPECT_LE(
      size.height,
      QKImagePickerManager::pixelSize(QKImagePickerThumbCollectionViewCell::sizeForCell()).height);
}

TEST_F(QKImagePickerThumbCollectionViewCellTest, MarksFollowTheAssetsKind) {
  struct Case {
    const char* id;
    bool videoMarks;
    bool liveMark;
  };
  const Case cases[] = {
      {"wide.jpg", false, false},
      {"live.jpg", false, true},
      {"clip.mp4", true, false},
  };
  // One cell runs through all the kinds in turn, so a mark left over from the asset before fails
  // too: the live mark must be gone again when the clip comes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    cell_->prepareForReuse();
    cell_->updateCellWithObj(asset(c.id));
    ASSERT_TRUE(qktest::pumpUntil([&] { return shows(c.id); }));
    EXPECT_EQ(cell_->isPhoto(), !c.videoMarks);
    EXPECT_EQ(cell_->videoIconImageView()->isHidden(), !c.videoMarks);
    EXPECT_EQ(cell_->videoDurationLabel()->isHidden(), !c.videoMarks);
    EXPECT_EQ(cell_->livePhotoImageView()->isHidden(), !c.liveMark);
    if (c.videoMarks) {
      auto clip = std::dynamic_pointer_cast<platform::PHAsset>(asset(c.id));
      EXPECT_NEAR(clip->duration(), 2.0, 0.2);
      // Compared with the clip's own duration, which may be up to 0.2 seconds off the nominal two.
      EXPECT_EQ(cell_->videoDurationLabel()->text(),
                QKImagePickerUtil::formatedDurationStringWithDuration(clip->duration()));
    }
  }
}

TEST_F(QKImagePickerThumbCollectionViewCellTest, TickingBouncesAndDimsClearingDoesNeither) {
  std::vector<bool> told;
  cell_->setSelectImageBlock([&](bool on) { told.push_back(on); });
  ASSERT_TRUE(qktest::tap(cell_->checkedButton()));
  auto bounce = std::dynamic_pointer_cast<platform::CAKeyframeAnimation>(
      cell_->checkedButton()->layer().animationForKey("transform"));
  ASSERT_TRUE(bounce);
  EXPECT_EQ(bounce->values(), (std::vector<double>{0.7, 1.2, 0.8, 1.0}));
  EXPECT_DOUBLE_EQ(bounce->duration(), 0.3);
  EXPECT_DOUBLE_EQ(cell_->imageView()->alpha(), 0.5);
  // Drops the first bounce, so that an animation found after the second tap could only come from
  // clearing the mark.
  cell_->checkedButton()->layer().removeAllAnimations();
  ASSERT_TRUE(qktest::tap(cell_->checkedButton()));
  EXPECT_FALSE(cell_->checkedButton()->layer().animationForKey("transform"));
  EXPECT_DOUBLE_EQ(cell_->imageView()->alpha(), 1.0);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace picker_cell_test
