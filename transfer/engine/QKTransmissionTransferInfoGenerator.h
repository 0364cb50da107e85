#pragma once

#include <memory>

class QKFileListModel;
class QKTransferInfo;

// The transfer requests of file models, one per direction; none for no
// model.
class QKTransmissionTransferInfoGenerator {
 public:
  // Direction 2, marked as a full-size fetch, so that its record is never
  // stored.
  static std::shared_ptr<QKTransferInfo> previewTransferInfoWithFileModel(
      const std::shared_ptr<QKFileListModel>& model);
  // Direction 0 into the model's uploadedPath from its transfer source,
  // with its upload option; a photo reference is also the localIdentifier.
  static std::shared_ptr<QKTransferInfo> uploadTransferInfoWithFileModel(
      const std::shared_ptr<QKFileListModel>& model);
  // Direction 4: as an upload, never with an upload option.
  static std::shared_ptr<QKTransferInfo> approvalUploadTransferInfoWithFileModel(
      const std::shared_ptr<QKFileListModel>& model);
  // Direction 1, by the configured edition; the private edition adds the
  // archive-entry address and password and records the download in the
  // server's audit log.
  static std::shared_ptr<QKTransferInfo> downloadTransferInfoWithFileModel(
      const std::shared_ptr<QKFileListModel>& model);
  static std::shared_ptr<QKTransferInfo> downloadTransferInfoWithFileModelVersionPrivate(
      const std::shared_ptr<QKFileListModel>& model);
  static std::shared_ptr<QKTransferInfo> downloadTransferInfoWithFileModelVersionPublic(
      const std::shared_ptr<QKFileListModel>& model);
};
