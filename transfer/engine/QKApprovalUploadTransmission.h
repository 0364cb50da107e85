#pragma once

#include "transfer/engine/QKUploadTransmission.h"

// The uploads that wait for an approval (engine direction 4): the
// approval-upload screen uploads through it and shows the files already
// uploaded for an approval as finished items. Unlike the upload list it
// loads no stored transfers, posts no item notifications of its own and
// records no uploaded photos. Main queue only.
class QKApprovalUploadTransmission : public QKUploadTransmission {
  QK_OBJECT(QKApprovalUploadTransmission)

 public:
  static std::shared_ptr<QKApprovalUploadTransmission> make();
  QKApprovalUploadTransmission() : QKUploadTransmission(kQKTransferDirectionApprovalUpload) {}

  void addFinishedTransmissionWIthFileModels(const Models& models) override;

 protected:
  std::shared_ptr<QKTransferInfo> uploadRequest(const Model& item) const override;
  void reportItemsChanged() override;
  void reportItemRefreshed(const Model& model) override;
  void setStatus(int64_t status) override;
  bool loadsRecords() const override { return false; }
  void failItem(const Model& item, const QKTaskInfoFields& record) override;
  void takeRecordFields(const Model&, const QKTaskInfoFields&) override {}
  void itemCompleted(const Model& item, const std::shared_ptr<QKTaskInfo>& info) override;
};
