#include "platform/net/NetworkReachabilityMonitor.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/foundation/SCNetworkReachability.h"

namespace platform {

NetworkReachabilityMonitor& NetworkReachabilityMonitor::sharedMonitor() {
  static NetworkReachabilityMonitor* monitor = new NetworkReachabilityMonitor();
  return *monitor;
}

NetworkReachabilityStatus NetworkReachabilityMonitor::networkReachabilityStatus() const {
  if (!monitoring_) return NetworkReachabilityStatus::Unknown;
  sockaddr_in zero{};
  zero.sin_family = AF_INET;
  auto reachability =
      SCNetworkReachability::createWithAddress(reinterpret_cast<const sockaddr*>(&zero));
  std::optional<SCNetworkReachability::Flags> flags =
      reachability ? reachability->getFlags() : std::nullopt;
  if (!flags) return NetworkReachabilityStatus::Unknown;
  using R = SCNetworkReachability;
  bool reachable = (*flags & R::kReachable) != 0;
  bool needsConnection = (*flags & R::kConnectionRequired) != 0;
  // A connection made on demand or on traffic without the user counts.
  bool connectsByItself = (*flags & (R::kConnectionOnDemand | R::kConnectionOnTraffic)) != 0 &&
                          (*flags & R::kInterventionRequired) == 0;
  if (!reachable || (needsConnection && !connectsByItself)) {
    return NetworkReachabilityStatus::NotReachable;
  }
  return (*flags & R::kIsWWAN) ? NetworkReachabilityStatus::ReachableViaWWAN
                               : NetworkReachabilityStatus::ReachableViaWiFi;
}

}  // namespace platform
