// The entries other parts of the app keep in the preferences. Each is read
// and written with the call it always was, so the stored forms stay as they
// were.

#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

std::shared_ptr<platform::NSUserDefaults> entryDefaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

}  // namespace

std::optional<Json> QKSettingsStore::localEditMonitorFiles() {
  return QKUserDefaults::qk_arrayForKey(kLocalEditMonitorFilesKey);
}

void QKSettingsStore::setLocalEditMonitorFiles(const Json& files) {
  (void)QKUserDefaults::qk_setObject(files, kLocalEditMonitorFilesKey);
}

std::optional<std::string> QKSettingsStore::analysisBaseURL() {
  return entryDefaults()->stringForKey(kAnalysisBaseURLKey);
}

std::optional<std::string> QKSettingsStore::analyticsApplicationToken() {
  return entryDefaults()->stringForKey(kAnalyticsApplicationTokenKey);
}

std::optional<Json> QKSettingsStore::previewFloatInfo() {
  return QKUserDefaults::qk_dictionaryForKey(kPreviewFloatInfoKey);
}

void QKSettingsStore::setPreviewFloatInfo(const Json& info) {
  (void)QKUserDefaults::qk_setDictionary(info, kPreviewFloatInfoKey);
}

void QKSettingsStore::setOpenToDeliveryAddress(const std::string& address) {
  (void)QKUserDefaults::qk_setObject(Json(address), kOpenToDeliveryKey);
}

std::optional<Json> QKSettingsStore::pendingPushUnregistration() {
  return entryDefaults()->objectForKey(kPushUnregisterPendingKey);
}

void QKSettingsStore::setPendingPushUnregistration(const Json& registration) {
  (void)entryDefaults()->setObject(registration, kPushUnregisterPendingKey);
}

void QKSettingsStore::removePendingPushUnregistration() {
  entryDefaults()->removeObjectForKey(kPushUnregisterPendingKey);
}

std::optional<std::vector<uint8_t>> QKSettingsStore::deviceToken() {
  return entryDefaults()->dataForKey(kDeviceTokenKey);
}

void QKSettingsStore::setDeviceToken(const std::vector<uint8_t>& token) {
  auto defaults = entryDefaults();
  (void)defaults->setObject(Json::binary(token), kDeviceTokenKey);
  defaults->synchronize();
}

void QKSettingsStore::registerUserAgent(const std::string& agent) {
  entryDefaults()->registerDefaults(Json{{kUserAgentKey, agent}});
}

std::optional<Json> QKSettingsStore::fileEditInfo() {
  return entryDefaults()->objectForKey(kFileEditInfoKey);
}

std::optional<std::string> QKSettingsStore::customLaunchImageName() {
  return QKUserDefaults::qk_stringForKey(kCustomLaunchImageNameKey);
}

int64_t QKSettingsStore::privacyAgreementVersion() {
  return QKUserDefaults::qk_integerForKey(kPrivacyAgreementVersionKey);
}

void QKSettingsStore::setPrivacyAgreementVersion(int64_t version) {
  (void)QKUserDefaults::qk_setInteger(version, kPrivacyAgreementVersionKey);
}

std::optional<std::string> QKSettingsStore::pasteContent() {
  return QKUserDefaults::qk_stringForKey(kPasteContentKey);
}

void QKSettingsStore::setPasteContent(const std::string& link) {
  (void)QKUserDefaults::qk_setString(link, kPasteContentKey);
}

std::optional<std::string> QKSettingsStore::trustedCertificateFile() {
  return entryDefaults()->stringForKey(kTrustedCertificateFileKey);
}

void QKSettingsStore::setTrustedCertificateFile(const std::string& file) {
  auto defaults = entryDefaults();
  (void)defaults->setObject(Json(file), kTrustedCertificateFileKey);
  defaults->synchronize();
}

std::optional<Json> QKSettingsStore::loginMoreConfigs() {
  return entryDefaults()->arrayForKey(kLoginMoreConfigsKey);
}

void QKSettingsStore::setLoginMoreConfigs(const std::optional<Json>& configs) {
  if (!configs) return entryDefaults()->removeObjectForKey(kLoginMoreConfigsKey);
  (void)entryDefaults()->setObject(*configs, kLoginMoreConfigsKey);
}

std::optional<std::vector<uint8_t>> QKSettingsStore::lastLoginUserData() {
  return entryDefaults()->dataForKey(kLastLoginUserKey);
}

void QKSettingsStore::setLastLoginUserData(const std::optional<std::vector<uint8_t>>& data) {
  if (!data) return entryDefaults()->removeObjectForKey(kLastLoginUserKey);
  (void)entryDefaults()->setObject(Json::binary(*data), kLastLoginUserKey);
}

bool QKSettingsStore::hasFirstLoginMark(const std::string& key) {
  return QKUserDefaults::qk_objectForKey(key).has_value();
}

void QKSettingsStore::setFirstLoginMark(const std::string& key) {
  (void)QKUserDefaults::qk_setBool(true, key);
}

std::optional<Json> QKSettingsStore::countDownDeadline(const std::string& key) {
  return QKUserDefaults::qk_objectForKey(key);
}

void QKSettingsStore::setCountDownDeadline(const std::optional<double>& deadline,
                                           const std::string& key) {
  if (!deadline) {
    (void)QKUserDefaults::qk_removeObjectForKey(key);
    return;
  }
  (void)QKUserDefaults::qk_setObject(Json(*deadline), key);
}

bool QKSettingsStore::isCustomUser() {
  auto value = entryDefaults()->objectForKey(kIsCustomUserKey);
  return value && value->is_string() && value->get<std::string>() == "1";
}

bool QKSettingsStore::isDomainLogin() {
  return QKUserDefaults::qk_boolForKey(kDomainLoginKey, false);
}

std::optional<std::string> QKSettingsStore::domainTimeSid() {
  return QKUserDefaults::qk_stringForKey(kDomainTimeSidKey);
}

void QKSettingsStore::removeDomainLogin() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, kDomainLoginKey);
  (void)QKUserDefaults::qk_setObject(std::nullopt, kDomainTimeSidKey);
}

void QKSettingsStore::synchronize() {
  entryDefaults()->synchronize();
}

std::optional<std::string> QKSettingsStore::lastUserName() {
  return QKUserDefaults::qk_stringForKey(kLastUserNameKey);
}

std::optional<std::string> QKSettingsStore::lastUserId() {
  return QKUserDefaults::qk_stringForKey(kLastUserIdKey);
}

void QKSettingsStore::setLastUser(const std::optional<std::string>& userId,
                                  const std::optional<std::string>& userName) {
  (void)QKUserDefaults::qk_setString(userId, kLastUserIdKey);
  (void)QKUserDefaults::qk_setString(userName, kLastUserNameKey);
}

std::optional<std::string> QKSettingsStore::lastUserRole() {
  return QKUserDefaults::qk_stringForKey(kLastUserRoleKey);
}

void QKSettingsStore::setLastUserRole(const std::optional<std::string>& role) {
  (void)QKUserDefaults::qk_setString(role, kLastUserRoleKey);
}

bool QKSettingsStore::isLastUserPersonalSpaceDisabled() {
  return QKUserDefaults::qk_boolForKey(kLastUserDisablePersonalSpaceKey);
}

void QKSettingsStore::setLastUserPersonalSpaceDisabled(bool disabled) {
  (void)QKUserDefaults::qk_setBool(disabled, kLastUserDisablePersonalSpaceKey);
}

void QKSettingsStore::setAppOfflineCheck(bool check) {
  (void)QKUserDefaults::qk_setBool(check, kAppOfflineCheckKey);
}

std::optional<std::string> QKSettingsStore::ssoCorpSecret() {
  return entryDefaults()->stringForKey(kSSOCorpSecretKey);
}

void QKSettingsStore::setDomainLogin(bool domainLogin, const std::string& domainTimeSid) {
  auto defaults = entryDefaults();
  (void)defaults->setBool(domainLogin, kDomainLoginKey);
  (void)defaults->setObject(Json(domainTimeSid), kDomainTimeSidKey);
}

void QKSettingsStore::removeMirroredCsrfString() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, kMirroredCsrfStringKey);
}

void QKSettingsStore::removeMirroredSession() {
  auto defaults = entryDefaults();
  for (const char* key : {kAutoLoginSessionKey, kMirroredCsrfStringKey, kMirroredSessionIdKey,
                          kMirroredOfflineSessionIdKey, kLoginUserPasswordKey}) {
    defaults->removeObjectForKey(key);
  }
}
