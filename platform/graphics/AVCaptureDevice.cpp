/*
 * Keeps the list of cameras and decides whether a setting may change. Lookups answer from the list
 * a test has set, if there is one, and otherwise from two built-in devices. Each setter first asks
 * whether the mode or point is supported and passes the answer to one gate, which also wants the
 * configuration lock, so a caller must lock, change and then unlock. The camera permission plays
 * no part here.
 */
#include "platform/graphics/AVCaptureDevice.h"

#include <mutex>
#include <optional>

namespace platform {

namespace {

// The outer optional tells a list that was never set from an empty one, which stands for a machine
// without cameras.
std::optional<std::vector<std::shared_ptr<AVCaptureDevice>>>& testDevices() {
  static std::optional<std::vector<std::shared_ptr<AVCaptureDevice>>> devices;
  return devices;
}

// Built on the first call and then kept, so a lock or setting made through one lookup is seen by
// the next.
const std::vector<std::shared_ptr<AVCaptureDevice>>& desktopDevices() {
  // The front camera of a laptop has no flash and no torch.
  static const auto devices = [] {
    AVCaptureDevice::Abilities front;
    front.hasFlash = false;
    front.hasTorch = false;
    front.flashModes = {0};
    front.torchModes = {0};
    front.focusModes = {0, 1};
    front.focusPointOfInterest = false;
    return std::vector<std::shared_ptr<AVCaptureDevice>>{
        std::make_shared<AVCaptureDevice>("camera.back", AVCaptureDevicePosition::kBack,
                                          AVCaptureDevice::Abilities{}),
        std::make_shared<AVCaptureDevice>("camera.front", AVCaptureDevicePosition::kFront, front)};
  }();
  return devices;
}

}  // namespace

AVCaptureDevice::AVCaptureDevice(std::string uniqueID,
                                 AVCaptureDevicePosition position,
                                 Abilities abilities)
    : uniqueID_(std::move(uniqueID)), position_(position), abilities_(std::move(abilities)) {}

std::vector<std::shared_ptr<AVCaptureDevice>> AVCaptureDevice::devicesWithMediaType(
    const std::string& mediaType) {
  if (mediaType != AVMediaTypeVideo) return {};
  // The vector is copied out, but its pointers still lead to the same devices.
  return testDevices() ? *testDevices() : desktopDevices();
}

std::shared_ptr<AVCaptureDevice> AVCaptureDevice::defaultDeviceWithMediaType(
    const std::string& mediaType) {
  auto devices = devicesWithMediaType(mediaType);
  // The first in the list wins: the back camera on the desktop, null for audio or an empty list.
  return devices.empty() ? nullptr : devices.front();
}

void AVCaptureDevice::setDevices(
    std::optional<std::vector<std::shared_ptr<AVCaptureDevice>>> devices) {
  testDevices() = std::move(devices);
}

// The lock is a flag, not a count: locking twice succeeds and one unlock ends both. A refusal
// leaves the flag as it was.
bool AVCaptureDevice::lockForConfiguration(Error* error) {
  if (refusesLock_) {
    if (error) *error = Error{"AVFoundationErrorDomain", -11817, "Cannot lock the device"};
    return false;
  }
  locked_ = true;
  return true;
}

void AVCaptureDevice::unlockForConfiguration() { locked_ = false; }

// Without a flash even kOff is unsupported: the front camera lists mode 0, but hasFlash is false
// and so is the answer.
bool AVCaptureDevice::isFlashModeSupported(AVCaptureFlashMode mode) const {
  return abilities_.hasFlash && abilities_.flashModes.count(static_cast<long>(mode));
}
bool AVCaptureDevice::isTorchModeSupported(AVCaptureTorchMode mode) const {
  return abilities_.hasTorch && abilities_.torchModes.count(static_cast<long>(mode));
}
bool AVCaptureDevice::isFocusModeSupported(AVCaptureFocusMode mode) const {
  return abilities_.focusModes.count(static_cast<long>(mode)) > 0;
}
bool AVCaptureDevice::isExposureModeSupported(AVCaptureExposureMode mode) const {
  return abilities_.exposureModes.count(static_cast<long>(mode)) > 0;
}
bool AVCaptureDevice::isWhiteBalanceModeSupported(AVCaptureWhiteBalanceMode mode) const {
  return abilities_.whiteBalanceModes.count(static_cast<long>(mode)) > 0;
}

// A try without the lock is counted even when the mode is unsupported; an unsupported mode under
// the lock is dropped without being counted.
bool AVCaptureDevice::mayChange(bool supported) {
  if (!locked_) {
    ++changesWithoutLock_;
    return false;
  }
  return supported;
}

void AVCaptureDevice::setFlashMode(AVCaptureFlashMode mode) {
  if (mayChange(isFlashModeSupported(mode))) flashMode_ = mode;
}
void AVCaptureDevice::setTorchMode(AVCaptureTorchMode mode) {
  if (mayChange(isTorchModeSupported(mode))) torchMode_ = mode;
}
void AVCaptureDevice::setFocusMode(AVCaptureFocusMode mode) {
  if (mayChange(isFocusModeSupported(mode))) focusMode_ = mode;
}
void AVCaptureDevice::setExposureMode(AVCaptureExposureMode mode) {
  if (mayChange(isExposureModeSupported(mode))) exposureMode_ = mode;
}
void AVCaptureDevice::setWhiteBalanceMode(AVCaptureWhiteBalanceMode mode) {
  if (mayChange(isWhiteBalanceModeSupported(mode))) whiteBalanceMode_ = mode;
}
void AVCaptureDevice::setFocusPointOfInterest(const CGPoint& point) {
  if (mayChange(isFocusPointOfInterestSupported())) focusPoint_ = point;
}
void AVCaptureDevice::setExposurePointOfInterest(const CGPoint& point) {
  if (mayChange(isExposurePointOfInterestSupported())) exposurePoint_ = point;
}

}  // namespace platform
