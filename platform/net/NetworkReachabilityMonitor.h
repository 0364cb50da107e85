#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/Object.h"

namespace platform {

class SCNetworkReachability;

enum class NetworkReachabilityStatus : long {
  Unknown = -1,
  NotReachable = 0,
  ReachableViaWWAN = 1,
  ReachableViaWiFi = 2,
};

// Posted by the shared monitor on the main queue when its status changes; the
// object is the monitor, the user info holds the new status as a number.
inline constexpr const char* kNetworkReachabilityDidChangeNotification =
    "NetworkReachabilityDidChangeNotification";
inline constexpr const char* kNetworkReachabilityNotificationStatusItem =
    "NetworkReachabilityNotificationStatusItem";

// The HTTP client's shared watch on the network: the status is not known
// until monitoring starts, and then follows the device's reachability flags
// of the zero address (SCNetworkReachability: the machine's, or what tests
// force). While monitoring, each change of status calls the status-change
// block and posts kNetworkReachabilityDidChangeNotification, both on the main
// queue; a change of flags that leaves the status as it was tells nobody.
// Any thread.
class NetworkReachabilityMonitor : public Object {
  QK_OBJECT(NetworkReachabilityMonitor)

 public:
  using StatusChangeBlock = std::function<void(NetworkReachabilityStatus status)>;

  static NetworkReachabilityMonitor& sharedMonitor();

  // The status as it is now is what the first change differs from.
  void startMonitoring();
  void stopMonitoring();
  bool isMonitoring() const;

  // One block at a time; an empty one removes it.
  void setReachabilityStatusChangeBlock(StatusChangeBlock block);

  // Unknown while not monitoring or while the flags cannot be read.
  NetworkReachabilityStatus networkReachabilityStatus() const;
  bool isReachableViaWWAN() const {
    return networkReachabilityStatus() == NetworkReachabilityStatus::ReachableViaWWAN;
  }
  bool isReachableViaWiFi() const {
    return networkReachabilityStatus() == NetworkReachabilityStatus::ReachableViaWiFi;
  }

 private:
  void flagsChanged(NetworkReachabilityStatus status);

  mutable std::mutex mutex_;
  std::shared_ptr<SCNetworkReachability> reachability_;
  NetworkReachabilityStatus reported_ = NetworkReachabilityStatus::Unknown;
  std::shared_ptr<StatusChangeBlock> block_;
};

}  // namespace platform
