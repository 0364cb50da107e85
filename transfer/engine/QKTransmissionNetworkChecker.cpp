/*
 * Folds the reachability status and the cellular-data policy into one state, and tells a block and
 * a delegate when that state moves. Reachability notifications and policy changes both end in
 * _handleReachabilityStatusChanged, which drops repeats. Creating a checker and starting it set
 * the state silently.
 */
#include "transfer/engine/QKTransmissionNetworkChecker.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/NSNotificationCenter.h"

// The delegate's method has an empty body, so a delegate that doesn't care may leave it out.
QKTransmissionNetworkCheckerDelegate::~QKTransmissionNetworkCheckerDelegate() = default;
void QKTransmissionNetworkCheckerDelegate::transmissionNetworkChecker(QKTransmissionNetworkChecker&,
                                                                      int64_t) {}

QKTransmissionNetworkChecker::StatusSource
QKTransmissionNetworkChecker::StatusSource::sharedMonitor() {
  auto& monitor = platform::NetworkReachabilityMonitor::sharedMonitor();
  return {.present = [&monitor] { return monitor.networkReachabilityStatus(); },
          .start = [&monitor] { monitor.startMonitoring(); },
          .stop = [&monitor] { monitor.stopMonitoring(); }};
}

std::shared_ptr<QKTransmissionNetworkChecker> QKTransmissionNetworkChecker::make(
    StatusSource source) {
  auto checker = std::make_shared<QKTransmissionNetworkChecker>();
  checker->source_ = std::move(source);
  // The monitor's one change block belongs to the HTTP client; the checker
  // follows its notification instead.
  std::weak_ptr<QKTransmissionNetworkChecker> weak = checker;
  // The observer is registered under the raw pointer, which the destructor uses to remove it. The
  // block holds only a weak reference, so the registration does not keep the checker alive.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      checker.get(), platform::kNetworkReachabilityDidChangeNotification,
      [weak](const platform::NSNotification& notification) {
        auto self = weak.lock();
        if (!self) return;
        auto found =
            notification.userInfo.find(platform::kNetworkReachabilityNotificationStatusItem);
        // A notification without a numeric status is ignored and the state stays as it was.
        if (found == notification.userInfo.end() || !found->second.number()) return;
        self->_handleReachabilityStatusChanged(
            static_cast<Status>(found->second.number()->to<long>()));
      });
  if (checker->source_.present)
    checker->currentState_ = checker->_stateWithReachabilityStatus(checker->source_.present());
  return checker;
}

QKTransmissionNetworkChecker::~QKTransmissionNetworkChecker() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKTransmissionNetworkChecker::startMonitoring() {
  platform::checkMainThread("QKTransmissionNetworkChecker");
  if (source_.start) source_.start();
  // Read after the start, so the state reflects the running monitor. A later notification with the
  // same status is then no change and goes unreported.
  if (source_.present) currentState_ = _stateWithReachabilityStatus(source_.present());
}

void QKTransmissionNetworkChecker::stopMonitoring() {
  platform::checkMainThread("QKTransmissionNetworkChecker");
  if (source_.stop) source_.stop();
}

void QKTransmissionNetworkChecker::setTransmissionEnable(bool flag) {
  platform::checkMainThread("QKTransmissionNetworkChecker");
  if (flag == transmissViaWWANEnable_) return;
  transmissViaWWANEnable_ = flag;
  // The status is the same but its meaning may differ: on cellular data, switching the policy on
  // moves state 3 to 2. Without a source the status counts as unknown.
  _handleReachabilityStatusChanged(source_.present ? source_.present() : Status::Unknown);
}

// The policy matters on both kinds of network. With it off, WiFi gives 5, where transfers still
// run, and cellular gives 3, where they don't.
int64_t QKTransmissionNetworkChecker::_stateWithReachabilityStatus(Status status) const {
  switch (status) {
    case Status::ReachableViaWiFi:
      return transmissViaWWANEnable_ ? kStateWiFiWWANAllowed : kStateWiFiWWANNotAllowed;
    case Status::ReachableViaWWAN:
      return transmissViaWWANEnable_ ? kStateWWANAllowed : kStateWWANNotAllowed;
    case Status::NotReachable:
      return kStateNoNetwork;
    default:
      return kStateUnknown;
  }
}

void QKTransmissionNetworkChecker::_handleReachabilityStatusChanged(Status status) {
  const int64_t state = _stateWithReachabilityStatus(status);
  if (state == currentState_) return;
  // Stored before the reports, so a listener that asks the checker for its state gets the new one.
  currentState_ = state;
  if (transmissionStateChangedBlock_) transmissionStateChangedBlock_(state);
  if (auto delegate = delegate_.lock()) delegate->transmissionNetworkChecker(*this, state);
}
