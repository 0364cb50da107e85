#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/CameraFrameSource.h"
#include "platform/graphics/Geometry.h"

namespace platform {

inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";

// The platform's values.
enum class AVAuthorizationStatus {
  kNotDetermined = 0,
  kRestricted = 1,
  kDenied = 2,
  kAuthorized = 3
};
enum class AVCaptureDevicePosition : long { kUnspecified = 0, kBack = 1, kFront = 2 };
enum class AVCaptureFlashMode : long { kOff = 0, kOn = 1, kAuto = 2 };
enum class AVCaptureTorchMode : long { kOff = 0, kOn = 1, kAuto = 2 };
enum class AVCaptureFocusMode : long { kLocked = 0, kAutoFocus = 1, kContinuousAutoFocus = 2 };
enum class AVCaptureExposureMode : long {
  kLocked = 0,
  kAutoExpose = 1,
  kContinuousAutoExposure = 2
};
enum class AVCaptureWhiteBalanceMode : long {
  kLocked = 0,
  kAutoWhiteBalance = 1,
  kContinuousAutoWhiteBalance = 2
};

// A camera: where it faces, what it can do and how it is set, and the frame
// source its pictures come from. Settings change only while the caller
// holds the configuration lock; a change without it is refused and counted,
// where the phone would raise. The desktop has one back and one front
// camera on frame sources of their own until a test sets the list.
// Settings on the main thread; the permission is thread-safe.
class AVCaptureDevice : public Object {
  QK_OBJECT(AVCaptureDevice)

 public:
  struct Abilities {
    bool hasFlash = true;
    bool hasTorch = true;
    std::set<long> flashModes{0, 1, 2};
    std::set<long> torchModes{0, 1, 2};
    std::set<long> focusModes{0, 1, 2};
    std::set<long> exposureModes{0, 1, 2};
    std::set<long> whiteBalanceModes{0, 1, 2};
    bool focusPointOfInterest = true;
    bool exposurePointOfInterest = true;
    CGFloat maxZoomFactor = 4;
  };

  AVCaptureDevice(std::string uniqueID, AVCaptureDevicePosition position, Abilities abilities);

  // The camera's permission. Authorized until a test says otherwise: the
  // desktop asks no question.
  static AVAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType) {
    return mediaType == AVMediaTypeVideo ? status().load() : AVAuthorizationStatus::kAuthorized;
  }
  static void setAuthorizationStatus(AVAuthorizationStatus value) { status().store(value); }

  // The cameras, in the platform's order; none for another media type.
  static std::vector<std::shared_ptr<AVCaptureDevice>> devicesWithMediaType(
      const std::string& mediaType);
  static std::shared_ptr<AVCaptureDevice> defaultDeviceWithMediaType(const std::string& mediaType);
  // Tests: the machine's cameras (an empty list: a machine without one);
  // nullopt gives back the desktop's two.
  static void setDevices(std::optional<std::vector<std::shared_ptr<AVCaptureDevice>>> devices);

  const std::string& uniqueID() const { return uniqueID_; }
  AVCaptureDevicePosition position() const { return position_; }
  bool hasMediaType(const std::string& mediaType) const { return mediaType == AVMediaTypeVideo; }
  const std::shared_ptr<CameraFrameSource>& frameSource() const { return frameSource_; }

  // The configuration lock: refused while a test says so (another app holds
  // the camera), with the error.
  [[nodiscard]] bool lockForConfiguration(Error* error = nullptr);
  void unlockForConfiguration();
  bool isLockedForConfiguration() const { return locked_; }
  void setRefusesLock(bool refuses) { refusesLock_ = refuses; }
  // Changes tried without the lock; each left the setting as it was.
  int changesWithoutLock() const { return changesWithoutLock_; }

  bool hasFlash() const { return abilities_.hasFlash; }
  bool hasTorch() const { return abilities_.hasTorch; }
  bool isFlashModeSupported(AVCaptureFlashMode mode) const;
  bool isTorchModeSupported(AVCaptureTorchMode mode) const;
  bool isFocusModeSupported(AVCaptureFocusMode mode) const;
  bool isExposureModeSupported(AVCaptureExposureMode mode) const;
  bool isWhiteBalanceModeSupported(AVCaptureWhiteBalanceMode mode) const;
  bool isFocusPointOfInterestSupported() const { return abilities_.focusPointOfInterest; }
  bool isExposurePointOfInterestSupported() const { return abilities_.exposurePointOfInterest; }
  CGFloat maxZoomFactor() const { return abilities_.maxZoomFactor; }

  AVCaptureFlashMode flashMode() const { return flashMode_; }
  void setFlashMode(AVCaptureFlashMode mode);
  AVCaptureTorchMode torchMode() const { return torchMode_; }
  void setTorchMode(AVCaptureTorchMode mode);
  AVCaptureFocusMode focusMode() const { return focusMode_; }
  void setFocusMode(AVCaptureFocusMode mode);
  AVCaptureExposureMode exposureMode() const { return exposureMode_; }
  void setExposureMode(AVCaptureExposureMode mode);
  AVCaptureWhiteBalanceMode whiteBalanceMode() const { return whiteBalanceMode_; }
  void setWhiteBalanceMode(AVCaptureWhiteBalanceMode mode);
  // Points of interest run from (0, 0) at the top left to (1, 1).
  const CGPoint& focusPointOfInterest() const { return focusPoint_; }
  void setFocusPointOfInterest(const CGPoint& point);
  const CGPoint& exposurePointOfInterest() const { return exposurePoint_; }
  void setExposurePointOfInterest(const CGPoint& point);

 private:
  static std::atomic<AVAuthorizationStatus>& status() {
    static std::atomic<AVAuthorizationStatus> value{AVAuthorizationStatus::kAuthorized};
    return value;
  }
  // Whether a change may go ahead: the lock is held and the ability is there.
  bool mayChange(bool supported);

  std::string uniqueID_;
  AVCaptureDevicePosition position_;
  Abilities abilities_;
  std::shared_ptr<CameraFrameSource> frameSource_ = std::make_shared<CameraFrameSource>();
  bool locked_ = false;
  bool refusesLock_ = false;
  int changesWithoutLock_ = 0;
  AVCaptureFlashMode flashMode_ = AVCaptureFlashMode::kOff;
  AVCaptureTorchMode torchMode_ = AVCaptureTorchMode::kOff;
  AVCaptureFocusMode focusMode_ = AVCaptureFocusMode::kAutoFocus;
  AVCaptureExposureMode exposureMode_ = AVCaptureExposureMode::kAutoExpose;
  AVCaptureWhiteBalanceMode whiteBalanceMode_ = AVCaptureWhiteBalanceMode::kAutoWhiteBalance;
  CGPoint focusPoint_{0.5, 0.5};
  CGPoint exposurePoint_{0.5, 0.5};
};

}  // namespace platform
