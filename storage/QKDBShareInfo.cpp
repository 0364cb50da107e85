#include "storage/QKDBShareInfo.h"

#include "foundation/util/QKUtil.h"
#include "storage/QKDBSecrets.h"

namespace QKDBShareInfo {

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

std::optional<Settings> settings(const QKDBHelper& helper,
                                 const std::string& userId,
                                 const std::string& filePath) {
  auto rows = helper.selectTable(
      "select fileSharePass, fileShareValidDate from ShareInfo where userid = ? and fileName = ?",
      2, {userId, filePath});
  if (!rows || rows->empty()) return std::nullopt;
  const std::string account = secretAccount(userId, filePath);
  const std::string& legacy = rows->back()[0];
  if (!QKUtil::IsEmpty(legacy)) {
    // Kept in a reversible form by an earlier version: moved to
    // the keychain, and the column wiped once the secret is safe there.
    if (QKDBSecrets::setSecret(QKDBSecrets::kShareLinkPasswordService, account,
                               QKUtil::rc4EncryptPassword(legacy)) &&
        helper.insertOrUedateTableData(
            "update ShareInfo set fileSharePass = ? where userid = ? and fileName = ?",
            {"", userId, filePath})) {
      QKSQLiteDatabase::checkpointFile(helper.filePath());
    }
  }
  Settings result;
  result.password = QKDBSecrets::secret(QKDBSecrets::kShareLinkPasswordService, account);
  if (!result.password && !QKUtil::IsEmpty(legacy)) {
    result.password = QKUtil::rc4EncryptPassword(legacy);
  }
  result.validDate = rows->back()[1];
  return result;
}

}  // namespace QKDBShareInfo
