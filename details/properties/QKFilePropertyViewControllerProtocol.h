#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;
namespace platform {
class UIViewController;
}  // namespace platform

// The attribute sheet of a file or folder, by the name
// "QKFilePropertyViewControllerProtocol": the caller sets the record, then
// shows it from itself.
class QKFilePropertyViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFilePropertyViewControllerProtocol)

 public:
  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
  // None: the topmost navigation controller presents it.
  virtual void showFromViewController(std::shared_ptr<platform::UIViewController> presenter) = 0;
};

// The legacy properties card, by the name "QKPropertyViewControllerProtocol";
// the caller sets the record before presenting it.
class QKPropertyViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKPropertyViewControllerProtocol)

 public:
  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
};
