#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "storage/DBUserInfo.h"
#include "transfer/legacy/TaskInfo.h"
#include "transport/QKSession.h"

class QKSQLiteDatabase;
class QKSQLiteResultSet;

// The user row the legacy session named for its tasks, and the settings
// store's login user at that moment. A record of the session it was named
// on, forgotten at every end of that session's user, so that no task of
// the next user goes under the row of the last. Any thread.
class QKTaskStoreUser : public QKSession::UserRecord {
 public:
  void name(std::optional<std::string> userId, std::optional<std::string> loginUserWhenNamed);
  // The named row while the login user is still the one it was named
  // under; none otherwise.
  std::optional<std::string> rowFor(const std::optional<std::string>& loginUser) const;

  void userEnded() override { name(std::nullopt, std::nullopt); }

 private:
  mutable std::mutex lock_;
  std::optional<std::string> userId_;
  std::optional<std::string> loginUserWhenNamed_;
};

// The older engine's tasks and its list of users in the legacy task
// database (QKUtil::getDatabaseFilePath()). A store has no state of its own:
// make one whenever needed. Every operation opens its own connection and
// closes it before it returns; the two task writers run on the file's
// shared serial queue. Values are always bound, never written into a
// statement.
//
// The `user` table's `password` column stays empty: the password goes to
// the keychain (QKDBSecrets) under the row's id.
class QKTaskStore {
 public:
  QKTaskStore();
  // On another file: for tests.
  explicit QKTaskStore(std::string filePath) : filePath_(std::move(filePath)) {}

  // The user whose tasks are written and counted. The legacy session
  // names its user row here, for the session it signed in on; until then,
  // once that session's user has ended, and once a later login has stored
  // another user in the settings store, it is the id that store keeps from
  // each login. Any thread.
  static void setUserId(const QKSession& session, const std::optional<std::string>& userId);
  static std::optional<std::string> getUserId();

  const std::string& filePath() const { return filePath_; }

  // True when it made the folder, the file and both tables; false when a
  // file already stands there (it is left as it is) or cannot be made.
  [[nodiscard]] bool createDatabase() const;

  // Updates every row of the task's id, or inserts one.
  void saveTaskInfo(const TaskInfo& task) const;
  // One new row per task, in order, without looking for existing rows.
  void insertTaskInfoByArr(const std::vector<TaskInfo>& tasks) const;
  // Nothing when the file cannot be opened.
  [[nodiscard]] std::optional<std::vector<TaskInfo>> loadAllTaskByUserId(
      const std::optional<std::string>& userId) const;
  std::vector<TaskInfo> loadAllUploadTaskByUserId(const std::optional<std::string>& userId) const;
  std::vector<TaskInfo> loadAllDownloadTaskByUserId(
      const std::optional<std::string>& userId) const;
  // Of the current user; 0 when the file cannot be opened.
  int64_t getAllTaskCount() const;
  int64_t getCompleteTaskCount() const;
  // True when the file opened. The task's row and the rows of its
  // children.
  bool deleteTask(const std::string& taskId) const;
  bool deleteTaskByParentId(const std::string& taskId) const;
  bool deleteTaskBySyncId(const std::string& syncId) const;
  // Every row whose sync id is not empty.
  bool deleteAllSyncTask() const;
  static TaskInfo taskInfoWithResultSet(const QKSQLiteResultSet& row);

  // Newest save first, each with the password kept in the keychain.
  void getLoginUser(std::vector<std::shared_ptr<DBUserInfo>>& users) const;
  std::optional<std::string> getUserPath(const std::string& userId) const;
  void saveUserPath(const std::string& userId, const std::string& lastPath) const;
  // The password comes in rc4EncryptPassword's form and goes to the
  // keychain. The id when the row existed, else nothing.
  std::optional<std::string> saveUserInfo(const std::string& userId,
                                          const std::optional<std::string>& userName,
                                          const std::optional<std::string>& userPass,
                                          const std::optional<std::string>& guid) const;
  // True when the file opened; the row, its kept password and every task
  // of the user.
  bool deleteUser(const std::string& userId) const;

  // Sync is declared but not kept: these do nothing.
  void saveSyncInfo(const SyncInfo&) const {}
  std::optional<SyncInfo> getSyncInfo(const std::string&, const std::string&) const {
    return std::nullopt;
  }
  void deleteSync(const std::string&) const {}
  void updateCursor(const std::string&, const std::string&) const {}

 private:
  [[nodiscard]] std::unique_ptr<QKSQLiteDatabase> open() const;
  bool deleteWhere(const char* sql, const std::string& value) const;

  std::string filePath_;
};
