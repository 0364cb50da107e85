/*
 * Runs the camera for scanning: frames go to the preview, the crop area is cut out of them and
 * decoded, and the first find goes to the delegate. The helper turns the overlay's square into
 * that crop, which is fixed when the wrapper is created, so the view's size and the style must be
 * settled by then. One flag, set while a frame is read and left set after a find, holds the
 * wrapper to a single report. The permission functions stand apart, as the wrapper itself asks for
 * no access.
 */
#include "messages/scan/QKQRCodeScanWrapper.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "foundation/util/QKObjectHelper.h"
#include "messages/scan/QKQRCodeScanViewStyle.h"
#include "platform/audio/AVAudioSession.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/AVCaptureDevice.h"
#include "platform/graphics/AVCaptureSession.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/scan/QRCodeDecoder.h"
#include "platform/ui/UIApplication.h"

QK_CLASS(QKQRCodeScanResult, platform::Object);
QK_CLASS(QKQRCodeScanWrapper, platform::Object);

using platform::CGRect;

platform::CGPoint QKRectCenter(const CGRect& rect) { return platform::CGPointMake(rect.midX(), rect.midY()); }

// The wrapper ---------------------------------------------------------------------------

std::shared_ptr<QKQRCodeScanWrapper> QKQRCodeScanWrapper::initWithVidePreviewView(
    const std::shared_ptr<platform::UIView>& view, const CGRect& cropRect) {
  auto wrapper = std::make_shared<QKQRCodeScanWrapper>();
  wrapper->soundURL_ = QKQRCodeScanHelper::fileURLInternelWithName("sound", "caf");
  wrapper->previewView_ = view;
  wrapper->device_ = platform::CameraFrameSource::defaultVideoDevice();
  wrapper->previewLayer_ = std::make_shared<platform::UIImageView>();
  wrapper->previewLayer_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  wrapper->previewLayer_->setClipsToBounds(true);
  wrapper->previewLayer_->setUserInteractionEnabled(false);
  if (view) {
    const auto bounds = view->bounds();
    wrapper->previewLayer_->setFrame(CGRect(0, 0, bounds.width(), bounds.height()));
    view->insertSubview(wrapper->previewLayer_, 0);
    // The view keeps this block, so it holds the wrapper weakly and does not prolong its life. A
    // view's frame is in its parent's coordinates, hence only the size is taken and the origin
    // stays at 0, 0.
    std::weak_ptr<QKQRCodeScanWrapper> weak = wrapper;
    qk_addObserverBlockForKeyPath(*view, "frame",
                                  [weak](platform::Object& object, const platform::Value&, const platform::Value&) {
                                    auto self = weak.lock();
                                    auto* observed = dynamic_cast<platform::UIView*>(&object);
                                    if (!self || !observed) return;
                                    const auto frame = observed->frame();
                                    self->previewLayer_->setFrame(CGRect(0, 0, frame.width(), frame.height()));
                                  });
    wrapper->observing_ = true;
  }
  wrapper->rectOfInterest_ = cropRect;
  return wrapper;
}

// The view may outlive the wrapper or be gone already, so it is locked first. The observer is
// removed only if one was added, which needs a view at creation.
QKQRCodeScanWrapper::~QKQRCodeScanWrapper() {
  if (device_) device_->stopRunning();
  auto view = previewView_.lock();
  if (observing_ && view) qk_removeObserverBlocksForKeyPath(*view, "frame");
}

// Does nothing without a camera or while it already runs. The wrapper must be owned by a shared
// pointer, since the frame handler takes a weak one from it.
void QKQRCodeScanWrapper::startScan() {
  if (!device_ || device_->isRunning()) return;
  // As the capture session does: the desktop's camera may send no picture,
  // and a black preview looks broken.
  if (previewLayer_ && !previewLayer_->image()) {
    previewLayer_->setImage(
        platform::UIImage::imageWithCGImage(platform::AVCaptureSession::testCard(480, 640)));
  }
  std::weak_ptr<QKQRCodeScanWrapper> weak = sharedAs<QKQRCodeScanWrapper>();
  device_->startRunningWithHandler([weak](const platform::CGImage& frame) {
    if (auto self = weak.lock()) self->frameArrived(frame);
  });
}

void QKQRCodeScanWrapper::stopScan() {
  if (device_ && device_->isRunning()) device_->stopRunning();
}

void QKQRCodeScanWrapper::setTorchOn(bool on) {
  if (!isTorchEnable()) return;
  device_->setTorchOn(on);
  // Reports the state read back from the device, not the one asked for, so a torch button follows
  // what the torch really does.
  if (auto delegate = delegate_.lock()) delegate->QRCodeScanWrapper(*this, device_->isTorchOn());
}

namespace {

// The part of the picture the crop covers, in its pixels: the crop's x and
// width run down the picture, its y and height across it.
CGRect scanPixelRect(const platform::CGImage& frame, const CGRect& crop) {
  const double fw = frame.width(), fh = frame.height();
  // An empty crop means no limit, so the whole picture is read.
  if (crop.width() <= 0 || crop.height() <= 0) return CGRect(0, 0, fw, fh);
  // Rounding outwards keeps pixels cut by the crop's edge, and clamping keeps the area inside the
  // picture with no negative size. For a 480 by 640 picture, a crop of x 0.25, y 0.125, width 0.5,
  // height 0.75 gives left 60, top 160, right 420, bottom 480.
  const double left = std::clamp(std::floor(crop.minY() * fw), 0.0, fw);
  const double top = std::clamp(std::floor(crop.minX() * fh), 0.0, fh);
  const double right = std::clamp(std::ceil(crop.maxY() * fw), left, fw);
  const double bottom = std::clamp(std::ceil(crop.maxX() * fh), top, fh);
  return CGRect(left, top, right - left, bottom - top);
}

}  // namespace

void QKQRCodeScanWrapper::frameArrived(const platform::CGImage& frame) {
  if (previewLayer_) previewLayer_->setImage(platform::UIImage::imageWithCGImage(
                         platform::CGImage::imageWithPixels(frame.width(), frame.height(), frame.data(),
                                                            frame.bytesPerRow())));
  // The preview is updated before this test, so it stays live while a find waits to be reported.
  // Starting the scan again does not clear the flag: the picture would move but no code would be
  // read.
  if (resultProcessing_) return;
  resultProcessing_ = true;
  // Only what lies inside the square is read: the rest of the picture is
  // never handed to the decoder.
  const CGRect area = scanPixelRect(frame, rectOfInterest_);
  QKQRCodeScanResults results;
  // A crop lying wholly outside the picture clamps to zero size; nothing is decoded and the next
  // frame is tried.
  if (area.width() >= 1 && area.height() >= 1) {
    const int x0 = static_cast<int>(area.minX()), y0 = static_cast<int>(area.minY());
    // The part starts at its first pixel, four bytes to a pixel, and keeps the full picture's row
    // length so that each step down lands on the right row. With x0 60, y0 160 and rows of 1920
    // bytes the offset is 160 * 1920 + 240 = 307440.
    auto part = platform::CGImage::imageWithPixels(
        static_cast<int>(area.width()), static_cast<int>(area.height()),
        frame.data() + static_cast<size_t>(y0) * frame.bytesPerRow() + static_cast<size_t>(x0) * 4,
        frame.bytesPerRow());
    if (part) {
      for (auto& symbol : platform::QRCodeDecoder::decodeSymbols(*part)) {
        auto result = std::make_shared<QKQRCodeScanResult>();
        result->resultString = std::move(symbol.text);
        result->codeTypeString = QKQRCodeScanResult::kQRCodeType;
        // The decoder counts from the part's corner, so the offset is added back: with x0 60 and
        // y0 160, a corner at 10, 20 becomes 70, 180.
        for (const auto& [px, py] : symbol.corners) result->corners.push_back(platform::CGPointMake(px + x0, py + y0));
        results.push_back(std::move(result));
      }
    }
  }
  // Nothing found: the flag is cleared so that the next frame is read.
  if (results.empty()) {
    resultProcessing_ = false;
    return;
  }
  if (playSound_) QKQRCodeScanHelper::playSoundWithURL(soundURL_, vibrated_);
  // Without a still the camera stops and the delegate is called before this frame's handler
  // returns.
  if (!captureImage_) {
    stopScan();
    report(results);
    return;
  }
  // The still is the picture of the moment, handed over on a later turn as
  // the camera's still would be.
  auto still = platform::UIImage::imageWithCGImage(
      platform::CGImage::imageWithPixels(frame.width(), frame.height(), frame.data(), frame.bytesPerRow()));
  // Until the block runs the camera keeps going, but the flag stops further reading. The block
  // shares the result objects and sets the still on them before reporting; if the wrapper has gone
  // by then, nothing is reported.
  std::weak_ptr<QKQRCodeScanWrapper> weak = sharedAs<QKQRCodeScanWrapper>();
  platform::DispatchQueue::main().async([weak, results, still] {
    auto self = weak.lock();
    if (!self) return;
    self->stopScan();
    for (const auto& result : results) result->resultImage = still;
    self->report(results);
  });
}

void QKQRCodeScanWrapper::report(const QKQRCodeScanResults& results) {
  // The delegate is held weakly, so someone else must keep it alive or the find is dropped. The
  // copied list still points to the same result objects.
  if (auto delegate = delegate_.lock()) delegate->QRCodeScanWrapper(*this, QKQRCodeScanResults(results));
}

// The helper ----------------------------------------------------------------------------

CGRect QKQRCodeScanHelper::cropRectWithPreviewFrame(const CGRect& frame, const QKQRCodeScanViewStyle& style) {
  const double W = frame.width(), H = frame.height();
  // An empty rectangle makes the wrapper read the whole picture, so a view not yet laid out gives
  // no limit.
  if (W <= 0 || H <= 0) return CGRect();
  const CGRect square = style.cameraRetangleInSize(W, H);
  const double m = square.minX(), w = square.width(), h = square.height(), t = square.minY();
  // Filling the view leaves part of the picture hidden, so the square is measured against the full
  // scaled picture. A view squatter than 16:9 hides some of its height: at 450 by 600 the picture
  // is 800 high, 100 hidden at the top, and a square at y 135 starts at 235 / 800 = 0.294.
  if (H / W < 16.0 / 9.0) {
    // Cut at top and bottom.
    const double F = W * 1920 / 1080;
    return CGRect((t + (F - H) / 2) / F, m / W, h / F, w / W);
  }
  // Cut left and right.
  const double G = H * 1080 / 1920;
  return CGRect(t / H, (m + (G - W) / 2) / G, h / H, w / G);
}

namespace {
std::mutex& playedSoundMutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<QKQRCodeScanHelper::PlayedSound>& playedSoundSlot() {
  static std::optional<QKQRCodeScanHelper::PlayedSound> sound;
  return sound;
}
}  // namespace

void QKQRCodeScanHelper::playSoundWithURL(const std::shared_ptr<platform::NSURL>& url, bool vibrated) {
  if (!url) return;
  const auto path = url->path();
  if (!path) return;
  auto data = platform::NSFileManager::defaultManager().contentsAtPath(*path);
  if (!data) return;
  // The platform's audio: the desktop build has no output of its own.
  static std::shared_ptr<platform::AVAudioPlayer> player;
  player = platform::AVAudioPlayer::initWithData(std::move(*data));
  if (!player) return;
  player->play();
  // Reached only once a player was made and started; the earlier returns leave the previous record
  // as it was.
  std::lock_guard<std::mutex> lock(playedSoundMutex());
  playedSoundSlot() = PlayedSound{*path, vibrated};
}

std::optional<QKQRCodeScanHelper::PlayedSound> QKQRCodeScanHelper::lastPlayedSound() {
  std::lock_guard<std::mutex> lock(playedSoundMutex());
  return playedSoundSlot();
}

void QKQRCodeScanHelper::forgetPlayedSound() {
  std::lock_guard<std::mutex> lock(playedSoundMutex());
  playedSoundSlot().reset();
}

std::shared_ptr<platform::NSURL> QKQRCodeScanHelper::fileURLInternelWithName(const std::string& name,
                                                                            const std::string& type) {
  // Two lookups, first the bundle within the app, then the file within that bundle. A null result
  // reaches the wrapper as its sound URL, and the scan then works silently.
  auto bundlePath = platform::NSBundle::mainBundle()->pathForResource("QKQRCode", "bundle");
  if (!bundlePath) return nullptr;
  auto bundle = platform::NSBundle::bundleWithPath(*bundlePath);
  if (!bundle) return nullptr;
  auto path = bundle->pathForResource(name, type);
  return path ? platform::NSURL::fileURLWithPath(*path) : nullptr;
}

// Permissions ---------------------------------------------------------------------------

namespace {
void answerOnMain(std::function<void(bool)> completion, bool granted) {
  if (!completion) return;
  // Answers on a later turn even when called on the main thread, so the caller's own code finishes
  // first.
  platform::DispatchQueue::main().async([completion = std::move(completion), granted] { completion(granted); });
}
}  // namespace

void QKQRCodePermissions::requestCameraAuthorizeWithCompletion(std::function<void(bool)> completion) {
  using platform::AVAuthorizationStatus;
  switch (platform::AVCaptureDevice::authorizationStatusForMediaType(platform::AVMediaTypeVideo)) {
    case AVAuthorizationStatus::kNotDetermined:
      // The desktop asks no question: the answer is yes, given later as the
      // user's would be.
      answerOnMain(std::move(completion), true);
      return;
    // A settled status is answered inside the call, on the caller's thread, so the block may run
    // before this function returns.
    case AVAuthorizationStatus::kAuthorized:
      if (completion) completion(true);
      return;
    default:
      if (completion) completion(false);
      return;
  }
}

void QKQRCodePermissions::requestPhotoAuthorizeWithCompletion(std::function<void(bool)> completion) {
  // Only reads the status and never asks the user; anything but full authorisation counts as a
  // refusal.
  const bool granted = platform::PHPhotoLibrary::authorizationStatus() == platform::PHAuthorizationStatus::kAuthorized;
  if (completion) completion(granted);
}

void QKQRCodePermissions::openSystemPrivacySetting() {
  auto url = platform::NSURL::URLWithString(platform::UIApplicationOpenSettingsURLString);
  auto& application = platform::UIApplication::sharedApplication();
  // Does nothing when the system cannot open the settings address; the caller is not told.
  if (url && application.canOpenURL(url)) application.openURL(url, platform::Dictionary{}, nullptr);
}
