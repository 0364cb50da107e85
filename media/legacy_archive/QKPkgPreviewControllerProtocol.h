#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The older archive previewer, by the name "QKPkgPreviewControllerProtocol".
// Nothing in the app asks for it: archives open in the archive browser.
class QKPkgPreviewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKPkgPreviewControllerProtocol)

 public:
  virtual const std::shared_ptr<QKFileListModel>& fileModel() const = 0;
  virtual void setFileModel(std::shared_ptr<QKFileListModel> model) = 0;
};
