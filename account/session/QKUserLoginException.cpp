#include "account/session/QKUserLoginException.h"

#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Json.h"

std::shared_ptr<QKUserLoginException> QKUserLoginException::exceptionWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto exception = std::make_shared<QKUserLoginException>();
  exception->lastLoginCity = qk_stringValueForKey(dictionary, "city", std::nullopt);
  if (auto time = qk_stringValueForKey(dictionary, "logintime", std::nullopt)) {
    exception->lastLoginDate = qk_dateWithString(*time, kLoginTimeFormat);
  }
  return exception;
}
