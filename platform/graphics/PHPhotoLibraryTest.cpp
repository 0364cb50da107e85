/*
 * Drives the shared library through real files and checks what reaches the disk and what the
 * completion reports. Most cases go through save(), which turns the asynchronous change into a
 * blocking call and hands back a Report, and names(), which lists the resulting assets. The
 * library and its authorization status last for the whole process, so the fixture empties the
 * album around each test and restores the status afterwards.
 */
#include "platform/graphics/PHPhotoLibrary.h"

#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/PHAssetChangeRequest.h"
#include "platform/graphics/UIImage.h"
#include "testing/Files.h"

namespace platform {
namespace {

struct Report {
  bool success = false;
  std::optional<Error> error;
  // Starts as true so that a completion that never ran fails the off-main-thread checks.
  bool onMainThread = true;
};

class PHPhotoLibraryTest : public ::testing::Test {
 protected:
  // albumFolder() makes the folder and remove_all() deletes it again, so numbering restarts at
  // IMG_0001 in each test.
  void SetUp() override { std::filesystem::remove_all(PHPhotoLibrary::albumFolder()); }
  void TearDown() override {
    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::kAuthorized);
    std::filesystem::remove_all(PHPhotoLibrary::albumFolder());
  }

  static std::shared_ptr<UIImage> image(uint32_t argb) {
    // The integer's own bytes serve as the single pixel, so the colour is given as 0xAARRGGBB, the
    // form pixelAt() is compared with below.
    auto cg = CGImage::imageWithPixels(1, 1, reinterpret_cast<const uint8_t*>(&argb), 4);
    return UIImage::imageWithCGImage(cg);
  }

  // Saves the images in one change and waits for the report.
  static Report save(const std::vector<std::shared_ptr<UIImage>>& images) {
    Report report;
    Semaphore done(0);
    PHPhotoLibrary::sharedPhotoLibrary().performChanges(
        [images] {
          for (const auto& each : images)
            PHAssetChangeRequest::creationRequestForAssetFromImage(each);
        },
        [&](bool success, const std::optional<Error>& error) {
          // Stored before the signal, so the report is complete once the wait succeeds.
          report = {success, error, isMainThread()};
          done.signal();
        });
    EXPECT_TRUE(done.wait(std::chrono::seconds(10)));
    return report;
  }

  static std::vector<std::string> names() {
    std::vector<std::string> names;
    for (const auto& path : PHPhotoLibrary::sharedPhotoLibrary().assetPaths()) {
      names.push_back(path.filename().string());
    }
    return names;
  }
};

TEST_F(PHPhotoLibraryTest, SavedImagesArePngFilesInTheAlbumReportedOffTheMainThread) {
  Report first = save({image(0xFFFF0000)});
  EXPECT_TRUE(first.success);
  EXPECT_FALSE(first.error);
  EXPECT_FALSE(first.onMainThread);
  // The second change continues after the first: one file, then two more, gives numbers 1 to 3.
  EXPECT_TRUE(save({image(0xFF0000FF), image(0xFF00FF00)}).success);

  ASSERT_EQ(names(), (std::vector<std::string>{"IMG_0001.PNG", "IMG_0002.PNG", "IMG_0003.PNG"}));
  auto paths = PHPhotoLibrary::sharedPhotoLibrary().assetPaths();
  EXPECT_EQ(paths[0].parent_path(), PHPhotoLibrary::albumFolder());
  auto bytes = qktest::readFile(paths[0]);
  ASSERT_TRUE(bytes);
  auto saved = UIImage::imageWithData(std::vector<uint8_t>(bytes->begin(), bytes->end()));
  ASSERT_TRUE(saved);
  // Opaque red comes back unchanged after being encoded, written, read and decoded.
  EXPECT_EQ(saved->cgImage()->pixelAt(0, 0), 0xFFFF0000u);
}

TEST_F(PHPhotoLibraryTest, RefusedAccessReportsThePlatformErrorAndSavesNothing) {
  struct Case {
    PHAuthorizationStatus status;
    long code;
  };
  for (const Case& c :
       {Case{PHAuthorizationStatus::kDenied, PHPhotoLibrary::kAccessUserDenied},
        Case{PHAuthorizationStatus::kRestricted, PHPhotoLibrary::kAccessRestricted}}) {
    PHPhotoLibrary::setAuthorizationStatus(c.status);
    EXPECT_EQ(PHPhotoLibrary::authorizationStatus(), c.status);
    // The image itself is valid, so the refused status alone accounts for the error.
    Report report = save({image(0xFFFF0000)});
    EXPECT_FALSE(report.success);
    ASSERT_TRUE(report.error);
    EXPECT_EQ(report.error->domain, PHPhotoLibrary::kPHPhotosErrorDomain);
    EXPECT_EQ(report.error->code, c.code);
    EXPECT_FALSE(report.onMainThread);
  }
  EXPECT_TRUE(names().empty());
}

TEST_F(PHPhotoLibraryTest, AChangeWithAnImageThatCannotBeWrittenKeepsNothingOfIt) {
  // The good image comes first: were files written as each image is encoded, IMG_0001.PNG would be
  // left behind.
  Report report = save({image(0xFFFF0000), nullptr});
  EXPECT_FALSE(report.success);
  ASSERT_TRUE(report.error);
  EXPECT_EQ(report.error->code, PHPhotoLibrary::kInvalidResource);
  EXPECT_TRUE(names().empty());
}

TEST_F(PHPhotoLibraryTest, AnAlbumThatCannotBeWrittenReportsAFileError) {
  // A file where the album folder should be.
  auto folder = PHPhotoLibrary::albumFolder();
  // albumFolder() has just made the directory, which must go before a plain file can take its
  // name.
  std::filesystem::remove_all(folder);
  qktest::writeFile(folder, "in the way");
  Report report = save({image(0xFFFF0000)});
  // Removed before the checks, because a failing ASSERT_TRUE leaves the test at once.
  std::filesystem::remove(folder);
  EXPECT_FALSE(report.success);
  ASSERT_TRUE(report.error);
  // The image encodes, so the failure comes from the write, and the error carries the file domain
  // rather than the photos one.
  EXPECT_EQ(report.error->domain, PHPhotoLibrary::kCocoaErrorDomain);
}

TEST_F(PHPhotoLibraryTest, EmptyChangesSucceedAndAMissingCompletionIsFine) {
  Semaphore done(0);
  // A null block makes no requests, and carrying out an empty list is a success without an error.
  PHPhotoLibrary::sharedPhotoLibrary().performChanges(nullptr,
                                                      [&](bool success, const auto& error) {
                                                        EXPECT_TRUE(success);
                                                        EXPECT_FALSE(error);
                                                        done.signal();
                                                      });
  EXPECT_TRUE(done.wait(std::chrono::seconds(10)));
  PHPhotoLibrary::sharedPhotoLibrary().performChanges(
      [] { PHAssetChangeRequest::creationRequestForAssetFromImage(image(0xFF00FF00)); }, nullptr);
  // The queue is serial: once this change reports, the one before is done.
  EXPECT_TRUE(save({}).success);
  // Shows that the change without a completion was still carried out, and that the empty one after
  // it added no file.
  EXPECT_EQ(names().size(), 1u);
}

}  // namespace
}  // namespace platform
