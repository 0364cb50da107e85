#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Check.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Object.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "transfer/engine/QKTransmissionNotification.h"

class QKTransferInfo;

// The calls a list makes into the engine; the transfer managers' by
// default. Tests put their own in (saving and restoring what they find).
struct QKTransmissionEngineCalls {
  std::function<std::string(const QKTransferInfo&)> addFile;
  std::function<void(const std::string&)> excuteTransfer;
  std::function<void(const std::string&)> resumeTransfer;
  std::function<void(const std::string&, bool autoRunNext)> pauseTransfer;
  std::function<void(const std::string&, bool isDeleteFile, bool autoRunNext)> deleteTransfer;
  std::function<void(int direction)> pauseAllTransfer;
  std::function<std::vector<std::shared_ptr<QKTaskInfo>>(int direction)> getTranferList;
  // The end of the signed-in user's session, in every direction.
  std::function<void()> dropSessionOperations;

  static QKTransmissionEngineCalls transferManagers();
};

// What the three lists share: the items, the status and its reports, the
// item operations and the following of the engine's records through
// kQKTransportChangedNotification. Each list says where it differs.
// Main queue only (checked).
class QKTransmissionList : public platform::Object, public QKTransmissionInterface {
  QK_OBJECT(QKTransmissionList)

 public:
  static constexpr const char* kNumberOfTransmittingTaskChangedNotification =
      "QKTransmissionNumberOfTrasnmittingTaskChangedNotificationName";

  ~QKTransmissionList() override;

  static QKTransmissionEngineCalls& engine();
  static void setEngine(QKTransmissionEngineCalls calls) { engine() = std::move(calls); }

  void initializeDataWithUserId(const std::string& userId) override;
  void disposeDataWithCurrentUser() override;
  void startTransmissionWithFileModel(const Model& model) override;
  void resumeTransmissionWithFileModel(const Model& model) override;
  void resume() override;
  void pause() override;
  void pauseTransmissionWithFileModel(const Model& model) override;
  void deleteItemWithFileModel(const Model& model) override;
  void deleteItemsWithFileModels(const Models& models) override;
  void deleteAllTransmissingItems() override;
  void deleteAllCompletedItems() override;
  void upadteTransmissionStateAfterNetworkStateChanged() override;

  Models transmissingItems() const override { return transmissing_; }
  Models completedItems() const override { return completed_; }
  int64_t status() const override { return status_; }
  bool isTransmissing() const override { return status_ == kQKTransmissionStatusTransferring; }
  const std::optional<std::string>& loginedUserId() const { return loginedUserId_; }

  std::shared_ptr<QKTransmissionDelegate> delegate() const override { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QKTransmissionDelegate>& delegate) override { delegate_ = delegate; }
  std::shared_ptr<QKTransmissionNetworkChecker> networkChecker() const override { return networkChecker_.lock(); }
  void setNetworkChecker(const std::shared_ptr<QKTransmissionNetworkChecker>& checker) override {
    networkChecker_ = checker;
  }
  std::shared_ptr<QKTransmissionLocalFileManager> localFileManager() const override {
    return localFileManager_.lock();
  }
  void setLocalFileManager(const std::shared_ptr<QKTransmissionLocalFileManager>& manager) override {
    localFileManager_ = manager;
  }
  std::shared_ptr<QKTransmissionNotification> notification() const override {
    return notification_;
  }
  void setNotification(std::shared_ptr<QKTransmissionNotification> notification) override {
    notification_ = std::move(notification);
  }

 protected:
  explicit QKTransmissionList(int direction);
  // Starts following the engine; called by the makers once shared.
  void observeEngine();

  // Reports. A refresh reaches the delegate only when the item's speed
  // calculator says a report is due.
  virtual void reportItemsChanged();
  virtual void reportItemRefreshed(const Model& model);
  virtual void setStatus(int64_t status);
  void refreshStatus(bool afterDeletion);

  // Where the lists differ.
  virtual bool consultsNetwork() const { return true; }
  virtual bool refreshesStatusAfterItemOperations() const { return true; }
  virtual bool runNextAfterPausing(const Model& model) const;
  virtual bool loadsRecords() const { return true; }
  virtual Model itemOfRecord(const std::shared_ptr<QKTaskInfo>& info);
  virtual void failItem(const Model& item, const QKTaskInfoFields& record) = 0;
  virtual void takeRecordFields(const Model&, const QKTaskInfoFields&) {}
  virtual void itemCompleted(const Model&, const std::shared_ptr<QKTaskInfo>&) {}
  // A record the engine kept as finished, loaded into the completed items.
  virtual void finishedRecordLoaded(const Model&, const std::shared_ptr<QKTaskInfo>&) {}
  // Deleting an item also removes the downloaded copy of its path.
  virtual bool deletesDownloadedCopy() const { return true; }

  // Both upload directions (0 and 4) hold upload items.
  bool isUploadList() const;
  int64_t itemDirection() const;
  int32_t itemFileState() const;
  // Whether transfers may run; holds the item back when not.
  bool verdict(const Model& model);
  bool isOnlyTransferringItem(const Model& model) const;
  void pauseItem(const Model& model, bool runNext);
  // False for an item without a task id, which stays.
  bool deleteItem(const Model& model, bool runNext);
  void recordChanged(const platform::NSNotification& notification);
  Model findItem(const std::string& taskId) const;
  // Runs after the completion delay on the main queue, while the item is
  // still a transferring one of this list.
  void afterCompletionDelay(const Model& model, std::function<void()> step);
  void moveToCompleted(const Model& model);
  static void checkThread() { platform::checkMainThread("QKTransmissionList"); }

  const int direction_;
  std::optional<std::string> loginedUserId_;
  Models transmissing_;
  Models completed_;
  int64_t status_ = kQKTransmissionStatusIdle;
  std::weak_ptr<QKTransmissionDelegate> delegate_;
  std::weak_ptr<QKTransmissionNetworkChecker> networkChecker_;
  std::weak_ptr<QKTransmissionLocalFileManager> localFileManager_;
  // Without a facade: no poster, so a backgrounded user is told nothing.
  std::shared_ptr<QKTransmissionNotification> notification_ =
      std::make_shared<QKTransmissionNotification>();
  bool observing_ = false;
};
