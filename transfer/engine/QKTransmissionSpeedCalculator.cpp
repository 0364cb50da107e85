/*
 * Turns running byte totals into a speed and its text, and decides which feeds count. Both public
 * feeds end in feed(), which either returns early with canReport_ false or computes and then moves
 * the byte and time baselines together. A pause clears the time but keeps the byte baseline, so
 * bytes already counted are not counted again.
 */
#include "transfer/engine/QKTransmissionSpeedCalculator.h"

#include <algorithm>
#include <chrono>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "transfer/engine/QKFileListModelTransmission.h"

namespace {

double nowSeconds() {
  return std::chrono::duration<double>(platform::mainQueueNow().time_since_epoch()).count();
}

}  // namespace

std::shared_ptr<QKTransmissionSpeedCalculator>
QKTransmissionSpeedCalculator::calculatorWithFileModel(QKFileListModel& model) {
  auto calculator = std::make_shared<QKTransmissionSpeedCalculator>();
  setQk_speedCalculator(model, calculator);
  return calculator;
}

void QKTransmissionSpeedCalculator::calculateWithBytesTransfered(int64_t bytes) {
  platform::checkMainThread("QKTransmissionSpeedCalculator");
  feed(bytes, false);
}

void QKTransmissionSpeedCalculator::stopCalculateWithBytesTransfered(int64_t bytes) {
  platform::checkMainThread("QKTransmissionSpeedCalculator");
  feed(bytes, true);
}

void QKTransmissionSpeedCalculator::pauseCalculate() {
  platform::checkMainThread("QKTransmissionSpeedCalculator");
  spped_ = 0;
  sppedString_ = textOfSpeed(0);
  timeOfLastCalculated_ = -1;
  canReport_ = true;
  firstTimeToCalculate_ = true;
}

void QKTransmissionSpeedCalculator::stopCalculate() {
  platform::checkMainThread("QKTransmissionSpeedCalculator");
  pauseCalculate();
}

void QKTransmissionSpeedCalculator::feed(int64_t bytes, bool force) {
  const double now = nowSeconds();
  // A negative time means there is nothing to measure from, so one second is assumed: a first feed
  // of 2048 bytes gives 2048 bytes per second.
  const double elapsed = timeOfLastCalculated_ < 0 ? 1.0 : now - timeOfLastCalculated_;
  canReport_ = force;
  // The first-time flag matters when reportDuration_ is above 1, as the assumed second alone would
  // then be too short to pass.
  if (elapsed < reportDuration_ && !firstTimeToCalculate_ && !force) return;
  // A forced feed in the same instant as the last one has no time to
  // measure over: the speed stays as it was rather than infinite.
  if (elapsed > 0) {
    // A total that shrinks gives 0, not a negative speed.
    spped_ = std::max(0.0, static_cast<double>(bytes - bytesLastCalculated_) / elapsed);
  }
  sppedString_ = textOfSpeed(spped_);
  bytesLastCalculated_ = bytes;
  timeOfLastCalculated_ = now;
  canReport_ = true;
  firstTimeToCalculate_ = false;
}

std::string QKTransmissionSpeedCalculator::textOfSpeed(double bytesPerSecond) {
  return qk_formatedStringWithBytes(static_cast<int64_t>(bytesPerSecond), 1) + "/s";
}
