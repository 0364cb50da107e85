#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QKFileListModel;
class QKTransmissionInterface;
class QKTransmissionLocalFileManager;
class QKTransmissionNetworkChecker;
class QKTransmissionNotification;

// What a transfer list tells its delegate; every method is optional.
class QKTransmissionDelegate {
 public:
  virtual ~QKTransmissionDelegate();
  // Items were added, moved or removed.
  virtual void didTransmissionItemsChangedAtTransmission(QKTransmissionInterface& transmission);
  // An item's state, sizes or speed changed (didTransmissionModelRefreshed).
  virtual void transmission(QKTransmissionInterface& transmission, const std::shared_ptr<QKFileListModel>& model);
  // The list status changed (didTransmissingStatusChanged).
  virtual void transmission(QKTransmissionInterface& transmission, int64_t status);
};

// List statuses.
enum QKTransmissionStatus : int64_t {
  kQKTransmissionStatusIdle = 0,
  kQKTransmissionStatusTransferring = 1,
  kQKTransmissionStatusStopped = 2,
  kQKTransmissionStatusFinished = 3,
  kQKTransmissionStatusEmptied = 4,
};

// The transfer list of one direction: the items a transfer screen shows,
// kept in step with the engine's records. Main queue only.
class QKTransmissionInterface {
 public:
  using Model = std::shared_ptr<QKFileListModel>;
  using Models = std::vector<Model>;

  virtual ~QKTransmissionInterface();

  virtual void initializeDataWithUserId(const std::string& userId) = 0;
  virtual void disposeDataWithCurrentUser() = 0;
  virtual void addToTransmissionWithFileModels(const Models& models, bool needToast) = 0;
  void addToTransmissionWithFileModels(const Models& models) { addToTransmissionWithFileModels(models, true); }
  void addToTransmissionWithFileModel(const Model& model, bool needToast) {
    if (model) addToTransmissionWithFileModels(Models{model}, needToast);
  }
  void addToTransmissionWithFileModel(const Model& model) { addToTransmissionWithFileModel(model, true); }
  // Finished items given from outside; only the approval-upload list takes
  // them.
  virtual void addFinishedTransmissionWIthFileModels(const Models&) {}
  void addFinishedTransmissionWithFileModel(const Model& model) {
    if (model) addFinishedTransmissionWIthFileModels(Models{model});
  }
  virtual void startTransmissionWithFileModel(const Model& model) = 0;
  virtual void resumeTransmissionWithFileModel(const Model& model) = 0;
  virtual void resume() = 0;
  virtual void pause() = 0;
  virtual void pauseTransmissionWithFileModel(const Model& model) = 0;
  virtual void deleteItemWithFileModel(const Model& model) = 0;
  virtual void deleteItemsWithFileModels(const Models& models) = 0;
  virtual void deleteAllTransmissingItems() = 0;
  virtual void deleteAllCompletedItems() = 0;
  virtual void upadteTransmissionStateAfterNetworkStateChanged() = 0;

  virtual Models transmissingItems() const = 0;
  virtual Models completedItems() const = 0;
  virtual int64_t status() const = 0;
  virtual bool isTransmissing() const = 0;

  virtual std::shared_ptr<QKTransmissionDelegate> delegate() const = 0;
  virtual void setDelegate(const std::shared_ptr<QKTransmissionDelegate>& delegate) = 0;
  virtual std::shared_ptr<QKTransmissionNetworkChecker> networkChecker() const = 0;
  virtual void setNetworkChecker(const std::shared_ptr<QKTransmissionNetworkChecker>& checker) = 0;
  virtual std::shared_ptr<QKTransmissionLocalFileManager> localFileManager() const = 0;
  virtual void setLocalFileManager(const std::shared_ptr<QKTransmissionLocalFileManager>& manager) = 0;
  // How the list's screens tell the user of it; never null. The facade
  // hands its own to each list it makes.
  virtual std::shared_ptr<QKTransmissionNotification> notification() const = 0;
  virtual void setNotification(std::shared_ptr<QKTransmissionNotification> notification) = 0;
};
