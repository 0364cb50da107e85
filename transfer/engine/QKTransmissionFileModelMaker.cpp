/*
 * Turns stored task records into list items and adjusts list items before they enter a transfer
 * list. A record is read once as a snapshot and gives a new item, whose state, sizes and error
 * follow from the record's state. The network and upload steps instead change the model they are
 * given and return that same object, so whoever else holds it sees the change.
 */
#include "transfer/engine/QKTransmissionFileModelMaker.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "files/model/QKFileListModel.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKLocalFileHelper.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionNetworkChecker.h"

namespace file_model_maker {

bool contains(const std::optional<std::string>& text, std::string_view part) {
  return text && text->find(part) != std::string::npos;
}

}  // namespace file_model_maker

std::shared_ptr<QKFileListModel> QKTransmissionFileModelMaker::fileModelWithTaskInfo(
    const std::shared_ptr<QKTaskInfo>& info) {
  if (!info) return nullptr;
  // All fields below come from this one snapshot, so the item does not mix values from two moments
  // of the record.
  const QKTaskInfoFields f = info->snapshot();
  auto model = std::make_shared<QKFileListModel>();
  model->fileTaskId = f.taskId;
  model->pathType = f.path_type;
  model->fileVersion = f.rev;
  model->prefix_neid = f.prefix_neid;
  model->isDir = f.isDir;
  model->neid = f.neid;
  model->localPath = f.realLocalPath();
  model->filehash = f.fileHash;
  model->fileSize = std::to_string(f.fileSize);
  model->finishSize = std::to_string(f.total_transferred_bytes);
  // A download not under way holds its done blocks, from which its next
  // start goes on: the stored count, written a second behind at most, or
  // counting a block half fetched, says otherwise.
  const bool resting = f.task_state == kQKTaskStateWaiting || f.task_state == kQKTaskStatePaused ||
                       f.task_state == kQKTaskStateFailed;
  if (!f.isUpload() && resting && f.fileBits && f.block_size > 0) {
    const int64_t done = std::count(f.fileBits->begin(), f.fileBits->end(), true);
    // Eight done blocks of 111 bytes give 888. The cap is for a short last block: ten such blocks
    // would count 1110 for a file of 1000 bytes.
    model->finishSize = std::to_string(std::min(f.fileSize, f.block_size * done));
  }
  model->fileName = std::filesystem::path(f.path).filename().string();
  model->filePath = f.path;
  const bool upload = f.isUpload();
  model->fileState = upload ? kFileStateUploadItem : QKFileListModel::kFileStateTransferItem;
  // The list's direction runs opposite to the record's: an upload is 0 on the record and 1 on the
  // item.
  setQk_transmissionDirection(*model, upload ? 1 : 0);
  switch (f.task_state) {
    case kQKTaskStateWaiting:
      setQk_transmissionState(*model, kQKTransmissionStateWaiting);
      break;
    case kQKTaskStateRunning:
      setQk_transmissionState(*model, kQKTransmissionStateTransferring);
      break;
    case kQKTaskStatePaused:
      setQk_transmissionState(*model, kQKTransmissionStatePaused);
      break;
    case kQKTaskStateFailed: {
      setQk_transmissionState(*model, kQKTransmissionStateFailed);
      std::shared_ptr<QKTransmissionError> error;
      if (f.transmissionError) {
        // A separate error object is made, with code and message only, so a later change to the
        // item's error does not reach the record's.
        error = QKTransmissionError::transmissionErrorWithCode(f.transmissionError->code(),
                                                               f.transmissionError->message());
      }
      if (!error) {
        // Only an upload depends on a local source, so only there does a failure without a stored
        // error look at the disk: 10004 if the source is gone, otherwise 10000.
        const bool gone = upload && !QKLocalFileHelper::localFileIsExist(f.realLocalPath());
        error = QKTransmissionError::defaultTransmissionErrorWithCode(
            gone ? QKTransmissionError::kLocalFileNotFound : QKTransmissionError::kTransmissionFailed);
      }
      setQk_transmissionError(*model, error);
      break;
    }
    case kQKTaskStateFinished:
      setQk_transmissionState(*model, kQKTransmissionStateFinished);
      // Overrides the size set above: a record of 500 bytes that finished with 200 transferred
      // shows "200".
      model->fileSize = std::to_string(f.total_transferred_bytes);
      model->version = f.version;
      break;
    default:
      break;
  }
  return model;
}

std::shared_ptr<QKFileListModel> QKTransmissionFileModelMaker::fileModelWithNetworkChecker(
    const std::shared_ptr<QKTransmissionNetworkChecker>& checker,
    const std::shared_ptr<QKFileListModel>& model,
    bool* allowTransferResult) {
  // The result pointer is optional; a null one is skipped.
  auto answer = [allowTransferResult](bool allowed) {
    if (allowTransferResult) *allowTransferResult = allowed;
  };
  if (!model) {
    answer(false);
    return nullptr;
  }
  // Without a checker nothing says the network forbids it.
  if (!checker || checker->isTransmissionEnable()) {
    answer(true);
    // An allowed model goes back untouched, so a state or error it already had stays.
    return model;
  }
  answer(false);
  const int64_t state = checker->currentState();
  setQk_networkState(*model, state);
  setQk_transmissionState(*model, kQKTransmissionStateNetworkHeld);
  // Only the state without a network gives 10002; whatever other state refuses transfers gives
  // 10001.
  setQk_transmissionError(*model, QKTransmissionError::defaultTransmissionErrorWithCode(
                                      state == QKTransmissionNetworkChecker::kStateNoNetwork
                                          ? QKTransmissionError::kWaitingNetwork
                                          : QKTransmissionError::kNoWifi));
  return model;
}

std::shared_ptr<QKFileListModel> QKTransmissionFileModelMaker::revisedFileModelWillUpload(
    const std::shared_ptr<QKFileListModel>& model) {
  using file_model_maker::contains;
  if (!model) return nullptr;
  // Copied before fileName is overwritten below, because for a filePath with a "+" the source is
  // fileName itself.
  const std::optional<std::string> source = contains(model->filePath, "+") ? model->fileName : model->filePath;
  const std::optional<std::string> serverPath = model->uploadedPath;
  setQk_transmissionLocalFilePath(*model, source);
  model->fileName = serverPath;
  const std::string text = source.value_or("");
  const std::string_view camera = QKLocalFileHelper::kCameraImagePrefix;
  // Tested on filePath and not on source. The new fileName joins filePath and server path with
  // "+", and localPath is left as it was.
  if (contains(model->filePath, "assets-library")) {
    model->fileName = model->filePath.value_or("") + "+" + serverPath.value_or("");
    setQk_uploadFileType(*model, 0);
  } else if (const size_t at = text.find(camera); at != std::string::npos) {
    // Drops everything up to the end of the prefix: "cameraImage:/home/Documents/image/1.png"
    // leaves "/home/Documents/image/1.png".
    model->localPath = text.substr(at + camera.size());
    setQk_uploadFileType(*model, 1);
  } else {
    model->localPath = source;
    // A local identifier keeps its prefix in localPath and is type 2; any other source is type 3.
    setQk_uploadFileType(*model, std::string_view(text).starts_with(QKLocalFileHelper::kLocalIdentifierPrefix) ? 2 : 3);
  }
  return model;
}
