// The stored login of the preferences: who signed in last and how, and the
// enterprise's login server.

#include <optional>
#include <string>

#include "app/config/QKCustomConfig.h"
#include "app/config/QKCustomManager.h"
#include "app/framework/QKMEdition.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"

namespace {

// Answered by loginType() when no type is stored. Since it is not 1, a missing type does not stop
// automatic login in the public edition.
constexpr long kDefaultLoginType = 3;

// The deployment's customisation (a default one before it is read).
const QKCustomConfig& customConfig() {
  // Static, so the returned reference stays valid after the function ends.
  static const QKCustomConfig none;
  const auto& config = QKCustomManager::manager().customConfig();
  return config ? *config : none;
}

// A missing text and an empty one both count as not stored.
bool isStored(const std::optional<std::string>& text) { return !qk_isEmptyWithString(text); }

}  // namespace

std::optional<std::string> QKSetting::loginUserName() {
  return QKUserDefaults::qk_stringForKey(kLoginUserNameKey);
}

void QKSetting::setLoginUserName(const std::optional<std::string>& name) {
  (void)QKUserDefaults::qk_setString(name, kLoginUserNameKey);
}

void QKSetting::removeLoginUserName() { (void)QKUserDefaults::qk_setObject(std::nullopt, kLoginUserNameKey); }

// The facade keeps the password, and moves an earlier version's; here it
// is handed out in the obscured form the preferences always used.
std::string QKSetting::loginUserPassword() {
  // A missing password becomes "", which is what the automatic login checks below test for.
  std::optional<std::string> password = QKNetWork::loginUserPassword();
  return password ? QKUtil::rc4EncryptPassword(*password) : "";
}

// Expects the obscured form that loginUserPassword() hands out, not the plain text, and puts it
// through the same transformation before the facade stores it. A missing or empty value clears the
// stored password, which is how removeLoginUserPassword() works.
void QKSetting::setLoginUserPassword(const std::optional<std::string>& obscuredPassword) {
  QKNetWork::setLoginUserPassword(isStored(obscuredPassword)
                                      ? std::optional<std::string>(
                                            QKUtil::rc4EncryptPassword(*obscuredPassword))
                                      : std::nullopt);
}

void QKSetting::removeLoginUserPassword() { setLoginUserPassword(std::nullopt); }

std::optional<std::string> QKSetting::loginUserId() {
  return QKUserDefaults::qk_stringForKey(kLoginUserIdKey);
}

void QKSetting::setLoginUserId(const std::optional<std::string>& userId) {
  (void)QKUserDefaults::qk_setString(userId, kLoginUserIdKey);
}

void QKSetting::removeLoginUserId() { (void)QKUserDefaults::qk_setObject(std::nullopt, kLoginUserIdKey); }

std::optional<std::string> QKSetting::loginUserRole() {
  return QKUserDefaults::qk_stringForKey(kLoginUserRoleKey);
}

void QKSetting::setLoginUserRole(const std::optional<std::string>& role) {
  (void)QKUserDefaults::qk_setString(role, kLoginUserRoleKey);
}

void QKSetting::removeLoginUserRole() { (void)QKUserDefaults::qk_setObject(std::nullopt, kLoginUserRoleKey); }

long QKSetting::loginType() {
  // Presence is tested first so that a stored 0 is kept apart from no entry: the former returns 0,
  // the latter 3.
  if (!QKUserDefaults::qk_objectForKey(kLoginTypeKey)) return kDefaultLoginType;
  return static_cast<long>(QKUserDefaults::qk_integerForKey(kLoginTypeKey));
}

void QKSetting::setLoginType(long loginType) { (void)QKUserDefaults::qk_setInteger(loginType, kLoginTypeKey); }

void QKSetting::removeLoginType() { (void)QKUserDefaults::qk_setObject(std::nullopt, kLoginTypeKey); }

bool QKSetting::canAutoLogin() {
  // Answers false when the edition call yields no value.
  return qkm_callEdition(&canAutoLoginVersionPrivate, &canAutoLoginVersionPublic).value_or(false);
}

bool QKSetting::canAutoLoginVersionPrivate() {
  // The private edition also needs a stored role and ignores the login type. With a name and
  // password but no role or type stored, this is false while the public variant is true, because
  // the type then defaults to 3.
  return isStored(loginUserName()) && !loginUserPassword().empty() && isStored(loginUserRole());
}

bool QKSetting::canAutoLoginVersionPublic() {
  // Login type 1 rules out automatic login here, whatever else is stored.
  return loginType() != 1 && isStored(loginUserName()) && !loginUserPassword().empty();
}

bool QKSetting::settingEnterpriseAuthenticated() {
  // A stored switch wins; the deployment's customisation supplies the value until there is one.
  return QKUserDefaults::qk_boolForKey(
      kEnterpriseAuthenticatedKey, customConfig().isEnterpriseAuthenticatedEnable());
}

std::string QKSetting::settingEnterpriseCode() {
  std::optional<std::string> stored = QKUserDefaults::qk_stringForKey(kEnterpriseCodeKey);
  // A stored empty text counts as stored and hides the customised code. As the setter writes ""
  // for a missing code, setting nothing makes this return "" and does not bring the deployment's
  // code back. The login server address below follows the same rule.
  if (stored) return *stored;
  return customConfig().enterpriseCode().value_or("");
}

void QKSetting::setSettingEnterpriseCode(const std::optional<std::string>& code) {
  (void)QKUserDefaults::qk_setString(code.value_or(""), kEnterpriseCodeKey);
}

std::string QKSetting::settingEnterpriseAuthenticateServerAddress() {
  std::optional<std::string> stored =
      QKUserDefaults::qk_stringForKey(kEnterpriseAuthenticateServerAddressKey);
  if (stored) return *stored;
  return customConfig().enterpriseAuthenticateServerAddress().value_or("");
}

void QKSetting::setSettingEnterpriseAuthenticateServerAddress(
    const std::optional<std::string>& address) {
  (void)QKUserDefaults::qk_setString(address.value_or(""), kEnterpriseAuthenticateServerAddressKey);
}
