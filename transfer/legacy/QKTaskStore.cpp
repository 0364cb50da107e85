/*
 * Stores the older engine's tasks and users in a SQLite file, with the users' passwords in the
 * keychain. Apart from createDatabase, the operations reach the file through open(), which refuses
 * a missing one, so the database has to be created first. On the way in, render turns a TaskInfo
 * into text columns; on the way out, taskInfoWithResultSet rebuilds it from them. Written and
 * counted tasks belong to the user getUserId gives: the row a session named, while it still holds,
 * else the settings store's login user.
 */
#include "transfer/legacy/QKTaskStore.h"

#include <chrono>
#include <mutex>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/InstalledInstance.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "storage/QKDBSecrets.h"
#include "storage/QKDatabase.h"
#include "storage/QKSQLite.h"
#include "transport/QKSession.h"

namespace {

// The two task writers run one at a time. Not the file's database queue:
// its connection would create a file that is missing.
std::mutex& writerLock() {
  // One lock for the whole process, shared by stores on different paths too. A local static is
  // initialised once even when two threads arrive together.
  static std::mutex lock;
  return lock;
}

// The record of the session that named a row last. Read at exit by
// writers still ending: its slot is never destroyed.
std::shared_ptr<QKTaskStoreUser> namedRecord() {
  return platform::installedInstanceOf<QKTaskStoreUser>().current();
}

// The store's own fallback; a static store is handed no preferences.
std::optional<std::string> settingsLoginUser() {
  return QKSettingsStore::shared().loginUserId();
}

// Absent text is stored as an empty string instead of null, so where clauses can compare it with
// '='.
std::string orEmpty(const std::optional<std::string>& text) {
  return text.value_or("");
}

struct RenderedTask {
  std::string param;
  std::string bits;
  std::string stat;
};

// Turns the parts of a task that have no plain column into text; taskInfoWithResultSet is the
// inverse and has to change with it.
RenderedTask render(const TaskInfo& task) {
  RenderedTask r;
  r.param = orEmpty(QKUtil::dictionaryToString(task.taskParam.objectToDictionary()));
  r.stat = orEmpty(QKUtil::dictionaryToString(task.taskStat.objectToDictionary()));
  // Absent bits and an empty list both give empty text, which is read back as no bits.
  if (task.fileBits) {
    for (size_t i = 0; i < task.fileBits->size(); ++i) {
      // The comma precedes every entry but the first: texts a, b and c give "a,b,c". A trailing
      // comma would be read back as one more, empty entry.
      if (i) r.bits += ",";
      r.bits += (*task.fileBits)[i].text;
    }
  }
  return r;
}

// The form the table's other writer (QKDatabase) uses, so that the newest
// save sorts first whichever wrote it.
std::string nowText() {
  // The POSIX locale keeps the text independent of the device's regional settings. getLoginUser
  // sorts on this column, so a varying form would upset its order.
  platform::NSDateFormatter formatter;
  formatter.setLocale(platform::NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
  formatter.setDateFormat(QKDatabase::kLoginTimeFormat);
  return formatter.stringFromDate(std::chrono::system_clock::now());
}

// Adds a row without looking for an existing one. The owner comes from getUserId, not from the
// task. A task without a sync id gets '' in that column, which is what deleteAllSyncTask goes by
// to spare it.
void insertRow(QKSQLiteDatabase& db, const TaskInfo& task, const RenderedTask& r) {
  (void)db.executeUpdate(
      "insert into task (user_id, sync_id, parent_id, task_id, task_param, file_section, "
      "task_stat, reserved) values (?, ?, ?, ?, ?, ?, ?, '')",
      {orEmpty(QKTaskStore::getUserId()), orEmpty(task.taskStat.sync_id),
       orEmpty(task.taskStat.parent_task_id), orEmpty(task.taskStat.task_id), r.param, r.bits,
       r.stat});
}

}  // namespace

QKTaskStore::QKTaskStore() : filePath_(QKUtil::getDatabaseFilePath()) {}

// Both values change under one lock, so rowFor never pairs a new row with the login user of an
// earlier one.
void QKTaskStoreUser::name(std::optional<std::string> userId,
                           std::optional<std::string> loginUserWhenNamed) {
  std::lock_guard hold(lock_);
  userId_ = std::move(userId);
  loginUserWhenNamed_ = std::move(loginUserWhenNamed);
}

std::optional<std::string> QKTaskStoreUser::rowFor(
    const std::optional<std::string>& loginUser) const {
  std::lock_guard hold(lock_);
  // A row named as row-1 while u1 was logged in is given for u1 and withheld for u2. Two absent
  // login users compare equal, so a row named before any login holds until one is stored.
  if (userId_ && loginUserWhenNamed_ == loginUser) return userId_;
  return std::nullopt;
}

// Passing no id withdraws the named row, and getUserId falls back to the login user. The record is
// filled before it is installed, so a reader who finds it newly installed does not find it empty.
void QKTaskStore::setUserId(const QKSession& session, const std::optional<std::string>& userId) {
  auto record = session.userState<QKTaskStoreUser>();
  record->name(userId, settingsLoginUser());
  platform::installedInstanceOf<QKTaskStoreUser>().install(std::move(record));
}

std::optional<std::string> QKTaskStore::getUserId() {
  // Read once, so the check of the named row and the fallback use the same login user even if it
  // changes meanwhile.
  auto login = settingsLoginUser();
  if (auto record = namedRecord()) {
    if (auto row = record->rowFor(login)) return row;
  }
  return login;
}

bool QKTaskStore::createDatabase() const {
  return QKDatabase(filePath_).createDatabase();
}

// The caller owns the connection, which ends with the returned pointer. Null means the file is
// missing or could not be opened.
std::unique_ptr<QKSQLiteDatabase> QKTaskStore::open() const {
  auto db = std::make_unique<QKSQLiteDatabase>(filePath_);
  if (!db->open(nullptr, /*createIfMissing=*/false)) return nullptr;
  return db;
}

void QKTaskStore::saveTaskInfo(const TaskInfo& task) const {
  // Rendering needs no database, so it is done before the lock and does not hold up the other
  // writer.
  const RenderedTask r = render(task);
  const std::string taskId = orEmpty(task.taskStat.task_id);
  // Held over the look-up and the write together: otherwise two saves of one new task could both
  // find no row and both insert.
  std::lock_guard<std::mutex> hold(writerLock());
  {
    auto db = open();
    if (!db) return;
    bool exists = false;
    // The result set lives only inside this if, so the query is finished before the same
    // connection writes.
    if (auto rows = db->executeQuery("select id from task where task_id = ?", {taskId})) {
      exists = rows->next();
    }
    // The match is by task id alone and user_id is among the columns set, so a saved task moves to
    // the user current at that time.
    if (exists) {
      (void)db->executeUpdate(
          "update task set user_id = ?, sync_id = ?, parent_id = ?, task_id = ?, task_param = ?, "
          "file_section = ?, task_stat = ? where task_id = ?",
          {orEmpty(getUserId()), orEmpty(task.taskStat.sync_id),
           orEmpty(task.taskStat.parent_task_id), taskId, r.param, r.bits, r.stat, taskId});
    } else {
      insertRow(*db, task, r);
    }
  }
}

// Meant for tasks known to be new: an id that is already stored gets a second row. Without a file
// nothing is written.
void QKTaskStore::insertTaskInfoByArr(const std::vector<TaskInfo>& tasks) const {
  std::vector<RenderedTask> rendered;
  rendered.reserve(tasks.size());
  for (const auto& t : tasks) rendered.push_back(render(t));
  std::lock_guard<std::mutex> hold(writerLock());
  auto db = open();
  if (!db) return;
  for (size_t i = 0; i < tasks.size(); ++i) insertRow(*db, tasks[i], rendered[i]);
}

// Reads three text columns only. The task, parent and sync ids come back out of task_stat; their
// own columns serve the where clauses. Text that does not parse counts as an empty Json.
TaskInfo QKTaskStore::taskInfoWithResultSet(const QKSQLiteResultSet& row) {
  TaskInfo info;
  auto param = QKUtil::stringToDictionary(row.stringForColumn("task_param"));
  auto stat = QKUtil::stringToDictionary(row.stringForColumn("task_stat"));
  info.taskParam = TaskParam::initWithAttributes(param.value_or(Json()));
  info.taskStat = TaskStats::initWithAttributes(stat.value_or(Json()));
  const std::string bits = row.stringForColumn("file_section").value_or("");
  // Empty text has to be skipped, as the loop below would turn it into one empty entry.
  if (!bits.empty()) {
    std::vector<TaskFileBit> entries;
    size_t start = 0;
    // For "a,b" the first pass finds the comma at 1, keeps "a" and sets start to 2; the second
    // finds none, keeps "b" and stops.
    while (true) {
      size_t comma = bits.find(',', start);
      entries.emplace_back(bits.substr(start, comma == std::string::npos ? std::string::npos
                                                                         : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    info.fileBits = std::move(entries);
  }
  return info;
}

std::optional<std::vector<TaskInfo>> QKTaskStore::loadAllTaskByUserId(
    const std::optional<std::string>& userId) const {
  // No value means the file did not open; an empty list means that no row was read. An absent user
  // id looks for rows stored under ''.
  auto db = open();
  if (!db) return std::nullopt;
  std::vector<TaskInfo> tasks;
  if (auto rows = db->executeQuery("select * from task where user_id = ? order by id",
                                   {orEmpty(userId)})) {
    while (rows->next()) tasks.push_back(taskInfoWithResultSet(*rows));
  }
  return tasks;
}

namespace {
// An unopened file ends up as an empty list here, so the two callers below cannot tell it from a
// user without tasks.
std::vector<TaskInfo> ofDirection(std::optional<std::vector<TaskInfo>> all, int32_t direction) {
  std::vector<TaskInfo> kept;
  for (auto& t : all.value_or(std::vector<TaskInfo>{})) {
    if (t.taskStat.direction == direction) kept.push_back(std::move(t));
  }
  return kept;
}
}  // namespace

std::vector<TaskInfo> QKTaskStore::loadAllUploadTaskByUserId(
    const std::optional<std::string>& userId) const {
  // Direction 0 is an upload and 1 a download, as recorded in the task's stat.
  return ofDirection(loadAllTaskByUserId(userId), 0);
}

std::vector<TaskInfo> QKTaskStore::loadAllDownloadTaskByUserId(
    const std::optional<std::string>& userId) const {
  return ofDirection(loadAllTaskByUserId(userId), 1);
}

int64_t QKTaskStore::getAllTaskCount() const {
  auto db = open();
  if (!db) return 0;
  auto rows = db->executeQuery("select count(*) as n from task where user_id = ?",
                               {orEmpty(getUserId())});
  // A count gives one row even for a user without tasks; the 0 covers a query that failed.
  return rows && rows->next() ? rows->longLongIntForColumnIndex(0) : 0;
}

int64_t QKTaskStore::getCompleteTaskCount() const {
  int64_t done = 0;
  // The state has no column and exists only within task_stat, so the rows are loaded and rebuilt
  // to be counted.
  for (const auto& t : loadAllTaskByUserId(orEmpty(getUserId())).value_or(std::vector<TaskInfo>{})) {
    if (t.taskStat.task_state == 5) ++done;
  }
  return done;
}

// The statement must have exactly one placeholder. True also comes back when no row matched.
bool QKTaskStore::deleteWhere(const char* sql, const std::string& value) const {
  auto db = open();
  if (!db) return false;
  (void)db->executeUpdate(sql, {value});
  return true;
}

bool QKTaskStore::deleteTask(const std::string& taskId) const {
  auto db = open();
  if (!db) return false;
  (void)db->executeUpdate("delete from task where task_id = ? or parent_id = ?", {taskId, taskId});
  return true;
}

bool QKTaskStore::deleteTaskByParentId(const std::string& taskId) const {
  return deleteWhere("delete from task where parent_id = ?", taskId);
}

bool QKTaskStore::deleteTaskBySyncId(const std::string& syncId) const {
  return deleteWhere("delete from task where sync_id = ?", syncId);
}

bool QKTaskStore::deleteAllSyncTask() const {
  auto db = open();
  if (!db) return false;
  (void)db->executeUpdate("delete from task where sync_id is not null and sync_id <> ''");
  return true;
}

// Appends to the list without clearing it, and leaves it untouched when the file does not open.
void QKTaskStore::getLoginUser(std::vector<std::shared_ptr<DBUserInfo>>& users) const {
  auto db = open();
  if (!db) return;
  auto rows = db->executeQuery("select * from user order by last_login_time desc");
  while (rows && rows->next()) {
    auto user = std::make_shared<DBUserInfo>();
    user->userId = rows->stringForColumn("id");
    user->name = rows->stringForColumn("name");
    if (user->userId) {
      // RC4 undoes itself when applied again with the same key, so the function that obscured the
      // password also restores it. A user without a kept secret gets an empty password.
      auto kept = QKDBSecrets::secret(QKDBSecrets::kTaskUserPasswordService, *user->userId);
      // The keychain holds the obscured form; callers get the password.
      user->password = kept ? QKUtil::rc4EncryptPassword(*kept) : std::string();
    }
    user->last_login_time = rows->stringForColumn("last_login_time");
    user->reserved = rows->stringForColumn("reserved");
    users.push_back(std::move(user));
  }
}

// Reads the same reserved column that saveUserPath fills with a path and saveUserInfo with a guid:
// the last write is what comes back.
std::optional<std::string> QKTaskStore::getUserPath(const std::string& userId) const {
  auto db = open();
  if (!db) return std::nullopt;
  auto rows = db->executeQuery("select reserved from user where id = ?", {userId});
  if (!rows || !rows->next()) return std::nullopt;
  return rows->stringForColumnIndex(0);
}

// Only updates: for an unknown user nothing is stored.
void QKTaskStore::saveUserPath(const std::string& userId, const std::string& lastPath) const {
  auto db = open();
  if (!db) return;
  (void)db->executeUpdate("update user set reserved = ? where id = ?", {lastPath, userId});
}

std::optional<std::string> QKTaskStore::saveUserInfo(const std::string& userId,
                                                     const std::optional<std::string>& userName,
                                                     const std::optional<std::string>& userPass,
                                                     const std::optional<std::string>& guid) const {
  auto db = open();
  if (!db) return std::nullopt;
  std::optional<std::string> found;
  if (auto rows = db->executeQuery("select id from user where id = ?", {userId});
      rows && rows->next()) {
    found = rows->stringForColumnIndex(0);
  }
  bool saved;
  if (found) {
    // An existing row keeps its name. Its password column is blanked, so text left there by an
    // earlier write goes away.
    saved = db->executeUpdate(
        "update user set password = '', last_login_time = ?, reserved = ? where id = ?",
        {nowText(), orEmpty(guid), userId});
  } else {
    saved = db->executeUpdate(
        "insert into user (id, name, password, last_login_time, reserved) values (?, ?, '', ?, ?)",
        {userId, orEmpty(userName), nowText(), orEmpty(guid)});
  }
  // The password is kept only where secrets belong.
  if (saved) {
    (void)QKDBSecrets::setSecret(QKDBSecrets::kTaskUserPasswordService, userId, userPass);
  }
  return found;
}

// Tasks go by the same id as the user row, so rows stored under another user's id stay.
bool QKTaskStore::deleteUser(const std::string& userId) const {
  auto db = open();
  if (!db) return false;
  (void)db->executeUpdate("delete from user where id = ?", {userId});
  (void)db->executeUpdate("delete from task where user_id = ?", {userId});
  (void)QKDBSecrets::setSecret(QKDBSecrets::kTaskUserPasswordService, userId, std::nullopt);
  return true;
}
