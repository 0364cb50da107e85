#include "account/session/QKUserInfo.h"

#include "foundation/values/QKDictionaryHelper.h"

std::shared_ptr<QKUserInfo> QKUserInfo::userInfoWithDictionary(const Json& dictionary) {
  auto user = std::make_shared<QKUserInfo>();
  if (!dictionary.is_object()) return user;
  auto text = [&](const char* key) { return qk_stringValueForKey(dictionary, key, std::nullopt); };
  user->accountId = text("account_id");
  user->quota = text("quota");
  user->uid = text("user_id");
  user->role = text("role");
  user->used = text("used");
  user->userName = text("user_name");
  user->userSlug = text("user_slug");
  user->profile_color = text("profile_color");
  user->second_auth = text("second_auth");
  user->second_auth_type = text("second_auth_type");
  user->needAuth = text("need_auth");
  user->sessionId = text("X-VANTOR-SESS-ID");
  user->email = qk_stringValueForKey(dictionary, "email", std::nullopt);
  user->mobile = qk_stringValueForKey(dictionary, "mobile", std::nullopt);
  user->ctime = qk_stringValueForKey(dictionary, "ctime", std::nullopt);
  user->localEditSwitch = qk_boolValueForKey(dictionary, "local_edit_switch");
  user->docsLimitEnable = qk_boolValueForKey(dictionary, "docs_limit_enable") ||
                          qk_boolValueForKey(dictionary, "docsLimitEnable");
  return user;
}

bool QKUserInfo::needsAuth() const {
  return needAuth && (*needAuth == "true" || *needAuth == "1" || *needAuth == "YES");
}
