#pragma once

#include <atomic>
#include <string>

namespace platform {

inline constexpr const char* AVMediaTypeVideo = "vide";

// The platform's values.
enum class AVAuthorizationStatus {
  kNotDetermined = 0,
  kRestricted = 1,
  kDenied = 2,
  kAuthorized = 3
};

// The camera's permission. Authorized until a test says otherwise: the
// desktop asks no question. Thread-safe.
class AVCaptureDevice {
 public:
  static AVAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType) {
    return mediaType == AVMediaTypeVideo ? status().load() : AVAuthorizationStatus::kAuthorized;
  }
  static void setAuthorizationStatus(AVAuthorizationStatus value) { status().store(value); }

 private:
  static std::atomic<AVAuthorizationStatus>& status() {
    static std::atomic<AVAuthorizationStatus> value{AVAuthorizationStatus::kAuthorized};
    return value;
  }
};

}  // namespace platform
