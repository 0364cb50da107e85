#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "storage/QKDBHelper.h"

// The users that logged in, in UserLoginInfo of the app database. A row's
// `password` column holds a salted verifier (QKDBSecrets) that the offline
// check compares, never the password or a form of it that can be turned
// back; a guest, who has no password, has "(null)".
namespace QKDBUserLogin {

// A login's row; every field has an initializer, so designated
// initializers name only the fields they use. keepStoredPassword: a login
// that brought no password (a code, a resumed session) leaves the row's
// verifier as it is.
struct LoginRow {
  std::string userId{};
  std::string name{};
  std::optional<std::string> password{};
  std::string lastLoginTime{};
  std::string role{};
  bool keepStoredPassword = false;
};

// Writes the user's row at every login (insert or replace by user id), so
// that the stored name, verifier, time and role follow the latest login.
[[nodiscard]] bool recordLogin(const QKDBHelper& helper,
                               const LoginRow& row,
                               platform::Error* error = nullptr);

// Whether a row of that login name has a verifier the password matches.
// Rows of earlier versions are replaced first and never matched as they
// were.
[[nodiscard]] bool checkOfflineLogin(const QKDBHelper& helper,
                                     const std::string& name,
                                     const std::string& password);

// Earlier versions kept the password in a reversible form: each such row
// gets the verifier of the password it held, and the old text is wiped
// from the file. Answers the rows replaced; nothing when it failed.
[[nodiscard]] std::optional<int> replaceLegacyPasswords(const QKDBHelper& helper,
                                                        platform::Error* error = nullptr);

}  // namespace QKDBUserLogin
