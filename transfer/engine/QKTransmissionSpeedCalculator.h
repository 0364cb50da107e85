#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

class QKFileListModel;

// The speed of one transfer-list item, worked out from the bytes
// transferred so far at most once per reportDuration; it also says whether
// the list may report the item as refreshed now (canReport). The item holds
// it; it does not refer back. Main queue only, like the lists. Time is the
// main queue's monotonic clock.
class QKTransmissionSpeedCalculator : public platform::Object {
  QK_OBJECT(QKTransmissionSpeedCalculator)

 public:
  // A calculator attached to the model as its qk_speedCalculator, in place
  // of any earlier one.
  static std::shared_ptr<QKTransmissionSpeedCalculator> calculatorWithFileModel(
      QKFileListModel& model);

  // A feed that is skipped while less than reportDuration passed since the
  // last computation (then canReport is NO).
  void calculateWithBytesTransfered(int64_t bytes);
  // A feed that always computes: a completion.
  void stopCalculateWithBytesTransfered(int64_t bytes);
  // Both reset: speed 0, the next feed computes at once and measures from
  // the bytes of the last computation over one second.
  void pauseCalculate();
  void stopCalculate();

  double reportDuration() const { return reportDuration_; }
  void setReportDuration(double seconds) { reportDuration_ = seconds; }
  // Bytes per second.
  double spped() const { return spped_; }
  // "1.5 KB/s"; none before the first computation.
  const std::optional<std::string>& sppedString() const { return sppedString_; }
  bool canReport() const { return canReport_; }
  bool firstTimeToCalculate() const { return firstTimeToCalculate_; }

 private:
  void feed(int64_t bytes, bool force);
  static std::string textOfSpeed(double bytesPerSecond);

  double reportDuration_ = 1.0;
  double spped_ = 0;
  std::optional<std::string> sppedString_;
  bool canReport_ = false;
  bool firstTimeToCalculate_ = true;
  // Seconds of the main queue's clock; negative: none yet.
  double timeOfLastCalculated_ = -1;
  int64_t bytesLastCalculated_ = 0;
};
