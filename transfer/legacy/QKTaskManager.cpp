/*
 * Keeps the list of transfer tasks and decides when each may start. Starting a task prepares it
 * and, while the running count is below the limit, puts a start action on a list that runs one
 * action at a time. Tasks post a notification when their state changes; on a stop the manager
 * counts again from the real states and queues the first waiting task if there is room. The count
 * is thus raised ahead of time when a start is queued and corrected when a task stops.
 */
#include "transfer/legacy/QKTaskManager.h"

#include "app/config/QKConfig.h"
#include "app/config/QKConfigInfoModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "transfer/legacy/QKTaskStore.h"

std::shared_ptr<QKTaskManager> QKTaskManager::initWithNetworkParam(
    std::shared_ptr<NetworkParam> networkParam) {
  // Without a configuration the limit is 0 and automatic start is off, so tasks can be listed and
  // prepared but startTask() queues none.
  auto config = QKConfig::getInfoFromXMLConfig();
  return initWithNetworkParam(std::move(networkParam), config ? config->fileCount : 0,
                              config && config->autoStartTask);
}

std::shared_ptr<QKTaskManager> QKTaskManager::initWithNetworkParam(
    std::shared_ptr<NetworkParam> networkParam, int32_t maxTaskCount, bool autoStartTask) {
  // The constructor is private, which rules out std::make_shared here.
  std::shared_ptr<QKTaskManager> manager(new QKTaskManager());
  manager->networkParam_ = std::move(networkParam);
  manager->taskQueue_ = std::make_shared<QKTaskOperationList>(1);
  manager->maxTaskCount_ = maxTaskCount;
  manager->autoStartTask_ = autoStartTask;
  // Weak, because the notification centre holds the callback: a strong pointer would keep the
  // manager alive, and the destructor that removes the observer would never run.
  std::weak_ptr<QKTaskManager> weak = manager;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      manager.get(), QKTask::kTaskChangedNotification,
      [weak](const platform::NSNotification& note) {
        auto self = weak.lock();
        auto notice = std::dynamic_pointer_cast<QKTaskStatsNotice>(note.object);
        if (self && notice) self->onTaskChanged(notice->stats);
      });
  return manager;
}

QKTaskManager::~QKTaskManager() {
  // The observer goes first, so that a change posted while the queued starts are cancelled no
  // longer reaches this manager.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  if (taskQueue_) taskQueue_->cancelAllOperations();
}

void QKTaskManager::queueStart(const std::shared_ptr<QKTask>& task) {
  taskQueue_->addOperation(std::make_shared<QKTaskActionOperation>(task, 0));
  // Raised now although the action runs on a later turn. With a limit of 2 and nothing running,
  // three startTask() calls in one turn queue two tasks and leave the third prepared; without the
  // early count all three would pass.
  ++runningTaskCount_;
}

std::string QKTaskManager::newTask(const TaskParam& param) {
  auto task = QKTask::initWithTaskParam(param, 0, networkParam_, nullptr);
  taskArray_.push_back(task);
  // Posted after the task is in the list, so that observers reading the list find it. The task is
  // not started here; that takes startTask() with the returned id.
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kTaskRefreshNotification);
  return task->getTaskId();
}

// True does not mean that the task runs: an unknown id also gives true, and so does a task that is
// only prepared because the limit is reached. Only a finished task gives false.
bool QKTaskManager::startTask(const std::string& taskId) {
  auto task = getTaskById(taskId, false);
  if (!task) return true;
  if (task->getTaskState() == QKTask::kFinished) return false;
  task->prepareTask();
  if (runningTaskCount_ < maxTaskCount_) queueStart(task);
  return true;
}

bool QKTaskManager::pauseTask(const std::string& taskId) {
  if (auto task = getTaskById(taskId, false)) task->pause(QKTask::kPausedByUser);
  return true;
}

bool QKTaskManager::removeTask(const std::string& taskId, bool isDeleteFile) {
  const int64_t index = getTaskIndexById(taskId);
  if (index < 0) return false;
  // This reference keeps the task alive once it is erased. It leaves the list before remove(), so
  // a state change it posts meanwhile is counted without it.
  auto task = taskArray_[static_cast<size_t>(index)];
  taskArray_.erase(taskArray_.begin() + index);
  task->remove(isDeleteFile);
  (void)QKTaskStore().deleteTask(taskId);
  return true;
}

void QKTaskManager::stopAllTasks() {
  // Queued starts are dropped first, or one could still run a task after it was stopped. The tasks
  // stay in taskArray_, and this method deletes no stored rows.
  taskQueue_->cancelAllOperations();
  for (const auto& task : taskArray_) task->remove(false);
}

// A failed read counts as an empty store, and the result is true either way. Tasks are appended
// without looking for ids already listed, so loading the same user twice would list them twice.
bool QKTaskManager::loadTask(const std::optional<std::string>& userId) {
  auto stored = QKTaskStore().loadAllTaskByUserId(userId);
  for (auto& info : stored.value_or(std::vector<TaskInfo>{})) {
    if (info.taskStat.task_id.value_or("").empty()) continue;
    // Nothing is transferring a task just read from the store; left as running it would be counted
    // by getRunningTaskCount() and take up a place under the limit.
    if (info.taskStat.task_state == QKTask::kWaiting || info.taskStat.task_state == QKTask::kRunning) {
      info.taskStat.task_state = QKTask::kPaused;
    }
    auto task = QKTask::initWithTaskParam(info.taskParam, info.fileBits, info.taskStat,
                                          networkParam_, nullptr);
    taskArray_.push_back(task);
    // Starts paused and failed tasks too, not just those that were active when stored; those
    // beyond the limit are only prepared.
    if (task->getTaskState() != QKTask::kFinished && autoStartTask_) startTask(task->getTaskId());
  }
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kTaskRefreshNotification);
  return true;
}

std::vector<std::shared_ptr<QKTask>> QKTaskManager::getTasks(const TaskParam& param) const {
  std::vector<std::shared_ptr<QKTask>> found;
  const std::string src = param.src_path.value_or("");
  const std::string dst = param.dst_path.value_or("");
  for (const auto& task : taskArray_) {
    const std::string taskDst = task->getDstPath();
    // The destination may carry the temporary extension, so both forms match. Missing paths in
    // param compare as empty text.
    if (task->getSrcPath() == src && (taskDst == dst || taskDst == dst + QKTask::kTemporaryExtension)) {
      found.push_back(task);
    }
  }
  return found;
}

bool QKTaskManager::hasThisTask(const TaskParam& param) const {
  for (const auto& task : getTasks(param)) {
    // A finished transfer does not count, while a paused or failed one still does.
    if (task->getTaskState() != QKTask::kFinished) return true;
  }
  return false;
}

std::string QKTaskManager::findTaskByPath(const std::string& srcPath, const std::string& dstPath) const {
  TaskParam param;
  param.src_path = srcPath;
  param.dst_path = dstPath;
  auto found = getTasks(param);
  return found.empty() ? "" : found.front()->getTaskId();
}

std::shared_ptr<QKTask> QKTaskManager::getTaskById(const std::string& taskId,
                                                   bool isIncludeChild) const {
  for (const auto& task : taskArray_) {
    if (task->getTaskId() == taskId) return task;
  }
  if (!isIncludeChild) return nullptr;
  // Children are searched only after the whole top level, so a top-level task wins over a child
  // with the same id.
  for (const auto& task : taskArray_) {
    if (auto child = task->getChildTaskById(taskId)) return child;
  }
  return nullptr;
}

int64_t QKTaskManager::getTaskIndexById(const std::string& taskId) const {
  for (size_t i = 0; i < taskArray_.size(); ++i) {
    if (taskArray_[i]->getTaskId() == taskId) return static_cast<int64_t>(i);
  }
  return -1;
}

std::optional<TaskInfo> QKTaskManager::getTaskInfo(const std::string& taskId) const {
  auto task = getTaskById(taskId, true);
  if (!task) return std::nullopt;
  return task->getTaskInfo().copy();
}

// Counts real states, whereas runningTaskCount_ also includes starts that are queued but have not
// run yet.
int32_t QKTaskManager::getRunningTaskCount() const {
  int32_t running = 0;
  for (const auto& task : taskArray_) running += task->getTaskState() == QKTask::kRunning;
  return running;
}

Json QKTaskManager::getTaskStatistics() const {
  int64_t failed = 0;
  for (const auto& task : taskArray_) failed += task->getTaskState() == QKTask::kFailed;
  return Json{{"total", static_cast<int64_t>(taskArray_.size())},
              {"running", static_cast<int64_t>(getRunningTaskCount())},
              {"failed", failed}};
}

bool QKTaskManager::needRetryTask(const TaskStats& stats) {
  const std::string code = stats.server_error_code.value_or("");
  // A missing server code compares as empty text and so allows a retry, unless err_code is 1. The
  // texts must match exactly, including case.
  return !(stats.err_code == 1 || code == "source not found" || code == "file/folder not found");
}

// Takes off one separator at most: "a/b/" gives "a/b", "a/b//" gives "a/b/" and "/" gives an empty
// string.
std::string QKTaskManager::removeBacksplash(const std::string& text) {
  if (!text.empty() && (text.back() == '\\' || text.back() == '/')) {
    return text.substr(0, text.size() - 1);
  }
  return text;
}

// Adds to taskInfoArr without clearing it. Failed tasks are left out, and a single trailing
// separator on either side makes no difference.
void QKTaskManager::getTaskInfoByRemoteParentPath(const std::optional<std::string>& path,
                                                  std::vector<TaskInfo>& taskInfoArr) const {
  if (!path) return;
  const std::string wanted = removeBacksplash(*path);
  for (const auto& task : taskArray_) {
    if (task->getTaskState() == QKTask::kFailed) continue;
    TaskInfo info = task->getTaskInfo();
    // The remote side is the destination for direction 0 and the source for any other direction.
    const std::string remote = info.taskParam.direction == 0 ? task->getDstPath() : task->getSrcPath();
    if (removeBacksplash(remote) == wanted) taskInfoArr.push_back(info.copy());
  }
}

std::string QKTaskManager::getTaskIdList() const {
  std::string list;
  for (const auto& task : taskArray_) list += task->getTaskId();
  return list;
}

// Starts at most one task for each stop. With a limit of 2 and two running, one stop brings the
// count to 1, the first waiting task is queued and the count is 2 again.
void QKTaskManager::onTaskChanged(const TaskStats& stats) {
  if (!isStopped(stats.task_state)) return;
  runningTaskCount_ = getRunningTaskCount();
  for (const auto& task : taskArray_) {
    if (task->getTaskState() != QKTask::kWaiting) continue;
    if (runningTaskCount_ < maxTaskCount_) queueStart(task);
    break;
  }
}
