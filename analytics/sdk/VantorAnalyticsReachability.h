#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/SCNetworkReachability.h"

// Whether the network is reachable, for the analytics library: 0 not, 1
// through Wi-Fi or any other non-cellular path, 2 through the cellular
// network. Main thread for the notifier; the status from any thread.
class VantorAnalyticsReachability : public platform::Object {
  QK_OBJECT(VantorAnalyticsReachability)

 public:
  static constexpr const char* kNetworkReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";
  enum Status : long { kNotReachable = 0, kReachableViaWiFi = 1, kReachableViaWWAN = 2 };

  // None when the system refuses the reference (a host name that is no
  // numeric address).
  static std::shared_ptr<VantorAnalyticsReachability> vantorAnalyticsReachabilityWithHostName(
      const std::string& hostName);
  static std::shared_ptr<VantorAnalyticsReachability> vantorAnalyticsReachabilityWithAddress(const sockaddr* address);
  static std::shared_ptr<VantorAnalyticsReachability> vantorAnalyticsReachabilityForInternetConnection();
  ~VantorAnalyticsReachability() override;

  bool vantorAnalyticsStartNotifier();
  void vantorAnalyticsStopNotifier();
  long vantorAnalyticsCurrentReachabilityStatus() const;
  bool vantorAnalyticsConnectionRequired() const;
  static long networkStatusForFlags(platform::SCNetworkReachability::Flags flags);

 private:
  std::shared_ptr<platform::SCNetworkReachability> reference_;
  bool notifying_ = false;
};
