/*
 * Turns the reachability flags of the zero address into a status and tells listeners when that
 * status changes. Starting creates the reference, notes the present status in reported_ and
 * schedules the callback; the callback reads the status again and passes it to flagsChanged, which
 * compares it with reported_. A null reachability_ means not monitoring, and each method goes by
 * that. mutex_ guards the reference, the reported status and the block, and is let go before the
 * block or the observers run.
 */
#include "platform/net/NetworkReachabilityMonitor.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SCNetworkReachability.h"

namespace platform {

namespace {

using R = SCNetworkReachability;

std::shared_ptr<R> zeroAddressReachability() {
  sockaddr_in zero{};
  zero.sin_family = AF_INET;
  return R::createWithAddress(reinterpret_cast<const sockaddr*>(&zero));
}

// Reachable alone gives WiFi. With kConnectionRequired added it is NotReachable, and with
// kConnectionOnTraffic as well it is WiFi again, unless kInterventionRequired is set too.
NetworkReachabilityStatus statusForFlags(std::optional<R::Flags> flags) {
  if (!flags) return NetworkReachabilityStatus::Unknown;
  bool reachable = (*flags & R::kReachable) != 0;
  bool needsConnection = (*flags & R::kConnectionRequired) != 0;
  // A connection made on demand or on traffic without the user counts.
  bool connectsByItself = (*flags & (R::kConnectionOnDemand | R::kConnectionOnTraffic)) != 0 &&
                          (*flags & R::kInterventionRequired) == 0;
  if (!reachable || (needsConnection && !connectsByItself)) {
    return NetworkReachabilityStatus::NotReachable;
  }
  // Any reachable path without the WWAN flag counts as WiFi, whatever the link is.
  return (*flags & R::kIsWWAN) ? NetworkReachabilityStatus::ReachableViaWWAN
                               : NetworkReachabilityStatus::ReachableViaWiFi;
}

}  // namespace

NetworkReachabilityMonitor& NetworkReachabilityMonitor::sharedMonitor() {
  // Never destroyed; held by a shared pointer so that it can be a sender.
  static auto* monitor = new std::shared_ptr<NetworkReachabilityMonitor>(
      std::make_shared<NetworkReachabilityMonitor>());
  return **monitor;
}

void NetworkReachabilityMonitor::startMonitoring() {
  std::lock_guard lock(mutex_);
  // A second start changes nothing, so reported_ keeps its value.
  if (reachability_) return;
  auto reachability = zeroAddressReachability();
  if (!reachability) return;
  // Weak, because the monitor owns the reference and the reference holds this callback: a strong
  // pointer would close a cycle.
  std::weak_ptr<NetworkReachabilityMonitor> weak = sharedAs<NetworkReachabilityMonitor>();
  // The flags are read again: the callback has 0 for flags that cannot be
  // read, which the status question answers as unknown.
  reachability->setCallback([weak](R::Flags) {
    if (auto self = weak.lock()) self->flagsChanged(self->networkReachabilityStatus());
  });
  // Noted before scheduling, so that the first callback has a status to be compared with. A
  // callback that comes early waits for mutex_ until the start is complete.
  reported_ = statusForFlags(reachability->getFlags());
  // Without change reports the status is still read afresh on each question.
  reachability->scheduleWithRunLoop();
  reachability_ = std::move(reachability);
}

void NetworkReachabilityMonitor::stopMonitoring() {
  std::shared_ptr<R> reachability;
  {
    std::lock_guard lock(mutex_);
    // The move leaves reachability_ null, so a callback already under way finds no monitoring in
    // flagsChanged and tells nothing.
    reachability = std::move(reachability_);
    reported_ = NetworkReachabilityStatus::Unknown;
  }
  if (reachability) reachability->unscheduleFromRunLoop();
}

bool NetworkReachabilityMonitor::isMonitoring() const {
  std::lock_guard lock(mutex_);
  return reachability_ != nullptr;
}

void NetworkReachabilityMonitor::setReachabilityStatusChangeBlock(StatusChangeBlock block) {
  // Shared, so that flagsChanged can keep the block alive while it calls it, even if another block
  // is set meanwhile.
  auto shared = block ? std::make_shared<StatusChangeBlock>(std::move(block)) : nullptr;
  std::lock_guard lock(mutex_);
  block_ = std::move(shared);
}

NetworkReachabilityStatus NetworkReachabilityMonitor::networkReachabilityStatus() const {
  std::shared_ptr<R> reachability;
  {
    std::lock_guard lock(mutex_);
    // The copy keeps the reference alive for the read below if monitoring stops in between.
    reachability = reachability_;
  }
  if (!reachability) return NetworkReachabilityStatus::Unknown;
  return statusForFlags(reachability->getFlags());
}

// Main queue, from the reference's callback.
void NetworkReachabilityMonitor::flagsChanged(NetworkReachabilityStatus status) {
  std::shared_ptr<StatusChangeBlock> block;
  {
    std::lock_guard lock(mutex_);
    // For example, WWAN flags that gain kIsDirect still give WWAN, which equals reported_, so
    // nothing is sent.
    if (!reachability_ || status == reported_) return;
    reported_ = status;
    block = block_;
  }
  // Called without the lock: the block and the observers may call the monitor, and mutex_ is not
  // recursive.
  if (block && *block) (*block)(status);
  NSNotificationCenter::defaultCenter().postNotificationName(
      kNetworkReachabilityDidChangeNotification, sharedAs<NetworkReachabilityMonitor>(),
      {{kNetworkReachabilityNotificationStatusItem, static_cast<long>(status)}});
}

}  // namespace platform
