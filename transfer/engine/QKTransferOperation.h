#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "transfer/engine/BLOperationQueue.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransferTask.h"
#include "transport/QKTypedResponses.h"

// The queued unit of a transfer manager: one transfer, wrapping its task.
// Turns queue events into task actions and record states, stores the record
// after every change and announces it with kQKTransportChangedNotification
// on the main queue; counts a folder's files into the folder's record.
//
// Store writes run on the store's serial queue with a copy of the record.
// State and bitmap changes are written at once; a change of the byte counts
// alone is written at most once a second, with at most one write waiting.
// The task's journal writes go the same way and answer once written.
class QKTransferOperation : public BLOperation, public DownloadTaskDelegate {
  QK_OBJECT(QKTransferOperation)

 public:
  static constexpr std::chrono::milliseconds kProgressWriteInterval{1000};

  QKTransferOperation() = default;
  ~QKTransferOperation() override;

  // The facade is the manager's, handed to the task (none: the process's).
  static std::shared_ptr<QKTransferOperation> initWithTransferInfo(
      const std::shared_ptr<QKTaskInfo>& info,
      const std::shared_ptr<NetworkParam>& networkParam,
      const std::shared_ptr<QKNetWork>& facade = nullptr);

  void start() override;
  void cancel() override;
  void stop() override;
  void pause() { pauseAutoRunNext(true); }
  void pauseAutoRunNext(bool autoRunNext);
  void remove(bool deleteFile) { removeWithDeleteFile(deleteFile, true); }
  void removeWithDeleteFile(bool deleteFile, bool autoRunNext) {
    removeWithDeleteFile(deleteFile, true, autoRunNext);
  }
  void removeWithDeleteFile(bool deleteFile, bool deleteFromDataBase, bool autoRunNext);

  void downloadTaskProgress(const std::shared_ptr<QKTaskInfo>& info) override;
  void downloadTaskKeepBlocks(const std::shared_ptr<QKTaskInfo>& info, std::function<void()> then) override;
  void transferProgressChanged(const std::shared_ptr<QKTaskInfo>& info);
  static void transferChangedCallBack(const std::shared_ptr<QKTaskInfo>& info);
  // Ends a folder's transfer once its walk is over and none of its files
  // is outstanding: state 5, or 4 (10000) when a file of this pass failed.
  // Stores and announces it and frees its slot; nothing otherwise, and
  // nothing for a folder that has ended already.
  static void endFolderIfAllEnded(const std::shared_ptr<QKTaskInfo>& folder);

  void insertTaskInfoToDb(const std::shared_ptr<QKTaskInfo>& info);
  void updateTaskInfoToDb(const std::shared_ptr<QKTaskInfo>& info);
  void deleteTaskInfoToDb(const std::shared_ptr<QKTaskInfo>& info);

  std::string getTaskId() const;
  std::shared_ptr<QKTaskInfo> getTaskInfo() const override;
  const std::shared_ptr<QKTransferTask>& task() const { return task_; }

  // Whose rows the operations write: taken on the main thread when the
  // managers get their session (the login's name, else the guest's), and
  // kept by the engine's session until its user ends (QKTransferStoreOwner).
  static void setStoreOwner(std::string owner);
  static std::string storeOwner();

 private:
  // Pause, store and announce; then the base's cancel or stop.
  void pauseTask(bool autoRunNext);
  void write(const std::shared_ptr<QKTaskInfo>& info);
  // See endFolderIfAllEnded(); whether it ended the folder.
  static bool endFolder(const std::shared_ptr<QKTaskInfo>& folder);
  void flushPendingWrite();

  std::shared_ptr<QKTransferTask> task_;
  std::string owner_;
  mutable std::mutex mutex_;
  std::shared_ptr<QKTaskInfo> taskInfo_;
  // What the last write held, to tell a progress-only change.
  std::optional<QKTaskInfoFields> written_;
  std::chrono::steady_clock::time_point writtenAt_{};
  bool writePending_ = false;
  bool deleted_ = false;
};
