#include "transfer/legacy/QKUserSessionTasks.h"

#include <filesystem>

#include "account/session/QKUserInfo.h"
#include "account/session/QKUserSession.h"
#include "app/config/QKConfig.h"
#include "app/config/QKConfigInfoModel.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "transfer/legacy/QKTaskStore.h"
#include "transport/Entry.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

namespace fs = std::filesystem;
using Text = std::optional<std::string>;

Text entryText(const std::optional<Json>& value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  return value->dump();
}

bool entryFlag(const std::optional<Json>& value) {
  return qk_boolWithAnyValue(value);
}

std::string lastComponent(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::shared_ptr<QKNewSeverApi> sessionApi() {
  auto facade = QKNetWork::shardstance();
  auto api = QKNewSeverApi::initWithServer(facade->hostUrl(), facade->fileHostUrl(),
                                           QKUserSession::shareUserSession().sessionid(),
                                           facade->signedIn(), facade->transportEnvironment());
  api->setReplyMakers(facade->replyMakers());
  return api;
}

}  // namespace

QKUserSessionTasks& QKUserSessionTasks::shareUserSession() {
  static QKUserSessionTasks* tasks = new QKUserSessionTasks();
  return *tasks;
}

std::optional<std::string> QKUserSessionTasks::userId() const {
  const auto& user = QKUserSession::shareUserSession().getLoginUserInfo();
  return user ? user->uid : std::nullopt;
}

int64_t QKUserSessionTasks::getAllTaskCount() const {
  return QKTaskStore().getAllTaskCount();
}

int64_t QKUserSessionTasks::getCompleteTaskCount() const {
  return QKTaskStore().getCompleteTaskCount();
}

int32_t QKUserSessionTasks::getRunningTaskCount() const {
  return taskManager_ ? taskManager_->getRunningTaskCount() : 0;
}

std::vector<std::shared_ptr<QKTask>> QKUserSessionTasks::getAllTask() const {
  return taskManager_ ? taskManager_->getTaskArray() : std::vector<std::shared_ptr<QKTask>>{};
}

std::optional<std::vector<TaskInfo>> QKUserSessionTasks::loadAllTask() const {
  return QKTaskStore().loadAllTaskByUserId(userId());
}

bool QKUserSessionTasks::startTask(const std::string& taskId) {
  return taskManager_ && taskManager_->startTask(taskId);
}

bool QKUserSessionTasks::pauseTask(const std::string& taskId) {
  return taskManager_ && taskManager_->pauseTask(taskId);
}

bool QKUserSessionTasks::pauseAllTask() {
  if (!taskManager_) return false;
  const auto tasks = taskManager_->getTaskArray();
  for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) taskManager_->pauseTask((*it)->getTaskId());
  return true;
}

bool QKUserSessionTasks::deleteTask(const std::string& taskId) {
  return taskManager_ && taskManager_->removeTask(taskId, false);
}

bool QKUserSessionTasks::removeTask(const std::string& taskId, bool isDeleteFile) {
  return taskManager_ && taskManager_->removeTask(taskId, isDeleteFile);
}

bool QKUserSessionTasks::removeTransferTask(const std::string& path) {
  for (const auto& info : QKTaskStore().loadAllTaskByUserId(userId()).value_or(std::vector<TaskInfo>{})) {
    if (info.taskParam.src_path == path || info.taskParam.dst_path == path) {
      deleteTask(info.taskStat.task_id.value_or(""));
    }
  }
  return true;
}

void QKUserSessionTasks::uploadFile(const std::vector<std::string>& localPaths,
                                    const Entry& remoteFolder) {
  for (const auto& local : localPaths) {
    searchLocalChildFile(local, entryText(remoteFolder.path), entryText(remoteFolder.path_type),
                         entryText(remoteFolder.from), entryText(remoteFolder.prefix_neid));
  }
}

void QKUserSessionTasks::searchLocalChildFile(const std::string& localPath, const Text& remotePath,
                                              const Text& remotePathType, const Text& remoteFrom,
                                              const Text& remotePrefixNeid) {
  std::error_code error;
  if (!fs::exists(localPath, error)) {
    QKHUDHelper::showToastWithMessage(
        QKUtil::getLocalizedStringBy(std::string("Can not find file:")).value_or("") +
        lastComponent(localPath));
    return;
  }
  auto queue = [&](const std::string& file, const Text& folder) {
    (void)uploadFile(Upload{.localPath = file,
                            .remotePath = folder,
                            .remotePathType = remotePathType,
                            .remoteFrom = remoteFrom,
                            .remotePrefix_neid = remotePrefixNeid,
                            .password = std::string(),
                            .isDir = false,
                            .rev = std::nullopt,
                            .priv = 0,
                            .syncId = std::nullopt});
  };
  if (!fs::is_directory(localPath, error)) {
    queue(localPath, remotePath);
    return;
  }
  const Text inner = joined(remotePath.value_or(""), lastComponent(localPath));
  for (const auto& item : fs::directory_iterator(localPath, error)) {
    const std::string name = item.path().filename().string();
    if (item.is_directory(error)) {
      searchLocalChildFile(item.path().string(), inner, remotePathType, remoteFrom, remotePrefixNeid);
    } else if (!name.starts_with(".")) {
      queue(item.path().string(), inner);
    }
  }
}

std::optional<std::string> QKUserSessionTasks::uploadFile(const Upload& u) {
  if (!taskManager_) return std::nullopt;
  TaskParam p = TaskParam::initWithUploadTaskParam(u.isDir, u.localPath, u.remotePath);
  auto config = QKConfig::getInfoFromXMLConfig();
  p.max_thread_size = config ? config->threadCount : 0;
  p.priority_level = u.priv;
  p.sync_id = u.syncId;
  p.dst_path_type = u.remotePathType;
  p.dst_from = u.remoteFrom;
  p.dst_prefix_neid = u.remotePrefix_neid;
  if (u.password && !u.password->empty()) {
    p.encryption = 1;
    p.password = QKUtil::rc4EncryptPassword(*u.password);
  }
  p.block_size = kUploadBlockSize;
  const std::string id = taskManager_->newTask(p);
  taskManager_->startTask(id);
  return id;
}

void QKUserSessionTasks::downloadFile(const std::vector<std::shared_ptr<Entry>>& entries,
                                      const std::string& localPath) {
  existTaskcount_ = 0;
  for (const auto& entry : entries) {
    if (!entry || !entryFlag(entry->isDir)) continue;
    searchRemoteChildFile(entryText(entry->path),
                          joined(localPath, lastComponent(entryText(entry->path).value_or(""))),
                          entryText(entry->path_type), entryText(entry->from),
                          entryText(entry->prefix_neid));
  }
  for (const auto& entry : entries) {
    if (!entry || entryFlag(entry->isDir)) continue;
    (void)downloadFile(Download{
        .localPath = joined(localPath, lastComponent(entryText(entry->path).value_or(""))),
        .remotePath = entryText(entry->path),
        .remotePathType = entryText(entry->path_type),
        .remoteFrom = entryText(entry->from),
        .remotePrefix_neid = entryText(entry->prefix_neid),
        .password = std::string(),
        .isDir = false,
        .rev = entryText(entry->rev),
        .priv = 0,
        .syncId = std::nullopt,
        .userOperType = 0});
  }
}

void QKUserSessionTasks::searchRemoteChildFile(const Text& remotePath, const std::string& localPath,
                                               const Text& pathType, const Text& from,
                                               const Text& prefixNeid) {
  QKNewSeverApi::MetadataListing listing{
      .file = QKFileRef{.path = remotePath, .pathType = pathType, .from = from.value_or(""),
                        .prefixNeid = prefixNeid, .neid = ""},
      .isIncludeDel = false,
      .strType = std::nullopt,
      .withSeed = false,
      .list = true,
      .limit = 1000,
      .offset = "0",
      .sortBy = "asc",
      .orderBy = "name"};
  sessionApi()->metaDatawithPathTypeWithPathWithNeid(
      listing, [this, localPath, prefixNeid](const std::shared_ptr<EntryResponse>& reply) {
        if (!reply || reply->errorInfo || !reply->entry) return;
        const auto& children = reply->entry->entryArray;
        if (!children || children->empty()) {
          creatFloder(localPath);
          return;
        }
        for (const auto& child : *children) {
          if (!child) continue;
          const std::string name = lastComponent(entryText(child->path).value_or(""));
          if (entryFlag(child->isDir)) {
            searchRemoteChildFile(entryText(child->path), joined(localPath, name),
                                  entryText(child->path_type), entryText(child->from), prefixNeid);
          } else {
            (void)downloadFile(Download{.localPath = joined(localPath, name),
                                        .remotePath = entryText(child->path),
                                        .remotePathType = entryText(child->path_type),
                                        .remoteFrom = entryText(child->from),
                                        .remotePrefix_neid = entryText(child->prefix_neid),
                                        .password = std::string(),
                                        .isDir = false,
                                        .rev = entryText(child->rev),
                                        .priv = 0,
                                        .syncId = std::nullopt,
                                        .userOperType = 0});
          }
        }
      });
}

std::optional<std::string> QKUserSessionTasks::downloadFile(const Download& d) {
  if (!taskManager_) return std::nullopt;
  TaskParam p = TaskParam::initWithDownloadTaskParam(d.isDir, d.remotePath, d.localPath);
  p.max_thread_size = 5;
  p.priority_level = d.priv;
  p.sync_id = d.syncId;
  p.src_path_type = d.remotePathType;
  p.src_from = d.remoteFrom;
  p.src_prefix_neid = d.remotePrefix_neid;
  p.rev = d.rev;
  p.user_oper_type = d.userOperType;
  p.block_size = kDownloadBlockSize;
  if (taskManager_->hasThisTask(p)) {
    ++existTaskcount_;
    return std::string(kExistingTask);
  }
  const std::string id = taskManager_->newTask(p);
  taskManager_->startTask(id);
  return id;
}

void QKUserSessionTasks::creatFloder(const std::string& path) {
  std::error_code error;
  if (!fs::exists(path, error)) fs::create_directories(path, error);
}

std::string QKUserSessionTasks::filePathWithHalvexDataPath(const std::string& serverPath,
                                                           const std::string& localFolder) {
  std::string name = lastComponent(serverPath);
  if (name.size() > 5 && name.ends_with(".lock")) name = name.substr(0, name.size() - 5);
  return localFolder + "/" + name;
}

std::vector<std::shared_ptr<Entry>> QKUserSessionTasks::isExistFileWithFilePath(
    const std::string& localFolder, const std::vector<std::shared_ptr<Entry>>& entries) {
  std::vector<std::shared_ptr<Entry>> found;
  for (const auto& entry : entries) {
    if (!entry) continue;
    if (QKUtil::existFileWithFilePath(
            filePathWithHalvexDataPath(entryText(entry->path).value_or(""), localFolder))) {
      found.push_back(entry);
    }
  }
  return found;
}
