#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "transfer/legacy/QKTask.h"

// The older engine's tasks of the signed-in user: made from parameters or
// restored from the store, started one at a time through the start list
// while fewer than `fileCount` of the client configuration run, the next
// waiting one started whenever one stops. Main queue.
class QKTaskManager : public platform::Object {
  QK_OBJECT(QKTaskManager)

 public:
  static constexpr const char* kTaskRefreshNotification = "task_refresh";

  // The limits of the client configuration, read once.
  static std::shared_ptr<QKTaskManager> initWithNetworkParam(std::shared_ptr<NetworkParam> networkParam);
  // With the limits given.
  static std::shared_ptr<QKTaskManager> initWithNetworkParam(std::shared_ptr<NetworkParam> networkParam,
                                                             int32_t maxTaskCount,
                                                             bool autoStartTask);
  ~QKTaskManager() override;

  std::string newTask(const TaskParam& param);
  bool startTask(const std::string& taskId);
  bool pauseTask(const std::string& taskId);
  bool removeTask(const std::string& taskId, bool isDeleteFile);
  void stopAllTasks();
  bool loadTask(const std::optional<std::string>& userId);
  bool hasThisTask(const TaskParam& param) const;
  std::vector<std::shared_ptr<QKTask>> getTasks(const TaskParam& param) const;
  std::shared_ptr<QKTask> getTaskById(const std::string& taskId, bool isIncludeChild) const;
  int64_t getTaskIndexById(const std::string& taskId) const;
  std::optional<TaskInfo> getTaskInfo(const std::string& taskId) const;
  const std::vector<std::shared_ptr<QKTask>>& getTaskArray() const { return taskArray_; }
  int32_t getRunningTaskCount() const;
  // "total", "running" and "failed".
  Json getTaskStatistics() const;
  static bool isCompleted(int32_t state) { return state == 4 || state == 5; }
  static bool isStopped(int32_t state) { return state == 3 || state == 4 || state == 5; }
  static bool needRetryTask(const TaskStats& stats);
  void getTaskInfoByRemoteParentPath(const std::optional<std::string>& path,
                                     std::vector<TaskInfo>& taskInfoArr) const;
  static std::string removeBacksplash(const std::string& text);
  std::string getTaskIdList() const;
  std::string getChildTaskIdList(const std::string&) const { return ""; }
  // The id of the first task with this source and destination (the
  // destination also as its temporary form); "" when none.
  std::string findTaskByPath(const std::string& srcPath, const std::string& dstPath) const;
  void onTaskChanged(const TaskStats& stats);

  int32_t maxTaskCount() const { return maxTaskCount_; }
  int32_t runningTaskCount() const { return runningTaskCount_; }

 private:
  QKTaskManager() = default;
  void queueStart(const std::shared_ptr<QKTask>& task);

  std::shared_ptr<NetworkParam> networkParam_;
  std::vector<std::shared_ptr<QKTask>> taskArray_;
  std::shared_ptr<QKTaskOperationList> taskQueue_;
  int32_t runningTaskCount_ = 0;
  int32_t maxTaskCount_ = 0;
  bool autoStartTask_ = false;
};

// One row of the legacy task table; the store reads and writes rows
// without it.
struct DBTask {
  std::optional<int64_t> Id;
  std::optional<std::string> user_id, sync_id, parent_id, task_id, task_param, file_section,
      task_stat, reserved;
};
