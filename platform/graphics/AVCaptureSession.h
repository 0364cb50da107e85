#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/AVCaptureDevice.h"
#include "platform/graphics/CGImage.h"

namespace platform {

class AVCaptureSession;

inline constexpr const char* AVVideoCodecKey = "AVVideoCodecKey";
inline constexpr const char* AVVideoCodecJPEG = "jpeg";
inline constexpr const char* AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

// The platform's values; a device held in landscape left gives landscape right.
enum class AVCaptureVideoOrientation : long {
  kPortrait = 1,
  kPortraitUpsideDown = 2,
  kLandscapeRight = 3,
  kLandscapeLeft = 4
};

class AVCaptureInput : public Object {
  QK_OBJECT(AVCaptureInput)
};

// A camera as a session's input. None is made for a camera the user has
// not allowed.
class AVCaptureDeviceInput : public AVCaptureInput {
  QK_OBJECT(AVCaptureDeviceInput)

 public:
  explicit AVCaptureDeviceInput(std::shared_ptr<AVCaptureDevice> device)
      : device_(std::move(device)) {}
  static std::shared_ptr<AVCaptureDeviceInput> deviceInputWithDevice(
      const std::shared_ptr<AVCaptureDevice>& device,
      Error* error = nullptr);
  const std::shared_ptr<AVCaptureDevice>& device() const { return device_; }

 private:
  std::shared_ptr<AVCaptureDevice> device_;
};

// The link of an output to the session's camera: what a still takes with it.
class AVCaptureConnection : public Object {
  QK_OBJECT(AVCaptureConnection)

 public:
  AVCaptureVideoOrientation videoOrientation() const { return videoOrientation_; }
  void setVideoOrientation(AVCaptureVideoOrientation orientation) {
    videoOrientation_ = orientation;
  }
  // Kept within 1 and the maximum.
  CGFloat videoScaleAndCropFactor() const { return scaleAndCrop_; }
  void setVideoScaleAndCropFactor(CGFloat factor);
  CGFloat videoMaxScaleAndCropFactor() const { return maxScaleAndCrop_; }
  void setVideoMaxScaleAndCropFactor(CGFloat factor) { maxScaleAndCrop_ = factor; }

 private:
  AVCaptureVideoOrientation videoOrientation_ = AVCaptureVideoOrientation::kPortrait;
  CGFloat scaleAndCrop_ = 1;
  CGFloat maxScaleAndCrop_ = 1;
};

// What a still request delivers: the picture with its JPEG encoding and the
// connection's facts at the moment it was taken.
struct CMSampleBuffer {
  std::shared_ptr<CGImage> image;
  std::vector<uint8_t> jpeg;
  AVCaptureVideoOrientation orientation = AVCaptureVideoOrientation::kPortrait;
  CGFloat scaleAndCropFactor = 1;
};

class AVCaptureOutput : public Object {
  QK_OBJECT(AVCaptureOutput)

 public:
  AVCaptureSession* session() const { return session_; }

 private:
  friend class AVCaptureSession;
  AVCaptureSession* session_ = nullptr;
};

// Takes JPEG stills of the session's current picture.
class AVCaptureStillImageOutput : public AVCaptureOutput {
  QK_OBJECT(AVCaptureStillImageOutput)

 public:
  using CompletionHandler =
      std::function<void(std::shared_ptr<CMSampleBuffer> buffer, std::optional<Error> error)>;

  const std::map<std::string, std::string>& outputSettings() const { return outputSettings_; }
  void setOutputSettings(std::map<std::string, std::string> settings) {
    outputSettings_ = std::move(settings);
  }
  // The video connection while the session has a camera; none otherwise.
  std::shared_ptr<AVCaptureConnection> connectionWithMediaType(const std::string& mediaType);
  // The handler runs on a queue of the capture framework (not the main
  // queue): with the still, or with an error when the session shows no
  // picture or the connection is no longer this output's.
  void captureStillImageAsynchronouslyFromConnection(
      const std::shared_ptr<AVCaptureConnection>& connection,
      CompletionHandler handler);
  bool isCapturingStillImage() const { return capturing_ > 0; }

  static std::vector<uint8_t> jpegStillImageNSDataRepresentation(const CMSampleBuffer& buffer);

 private:
  std::map<std::string, std::string> outputSettings_;
  std::shared_ptr<AVCaptureConnection> connection_ = std::make_shared<AVCaptureConnection>();
  int capturing_ = 0;
};

// One camera to its outputs. While running it shows the newest picture of
// its camera's frame source; before the first frame a test card drawn at
// the start stands in, so that the desktop's camera shows something. Start
// and stop are synchronous. Main thread.
class AVCaptureSession : public Object {
  QK_OBJECT(AVCaptureSession)

 public:
  AVCaptureSession();
  ~AVCaptureSession() override;

  const std::string& sessionPreset() const { return sessionPreset_; }
  void setSessionPreset(std::string preset) { sessionPreset_ = std::move(preset); }

  const std::vector<std::shared_ptr<AVCaptureInput>>& inputs() const { return inputs_; }
  // One camera at a time; an input already in is refused.
  bool canAddInput(const std::shared_ptr<AVCaptureInput>& input) const;
  void addInput(const std::shared_ptr<AVCaptureInput>& input);
  void removeInput(const std::shared_ptr<AVCaptureInput>& input);
  const std::vector<std::shared_ptr<AVCaptureOutput>>& outputs() const { return outputs_; }
  bool canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const;
  void addOutput(const std::shared_ptr<AVCaptureOutput>& output);

  // Changes between the two take effect at the commit.
  void beginConfiguration() { ++configuring_; }
  void commitConfiguration();
  bool isConfiguring() const { return configuring_ > 0; }

  void startRunning();
  void stopRunning();
  bool isRunning() const { return running_; }

  // The camera feeding the session, none without an input.
  std::shared_ptr<AVCaptureDevice> videoDevice() const;
  // The picture on show: the newest frame, the test card before one came,
  // none while stopped or without a camera.
  std::shared_ptr<CGImage> currentFrame() const;
  // Told of each picture that comes in (the preview redraws).
  void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }

  static std::shared_ptr<CGImage> testCard(int width = 640, int height = 480);

 private:
  void attachCamera();
  void detachCamera();

  std::string sessionPreset_ = AVCaptureSessionPresetHigh;
  std::vector<std::shared_ptr<AVCaptureInput>> inputs_;
  std::vector<std::shared_ptr<AVCaptureOutput>> outputs_;
  int configuring_ = 0;
  bool running_ = false;
  std::shared_ptr<AVCaptureDevice> attached_;
  std::shared_ptr<CGImage> frame_;
  std::function<void()> frameObserver_;
};

}  // namespace platform
