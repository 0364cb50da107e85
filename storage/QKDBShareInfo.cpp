/*
 * Keeps a share link's settings in two places: the ShareInfo row has the validity date, and the
 * keychain has the password under an account built from user id and path. A save checks that the
 * table can be read, then writes the keychain, then the row. A read first moves a password that an
 * earlier version left in the column and then asks the keychain; the bulk pass makes the same move
 * for all such rows.
 */
#include "storage/QKDBShareInfo.h"

#include "foundation/util/QKUtil.h"
#include "storage/QKDBSecrets.h"

namespace QKDBShareInfo {

// User "u1" with "/a.doc" gives "2:u1/a.doc", while "u" with "1/a.doc" gives "1:u1/a.doc"; without
// the length both would be "u1/a.doc". Another format would no longer find the passwords already
// kept.
std::string secretAccount(const std::string& userId, const std::string& filePath) {
  // Length first, so that no user id and path run into another pair.
  return std::to_string(userId.size()) + ":" + userId + filePath;
}

bool saveSettings(const QKDBHelper& helper,
                  const std::string& userId,
                  const std::string& filePath,
                  const std::optional<std::string>& password,
                  const std::string& validDate,
                  platform::Error* error) {
  int32_t rows = helper.isExistInfo(
      "select count(*) from ShareInfo where userid = ? and fileName = ?", {userId, filePath});
  // A negative count is a failed read. Stopping here leaves the keychain untouched when the table
  // cannot be used.
  if (rows < 0) {
    if (error) *error = {kQKSQLiteErrorDomain, 0, "ShareInfo cannot be read"};
    return false;
  }
  if (!QKDBSecrets::setSecret(QKDBSecrets::kShareLinkPasswordService,
                              secretAccount(userId, filePath), password, error)) {
    return false;
  }
  if (rows > 0) {
    return helper.insertOrUedateTableData(
        "update ShareInfo set fileSharePass = ?, fileShareValidDate = ? where userid = ? and "
        "fileName = ?",
        {"", validDate, userId, filePath}, error);
  }
  return helper.insertOrUedateTableData(
      "insert into ShareInfo(fileName,userid,fileSharePass,fileShareValidDate) values(?,?,?,?)",
      {filePath, userId, "", validDate}, error);
}

namespace {

// Moves one row's password of an earlier version to the keychain; the column
// is wiped only once the keychain holds it.
bool moveLegacyPassword(const QKDBHelper& helper,
                        const std::string& userId,
                        const std::string& filePath,
                        const std::string& legacy) {
  // The old text is turned back into the clear password, which is what this account holds. The
  // update also compares the old text, so a row saved anew in the meantime is not overwritten.
  return QKDBSecrets::setSecret(QKDBSecrets::kShareLinkPasswordService,
                                secretAccount(userId, filePath),
                                QKUtil::rc4EncryptPassword(legacy)) &&
         helper.insertOrUedateTableData(
             "update ShareInfo set fileSharePass = ? where userid = ? and fileName = ? and "
             "fileSharePass = ?",
             {"", userId, filePath, legacy});
}

}  // namespace

std::optional<int> replaceLegacyPasswords(const QKDBHelper& helper) {
  // Skips emptied columns and the null text; a real NULL drops out too, since comparing it with <>
  // is not true in SQL.
  auto rows = helper.selectTable(
      "select userid, fileName, fileSharePass from ShareInfo where fileSharePass <> '' and "
      "fileSharePass <> ?",
      3, {kQKSQLNullText});
  if (!rows) return std::nullopt;
  int moved = 0;
  for (const auto& row : *rows) {
    // A row that fails is not counted and does not stop the others; its text stays for a later
    // pass.
    if (moveLegacyPassword(helper, row[0], row[1], row[2])) ++moved;
  }
  if (moved > 0) QKSQLiteDatabase::checkpointFile(helper.filePath());
  return moved;
}

std::optional<Settings> settings(const QKDBHelper& helper,
                                 const std::string& userId,
                                 const std::string& filePath) {
  auto rows = helper.selectTable(
      "select fileSharePass, fileShareValidDate from ShareInfo where userid = ? and fileName = ?",
      2, {userId, filePath});
  if (!rows || rows->empty()) return std::nullopt;
  // Refers into rows, which therefore has to live until the end of the function. If several rows
  // match, the last one is used.
  const std::string& legacy = rows->back()[0];
  // Kept in a reversible form by an earlier version: moved out of the table.
  if (!QKUtil::IsEmpty(legacy) && moveLegacyPassword(helper, userId, filePath, legacy)) {
    QKSQLiteDatabase::checkpointFile(helper.filePath());
  }
  Settings result;
  result.password = QKDBSecrets::secret(QKDBSecrets::kShareLinkPasswordService,
                                        secretAccount(userId, filePath));
  // Reached with a text when the move could not store it: the password is then still answered from
  // the column.
  if (!result.password && !QKUtil::IsEmpty(legacy)) {
    result.password = QKUtil::rc4EncryptPassword(legacy);
  }
  result.validDate = rows->back()[1];
  return result;
}

}  // namespace QKDBShareInfo
