#include "platform/graphics/CameraFrameSource.h"

namespace platform {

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

}  // namespace platform
