#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/CGImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class QRCodeReaderViewController;

// Where the camera's pictures come from: headless, what a test feeds.
class CameraFrameSource : public Object {
  QK_OBJECT(CameraFrameSource)

 public:
  using FrameHandler = std::function<void(const CGImage& frame)>;

  // The frames go to the handler while it is running.
  void startRunningWithHandler(FrameHandler handler);
  void stopRunning();
  bool isRunning() const { return running_; }
  // A picture the camera took; dropped while not running.
  void feedFrame(const std::shared_ptr<CGImage>& frame);

  // The device's default video camera; none on a machine without one (a
  // test can take it away or put a fresh one in). Main thread.
  static std::shared_ptr<CameraFrameSource> defaultVideoDevice();
  static void setDefaultVideoDevice(std::shared_ptr<CameraFrameSource> device);
  // The torch beside the lens: whether there is one (a test says) and its
  // mode. Switching it without one changes nothing.
  bool hasTorch() const { return hasTorch_; }
  void setHasTorch(bool hasTorch) { hasTorch_ = hasTorch; }
  bool isTorchOn() const { return torchOn_; }
  void setTorchOn(bool on) { torchOn_ = hasTorch_ && on; }

 private:
  bool hasTorch_ = true;
  bool torchOn_ = false;
  bool running_ = false;
  FrameHandler handler_;
};

class QRCodeReaderDelegate {
 public:
  virtual ~QRCodeReaderDelegate() = default;
  // The first QR code found while scanning.
  virtual void readerDidScanResult(QRCodeReaderViewController& reader, const std::string& text) = 0;
  virtual void readerDidCancel(QRCodeReaderViewController& reader) = 0;
};

// The ready-made QR-code reader screen: the camera's frames decoded as they
// come, the first code's text told to the delegate (once; the reader then
// waits to be told to stop), a cancel button. Main thread.
class QRCodeReaderViewController : public UIViewController {
  QK_OBJECT(QRCodeReaderViewController)

 public:
  QRCodeReaderViewController();

  QRCodeReaderDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QRCodeReaderDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<CameraFrameSource>& frameSource() const { return frameSource_; }
  const std::shared_ptr<UIButton>& cancelButton() const { return cancelButton_; }

  void startScanning();
  void stopScanning();
  bool isScanning() const { return frameSource_->isRunning(); }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void frameArrived(const CGImage& frame);

  std::weak_ptr<QRCodeReaderDelegate> delegate_;
  std::shared_ptr<CameraFrameSource> frameSource_ = std::make_shared<CameraFrameSource>();
  std::shared_ptr<UIButton> cancelButton_;
  std::shared_ptr<UILabel> hintLabel_;
  bool reported_ = false;
};

}  // namespace platform
