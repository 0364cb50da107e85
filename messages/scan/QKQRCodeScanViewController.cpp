/*
 * Shows the full-screen code scanner: camera preview, overlay, close button and torch button.
 * After the screen has appeared it asks for camera permission, and only a granted request on a
 * real device leads to the camera being started. The wrapper then reports back as its delegate:
 * the first result closes the screen and is handed to the completion block, and torch changes
 * update the button. Views, style and wrapper are created on first use, and callbacks hold the
 * controller weakly.
 */
#include "messages/scan/QKQRCodeScanViewController.h"

#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStatusBar.h"
#include "ui/screens/QKHUDHelper.h"

QK_PROTOCOL(QKQRCodeScanViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKQRCodeScanViewController, QKBaseBackViewController, QKQRCodeScanViewControllerProtocol);

using platform::CGRect;

namespace {

// Distance of the close button from the left edge and from the status bar, and of the torch button
// from the bottom where the device is not full screen.
constexpr double kScanButtonInset = 15;

platform::UIColor scanButtonColor(double alpha) {
  return platform::UIColor::colorWithRed(29 / 255.0, 39 / 255.0, 51 / 255.0, alpha);
}

// Builds a circle by clipping to a radius of half the side, 16 for a side of 32. The selected
// state gets the same translucent background as the normal one, and pressing makes it opaque. Pass
// null for selectedImage when the button has no second state.
std::shared_ptr<platform::UIButton> scanRoundButton(double side, const char* image, const char* selectedImage) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setFrame(CGRect(0, 0, side, side));
  button->setImage(platform::UIImage::imageNamed(image), platform::UIControlStateNormal);
  if (selectedImage) button->setImage(platform::UIImage::imageNamed(selectedImage), platform::UIControlStateSelected);
  button->setBackgroundImage(qk_imageWithColor(scanButtonColor(0.8)), platform::UIControlStateNormal);
  button->setBackgroundImage(qk_imageWithColor(scanButtonColor(0.8)), platform::UIControlStateSelected);
  button->setBackgroundImage(qk_imageWithColor(scanButtonColor(1.0)), platform::UIControlStateHighlighted);
  button->layer().setCornerRadius(side / 2);
  button->setClipsToBounds(true);
  return button;
}

}  // namespace

QKQRCodeScanViewController::~QKQRCodeScanViewController() {
  // Tests the members directly, because the accessor would build an overlay merely to stop it.
  if (QRCodeView_) QRCodeView_->stopScanAnimation();
  if (QRCodeWrapper_) QRCodeWrapper_->stopScan();
}

// One style object serves both the overlay and the crop rectangle, so the square the user sees and
// the area that is read come from the same values.
const std::shared_ptr<QKQRCodeScanViewStyle>& QKQRCodeScanViewController::QRCodeViewStyle() {
  if (!QRCodeViewStyle_) QRCodeViewStyle_ = std::make_shared<QKQRCodeScanViewStyle>();
  return QRCodeViewStyle_;
}

const std::shared_ptr<QKQRCodeScanView>& QKQRCodeScanViewController::QRCodeView() {
  if (!QRCodeView_) {
    // Created with an empty frame; viewDidLayoutSubviews gives it the real size.
    QRCodeView_ = QKQRCodeScanView::initWithFrame(CGRect(), QRCodeViewStyle());
    QRCodeView_->setDelegate(sharedAs<QKQRCodeScanViewController>());
  }
  return QRCodeView_;
}

const std::shared_ptr<platform::UIButton>& QKQRCodeScanViewController::closeButton() {
  if (!closeButton_) {
    closeButton_ = scanRoundButton(32, "qk_qrscan_close", nullptr);
    // The button keeps this block and the controller keeps the button, so a strong reference here
    // would form a cycle and the controller would not be freed.
    std::weak_ptr<QKQRCodeScanViewController> weak = sharedAs<QKQRCodeScanViewController>();
    closeButton_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
      if (auto self = weak.lock()) self->closeButtonTaped();
    }, platform::UIControlEventTouchUpInside);
  }
  return closeButton_;
}

const std::shared_ptr<platform::UIButton>& QKQRCodeScanViewController::torchButton() {
  if (!torchButton_) {
    // The selected state stands for a lit torch, so the second image is the one shown while it is
    // on.
    torchButton_ = scanRoundButton(64, "qk_flash_on", "qk_flash_off");
    std::weak_ptr<QKQRCodeScanViewController> weak = sharedAs<QKQRCodeScanViewController>();
    torchButton_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
      if (auto self = weak.lock()) self->torchButtonTaped();
    }, platform::UIControlEventTouchUpInside);
  }
  return torchButton_;
}

void QKQRCodeScanViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::blackColor());
  setEdgesForExtendedLayout(platform::UIRectEdgeNone);
  // The overlay is added before the buttons, so they lie above it, are not dimmed and receive
  // their touches.
  view()->addSubview(QRCodeView());
  view()->addSubview(closeButton());
  view()->addSubview(torchButton());
}

void QKQRCodeScanViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  QRCodeView()->setFrame(CGRect(0, 0, bounds.width(), bounds.height()));
  const auto& device = platform::UIDevice::currentDevice();
  // With the status bar hidden its frame cannot supply the offset, so fixed heights stand in. The
  // close button then begins at 20 + 15 = 35, or at 44 + 15 = 59 on the taller series.
  const double statusBar = platform::isStatusBarHidden() ? (isIphoneXSeries(device) ? 44 : 20)
                                                         : platform::statusBarFrame().height();
  closeButton()->setFrame(CGRect(kScanButtonInset, statusBar + kScanButtonInset, 32, 32));
  const double bottom = isFullScreen(device) ? 49 : kScanButtonInset;
  // Centred across and measured from the bottom: in 375 x 667 with a distance of 15 the origin is
  // (155.5, 588).
  torchButton()->setFrame(CGRect((bounds.width() - 64) / 2, bounds.height() - bottom - 64, 64, 64));
}

void QKQRCodeScanViewController::viewWillAppear(bool animated) {
  QKBaseBackViewController::viewWillAppear(animated);
  // The bar is hidden for this screen alone; viewWillDisappear shows it again, so the two must
  // stay paired.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void QKQRCodeScanViewController::viewWillDisappear(bool animated) {
  QKBaseBackViewController::viewWillDisappear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void QKQRCodeScanViewController::viewDidAppear(bool animated) {
  QKBaseBackViewController::viewDidAppear(animated);
  std::weak_ptr<QKQRCodeScanViewController> weak = sharedAs<QKQRCodeScanViewController>();
  // Puts the start off until the current main queue work is done. This happens on each appearance,
  // so a user who returns after changing the permission is asked again.
  platform::DispatchQueue::main().async([weak] {
    if (auto self = weak.lock()) self->_startScan();
  });
}

void QKQRCodeScanViewController::_startScan() {
  std::weak_ptr<QKQRCodeScanViewController> weak = sharedAs<QKQRCodeScanViewController>();
  // The answer may come after the screen has closed, in which case the weak pointer is empty and
  // nothing starts.
  QKQRCodePermissions::requestCameraAuthorizeWithCompletion([weak](bool granted) {
    auto self = weak.lock();
    if (!self) return;
    if (!granted) {
      std::string message = QKUnity::getLocalizedString("camera %@ unauthorized");
      auto name = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleDisplayName");
      // The placeholder is replaced by hand. If the text has none it stays as it is, and if the
      // app's display name is missing or not a string the placeholder is simply removed.
      if (auto at = message.find("%@"); at != std::string::npos) {
        message.replace(at, 2, name && name->is_string() ? name->get<std::string>() : std::string());
      }
      auto alert = qk_alertControllerWithTitle(QKUnity::getLocalizedString("camera unavailable"), message,
                                               QKUnity::getLocalizedString("cancel"), std::nullopt,
                                               {QKUnity::getLocalizedString("Set up")});
      qk_showInViewController(alert, self, [](const auto& controller, const auto&, long index) {
        // Any choice but cancel opens the system settings. The camera stays off either way until
        // the screen appears again.
        if (index != qk_cancelButtonIndex(controller)) QKQRCodePermissions::openSystemPrivacySetting();
      });
      return;
    }
    // Checked after the permission, so a simulator still goes through the request and then shows a
    // toast instead of starting the camera.
    if (isSimulator(platform::UIDevice::currentDevice())) {
      QKHUDHelper::showToastWithMessage("扫码功能请在真机上调试", self->view());
      return;
    }
    self->_startCamera();
  });
}

void QKQRCodeScanViewController::_startCamera() {
  // Made here rather than in viewDidLoad because the crop is worked out from the view's frame,
  // which must have its final size by then. The wrapper puts its preview behind the existing
  // subviews, so the overlay and buttons stay visible. Later appearances reuse the same wrapper
  // and crop.
  if (!QRCodeWrapper_) {
    QRCodeWrapper_ = QKQRCodeScanWrapper::initWithVidePreviewView(
        view(), QKQRCodeScanHelper::cropRectWithPreviewFrame(view()->frame(), *QRCodeViewStyle()));
    QRCodeWrapper_->setDelegate(sharedAs<QKQRCodeScanViewController>());
  }
  // Without a still the results are reported as soon as a picture is read, with no wait for an
  // image.
  QRCodeWrapper_->setCaptureImage(false);
  // Needs the wrapper, which knows whether the device has a torch.
  torchButton()->setHidden(!QRCodeWrapper_->isTorchEnable());
  QRCodeView()->startScanAnimation();
  QRCodeWrapper_->startScan();
}

void QKQRCodeScanViewController::QRCodeScanWrapper(QKQRCodeScanWrapper&, const QKQRCodeScanResults& results) {
  // Lets one report through, since a second would pop another screen and call the completion
  // twice. The flag is set before the pop begins.
  if (reported_) return;
  reported_ = true;
  // The block goes with the closing, not with the screen: nothing may hold
  // the screen once it has gone.
  auto completion = didScanCompletion_;
  // The results are captured by copy, because the reference passed in need not last until the
  // closing animation has ended.
  naviPopBackAnimated(true, [completion, results] {
    if (completion) completion(results);
  });
}

void QKQRCodeScanViewController::QRCodeScanWrapper(QKQRCodeScanWrapper&, bool didTorchTogle) {
  // The button follows the wrapper's report and not the tap, so a request that had no effect
  // leaves it unchanged.
  torchButton()->setSelected(didTorchTogle);
}

void QKQRCodeScanViewController::torchButtonTaped() {
  // Asks for the opposite of the state last reported. Before the camera has been started there is
  // no wrapper and the tap does nothing.
  if (QRCodeWrapper_) QRCodeWrapper_->setTorchOn(!torchButton()->isSelected());
}

// Leaves without results, so the completion block is not called from here.
void QKQRCodeScanViewController::closeButtonTaped() { naviPopBack(); }
