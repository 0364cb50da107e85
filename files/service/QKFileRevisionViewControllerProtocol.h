#pragma once

#include <functional>
#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The version list of a file, by the name
// "QKFileRevisionViewControllerProtocol"; opened by a push.
class QKFileRevisionViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFileRevisionViewControllerProtocol)

 public:
  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
  virtual void setParentFileModel(std::shared_ptr<QKFileListModel> folder) = 0;
  // Run when the versions changed.
  virtual void setDidDateChangedBlock(std::function<void()> block) = 0;
};
