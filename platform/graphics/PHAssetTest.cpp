/*
 * Checks how a single asset is found by id or old-style address, and how its bytes are copied and
 * read. The fixture writes a fresh set of files into the library's current album folder for each
 * test, and the tests look them up by name. The files hold plain words instead of media, so the
 * kinds expected here can come from the file names alone.
 */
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
    // Empties the folder the library itself reports, as no separate one is set here.
    fs::remove_all(album());
    fs::create_directories(album());
    qktest::writeFile(album() / "IMG_0007.HEIC", "live picture");
    // The same stem, IMG_0007, makes this video the second half of the picture above.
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
  // The five bytes of the word "still".
  EXPECT_EQ(asset->size(), 5);
  // An id without a file, no id at all, a plain path, and an escaped ..%2F.. that reads as dot-dot
  // steps each give null.
  for (const char* address : {"assets-library://asset/asset.JPG?id=IMG_0009&ext=JPG",
                              "assets-library://asset/asset.JPG?ext=JPG", "/tmp/IMG_0008.JPG",
                              "assets-library://asset/asset.JPG?id=..%2F..&ext=JPG"}) {
    EXPECT_FALSE(PHAsset::assetForURL(address)) << address;
  }
}

TEST_F(PHAssetTest, WritesItsDataToAPath) {
  auto asset = PHAsset::fetchAssetsWithLocalIdentifiers({"CLIP_1.MP4"}).at(0);
  const fs::path target = fs::path(::testing::TempDir()) / "phasset-export.mp4";
  // The old content is 21 bytes and the new 7, so a write that didn't cut the file would leave a
  // tail behind.
  qktest::writeFile(target, "an older, longer copy");
  ASSERT_TRUE(asset->writeDataToPath(target));
  EXPECT_EQ(qktest::readFile(target), "a video");
  fs::remove(target);
  // The absent parent folder is not created; the write reports false.
  EXPECT_FALSE(asset->writeDataToPath(album() / "missing-folder" / "x.mp4"));
}

TEST_F(PHAssetTest, ReadsItsDataInPiecesAndTellsAFailureFromTheEnd) {
  auto asset = PHAsset::fetchAssetsWithLocalIdentifiers({"CLIP_1.MP4"}).at(0);
  struct Case {
    int64_t offset;
    size_t length;
    std::string read;
  };
  // The file has 7 bytes: 100 asked from offset 3 give the 4 that are left, and reading at 7 or
  // past it gives 0.
  for (const Case& c : {Case{0, 3, "a v"}, Case{3, 100, "ideo"}, Case{7, 4, ""}, Case{50, 4, ""}}) {
    SCOPED_TRACE(c.offset);
    std::string buffer(c.length, '\0');
    platform::Error error;
    const size_t count =
        asset->getBytes(reinterpret_cast<uint8_t*>(buffer.data()), c.offset, c.length, &error);
    EXPECT_EQ(buffer.substr(0, count), c.read);
    EXPECT_EQ(error, platform::Error{}) << "the end is no failure";
  }
  // The asset object outlives its file. Its read then returns 0 just as at the end, so the error
  // is what tells the two apart.
  fs::remove(album() / "CLIP_1.MP4");
  uint8_t byte = 0;
  platform::Error error;
  EXPECT_EQ(asset->getBytes(&byte, 0, 1, &error), 0u);
  EXPECT_NE(error.code, 0) << "a file gone is a failure";
}

}  // namespace photo_asset_test
