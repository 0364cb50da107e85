#pragma once

#include "transfer/engine/QKTransmissionList.h"

// The download list (engine direction 1): completed downloads move to the
// completed list after the completion delay, recorded as downloaded files.
class QKDownloadTransmission : public QKTransmissionList {
  QK_OBJECT(QKDownloadTransmission)

 public:
  static constexpr const char* kNotEnoughSpaceKey = "Not enough disk space to download";
  static constexpr const char* kAddedKey = "It has been added to the transfer list";
  // Said instead when every model was listed already.
  static constexpr const char* kAlreadyListedKey = "It is already in the transfer list";

  static std::shared_ptr<QKDownloadTransmission> make();
  QKDownloadTransmission() : QKTransmissionList(1) {}

  void addToTransmissionWithFileModels(const Models& models, bool needToast) override;
  using QKTransmissionInterface::addToTransmissionWithFileModels;
  // Whether the new model is listed already as the existing item: the same
  // space and full path while waiting or transferring (or a finished
  // folder), or the same node and content hash while not failed.
  static bool isSameFromResource(const Model& existing, const Model& target);

 protected:
  Model itemOfRecord(const std::shared_ptr<QKTaskInfo>& info) override;
  void failItem(const Model& item, const QKTaskInfoFields& record) override;
  void itemCompleted(const Model& item, const std::shared_ptr<QKTaskInfo>& info) override;

 private:
  bool isListed(const Model& model) const;
  // Adds one copy of the model; false when it was listed already.
  bool addOne(const Model& model);
};
