#pragma once

#include <functional>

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
    if (transmissViaWWANEnableObserver_) transmissViaWWANEnableObserver_(flag);
  }
  // How long the background keep-alive runs before it asks whether to stop.
  double minKeepAliveTimeInterval() const { return minKeepAliveTimeInterval_; }
  void setMinKeepAliveTimeInterval(double seconds) {
    checkThread();
    minKeepAliveTimeInterval_ = seconds;
  }

  // One observer of "transmissViaWWANEnable" (the facade); empty removes it.
  using FlagObserver = std::function<void(bool)>;
  void observeTransmissViaWWANEnable(FlagObserver observer) {
    checkThread();
    transmissViaWWANEnableObserver_ = std::move(observer);
  }

 private:
  static void checkThread() { platform::checkMainThread("QKTransmissionConfig"); }
  double transferCompleteDelay_ = 0.5;
  bool autoStartUnCompletedTransmission_ = true;
  bool transmissViaWWANEnable_ = false;
  double minKeepAliveTimeInterval_ = 900;
  FlagObserver transmissViaWWANEnableObserver_;
};
