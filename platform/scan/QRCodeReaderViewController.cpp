#include "platform/scan/QRCodeReaderViewController.h"

#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/scan/QRCodeDecoder.h"

namespace platform {

QK_CLASS(CameraFrameSource, Object);
QK_CLASS(QRCodeReaderViewController, UIViewController);

void CameraFrameSource::startRunningWithHandler(FrameHandler handler) {
  handler_ = std::move(handler);
  running_ = true;
}

void CameraFrameSource::stopRunning() {
  running_ = false;
  handler_ = nullptr;
}

void CameraFrameSource::feedFrame(const std::shared_ptr<CGImage>& frame) {
  if (!running_ || !frame || !handler_) return;
  auto handler = handler_;  // the handler may stop the source
  handler(*frame);
}

namespace {
std::shared_ptr<CameraFrameSource>& defaultCameraSlot() {
  static std::shared_ptr<CameraFrameSource> device = std::make_shared<CameraFrameSource>();
  return device;
}
}  // namespace

std::shared_ptr<CameraFrameSource> CameraFrameSource::defaultVideoDevice() { return defaultCameraSlot(); }

void CameraFrameSource::setDefaultVideoDevice(std::shared_ptr<CameraFrameSource> device) {
  defaultCameraSlot() = std::move(device);
}

QRCodeReaderViewController::QRCodeReaderViewController() {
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
  view()->addSubview(hintLabel_);
  view()->addSubview(cancelButton_);
  std::weak_ptr<QRCodeReaderViewController> weak = sharedAs<QRCodeReaderViewController>();
  cancelButton_->addTarget(nullptr, [weak](UIControl&, const UIEvent*) {
    auto self = weak.lock();
    if (!self) return;
    self->stopScanning();
    if (auto* d = self->delegate()) d->readerDidCancel(*self);
  }, UIControlEventTouchUpInside);
}

void QRCodeReaderViewController::viewDidLayoutSubviews() {
  const auto bounds = view()->bounds();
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
  reported_ = false;
  std::weak_ptr<QRCodeReaderViewController> weak = sharedAs<QRCodeReaderViewController>();
  frameSource_->startRunningWithHandler([weak](const CGImage& frame) {
    if (auto self = weak.lock()) self->frameArrived(frame);
  });
}

void QRCodeReaderViewController::stopScanning() { frameSource_->stopRunning(); }

void QRCodeReaderViewController::frameArrived(const CGImage& frame) {
  if (reported_) return;
  const auto texts = QRCodeDecoder::decode(frame);
  if (texts.empty()) return;
  reported_ = true;
  auto keep = shared_from_this();
  if (auto* d = delegate()) d->readerDidScanResult(*this, texts.front());
}

}  // namespace platform
