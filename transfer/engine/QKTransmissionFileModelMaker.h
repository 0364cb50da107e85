#pragma once

#include <memory>

class QKFileListModel;
class QKTaskInfo;
class QKTransmissionNetworkChecker;

// Between the lists' file models and the engine's records. Stateless.
class QKTransmissionFileModelMaker {
 public:
  // fileState of an upload item.
  static constexpr int32_t kFileStateUploadItem = 7;

  // The list item of a stored record; none for none.
  static std::shared_ptr<QKFileListModel> fileModelWithTaskInfo(const std::shared_ptr<QKTaskInfo>& info);
  // The model, with allowTransferResult set to whether transfers may run
  // now; when they may not, the model is held back: list state 4, the
  // checker's state as its qk_networkState and error 10002 without a
  // network, 10001 on a cellular one that may not be used. No model: NO.
  static std::shared_ptr<QKFileListModel> fileModelWithNetworkChecker(
      const std::shared_ptr<QKTransmissionNetworkChecker>& checker,
      const std::shared_ptr<QKFileListModel>& model,
      bool* allowTransferResult);
  // The model made ready for the upload list: its source becomes its
  // qk_transmissionLocalFilePath and sets localPath and qk_uploadFileType,
  // its server path becomes its fileName.
  static std::shared_ptr<QKFileListModel> revisedFileModelWillUpload(const std::shared_ptr<QKFileListModel>& model);
};
