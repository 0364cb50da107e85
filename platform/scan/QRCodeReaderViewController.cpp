/*
 * Shows camera frames full screen and reports the first QR text found to the delegate. Appearing
 * starts the frame source and disappearing stops it; in between, each frame refreshes the preview
 * and is decoded until one yields a text. The reported_ flag limits this to one report per start.
 */
#include "platform/scan/QRCodeReaderViewController.h"

#include "platform/graphics/AVCaptureSession.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/scan/QRCodeDecoder.h"

namespace platform {

QK_CLASS(QRCodeReaderViewController, UIViewController);

QRCodeReaderViewController::QRCodeReaderViewController() {
  previewView_ = std::make_shared<UIImageView>();
  previewView_->setContentMode(UIViewContentMode::ScaleAspectFill);
  previewView_->setClipsToBounds(true);
  cancelButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  cancelButton_->setTitle("Cancel", UIControlStateNormal);
  cancelButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  hintLabel_ = std::make_shared<UILabel>();
  hintLabel_->setText("Align the QR code within the frame");
  hintLabel_->setTextColor(UIColor::whiteColor());
  hintLabel_->setFont(UIFont::systemFontOfSize(14));
  hintLabel_->setTextAlignment(NSTextAlignment::kCenter);
}

void QRCodeReaderViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::blackColor());
  // Added first so that the hint and the button lie above the picture.
  view()->addSubview(previewView_);
  view()->addSubview(hintLabel_);
  view()->addSubview(cancelButton_);
  // The controller owns the button, so a strong capture in the button's action would keep both
  // alive forever.
  std::weak_ptr<QRCodeReaderViewController> weak = sharedAs<QRCodeReaderViewController>();
  cancelButton_->addTarget(nullptr, [weak](UIControl&, const UIEvent*) {
    auto self = weak.lock();
    if (!self) return;
    // Stops before telling the delegate, which may dismiss or release the controller in response.
    self->stopScanning();
    if (auto* d = self->delegate()) d->readerDidCancel(*self);
  }, UIControlEventTouchUpInside);
}

void QRCodeReaderViewController::viewDidLayoutSubviews() {
  const auto bounds = view()->bounds();
  previewView_->setFrame(bounds);
  // For bounds of 320 by 480 the hint sits at y 230 with height 20, centred on 240, and the button
  // at x 110, y 400, leaving 36 below it.
  hintLabel_->setFrame({0, bounds.height() / 2 - 10, bounds.width(), 20});
  cancelButton_->setFrame({bounds.width() / 2 - 50, bounds.height() - 80, 100, 44});
}

void QRCodeReaderViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  startScanning();
}

void QRCodeReaderViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  stopScanning();
}

void QRCodeReaderViewController::startScanning() {
  // Cleared on each start, so a controller that appears again can report again.
  reported_ = false;
  // The desktop's camera may send no picture: black would look broken.
  if (!previewView_->image())
    previewView_->setImage(UIImage::imageWithCGImage(AVCaptureSession::testCard(480, 640)));
  std::weak_ptr<QRCodeReaderViewController> weak = sharedAs<QRCodeReaderViewController>();
  // The weak reference lets the controller go away while the source still holds the handler; later
  // frames are then ignored.
  frameSource_->startRunningWithHandler([weak](const CGImage& frame) {
    if (auto self = weak.lock()) self->frameArrived(frame);
  });
}

// Can run twice in a row, on cancel and again when the view disappears.
void QRCodeReaderViewController::stopScanning() { frameSource_->stopRunning(); }

void QRCodeReaderViewController::frameArrived(const CGImage& frame) {
  previewView_->setImage(UIImage::imageWithCGImage(
      CGImage::imageWithPixels(frame.width(), frame.height(), frame.data(), frame.bytesPerRow())));
  // Checked after the preview update, so the picture stays live once a code was reported while
  // decoding ends.
  if (reported_) return;
  const auto texts = QRCodeDecoder::decode(frame);
  if (texts.empty()) return;
  // Set before the delegate is called, so a frame that arrives during the callback is not reported
  // a second time.
  reported_ = true;
  // Keeps the controller alive until the callback returns, even if the delegate drops its own
  // reference. With several codes in view just the first text is passed on.
  auto keep = shared_from_this();
  if (auto* d = delegate()) d->readerDidScanResult(*this, texts.front());
}

}  // namespace platform
