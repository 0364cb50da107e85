#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "transfer/legacy/QKTaskManager.h"

class Entry;

// The task methods of the legacy session (QKUserSession): the entry to the
// older task engine. They turn local files and folders into upload tasks
// and server entries into download tasks (walking folders on either
// side), and count, list, start, pause and remove tasks through the
// session's task manager and the task store. Without a task manager the
// methods that need one do nothing and answer 0, false or nothing. Main
// queue.
class QKUserSessionTasks {
 public:
  static constexpr const char* kExistingTask = "EXIST";
  static constexpr int64_t kUploadBlockSize = 4194304;
  static constexpr int64_t kDownloadBlockSize = 16384;

  // Names the parts of one upload.
  struct Upload {
    std::string localPath;
    std::optional<std::string> remotePath;
    std::optional<std::string> remotePathType;
    std::optional<std::string> remoteFrom;
    std::optional<std::string> remotePrefix_neid;
    std::optional<std::string> password;
    bool isDir = false;
    std::optional<std::string> rev;
    int64_t priv = 0;
    std::optional<std::string> syncId;
  };
  struct Download {
    std::string localPath;
    std::optional<std::string> remotePath;
    std::optional<std::string> remotePathType;
    std::optional<std::string> remoteFrom;
    std::optional<std::string> remotePrefix_neid;
    std::optional<std::string> password;
    bool isDir = false;
    std::optional<std::string> rev;
    int64_t priv = 0;
    std::optional<std::string> syncId;
    int32_t userOperType = 0;
  };

  static QKUserSessionTasks& shareUserSession();

  const std::shared_ptr<QKTaskManager>& taskManager() const { return taskManager_; }
  // Made by the legacy login.
  void setTaskManager(std::shared_ptr<QKTaskManager> manager) { taskManager_ = std::move(manager); }
  int32_t existTaskcount() const { return existTaskcount_; }

  int64_t getAllTaskCount() const;
  int64_t getCompleteTaskCount() const;
  int32_t getRunningTaskCount() const;
  std::vector<std::shared_ptr<QKTask>> getAllTask() const;
  std::optional<std::vector<TaskInfo>> loadAllTask() const;
  bool startTask(const std::string& taskId);
  bool pauseTask(const std::string& taskId);
  bool pauseAllTask();
  bool deleteTask(const std::string& taskId);
  bool removeTask(const std::string& taskId, bool isDeleteFile);
  bool removeTransferTask(const std::string& path);

  void uploadFile(const std::vector<std::string>& localPaths, const Entry& remoteFolder);
  void searchLocalChildFile(const std::string& localPath, const std::optional<std::string>& remotePath,
                            const std::optional<std::string>& remotePathType,
                            const std::optional<std::string>& remoteFrom,
                            const std::optional<std::string>& remotePrefixNeid);
  std::optional<std::string> uploadFile(const Upload& upload);

  void downloadFile(const std::vector<std::shared_ptr<Entry>>& entries, const std::string& localPath);
  void searchRemoteChildFile(const std::optional<std::string>& remotePath, const std::string& localPath,
                             const std::optional<std::string>& pathType,
                             const std::optional<std::string>& from,
                             const std::optional<std::string>& prefixNeid);
  std::optional<std::string> downloadFile(const Download& download);

  static void creatFloder(const std::string& path);
  static std::vector<std::shared_ptr<Entry>> isExistFileWithFilePath(
      const std::string& localFolder, const std::vector<std::shared_ptr<Entry>>& entries);
  static std::string filePathWithHalvexDataPath(const std::string& serverPath,
                                                const std::string& localFolder);

 private:
  std::optional<std::string> userId() const;

  std::shared_ptr<QKTaskManager> taskManager_;
  int32_t existTaskcount_ = 0;
};
