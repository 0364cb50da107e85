#include "platform/ui/UNUserNotificationCenter.h"

namespace platform {

std::shared_ptr<UNUserNotificationCenter> UNUserNotificationCenter::currentNotificationCenter() {
  static const std::shared_ptr<UNUserNotificationCenter> center(new UNUserNotificationCenter());
  return center;
}

}  // namespace platform
