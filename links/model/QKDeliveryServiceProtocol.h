#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKDelivery;
class QKFileListModel;

// The share-link service, by the name "QKDeliveryServiceProtocol": the one
// door through which other features create, share, edit and list the links
// of a file. Every operation returns at once. Callers may also send each
// one by its selector.
class QKDeliveryServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKDeliveryServiceProtocol)

 public:
  using Delivery = std::shared_ptr<QKDelivery>;
  using FileModel = std::shared_ptr<QKFileListModel>;

  // Starts making a share link for the file, as the configured edition does.
  virtual void createDeliveryWithFileModel(const FileModel& file) = 0;
  // Without a link the service chooses between the file's links and a new
  // one; with one it shows the share panel.
  virtual void shareDelivery(const Delivery& delivery, const FileModel& file) = 0;
  virtual void editDelivery(const Delivery& delivery, const FileModel& file) = 0;
  virtual void listDeliveryWithFileModel(const FileModel& file) = 0;
};
