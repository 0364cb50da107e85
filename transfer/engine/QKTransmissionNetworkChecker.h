#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/Object.h"
#include "platform/net/NetworkReachabilityMonitor.h"

class QKTransmissionNetworkChecker;

class QKTransmissionNetworkCheckerDelegate {
 public:
  virtual ~QKTransmissionNetworkCheckerDelegate();
  virtual void transmissionNetworkChecker(QKTransmissionNetworkChecker& checker, int64_t state);
};

// The device's reachability and the cellular-data policy as one transfer
// network state, and whether transfers may run in it. The facade makes the
// one checker that it and every list share. Main queue only.
class QKTransmissionNetworkChecker : public platform::Object {
  QK_OBJECT(QKTransmissionNetworkChecker)

 public:
  enum State : int64_t {
    kStateUnknown = 0,
    kStateNoNetwork = 1,
    kStateWWANAllowed = 2,
    kStateWWANNotAllowed = 3,
    kStateWiFiWWANAllowed = 4,
    kStateWiFiWWANNotAllowed = 5,
  };
  using Status = platform::NetworkReachabilityStatus;
  // Where the present reachability status comes from: the shared monitor's
  // by default, a test's own otherwise.
  struct StatusSource {
    std::function<Status()> present;
    std::function<void()> start;
    std::function<void()> stop;
    static StatusSource sharedMonitor();
  };

  // Follows the monitor's change notification from here on; the state is
  // that of the present status.
  static std::shared_ptr<QKTransmissionNetworkChecker> make(
      StatusSource source = StatusSource::sharedMonitor());
  QKTransmissionNetworkChecker() = default;
  ~QKTransmissionNetworkChecker() override;

  // Sets the state from the present status without reporting it.
  void startMonitoring();
  void stopMonitoring();

  int64_t currentState() const { return currentState_; }
  void setCurrentState(int64_t state) { currentState_ = state; }
  bool isTransmissViaWWANEnable() const { return transmissViaWWANEnable_; }
  // The cellular-data policy; a new value re-reads the present status and
  // reports the state when it moved.
  void setTransmissionEnable(bool flag);
  // NO in states 1 and 3.
  bool isTransmissionEnable() const {
    return currentState_ != kStateNoNetwork && currentState_ != kStateWWANNotAllowed;
  }

  using StateChangedBlock = std::function<void(int64_t state)>;
  void setTransmissionStateChangedBlock(StateChangedBlock block) {
    transmissionStateChangedBlock_ = std::move(block);
  }
  std::shared_ptr<QKTransmissionNetworkCheckerDelegate> delegate() const {
    return delegate_.lock();
  }
  void setDelegate(const std::shared_ptr<QKTransmissionNetworkCheckerDelegate>& delegate) {
    delegate_ = delegate;
  }

  void _handleReachabilityStatusChanged(Status status);
  int64_t _stateWithReachabilityStatus(Status status) const;

 private:
  StatusSource source_;
  int64_t currentState_ = kStateUnknown;
  bool transmissViaWWANEnable_ = false;
  StateChangedBlock transmissionStateChangedBlock_;
  std::weak_ptr<QKTransmissionNetworkCheckerDelegate> delegate_;
};
