#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The move and copy destination picker, by the name
// "QKFileMoveViewControllerProtocol". The opener sets these on a fresh
// picker, then presents it through the navigator.
class QKFileMoveViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFileMoveViewControllerProtocol)

 public:
  static constexpr long kMoveAction = 0;
  static constexpr long kCopyAction = 1;
  static constexpr long kUploadAction = 2;
  static constexpr long kExchangeSaveAction = 3;
  using FileRecords = std::vector<std::shared_ptr<QKFileListModel>>;

  virtual long moveAction() const = 0;
  virtual void setMoveAction(long action) = 0;
  virtual const FileRecords& targetFileModels() const = 0;
  virtual void setTargetFileModels(FileRecords files) = 0;
  virtual const std::shared_ptr<QKFileListModel>& destinationFileModel() const = 0;
  virtual void setDestinationFileModel(std::shared_ptr<QKFileListModel> folder) = 0;
  virtual const std::optional<std::string>& exchangeTaskId() const = 0;
  virtual void setExchangeTaskId(std::optional<std::string> taskId) = 0;
  virtual const std::optional<std::string>& exchangeSpace() const = 0;
  virtual void setExchangeSpace(std::optional<std::string> space) = 0;
  virtual bool isLockedIfSetDestination() const = 0;
  virtual void setLockedIfSetDestination(bool locked) = 0;
  virtual const std::optional<std::string>& targetFileLocalPath() const = 0;
  virtual void setTargetFileLocalPath(std::optional<std::string> path) = 0;
  virtual const std::vector<std::string>& targetFileLocalPathArray() const = 0;
  virtual void setTargetFileLocalPathArray(std::vector<std::string> paths) = 0;
  // Kept for openers; the picker never calls it.
  virtual void setDidCancelBlock(std::function<void()> block) = 0;
  // Once the operation is done and the picker has gone, with moveAction.
  virtual void setDidDismissAfterFinishActionBlock(std::function<void(long)> block) = 0;
};
