/*
 * Holds the one device object and sets its orientation by key.
 */
#include "platform/ui/UIDevice.h"

#include <memory>

namespace platform {

UIDevice& UIDevice::currentDevice() {
  // The constructor is private, so make_shared could not call it.
  static const std::shared_ptr<UIDevice> device(new UIDevice());
  return *device;
}

void UIDevice::resetForTesting() {
  // Replaces only the facts, so references to the device stay valid.
  currentDevice().facts_ = Facts{};
}

bool UIDevice::setValue(const Value& value, const std::string& key) {
  if (key != "orientation") return false;
  auto number = value.get<long>();
  if (!number) return false;
  facts_.orientation = static_cast<UIDeviceOrientation>(*number);
  return true;
}

}  // namespace platform
