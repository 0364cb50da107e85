/*
 * Builds the session's user from a user-information reply, giving up before the other keys are
 * read unless the reply is an object with a non-empty "user_id".
 */
#include "server/api/QKPrivateSessionUser.h"

#include "foundation/values/QKDictionaryHelper.h"

std::optional<QKPrivateSessionUser> QKPrivateSessionUser::fromReply(
    const std::optional<Json>& userInfo) {
  if (!userInfo || !userInfo->is_object()) return std::nullopt;
  QKPrivateSessionUser user;
  user.uid = qk_stringValueForKey(*userInfo, "user_id");
  if (user.uid.empty()) return std::nullopt;
  user.accountId = qk_stringValueForKey(*userInfo, "account_id");
  user.userName = qk_stringValueForKey(*userInfo, "user_name");
  user.role = qk_stringValueForKey(*userInfo, "role");
  user.used = qk_stringValueForKey(*userInfo, "used");
  user.quota = qk_stringValueForKey(*userInfo, "quota");
  user.color = qk_stringValueForKey(*userInfo, "color");
  // "profile_color" counts only when "color" gives an empty text; with both present, "color" wins.
  if (user.color.empty()) user.color = qk_stringValueForKey(*userInfo, "profile_color");
  user.localEditSwitch = qk_boolValueForKey(*userInfo, "local_edit_switch");
  // Either spelling being true is enough: a false "docs_limit_enable" does not cancel a true
  // "docsLimitEnable".
  user.docsLimitEnable = qk_boolValueForKey(*userInfo, "docs_limit_enable") ||
                         qk_boolValueForKey(*userInfo, "docsLimitEnable");
  user.selfSpaceEnable = qk_boolValueForKey(*userInfo, "use_local_quota");
  return user;
}
