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

 private:
  bool running_ = false;
  FrameHandler handler_;
};

}  // namespace platform
