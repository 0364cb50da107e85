#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The favourites service, by the name "QKCollectServiceProtocol".
class QKCollectServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCollectServiceProtocol)

 public:
  using Completion = std::function<void(bool success)>;
  // Adds the file to the favourites (true) or removes it (false), reports
  // the outcome itself and, on success, writes the new state into the
  // record; the completion gets the outcome. No record: failure at once.
  virtual void collectFileModel(const std::shared_ptr<QKFileListModel>& file,
                                bool collectFlag,
                                Completion completion) = 0;
  // The same for several files, per edition.
  virtual void collectFileModels(const std::vector<std::shared_ptr<QKFileListModel>>& files,
                                 bool collectFlag,
                                 Completion completion) = 0;
};
