#pragma once

// The transmission settings the lists read. Only the values are kept here;
// the facade that sets them at start-up comes with the transmission facade.
// Main queue only.
class QKTransmissionConfig {
 public:
  static QKTransmissionConfig& sharedConfig();

  // How long a list waits after a transfer completed before it moves the
  // item, in seconds.
  double transferCompleteDelay() const { return transferCompleteDelay_; }
  void setTransferCompleteDelay(double seconds) { transferCompleteDelay_ = seconds; }
  bool isAutoStartUnCompletedTransmission() const { return autoStartUnCompletedTransmission_; }
  void setAutoStartUnCompletedTransmission(bool flag) { autoStartUnCompletedTransmission_ = flag; }
  bool isTransmissViaWWANEnable() const { return transmissViaWWANEnable_; }
  void setTransmissViaWWANEnable(bool flag) { transmissViaWWANEnable_ = flag; }

 private:
  double transferCompleteDelay_ = 0.5;
  bool autoStartUnCompletedTransmission_ = true;
  bool transmissViaWWANEnable_ = false;
};
