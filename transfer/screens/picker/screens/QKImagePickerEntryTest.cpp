/*
 * Drives the photo picker end to end in a real window, from the chosen source to the result handed
 * on. The fixture sets up an empty window, a private cache folder and a creator name, and its
 * blocks append each hand-over and error code to lists that the tests compare. Permissions,
 * devices, alerts and the toast record are process-wide, so they are put back or cleared around
 * each fixture test. Screens appear and files are written asynchronously, so a test pumps the run
 * loop until a condition holds before it looks at the outcome. One test needs no window and checks
 * the naming rules directly.
 */
#include "transfer/screens/picker/QKImagePickerController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "account/session/QKLoginModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/AVCaptureDevice.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Files.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraPhoto.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraViewController.h"
#include "transfer/screens/picker/screens/QKImagePickerAlbumsViewController.h"
#include "transfer/screens/picker/screens/QKImagePickerPhotoRenameViewController.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"
#include "ui/screens/QKHUDHelper.h"

namespace picker_entry_test {

namespace fs = std::filesystem;
using platform::AVAuthorizationStatus;
using platform::AVCaptureDevice;
using platform::PHAuthorizationStatus;

// Expected texts go through the same lookup as the screens, so the comparisons hold in whichever
// language is active.
std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Gives a single-colour bitmap, upright unless told otherwise. The colour is packed as 0xRRGGBB:
// 0x1E88E5 gives red 30, green 136 and blue 229, each divided by 255. The shift binds tighter than
// the mask, so no inner parentheses are needed.
std::shared_ptr<platform::CGImage> frame(uint32_t rgb, int width = 120, int height = 160) {
  auto context = platform::CGBitmapContextCreate(width, height);
  context->setFillColor(platform::UIColor::colorWithRed((rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0,
                                                        (rgb & 0xFF) / 255.0, 1));
  context->fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)});
  return platform::CGBitmapContextCreateImage(*context);
}

// Tests present pickers on base_ and read the outcome from results_, totals_ and codes_. The
// blocks made by picker() capture this, so they must not run after the fixture is gone.
class QKImagePickerEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ = platform::AppDirectories::home() / "picker-entry-cache";
    // Files left by an earlier run would blur the checks on which files a test writes, and one
    // test needs this path free to put a plain file there.
    fs::remove_all(cache_);
    platform::PHPhotoLibrary::setAlbumFolder(platform::AppDirectories::home() / "picker-entry-album");
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    base_ = std::make_shared<platform::UIViewController>();
    window_->setRootViewController(base_);
    platform::UIAlertView::resetForTesting();
    // Tests wait for the last toast to have a value, so a toast left by an earlier test would end
    // that wait at once.
    QKHUDHelper::resetToastRecordForTesting();
  }
  // The window and its root go first, and the pump then lets their pending work run while the
  // test's settings still apply. Only after that are the global switches put back for the next
  // test.
  void TearDown() override {
    window_.reset();
    base_.reset();
    qktest::pumpUntilIdle();
    platform::UIImagePickerController::setPhotoLibraryAvailable(true);
    AVCaptureDevice::setDevices(std::nullopt);
    AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus::kAuthorized);
    platform::PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::kAuthorized);
    platform::PHPhotoLibrary::setAlbumFolder(std::nullopt);
    // Presenting registers the picker with the shared manager, which would otherwise go on
    // referring to this test's picker and its blocks.
    QKImagePickerManager::defaultManager().setImagePickerController(nullptr);
    platform::UIAlertView::resetForTesting();
    fs::remove_all(cache_);
  }
  // Makes a picker without presenting it. The config setters return a callable, hence the double
  // parentheses. The config block refers to sourceType by reference, so it has to run before this
  // method returns.
  std::shared_ptr<QKImagePickerController> picker(int64_t sourceType) {
    auto made = QKImagePickerController::imagePickerControllerUseConfigBlock(
        qktest::processUser(), [&](QKImagePickerConfig& config) {
          config.setSourceType()(sourceType);
          config.setDefaultCachePath()(cache_.string());
        });
    // Results from several calls are flattened into one list, while totals_ gains one entry per
    // call. One hand-over of three photos would give three results and one total.
    made->setPickAssetsFinishBlock([this](const auto& results, int64_t total) {
      for (const auto& result : results) results_.push_back(result);
      totals_.push_back(total);
    });
    made->setPickAssetsErrorBlock([this](int64_t code) { codes_.push_back(code); });
    return made;
  }
  // Looks through a navigation controller to its first screen, so tests need not care whether a
  // screen was wrapped. Gives null while nothing is presented, which makes it usable as a wait
  // condition.
  std::shared_ptr<platform::UIViewController> shown() {
    auto presented = base_->presentedViewController();
    if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(presented))
      return navigation->viewControllers().front();
    return presented;
  }
  // Null also when some other screen is showing, so waiting on it means waiting for the naming
  // screen itself.
  std::shared_ptr<QKImagePickerPhotoRenameViewController> renameScreen() {
    return std::dynamic_pointer_cast<QKImagePickerPhotoRenameViewController>(shown());
  }
  // Own camera: a frame, the shutter, the tick; the naming screen follows.
  std::shared_ptr<QKImagePickerPhotoRenameViewController> takeWithOwnCamera(
      uint32_t colour, std::shared_ptr<platform::CGImage> fed = nullptr) {
    auto camera = std::dynamic_pointer_cast<QKImagePickerCameraViewController>(shown());
    // ASSERT macros cannot be used in a function that returns a value, so a wrong screen is
    // recorded here and null returned; callers assert on that.
    EXPECT_TRUE(camera);
    if (!camera) return nullptr;
    // The frame must be fed before the shutter is tapped, as it is what gets photographed. When
    // fed is given, colour is ignored.
    camera->backDevice()->frameSource()->feedFrame(fed ? fed : frame(colour));
    EXPECT_TRUE(qktest::tap(camera->cameraMaskView()->captureButton()));
    // The capture finishes later than the tap. The tick is tapped only once the preview is
    // visible, so that there is a photo to confirm.
    EXPECT_TRUE(qktest::pumpUntil([&] { return !camera->cameraMaskView()->photoPreviewImageView()->isHidden(); }));
    EXPECT_TRUE(qktest::tap(camera->cameraMaskView()->conformButton()));
    EXPECT_TRUE(qktest::pumpUntil([&] { return renameScreen() != nullptr; }));
    auto rename = renameScreen();
    // Asking for the view loads it, which fills in the proposed name and the photo. The layout
    // pass after it gives the bars their frames, so callers can read and tap them at once.
    if (rename) rename->view();
    window_->layoutIfNeeded();
    return rename;
  }
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    // The call returns an error text, so nullopt means the picture was written.
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2), std::nullopt);
  }
  // Joins title and message so that one comparison covers both. An empty string means no alert is
  // visible, which is how the tests express a silent code.
  static std::string lastAlert() {
    auto alerts = platform::UIAlertView::visibleAlertViews();
    return alerts.empty() ? std::string() : alerts.back()->title() + " | " + alerts.back()->message();
  }

  fs::path cache_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> base_;
  // The slash is deliberate: it may not appear in a photo name, so the proposal has to start with
  // "demo_". The override lasts as long as the fixture object.
  qktest::ScopedOverride<std::optional<std::string>> creatorName_{&QKLoginModel::shardStance().createrName,
                                                                  "de/mo"};
  std::vector<std::shared_ptr<QKImagePickerResult>> results_;
  std::vector<int64_t> totals_;
  std::vector<int64_t> codes_;
};

// Sources 0 and 1 are the albums, 3 the system camera and 4 the picker's own camera. Each row sets
// up the surroundings, presents a fresh picker, and expects a screen, one error code, or neither.
TEST_F(QKImagePickerEntryTest, EachSourceOpensItsScreenOrReportsTheFirstFailingCheck) {
  struct Case {
    int64_t source;
    bool available;
    bool allowed;
    // Without a value the error block must not be called at all.
    std::optional<int64_t> code;
    const char* screen;  // the class presented, none for nothing
  };
  // Availability is checked before permission: source 3, both missing and refused, reports 3 and
  // not 1. Sources 2 and 9 open nothing and report nothing, even with everything granted.
  const Case cases[] = {
      {0, true, true, std::nullopt, "QKImagePickerAlbumsViewController"},
      {1, true, true, std::nullopt, "QKImagePickerAlbumsViewController"},
      {0, true, false, 0, nullptr},
      {1, true, false, 0, nullptr},
      {0, false, false, 2, nullptr},  // no question about a library that is not there
      {3, true, true, std::nullopt, "UIImagePickerController"},
      {3, true, false, 1, nullptr},
      {3, false, false, 3, nullptr},
      {4, true, true, std::nullopt, "QKImagePickerCameraViewController"},
      {4, true, false, 1, nullptr},
      {4, false, true, 3, nullptr},
      {2, true, true, std::nullopt, nullptr},
      {9, true, true, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("source " + std::to_string(c.source) + (c.available ? " there" : " missing") +
                 (c.allowed ? " allowed" : " refused"));
    // The codes are compared as a whole list after each row, so the previous row's code must be
    // gone.
    codes_.clear();
    const bool camera = c.source == 3 || c.source == 4;
    // Only the row's own source is made missing. A camera row keeps the library available, and a
    // library row keeps the default cameras.
    platform::UIImagePickerController::setPhotoLibraryAvailable(camera || c.available);
    // An empty list means a machine without cameras, while nullopt brings the default devices
    // back.
    if (camera && !c.available) AVCaptureDevice::setDevices(std::vector<std::shared_ptr<AVCaptureDevice>>{});
    else AVCaptureDevice::setDevices(std::nullopt);
    // Both permissions move together; the code reported shows which of them the picker asked
    // about, 0 for the album and 1 for the camera.
    platform::PHPhotoLibrary::setAuthorizationStatus(c.allowed ? PHAuthorizationStatus::kAuthorized
                                                               : PHAuthorizationStatus::kDenied);
    AVCaptureDevice::setAuthorizationStatus(c.allowed ? AVAuthorizationStatus::kAuthorized
                                                      : AVAuthorizationStatus::kDenied);
    auto made = picker(c.source);
    made->presentInViewController(base_);
    // Checked right after presenting and for each row, so the manager has to know the picker even
    // when no screen opens.
    EXPECT_EQ(QKImagePickerManager::defaultManager().imagePickerController(), made);
    EXPECT_EQ(QKImagePickerManager::defaultManager().config(), made->config());
    if (c.screen) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return shown() != nullptr; }));
      EXPECT_STREQ(shown()->className(), c.screen);
      // The next row must start with nothing presented, or its wait for a screen would succeed on
      // this one.
      base_->dismissViewControllerAnimated(false);
      qktest::pumpUntilIdle();
    } else {
      // The camera's permission is read off the main queue.
      if (c.code) EXPECT_TRUE(qktest::pumpUntil([&] { return !codes_.empty(); }));
      // A screen or code that must not come gives nothing to wait for, so the loop runs a little
      // longer to let a late one show up.
      qktest::pumpFor(std::chrono::milliseconds(50));
      EXPECT_EQ(base_->presentedViewController(), nullptr);
    }
    // Comparing the whole list also fails when the same code is reported twice.
    EXPECT_EQ(codes_, c.code ? std::vector<int64_t>{*c.code} : std::vector<int64_t>{});
  }
}

// Shows the alert for each code directly, without presenting a picker. Codes 4 and 6 must stay
// silent.
TEST_F(QKImagePickerEntryTest, TheAlertOfEachCodeAndTheLimitNamesTheConfiguredMaximum) {
  auto app = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleDisplayName");
  // Falls back to an empty name when the bundle has no display name or holds something other than
  // a string there.
  const std::string name = app && app->is_string() ? app->get<std::string>() : "";
  const std::string title = text("Message") + " | ";
  struct Case {
    int64_t code;
    std::string message;  // none: no alert
  };
  // The limit in the alert for code 5 is read from the manager's config, so 50 has to turn up in
  // that message.
  QKImagePickerManager::defaultManager().setConfig(QKImagePickerConfig::defaultConfig()->setMaxImageCount()(50));
  const Case cases[] = {
      {0, QKUnity::stringWithObjectFormat(text("album %@ unauthorized"), name)},
      {1, QKUnity::stringWithObjectFormat(text("camera %@ unauthorized"), name)},
      {2, text("album unavailable")},
      {3, text("camera unavailable")},
      {5, QKUnity::stringWithObjectFormat(text("The maximum number of choices cannot exceed %@"), "50")},
      {4, ""},
      {6, ""},
  };
  for (const auto& c : cases) {
    // Without the reset a silent code would still see the alert of the row before it.
    platform::UIAlertView::resetForTesting();
    QKImagePickerController::showAlertViewWithError(c.code);
    EXPECT_EQ(lastAlert(), c.message.empty() ? "" : title + c.message) << c.code;
  }
  // If the text had lost its placeholder, the expected and the shown message would both lack the
  // app's name and still match.
  EXPECT_NE(text("album %@ unauthorized").find("%@"), std::string::npos);
  ASSERT_FALSE(platform::UIAlertView::visibleAlertViews().size() > 1);
}

// The check is static and works on the name alone, so no fixture or window is needed.
TEST(QKImagePickerPhotoNameTest, TheFirstFailingCheckOfANameDecides) {
  using Screen = QKImagePickerPhotoRenameViewController;
  // Each of these characters takes three bytes in UTF-8 but one UTF-16 unit, so a limit counted in
  // bytes would wrongly refuse the name.
  std::string threeBytes;
  for (int i = 0; i < 200; ++i) threeBytes += "汉";
  struct Case {
    std::optional<std::string> name;
    std::optional<std::string> failure;
  };
  // The rows pin the order, empty before forbidden character before length, and the edge of the
  // length rule: 255 passes, 256 fails. The text "(null)" counts as empty, but blanks do not.
  const Case cases[] = {
      {std::nullopt, Screen::kEmptyNameKey},
      {"", Screen::kEmptyNameKey},
      {"(null)", Screen::kEmptyNameKey},
      {"a/b", Screen::kForbiddenCharacterKey},
      {"a|b", Screen::kForbiddenCharacterKey},
      {std::string(300, 'a') + "?", Screen::kForbiddenCharacterKey},  // before the length
      {std::string(255, 'a'), std::nullopt},
      {std::string(256, 'a'), Screen::kTooLongKey},
      {threeBytes, std::nullopt},  // 600 bytes, 200 units
      {"   ", std::nullopt},
      {"photo.jpg", std::nullopt},
  };
  for (const auto& c : cases) {
    // The name is cut to 20 bytes in the failure message, since some rows are hundreds of
    // characters long.
    EXPECT_EQ(Screen::nameCheckFailure(c.name), c.failure) << c.name.value_or("<none>").substr(0, 20);
  }
}

// Follows one photo from the shutter to the file on disk, with the keyboard and a refused name on
// the way, then sends a second photo under the same name.
TEST_F(QKImagePickerEntryTest, AnOwnCameraPhotoIsNamedWrittenAsPNGAndHandedOnUnderTheTypedName) {
  auto target = std::make_shared<QKImagePickerUploadDataSource>();
  target->setUploadEnable(true);
  // The select title given here is what the naming screen's tool bar must show further down.
  target->setSelectButtonTitle(text("Upload path") + ": Docs");
  target->setUploadButtonTitle(text("Upload"));
  auto made = picker(QKImagePickerConfig::kSourceOwnCamera);
  made->setUploadDataSource(target);
  made->presentInViewController(base_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return shown() != nullptr; }));
  auto rename = takeWithOwnCamera(0x1E88E5);
  ASSERT_TRUE(rename);
  auto& field = *rename->bottomBar()->nameTextField();
  // The creator's slash is left out of the proposal.
  ASSERT_EQ(field.text().rfind("demo_", 0), 0u) << field.text();
  // The proposal is the prefix plus 14 more characters, 19 in all.
  EXPECT_EQ(field.text().size(), std::string("demo_").size() + 14);
  EXPECT_EQ(rename->navigationItem()->rightBarButtonItem()->title(), text("Remake"));
  EXPECT_EQ(rename->bottomToolBar()->selectButton()->titleForState(platform::UIControlStateNormal),
            text("Upload path") + ": Docs");

  // The keyboard raises both bars; the photo stays.
  ASSERT_TRUE(qktest::typeText(field, ""));
  const auto photoFrame = rename->photoImageView()->frame();
  // Only the height of this frame matters to the screen. In a view 667 high with no bottom inset
  // the tool bar must end at 667 - 260 = 407, the keyboard's top edge.
  platform::postKeyboardNotification(platform::UIKeyboardWillShowNotification, {0, 407, 375, 260});
  // Forces another layout pass, which must place the bars from the remembered keyboard height and
  // not drop them to the bottom again.
  window_->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(rename->bottomToolBar()->frame().maxY(),
                   rename->view()->bounds().height() - rename->view()->safeAreaInsets().bottom - 260);
  EXPECT_DOUBLE_EQ(rename->bottomBar()->frame().maxY(), rename->bottomToolBar()->frame().minY());
  EXPECT_EQ(rename->photoImageView()->frame(), photoFrame);
  field.setText("photo.jpg");
  writePNG("picker-rename-keyboard");
  platform::postKeyboardNotification(platform::UIKeyboardWillHideNotification, {0, 667, 375, 260});

  // A bad name: its toast, and the screen stays.
  field.setText("a:b");
  // Calls the tool bar's callback directly. The name check runs before any asynchronous work, so
  // the toast can be read on the next line.
  rename->didTapedConfirmButtonAtToolBar(*rename->bottomToolBar());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text(QKImagePickerPhotoRenameViewController::kForbiddenCharacterKey));
  EXPECT_EQ(renameScreen(), rename);

  field.setText("photo.jpg");
  ASSERT_TRUE(qktest::tap(rename->bottomToolBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return results_.size() == 1; }));
  EXPECT_EQ(base_->presentedViewController(), nullptr) << "closed before the hand-over";
  // Refers to the result object and not to the list's element, so it stays valid when results_
  // grows with the second photo.
  const auto& first = *results_.front();
  EXPECT_EQ(first.fileName, "photo.jpg.png");
  // One photo was handed on, so the total equals its file size.
  EXPECT_EQ(totals_, (std::vector<int64_t>{first.fileSize}));
  const std::string prefix = "cameraImage:";
  const std::string address = first.absoluteURL.value_or("");
  // Searching backwards from position 0 is a starts-with test. It has to hold before the prefix is
  // cut off, or the rest would not be a path.
  ASSERT_EQ(address.rfind(prefix, 0), 0u);
  const fs::path written = address.substr(prefix.size());
  EXPECT_EQ(written.parent_path(), cache_);
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(written)), first.fileSize);

  // A second photo of the same name keeps the first one's file.
  made->presentInViewController(base_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return shown() != nullptr; }));
  rename = takeWithOwnCamera(0xE53935);
  ASSERT_TRUE(rename);
  rename->bottomBar()->nameTextField()->setText("photo.jpg");
  ASSERT_TRUE(qktest::tap(rename->bottomToolBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return results_.size() == 2; }));
  EXPECT_EQ(results_.back()->fileName, "photo.jpg.png");
  // Both results carry the same file name, so their addresses must differ for the first file to
  // survive.
  EXPECT_NE(results_.back()->absoluteURL, first.absoluteURL);
  EXPECT_TRUE(fs::exists(written));
  EXPECT_TRUE(codes_.empty());
}

// A desktop camera's landscape photo on the upright naming screen keeps its
// shape: it fills the width, the screen's white shows above and below it.
TEST_F(QKImagePickerEntryTest, TheNamingScreenShowsALandscapePhotoAtItsAspectRatio) {
  auto made = picker(QKImagePickerConfig::kSourceOwnCamera);
  made->presentInViewController(base_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return shown() != nullptr; }));
  // The colour argument is not used here because a frame is passed in.
  auto rename = takeWithOwnCamera(0, frame(0xFF0000, 640, 480));
  ASSERT_TRUE(rename);
  auto& photo = *rename->photoImageView();
  const auto size = photo.bounds().size;
  // Height of a 640 by 480 photo fitted to the full width: a width of 375 gives 281.
  const int photoHeight = static_cast<int>(size.width * 480 / 640);
  // Leaves more than 10 points of white above and below the photo, so the samples taken 4 points
  // outside its edges still fall inside the image view.
  ASSERT_GT(size.height, photoHeight + 20) << "the screen is upright";
  // With the image view at the origin and a snapshot at scale 1, points in the view can be used
  // directly as pixel positions.
  ASSERT_EQ(photo.frame().origin, (platform::CGPoint{0, 0}));
  auto shot = platform::snapshotView(*rename->view(), 1);
  ASSERT_TRUE(shot && shot->cgImage());
  const auto& pixels = *shot->cgImage();
  const int x = static_cast<int>(size.width / 2), mid = static_cast<int>(size.height / 2);
  using namespace qktest::pixel;
  EXPECT_TRUE(qktest::pixelIs(pixels, x, mid, kRed, 2));
  // The samples keep 4 pixels away from the edge, where colours may blend. With a photo 281 high
  // they lie at mid - 136 in red, and at mid - 144 and mid + 144 in white.
  EXPECT_TRUE(qktest::pixelIs(pixels, x, mid - photoHeight / 2 + 4, kRed, 2));
  EXPECT_TRUE(qktest::pixelIs(pixels, x, mid - photoHeight / 2 - 4, kWhite, 2));
  EXPECT_TRUE(qktest::pixelIs(pixels, x, mid + photoHeight / 2 + 4, kWhite, 2));
  writePNG("picker-rename-landscape");
}

// The first attempt fails on disk and the second, from the same screen with the same name,
// succeeds.
TEST_F(QKImagePickerEntryTest, ANameOfBlanksIsKeptAndAFailedWriteSaysSoAndStays) {
  auto made = picker(QKImagePickerConfig::kSourceOwnCamera);
  made->presentInViewController(base_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return shown() != nullptr; }));
  auto rename = takeWithOwnCamera(0x8E24AA);
  ASSERT_TRUE(rename);
  // The cache folder cannot be made: a file stands in its place.
  qktest::writeFile(cache_, "in the way");
  rename->bottomBar()->nameTextField()->setText("   ");
  ASSERT_TRUE(qktest::tap(rename->bottomToolBar()->confirmButton()));
  // SetUp cleared the toast record, so any toast seen here comes from this attempt.
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text(QKImagePickerPhotoRenameViewController::kWriteFailedKey));
  EXPECT_EQ(renameScreen(), rename);
  EXPECT_EQ(rename->bottomBar()->nameTextField()->text(), "   ");
  EXPECT_TRUE(results_.empty());
  // With the file out of the way the folder can be made, and a second tap is enough to send the
  // photo.
  fs::remove(cache_);
  ASSERT_TRUE(qktest::tap(rename->bottomToolBar()->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return results_.size() == 1; }));
  EXPECT_EQ(results_.front()->fileName, "   .png");
}

TEST_F(QKImagePickerEntryTest, RemakeReopensTheSameCameraAndCancelHandsNothingOn) {
  auto made = picker(QKImagePickerConfig::kSourceOwnCamera);
  made->presentInViewController(base_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return shown() != nullptr; }));
  auto rename = takeWithOwnCamera(0x43A047);
  ASSERT_TRUE(rename);
  rename->bottomBar()->nameTextField()->setText("typed");
  // The typed name belongs to the screen being left and must not return after the retake.
  rename->remakeButtonTaped();
  // Waits for the camera's class and not just for some screen, as the naming screen may still be
  // showing for a moment.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return std::dynamic_pointer_cast<QKImagePickerCameraViewController>(shown()) != nullptr; }));
  rename = takeWithOwnCamera(0x43A047);
  ASSERT_TRUE(rename);
  EXPECT_NE(rename->bottomBar()->nameTextField()->text(), "typed");
  rename->cancelButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil([&] { return base_->presentedViewController() == nullptr; }));
  // Lets a late callback arrive before the lists are checked to be empty.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(results_.empty());
  EXPECT_TRUE(codes_.empty());

  // The system camera: its picture goes to the naming screen, and a retake
  // opens the system camera again.
  made = picker(QKImagePickerConfig::kSourceSystemCamera);
  made->presentInViewController(base_);
  ASSERT_TRUE(qktest::pumpUntil([&] { return shown() != nullptr; }));
  auto system = std::dynamic_pointer_cast<platform::UIImagePickerController>(shown());
  ASSERT_TRUE(system);
  EXPECT_EQ(system->sourceType(), platform::UIImagePickerControllerSourceType::Camera);
  ASSERT_TRUE(qktest::tap(system->shutterButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return renameScreen() != nullptr; }));
  // The name is filled in when the view loads, so the view is asked for before the field is read.
  renameScreen()->view();
  EXPECT_EQ(renameScreen()->bottomBar()->nameTextField()->text().rfind("demo_", 0), 0u);
  renameScreen()->remakeButtonTaped();
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return std::dynamic_pointer_cast<platform::UIImagePickerController>(shown()) != nullptr; }));
}

}  // namespace picker_entry_test
