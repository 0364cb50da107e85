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

}  // namespace platform
