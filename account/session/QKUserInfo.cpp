#include "account/session/QKUserInfo.h"

#include "foundation/values/QKDictionaryHelper.h"

std::shared_ptr<QKUserInfo> QKUserInfo::userInfoWithDictionary(const Json& dictionary) {
  auto user = std::make_shared<QKUserInfo>();
  if (!dictionary.is_object()) return user;
  user->email = qk_stringValueForKey(dictionary, "email", std::nullopt);
  user->mobile = qk_stringValueForKey(dictionary, "mobile", std::nullopt);
  user->ctime = qk_stringValueForKey(dictionary, "ctime", std::nullopt);
  user->localEditSwitch = qk_boolValueForKey(dictionary, "local_edit_switch");
  user->docsLimitEnable = qk_boolValueForKey(dictionary, "docs_limit_enable") ||
                          qk_boolValueForKey(dictionary, "docsLimitEnable");
  return user;
}
