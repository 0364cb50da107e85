#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/CGImage.h"

namespace platform {

// Where a camera's pictures come from: headless, what a test feeds; on the
// desktop, what the fed-frames setting names (below). Main thread.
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

  // What every camera shows while it runs, for a person trying the app (the
  // desktop has no camera): a picture file (PNG or JPEG), a folder of them
  // (in name order, a second each, round and round) or "pattern" (a moving
  // pattern drawn here). Read from kFedFramesVariable; unset, a camera shows
  // only what a test feeds it. A setting that cannot be read is said once
  // on stderr and feeds nothing. Tests set it here (nullopt: the
  // environment again).
  static constexpr const char* kFedFramesVariable = "VANTORHALVEX_CAMERA_FRAMES";
  static void setFedFrames(std::optional<std::string> setting);
  // The moving pattern's picture at a frame number, upright as a phone
  // held up takes it.
  static std::shared_ptr<CGImage> patternFrame(size_t frame, int width = 480, int height = 640);

 private:
  void feedNext(unsigned generation, size_t index);

  unsigned feedGeneration_ = 0;
  bool hasTorch_ = true;
  bool torchOn_ = false;
  bool running_ = false;
  FrameHandler handler_;
};

}  // namespace platform
