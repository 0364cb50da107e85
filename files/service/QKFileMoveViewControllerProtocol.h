#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The move and copy destination picker, by the name
// "QKFileMoveViewControllerProtocol".
class QKFileMoveViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFileMoveViewControllerProtocol)

 public:
  static constexpr long kMoveAction = 0;
  static constexpr long kCopyAction = 1;

  virtual void setTargetFileModels(std::vector<std::shared_ptr<QKFileListModel>> files) = 0;
  virtual void setMoveAction(long action) = 0;
  // Once the operation is done and the picker has gone.
  virtual void setDidDismissAfterFinishActionBlock(std::function<void()> block) = 0;
};
