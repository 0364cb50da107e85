#include "platform/graphics/PHAsset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/graphics/PHPhotoLibrary.h"
#include "testing/Files.h"

namespace photo_asset_test {

namespace fs = std::filesystem;
using platform::PHAsset;
using platform::PHAssetMediaType;

class PHAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(album());
    fs::create_directories(album());
    qktest::writeFile(album() / "IMG_0007.HEIC", "live picture");
    qktest::writeFile(album() / "IMG_0007.MOV", "live video");
    qktest::writeFile(album() / "IMG_0008.JPG", "still");
    qktest::writeFile(album() / "CLIP_1.MP4", "a video");
    qktest::writeFile(album() / "notes.txt", "no asset");
  }
  void TearDown() override { fs::remove_all(album()); }
  static fs::path album() { return platform::PHPhotoLibrary::albumFolder(); }
};

TEST_F(PHAssetTest, FilesOfTheAlbumAreAssetsOfTheirKind) {
  struct Case {
    const char* identifier;
    bool found;
    PHAssetMediaType type;
    uint64_t subtypes;
    bool paired;
  };
  const Case cases[] = {
      {"IMG_0007.HEIC", true, PHAssetMediaType::kImage, platform::kPHAssetMediaSubtypePhotoLive, true},
      {"IMG_0008.JPG", true, PHAssetMediaType::kImage, 0, false},
      {"CLIP_1.MP4", true, PHAssetMediaType::kVideo, 0, false},
      // A live photo's video is part of its picture.
      {"IMG_0007.MOV", false, {}, 0, false},
      {"notes.txt", false, {}, 0, false},
      {"../PhotoLibrary/IMG_0008.JPG", false, {}, 0, false},
      {"", false, {}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    auto found = PHAsset::fetchAssetsWithLocalIdentifiers({c.identifier});
    ASSERT_EQ(found.size(), c.found ? 1u : 0u);
    if (!c.found) continue;
    EXPECT_EQ(found[0]->localIdentifier(), c.identifier);
    EXPECT_EQ(found[0]->mediaType(), c.type);
    EXPECT_EQ(found[0]->mediaSubtypes(), c.subtypes);
    EXPECT_EQ(found[0]->pairedVideo().has_value(), c.paired);
  }
}

TEST_F(PHAssetTest, OldAddressesNameTheSameFiles) {
  auto asset = PHAsset::assetForURL("assets-library://asset/asset.JPG?id=IMG_0008&ext=JPG");
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->size(), 5);
  for (const char* address : {"assets-library://asset/asset.JPG?id=IMG_0009&ext=JPG",
                              "assets-library://asset/asset.JPG?ext=JPG", "/tmp/IMG_0008.JPG",
                              "assets-library://asset/asset.JPG?id=..%2F..&ext=JPG"}) {
    EXPECT_FALSE(PHAsset::assetForURL(address)) << address;
  }
}

TEST_F(PHAssetTest, WritesItsDataToAPath) {
  auto asset = PHAsset::fetchAssetsWithLocalIdentifiers({"CLIP_1.MP4"}).at(0);
  const fs::path target = fs::temp_directory_path() / "phasset-export.mp4";
  qktest::writeFile(target, "an older, longer copy");
  ASSERT_TRUE(asset->writeDataToPath(target));
  EXPECT_EQ(qktest::readFile(target), "a video");
  fs::remove(target);
  EXPECT_FALSE(asset->writeDataToPath(album() / "missing-folder" / "x.mp4"));
}

}  // namespace photo_asset_test
