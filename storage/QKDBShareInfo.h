#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "storage/QKDBHelper.h"

// The password and validity last chosen for a file's share link, per user
// and path, in ShareInfo of the app database. The table keeps the validity;
// the link password lives in the keychain, and `fileSharePass` stays empty.
namespace QKDBShareInfo {

struct Settings {
  std::optional<std::string> password;
  std::string validDate;
};

// Inserts or updates the row of the user and path; no password removes it.
[[nodiscard]] bool saveSettings(const QKDBHelper& helper,
                                const std::string& userId,
                                const std::string& filePath,
                                const std::optional<std::string>& password,
                                const std::string& validDate,
                                platform::Error* error = nullptr);

// Nothing without a row (or when it cannot be read). A row of an earlier
// version, whose `fileSharePass` holds the reversible form, has its
// password moved to the keychain and the column emptied.
[[nodiscard]] std::optional<Settings> settings(const QKDBHelper& helper,
                                               const std::string& userId,
                                               const std::string& filePath);

// Moves the link passwords that earlier versions kept in the table to the
// keychain and wipes them from the file. Answers the rows moved; nothing
// when the table cannot be read.
[[nodiscard]] std::optional<int> replaceLegacyPasswords(const QKDBHelper& helper);

// The keychain account of a user's link password for a path.
std::string secretAccount(const std::string& userId, const std::string& filePath);

}  // namespace QKDBShareInfo
