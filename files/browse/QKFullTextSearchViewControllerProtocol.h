#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The full-text search of a folder's space, by the name
// "QKFullTextSearchViewControllerProtocol". The opener sets the folder on a
// fresh screen and presents it through the navigator.
class QKFullTextSearchViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFullTextSearchViewControllerProtocol)

 public:
  virtual const std::shared_ptr<QKFileListModel>& currentFileModel() const = 0;
  virtual void setCurrentFileModel(std::shared_ptr<QKFileListModel> folder) = 0;
};
