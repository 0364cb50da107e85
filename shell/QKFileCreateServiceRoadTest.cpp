// The create menu's album picture against the reference server: the
// picker on the library, two photos ticked, their upload to the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "platform/runtime/Runtime.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKFileCreateService.h"
#include "storage/QKDBHelper.h"
#include "platform/foundation/NSUserDefaults.h"
#include "testing/PictureFolder.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefPictures.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionList.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/QKImagePickerToolBar.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbCollectionViewCell.h"
#include "transfer/screens/picker/grid/QKImagePickerThumbViewController.h"

namespace create_service_road_test {

namespace fs = std::filesystem;
using qktest::RefEdition;

class QKFileCreateServiceRoadTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The program's own transfer service, whatever another test bound.
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKTransmissionServiceProtocol::kProtocolName),
        platform::Runtime::classNamed("QKTransmissionService"));
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("UTC"));
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", 0xFFF}}},
                                {"/Photos", {{"is_dir", true}, {"neid", "p1"}, {"access_mode", 0xFFF}}}});
    pictures_ = platform::AppDirectories::home() / "road-pictures";
    fs::remove_all(pictures_);
    qktest::writeFileTakenAt(pictures_ / "IMG_1.jpg", qktest::refDemoJPEG(64, 48, 0x1E88E5, 0xFFFFFF),
                             qktest::marchDay(3, 8));
    qktest::writeFileTakenAt(pictures_ / "IMG_2.jpg", qktest::refDemoJPEG(64, 48, 0x43A047, 0xFFFFFF),
                             qktest::marchDay(4, 9));
    platform::PHPhotoLibrary::setAlbumFolder(pictures_);
    // The public edition's record of uploaded photos, for the signed-in user.
    QKDBHelper::sharedDBHelper()->createTable(QKDBTables::kCreatePhotoUploadedInfo);
    (void)QKDBHelper::sharedDBHelper()->deleteTableData("delete from PhotoUploadedInfo");
    auto defaults = platform::NSUserDefaults::standardUserDefaults();
    savedUserId_ = defaults->objectForKey(QKTransmissionLocalFileManager::kUserIdDefaultsKey);
    defaults->setObject(std::string("u-road"), QKTransmissionLocalFileManager::kUserIdDefaultsKey);
    auto& facade = QKTransmission::sharedInstance();
    facade.localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
    for (const auto& list : {facade.downloadTransmission(), facade.uploadTransmission(), facade.previewTransmission()})
      list->initializeDataWithUserId("u-road");
    savedParam_ = QKTransferManager::manager(0)->networkParam();
    QKTransferManager::setNetworkParamForAll(
        NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id));
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    appDelegate_->setWindow(window_);  // where the navigator presents
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    auto& facade = QKTransmission::sharedInstance();
    facade.uploadTransmission()->deleteAllTransmissingItems();
    facade.uploadTransmission()->deleteAllCompletedItems();
    for (int direction = 0; direction < 5; ++direction) QKTransferManager::deleteAllTransfer(direction);
    QKTransferManager::setNetworkParamForAll(savedParam_);
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    window_.reset();
    qktest::pumpUntilIdle();
    platform::PHPhotoLibrary::setAlbumFolder(std::nullopt);
    (void)QKDBHelper::sharedDBHelper()->deleteTableData("delete from PhotoUploadedInfo");
    // The user the other tests of the program run as stays theirs.
    auto defaults = platform::NSUserDefaults::standardUserDefaults();
    if (savedUserId_) {
      defaults->setObject(*savedUserId_, QKTransmissionLocalFileManager::kUserIdDefaultsKey);
    } else {
      defaults->removeObjectForKey(QKTransmissionLocalFileManager::kUserIdDefaultsKey);
    }
    platform::NSTimeZone::setSystemTimeZone(nullptr);
    QKImagePickerManager::defaultManager().setImagePickerController(nullptr);
    fs::remove_all(pictures_);
    FacadeWireTest::TearDown();
  }
  std::shared_ptr<QKImagePickerThumbViewController> grid() {
    auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    return stack ? std::dynamic_pointer_cast<QKImagePickerThumbViewController>(stack->topViewController()) : nullptr;
  }

  fs::path pictures_;
  std::optional<Json> savedUserId_;
  std::shared_ptr<NetworkParam> savedParam_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::shared_ptr<platform::UINavigationController> navigation_ =
      std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_P(QKFileCreateServiceRoadTest, AlbumPicturesTickedInThePickerAreUploadedUnderTheirTimeOfTaking) {
  auto photos = std::make_shared<QKFileListModel>();
  photos->filePath = "/Photos";
  photos->fileName = "/Photos";
  photos->pathType = "ent";
  photos->neid = "p1";
  photos->isDir = true;
  photos->access_mode = Json(0xFFF);
  auto service = std::dynamic_pointer_cast<QKFileCreateService>(QKFileCreateServiceVersionPublic::sharedInstance());
  service->createFileItemWithType(QKFileCreateService::kAlbumPicture, photos);
  ASSERT_TRUE(qktest::pumpUntil([&] { return grid() != nullptr; }));
  auto screen = grid();
  window_->layoutIfNeeded();
  EXPECT_NE(screen->bottomToolBar()->selectButton()->titleForState(platform::UIControlStateNormal).value_or("").find(
                "Photos"),
            std::string::npos);
  // Both photos, one a day.
  auto& view = *screen->collectionView();
  for (long day : {0, 1}) {
    const auto path = platform::NSIndexPath::indexPathForItem(0, day);
    view.scrollToItemAtIndexPath(path, platform::UICollectionViewScrollPosition::CenteredVertically, false);
    view.layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<QKImagePickerThumbCollectionViewCell>(view.cellForItemAtIndexPath(path));
    ASSERT_TRUE(cell) << day;
    ASSERT_TRUE(qktest::tap(cell->checkedButton()));
  }
  ASSERT_EQ(screen->selectedAssets().size(), 2u);
  ASSERT_TRUE(qktest::tap(screen->bottomToolBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->presentedViewController() == nullptr; }));

  auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
  ASSERT_TRUE(qktest::pumpUntil([&] { return uploads->completedItems().size() == 2u; }, std::chrono::seconds(60)))
      << uploads->transmissingItems().size() << " still going";
  // Both are recorded as uploaded for the user, so the picker's filter can hide them.
  EXPECT_EQ(QKDBHelper::sharedDBHelper()->isExistInfo(
                "select count(*) from PhotoUploadedInfo where userid = 'u-road'"), 2);
  // Each arrives as the file in the library, byte for byte.
  const std::pair<const char*, const char*> landed[] = {{"/Photos/20250303 080000.jpg", "IMG_1.jpg"},
                                                        {"/Photos/20250304 090000.jpg", "IMG_2.jpg"}};
  for (const auto& [name, source] : landed) {
    const auto content = qktest::refFileContent(server(), name);
    ASSERT_TRUE(content.has_value()) << name;
    std::ifstream in(pictures_ / source, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(*content == original) << name << ": " << content->size() << " bytes, not " << original.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, QKFileCreateServiceRoadTest, testing::Values(RefEdition::Public),
                         qktest::editionTestName);

}  // namespace create_service_road_test
