#include "platform/ui/UIDevice.h"

#include <memory>

namespace platform {

UIDevice& UIDevice::currentDevice() {
  static const std::shared_ptr<UIDevice> device(new UIDevice());
  return *device;
}

void UIDevice::resetForTesting() {
  auto& device = currentDevice();
  device.systemVersion_ = "15.0";
  device.model_ = "iPhone";
  device.name_ = "iPhone";
  device.idiom_ = UIUserInterfaceIdiom::Phone;
  device.orientation_ = UIDeviceOrientation::Portrait;
}

bool UIDevice::setValue(const Value& value, const std::string& key) {
  if (key != "orientation") return false;
  auto number = value.get<long>();
  if (!number) return false;
  orientation_ = static_cast<UIDeviceOrientation>(*number);
  return true;
}

}  // namespace platform
