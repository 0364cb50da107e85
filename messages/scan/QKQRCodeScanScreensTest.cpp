/*
 * Drives the scan screen and the unrecognised-code screen in a real window, with a fake camera in
 * place of the capture device. The fixture installs that camera and binds the scanner service
 * before a test presents anything. Tests then feed frames or tap buttons and pump the run loop
 * until the screen reacts. What the scanner reports collects in the fixture's fields, while the
 * failure screen reports to a recording delegate. The order of closing and reporting matters as
 * much as the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "messages/scan/QKQRCodeScanViewController.h"
#include "messages/scan/QKScanFailedViewController.h"
#include "platform/graphics/AVCaptureDevice.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/AlertTesting.h"
#include "testing/QRCodeTestImage.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace qrscanscreentest {

using platform::CGRect;

// A grey camera picture of a 375 x 667 view's proportions, with a code at
// the point when given (the scan square's top left lies near (86, 296)).
std::shared_ptr<platform::CGImage> picture(const std::string& code = "", int x = 150, int y = 360) {
  // 540 x 960 is the view's size times 1.44, so x and y are picture pixels, not view points.
  const int width = 540, height = 960;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF8A9099u);
  // An empty code leaves plain background. Otherwise the code is copied in row by row, its first
  // pixel landing at index 360 * 540 + 150 = 194550 for the default point. Nothing is clipped, so
  // the code must fit inside the picture from x and y on.
  if (!code.empty()) {
    auto image = qktest::qrCodeImage(code, 4);
    for (int j = 0; j < image->height(); ++j)
      for (int i = 0; i < image->width(); ++i)
        pixels[static_cast<size_t>(y + j) * width + static_cast<size_t>(x + i)] = image->pixelAt(i, j);
  }
  // The last argument is the bytes in a row: 540 pixels of 4 bytes, 2160.
  return platform::CGImage::imageWithPixels(width, height, reinterpret_cast<const uint8_t*>(pixels.data()),
                                            static_cast<size_t>(width) * 4);
}

class QKQRCodeScanScreensTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // As the app's service table binds it.
    QKMServiceManager::sharedManager().registerServiceWithProtocol(
        platform::Runtime::protocolNamed(QKQRCodeScanViewControllerProtocol::kProtocolName),
        platform::Runtime::classNamed("QKQRCodeScanViewController"));
    // The camera becomes the default device before any scanner exists, and the fixture keeps it so
    // that tests can feed frames and read its torch and running state.
    camera_ = std::make_shared<platform::CameraFrameSource>();
    platform::CameraFrameSource::setDefaultVideoDevice(camera_);
    root_ = std::make_shared<platform::UIViewController>();
    window_ = show(std::make_shared<platform::UINavigationController>(root_));
  }
  // Authorization and the default camera are process-wide, so both are put back here; otherwise a
  // denied status would carry over into the next test.
  void TearDown() override {
    platform::AVCaptureDevice::setAuthorizationStatus(platform::AVAuthorizationStatus::kAuthorized);
    platform::CameraFrameSource::setDefaultVideoDevice(std::make_shared<platform::CameraFrameSource>());
    UITest::TearDown();
  }

  // The scan screen as its callers get it, presented.
  std::shared_ptr<QKQRCodeScanViewController> presentScanner() {
    // The screen is looked up by protocol, as the app does it. A missing binding or another class
    // ends in nullptr, which each test checks first.
    auto service = QKMediator::sharedInstance().service<QKQRCodeScanViewControllerProtocol>();
    auto scanner = std::dynamic_pointer_cast<QKQRCodeScanViewController>(service);
    if (!scanner) return nullptr;
    // The scanner stores this completion, so a strong capture would make it own itself and never
    // be freed.
    scanner->setDidScanCompletion([this, weak = std::weak_ptr(scanner)](const QKQRCodeScanResults& results) {
      auto screen = weak.lock();
      shownWhenCompleted_ = screen && screen->view()->window();
      for (const auto& r : results) completed_.push_back(r->resultString);
      ++completions_;
    });
    // The scanner gets a navigation controller of its own, whose bar the tests inspect. Presenting
    // without animation, then pumping and laying out, makes the frames final before they are read.
    root_->navigationController()->presentViewController(std::make_shared<platform::UINavigationController>(scanner),
                                                         false);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return scanner;
  }
  // Waits until the root's navigation controller presents nothing; false means the wait ended with
  // a screen still up.
  bool closed() {
    return qktest::pumpUntil([&] { return !root_->navigationController()->presentedViewController(); });
  }
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    const char* folder = std::getenv("TEST_TMPDIR");
    const auto path = std::filesystem::path(folder ? folder : ::testing::TempDir()) / name;
    EXPECT_EQ(platform::writeViewPNG(*window_, path.string(), 2), std::nullopt);
  }

  std::shared_ptr<platform::CameraFrameSource> camera_;
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UIWindow> window_;
  std::vector<std::string> completed_;
  int completions_ = 0;
  // Starts as true so that a completion that never runs cannot pass for one that ran after the
  // screen had gone.
  bool shownWhenCompleted_ = true;
};

TEST_F(QKQRCodeScanScreensTest, ACodeInTheSquareIsHandedOverOnceTheScreenHasGone) {
  auto scanner = presentScanner();
  ASSERT_NE(scanner, nullptr);
  // The wrapper appears only some time after presentation, so the test waits for it to exist and
  // run before feeding frames.
  ASSERT_TRUE(qktest::pumpUntil([&] { return scanner->QRCodeWrapper() && scanner->QRCodeWrapper()->isRunning(); }));
  EXPECT_TRUE(scanner->navigationController()->isNavigationBarHidden());
  EXPECT_EQ(scanner->closeButton()->frame(), CGRect(15, 20 + 15, 32, 32));
  EXPECT_EQ(scanner->torchButton()->frame().midX(), 375.0 / 2);
  EXPECT_FALSE(scanner->torchButton()->isHidden());
  EXPECT_EQ(scanner->QRCodeView()->frame(), scanner->view()->bounds());
  // A picture without a code must not end the scan; it also gives the snapshot its backdrop.
  camera_->feedFrame(picture());
  writePNG("scan-screen.png");

  // The torch button switches the torch and shows it.
  EXPECT_TRUE(qktest::tap(scanner->torchButton()));
  EXPECT_TRUE(camera_->isTorchOn());
  EXPECT_TRUE(scanner->torchButton()->isSelected());

  // Two codes arrive back to back with no run loop turn between them. Only the first may be
  // reported, and not before the screen has closed.
  camera_->feedFrame(picture("{\"host\":\"https://pan.example.com\"}"));
  camera_->feedFrame(picture("second"));
  EXPECT_EQ(completions_, 0);  // not while the screen shows
  ASSERT_TRUE(closed());
  ASSERT_TRUE(qktest::pumpUntil([&] { return completions_ > 0; }));
  // One more pump gives a wrongly reported second code time to arrive before the count is checked.
  qktest::pumpUntilIdle();
  EXPECT_EQ(completions_, 1);
  EXPECT_FALSE(shownWhenCompleted_);
  EXPECT_EQ(completed_, std::vector<std::string>{"{\"host\":\"https://pan.example.com\"}"});
}

TEST_F(QKQRCodeScanScreensTest, TheCloseButtonReportsNothing) {
  auto scanner = presentScanner();
  ASSERT_NE(scanner, nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return scanner->QRCodeWrapper() != nullptr; }));
  EXPECT_TRUE(qktest::tap(scanner->closeButton()));
  ASSERT_TRUE(closed());
  // Once the test drops its own reference, the weak pointer shows whether anything else still
  // holds the closed screen.
  std::weak_ptr<QKQRCodeScanViewController> weak = scanner;
  scanner.reset();
  qktest::pumpUntilIdle();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(camera_->isRunning());  // the capture stops with the screen
  // A frame arriving after the close must reach no completion.
  camera_->feedFrame(picture("late"));
  EXPECT_EQ(completions_, 0);
}

TEST_F(QKQRCodeScanScreensTest, WithoutATorchTheButtonIsHidden) {
  // Set before presenting, so the screen finds no torch when it sets itself up.
  camera_->setHasTorch(false);
  auto scanner = presentScanner();
  ASSERT_NE(scanner, nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return scanner->QRCodeWrapper() != nullptr; }));
  EXPECT_TRUE(scanner->torchButton()->isHidden());
}

TEST_F(QKQRCodeScanScreensTest, ARefusedCameraOffersTheSettings) {
  // The refusal has to be in place before the screen is presented, because the alert comes up
  // without any tap.
  platform::AVCaptureDevice::setAuthorizationStatus(platform::AVAuthorizationStatus::kDenied);
  auto scanner = presentScanner();
  ASSERT_NE(scanner, nullptr);
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  auto alert = qktest::presentedAlertController();
  EXPECT_EQ(alert->title(), "Camera unavailable");
  EXPECT_NE(alert->message().find("may not use the camera"), std::string::npos);
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[1]->title(), "Set up");
  // Without permission no capture wrapper is made at all.
  EXPECT_EQ(scanner->QRCodeWrapper(), nullptr);
  platform::UIApplication::sharedApplication().setOpenableURLSchemes({"app-settings"});
  // Index 1 is the "Set up" action checked above; choosing it opens the settings URL and completes
  // no scan.
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  const auto& opened = platform::UIApplication::sharedApplication().openedURLs();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back()->absoluteString(), "app-settings:");
  EXPECT_EQ(completions_, 0);
}

// Records each outcome in two lists that share an index: the type reported, and whether a screen
// was still presented at that very moment. The second has to be sampled inside the callback, since
// a later look would miss a report made too early.
class FailedOutcomes : public QKScanFailedViewControllerDelegate {
 public:
  explicit FailedOutcomes(std::shared_ptr<platform::UIViewController> root) : root_(std::move(root)) {}
  void scanFailedViewController(QKScanFailedViewController&, long type) override {
    types.push_back(type);
    stillPresented.push_back(root_->navigationController()->presentedViewController() != nullptr);
  }
  std::vector<long> types;
  std::vector<bool> stillPresented;

 private:
  std::shared_ptr<platform::UIViewController> root_;
};

// Rescan reports 1 and cancel reports 0. For rescan the delegate must hear only after the screen
// has been dismissed, hence the single false in stillPresented.
TEST_F(QKQRCodeScanScreensTest, TheUnrecognisedCodeScreenSaysHowItClosed) {
  auto outcomes = std::make_shared<FailedOutcomes>(root_);
  auto failed = std::make_shared<QKScanFailedViewController>();
  failed->setDelegate(outcomes);
  failed->presenteFromViewController(root_);
  qktest::pumpUntilIdle();
  window_->layoutIfNeeded();
  EXPECT_EQ(failed->scanFailedLabel()->text(), "This QR code could not be recognised");
  EXPECT_EQ(failed->scanFailedLabel()->frame().midX(), 375.0 / 2);
  // The button's top edge sits 40 points below the label's bottom edge.
  EXPECT_EQ(failed->rescanButton()->frame().minY(), failed->scanFailedLabel()->frame().maxY() + 40);
  writePNG("scan-failed.png");
  EXPECT_TRUE(qktest::tap(failed->rescanButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !outcomes->types.empty(); }));
  EXPECT_EQ(outcomes->types, std::vector<long>{1});
  EXPECT_EQ(outcomes->stillPresented, std::vector<bool>{false});

  auto again = std::make_shared<QKScanFailedViewController>();
  again->setDelegate(outcomes);
  again->presenteFromViewController(root_);
  qktest::pumpUntilIdle();
  auto cancel = again->navigationItem()->rightBarButtonItem();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->title(), "Cancel");
  // The bar item's action is called directly with the item as its sender, not through a tap on a
  // view.
  cancel->action()(cancel);
  // The same recorder serves both screens, so the wait is for a second entry and the list reads 1,
  // then 0.
  ASSERT_TRUE(qktest::pumpUntil([&] { return outcomes->types.size() == 2; }));
  EXPECT_EQ(outcomes->types, (std::vector<long>{1, 0}));
}

}  // namespace qrscanscreentest
