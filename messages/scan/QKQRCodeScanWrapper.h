#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "platform/scan/QRCodeReaderViewController.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

class QKQRCodeScanViewStyle;
class QKQRCodeScanWrapper;

// The centre point of a rectangle.
platform::CGPoint QKRectCenter(const platform::CGRect& rect);

// One code read.
class QKQRCodeScanResult : public platform::Object {
  QK_OBJECT(QKQRCodeScanResult)

 public:
  static constexpr const char* kQRCodeType = "org.iso.QRCode";

  std::string resultString;
  std::string codeTypeString;
  // Where the code lies in the camera's picture, in its pixels.
  std::vector<platform::CGPoint> corners;
  // A still of the moment of reading, when one was asked for.
  std::shared_ptr<platform::UIImage> resultImage;
};

using QKQRCodeScanResults = std::vector<std::shared_ptr<QKQRCodeScanResult>>;

class QKQRCodeScanWrapperDelegate {
 public:
  virtual ~QKQRCodeScanWrapperDelegate() = default;
  // What was read: at least one result, once in the wrapper's life.
  virtual void QRCodeScanWrapper(QKQRCodeScanWrapper&, const QKQRCodeScanResults& results) { (void)results; }
  // The torch is now on (or off).
  virtual void QRCodeScanWrapper(QKQRCodeScanWrapper&, bool didTorchTogle) { (void)didTorchTogle; }
};

// The camera for the scan screen: the default video camera's pictures shown
// under the given view, QR codes read only inside the crop rectangle, the
// torch. One report per wrapper: after the first codes it stops and ignores
// every later picture. Main thread only.
class QKQRCodeScanWrapper : public platform::Object {
  QK_OBJECT(QKQRCodeScanWrapper)

 public:
  // The crop is in the camera's normalised coordinates (x and width down the
  // view, y and height across it); zero reads the whole picture.
  static std::shared_ptr<QKQRCodeScanWrapper> initWithVidePreviewView(const std::shared_ptr<platform::UIView>& view,
                                                                      const platform::CGRect& cropRect);
  ~QKQRCodeScanWrapper() override;

  void setDelegate(const std::shared_ptr<QKQRCodeScanWrapperDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<platform::UIView> previewView() const { return previewView_.lock(); }
  // None on a machine without a camera: then nothing is read.
  const std::shared_ptr<platform::CameraFrameSource>& device() const { return device_; }
  // What shows the camera's picture: the lowest subview of the preview view.
  const std::shared_ptr<platform::UIImageView>& previewLayer() const { return previewLayer_; }

  bool isCaptureImage() const { return captureImage_; }
  void setCaptureImage(bool capture) { captureImage_ = capture; }
  bool playSound() const { return playSound_; }
  void setPlaySound(bool play) { playSound_ = play; }
  bool vibrated() const { return vibrated_; }
  void setVibrated(bool vibrated) { vibrated_ = vibrated; }
  const std::shared_ptr<platform::NSURL>& soundURL() const { return soundURL_; }
  void setSoundURL(std::shared_ptr<platform::NSURL> url) { soundURL_ = std::move(url); }
  long scanType() const { return scanType_; }
  void setScanType(long type) { scanType_ = type; }
  const platform::CGRect& cropRect() const { return cropRect_; }
  void setCropRect(const platform::CGRect& rect) { cropRect_ = rect; }
  // The crop the camera reads through, given at creation.
  const platform::CGRect& rectOfInterest() const { return rectOfInterest_; }
  bool isTorchEnable() const { return device_ && device_->hasTorch(); }
  bool isResultProcessing() const { return resultProcessing_; }
  bool isRunning() const { return device_ && device_->isRunning(); }

  void startScan();
  void stopScan();
  void setTorchOn(bool on);

 private:
  void frameArrived(const platform::CGImage& frame);
  void report(const QKQRCodeScanResults& results);

  std::weak_ptr<QKQRCodeScanWrapperDelegate> delegate_;
  std::weak_ptr<platform::UIView> previewView_;
  std::shared_ptr<platform::CameraFrameSource> device_;
  std::shared_ptr<platform::UIImageView> previewLayer_;
  bool captureImage_ = false;
  bool playSound_ = true;
  bool vibrated_ = true;
  std::shared_ptr<platform::NSURL> soundURL_;
  long scanType_ = 0;
  platform::CGRect cropRect_;
  platform::CGRect rectOfInterest_;
  bool resultProcessing_ = false;
  bool observing_ = false;
};

class QKQRCodeScanHelper {
 public:
  // The square of the overlay in the camera's normalised coordinates, for a
  // preview of that frame; the camera's picture taken as 1080 x 1920, filled
  // into the view.
  static platform::CGRect cropRectWithPreviewFrame(const platform::CGRect& frame, const QKQRCodeScanViewStyle& style);
  // Nothing without a URL; an alert sound (which also vibrates) when asked.
  static void playSoundWithURL(const std::shared_ptr<platform::NSURL>& url, bool vibrated);
  // A resource inside the app's "QKQRCode.bundle"; none when the bundle or
  // the resource is missing.
  static std::shared_ptr<platform::NSURL> fileURLInternelWithName(const std::string& name, const std::string& type);

  // The last sound played and how, for whoever checks the confirmation.
  struct PlayedSound {
    std::string path;
    bool alert = false;
  };
  static std::optional<PlayedSound> lastPlayedSound();
  static void forgetPlayedSound();
};

class QKQRCodePermissions {
 public:
  // The answer on the main queue; a nil block is allowed.
  static void requestCameraAuthorizeWithCompletion(std::function<void(bool granted)> completion);
  static void requestPhotoAuthorizeWithCompletion(std::function<void(bool granted)> completion);
  // The app's page of the system settings.
  static void openSystemPrivacySetting();
};
