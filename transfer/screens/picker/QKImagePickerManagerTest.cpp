/*
 * Runs the picker's library manager on a temporary folder set as the photo library, and checks
 * album lists, their clearing, access answers, results made from assets, captured images and the
 * video export. The fixture writes a fixed set of files and waits until the library has told of
 * them, so that a test starts with no notice pending. Its helpers turn the manager's callbacks
 * into return values by running the main queue until the callback has set a flag. Folder,
 * authorization and time zone are set for the whole process, so teardown sets them again for the
 * next test.
 */
#include "transfer/screens/picker/QKImagePickerManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/AVCaptureDevice.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIApplicationDriver.h"
#include "testing/Files.h"
#include "testing/PictureFolder.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefDemoMedia.h"
#include "testing/refserver/RefPictures.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerController.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"

namespace picker_manager_test {

namespace fs = std::filesystem;
using platform::MainQueue;
using platform::NSDate;

// A full hour of a day in March 2025: when(3, 9) shows up below in the file name 20250303 090000.
NSDate when(int day, int hour) {
  return qktest::marchDay(day, hour);
}

class QKImagePickerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Names and day groups are compared with literal dates, so the zone must not depend on the
    // machine: a picture taken at 23:00 is only an hour from the next day.
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("UTC"));
    root_ = platform::AppDirectories::home() / "picker-pictures";
    // Files left by a run that was broken off would change the album counts.
    fs::remove_all(root_);
    fs::create_directories(root_);
    platform::PHPhotoLibrary::setAlbumFolder(root_);
    // Two moments of one day (the top and "Family"), a later day, a live
    // pair, a HEIC, and an album of videos only.
    put("a.jpg", qktest::refDemoJPEG(64, 48, 0x102030, 0x405060), when(3, 9));
    // Not a picture that can be decoded; the tests use its name, time, size and place in the
    // counts.
    put("b.heic", "heic bytes", when(3, 11));
    put("Family/d.jpg", qktest::refDemoJPEG(40, 30, 0x102030, 0x405060), when(3, 15));
    put("Family/live.jpg", qktest::refDemoJPEG(30, 40, 0x102030, 0x405060), when(5, 23));
    // Shares its stem and time with live.jpg, so the two make one asset: Family counts 2 pictures,
    // and this file appears in no video count.
    put("Family/live.mov", "paired", when(5, 23));
    put("Clips/clip.mp4", qktest::refDemoVideo(1), when(2, 8));
    manager_ = std::make_shared<QKImagePickerManager>();
    manager_->setConfig(QKImagePickerConfig::defaultConfig());
    // Comes last, so that notices about the files above cannot clear a list that a test has
    // already fetched.
    settleLibrary();
  }
  void TearDown() override {
    manager_.reset();
    // Blocks still queued run here, while the folder and the library settings they may use are
    // still in place.
    MainQueue::shared().runUntilIdle();
    platform::PHPhotoLibrary::setAlbumFolder(std::nullopt);
    platform::PHPhotoLibrary::setAuthorizationStatus(platform::PHAuthorizationStatus::kAuthorized);
    platform::AVCaptureDevice::setAuthorizationStatus(platform::AVAuthorizationStatus::kAuthorized);
    platform::NSTimeZone::setSystemTimeZone(nullptr);
    fs::remove_all(root_);
  }
  // Until the library's watcher has told of every file written so far, and
  // the lists have been cleared for it: what it tells later comes from what
  // the test does next.
  static void settleLibrary() {
    // Shared rather than on the stack, because the callback can still come after a failed wait has
    // left this function.
    auto told = std::make_shared<bool>(false);
    // The flag is set through the main queue and not in the callback itself, which puts it behind
    // the blocks already waiting there.
    platform::PHPhotoLibrary::sharedPhotoLibrary().whenChangesTold(
        [told] { platform::DispatchQueue::main().async([told] { *told = true; }); });
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return *told; }));
  }
  void put(const std::string& name, const std::string& bytes, NSDate at) {
    qktest::writeFileTakenAt(root_ / name, bytes, at);
  }
  // Fetches one of the two lists and waits for it. The completion carries no albums, so they are
  // read from the manager afterwards. A list that is not set comes back empty; tests that need the
  // difference ask hasPhotoAlbums or hasVideoAlbums.
  std::vector<std::shared_ptr<QKImagePickerAlbum>> fetch(bool videos) {
    bool done = false;
    auto finished = [&] { done = true; };
    videos ? manager_->fetchVideoAlbumsWithCompletion(finished)
           : manager_->fetchPhotoAlbumsWithCompletion(finished);
    EXPECT_TRUE(MainQueue::shared().runUntil([&] { return done; }));
    const auto& list = videos ? manager_->videoAlbums() : manager_->photoAlbums();
    return list.value_or(std::vector<std::shared_ptr<QKImagePickerAlbum>>{});
  }
  // Title and count in list order, so that one comparison checks order, names and numbers
  // together. An album without a title shows as an empty string.
  static std::vector<std::pair<std::string, uint64_t>> titles(
      const std::vector<std::shared_ptr<QKImagePickerAlbum>>& albums) {
    std::vector<std::pair<std::string, uint64_t>> out;
    for (const auto& album : albums) out.emplace_back(album->title.value_or(""), album->assetCount);
    return out;
  }
  // Looks the assets up by identifier, has them transformed and waits for the answer. An answer
  // without a list becomes an empty vector here, so the test for that case calls the manager
  // directly.
  std::vector<std::shared_ptr<QKImagePickerResult>> results(const std::vector<std::string>& ids,
                                                            int64_t type,
                                                            int64_t* total = nullptr) {
    std::vector<platform::ObjectPtr> assets;
    for (const auto& asset : platform::PHAsset::fetchAssetsWithLocalIdentifiers(ids))
      assets.push_back(asset);
    bool done = false;
    std::vector<std::shared_ptr<QKImagePickerResult>> out;
    manager_->transformToImagePickerResultsWithAssets(
        assets, type,
        [&](std::optional<std::vector<std::shared_ptr<QKImagePickerResult>>> answer, int64_t sum) {
          // The locals below are written without a lock, which works because the answer comes on
          // the queue that the wait is running.
          EXPECT_TRUE(MainQueue::shared().isCurrent());
          out = answer.value_or(std::vector<std::shared_ptr<QKImagePickerResult>>{});
          if (total) *total = sum;
          done = true;
        });
    EXPECT_TRUE(MainQueue::shared().runUntil([&] { return done; }));
    return out;
  }

  fs::path root_;
  std::shared_ptr<QKImagePickerManager> manager_;
};

// Family has d.jpg and the live pair, which makes 2; All photos adds a.jpg and b.heic, which makes
// 4. On the video side clip.mp4 is counted once in Videos and once in its own album Clips.
TEST_F(QKImagePickerManagerTest, PhotoAndVideoListsKeepToTheirKindAndLeaveOutTheWholeLibrary) {
  // Recents (209) and Live Photos (213) hold pictures but are no albums; the
  // album of videos only is missing from the photo list.
  EXPECT_EQ(titles(fetch(false)),
            (std::vector<std::pair<std::string, uint64_t>>{{"Family", 2}, {"All photos", 4}}));
  auto videos = fetch(true);
  EXPECT_EQ(titles(videos),
            (std::vector<std::pair<std::string, uint64_t>>{{"Videos", 1}, {"Clips", 1}}));
  for (const auto& album : videos) EXPECT_EQ(album->subType, QKImagePickerAlbum::kSubTypeVideos);

  auto family = fetch(false).front();
  ASSERT_NE(family->posterImage, nullptr);  // from the newest asset, 55 points at most
  // The longer side stands for both, compared with 55 points after pixelSize has turned them into
  // pixels.
  EXPECT_LE(std::max(family->posterImage->size().width, family->posterImage->size().height),
            QKImagePickerManager::pixelSize({55, 55}).width);
  // Assets run from newest to oldest: live.jpg of the 5th comes before d.jpg of the 3rd.
  auto newest = std::dynamic_pointer_cast<platform::PHAsset>(family->assets.front());
  EXPECT_EQ(newest->localIdentifier(), "Family/live.jpg");
}

// A moment here is one folder on one day. On 3 March the top folder gives a.jpg and b.heic, a
// group of 2, and Family gives d.jpg, a group of 1; live.jpg on 5 March is the third group.
TEST_F(QKImagePickerManagerTest, AllPhotosGoesByDayOneGroupPerMomentOldestFirst) {
  auto all = fetch(false).back();
  ASSERT_TRUE(all->momentArray);
  std::vector<std::tuple<uint64_t, uint64_t, uint64_t, size_t>> days;
  for (const auto& day : *all->momentArray)
    days.emplace_back(day->year, day->month, day->day, day->assets.size());
  // Two moments of 3 March stay two groups of the same date.
  EXPECT_EQ(days, (std::vector<std::tuple<uint64_t, uint64_t, uint64_t, size_t>>{
                      {2025, 3, 3, 2}, {2025, 3, 3, 1}, {2025, 3, 5, 1}}));
  // The pictures of this album are reached through its days only; the flat list stays empty
  // although the count is 4.
  EXPECT_TRUE(all->assets.empty());

  // With no picture at all: no days, nothing counted, no poster.
  fs::remove_all(root_);
  // The folder is made again so that the library finds an empty folder rather than none.
  fs::create_directories(root_);
  std::shared_ptr<QKImagePickerAlbum> empty;
  manager_->fetchMomentAlbumsSubType(
      0, [&](std::shared_ptr<QKImagePickerAlbum> album) { empty = album; });
  // The pointer doubles as the flag: even an empty library must answer with an album, not with
  // null.
  ASSERT_TRUE(MainQueue::shared().runUntil([&] { return empty != nullptr; }));
  EXPECT_TRUE(empty->momentArray->empty());
  EXPECT_EQ(empty->assetCount, 0u);
  // The list still ends with an album when there are no pictures, so back() has something to
  // return.
  EXPECT_EQ(fetch(false).back()->posterImage, nullptr);
}

// Runs once for each library: the first round uses library type 1, the second type 0, the older
// one. Both must drop their lists, though they learn of a change in different ways.
TEST_F(QKImagePickerManagerTest, AChangeOfTheLibraryOrAMemoryWarningClearsBothLists) {
  for (int older : {0, 1}) {
    SCOPED_TRACE(older);
    manager_->setConfig(QKImagePickerConfig::defaultConfig()->setLibType()(older ? 0 : 1));
    // The first round leaves new files behind, and a late notice about them could clear the lists
    // before the step that is meant to do it.
    settleLibrary();
    fetch(false);
    fetch(true);
    // Without both lists in place the checks for cleared lists would pass for nothing.
    ASSERT_TRUE(manager_->hasPhotoAlbums() && manager_->hasVideoAlbums());
    // The queue is not run between this call and the check, so the lists must be gone when the
    // call returns.
    platform::UIApplicationDriver::receiveMemoryWarning();
    EXPECT_FALSE(manager_->hasPhotoAlbums() || manager_->hasVideoAlbums());
    fetch(false);
    // The older library tells of a change by a notification, which is posted by hand here; the
    // newer one has to notice real files.
    if (older) {
      platform::NSNotificationCenter::defaultCenter().postNotificationName(
          platform::ALAssetsLibraryChangedNotification);
    } else {
      // The watch starts on its own thread: files keep coming until it tells.
      int n = 0;
      // Each time the condition is tried one more picture is written, as new0.jpg, new1.jpg and so
      // on. The number keeps rising so that each write adds a file instead of replacing one.
      ASSERT_TRUE(MainQueue::shared().runUntil([&] {
        qktest::writeFile(root_ / ("new" + std::to_string(n++) + ".jpg"),
                          qktest::refDemoJPEG(8, 8, 0, 0));
        return !manager_->hasPhotoAlbums();
      }));
      // The files written after the first notice are told of too.
      settleLibrary();
    }
    EXPECT_FALSE(manager_->hasPhotoAlbums());
  }
}

// Files at the top of the folder appear as Camera Roll in this library. With e.jpg added Family
// has 3 pictures, Camera Roll has a.jpg and b.heic, and Clips has none but is listed because empty
// albums are asked for.
TEST_F(QKImagePickerManagerTest, TheOlderLibraryListsEmptyGroupsWhenAskedLargestFirst) {
  manager_->setConfig(
      QKImagePickerConfig::defaultConfig()->setLibType()(0)->setShowEmptyAlbum()(true));
  put("Family/e.jpg", qktest::refDemoJPEG(8, 8, 0, 0), when(6, 1));
  EXPECT_EQ(titles(fetch(false)), (std::vector<std::pair<std::string, uint64_t>>{
                                      {"Family", 3}, {"Camera Roll", 2}, {"Clips", 0}}));
  // Changing the setting drops the list at once, since it was built under the old one. The next
  // fetch leaves out Family and Camera Roll, which hold no videos.
  manager_->setShowEmptyAlbum(false);
  EXPECT_FALSE(manager_->hasPhotoAlbums());
  EXPECT_EQ(titles(fetch(true)), (std::vector<std::pair<std::string, uint64_t>>{{"Clips", 1}}));
}

// Each case asks for the album and for the camera, and each question must end in exactly one
// answer: the available block or an error code.
TEST_F(QKImagePickerManagerTest, RefusedAccessReachesTheHeldPickersErrorBlockOnly) {
  auto picker = std::make_shared<QKImagePickerController>(qktest::processUser());
  std::vector<int64_t> codes;
  picker->setPickAssetsErrorBlock([&](int64_t code) { codes.push_back(code); });
  manager_->setImagePickerController(picker);
  struct Case {
    platform::PHAuthorizationStatus album;
    platform::AVAuthorizationStatus camera;
    bool available;
  };
  // Access not yet decided must end like granted access here, and restricted access like denied
  // access.
  const Case cases[] = {
      {platform::PHAuthorizationStatus::kAuthorized, platform::AVAuthorizationStatus::kAuthorized,
       true},
      {platform::PHAuthorizationStatus::kNotDetermined,
       platform::AVAuthorizationStatus::kNotDetermined, true},
      {platform::PHAuthorizationStatus::kDenied, platform::AVAuthorizationStatus::kDenied, false},
      {platform::PHAuthorizationStatus::kRestricted, platform::AVAuthorizationStatus::kRestricted,
       false},
  };
  for (const auto& c : cases) {
    codes.clear();
    platform::PHPhotoLibrary::setAuthorizationStatus(c.album);
    platform::AVCaptureDevice::setAuthorizationStatus(c.camera);
    int available = 0;
    manager_->albumAuthorizationWithAvailableCompletion([&] { ++available; });
    manager_->cameraAuthorizationWithAvailableCompletion([&] { ++available; });
    // Counts both kinds of answer, so the wait ends after two whether access was given or refused.
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return available + codes.size() == 2; }));
    // Gives a surplus third answer the chance to arrive before the counts are checked.
    MainQueue::shared().runUntilIdle();
    EXPECT_EQ(available, c.available ? 2 : 0);
    // The two answers may come in either order. A multiset ignores the order but still shows a
    // code that was sent twice, which a set would hide.
    std::multiset<int64_t> got(codes.begin(), codes.end());
    const std::multiset<int64_t> refused{0, 1};
    EXPECT_EQ(got, c.available ? std::multiset<int64_t>() : refused);
  }
}

TEST_F(QKImagePickerManagerTest, ResultsAreNamedByCaptureTimeSizedAndSourcedByIdentifier) {
  // One second before March begins, so the name must get the month, the day and the seconds right.
  put("late.jpg", qktest::refDemoJPEG(20, 20, 0, 0),
      when(1, 0) - std::chrono::seconds(1));  // 28 Feb 23:59:59
  int64_t total = 0;
  // The clip is asked for as a photo on purpose: results carry the type the caller gives, not one
  // read from the asset.
  auto photos = results({"a.jpg", "b.heic", "late.jpg", "Clips/clip.mp4"},
                        QKImagePickerResult::kTypePhoto, &total);
  // Keyed by name because the order of the results is not part of this check. A missing name or
  // address turns into an empty string and shows up as a difference.
  std::map<std::string, std::pair<std::string, int64_t>> byName;
  for (const auto& result : photos) {
    EXPECT_EQ(result->fileType, QKImagePickerResult::kTypePhoto);
    byName[result->fileName.value_or("")] = {result->absoluteURL.value_or(""), result->fileSize};
  }
  const auto size = [&](const char* name) {
    return static_cast<int64_t>(fs::file_size(root_ / name));
  };
  EXPECT_EQ(
      byName,
      (std::map<std::string, std::pair<std::string, int64_t>>{
          {"20250303 090000.jpg", {"kVantorDoredaLocalIdentifier:a.jpg", size("a.jpg")}},
          {"20250303 110000.heic", {"kVantorDoredaLocalIdentifier:b.heic", size("b.heic")}},
          {"20250228 235959.jpg", {"kVantorDoredaLocalIdentifier:late.jpg", size("late.jpg")}},
          {"20250302 080000.mp4",
           {"kVantorDoredaLocalIdentifier:Clips/clip.mp4", size("Clips/clip.mp4")}},
      }));
  // The sum handed to the callback covers all four files, the clip included.
  EXPECT_EQ(total, size("a.jpg") + size("b.heic") + size("late.jpg") + size("Clips/clip.mp4"));

  auto videos = results({"Clips/clip.mp4"}, QKImagePickerResult::kTypeVideo);
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0]->fileName, "20250302 080000.mp4");
  EXPECT_EQ(videos[0]->fileSize, size("Clips/clip.mp4"));
  EXPECT_EQ(videos[0]->fileType, QKImagePickerResult::kTypeVideo);

  // Assets cannot be turned into captured images, so the list is empty. The total still holds the
  // sum from above, so the 0 proves that it was written anew.
  EXPECT_TRUE(results({"a.jpg"}, QKImagePickerResult::kTypeCapturedImage, &total).empty());
  EXPECT_EQ(total, 0);
  bool nothing = false;
  // With no assets the answer is no list at all rather than an empty one.
  manager_->transformToImagePickerResultsWithAssets(
      {}, 0, [&](auto answer, int64_t sum) { nothing = !answer && sum == 0; });
  EXPECT_TRUE(nothing);  // at once, on the calling thread

  // The older library names them the same way and keeps the file's extension.
  manager_->setConfig(QKImagePickerConfig::defaultConfig()->setLibType()(0));
  // Wraps the asset of the same file, so both libraries can be compared on b.heic.
  std::vector<platform::ObjectPtr> old{std::make_shared<platform::ALAsset>(
      platform::PHAsset::fetchAssetsWithLocalIdentifiers({"b.heic"}).at(0))};
  std::vector<std::shared_ptr<QKImagePickerResult>> older;
  manager_->transformToImagePickerResultsWithAssets(old, 0,
                                                    [&](auto answer, int64_t) { older = *answer; });
  ASSERT_TRUE(MainQueue::shared().runUntil([&] { return !older.empty(); }));
  EXPECT_EQ(older[0]->fileName, "20250303 110000.heic");
  // The address is built from the file name: b.heic gives id=b and ext=heic.
  EXPECT_EQ(older[0]->absoluteURL, "assets-library://asset/asset.heic?id=b&ext=heic");
  EXPECT_EQ(older[0]->fileSize, size("b.heic"));
}

TEST_F(QKImagePickerManagerTest, ACapturedPhotoGetsAFileOfItsOwnUnderTheChosenName) {
  // Lies beside the fixture's folder, which is all that teardown removes, so this test clears it
  // at both ends.
  const fs::path folder = root_.parent_path() / "captures";
  fs::remove_all(folder);
  manager_->setConfig(QKImagePickerConfig::defaultConfig()->setDefaultCachePath()(folder.string()));
  auto image = platform::UIGraphicsImageWithDrawing({4, 3}, true, 1, [](platform::CGContext&) {});
  // Keeps a flag apart from the result, because null is a proper answer here and could not be told
  // from no answer yet.
  auto capture = [&](const std::optional<std::string>& name) {
    std::shared_ptr<QKImagePickerResult> result;
    bool done = false;
    manager_->transformToImagePickerResultWithImage(
        image, name, [&](std::shared_ptr<QKImagePickerResult> answer) {
          result = answer;
          done = true;
        });
    EXPECT_TRUE(MainQueue::shared().runUntil([&] { return done; }));
    return result;
  };
  auto first = capture("Harbour.png");
  // The same name again must not overwrite the first file: the shown name stays Harbour.png, while
  // the file on disk becomes Harbour (2).png.
  auto second = capture("Harbour.png");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->fileName, "Harbour.png");
  EXPECT_EQ(second->fileName, "Harbour.png");
  EXPECT_EQ(first->absoluteURL, "cameraImage:" + (folder / "Harbour.png").string());
  EXPECT_EQ(second->absoluteURL, "cameraImage:" + (folder / "Harbour (2).png").string());
  EXPECT_EQ(first->fileType, QKImagePickerResult::kTypeCapturedImage);
  EXPECT_EQ(first->fileSize, static_cast<int64_t>(fs::file_size(folder / "Harbour.png")));
  EXPECT_GT(first->fileSize, 0);

  // No name, or one that would leave the folder, writes nothing.
  for (const std::optional<std::string>& name :
       {std::optional<std::string>{}, std::optional<std::string>{""},
        std::optional<std::string>{"../out.png"}}) {
    EXPECT_EQ(capture(name), nullptr);
  }
  // This is where ../out.png would lead from the captures folder.
  EXPECT_FALSE(fs::exists(root_.parent_path() / "out.png"));
  // A folder that cannot be made gives no result pointing at nothing.
  qktest::writeFile(root_.parent_path() / "blocked", "a file");
  // The path is taken by a plain file, so no folder can be created there.
  manager_->setConfig(QKImagePickerConfig::defaultConfig()->setDefaultCachePath()(
      (root_.parent_path() / "blocked").string()));
  EXPECT_EQ(capture("x.png"), nullptr);
  fs::remove(root_.parent_path() / "blocked");
  fs::remove_all(folder);
}

// The source is made with length 3 and the limit is 2, so the reported duration and the written
// file must both come to 2 seconds.
TEST_F(QKImagePickerManagerTest, TheVideoExportIsCutToTheConfiguredLimit) {
  put("long.mp4", qktest::refDemoVideo(3), when(2, 8));
  manager_->setConfig(QKImagePickerConfig::defaultConfig()->setVideoMaximumDuration()(2));
  // Set after the config, which has a cache path setting of its own.
  manager_->setDefaultCachePath(root_.parent_path().string());
  std::string path;
  int64_t sizeKB = 0;
  int64_t seconds = 0;
  std::shared_ptr<platform::UIImage> thumbnail;
  bool done = false;
  manager_->encodeVideoWithURL(root_ / "long.mp4",
                               [&](const std::string& out, int64_t size,
                                   std::shared_ptr<platform::UIImage> frame, int64_t duration) {
                                 path = out;
                                 sizeKB = size;
                                 thumbnail = frame;
                                 seconds = duration;
                                 done = true;
                               });
  ASSERT_TRUE(MainQueue::shared().runUntil([&] { return done; }));
  // An empty path means the export failed; stopping here keeps the checks below from opening it.
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(path.ends_with(".mp4"));
  EXPECT_EQ(seconds, 2);
  EXPECT_NE(thumbnail, nullptr);
  // A small file may come to 0, while a failure is told as -1.
  EXPECT_GE(sizeKB, 0);
  // Anything from 1.65 to 2.35 seconds passes, which leaves room for where the cut falls and still
  // rules out the uncut 3.
  EXPECT_NEAR(platform::AVURLAsset(path).duration().seconds(), 2.0, 0.35);
  fs::remove(path);

  // Left true, the flag would end the next wait before the answer has come.
  done = false;
  // A source that does not exist must still reach the completion, with an empty path and -1, or a
  // caller would wait forever.
  manager_->encodeVideoWithURL(root_ / "missing.mp4",
                               [&](const std::string& out, int64_t size, auto, int64_t) {
                                 EXPECT_TRUE(out.empty());
                                 EXPECT_EQ(size, -1);
                                 done = true;
                               });
  EXPECT_TRUE(MainQueue::shared().runUntil([&] { return done; }));
}

}  // namespace picker_manager_test
