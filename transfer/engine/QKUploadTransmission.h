#pragma once

#include <memory>
#include <utility>

#include "transfer/engine/QKTransmissionList.h"

// The upload list (engine direction 0). Besides its delegate it announces
// its changes as notifications, which screens and the progress callbacks
// follow. Every given model becomes an item; deleting one never touches a
// downloaded copy of its server path.
class QKUploadTransmission : public QKTransmissionList {
  QK_OBJECT(QKUploadTransmission)

 public:
  static constexpr const char* kItemsChangedNotification = "QKTransmissionDidTransmissionItemsChangedNotificationName";
  static constexpr const char* kModelRefreshedNotification =
      "QKTransmissionDidTransmissionModelRefreshedNotificationName";
  static constexpr const char* kFileUploadedNotification = "QKTransmissionFileUploadedNotificationName";
  static constexpr const char* kFileModelKey = "fileModel";
  static constexpr const char* kStatusKey = "status";

  static std::shared_ptr<QKUploadTransmission> make();
  QKUploadTransmission() : QKTransmissionList(0) {}

  void addToTransmissionWithFileModels(const Models& models, bool needToast) override;
  using QKTransmissionInterface::addToTransmissionWithFileModels;

  // Told that an uploaded file was created, so that an open folder
  // refreshes; the file service lives above the engine and installs it.
  class FileCreatedSink {
   public:
    virtual ~FileCreatedSink() = default;
    virtual void fileCreated(const std::shared_ptr<QKFileListModel>& model) = 0;
  };
  // Set by the facade that makes the list; answers the sink it replaced
  // (nullptr: none).
  std::shared_ptr<FileCreatedSink> setFileCreatedSink(std::shared_ptr<FileCreatedSink> sink) {
    return std::exchange(fileCreatedSink_, std::move(sink));
  }

 private:
  std::shared_ptr<FileCreatedSink> fileCreatedSink_;

 protected:
  explicit QKUploadTransmission(int direction) : QKTransmissionList(direction) {}
  virtual std::shared_ptr<QKTransferInfo> uploadRequest(const Model& item) const;
  void reportItemsChanged() override;
  void reportItemRefreshed(const Model& model) override;
  void setStatus(int64_t status) override;
  bool runNextAfterPausing(const Model& model) const override;
  bool deletesDownloadedCopy() const override { return false; }
  void failItem(const Model& item, const QKTaskInfoFields& record) override;
  void takeRecordFields(const Model& item, const QKTaskInfoFields& record) override;
  void itemCompleted(const Model& item, const std::shared_ptr<QKTaskInfo>& info) override;
  void finishedRecordLoaded(const Model& item, const std::shared_ptr<QKTaskInfo>& info) override;
  // The landed upload's own copy (a pick's, or an exported photo) goes.
  void dropCopyOfLandedItem(const Model& item, const std::shared_ptr<QKTaskInfo>& info);
};
