#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "transfer/legacy/TaskInfo.h"

class CommitResponse;
class GetFileResponse;
class HttpResponse;
class QKHttpClient;
class QKNewSeverApi;
class QKTask;

// What a block operation asks of its task and reports to it (QKTask).
// Main queue.
class QKTaskBlockOwner {
 public:
  virtual ~QKTaskBlockOwner() = default;
  virtual std::shared_ptr<QKNewSeverApi> getServerApi() const = 0;
  virtual TaskInfo getTaskInfo() const = 0;
  virtual std::string getSrcPath() const = 0;
  virtual void onBlockDownloaded(int64_t index, const std::shared_ptr<GetFileResponse>& response) = 0;
  virtual void onHashCalculated(int64_t index, const std::string& hash) = 0;
  virtual void onBlockTransferred(int64_t index, int64_t length) = 0;
  virtual void onBlockUploaded(int64_t index, const std::string& hash, int64_t length,
                               const std::shared_ptr<HttpResponse>& response) = 0;
  // A block whose bytes could not be read.
  virtual void onBlockUnreadable(int64_t index) = 0;
};

class QKTaskOperationList;

// One unit of a task's operation list. Started by the list when a slot is
// free; ends by finish() or cancel(). Main queue.
class QKTaskQueuedOperation : public platform::Object {
  QK_OBJECT(QKTaskQueuedOperation)

 public:
  virtual void main() = 0;
  // Ends the operation; what it reports after this is dropped.
  virtual void cancel();
  bool isCancelled() const { return cancelled_; }
  bool isFinished() const { return ended_; }

 protected:
  friend class QKTaskOperationList;
  void finish();

  bool cancelled_ = false;
  bool ended_ = false;
  std::weak_ptr<QKTaskOperationList> list_;
};

// The operation queue of a task or of the task manager: at most
// maxConcurrentOperationCount run at once, in the order added; each starts
// on a later turn of the main queue. Main queue.
class QKTaskOperationList : public platform::Object {
  QK_OBJECT(QKTaskOperationList)

 public:
  explicit QKTaskOperationList(int64_t maxConcurrent) : max_(maxConcurrent < 1 ? 1 : maxConcurrent) {}
  void addOperation(const std::shared_ptr<QKTaskQueuedOperation>& operation);
  void cancelAllOperations();
  size_t operationCount() const { return waiting_.size() + running_.size(); }
  int64_t maxConcurrentOperationCount() const { return max_; }

 private:
  friend class QKTaskQueuedOperation;
  void ended(QKTaskQueuedOperation* operation);
  void startWaiting();

  int64_t max_;
  std::vector<std::shared_ptr<QKTaskQueuedOperation>> waiting_;
  std::vector<std::shared_ptr<QKTaskQueuedOperation>> running_;
  bool startScheduled_ = false;
};

// Runs (0) or pauses (1, reason 1) a task; other actions do nothing.
class QKTaskActionOperation : public QKTaskQueuedOperation {
  QK_OBJECT(QKTaskActionOperation)

 public:
  QKTaskActionOperation(std::shared_ptr<QKTask> task, int32_t action)
      : task(std::move(task)), action(action) {}
  void main() override;

  std::shared_ptr<QKTask> task;
  int32_t action = 0;
};

// Sends doRun to its task.
class QKTaskRunOperation : public QKTaskQueuedOperation {
  QK_OBJECT(QKTaskRunOperation)

 public:
  explicit QKTaskRunOperation(std::shared_ptr<QKTask> task) : task(std::move(task)) {}
  void main() override;

  std::shared_ptr<QKTask> task;
};

// Block geometry: block `index` starts at blockSize x index and holds the
// smaller of blockSize and what is left of fileSize.
struct QKBlockGeometry {
  static int64_t offset(int64_t index, int64_t blockSize) { return blockSize * index; }
  static int64_t length(int64_t index, int64_t blockSize, int64_t fileSize);
};

struct QKDownloadFileInfo {
  std::optional<std::string> path, rev, from, path_type, prefix_neid;
  int64_t fileSize = 0;
  int64_t blockSize = 0;
  struct Source {
    std::optional<std::string> path;
    std::optional<std::string> rev;
    int64_t fileSize = 0;
    int64_t blockSize = 0;
    std::optional<std::string> pathType;
    std::optional<std::string> from;
    std::optional<std::string> prefixNeid;
  };
  static std::shared_ptr<QKDownloadFileInfo> initWithPath(Source source);
};

// The source of an upload: the whole file in memory (camera and photo
// sources) or one open handle shared by every block of the file.
class QKUploadFileInfo {
 public:
  static std::shared_ptr<QKUploadFileInfo> initWithFileHandle(std::shared_ptr<std::FILE> handle,
                                                              int64_t fileSize, int64_t blockSize);
  static std::shared_ptr<QKUploadFileInfo> initWithFileData(
      std::shared_ptr<const std::vector<uint8_t>> data, int64_t fileSize, int64_t blockSize);

  // The bytes of the block; nothing when they cannot be read in full.
  std::optional<std::vector<uint8_t>> readBlock(int64_t index, bool fromData);

  std::shared_ptr<const std::vector<uint8_t>> fileData;
  std::shared_ptr<std::FILE> fileHandle;
  int64_t fileSize = 0;
  int64_t blockSize = 0;

 private:
  std::mutex handleLock_;
};

class QKTaskDownloadOperation : public QKTaskQueuedOperation {
  QK_OBJECT(QKTaskDownloadOperation)

 public:
  static constexpr int32_t kTryTimes = 3;

  QKTaskDownloadOperation(std::weak_ptr<QKTaskBlockOwner> task,
                          std::shared_ptr<QKDownloadFileInfo> fileInfo, int64_t index)
      : task(std::move(task)), fileInfo(std::move(fileInfo)), index(index) {}
  ~QKTaskDownloadOperation() override;

  void main() override;
  void cancel() override;
  // One attempt.
  void downLoad(std::function<void()> completion);

  std::weak_ptr<QKTaskBlockOwner> task;
  std::shared_ptr<QKDownloadFileInfo> fileInfo;
  int32_t tryTime = 0;
  int64_t index = 0;
  bool finished = false;
  int64_t downloadSize = 0;
  std::shared_ptr<QKHttpClient> client;
  std::shared_ptr<GetFileResponse> response;
};

class QKTaskUploadOperation : public QKTaskQueuedOperation {
  QK_OBJECT(QKTaskUploadOperation)

 public:
  static constexpr int32_t kTryTimes = 3;

  QKTaskUploadOperation(std::weak_ptr<QKTaskBlockOwner> task,
                        std::shared_ptr<QKUploadFileInfo> fileInfo, int64_t index)
      : task(std::move(task)), fileInfo(std::move(fileInfo)), index(index) {}
  ~QKTaskUploadOperation() override;

  void main() override;
  void cancel() override;
  // One attempt: the hash query, then the block unless the server holds it.
  void uploadData(const std::vector<uint8_t>& data, const std::string& hash,
                  std::function<void()> finish);
  // 64 lower-case hexadecimal digits.
  static std::string sha256(const std::vector<uint8_t>& data);

  std::weak_ptr<QKTaskBlockOwner> task;
  int32_t tryTime = 0;
  std::shared_ptr<QKUploadFileInfo> fileInfo;
  int64_t index = 0;
  bool finished = false;
  int64_t uploadSize = 0;
  std::shared_ptr<QKHttpClient> client;
  std::shared_ptr<HttpResponse> response;
  std::optional<std::vector<uint8_t>> fileData;
};
