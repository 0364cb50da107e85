/*
 * Builds two small records from JSON dictionaries, leaving a field unset when its key is missing.
 */
#include "account/session/QKLegacyAccountRecords.h"

#include "foundation/values/QKDictionaryHelper.h"

std::shared_ptr<EmailResult> EmailResult::initWithAttributes(const Json& attributes) {
  auto result = std::make_shared<EmailResult>();
  if (!attributes.is_object()) return result;
  // The reply's "version" text lands in code; description is not read from the reply at all.
  result->code = qk_stringValueForKey(attributes, "version", std::nullopt);
  result->user = qk_stringValueForKey(attributes, "user", std::nullopt);
  return result;
}

// As with EmailResult, input that is not a dictionary gives a record with no field set, never a
// null pointer.
std::shared_ptr<LoginUser> LoginUser::initWithAttributes(const Json& attributes) {
  auto user = std::make_shared<LoginUser>();
  if (!attributes.is_object()) return user;
  user->_id = qk_stringValueForKey(attributes, "id", std::nullopt);
  user->name = qk_stringValueForKey(attributes, "name", std::nullopt);
  user->pass = qk_stringValueForKey(attributes, "pass", std::nullopt);
  user->guid = qk_stringValueForKey(attributes, "guid", std::nullopt);
  return user;
}
