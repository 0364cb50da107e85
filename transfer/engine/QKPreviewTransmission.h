#pragma once

#include "transfer/engine/QKTransmissionList.h"

// The preview-download list (engine direction 2). Its items are the
// callers' own models; they stay in the transferring list when done. It is
// never shown: it tells its delegate alone and no status change reaches it.
// The network checker is not consulted.
class QKPreviewTransmission : public QKTransmissionList {
  QK_OBJECT(QKPreviewTransmission)

 public:
  static std::shared_ptr<QKPreviewTransmission> make();
  QKPreviewTransmission() : QKTransmissionList(2) {}

  void addToTransmissionWithFileModels(const Models& models, bool needToast) override;
  using QKTransmissionInterface::addToTransmissionWithFileModels;
  void upadteTransmissionStateAfterNetworkStateChanged() override {}
  // Whether the model is listed already: an item of the same space and full
  // path waiting or transferring, or a finished one when the model is a
  // folder.
  static bool isSameFromResource(const Model& existing, const Model& target);

 protected:
  void reportItemsChanged() override;
  void setStatus(int64_t status) override { status_ = status; }
  bool consultsNetwork() const override { return false; }
  bool refreshesStatusAfterItemOperations() const override { return false; }
  bool loadsRecords() const override { return false; }
  void failItem(const Model& item, const QKTaskInfoFields& record) override;
};
