#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "storage/DBUserInfo.h"

class QKSQLiteDatabase;

// The legacy task database, "Documents/vantor/vantorHalvex/QKTask.db" under
// the app's home: its `user` table of the legacy session's sign-ins (this
// class) and the dormant task engine's `task` table (only created here).
//
// The `password` column stays empty: the password the session needs for its
// automatic sign-in lives in the keychain (QKDBSecrets), under the row's id.
// A row of an earlier version that still holds it has it moved there the
// next time the table is opened.
//
// Every operation opens a connection of its own on the calling thread and
// closes it before it returns.
class QKDatabase : public platform::Object {
  QK_OBJECT(QKDatabase)

 public:
  static constexpr const char* kCreateUserTable =
      " CREATE TABLE [user]( [id] text PRIMARY KEY, [name] text, [password] text, "
      "[last_login_time] text, [reserved] text  ); ";
  static constexpr const char* kCreateTaskTable =
      "CREATE TABLE [task]( [id] integer PRIMARY KEY, [user_id] text, [sync_id] text, [parent_id] "
      "text, [task_id] text,[task_param] text, [file_section] text, [task_stat] text, [reserved] "
      "text  ); ";
  // The calendar year, so that the newest sign-in sorts first also around
  // the new year.
  static constexpr const char* kLoginTimeFormat = "yyyyMMddHHmmss";

  QKDatabase() = default;
  // On another file: for tests.
  explicit QKDatabase(std::string filePath) : filePath_(std::move(filePath)) {}

  // QKUtil::getDatabaseFilePath() unless another file was given.
  std::string filePath() const;

  // True when it made the file and both tables; false when the file exists.
  // A damaged file is set aside first and a new one made.
  [[nodiscard]] bool createDatabase() const;
  // Records a sign-in; the protected password (rc4EncryptPassword's form)
  // goes to the keychain, "" removes it. The user's id, or nothing.
  [[nodiscard]] std::optional<std::string> insertUserWithUserSlug(
      const std::string& userSlug,
      const std::string& password) const;
  [[nodiscard]] std::optional<std::string> uuidInDBWithUserSlug(const std::string& userSlug) const;
  // Deletes the user's row and kept password; false when that failed.
  [[nodiscard]] bool deleteUserWithId(const std::string& userId) const;
  // Moves the passwords earlier versions kept in the table to the keychain;
  // false when the file cannot be opened.
  [[nodiscard]] bool replaceLegacyPasswords() const;
  // Newest sign-in first, each with the clear password; nothing when the
  // file cannot be opened or read.
  [[nodiscard]] std::optional<std::vector<std::shared_ptr<DBUserInfo>>> getAllUser() const;
  // An empty user when there is none of that name; nothing when the file
  // cannot be opened or read.
  [[nodiscard]] std::shared_ptr<DBUserInfo> getUserWithUserName(const std::string& userName) const;

 private:
  [[nodiscard]] std::unique_ptr<QKSQLiteDatabase> openExisting() const;
  // The id of the user's row in `id` (nothing when there is none); false
  // when the look-up failed.
  [[nodiscard]] bool userIdWithSlug(QKSQLiteDatabase& db,
                                    const std::string& userSlug,
                                    std::optional<std::string>& id) const;
  std::shared_ptr<DBUserInfo> userFromRow(const class QKSQLiteResultSet& row) const;

  std::string filePath_;
};
