#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The share-link service, by the name "QKDeliveryServiceProtocol".
class QKDeliveryServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKDeliveryServiceProtocol)

 public:
  // Starts making a share link for the file, as the configured edition does.
  virtual void createDeliveryWithFileModel(const std::shared_ptr<QKFileListModel>& file) = 0;
};
