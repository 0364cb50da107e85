#include "account/session/QKUserInfo.h"

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"

namespace {

using Text = std::optional<std::string> QKUserInfo::*;

struct Mapped {
  const char* key;
  Text field;
};

constexpr Mapped kShared[] = {
    {"account_id", &QKUserInfo::accountId},
    {"ctime", &QKUserInfo::ctime},
    {"email", &QKUserInfo::email},
    {"email_chk", &QKUserInfo::emailChk},
    {"location", &QKUserInfo::location},
    {"mobile", &QKUserInfo::mobile},
    {"mobile_chk", &QKUserInfo::mobileChk},
    {"password_changeable", &QKUserInfo::passwordChangeable},
    {"photo", &QKUserInfo::photo},
    {"quota", &QKUserInfo::quota},
    {"status", &QKUserInfo::status},
    {"user_id", &QKUserInfo::uid},
    {"role", &QKUserInfo::role},
    {"used", &QKUserInfo::used},
    {"user_name", &QKUserInfo::userName},
    {"user_slug", &QKUserInfo::userSlug},
    {"host", &QKUserInfo::host},
    // The facade's session set-up reads these in both editions.
    {"X-VANTOR-SESS-ID", &QKUserInfo::sessionId},
    {"need_auth", &QKUserInfo::needAuth},
};

constexpr Mapped kPublic[] = {
    {"second_auth", &QKUserInfo::second_auth},
    {"second_auth_type", &QKUserInfo::second_auth_type},
    {"profile_color", &QKUserInfo::profile_color},
    {"X-VANTOR-TFA-ID", &QKUserInfo::tfaId},
    {"is_private_dc", &QKUserInfo::is_private_dc},
};

constexpr Mapped kPrivate[] = {
    {"color", &QKUserInfo::color},
    {"use_local_quota", &QKUserInfo::selfSpaceEnable},
};

template <size_t N>
void map(QKUserInfo& user, const Json& dictionary, const Mapped (&table)[N]) {
  for (const Mapped& entry : table) {
    user.*entry.field = qk_stringValueForKey(dictionary, entry.key, std::nullopt);
  }
}

}  // namespace

std::shared_ptr<QKUserInfo> QKUserInfo::userInfoWithDictionary(const Json& dictionary) {
  auto user = std::make_shared<QKUserInfo>();
  if (!dictionary.is_object()) return user;
  map(*user, dictionary, kShared);
  user->localEditSwitch = qk_boolValueForKey(dictionary, "local_edit_switch");
  user->docsLimitEnable = qk_boolValueForKey(dictionary, "docs_limit_enable") ||
                          qk_boolValueForKey(dictionary, "docsLimitEnable");
  const QKMEdition edition = qkm_edition();
  if (edition != QKMEdition::VersionPrivate) {
    map(*user, dictionary, kPublic);
    user->isTeamAdmin = qk_boolValueForKey(dictionary, "team_admin");
  }
  if (edition != QKMEdition::VersionPublic) {
    map(*user, dictionary, kPrivate);
  }
  return user;
}

bool QKUserInfo::needsAuth() const {
  return needAuth && qk_boolValue(*needAuth);
}
