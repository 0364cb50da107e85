#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Object.h"
#include "transfer/engine/BLOperationQueue.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transport/QKTypedResponses.h"

class QKNetWork;
class QKTransferOperation;

// The transfer manager of one direction (0 upload, 1 download, 2 preview,
// 3 file of a folder download, 4 approval upload): its operations in order
// of addition and one queue that runs one of them at a time, first in first
// out, with run-now pre-emption. At login the list is rebuilt from the
// stored records, which come back paused. Callable from any thread.
class QKTransferManager : public platform::Object {
  QK_OBJECT(QKTransferManager)

 public:
  static constexpr const char* kRegionAddressChangedNotification = "KRegionAddressChanged";
  static constexpr const char* kRegionKey = "region";

  QKTransferManager();
  ~QKTransferManager() override;

  // The manager of the direction; none outside 0..4. The first call makes
  // all five.
  static std::shared_ptr<QKTransferManager> manager(int direction);
  static std::vector<std::shared_ptr<QKTransferManager>> getAllTransferManagers();
  // The first call of a process clears the orphaned temporary files first.
  // The facade is the signed-in user's, which the operations send through;
  // none keeps the one handed before (qk_transferFacade: the process's
  // until one is handed).
  static void setNetworkParamForAll(const std::shared_ptr<NetworkParam>& networkParam,
                                    const std::shared_ptr<QKNetWork>& facade = nullptr);
  // Removes the engine's temporary files that neither a stored record (of
  // any user) nor an operation of a manager names: what a killed process
  // left of transfers no record keeps. Nothing when the records cannot be
  // read. Answers the paths removed.
  static std::vector<std::string> clearOrphanedTemporaryFiles();
  // The end of a session: every direction stops and forgets the user's
  // operations, whose records stay stored under their user for the
  // return; a preview not finished goes with its record and its partial
  // file, as nobody will view it. Main thread.
  static void dropSessionOperations();
  // The new task id; empty for an unknown direction.
  static std::string addFile(const QKTransferInfo& request);
  static std::shared_ptr<QKTransferManager> managerFromTransferId(const std::string& taskId);
  static void excuteTransfer(const std::string& taskId);
  static void resumeTransfer(const std::string& taskId);
  static void pauseTransfer(const std::string& taskId) { pauseTransfer(taskId, true); }
  static void pauseTransfer(const std::string& taskId, bool autoRunNext);
  static void deleteTransfer(const std::string& taskId, bool isDeleteFile) {
    deleteTransfer(taskId, isDeleteFile, true);
  }
  static void deleteTransfer(const std::string& taskId, bool isDeleteFile, bool autoRunNext);
  // The live record of the first operation with the id.
  static std::shared_ptr<QKTaskInfo> getTaskInfo(const std::string& taskId);
  static std::vector<std::shared_ptr<QKTaskInfo>> getTranferList(int direction);
  static void pauseAllTransfer(int direction);
  static void deleteAllTransfer(int direction);

  int direction() const { return direction_; }
  void setDirection(int direction) { direction_ = direction; }
  std::shared_ptr<NetworkParam> networkParam() const;
  // Stores the parameters (and the facade, when one is given) and rebuilds
  // the list from the store.
  void setNetworkParam(const std::shared_ptr<NetworkParam>& networkParam,
                       const std::shared_ptr<QKNetWork>& facade = nullptr);
  std::shared_ptr<QKNetWork> facade() const;
  const std::shared_ptr<BLOperationQueue>& transferringQueue() const { return queue_; }
  std::vector<std::shared_ptr<QKTransferOperation>> allOperationArray() const;

  std::string addFileToManager(const QKTransferInfo& request);
  static std::shared_ptr<QKTaskInfo> taskInfoWithTransferInfo(const QKTransferInfo& request) {
    return QKTransferInfo::taskInfoWithTransferInfo(request);
  }
  void excuteTransferInManager(const std::string& taskId);
  void resumeTransferInManager(const std::string& taskId);
  void pauseTransferInManager(const std::string& taskId, bool autoRunNext);
  void deleteTransferInManager(const std::string& taskId, bool isDeleteFile, bool deleteFromDataBase,
                               bool autoRunNext);
  std::shared_ptr<QKTransferOperation> getTransferOperation(const std::string& taskId) const;
  std::vector<std::shared_ptr<QKTaskInfo>> getTranferList() const;
  std::vector<std::shared_ptr<QKTaskInfo>> getTransferListWithParentTaskId(const std::string& parentTaskId) const;
  std::shared_ptr<QKTaskInfo> getTaskByHash(const std::string& hash, const std::string& parentTaskId,
                                            const std::string& path) const;
  void pauseAllTransfer();
  void pauseOperationsByParentTaskId(const std::string& parentTaskId, bool autoRunNext = true);
  void cancelOperationTaskId(const std::string& taskId);
  void cancelOperationTask(const std::shared_ptr<QKTaskInfo>& info);
  void deleteSubFileOperationArrayByParentId(const std::string& parentTaskId, bool deleteLocalFile = false,
                                             bool autoRunNext = true);
  void deleteAllTransfer();
  // This direction's part of dropSessionOperations().
  void dropOperations();
  void resetRegion(const platform::NSNotification& notification);
  void initTransferListFromDb();
  std::vector<std::shared_ptr<QKTaskInfo>> getTaskInfosFromDb() const;
  std::vector<std::shared_ptr<QKTaskInfo>> getGuestTaskInfosFromDb() const;
  std::vector<std::shared_ptr<QKTaskInfo>> addGuestTaskInfos(std::vector<std::shared_ptr<QKTaskInfo>> infos) const;
  // The stored records of the direction, handed to the callback on a
  // global queue.
  void getTaskInfoFromDBBlock(std::function<void(std::vector<std::shared_ptr<QKTaskInfo>>)> callback) const;
  std::shared_ptr<QKTaskInfo> getTaskFromDBByFilePath(const std::string& path, const std::string& fileHash) const;
  static void updateTaskInfosToDb(const std::vector<std::shared_ptr<QKTaskInfo>>& infos);

  // The server facade queues its transfers here: its download and upload
  // requests and the original image of a photo, each answered with the new
  // task's id (none when the manager made no operation).
  static void installSources();
  static void deleteTaskInfos(const std::vector<std::shared_ptr<QKTaskInfo>>& infos);

 private:
  static std::array<std::shared_ptr<QKTransferManager>, 5>& all();
  void observeRegion();

  int direction_ = 0;
  const std::shared_ptr<BLOperationQueue> queue_ = BLOperationQueue::make();
  mutable std::mutex mutex_;
  std::shared_ptr<NetworkParam> networkParam_;
  std::shared_ptr<QKNetWork> facade_;
  std::vector<std::shared_ptr<QKTransferOperation>> operations_;
  bool observing_ = false;
};
