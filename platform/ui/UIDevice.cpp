#include "platform/ui/UIDevice.h"

#include <memory>

namespace platform {

UIDevice& UIDevice::currentDevice() {
  static const std::shared_ptr<UIDevice> device(new UIDevice());
  return *device;
}

}  // namespace platform
