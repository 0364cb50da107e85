#include "platform/foundation/SCNetworkReachability.h"

#include <mutex>

namespace platform {

namespace {

std::mutex gMutex;
std::optional<SCNetworkReachability::Flags> gFlags = SCNetworkReachability::kReachable;

}  // namespace

std::shared_ptr<SCNetworkReachability> SCNetworkReachability::createWithAddress(
    const sockaddr* address) {
  if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) {
    return nullptr;
  }
  return std::make_shared<SCNetworkReachability>(Passkey{});
}

std::optional<SCNetworkReachability::Flags> SCNetworkReachability::getFlags() const {
  return deviceFlags();
}

void SCNetworkReachability::setDeviceFlags(std::optional<Flags> flags) {
  std::lock_guard lock(gMutex);
  gFlags = flags;
}

std::optional<SCNetworkReachability::Flags> SCNetworkReachability::deviceFlags() {
  std::lock_guard lock(gMutex);
  return gFlags;
}

}  // namespace platform
