/*
 * Fills an account record from a JSON dictionary through a table that pairs each member with its
 * key, then reads the nested domain object separately. Input that is not a dictionary leaves the
 * fields unset instead of failing, so the caller still gets a record.
 */
#include "account/session/AccountInfo.h"

#include <utility>

#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Json.h"

std::shared_ptr<AccountInfo> AccountInfo::initWithDataDic(const Json& dictionary) {
  auto account = std::make_shared<AccountInfo>();
  if (!dictionary.is_object()) return account;
  // Some members differ from their keys, such as timeCreate for "ctime", so the pairing is
  // explicit. A new plain text field needs its member in the header and one row here.
  const std::pair<std::optional<std::string> AccountInfo::*, const char*> fields[] = {
      {&AccountInfo::_id, "_id"},
      {&AccountInfo::complete_trial_task, "complete_trial_task"},
      {&AccountInfo::company, "company"},
      {&AccountInfo::contact, "contact"},
      {&AccountInfo::timeCreate, "ctime"},
      {&AccountInfo::default_user_quota, "default_user_quota"},
      {&AccountInfo::accountDescription, "description"},
      {&AccountInfo::description_en, "description_en"},
      {&AccountInfo::email, "email"},
      {&AccountInfo::timeExpire, "etime"},
      {&AccountInfo::industry, "industry"},
      {&AccountInfo::mobile, "mobile"},
      {&AccountInfo::timeModify, "mtime"},
      {&AccountInfo::name, "name"},
      {&AccountInfo::name_en, "name_en"},
      {&AccountInfo::phone, "phone"},
      {&AccountInfo::scale, "scale"},
      {&AccountInfo::status, "status"},
      {&AccountInfo::timeStart, "stime"},
      {&AccountInfo::type, "type"},
      {&AccountInfo::website, "website"},
  };
  for (const auto& [field, key] : fields) {
    (*account).*field = qk_stringValueForKey(dictionary, key, std::nullopt);
  }
  account->setDomain(dictionary);
  return account;
}

void AccountInfo::setDomain(const Json& dictionary) {
  if (!dictionary.is_object()) return;
  auto domain = dictionary.find("domain");
  if (domain == dictionary.end() || !domain->is_object()) return;
  // Once a domain object is found both levels are assigned, so a level missing from it replaces an
  // earlier value with none.
  first_level_domain = qk_stringValueForKey(*domain, "first_level", std::nullopt);
  second_level_domain = qk_stringValueForKey(*domain, "second_level", std::nullopt);
}
