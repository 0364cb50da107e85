// The stored login of the preferences: who signed in last and how, and the
// enterprise's login server.

#include <optional>
#include <string>

#include "app/config/QKCustomConfig.h"
#include "app/config/QKCustomManager.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMEdition.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

constexpr long kDefaultLoginType = 3;

// The deployment's customisation (a default one before it is read).
const QKCustomConfig& customConfig() {
  static const QKCustomConfig none;
  const auto& config = QKCustomManager::manager().customConfig();
  return config ? *config : none;
}

bool isStored(const std::optional<std::string>& text) {
  return !qk_isEmptyWithString(text);
}

}  // namespace

std::optional<std::string> QKSettingsStore::loginUserName() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kLoginUserNameKey, suiteName_);
}

void QKSettingsStore::setLoginUserName(const std::optional<std::string>& name) {
  (void)QKUserDefaults::qk_setString(name, kLoginUserNameKey, suiteName_);
}

void QKSettingsStore::removeLoginUserName() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, kLoginUserNameKey, suiteName_);
}

// Kept in the clear in the keychain; handed out here in the obscured form
// the preferences always used.
std::string QKSettingsStore::loginUserPassword() {
  std::optional<std::string> password = plainLoginUserPassword();
  return password ? QKUtil::rc4EncryptPassword(*password) : "";
}

void QKSettingsStore::setLoginUserPassword(const std::optional<std::string>& obscuredPassword) {
  setPlainLoginUserPassword(
      isStored(obscuredPassword)
          ? std::optional<std::string>(QKUtil::rc4EncryptPassword(*obscuredPassword))
          : std::nullopt);
}

void QKSettingsStore::removeLoginUserPassword() {
  setLoginUserPassword(std::nullopt);
}

std::optional<std::string> QKSettingsStore::loginUserId() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kLoginUserIdKey, suiteName_);
}

void QKSettingsStore::setLoginUserId(const std::optional<std::string>& userId) {
  (void)QKUserDefaults::qk_setString(userId, kLoginUserIdKey, suiteName_);
}

void QKSettingsStore::removeLoginUserId() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, kLoginUserIdKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::loginUserRole() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kLoginUserRoleKey, suiteName_);
}

void QKSettingsStore::setLoginUserRole(const std::optional<std::string>& role) {
  (void)QKUserDefaults::qk_setString(role, kLoginUserRoleKey, suiteName_);
}

void QKSettingsStore::removeLoginUserRole() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, kLoginUserRoleKey, suiteName_);
}

long QKSettingsStore::loginType() {
  if (!QKUserDefaults::qk_objectForKeyWithSuiteName(kLoginTypeKey, suiteName_))
    return kDefaultLoginType;
  return static_cast<long>(
      QKUserDefaults::qk_integerForKeyWithSuiteName(kLoginTypeKey, suiteName_));
}

void QKSettingsStore::setLoginType(long loginType) {
  (void)QKUserDefaults::qk_setInteger(loginType, kLoginTypeKey, suiteName_);
}

void QKSettingsStore::removeLoginType() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, kLoginTypeKey, suiteName_);
}

void QKSettingsStore::removeStoredLogin() {
  removeLoginUserName();
  removeLoginUserPassword();
  removeLoginUserId();
  removeLoginUserRole();
  removeLoginType();
}

// The twins as the edition dispatch calls them.
static bool canAutoLoginOfPrivate(QKSettingsStore& store) {
  return store.canAutoLoginVersionPrivate();
}
static bool canAutoLoginOfPublic(QKSettingsStore& store) {
  return store.canAutoLoginVersionPublic();
}

bool QKSettingsStore::canAutoLogin() {
  return qkm_callEdition(&canAutoLoginOfPrivate, &canAutoLoginOfPublic, *this).value_or(false);
}

bool QKSettingsStore::canAutoLoginVersionPrivate() {
  return isStored(loginUserName()) && !loginUserPassword().empty() && isStored(loginUserRole());
}

bool QKSettingsStore::canAutoLoginVersionPublic() {
  return loginType() != 1 && isStored(loginUserName()) && !loginUserPassword().empty();
}

bool QKSettingsStore::settingEnterpriseAuthenticated() {
  return QKUserDefaults::qk_boolForKey(
      kEnterpriseAuthenticatedKey, customConfig().isEnterpriseAuthenticatedEnable(), suiteName_);
}

std::string QKSettingsStore::settingEnterpriseCode() {
  std::optional<std::string> stored =
      QKUserDefaults::qk_stringForKeyWithSuiteName(kEnterpriseCodeKey, suiteName_);
  if (stored) return *stored;
  return customConfig().enterpriseCode().value_or("");
}

void QKSettingsStore::setSettingEnterpriseCode(const std::optional<std::string>& code) {
  (void)QKUserDefaults::qk_setString(code.value_or(""), kEnterpriseCodeKey, suiteName_);
}

std::string QKSettingsStore::settingEnterpriseAuthenticateServerAddress() {
  std::optional<std::string> stored = QKUserDefaults::qk_stringForKeyWithSuiteName(
      kEnterpriseAuthenticateServerAddressKey, suiteName_);
  if (stored) return *stored;
  return customConfig().enterpriseAuthenticateServerAddress().value_or("");
}

void QKSettingsStore::setSettingEnterpriseAuthenticateServerAddress(
    const std::optional<std::string>& address) {
  (void)QKUserDefaults::qk_setString(address.value_or(""), kEnterpriseAuthenticateServerAddressKey,
                                     suiteName_);
}
