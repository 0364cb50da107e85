#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Object.h"
#include "platform/graphics/CGImage.h"

namespace platform {

// Where a camera's pictures come from: headless, what a test feeds.
// Main thread.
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

}  // namespace platform
