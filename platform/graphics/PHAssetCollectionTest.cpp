/*
 * Builds a small folder of pictures and videos and checks what the photo library makes of it:
 * albums, moments, single assets, decoded images, change notices and the older group interface.
 * The fixture fills the folder and points the library at it; the tests then name assets by their
 * path inside it. Album folder, access status and time zone are set through static calls and
 * outlive a test, so TearDown puts them back. Image requests that aren't synchronous answer on the
 * main queue, which a test must run itself.
 */
#include "platform/graphics/PHAssetCollection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/ALAsset.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/PHImageManager.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "testing/ExifImages.h"
#include "testing/Files.h"
#include "testing/Images.h"
#include "testing/OrientedImages.h"
#include "testing/PictureFolder.h"
#include "testing/refserver/RefDemoMedia.h"
#include "testing/refserver/RefPictures.h"

namespace photo_collection_test {

namespace fs = std::filesystem;
using namespace platform;

NSDate at(int day, int hour) {
  return qktest::marchDay(day, hour);
}

class PHAssetCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected days and the Exif time below are worked out in UTC; another zone could move a
    // picture to a neighbouring day.
    NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("UTC"));
    root_ = AppDirectories::home() / "pictures-fixture";
    fs::remove_all(root_);
    fs::create_directories(root_);
    PHPhotoLibrary::setAlbumFolder(root_);
    // Two moments of one day (the top and "Family"), another day, a
    // video-only album and a live pair.
    picture("a.jpg", at(3, 9), 64, 48);
    picture("b.jpg", at(3, 11), 48, 64);
    picture("c.jpg", at(5, 10), 64, 48);
    picture("Family/d.jpg", at(3, 15), 64, 48);
    picture("Family/live.jpg", at(4, 8), 64, 48);
    // The shared name makes the pair: these bytes are no video, yet live.jpg is expected among the
    // live photos and live.mov is not listed as an asset of its own.
    file("Family/live.mov", "paired", at(4, 8));
    file("Clips/clip.mp4", qktest::refDemoVideo(1), at(2, 8));
    file(".hidden/e.jpg", qktest::refDemoJPEG(8, 8, 0, 0), at(3, 9));
    file("notes.txt", "no picture", at(3, 9));
  }
  void TearDown() override {
    PHPhotoLibrary::setAlbumFolder(std::nullopt);
    // Some tests end with access denied or restricted, which would leave the next one with an
    // empty library.
    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::kAuthorized);
    NSTimeZone::setSystemTimeZone(nullptr);
    // Removing a tree deletes symbolic links without following them, so a link to the parent
    // folder does not take the parent along.
    fs::remove_all(root_);
  }
  void file(const std::string& name, const std::string& bytes, NSDate when) {
    qktest::writeFileTakenAt(root_ / name, bytes, when);
  }
  void picture(const std::string& name, NSDate when, int w, int h) {
    file(name, qktest::refDemoJPEG(w, h, 0x102030, 0x405060), when);
  }
  // Keeps the order of the fetch, so comparing the result checks sorting as well as membership.
  static std::vector<std::string> ids(const PHFetchResult<PHAsset>& assets) {
    std::vector<std::string> out;
    for (const auto& asset : assets.objects()) out.push_back(asset->localIdentifier());
    return out;
  }

  fs::path root_;
};

TEST_F(PHAssetCollectionTest, FoldersAreAlbumsAndSmartAlbumsFilterTheWholeLibrary) {
  auto users = PHAssetCollection::fetchTopLevelUserCollectionsWithOptions();
  ASSERT_EQ(users.count(), 2u);  // hidden folders are no albums
  EXPECT_EQ(users.objectAtIndex(0)->localizedTitle(), "Clips");
  EXPECT_EQ(users.objectAtIndex(1)->localizedTitle(), "Family");

  struct Case {
    PHAssetCollectionSubtype subtype;
    std::optional<PHAssetMediaType> media;
    std::vector<std::string> expected;
  };
  // The lists run by capture time across folders: the clip of day 2, then 9, 11 and 15 o'clock on
  // day 3, then day 4 and day 5.
  const Case cases[] = {
      {PHAssetCollectionSubtype::kSmartAlbumUserLibrary,
       std::nullopt,
       {"Clips/clip.mp4", "a.jpg", "b.jpg", "Family/d.jpg", "Family/live.jpg", "c.jpg"}},
      {PHAssetCollectionSubtype::kSmartAlbumUserLibrary,
       PHAssetMediaType::kImage,
       {"a.jpg", "b.jpg", "Family/d.jpg", "Family/live.jpg", "c.jpg"}},
      {PHAssetCollectionSubtype::kSmartAlbumVideos, std::nullopt, {"Clips/clip.mp4"}},
      {PHAssetCollectionSubtype::kSmartAlbumLivePhotos, std::nullopt, {"Family/live.jpg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int64_t>(c.subtype));
    auto smart = PHAssetCollection::fetchAssetCollectionsWithType(
        PHAssetCollectionType::kSmartAlbum, c.subtype);
    ASSERT_EQ(smart.count(), 1u);
    PHFetchOptions options;
    options.mediaType = c.media;
    EXPECT_EQ(ids(PHAssetCollection::fetchAssetsInAssetCollection(*smart.firstObject(), options)),
              c.expected);
  }

  PHFetchOptions newestFirst;
  newestFirst.sortDescriptors = {{"creationDate", false}};
  EXPECT_EQ(
      ids(PHAssetCollection::fetchAssetsInAssetCollection(*users.objectAtIndex(1), newestFirst)),
      (std::vector<std::string>{"Family/live.jpg", "Family/d.jpg"}));
  auto stream = PHAssetCollection::fetchAssetCollectionsWithType(
      PHAssetCollectionType::kAlbum, PHAssetCollectionSubtype::kAlbumMyPhotoStream);
  ASSERT_EQ(stream.count(), 1u);
  EXPECT_EQ(PHAssetCollection::fetchAssetsInAssetCollection(*stream.firstObject()).count(), 0u);
}

TEST_F(PHAssetCollectionTest, MomentsAreTheDaysOfEachFolderByCaptureTime) {
  PHFetchOptions byEnd;
  byEnd.sortDescriptors = {{"endDate", true}};
  auto moments = PHAssetCollection::fetchMomentsWithOptions(byEnd);
  std::vector<std::vector<std::string>> days;
  for (const auto& moment : moments.objects())
    days.push_back(ids(PHAssetCollection::fetchAssetsInAssetCollection(*moment)));
  // Day 3 gives two moments, as the folders are kept apart: the root's ends at 11 o'clock and
  // Family's at 15, which sets their order under endDate.
  EXPECT_EQ(days, (std::vector<std::vector<std::string>>{{"Clips/clip.mp4"},
                                                         {"a.jpg", "b.jpg"},
                                                         {"Family/d.jpg"},
                                                         {"Family/live.jpg"},
                                                         {"c.jpg"}}));

  // The Exif capture time wins over the file's time.
  qktest::writeFile(root_ / "exif.jpg", "");
  // The file is written during the run, so its own time is that of the run; the date expected
  // below has to come from the Exif block.
  auto bytes = qktest::jpegWithExif(qktest::tiffWithExif(1));
  qktest::writeFile(root_ / "exif.jpg", std::string(bytes.begin(), bytes.end()));
  auto exif = PHAsset::fetchAssetsWithLocalIdentifiers({"exif.jpg"});
  ASSERT_EQ(exif.size(), 1u);
  // 1709251200 is midnight of that day, and 8 x 3600 = 28800 seconds more give the value.
  EXPECT_EQ(exif[0]->creationDate(),
            NSDate{} + std::chrono::seconds(1709280000));  // 2024-03-01 08:00 UTC
}

TEST_F(PHAssetCollectionTest, NothingOutsideTheFolderNorAnythingWithoutAccess) {
  // The file outside is a real picture, so an empty answer below comes from refusing the id and
  // not from an absent file.
  qktest::writeFile(root_.parent_path() / "outside.jpg", qktest::refDemoJPEG(8, 8, 0, 0));
  fs::create_symlink(root_.parent_path() / "outside.jpg", root_ / "link.jpg");
  // Leads to the folder that holds the root, so a walk that followed it would leave the library
  // and come round to it again.
  fs::create_directory_symlink(root_.parent_path(), root_ / "Up");
  // Even Family/../a.jpg is refused, though it leads to a picture of the library: an id has to be
  // the plain path.
  for (const char* id : {"../outside.jpg", "/etc/passwd", "link.jpg", "Up/outside.jpg",
                         "Family/../a.jpg", ".hidden/e.jpg", "Family/x/../../a.jpg"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(PHAsset::fetchAssetsWithLocalIdentifiers({id}).empty());
  }
  // The address carries the path in two parts, joined with a dot: here ../outside.jpg, below
  // Family/d.jpg. The second is found, so the null here isn't due to the form of the address.
  EXPECT_EQ(PHAsset::assetForURL("assets-library://asset/asset.jpg?id=../outside&ext=jpg"),
            nullptr);
  EXPECT_NE(PHAsset::assetForURL("assets-library://asset/asset.jpg?id=Family/d&ext=jpg"), nullptr);
  fs::remove(root_.parent_path() / "outside.jpg");

  // Without access the library looks empty, even to a caller who knows an id.
  for (auto status : {PHAuthorizationStatus::kDenied, PHAuthorizationStatus::kRestricted}) {
    PHPhotoLibrary::setAuthorizationStatus(status);
    EXPECT_TRUE(PHAsset::fetchAssetsWithLocalIdentifiers({"a.jpg"}).empty());
    EXPECT_EQ(PHAssetFetchAssetsWithOptions({}).count(), 0u);
    EXPECT_EQ(PHAssetCollection::fetchMomentsWithOptions().count(), 0u);
  }
}

TEST_F(PHAssetCollectionTest, ImagesDecodeAtTheAskedSizeAndACancelledRequestNeverAnswers) {
  qktest::writeFile(root_ / "big.jpg", qktest::refDemoJPEG(1600, 1200, 0x102030, 0x405060));
  auto big = PHAsset::fetchAssetsWithLocalIdentifiers({"big.jpg"}).at(0);
  struct Case {
    CGSize target;
    PHImageContentMode mode;
    CGSize expected;
  };
  // From 1600 x 1200, fit takes the smaller ratio, 200 / 1600 = 0.125, giving 200 x 150; fill
  // takes the larger, 200 / 1200 = 0.167, giving 267 x 200 with nothing cropped.
  const Case cases[] = {
      {{200, 200}, PHImageContentMode::kAspectFit, {200, 150}},
      {{200, 200}, PHImageContentMode::kAspectFill, {267, 200}},
      {{4000, 4000}, PHImageContentMode::kAspectFit, {1600, 1200}},  // never enlarged
  };
  for (const auto& c : cases) {
    std::shared_ptr<UIImage> image;
    bool answered = false;
    PHImageManager::defaultManager().requestImageForAsset(
        big, c.target, c.mode, {}, [&](std::shared_ptr<UIImage> answer, const Dictionary&) {
          EXPECT_TRUE(MainQueue::shared().isCurrent());
          image = answer;
          answered = true;
        });
    // The answer is queued for this thread, so it arrives while the main queue is being run here.
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return answered; }));
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(image->size().width, c.expected.width, 1);
    EXPECT_NEAR(image->size().height, c.expected.height, 1);
  }

  bool cancelledAnswered = false;
  bool laterAnswered = false;
  auto& manager = PHImageManager::defaultManager();
  const auto id =
      manager.requestImageForAsset(big, {100, 100}, PHImageContentMode::kAspectFit, {},
                                   [&](auto, const Dictionary&) { cancelledAnswered = true; });
  // The main queue has not run since the request, so even a finished decode has not been delivered
  // and the cancel is in time.
  manager.cancelImageRequest(id);
  manager.requestImageForAsset(big, {100, 100}, PHImageContentMode::kAspectFit, {},
                               [&](auto, const Dictionary&) { laterAnswered = true; });
  ASSERT_TRUE(MainQueue::shared().runUntil([&] { return laterAnswered; }));
  // Drains what is still queued, so that a late answer to the cancelled request would show before
  // the flag is read.
  MainQueue::shared().runUntilIdle();
  EXPECT_FALSE(cancelledAnswered);

  // A video gives its first frame and its length.
  auto clip = PHAsset::fetchAssetsWithLocalIdentifiers({"Clips/clip.mp4"}).at(0);
  EXPECT_NEAR(clip->duration(), 1.0, 0.1);
  std::shared_ptr<UIImage> frame;
  PHImageRequestOptions sync;
  sync.synchronous = true;
  manager.requestImageForAsset(
      clip, {80, 80}, PHImageContentMode::kAspectFit, sync,
      [&](std::shared_ptr<UIImage> answer, const Dictionary&) { frame = answer; });
  ASSERT_NE(frame, nullptr);
  EXPECT_LE(frame->size().width, 80);
}

TEST_F(PHAssetCollectionTest, TurnedPicturesDecodeUprightAtTheAskedSize) {
  // Stored 91 x 69, shown 69 x 91: turned by a PNG's eXIf and by a HEIC's irot.
  const auto heic = qktest::heicOf(*qktest::storedMarkers(69, 91, 6), 6);
  ASSERT_FALSE(heic.empty()) << "no HEVC encoder to make the file";
  qktest::writeFile(root_ / "turned.heic", qktest::asText(heic));
  qktest::writeFile(
      root_ / "turned.png",
      qktest::asText(qktest::pngWithChunk(imagecodecs::encodePNG(*qktest::storedMarkers(69, 91, 6)),
                                          "eXIf", qktest::tiffWithExif(6))));
  struct Case {
    const char* file;
    PHImageContentMode mode;
    CGSize expected;
  };
  // Sizes follow the shown 69 x 91: fit scales by 40 / 91 to 30 x 40, fill by 40 / 69 to 40 x 53.
  // A fill box worked out from the stored 91 x 69 would be 53 x 40.
  const Case cases[] = {
      {"turned.heic", PHImageContentMode::kAspectFit, {30, 40}},
      {"turned.heic", PHImageContentMode::kAspectFill, {40, 53}},
      {"turned.png", PHImageContentMode::kAspectFit, {30, 40}},
      {"turned.png", PHImageContentMode::kAspectFill, {40, 53}},
  };
  PHImageRequestOptions sync;
  sync.synchronous = true;
  for (const auto& c : cases) {
    auto asset = PHAsset::fetchAssetsWithLocalIdentifiers({c.file}).at(0);
    std::shared_ptr<UIImage> image;
    PHImageManager::defaultManager().requestImageForAsset(
        asset, {40, 40}, c.mode, sync,
        [&](std::shared_ptr<UIImage> answer, const Dictionary&) { image = answer; });
    ASSERT_NE(image, nullptr) << c.file;
    EXPECT_NEAR(image->size().width, c.expected.width, 1) << c.file;
    EXPECT_NEAR(image->size().height, c.expected.height, 1) << c.file;
  }
}

// Counts in an atomic, so the test can read the number while a notice comes in on another thread.
class CountingObserver : public PHPhotoLibraryChangeObserver {
 public:
  void photoLibraryDidChange(const PHChange&) override { ++changes; }
  std::atomic<int> changes{0};
};

TEST_F(PHAssetCollectionTest, AFileMadeInAnAlbumTellsTheObservers) {
  CountingObserver observer;
  auto& library = PHPhotoLibrary::sharedPhotoLibrary();
  library.registerChangeObserver(&observer);
  // The watch starts on its own thread; a first change proves it is there.
  ASSERT_TRUE(MainQueue::shared().runUntil([&] {
    // Written anew at each check, since a write made before the watch is up goes unnoticed.
    qktest::writeFile(root_ / "Family" / "probe.jpg", "x");
    return observer.changes > 0;
  }));
  const int before = observer.changes;
  qktest::writeFile(root_ / "Family" / "new.jpg", qktest::refDemoJPEG(8, 8, 0, 0));
  EXPECT_TRUE(MainQueue::shared().runUntil([&] { return observer.changes > before; }));
  library.unregisterChangeObserver(&observer);
}

TEST_F(PHAssetCollectionTest, TheOlderLibraryGroupsTheSameFolder) {
  std::vector<std::pair<std::string, size_t>> groups;
  bool ended = false;
  ALAssetsLibrary().enumerateGroupsWithTypes(
      ALAssetsGroupAll,
      [&](std::shared_ptr<ALAssetsGroup> group, bool*) {
        if (!group) {
          ended = true;
          return;
        }
        group->setAssetsFilter(ALAssetsFilter::kAllPhotos);
        groups.emplace_back(group->valueForProperty(ALAssetsGroupPropertyName).as<std::string>(),
                            group->numberOfAssets());
      },
      nullptr);
  // No queue has been run here, so the enumeration must be complete when the call returns.
  EXPECT_TRUE(ended);
  // Camera Roll counts the three pictures in the root. Clips holds just a video, so the picture
  // filter leaves 0, but the group is still listed.
  EXPECT_EQ(groups, (std::vector<std::pair<std::string, size_t>>{
                        {"Camera Roll", 3}, {"Clips", 0}, {"Family", 2}}));

  auto asset =
      std::make_shared<ALAsset>(PHAsset::fetchAssetsWithLocalIdentifiers({"Family/d.jpg"}).at(0));
  EXPECT_EQ(asset->defaultRepresentation()->url(),
            "assets-library://asset/asset.jpg?id=Family/d&ext=jpg");
  EXPECT_EQ(PHAsset::assetForURL(asset->defaultRepresentation()->url())->localIdentifier(),
            "Family/d.jpg");

  PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::kDenied);
  bool failed = false;
  // When access is denied the failure handler is called and the group handler is not, not even
  // with the closing null.
  ALAssetsLibrary().enumerateGroupsWithTypes(
      ALAssetsGroupAll, [&](auto, bool*) { ADD_FAILURE(); }, [&](const Error&) { failed = true; });
  EXPECT_TRUE(failed);
}

}  // namespace photo_collection_test
