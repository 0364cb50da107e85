#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/CameraFrameSource.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class QRCodeReaderViewController;

class QRCodeReaderDelegate {
 public:
  virtual ~QRCodeReaderDelegate() = default;
  // The first QR code found while scanning.
  virtual void readerDidScanResult(QRCodeReaderViewController& reader, const std::string& text) = 0;
  virtual void readerDidCancel(QRCodeReaderViewController& reader) = 0;
};

// The ready-made QR-code reader screen: the camera's frames shown and decoded
// as they come (the capture session's test card until the first), the first
// code's text told to the delegate (once; the reader then waits to be told to
// stop), a cancel button. Main thread.
class QRCodeReaderViewController : public UIViewController {
  QK_OBJECT(QRCodeReaderViewController)

 public:
  QRCodeReaderViewController();

  QRCodeReaderDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QRCodeReaderDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<CameraFrameSource>& frameSource() const { return frameSource_; }
  const std::shared_ptr<UIButton>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<UIImageView>& previewView() const { return previewView_; }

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
  std::shared_ptr<UIImageView> previewView_;
  std::shared_ptr<UIButton> cancelButton_;
  std::shared_ptr<UILabel> hintLabel_;
  bool reported_ = false;
};

}  // namespace platform
