/*
 * Records logins in UserLoginInfo and checks passwords offline against the verifiers kept there.
 * Both a login and the pass over old rows turn the password into a column value before they write.
 * A check runs that pass first and then compares with the rows of the name.
 */
#include "storage/QKDBUserLogin.h"

#include <vector>

#include "foundation/util/QKUtil.h"
#include "storage/QKDBSecrets.h"

namespace QKDBUserLogin {

bool recordLogin(const QKDBHelper& helper, const LoginRow& row, platform::Error* error) {
  // Made even when the stored password is kept, because a user without a row still needs a value
  // for the insert.
  auto column = QKDBSecrets::passwordColumnValue(row.password);
  if (!column) {
    if (error) *error = {kQKSQLiteErrorDomain, 0, "no random salt for the password verifier"};
    return false;
  }
  // The piece ends in a comma and a space, so the list of assignments stays valid SQL with or
  // without it.
  const char* passwordUpdate = row.keepStoredPassword ? "" : "password = excluded.password, ";
  return helper.insertOrUedateTableData(
      std::string("insert into UserLoginInfo(userid,username,password,lastlogintime,role) "
                  "values(?,?,?,?,?) on conflict(userid) do update set username = "
                  "excluded.username, ") +
          passwordUpdate + "lastlogintime = excluded.lastlogintime, role = excluded.role",
      {row.userId, row.name, *column, row.lastLoginTime, row.role}, error);
}

bool checkOfflineLogin(const QKDBHelper& helper,
                       const std::string& name,
                       const std::string& password) {
  // A row it could not replace holds no verifier, so it never matches.
  (void)replaceLegacyPasswords(helper);
  if (password.empty()) return false;
  auto rows =
      helper.selectTable("select password from UserLoginInfo where username = ?", 1, {name});
  if (!rows) return false;
  // Rows are unique by user id, not by name, so several can share one; a single match is enough.
  for (const auto& row : *rows) {
    if (QKDBSecrets::isPasswordVerifier(row[0]) && QKDBSecrets::verifyPassword(password, row[0])) {
      return true;
    }
  }
  return false;
}

std::optional<int> replaceLegacyPasswords(const QKDBHelper& helper, platform::Error* error) {
  auto users = helper.selectTableData(
      "select userid, username, password, lastlogintime, role "
      "from UserLoginInfo",
      {}, error);
  if (!users) return std::nullopt;
  int replaced = 0;
  for (const platform::Value& value : *users) {
    auto user = value.as<std::shared_ptr<DBUserInfo>>();
    // Passes over rows that hold no old text, which makes a repeated run harmless and lets each
    // login check call it.
    if (!user || !user->userId || !QKDBSecrets::isLegacyPasswordColumn(user->password)) continue;
    auto column = QKDBSecrets::protectedPasswordColumnValue(user->password);
    if (!column) return std::nullopt;
    // Compared with the old text, so that a login recorded meanwhile stays.
    if (!helper.insertOrUedateTableData(
            "update UserLoginInfo set password = ? where userid = ? and password = ?",
            {*column, *user->userId, *user->password}, error)) {
      return std::nullopt;
    }
    ++replaced;
  }
  // The old texts leave the file now, not at some later checkpoint.
  if (replaced > 0) QKSQLiteDatabase::checkpointFile(helper.filePath());
  return replaced;
}

}  // namespace QKDBUserLogin
