#pragma once

#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// The device the app runs on. Tests set its facts.
class UIDevice : public Object {
  QK_OBJECT(UIDevice)

 public:
  static UIDevice& currentDevice();

  const std::string& systemVersion() const { return systemVersion_; }
  void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }

  const std::string& model() const { return model_; }
  void setModel(std::string model) { model_ = std::move(model); }

 private:
  UIDevice() = default;

  std::string systemVersion_ = "15.0";
  std::string model_ = "iPhone";
};

}  // namespace platform
