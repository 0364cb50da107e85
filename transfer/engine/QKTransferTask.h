#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/framework/QKThreadSafeArray.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTaskOperationQueue.h"
#include "transport/QKTypedResponses.h"

class Entry;
class HttpResponse;
class QKNetWork;
class QKTransferInfo;
class QKTransmissionError;

// Receives every report of a transfer task's record, and keeps a
// download's bitmap where a restart finds it.
class DownloadTaskDelegate {
 public:
  virtual ~DownloadTaskDelegate();
  virtual void downloadTaskProgress(const std::shared_ptr<QKTaskInfo>& info) = 0;
  // Stores the record as it stands and runs `then` on the main queue once
  // it is written.
  virtual void downloadTaskKeepBlocks(const std::shared_ptr<QKTaskInfo>& info,
                                      std::function<void()> then) = 0;
};

// Carries out one transfer record for its transfer operation: picks the
// block size, checks an upload's source, finds the file's size, splits it
// into blocks, skips a download already on disk, and hands the blocks to
// its scheduler, made at the first run and kept for later passes.
//
// Each start is a pass on a thread of its own; reports reach the delegate on
// the main queue. A pass that cannot go on (no source, a refused or expired
// session, an unreadable asset) ends in state 4 with a transmission error
// rather than waiting. The task works on the record object itself.
class QKTransferTask : public platform::Object {
  QK_OBJECT(QKTransferTask)

 public:
  explicit QKTransferTask(std::shared_ptr<QKTaskInfo> taskInfo);
  ~QKTransferTask() override;

  // Keeps the record, gives it a task id when it has none and, for a file
  // without a stored block size, the configured one.
  static std::shared_ptr<QKTransferTask> initDownloadTask(std::shared_ptr<QKTaskInfo> taskInfo);

  void start1();
  void start();
  void doStart();
  using SizeCompletion = std::function<void()>;
  void splitFile(SizeCompletion completion);
  void setFileSizeByAttributes(SizeCompletion completion);
  // The size and hash of a download from the server, by the configured
  // edition; entries fetched by their own addresses skip it.
  void setFileSizeByMetadata(SizeCompletion completion);
  void setFileSizeByMetadataVersionPrivate(SizeCompletion completion);
  void setFileSizeByMetadataVersionPublic(SizeCompletion completion);
  void run();
  void pause();
  // Pauses, drops a folder's files, and with deleteFile removes what the
  // transfer wrote: a download's file and its temporary file, an upload's
  // own exported copy (never the user's downloaded copy of that path).
  void cancel(bool deleteFile);

  // Folder downloads (QKTransferTaskFolder.cpp). A folder's task moves
  // nothing itself: its walk hands each file to the direction-3 manager as
  // a transfer of its own whose parent is the folder's task id, and the
  // folder ends when the walk is over and its last file has ended.
  void addSubFile();
  using Entries = std::optional<std::vector<std::shared_ptr<Entry>>>;
  // How a walk of one folder ended.
  enum class WalkResult { kWalked, kStopped, kFailed };
  WalkResult doAddSubFile(const std::shared_ptr<QKTaskInfo>& folder);
  WalkResult doAddSubFileVersionPrivate(const std::shared_ptr<QKTaskInfo>& folder);
  WalkResult doAddSubFileVersionPublic(const std::shared_ptr<QKTaskInfo>& folder);
  void resetFolderSize(const std::shared_ptr<QKTaskInfo>& folder);
  // One folder's direct entries; none when the listing failed.
  Entries _getEntries(const std::shared_ptr<QKTaskInfo>& folder);
  Entries _getEntries(const std::shared_ptr<QKTaskInfo>& folder, const std::string& password);
  Entries fetchSubfiles(const std::shared_ptr<QKTaskInfo>& folder, const std::string& password);
  static Entries parseSubfilesFromResponse(const std::shared_ptr<HttpResponse>& response,
                                           const std::string& parentPath,
                                           const std::string& password);
  static std::shared_ptr<QKTaskInfo> _convertEntryToTaskVersionPrivate(const std::shared_ptr<Entry>& entry);
  static std::shared_ptr<QKTransferInfo> _convertEntryToTransferInfoVersionPrivate(
      const std::shared_ptr<Entry>& entry);
  static std::shared_ptr<QKTaskInfo> _convertEntryToTaskVersionPublic(const std::shared_ptr<Entry>& entry);
  static std::shared_ptr<QKTransferInfo> _convertEntryToTransferInfoVersionPublic(
      const std::shared_ptr<Entry>& entry);
  void pauseSubTask();
  // Drops the folder's files and their records, never their local files
  // (the folder's own cancel removes the folder as a whole).
  void deleteSubTaskFileDeleted(bool fileDeleted);
  // The tag an archive entry is known by among a folder's files: a fixed
  // digest of its address, the same at every launch. Not a content hash.
  static std::string archiveEntryTag(const std::string& address);
  // An archive entry or share-link file whose address is gone (addresses
  // are never stored): it cannot be fetched by its path.
  static bool lostItsAddress(const QKTaskInfoFields& fields);

  // The download is on disk with the record's content.
  static bool isFileExist(const QKTaskInfoFields& fields);
  // A file of a folder download lands below the folder's own place; other
  // records always do.
  static bool isInsideItsFolder(const QKTaskInfoFields& fields);
  // Whether a listed entry of the folder lands inside it.
  static bool keepsInside(const QKTaskInfoFields& folder, const QKTaskInfoFields& entry);
  // Whether the local place lies below the folder's (both known).
  static bool liesBelow(const std::optional<std::string>& folder, const std::optional<std::string>& place);
  static bool localFileIsExist(const std::optional<std::string>& source);
  static bool isSessionExpired(long statusCode) { return statusCode == 401; }
  std::shared_ptr<QKTaskInfo> getTaskByHash(const std::string& hash,
                                            const std::string& parentTaskId,
                                            const std::string& filePath) const;

  // The last stored record of the current user with the path and hash,
  // and whether it is finished. Nothing in the engine asks them.
  std::shared_ptr<QKTaskInfo> getTaskFromDBByFilePath(const std::string& path,
                                                      const std::string& fileHash) const;
  bool taskIsFinished(const std::shared_ptr<QKTaskInfo>& info) const {
    return info && info->task_state() == kQKTaskStateFinished;
  }

  bool isRunning() const { return running_.load(); }
  const std::shared_ptr<QKTaskInfo>& taskInfo() const { return taskInfo_; }
  std::shared_ptr<NetworkParam> networkParam() const;
  void setNetworkParam(std::shared_ptr<NetworkParam> networkParam);
  // The facade of the manager that made the task, handed on to its block
  // scheduler (qk_transferFacade: none reads the process's).
  std::shared_ptr<QKNetWork> facade() const;
  void setFacade(std::shared_ptr<QKNetWork> facade);
  std::shared_ptr<DownloadTaskDelegate> downloadTaskDelegate() const;
  void setDownloadTaskDelegate(const std::shared_ptr<DownloadTaskDelegate>& delegate);
  std::shared_ptr<QKTaskOperationQueue> operationQueue() const;
  // Two lists kept for the task's callers, made empty on first use; the
  // engine itself neither reads nor fills them.
  using TaskList = QKThreadSafeArray<std::shared_ptr<QKTaskInfo>>;
  std::shared_ptr<TaskList> resumeTasks();
  std::shared_ptr<TaskList> restartTasks();

  // A new random identifier in the 8-4-4-4-12 form.
  static std::string newTaskId();

 private:
  void doStart(uint64_t pass);
  void afterSplit(uint64_t pass);
  void run(uint64_t pass);
  bool isCurrent(uint64_t pass) const { return running_.load() && pass_.load() == pass; }
  void report();
  void startFolder();
  void fetchSizeByMetadata(SizeCompletion completion);
  WalkResult walkEntries(const std::shared_ptr<QKTaskInfo>& folder, const Entries& entries);
  WalkResult addFolderFile(const std::shared_ptr<Entry>& entry, std::shared_ptr<QKTransferInfo> request);
  void failPass(uint64_t code, const std::string& message = {});
  void failPass(std::shared_ptr<QKTransmissionError> error);
  // A download's temporary file must still hold what its bitmap says is
  // done; otherwise the record finishes when its file has landed with the
  // record's hash (answers true), or the bitmap starts over.
  bool checkResumedDownload();
  void finishFromLandedFile();
  // A download that the disk cannot hold fails with kNoLocalSpace before a
  // block is asked for; answers whether it may go on.
  bool hasSpaceForTheRest();

  const std::shared_ptr<QKTaskInfo> taskInfo_;
  std::atomic<bool> running_{false};
  std::atomic<uint64_t> pass_{0};
  // Held by a pass's start-up and by pause, so that they never interleave.
  std::recursive_mutex passLock_;
  mutable std::mutex mutex_;
  std::shared_ptr<NetworkParam> networkParam_;
  std::shared_ptr<QKNetWork> facade_;
  std::weak_ptr<DownloadTaskDelegate> delegate_;
  std::shared_ptr<QKTaskOperationQueue> operationQueue_;
  std::shared_ptr<TaskList> resumeTasks_;
  std::shared_ptr<TaskList> restartTasks_;
  // How an upload's source looked when it was split in this pass.
  QKTaskOperationQueue::SourceStamp pendingStamp_;
};
