// The switches of the preferences and the stored login's password.

#include "app/config/settings/QKSettingsStore.h"

#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "storage/QKDBSecrets.h"

namespace {

std::shared_ptr<platform::NSUserDefaults> defaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

// What an earlier version kept under the user default, obscured: text, or
// its UTF-8 bytes as data.
std::optional<std::string> legacyPassword() {
  std::optional<Json> stored = defaults()->objectForKey(QKSettingsStore::kLoginUserPasswordKey);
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
  return QKUserDefaults::qk_boolForKey(kWechatMiniProgramShareEnableKey, false);
}

void QKSettingsStore::setWechatMiniProgramShareEnable(bool enable) {
  QKUserDefaults::qk_setBool(enable, kWechatMiniProgramShareEnableKey);
}

bool QKSettingsStore::issetWechatMiniProgramShareMethodProduction() {
  return QKUserDefaults::qk_boolForKey(kWechatMiniProgramShareProductionKey, true);
}

void QKSettingsStore::setWechatMiniProgramShareMethodProduction(bool production) {
  QKUserDefaults::qk_setBool(production, kWechatMiniProgramShareProductionKey);
}

bool QKSettingsStore::isAopAnalysisManagerEnable() {
  return QKUserDefaults::qk_boolForKey(kAopAnalysisKey, false);
}

void QKSettingsStore::setAopAnalysisManagerEnable(bool enable) {
  QKUserDefaults::qk_setBool(enable, kAopAnalysisKey);
}

std::optional<std::string> QKSettingsStore::plainLoginUserPassword() {
  if (auto kept = QKDBSecrets::secret(kLoginUserPasswordService, kLoginUserPasswordKey))
    return kept;
  std::optional<std::string> legacy = legacyPassword();
  if (!legacy) return std::nullopt;
  defaults()->removeObjectForKey(kLoginUserPasswordKey);
  std::string password = QKUtil::rc4EncryptPassword(*legacy);
  if (password.empty()) return std::nullopt;
  setPlainLoginUserPassword(password);
  return password;
}

void QKSettingsStore::setPlainLoginUserPassword(const std::optional<std::string>& password) {
  defaults()->removeObjectForKey(kLoginUserPasswordKey);
  (void)QKDBSecrets::setSecret(kLoginUserPasswordService, kLoginUserPasswordKey, password);
}
