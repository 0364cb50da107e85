#pragma once

#include <cstdint>

#include "platform/foundation/Object.h"

// Whether transfers may run on the network the device has now. The lists
// read it; the monitoring that moves the state comes with the transmission
// facade, which sets it here. Main queue only.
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

  int64_t currentState() const { return currentState_; }
  void setCurrentState(int64_t state) { currentState_ = state; }
  // YES unless there is no network, or only a cellular one that may not be
  // used.
  bool isTransmissionEnable() const {
    return currentState_ != kStateNoNetwork && currentState_ != kStateWWANNotAllowed;
  }

 private:
  int64_t currentState_ = kStateUnknown;
};
