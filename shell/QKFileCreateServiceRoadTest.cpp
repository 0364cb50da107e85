// The create menu's album picture and video, the cameras and the picked
// documents against the reference server: the picker on the library, photos
// or a video ticked, or a photo taken on fed frames and named, or documents
// picked in the chooser; their upload to the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CameraFrameSource.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDocumentBrowserViewController.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKFileCreateService.h"
#include "storage/QKDBHelper.h"
#include "testing/PictureFolder.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefDemoMedia.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefPictures.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/engine/QKTransmissionList.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerController.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/QKImagePickerToolBar.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraMaskView.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraViewController.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbCollectionViewCell.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbViewController.h"
#include "transfer/screens/picker/screens/QKImagePickerPhotoRenameViewController.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"
#include "transfer/screens/upload/QKUploadFileViewController.h"
#include "transfer/screens/upload/QKUploadToolBar.h"

namespace create_service_road_test {

namespace fs = std::filesystem;
using qktest::RefEdition;

// The fixture works on process-wide singletons: the service manager, user defaults, photo library,
// camera feed, transfer facade and app delegate. SetUp points them at the test's folder, user and
// server, and TearDown resets or restores what would otherwise reach the next test. Whatever a
// test changes beyond this needs its own way back, as feedCameras has with savedCreator_.
class QKFileCreateServiceRoadTest : public qktest::FacadeWireTest {
 protected:
  // The base comes up first because server() and session_, used further down, belong to it. The
  // photos are written before the library is pointed at their folder, and the user id is stored
  // before the transfer lists are loaded for that same id.
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The program's own transfer service, whatever another test bound.
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKTransmissionServiceProtocol::kProtocolName),
        platform::Runtime::classNamed("QKTransmissionService"));
    // Uploaded photos and videos are named by their time of taking, down to the second. In a fixed
    // zone a picture taken on March 3 at 8 is expected as "20250303 080000.jpg"; in the machine's
    // own zone the hour, and perhaps the day, would shift.
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("UTC"));
    // The server's tree starts as the root and one folder. The neid "p1" and the access mode are
    // the ones photosFolder() gives its model, so the two must be changed together.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", 0xFFF}}},
                                {"/Photos", {{"is_dir", true}, {"neid", "p1"}, {"access_mode", 0xFFF}}}});
    pictures_ = platform::AppDirectories::home() / "road-pictures";
    fs::remove_all(pictures_);
    // Two pictures on two different days give the grid two sections of one item each. Their
    // colours differ, so their bytes do too, and an upload landing under the other's name would
    // fail the comparison.
    qktest::writeFileTakenAt(pictures_ / "IMG_1.jpg", qktest::refDemoJPEG(64, 48, 0x1E88E5, 0xFFFFFF),
                             qktest::marchDay(3, 8));
    qktest::writeFileTakenAt(pictures_ / "IMG_2.jpg", qktest::refDemoJPEG(64, 48, 0x43A047, 0xFFFFFF),
                             qktest::marchDay(4, 9));
    platform::PHPhotoLibrary::setAlbumFolder(pictures_);
    // The public edition's record of uploaded photos, for the signed-in user.
    QKDBHelper::sharedDBHelper()->createTable(QKDBTables::kCreatePhotoUploadedInfo);
    (void)QKDBHelper::sharedDBHelper()->deleteTableData("delete from PhotoUploadedInfo");
    auto defaults = platform::NSUserDefaults::standardUserDefaults();
    // Read before the next line overwrites it. An empty result means the key was not set, and
    // TearDown then removes the key instead of writing a value back.
    savedUserId_ = defaults->objectForKey(QKTransmissionLocalFileManager::kUserIdDefaultsKey);
    defaults->setObject(std::string("u-road"), QKTransmissionLocalFileManager::kUserIdDefaultsKey);
    auto& facade = QKTransmission::sharedInstance();
    // A fixed answer of 2^40 bytes, one TiB, keeps the outcome independent of how full the disk of
    // the test machine is.
    facade.localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
    // All three lists are loaded for the user id stored above; the SQL count in the album test and
    // restart() in the document test use the same "u-road".
    for (const auto& list : {facade.downloadTransmission(), facade.uploadTransmission(), facade.previewTransmission()})
      list->initializeDataWithUserId("u-road");
    // Only manager 0 is asked for its parameters, but TearDown hands them back to all managers,
    // just as the next statement sets the test's own for all.
    savedParam_ = QKTransferManager::manager(0)->networkParam();
    QKTransferManager::setNetworkParamForAll(
        NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id));
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    appDelegate_->setWindow(window_);  // where the navigator presents
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  // The order matters: uploads and transfers are deleted while the test's server and user are
  // still set, and only then do the old parameters return. The base, which owns the server, goes
  // last.
  void TearDown() override {
    auto& facade = QKTransmission::sharedInstance();
    facade.uploadTransmission()->deleteAllTransmissingItems();
    facade.uploadTransmission()->deleteAllCompletedItems();
    for (int direction = 0; direction < 5; ++direction) QKTransferManager::deleteAllTransfer(direction);
    QKTransferManager::setNetworkParamForAll(savedParam_);
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    // The window is released first and the run loop drained after it, so that work still queued by
    // the screens runs while the album folder and the fed picture are in place.
    window_.reset();
    qktest::pumpUntilIdle();
    platform::PHPhotoLibrary::setAlbumFolder(std::nullopt);
    platform::CameraFrameSource::setFedFrames(std::nullopt);
    // The outer optional is set only by feedCameras, so tests without a camera leave the creator's
    // name alone. The inner one may itself be empty, and then "no name" is what gets restored.
    if (savedCreator_) QKLoginModel::shardStance().createrName = *savedCreator_;
    (void)QKDBHelper::sharedDBHelper()->deleteTableData("delete from PhotoUploadedInfo");
    // The user the other tests of the program run as stays theirs.
    auto defaults = platform::NSUserDefaults::standardUserDefaults();
    // Restores the value found in SetUp, or the absence of one: writing an empty value would not
    // be the same as having no key.
    if (savedUserId_) {
      defaults->setObject(*savedUserId_, QKTransmissionLocalFileManager::kUserIdDefaultsKey);
    } else {
      defaults->removeObjectForKey(QKTransmissionLocalFileManager::kUserIdDefaultsKey);
    }
    platform::NSTimeZone::setSystemTimeZone(nullptr);
    // The manager is shared by the whole program, so a picker left in it would outlive the window
    // and the pictures it was opened on.
    QKImagePickerManager::defaultManager().setImagePickerController(nullptr);
    fs::remove_all(pictures_);
    FacadeWireTest::TearDown();
  }
  // Gives null until the picker's stack is presented with the grid on top, since a cast of a null
  // pointer is null again. That makes it fit for polling: the tests wait until it is set and only
  // then keep the screen.
  std::shared_ptr<QKImagePickerThumbViewController> grid() {
    auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    return stack ? std::dynamic_pointer_cast<QKImagePickerThumbViewController>(stack->topViewController()) : nullptr;
  }
  // The screen on top: the presented one, or the top of a presented stack.
  std::shared_ptr<platform::UIViewController> shown() const {
    // A presented stack is looked into because the screens the tests wait for sit on top of one,
    // while other controllers are presented bare. With nothing presented the result is null.
    auto presented = navigation_->presentedViewController();
    if (auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(presented))
      return stack->topViewController();
    return presented;
  }
  // The create menu's "upload files" into /Photos, the documents picked in
  // the chooser: the upload screen on their copies, once it shows.
  std::shared_ptr<QKUploadFileViewController> pickDocuments(const std::vector<fs::path>& documents) {
    // Drives the whole way from the menu to the upload screen, and each stage has to wait for the
    // one before it. A stage that does not come yields null, so callers assert on the result
    // before they use it.
    auto& chooser = platform::UIHeadlessDocumentChooser::shared();
    auto service = std::dynamic_pointer_cast<QKFileCreateService>(QKFileCreateServiceVersionPublic::sharedInstance());
    service->createFileItemWithType(QKFileCreateService::kUploadFiles, photosFolder());
    std::vector<std::string> paths;
    for (const auto& document : documents) paths.push_back(document.string());
    // The chooser can be answered only once its request is open. If the wait runs out, the short
    // circuit skips the answer and the pick ends here.
    if (!qktest::pumpUntil([&] { return chooser.openRequest().has_value(); }) || !chooser.answer(paths)) return nullptr;
    // The lambda assigns the screen on each pass, so after the wait it holds either the upload
    // screen or null. The browser that was presented before fails the cast and counts as not yet
    // there.
    std::shared_ptr<QKUploadFileViewController> screen;
    (void)qktest::pumpUntil([&] { return (screen = std::dynamic_pointer_cast<QKUploadFileViewController>(shown())) != nullptr; });
    return screen;
  }
  // Null while some other screen, or none, is on top, so it serves as the condition of a wait as
  // well as the way to the screen.
  std::shared_ptr<QKImagePickerPhotoRenameViewController> renameScreen() const {
    return std::dynamic_pointer_cast<QKImagePickerPhotoRenameViewController>(shown());
  }
  // Builds a new model on each call, so a test that changes its target does not change another's.
  // The path and neid match the folder entered on the server in SetUp.
  static std::shared_ptr<QKFileListModel> photosFolder() {
    auto photos = std::make_shared<QKFileListModel>();
    photos->filePath = "/Photos";
    photos->fileName = "/Photos";
    photos->pathType = "ent";
    photos->neid = "p1";
    photos->isDir = true;
    photos->access_mode = Json(0xFFF);
    return photos;
  }
  // What the cameras are fed, as a person trying the app feeds them: a
  // picture file named by the fed-frames setting. Quarters of four colours,
  // so that a turned or cut photo shows.
  std::shared_ptr<platform::CGImage> feedCameras() {
    // Assigning sets the outer optional even when the stance has no name, which is how TearDown
    // knows that there is something to restore. It has to come before the next line replaces the
    // name.
    savedCreator_ = QKLoginModel::shardStance().createrName;
    QKLoginModel::shardStance().createrName = "Road";
    auto context = platform::CGBitmapContextCreate(160, 120);
    const uint32_t colours[] = {0xE53935, 0x1E88E5, 0x43A047, 0xFDD835};
    // The index gives column i % 2 and row i / 2. For i = 1 the blue quarter starts at (80, 0),
    // for i = 2 the green one at (0, 60) and for i = 3 the yellow one at (80, 60), which together
    // cover the 160 by 120 picture.
    for (int i = 0; i < 4; ++i) {
      const uint32_t c = colours[i];
      // Splits the packed colour into channels from 0 to 1; the shift binds tighter than the mask.
      // 0xE53935 gives 229, 57 and 53, each over 255.
      context->setFillColor(platform::UIColor::colorWithRed(
          (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0, 1));
      context->fillRect({80.0 * (i % 2), 60.0 * (i / 2), 80, 60});
    }
    auto picture = platform::CGBitmapContextCreateImage(*context);
    // PNG keeps the pixels exactly, so the file the cameras read equals the picture returned for
    // comparison. A lossy format here would rule out the zero tolerance of the system camera's
    // test.
    const auto png = platform::imagecodecs::encodePNG(*picture);
    const fs::path file = pictures_ / "fed frame.png";
    fs::create_directories(pictures_);
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before the setting below names it. It lies in the pictures folder and goes with
    // that in TearDown.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    platform::CameraFrameSource::setFedFrames(file.string());
    return picture;
  }
  // Named on the naming screen, uploaded; the server's file is the picture
  // fed, within what a JPEG still may change.
  void nameUploadAndExpectTheFedPicture(const std::string& typed,
                                        const platform::CGImage& fed,
                                        int tolerance) {
    // ASSERT macros return from this helper only, not from the test that called it. Both tests
    // call it as their last step, so nothing runs on after a failure; a step added behind the call
    // would.
    ASSERT_TRUE(qktest::pumpUntil([&] { return renameScreen() != nullptr; }));
    auto rename = renameScreen();
    window_->layoutIfNeeded();
    auto& field = *rename->bottomBar()->nameTextField();
    // The time differs from run to run, so only length and prefix are checked: 5 characters of
    // "Road_" and 14 after them make 19.
    EXPECT_EQ(field.text().size(), std::string("Road_").size() + 14) << field.text();
    EXPECT_EQ(field.text().rfind("Road_", 0), 0u)
        << field.text() << ": the creator's name, then the time";
    ASSERT_TRUE(qktest::typeText(field, ""));
    field.setText(typed);
    ASSERT_TRUE(qktest::tap(rename->bottomToolBar()->confirmButton()));
    // Confirming closes everything that was presented, so a null here means the camera and the
    // naming screen are both gone and the upload has been handed on.
    ASSERT_TRUE(
        qktest::pumpUntil([&] { return navigation_->presentedViewController() == nullptr; }));
    auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
    ASSERT_TRUE(qktest::pumpUntil([&] { return uploads->completedItems().size() == 1u; },
                                  std::chrono::seconds(60)))
        << uploads->transmissingItems().size() << " still going";
    // The extension is appended to whatever was typed, even if that already ends in one:
    // "photo.jpg" lands as "photo.jpg.png" and "own photo" as "own photo.png".
    const auto content = qktest::refFileContent(server(), "/Photos/" + typed + ".png");
    ASSERT_TRUE(content.has_value()) << server().state("files").dump();
    // Pixels are compared rather than bytes, because the picture is encoded anew on its way and no
    // longer matches the fed file byte for byte.
    const auto got =
        platform::imagecodecs::decode(std::vector<uint8_t>(content->begin(), content->end())).image;
    ASSERT_TRUE(got);
    // The sizes are asserted before any pixel is read. A photo turned by a quarter would be 120
    // wide and 160 high and stops here, and the sample points below are known to lie inside the
    // picture.
    ASSERT_EQ(got->width(), fed.width());
    ASSERT_EQ(got->height(), fed.height());
    // The middle of each quarter.
    for (const auto& [x, y] :
         {std::pair{40, 30}, std::pair{120, 30}, std::pair{40, 90}, std::pair{120, 90}}) {
      // Points far from the borders between quarters are chosen because JPEG mixes colours across
      // an edge. A mirrored or half-turned photo keeps its size but shows another quarter's colour
      // here.
      const auto want = fed.colorAt(x, y), have = got->colorAt(x, y);
      // The channels run from 0 to 1, so scaling by 255 puts the tolerance in steps of an 8-bit
      // channel. A tolerance of 0 asks for equality, 12 allows twelve steps either way.
      EXPECT_NEAR(have.red() * 255, want.red() * 255, tolerance) << x << "," << y;
      EXPECT_NEAR(have.green() * 255, want.green() * 255, tolerance) << x << "," << y;
      EXPECT_NEAR(have.blue() * 255, want.blue() * 255, tolerance) << x << "," << y;
    }
  }

  fs::path pictures_;
  // Two levels: the outer says whether feedCameras ran, the inner whether there was a name at that
  // time.
  std::optional<std::optional<std::string>> savedCreator_;
  std::optional<Json> savedUserId_;
  std::shared_ptr<NetworkParam> savedParam_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  // An empty root screen on which the flows present their own. Its presentedViewController being
  // null is what the tests take as "the flow has closed".
  std::shared_ptr<platform::UINavigationController> navigation_ =
      std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_P(QKFileCreateServiceRoadTest, AlbumPicturesTickedInThePickerAreUploadedUnderTheirTimeOfTaking) {
  auto photos = photosFolder();
  auto service = std::dynamic_pointer_cast<QKFileCreateService>(QKFileCreateServiceVersionPublic::sharedInstance());
  service->createFileItemWithType(QKFileCreateService::kAlbumPicture, photos);
  // The picker does not have to be up when the menu call returns, so the grid is waited for.
  ASSERT_TRUE(qktest::pumpUntil([&] { return grid() != nullptr; }));
  auto screen = grid();
  window_->layoutIfNeeded();
  EXPECT_NE(screen->bottomToolBar()->selectButton()->titleForState(platform::UIControlStateNormal).value_or("").find(
                "Photos"),
            std::string::npos);
  // Both photos, one a day.
  auto& view = *screen->collectionView();
  // The grid has one section per day, so the index path is the day as section and item 0 within
  // it. A collection view returns a cell only for items on screen, hence the scroll and the layout
  // before the cell is asked for.
  for (long day : {0, 1}) {
    const auto path = platform::NSIndexPath::indexPathForItem(0, day);
    view.scrollToItemAtIndexPath(path, platform::UICollectionViewScrollPosition::CenteredVertically, false);
    view.layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<QKImagePickerThumbCollectionViewCell>(view.cellForItemAtIndexPath(path));
    ASSERT_TRUE(cell) << day;
    ASSERT_TRUE(qktest::tap(cell->checkedButton()));
  }
  // Checked before confirming, so that a tap that did not tick its photo fails here and not as a
  // wait of a minute for the second upload.
  ASSERT_EQ(screen->selectedAssets().size(), 2u);
  ASSERT_TRUE(qktest::tap(screen->bottomToolBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->presentedViewController() == nullptr; }));

  auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
  // The wait pumps the run loop on which the uploads advance, so it must not be replaced by a
  // sleep. On a timeout the message tells how many were still under way.
  ASSERT_TRUE(qktest::pumpUntil([&] { return uploads->completedItems().size() == 2u; }, std::chrono::seconds(60)))
      << uploads->transmissingItems().size() << " still going";
  // Each was exported into the upload folder to be sent; nothing of that stays.
  const fs::path uploadTemp = platform::AppDirectories::documents() / "uploadTemp";
  // The cleanup may follow the completion, so it is waited for. The message is built only on
  // failure, when the folder exists and holds at least one entry to name.
  EXPECT_TRUE(qktest::pumpUntil([&] { return !fs::exists(uploadTemp) || fs::is_empty(uploadTemp); }))
      << fs::begin(fs::directory_iterator(uploadTemp))->path();
  // Both are recorded as uploaded for the user, so the picker's filter can hide them.
  EXPECT_EQ(QKDBHelper::sharedDBHelper()->isExistInfo(
                "select count(*) from PhotoUploadedInfo where userid = 'u-road'"), 2);
  // Each arrives as the file in the library, byte for byte.
  const std::pair<const char*, const char*> landed[] = {{"/Photos/20250303 080000.jpg", "IMG_1.jpg"},
                                                        {"/Photos/20250304 090000.jpg", "IMG_2.jpg"}};
  // The names come from the times given in SetUp: March 3 at 8 becomes "20250303 080000.jpg" and
  // March 4 at 9 becomes "20250304 090000.jpg". The second of each pair is the source file to
  // compare with.
  for (const auto& [name, source] : landed) {
    const auto content = qktest::refFileContent(server(), name);
    ASSERT_TRUE(content.has_value()) << name;
    std::ifstream in(pictures_ / source, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
    // contents.
    EXPECT_TRUE(*content == original) << name << ": " << content->size() << " bytes, not " << original.size();
  }
}

TEST_P(QKFileCreateServiceRoadTest, AnAlbumVideoTickedInThePickerIsUploadedByteForByte) {
  const std::string video = qktest::refDemoVideo(2);
  // An empty string means that no demo video could be made; the test ends before an empty file
  // could reach the library.
  ASSERT_FALSE(video.empty());
  // Written after SetUp has pointed the library at the folder but before the picker opens, so the
  // picker finds it beside the two photos.
  qktest::writeFileTakenAt(pictures_ / "VID_1.mp4", video, qktest::marchDay(5, 10));
  auto service = std::dynamic_pointer_cast<QKFileCreateService>(
      QKFileCreateServiceVersionPublic::sharedInstance());
  service->createFileItemWithType(QKFileCreateService::kAlbumVideo, photosFolder());
  ASSERT_TRUE(qktest::pumpUntil([&] { return grid() != nullptr; }));
  auto screen = grid();
  window_->layoutIfNeeded();
  auto& view = *screen->collectionView();
  view.layoutIfNeeded();
  // The videos only: the photos of the library are not among them.
  ASSERT_EQ(view.numberOfSections(), 1);
  // The folder holds three media files, so a count of one shows that the photos are filtered out.
  // It also makes the item at (0, 0) below certain to be the video.
  ASSERT_EQ(view.numberOfItemsInSection(0), 1);
  auto cell = std::dynamic_pointer_cast<QKImagePickerThumbCollectionViewCell>(
      view.cellForItemAtIndexPath(platform::NSIndexPath::indexPathForItem(0, 0)));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(qktest::tap(cell->checkedButton()));
  ASSERT_TRUE(qktest::tap(screen->bottomToolBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->presentedViewController() == nullptr; }));

  auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
  ASSERT_TRUE(qktest::pumpUntil([&] { return uploads->completedItems().size() == 1u; },
                                std::chrono::seconds(60)))
      << uploads->transmissingItems().size() << " still going";
  // Named by its time of taking, as a photo is.
  const auto content = qktest::refFileContent(server(), "/Photos/20250305 100000.mp4");
  ASSERT_TRUE(content.has_value()) << server().state("files").dump();
  EXPECT_TRUE(*content == video) << content->size() << " bytes, not " << video.size();
}

TEST_P(QKFileCreateServiceRoadTest,
       TheSystemCameraOnFedFramesTakesThePhotoThatIsUploadedUnderTheTypedName) {
  // The feed is set before the camera is opened, and the same call sets the creator's name that
  // the naming screen will suggest.
  const auto fed = feedCameras();
  auto service = std::dynamic_pointer_cast<QKFileCreateService>(
      QKFileCreateServiceVersionPublic::sharedInstance());
  service->createFileItemWithType(QKFileCreateService::kCameraPhoto, photosFolder());
  std::shared_ptr<platform::UIImagePickerController> camera;
  // A presented camera is not enough: its session has to deliver a frame, and that frame has to be
  // 160 wide like the fed picture. Tapping the shutter sooner could take another picture.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    camera = std::dynamic_pointer_cast<platform::UIImagePickerController>(
        navigation_->presentedViewController());
    auto frame =
        camera && camera->captureSession() ? camera->captureSession()->currentFrame() : nullptr;
    return frame && frame->width() == fed->width();
  })) << "the camera shows the fed picture, not its test card";
  ASSERT_TRUE(qktest::tap(camera->shutterButton()));
  // The system camera's photo goes from the lossless fed file into a PNG, so no step of colour may
  // differ.
  nameUploadAndExpectTheFedPicture("photo.jpg", *fed, 0);
}

TEST_P(QKFileCreateServiceRoadTest, ThePickersOwnCameraOnFedFramesTakesThePhotoThatIsUploaded) {
  const auto fed = feedCameras();
  // Nothing in the app opens the picker's own camera; the test does, and
  // hands the results over as the create menu does.
  auto picker = QKImagePickerController::imagePickerControllerUseConfigBlock(
      qktest::processUser(), [](QKImagePickerConfig& config) {
        // The setter is a chained one: setSourceType() returns a callable, and that takes the
        // value.
        config.setSourceType()(QKImagePickerConfig::kSourceOwnCamera);
      });
  // Held by the picker and captured by the finish block as well, so the target folder can still be
  // read from it when the results arrive.
  auto source = QKFileModelUploadDataSource::dataSourceWithTargetFileModel(photosFolder());
  picker->setUploadDataSource(source);
  picker->setPickAssetsFinishBlock(
      [source](const std::vector<std::shared_ptr<QKImagePickerResult>>& results,
               int64_t totalSize) {
        auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
        // Inside the block an ASSERT leaves only the block. The test would then fail later as
        // well, when no upload completes.
        ASSERT_TRUE(transmission);
        transmission->addUploadImagePickerResults(results, totalSize, source->targetFileModel());
      });
  picker->presentInViewController(navigation_);
  std::shared_ptr<QKImagePickerCameraViewController> camera;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    camera = std::dynamic_pointer_cast<QKImagePickerCameraViewController>(
        navigation_->presentedViewController());
    auto frame = camera && camera->session() ? camera->session()->currentFrame() : nullptr;
    return frame && frame->width() == fed->width();
  })) << "the camera shows the fed picture, not its test card";
  window_->layoutIfNeeded();
  // An empty optional means that the image was written, anything else is the error. The layout
  // before it makes the picture show the current screen.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/road-own-camera-fed.png", 2),
            std::nullopt);
  // Two steps: the capture shows the still for review, and only the second button accepts it. The
  // preview becoming visible marks the change from one to the other.
  ASSERT_TRUE(qktest::tap(camera->cameraMaskView()->captureButton()));
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return !camera->cameraMaskView()->photoPreviewImageView()->isHidden(); }));
  window_->layoutIfNeeded();
  EXPECT_EQ(
      platform::writeViewPNG(*window_, ::testing::TempDir() + "/road-own-camera-review.png", 2),
      std::nullopt);
  ASSERT_TRUE(qktest::tap(camera->cameraMaskView()->conformButton()));
  // The still is a JPEG of the picture: its colours within a few steps.
  nameUploadAndExpectTheFedPicture("own photo", *fed, 12);
}

// Documents picked for an upload are copied into a folder of the pick's own
// under "Documents/uploadTemp", handed to the upload screen and sent by the
// engine. Each road an upload takes from there: the copy goes once the
// upload has landed or been removed, and stays while the upload can still
// be resumed.
TEST_P(QKFileCreateServiceRoadTest, APickedDocumentsCopyGoesOnceItsUploadHasLandedOrBeenRemoved) {
  const fs::path uploadTemp = platform::AppDirectories::documents() / "uploadTemp";
  const fs::path local = platform::AppDirectories::home() / "picked documents";
  auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
  auto& config = QKTransmissionConfig::sharedConfig();
  // As the app launches: what was under way comes back paused.
  const std::shared_ptr<void> restoreAutoStart(
      nullptr, [&config, saved = config.isAutoStartUnCompletedTransmission()](void*) {
        // A shared_ptr built from nullptr and a deleter still calls the deleter, so the setting
        // returns on any way out, early ASSERT returns included. The old value is captured before
        // the line below changes it.
        config.setAutoStartUnCompletedTransmission(saved);
      });
  config.setAutoStartUnCompletedTransmission(false);
  const auto stateOf = [](const std::shared_ptr<QKFileListModel>& item) {
    // An item found in neither list reads as -1 instead of being dereferenced, so a wait for a
    // state can go on while the item is absent.
    return item ? qk_transmissionState(*item) : int64_t{-1};
  };
  // Each row's documents have names of their own, as do their uploads.
  int row = 0;
  // The row is captured by reference, so the same role yields a new name in each round: "behind
  // 2.txt" in the second, "behind 3.txt" in the third.
  const auto nameOf = [&](const std::string& role) { return role + " " + std::to_string(row) + ".txt"; };
  const auto itemOf = [&](const std::string& role) -> std::shared_ptr<QKFileListModel> {
    const std::string name = nameOf(role);
    for (const auto& list : {uploads->transmissingItems(), uploads->completedItems()}) {
      for (const auto& item : list) {
        // Matched by the file name of the local copy, because the folder above it belongs to the
        // pick and is not known beforehand. Items are looked up anew each time, since a restart
        // brings the lists back from the store.
        if (fs::path(item->localPath.value_or("")).filename() == name) return item;
      }
    }
    return nullptr;
  };
  // The app ends and starts again: its lists come back from the engine's store.
  const auto restart = [&] {
    // The user is logged out and the queued work drained before the same id logs in again. The
    // network parameters are set in between, so that restored uploads find the test's server when
    // they are resumed.
    QKTransmission::logoutCurrentUser();
    qktest::pumpUntilIdle();
    QKTransferManager::setNetworkParamForAll(
        NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id));
    QKTransmission::userloginedWithUserId("u-road");
    qktest::pumpUntilIdle();
  };
  // Two documents, one at a time: "ahead" runs first (its commit held),
  // "behind" waits behind it. The one the row follows is "target".
  struct Case {
    const char* road;
    const char* target;
    // An ASSERT in here leaves only the lambda; the checks on the copy and the cleanup of the row
    // still run.
    std::function<void()> drive;
    bool copyStays;
  };
  const Case cases[] = {
      {"landed", "behind",
       [&] { ASSERT_TRUE(qktest::pumpUntil([&] { return uploads->completedItems().size() == 2u; },
                                           std::chrono::seconds(60))); },
       false},
      {"removed while waiting", "behind",
       [&] {
         // "behind" waits because the held commit of "ahead" keeps the queue busy. The assertion
         // makes sure that the row removes a waiting upload and not a running one.
         ASSERT_EQ(stateOf(itemOf("behind")), kQKTransmissionStateWaiting);
         uploads->deleteItemWithFileModel(itemOf("behind"));
       },
       false},
      {"removed while running", "ahead",
       [&] { uploads->deleteItemWithFileModel(itemOf("ahead")); }, false},
      {"landed after a restart resumed it", "behind",
       [&] {
         restart();
         ASSERT_TRUE(itemOf("behind"));
         // With the automatic start switched off above, the restored upload stays paused until it
         // is resumed. That shows the copy outlived the restart, which the landing then depends
         // on.
         ASSERT_EQ(stateOf(itemOf("behind")), kQKTransmissionStatePaused);
         for (const auto& item : uploads->transmissingItems()) uploads->resumeTransmissionWithFileModel(item);
         ASSERT_TRUE(qktest::pumpUntil([&] { return uploads->completedItems().size() == 2u; },
                                       std::chrono::seconds(60)));
       },
       false},
      {"landed as the app ended", "ahead",
       [&] {
         // Landed, and the app ends before the list has moved it.
         ASSERT_TRUE(qktest::pumpUntil([&] { return stateOf(itemOf("ahead")) == kQKTransmissionStateFinished; },
                                       std::chrono::seconds(60)));
         restart();
       },
       false},
      {"paused", "behind",
       [&] {
         uploads->pauseTransmissionWithFileModel(itemOf("behind"));
         // "ahead" is allowed to finish first, so that "behind" is the only upload left open when
         // the app restarts.
         ASSERT_TRUE(qktest::pumpUntil([&] { return stateOf(itemOf("ahead")) == kQKTransmissionStateFinished; },
                                       std::chrono::seconds(60)));
         restart();
         ASSERT_EQ(stateOf(itemOf("behind")), kQKTransmissionStatePaused);
       },
       true},
      {"failed", "behind",
       [&] {
         // Injected while "ahead" still holds the queue, so the fault is in place before "behind"
         // reaches its commit. The lambda runs within its row, so the name is that of the seventh,
         // "behind 7.txt".
         server().injectFault("/v2/commit_chunked_upload/commit/datahalvex/Photos/" + nameOf("behind"),
                              qktest::RefFault::withStatus(403, qktest::RefFault::Body::ServiceError), 20);
         ASSERT_TRUE(qktest::pumpUntil([&] { return stateOf(itemOf("behind")) == kQKTransmissionStateFailed; },
                                       std::chrono::seconds(60)));
         restart();
       },
       true},
  };
  for (const Case& c : cases) {
    // Raised before any name is built, since nameOf and itemOf read it at the time of the call.
    ++row;
    SCOPED_TRACE(c.road);
    // Starting each row with no upload folder lets the check at its end judge the copies of this
    // row alone.
    fs::remove_all(uploadTemp);
    fs::remove_all(local);
    fs::create_directories(local);
    for (const char* role : {"ahead", "behind"}) std::ofstream(local / nameOf(role)) << role << " of " << c.road;
    // The commit of "ahead" is held for 1.5 seconds. That is the time in which "behind" can be
    // seen waiting, removed or paused; the path names this row's file, so no other upload is
    // delayed.
    server().injectFault("/v2/commit_chunked_upload/commit/datahalvex/Photos/" + nameOf("ahead"),
                         qktest::RefFault::delayedBy(std::chrono::milliseconds(1500)), 1);
    auto screen = pickDocuments({local / nameOf("ahead"), local / nameOf("behind")});
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->filePathArr().size(), 2u);
    window_->layoutIfNeeded();
    ASSERT_TRUE(qktest::tap(screen->uploadToolBar()->uploadButton()));
    ASSERT_TRUE(qktest::pumpUntil([&] { return itemOf("ahead") && itemOf("behind"); }));
    // The path is kept now because the item may be gone from both lists after the drive.
    const std::string copy = itemOf(c.target)->localPath.value_or("");
    // A copy lies at uploadTemp, then the pick's own folder, then the file, so two steps up must
    // arrive at uploadTemp.
    ASSERT_EQ(fs::path(copy).parent_path().parent_path(), uploadTemp) << copy;
    ASSERT_TRUE(fs::exists(copy));
    // Each drive starts from the same point: "ahead" under way, "behind" not yet begun.
    ASSERT_TRUE(qktest::pumpUntil([&] { return stateOf(itemOf("ahead")) == kQKTransmissionStateTransferring; }));

    c.drive();
    qktest::pumpUntilIdle();
    if (c.copyStays) {
      // The loop was drained just before, so a removal already queued would have happened by now.
      EXPECT_TRUE(fs::exists(copy)) << "it can still be resumed";
    } else {
      EXPECT_TRUE(qktest::pumpUntil([&] { return !fs::exists(copy); }, std::chrono::seconds(5))) << copy;
    }
    // For the paused and failed rows this removes the upload that kept its copy, which is why the
    // folder must be empty for them as well.
    uploads->deleteAllTransmissingItems();
    uploads->deleteAllCompletedItems();
    qktest::pumpUntilIdle();
    EXPECT_TRUE(!fs::exists(uploadTemp) || fs::is_empty(uploadTemp)) << "nor its folder, once all of the pick went";
  }
  fs::remove_all(local);
}

// A pick's copies that the upload screen never hands over go: a name the
// upload refuses at once, and all of them when the screen is cancelled.
TEST_P(QKFileCreateServiceRoadTest, APickedDocumentsCopyThatIsNeverHandedOverGoes) {
  const fs::path uploadTemp = platform::AppDirectories::documents() / "uploadTemp";
  const fs::path local = platform::AppDirectories::home() / "picked documents";
  fs::remove_all(uploadTemp);
  fs::create_directories(local);
  for (const char* name : {"kept.txt", ".hidden"}) std::ofstream(local / name) << name;
  auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
  // One round for each way out of the upload screen; both start from a fresh pick of the same two
  // files.
  for (bool upload : {true, false}) {
    SCOPED_TRACE(upload ? "uploaded" : "cancelled");
    auto screen = pickDocuments({local / "kept.txt", local / ".hidden"});
    ASSERT_TRUE(screen);
    // Kept as a copy of the list, in the order of the pick: copies[0] is "kept.txt" and copies[1]
    // is ".hidden". The screen itself is closed by the time the folder is checked.
    const auto copies = screen->filePathArr();
    ASSERT_EQ(copies.size(), 2u);
    for (const auto& copy : copies) ASSERT_TRUE(fs::exists(copy)) << copy;
    window_->layoutIfNeeded();
    if (upload) {
      ASSERT_TRUE(qktest::tap(screen->uploadToolBar()->uploadButton()));
      // Checked straight after the tap with no wait, so the refused file's copy has to go during
      // the hand-over itself and not with the end of the other upload.
      EXPECT_FALSE(fs::exists(copies[1])) << "its name is refused: it is never sent";
      ASSERT_TRUE(qktest::pumpUntil([&] { return uploads->completedItems().size() == 1u; },
                                    std::chrono::seconds(60)));
    } else {
      screen->cancelButtonTaped();
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return !navigation_->presentedViewController(); }));
    EXPECT_TRUE(qktest::pumpUntil([&] { return !fs::exists(uploadTemp) || fs::is_empty(uploadTemp); }))
        << fs::begin(fs::directory_iterator(uploadTemp))->path();
    // Resets the count, so that the completed upload of one round is not there in the next.
    uploads->deleteAllCompletedItems();
  }
  fs::remove_all(local);
}

// Only the public edition is run, in line with the tests taking QKFileCreateServiceVersionPublic
// as their service.
INSTANTIATE_TEST_SUITE_P(Editions, QKFileCreateServiceRoadTest, testing::Values(RefEdition::Public),
                         qktest::editionTestName);

}  // namespace create_service_road_test

