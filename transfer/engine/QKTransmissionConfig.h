#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/foundation/Check.h"

// The transmission settings: one shared object, which the facade configures
// at launch and observes. Main queue only (its changes are checked).
class QKTransmissionConfig {
 public:
  static QKTransmissionConfig& sharedConfig();

  // How long a list waits after a transfer completed before it moves the
  // item, in seconds.
  double transferCompleteDelay() const { return transferCompleteDelay_; }
  void setTransferCompleteDelay(double seconds) {
    checkThread();
    transferCompleteDelay_ = seconds;
  }
  bool isAutoStartUnCompletedTransmission() const { return autoStartUnCompletedTransmission_; }
  void setAutoStartUnCompletedTransmission(bool flag) {
    checkThread();
    autoStartUnCompletedTransmission_ = flag;
  }
  bool isTransmissViaWWANEnable() const { return transmissViaWWANEnable_; }
  // Tells the observer on every set, also of the value it already had.
  void setTransmissViaWWANEnable(bool flag) {
    checkThread();
    transmissViaWWANEnable_ = flag;
    const auto observers = transmissViaWWANEnableObservers_;  // an observer may remove itself
    for (const auto& [owner, observer] : observers) observer(flag);
  }
  // How long the background keep-alive runs before it asks whether to stop.
  double minKeepAliveTimeInterval() const { return minKeepAliveTimeInterval_; }
  void setMinKeepAliveTimeInterval(double seconds) {
    checkThread();
    minKeepAliveTimeInterval_ = seconds;
  }

  // The observers of "transmissViaWWANEnable", one per owner (each facade
  // made on the config): a facade made after another, or the other's end,
  // leaves the other's as it is. Empty removes the owner's.
  using FlagObserver = std::function<void(bool)>;
  void observeTransmissViaWWANEnable(const void* owner, FlagObserver observer) {
    checkThread();
    std::erase_if(transmissViaWWANEnableObservers_, [owner](const auto& entry) { return entry.first == owner; });
    if (observer) transmissViaWWANEnableObservers_.emplace_back(owner, std::move(observer));
  }

 private:
  static void checkThread() { platform::checkMainThread("QKTransmissionConfig"); }
  double transferCompleteDelay_ = 0.5;
  bool autoStartUnCompletedTransmission_ = true;
  bool transmissViaWWANEnable_ = false;
  double minKeepAliveTimeInterval_ = 900;
  std::vector<std::pair<const void*, FlagObserver>> transmissViaWWANEnableObservers_;
};
