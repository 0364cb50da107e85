#pragma once

#include <atomic>

#include "platform/foundation/Object.h"

namespace platform {

enum class NetworkReachabilityStatus : long {
  Unknown = -1,
  NotReachable = 0,
  ReachableViaWWAN = 1,
  ReachableViaWiFi = 2,
};

// The HTTP client's shared watch on the network: the status is not known
// until monitoring starts, and then follows the device's reachability flags
// (SCNetworkReachability: the machine's, or what tests force). Any thread.
class NetworkReachabilityMonitor : public Object {
  QK_OBJECT(NetworkReachabilityMonitor)

 public:
  static NetworkReachabilityMonitor& sharedMonitor();

  void startMonitoring() { monitoring_ = true; }
  void stopMonitoring() { monitoring_ = false; }

  // Unknown while not monitoring or while the flags cannot be read.
  NetworkReachabilityStatus networkReachabilityStatus() const;
  bool isReachableViaWWAN() const {
    return networkReachabilityStatus() == NetworkReachabilityStatus::ReachableViaWWAN;
  }
  bool isReachableViaWiFi() const {
    return networkReachabilityStatus() == NetworkReachabilityStatus::ReachableViaWiFi;
  }

 private:
  std::atomic<bool> monitoring_{false};
};

}  // namespace platform
