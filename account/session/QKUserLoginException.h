#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"

// Where and when the account was last signed in, as the server reports it
// after a login. A plain value of its owner: no locking.
class QKUserLoginException : public platform::Object {
  QK_OBJECT(QKUserLoginException)

 public:
  static constexpr const char* kLoginTimeFormat = "yyyy-MM-dd+HH:mm:ssZ";

  // "logintime"; none when missing or not in kLoginTimeFormat.
  std::optional<platform::NSDate> lastLoginDate;
  // "city".
  std::optional<std::string> lastLoginCity;

  // The report of a dictionary; any other value gives none.
  static std::shared_ptr<QKUserLoginException> exceptionWithDictionary(const Json& dictionary);
};
