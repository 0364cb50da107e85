/*
 * Keeps the sign-ins of the legacy session: names and times in the user table, passwords in the
 * keychain under the row's id. Operations on an existing file go through openExisting, which first
 * moves any password still in the table, so the code after it can take the keychain as the place
 * to look. The keychain holds the protected form; it is turned into the clear password when a row
 * becomes a DBUserInfo.
 */
#include "storage/QKDatabase.h"

#include <filesystem>
#include <system_error>

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSDateFormatter.h"
#include "storage/QKDBSecrets.h"
#include "storage/QKSQLite.h"

namespace {

// getAllUser sorts these times as text, so they need a fixed width and plain digits:
// "20291231235959" sorts before "20300101000000". The POSIX locale keeps the user's regional
// settings from changing them.
std::string loginTimeNow() {
  platform::NSDateFormatter formatter;
  formatter.setLocale(platform::NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
  formatter.setDateFormat(QKDatabase::kLoginTimeFormat);
  return formatter.stringFromDate(std::chrono::system_clock::now());
}

// Moves the passwords that earlier versions kept in the table to the
// keychain, then wipes them from the file.
void moveLegacyPasswords(QKSQLiteDatabase& db) {
  auto rows = db.executeQuery("select id, password from user where password <> ''");
  if (!rows) return;
  std::vector<std::pair<std::string, std::string>> legacy;
  while (rows->next()) {
    auto id = rows->stringForColumnIndex(0);
    auto password = rows->stringForColumnIndex(1);
    if (id && password) legacy.emplace_back(*id, *password);
  }
  // Ends the query before the updates, so that no open read of the table holds up the writes or
  // the checkpoint.
  rows.reset();
  bool moved = false;
  // The text moves as it stands, still protected, because userFromRow undoes that form on reading.
  for (const auto& [id, password] : legacy) {
    // The column is wiped only once the keychain holds the password.
    if (QKDBSecrets::setSecret(QKDBSecrets::kTaskUserPasswordService, id, password) &&
        db.executeUpdate("update user set password = '' where id = ? and password = ?",
                         {id, password})) {
      moved = true;
    }
  }
  if (moved) db.checkpoint();
}

}  // namespace

std::string QKDatabase::filePath() const {
  return filePath_.empty() ? QKUtil::getDatabaseFilePath() : filePath_;
}

std::unique_ptr<QKSQLiteDatabase> QKDatabase::openExisting() const {
  auto db = std::make_unique<QKSQLiteDatabase>(filePath());
  // Without this flag a missing file would be created empty, without tables, and would then make
  // createDatabase answer false.
  if (!db->open(nullptr, /*createIfMissing=*/false)) return nullptr;
  moveLegacyPasswords(*db);
  return db;
}

bool QKDatabase::replaceLegacyPasswords() const {
  // The work is done inside openExisting; the connection it answers is closed at the end of this
  // statement. A row that could not be moved does not make the answer false.
  return openExisting() != nullptr;
}

bool QKDatabase::createDatabase() const {
  const std::string path = filePath();
  // A damaged file would fail every call: it is kept aside and a new one made.
  QKSQLiteDatabase::setAsideIfDamaged(path);
  if (QKUtil::existFileWithFilePath(path)) return false;
  // The error can be ignored, as open fails below when the folder is not there.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  QKSQLiteDatabase db(path);
  if (!db.open()) return false;
  // Both statements run before the results are joined, so a failure of the first does not skip the
  // second.
  bool user = db.executeUpdate(kCreateUserTable);
  bool task = db.executeUpdate(kCreateTaskTable);
  return user && task;
}

bool QKDatabase::userIdWithSlug(QKSQLiteDatabase& db,
                                const std::string& userSlug,
                                std::optional<std::string>& id) const {
  auto rows = db.executeQuery("select id from user where name = ?", {userSlug});
  if (!rows) return false;
  id.reset();
  while (rows->next()) id = rows->stringForColumnIndex(0);
  // The loop ends alike after the last row and on an error; this tells the two apart.
  return rows->succeeded();
}

std::optional<std::string> QKDatabase::insertUserWithUserSlug(const std::string& userSlug,
                                                              const std::string& password) const {
  auto db = openExisting();
  if (!db) return std::nullopt;
  std::optional<std::string> id;
  // A failed look-up must not pass for "no such user": that would add a
  // second row of the name.
  if (!userIdWithSlug(*db, userSlug, id)) return std::nullopt;
  const std::string now = loginTimeNow();
  bool ok;
  // A known user keeps the id, and with it the keychain account, so the new password replaces the
  // old one there.
  if (id) {
    ok = db->executeUpdate("update user set last_login_time = ?, password = '' where name = ?",
                           {now, userSlug});
  } else {
    id = qk_stringWithUUID();
    ok = db->executeUpdate(
        "insert into user(id, name, password, last_login_time, reserved) values(?, ?, '', ?, NULL)",
        {*id, userSlug, now});
  }
  // The row comes first, since the keychain entry is filed under its id. If the keychain fails the
  // row stays, and the next sign-in finds and updates it.
  if (!ok || !QKDBSecrets::setSecret(QKDBSecrets::kTaskUserPasswordService, *id, password)) {
    return std::nullopt;
  }
  return id;
}

std::optional<std::string> QKDatabase::uuidInDBWithUserSlug(const std::string& userSlug) const {
  auto db = openExisting();
  std::optional<std::string> id;
  // A failed look-up and an unknown name give the same empty answer here.
  if (!db || !userIdWithSlug(*db, userSlug, id)) return std::nullopt;
  return id;
}

bool QKDatabase::deleteUserWithId(const std::string& userId) const {
  auto db = openExisting();
  if (!db || !db->executeUpdate("delete from user where id = ?", {userId})) return false;
  // Runs after the row is gone, so false can also mean that just the kept password could not be
  // removed.
  return QKDBSecrets::setSecret(QKDBSecrets::kTaskUserPasswordService, userId, std::nullopt);
}

std::shared_ptr<DBUserInfo> QKDatabase::userFromRow(const QKSQLiteResultSet& row) const {
  auto user = std::make_shared<DBUserInfo>();
  user->name = row.stringForColumn("name");
  auto id = row.stringForColumn("id");
  // The keychain keeps the protected form; the session gets the password.
  std::optional<std::string> kept =
      id ? QKDBSecrets::secret(QKDBSecrets::kTaskUserPasswordService, *id) : std::nullopt;
  // The same call that protects a password also undoes it. With no kept password the field is "",
  // not unset.
  user->password = kept ? QKUtil::rc4EncryptPassword(*kept) : std::string();
  user->last_login_time = row.stringForColumn("last_login_time");
  user->reserved = row.stringForColumn("reserved");
  return user;
}

std::optional<std::vector<std::shared_ptr<DBUserInfo>>> QKDatabase::getAllUser() const {
  auto db = openExisting();
  if (!db) return std::nullopt;
  auto rows = db->executeQuery("select * from user order by last_login_time desc");
  if (!rows) return std::nullopt;
  std::vector<std::shared_ptr<DBUserInfo>> users;
  while (rows->next()) users.push_back(userFromRow(*rows));
  if (!rows->succeeded()) return std::nullopt;
  return users;
}

std::shared_ptr<DBUserInfo> QKDatabase::getUserWithUserName(const std::string& userName) const {
  auto db = openExisting();
  if (!db) return nullptr;
  // Made before the query, so that an unknown name answers an empty user, while null is left for
  // failures.
  auto user = std::make_shared<DBUserInfo>();
  auto rows = db->executeQuery("select * from user where name = ?", {userName});
  if (!rows) return nullptr;
  while (rows->next()) user = userFromRow(*rows);
  if (!rows->succeeded()) return nullptr;
  return user;
}
