/*
 * Attaches transfer data to file list models as associated values and translates the engine's task
 * states into list states. Each property is a getter and setter sharing one key, with numbers and
 * texts read through common helpers. The option alone is written through the observed setter. The
 * state mapping stores nothing: it takes the current list state and returns the next one.
 */
#include "transfer/engine/QKFileListModelTransmission.h"

#include "files/model/QKFileListModel.h"
#include "foundation/util/QKObjectHelper.h"
#include "platform/runtime/KeyValueObserving.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionSpeedCalculator.h"

namespace {

// Addresses are the keys; the option's text is its observed key as well.
char kSpeedCalculatorKey;
// Each property needs a variable of its own, since two properties sharing an address would
// overwrite each other's value. The contents of the variables are not used.
char kNetworkStateKey;
char kDirectionKey;
char kUploadFileTypeKey;
char kLocalFilePathKey;
char kStateKey;
char kErrorKey;
// Getter and setter must both pass this very pointer: an equal literal written elsewhere need not
// have the same address.
constexpr const char* kOptionKey = "qk_transmissionOption";

int64_t numberAt(const QKFileListModel& model, const void* key) {
  return qk_getAssociatedValueForKey(model, key).as<int64_t>();
}

std::optional<std::string> textAt(const QKFileListModel& model, const void* key) {
  return qk_getAssociatedValueForKey(model, key).get<std::string>();
}

// None becomes an empty Value and not an empty string, so the getter can tell an unset text from
// an empty one.
platform::Value textValue(std::optional<std::string> text) {
  return text ? platform::Value(std::move(*text)) : platform::Value();
}

}  // namespace

// The engine's states have no counterpart for the network hold, so the hold is carried over from
// the list. A held item whose task reports paused stays held, while a transferring one becomes
// paused.
int64_t qk_transmissionStateForTaskState(int32_t taskState, int64_t currentListState) {
  const bool held = currentListState == kQKTransmissionStateNetworkHeld;
  switch (taskState) {
    case kQKTaskStateWaiting:
      return held ? kQKTransmissionStateNetworkHeld : kQKTransmissionStateWaiting;
    // Running, failed and finished end a hold, whatever the list showed before.
    case kQKTaskStateRunning:
      return kQKTransmissionStateTransferring;
    case kQKTaskStatePaused:
      return held ? kQKTransmissionStateNetworkHeld : kQKTransmissionStatePaused;
    case kQKTaskStateFailed:
      return kQKTransmissionStateFailed;
    case kQKTaskStateFinished:
      return kQKTransmissionStateFinished;
    // A task state not handled above leaves the list state as it was.
    default:
      return currentListState;
  }
}

std::shared_ptr<QKTransmissionSpeedCalculator> qk_speedCalculator(const QKFileListModel& model) {
  return qk_getAssociatedValueForKey(model, &kSpeedCalculatorKey)
      .as<std::shared_ptr<QKTransmissionSpeedCalculator>>();
}

void setQk_speedCalculator(QKFileListModel& model,
                           std::shared_ptr<QKTransmissionSpeedCalculator> calculator) {
  qk_setAssociateValue(model, std::move(calculator), &kSpeedCalculatorKey);
}

int64_t qk_networkState(const QKFileListModel& model) {
  return numberAt(model, &kNetworkStateKey);
}

void setQk_networkState(QKFileListModel& model, int64_t state) {
  qk_setAssociateValue(model, state, &kNetworkStateKey);
}

int64_t qk_transmissionDirection(const QKFileListModel& model) {
  return numberAt(model, &kDirectionKey);
}

void setQk_transmissionDirection(QKFileListModel& model, int64_t direction) {
  qk_setAssociateValue(model, direction, &kDirectionKey);
}

int64_t qk_uploadFileType(const QKFileListModel& model) {
  return numberAt(model, &kUploadFileTypeKey);
}

void setQk_uploadFileType(QKFileListModel& model, int64_t type) {
  qk_setAssociateValue(model, type, &kUploadFileTypeKey);
}

std::optional<std::string> qk_transmissionLocalFilePath(const QKFileListModel& model) {
  return textAt(model, &kLocalFilePathKey);
}

// Passing none stores an empty value, after which the getter answers none again.
void setQk_transmissionLocalFilePath(QKFileListModel& model, std::optional<std::string> path) {
  qk_setAssociateValue(model, textValue(std::move(path)), &kLocalFilePathKey);
}

int64_t qk_transmissionState(const QKFileListModel& model) {
  return numberAt(model, &kStateKey);
}

// Replaces the state without any check of the transition; choosing a valid next state is up to the
// caller, for example through the mapping above.
void setQk_transmissionState(QKFileListModel& model, int64_t state) {
  qk_setAssociateValue(model, state, &kStateKey);
}

std::shared_ptr<QKTransmissionError> qk_transmissionError(const QKFileListModel& model) {
  return qk_getAssociatedValueForKey(model, &kErrorKey).as<std::shared_ptr<QKTransmissionError>>();
}

// Only attaches the error and leaves the transmission state alone, so a caller that needs the
// failed state sets it separately.
void setQk_transmissionError(QKFileListModel& model, std::shared_ptr<QKTransmissionError> error) {
  qk_setAssociateValue(model, std::move(error), &kErrorKey);
}

std::optional<std::string> qk_transmissionOption(const QKFileListModel& model) {
  return textAt(model, kOptionKey);
}

void setQk_transmissionOption(QKFileListModel& model, std::optional<std::string> option) {
  // The old value is read while the arguments are built, before the new one is stored, so the call
  // receives both sides of the change.
  platform::setObservedAssociatedObject(model, kOptionKey, textValue(qk_transmissionOption(model)),
                                        textValue(std::move(option)));
}
