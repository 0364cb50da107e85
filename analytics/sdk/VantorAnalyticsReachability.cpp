/*
 * Maps the system's reachability flags to the library's three statuses and announces changes
 * through the notification center. The factories that take a host name or the general connection
 * build a socket address and hand it to the address factory, which yields an object only if the
 * system gives a reference. The notifier and the status queries then work on that one reference,
 * and destruction stops the notifier.
 */
#include "analytics/sdk/VantorAnalyticsReachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(VantorAnalyticsReachability, platform::Object);

using Reach = platform::SCNetworkReachability;

std::shared_ptr<VantorAnalyticsReachability> VantorAnalyticsReachability::vantorAnalyticsReachabilityWithAddress(
    const sockaddr* address) {
  auto reference = Reach::createWithAddress(address);
  if (!reference) return nullptr;
  auto made = std::make_shared<VantorAnalyticsReachability>();
  made->reference_ = std::move(reference);
  return made;
}

std::shared_ptr<VantorAnalyticsReachability> VantorAnalyticsReachability::vantorAnalyticsReachabilityWithHostName(
    const std::string& hostName) {
  // Only numeric addresses parse, IPv4 tried before IPv6; no name is looked up. "not a host" fails
  // both and gives null.
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  if (inet_pton(AF_INET, hostName.c_str(), &v4.sin_addr) == 1) {
    return vantorAnalyticsReachabilityWithAddress(reinterpret_cast<const sockaddr*>(&v4));
  }
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  if (inet_pton(AF_INET6, hostName.c_str(), &v6.sin6_addr) == 1) {
    return vantorAnalyticsReachabilityWithAddress(reinterpret_cast<const sockaddr*>(&v6));
  }
  return nullptr;
}

std::shared_ptr<VantorAnalyticsReachability>
VantorAnalyticsReachability::vantorAnalyticsReachabilityForInternetConnection() {
  // The all-zero IPv4 address asks about the network in general instead of one host.
  sockaddr_in zero{};
  zero.sin_family = AF_INET;
  return vantorAnalyticsReachabilityWithAddress(reinterpret_cast<const sockaddr*>(&zero));
}

VantorAnalyticsReachability::~VantorAnalyticsReachability() { vantorAnalyticsStopNotifier(); }

bool VantorAnalyticsReachability::vantorAnalyticsStartNotifier() {
  // The reference owned by this object holds the callback, so a strong capture would be a cycle
  // and the destructor would never run.
  std::weak_ptr<VantorAnalyticsReachability> weak = sharedAs<VantorAnalyticsReachability>();
  reference_->setCallback([weak](Reach::Flags) {
    if (auto self = weak.lock()) {
      platform::NSNotificationCenter::defaultCenter().postNotificationName(kNetworkReachabilityChangedNotification,
                                                                           self);
    }
  });
  notifying_ = reference_->scheduleWithRunLoop();
  return notifying_;
}

void VantorAnalyticsReachability::vantorAnalyticsStopNotifier() {
  // The destructor comes here too, so a missing reference or a notifier that is not running must
  // be harmless.
  if (!reference_ || !notifying_) return;
  notifying_ = false;
  reference_->unscheduleFromRunLoop();
  reference_->setCallback(nullptr);
}

long VantorAnalyticsReachability::networkStatusForFlags(Reach::Flags flags) {
  if (!(flags & Reach::kReachable)) return kNotReachable;
  // Reachable with a connection required stays 0; on-demand or on-traffic raises it to 1 unless
  // the user must step in. The cellular check comes last and overrides either result with 2.
  long status = kNotReachable;
  if (!(flags & Reach::kConnectionRequired)) status = kReachableViaWiFi;
  if ((flags & (Reach::kConnectionOnDemand | Reach::kConnectionOnTraffic)) &&
      !(flags & Reach::kInterventionRequired)) {
    status = kReachableViaWiFi;
  }
  if (flags & Reach::kIsWWAN) status = kReachableViaWWAN;
  return status;
}

long VantorAnalyticsReachability::vantorAnalyticsCurrentReachabilityStatus() const {
  // Flags the system cannot supply count as not reachable.
  const auto flags = reference_->getFlags();
  return flags ? networkStatusForFlags(*flags) : kNotReachable;
}

bool VantorAnalyticsReachability::vantorAnalyticsConnectionRequired() const {
  const auto flags = reference_->getFlags();
  return flags && (*flags & Reach::kConnectionRequired);
}
