/*
 * Turns the app's user into the client's record, copying id and name as they are and adding an
 * extra only if it has text.
 */
#include "app/debug/QKSentryUser.h"

#include "foundation/values/QKStringHelper.h"

platform::CrashReportUser QKSentryUser::qks_toSentryUser() const {
  platform::CrashReportUser record;
  record.userId = userId;
  record.username = userName;
  const std::pair<const char*, const std::optional<std::string>*> extras[] = {
      {"createName", &createrName}, {"size", &size}, {"quota", &quota}, {"role", &role},
      {"accountId", &accountId},
  };
  for (const auto& [key, value] : extras) {
    // The check must come first: an unset value counts as empty, and dereferencing it would be
    // undefined.
    if (!qk_isEmptyWithString(*value)) record.extra[key] = **value;
  }
  return record;
}
