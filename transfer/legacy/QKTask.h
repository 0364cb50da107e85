#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "transfer/legacy/QKTaskBlockOperations.h"
#include "transfer/legacy/TaskInfo.h"

class ErrorInfo;
class NetworkParam;

// The object of "task_add", "task_changed" and "task_finish": a copy of the
// task's statistics.
class QKTaskStatsNotice : public platform::Object {
  QK_OBJECT(QKTaskStatsNotice)

 public:
  explicit QKTaskStatsNotice(TaskStats stats) : stats(std::move(stats)) {}
  TaskStats stats;
};

// One transfer of the older task engine: a local file, camera image or
// photo item up to a server path, or a server file (optionally one
// revision) down to a local path. The file moves in fixed-size blocks, one
// operation each on the task's own list; every finished block is marked in
// the record, which is stored after each block so that a transfer resumes
// from the blocks already done. A download lives under "<dest>.tmp" until
// its last block is written.
//
// Main queue: the block operations' replies, the reports and the
// notifications all run there; the record is guarded by the task's lock
// all the same, as the store reads a copy of it.
class QKTask : public platform::Object, public QKTaskBlockOwner {
  QK_OBJECT(QKTask)

 public:
  static constexpr const char* kTaskAddNotification = "task_add";
  static constexpr const char* kTaskChangedNotification = "task_changed";
  static constexpr const char* kTaskFinishNotification = "task_finish";
  static constexpr const char* kCameraImageMarker = "cameraImage:";
  static constexpr const char* kAssetsLibraryMarker = "assets-library:";
  static constexpr const char* kTemporaryExtension = ".tmp";
  // How long a camera or photo source may take to be read.
  static constexpr double kFileDataWaitSeconds = 30;
  static constexpr size_t kVideoReadPieceSize = 1048576;
  // A task of this kind is never stored.
  static constexpr int32_t kUnsavedOperationType = 8;

  enum State : int32_t { kWaiting = 0, kRunning = 1, kPaused = 3, kFailed = 4, kFinished = 5 };
  enum PauseReason : int32_t { kPausedByUser = 1, kStoppedForRemoval = 3 };

  // A new task; a top-level one is stored at once, a child joins its
  // parent's children.
  static std::shared_ptr<QKTask> initWithTaskParam(const TaskParam& param, int64_t fileSize,
                                                   std::shared_ptr<NetworkParam> networkParam,
                                                   const std::shared_ptr<QKTask>& parentTask);
  // A stored task.
  static std::shared_ptr<QKTask> initWithTaskParam(const TaskParam& param,
                                                   std::optional<std::vector<TaskFileBit>> fileBits,
                                                   const TaskStats& taskStat,
                                                   std::shared_ptr<NetworkParam> networkParam,
                                                   const std::shared_ptr<QKTask>& parentTask);
  ~QKTask() override;

  // Queries.
  TaskInfo getTaskInfo() const override;
  std::string getTaskId() const;
  std::string getSrcPath() const override;
  std::string getDstPath() const;
  int32_t getTaskState() const;
  bool isTransferring() const { return getTaskState() == kRunning; }
  bool isCompleted() const;
  int64_t getTotalBlockCount() const;
  int64_t getBlockSizeByIndex(int64_t index) const;
  int64_t getRealTransferredBytes() const;
  int32_t getCurrentProgress() const;
  std::shared_ptr<QKNewSeverApi> getServerApi() const override;
  std::shared_ptr<QKTask> getChildTaskById(const std::string& taskId) const;
  std::shared_ptr<QKTask> getChildTaskByPath(const std::string& path) const;
  std::string getChildTaskIdList() const;
  std::string getUploadEncryptPath() const;
  const std::vector<std::shared_ptr<QKTask>>& children() const { return children_; }
  const std::vector<std::string>& hashArr() const { return hashArr_; }

  // Control.
  void prepareTask();
  void run();
  void doRun();
  void pause(int32_t reason);
  // Stops the task for removal. With the flag, a download's local file goes
  // too (its temporary file, or the finished file); an upload's source is
  // never touched.
  bool remove(bool isDeleteFile);
  void resetTask();
  void saveTask();

  // Block reports.
  void onHashCalculated(int64_t index, const std::string& hash) override;
  void onBlockTransferred(int64_t index, int64_t length) override;
  void onBlockUploaded(int64_t index, const std::string& hash, int64_t length,
                       const std::shared_ptr<HttpResponse>& response) override;
  void onBlockDownloaded(int64_t index, const std::shared_ptr<GetFileResponse>& response) override;
  void onBlockUnreadable(int64_t index) override;
  void onError();
  void onError(const std::shared_ptr<ErrorInfo>& errorInfo);
  void onError(const std::optional<std::string>& code, const std::optional<std::string>& message);

  // File work.
  void fetchFileSize(std::function<void(bool)> done);
  bool getLocalFileSize(const std::string& path);
  void getRemoteFileSize(const std::optional<std::string>& path,
                         const std::optional<std::string>& pathType,
                         const std::optional<std::string>& from,
                         const std::optional<std::string>& prefixNeid,
                         std::function<void(bool)> done);
  void getIphoneLocalFileData(std::function<void(bool)> done);
  // A photo-library video's bytes, read on a global queue in pieces of
  // kVideoReadPieceSize from its default representation; `done` runs on
  // the main queue with all of them, or with none when the asset is not
  // there or a read fails part way (a short copy is never sent as the
  // file). `fileName` names the item in the failure's log line.
  using VideoData = std::optional<std::vector<uint8_t>>;
  static void videoWithUrl(const std::string& url, const std::string& fileName,
                           std::function<void(VideoData)> done);
  void calculateFileSection();
  bool openFile();
  void closeFile();
  bool wirteFileToLocal(const std::vector<uint8_t>& data, int64_t fileOffset);
  static std::string renameDownloadPathToTemp(const std::string& path);
  bool renameTempDownloadPathBack(const std::string& tempPath);
  void transferZeroSizeFile();
  void commitHash(std::function<void(bool)> completion);

  void notifyTaskAdd();
  void notifyTaskChange();
  void notifyTaskFinish();

  // For tests: the state change with its time stamps.
  void setState(int32_t state);

 private:
  QKTask() = default;
  void post(const char* name);
  void continueRun();
  bool isBlockDone(int64_t index) const;

  mutable std::recursive_mutex lock_;
  TaskInfo taskInfo_;
  std::shared_ptr<QKTaskOperationList> taskQueue_;
  std::vector<std::string> hashArr_;
  std::shared_ptr<std::FILE> fileHandle_;
  std::shared_ptr<NetworkParam> networkParam_;
  int64_t totalChunkBytes_ = 0;
  std::shared_ptr<const std::vector<uint8_t>> fileData_;
  std::vector<std::shared_ptr<QKTask>> children_;
  // A run that began before the latest pause or error does not go on.
  uint64_t runGeneration_ = 0;
};
