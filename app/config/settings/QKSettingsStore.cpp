// The switches of the preferences and the stored login's password.

#include "app/config/settings/QKSettingsStore.h"

#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "storage/QKDBSecrets.h"

namespace {

// What an earlier version kept under the user default, obscured: text, or
// its UTF-8 bytes as data.
std::optional<std::string> legacyPassword(platform::NSUserDefaults& defaults) {
  // The two stored forms come out as the same still obscured string; a value of another kind
  // counts as no password.
  std::optional<Json> stored = defaults.objectForKey(QKSettingsStore::kLoginUserPasswordKey);
  if (!stored) return std::nullopt;
  if (stored->is_string()) return stored->get<std::string>();
  if (stored->is_binary()) {
    const auto& bytes = stored->get_binary();
    return std::string(bytes.begin(), bytes.end());
  }
  return std::nullopt;
}

}  // namespace

bool QKSettingsStore::isWechatMiniProgramShareEnable() {
  return QKUserDefaults::qk_boolForKey(kWechatMiniProgramShareEnableKey, false, suiteName_);
}

void QKSettingsStore::setWechatMiniProgramShareEnable(bool enable) {
  QKUserDefaults::qk_setBool(enable, kWechatMiniProgramShareEnableKey, suiteName_);
}

// The fallback here is true, unlike the other two switches, so an unset preference means
// production.
bool QKSettingsStore::issetWechatMiniProgramShareMethodProduction() {
  return QKUserDefaults::qk_boolForKey(kWechatMiniProgramShareProductionKey, true, suiteName_);
}

void QKSettingsStore::setWechatMiniProgramShareMethodProduction(bool production) {
  QKUserDefaults::qk_setBool(production, kWechatMiniProgramShareProductionKey, suiteName_);
}

bool QKSettingsStore::isAopAnalysisManagerEnable() {
  return QKUserDefaults::qk_boolForKey(kAopAnalysisKey, false, suiteName_);
}

void QKSettingsStore::setAopAnalysisManagerEnable(bool enable) {
  QKUserDefaults::qk_setBool(enable, kAopAnalysisKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::plainLoginUserPassword() {
  // A keychain value wins, and the older entry is then not even read.
  if (auto kept = QKDBSecrets::secret(kLoginUserPasswordService, kLoginUserPasswordKey))
    return kept;
  auto defaults = preferences();
  std::optional<std::string> legacy = legacyPassword(*defaults);
  if (!legacy) return std::nullopt;
  defaults->removeObjectForKey(kLoginUserPasswordKey);
  // RC4 is symmetric: the routine that obscures the password also turns the obscured text back
  // into the clear one. An empty result is treated as no stored password.
  std::string password = QKUtil::rc4EncryptPassword(*legacy);
  if (password.empty()) return std::nullopt;
  setPlainLoginUserPassword(password);
  return password;
}

void QKSettingsStore::setPlainLoginUserPassword(const std::optional<std::string>& password) {
  // The older entry goes on every write, removals included. Otherwise, once the keychain value was
  // removed, the next plainLoginUserPassword would find the old entry and bring that password
  // back.
  preferences()->removeObjectForKey(kLoginUserPasswordKey);
  (void)QKDBSecrets::setSecret(kLoginUserPasswordService, kLoginUserPasswordKey, password);
}
