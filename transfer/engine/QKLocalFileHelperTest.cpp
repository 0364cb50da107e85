/*
 * Checks how the forms of an upload source are looked up, re-rooted and stripped of their prefix,
 * using real files below the app's home and album folders. The fixture holds just the paths; a
 * test writes the files it needs, and the teardown deletes them and restores the default address
 * lookup. Most expectations sit in tables whose rows print their source on failure.
 */
#include "transfer/engine/QKLocalFileHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "testing/Files.h"

namespace local_file_helper_test {

namespace fs = std::filesystem;

// Expected paths are built from the current home, so the tables hold wherever that folder lies.
std::string home(const std::string& relative) {
  return (platform::AppDirectories::home() / relative).string();
}

class QKLocalFileHelperTest : public testing::Test {
 protected:
  // The lookup is process-wide and would otherwise outlive the test. The removals take an error
  // code because some tests write neither file, and a missing one must not throw.
  void TearDown() override {
    QKLocalFileHelper::setAssetAddressLookup(nullptr);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    fs::remove(photo_, ignored);
  }

  fs::path folder_ = platform::AppDirectories::home() / "local-file-helper";
  fs::path photo_ = platform::PHPhotoLibrary::albumFolder() / "IMG_0001.PNG";
};

TEST_F(QKLocalFileHelperTest, EachFormOfSourceIsLookedUpWhereItLives) {
  const std::string file = (folder_ / "a.txt").string();
  qktest::writeFile(file, "x");
  // The album's identifier is the file's name, so this write makes IMG_0001.PNG known while
  // IMG_0002.PNG stays unknown. The content need not be a real image.
  qktest::writeFile(photo_, "jpeg");
  // Answers from the address text alone: "id=known" is found and "id=deleted" is not, whatever the
  // album holds.
  QKLocalFileHelper::setAssetAddressLookup(
      [](const std::string& address) { return address.find("id=known") != std::string::npos; });

  struct Case {
    std::optional<std::string> source;
    bool exists;
  };
  // The bare identifier prefix is false because nothing follows it; the empty and missing sources
  // are false before a lookup is tried.
  for (const Case& c : std::vector<Case>{
           {file, true},
           {(folder_ / "gone.txt").string(), false},
           {"cameraImage:" + file, true},
           {"cameraImage:" + (folder_ / "gone.jpg").string(), false},
           {"kVantorDoredaLocalIdentifier:IMG_0001.PNG", true},
           {"kVantorDoredaLocalIdentifier:IMG_0002.PNG", false},
           {"kVantorDoredaLocalIdentifier:", false},
           {"assets-library://asset/asset.JPG?id=known&ext=JPG", true},
           {"assets-library://asset/asset.JPG?id=deleted&ext=JPG", false},
           {"", false},
           {std::nullopt, false},
       }) {
    EXPECT_EQ(QKLocalFileHelper::localFileIsExist(c.source), c.exists) << c.source.value_or("none");
  }
}

// No lookup is set here, so the default answer from PHAsset is the one tested.
TEST_F(QKLocalFileHelperTest, AnAddressTheAlbumDoesNotHoldIsNotFound) {
  EXPECT_FALSE(QKLocalFileHelper().fileIsExistAtPath("assets-library://asset/asset.JPG?id=1"));
}

TEST_F(QKLocalFileHelperTest, StoredSourcesAreReRootedIntoTheCurrentFolders) {
  const std::string existing = (folder_ / "kept.txt").string();
  // The file must exist, since a plain path with nothing behind it would be moved to uploadTemp.
  qktest::writeFile(existing, "x");
  struct Case {
    std::optional<std::string> source;
    std::optional<std::string> now;
  };
  // The old container paths keep just their last component, and the files they turn into need not
  // exist. "/" has no last component and gives none.
  for (const Case& c : std::vector<Case>{
           {"cameraImage:/old/container/Documents/image/shot.jpg",
            "cameraImage:" + home("Documents/image/shot.jpg")},
           {"kVantorDoredaLocalIdentifier:ABC/L0/001", "kVantorDoredaLocalIdentifier:ABC/L0/001"},
           {"assets-library://asset/asset.JPG?id=1&ext=JPG", "assets-library://asset/asset.JPG?id=1&ext=JPG"},
           {"/old/container/Documents/uploadTemp/123.mov", home("Documents/uploadTemp/123.mov")},
           {existing, existing},
           {"", std::nullopt},
           {std::nullopt, std::nullopt},
           {"/", std::nullopt},
       }) {
    EXPECT_EQ(QKLocalFileHelper::currentLocalCameraImagePathWithOriginAbsoluteFilePath(c.source),
              c.now)
        << c.source.value_or("none");
  }
}

TEST_F(QKLocalFileHelperTest, TheCameraImagePathOfAModel) {
  auto model = std::make_shared<QKFileListModel>();
  EXPECT_FALSE(QKLocalFileHelper::cameraImageRealFilePathWithFileModel(nullptr));
  EXPECT_FALSE(QKLocalFileHelper::cameraImageRealFilePathWithFileModel(model));
  model->localPath = "cameraImage:/a/b.jpg";
  EXPECT_EQ(QKLocalFileHelper::cameraImageRealFilePathWithFileModel(model), "/a/b.jpg");
  model->localPath = "/a/c.jpg";
  EXPECT_EQ(QKLocalFileHelper::cameraImageRealFilePathWithFileModel(model), "/a/c.jpg");
}

}  // namespace local_file_helper_test
