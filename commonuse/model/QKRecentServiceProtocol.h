#pragma once

#include <memory>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// Tells the server which files were viewed, by the name
// "QKRecentServiceProtocol". Nothing comes back.
class QKRecentServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKRecentServiceProtocol)

 public:
  virtual void recordWithFileModel(const std::shared_ptr<QKFileListModel>& file) = 0;
  virtual void recordWithFileModels(const std::vector<std::shared_ptr<QKFileListModel>>& files) = 0;
};

// Keeps a viewed file among the recent ones, by the name
// "QKCommonUseServiceProtocol".
class QKCommonUseServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCommonUseServiceProtocol)

 public:
  virtual void savePreviewFileModel(const std::shared_ptr<QKFileListModel>& file) = 0;
};
