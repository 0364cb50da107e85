#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QKFileListModel;
class QKTransmissionError;
class QKTransmissionSpeedCalculator;

// The transfer state a file record has as an item of a transfer list, kept
// as values attached to the record (the file model's own fields are not
// touched). A record never added to a list reads 0, none or NO. Same thread
// as the lists: the main queue.

// List states (qk_transmissionState).
enum QKTransmissionState : int64_t {
  kQKTransmissionStateNone = 0,  // shown as waiting
  kQKTransmissionStateWaiting = 1,
  kQKTransmissionStateTransferring = 2,
  kQKTransmissionStatePaused = 3,
  kQKTransmissionStateNetworkHeld = 4,  // error 10002 or 10001
  kQKTransmissionStateFailed = 5,
  kQKTransmissionStateFinished = 6,
};

// The list state of a record's task_state, where a list follows the
// engine; an item held back by the network stays held back while waiting
// or paused.
int64_t qk_transmissionStateForTaskState(int32_t taskState, int64_t currentListState);

std::shared_ptr<QKTransmissionSpeedCalculator> qk_speedCalculator(const QKFileListModel& model);
void setQk_speedCalculator(QKFileListModel& model,
                           std::shared_ptr<QKTransmissionSpeedCalculator> calculator);
// The network state in which the item was last held back.
int64_t qk_networkState(const QKFileListModel& model);
void setQk_networkState(QKFileListModel& model, int64_t state);
// 1 for an upload or approval upload, 0 for a download or preview.
int64_t qk_transmissionDirection(const QKFileListModel& model);
void setQk_transmissionDirection(QKFileListModel& model, int64_t direction);
// 0 an old photo-library address, 1 a camera image, 2 a photo reference,
// 3 a plain file.
int64_t qk_uploadFileType(const QKFileListModel& model);
void setQk_uploadFileType(QKFileListModel& model, int64_t type);
// The upload's source text; the value is copied.
std::optional<std::string> qk_transmissionLocalFilePath(const QKFileListModel& model);
void setQk_transmissionLocalFilePath(QKFileListModel& model, std::optional<std::string> path);
int64_t qk_transmissionState(const QKFileListModel& model);
void setQk_transmissionState(QKFileListModel& model, int64_t state);
std::shared_ptr<QKTransmissionError> qk_transmissionError(const QKFileListModel& model);
void setQk_transmissionError(QKFileListModel& model, std::shared_ptr<QKTransmissionError> error);
// "", "create_upload" or "edit_upload"; observers of "qk_transmissionOption"
// hear each setting.
std::optional<std::string> qk_transmissionOption(const QKFileListModel& model);
void setQk_transmissionOption(QKFileListModel& model, std::optional<std::string> option);
