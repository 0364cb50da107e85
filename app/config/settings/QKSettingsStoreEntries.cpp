// The entries other parts of the app keep in the preferences. Each is read
// and written with the call it always was, so the stored forms stay as they
// were.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"

QKSettingsStore::QKSettingsStore(std::optional<std::string> suiteName)
    : suiteName_(std::move(suiteName)) {}

namespace {

// The store behind shared(), never freed: it is read up to the very end.
struct SharedStore {
  std::mutex lock;
  QKSettingsStore* store = nullptr;
};

SharedStore& sharedStore() {
  static SharedStore* shared = new SharedStore;
  return *shared;
}

}  // namespace

QKSettingsStore& QKSettingsStore::shared() {
  SharedStore& shared = sharedStore();
  std::lock_guard lock(shared.lock);
  if (!shared.store) shared.store = new QKSettingsStore;
  return *shared.store;
}

QKSettingsStore& QKSettingsStore::installShared(std::unique_ptr<QKSettingsStore> store) {
  SharedStore& shared = sharedStore();
  std::lock_guard lock(shared.lock);
  if (!shared.store) shared.store = store ? store.release() : new QKSettingsStore;
  return *shared.store;
}

// Looked up at each call: the standard preferences are made again when a
// run chooses its home, and by tests.
std::shared_ptr<platform::NSUserDefaults> QKSettingsStore::preferences() const {
  if (!suiteName_) return platform::NSUserDefaults::standardUserDefaults();
  return platform::NSUserDefaults::initWithSuiteName(suiteName_);
}

std::optional<Json> QKSettingsStore::localEditMonitorFiles() {
  return QKUserDefaults::qk_arrayForKeyWithSuiteName(kLocalEditMonitorFilesKey, suiteName_);
}

void QKSettingsStore::setLocalEditMonitorFiles(const Json& files) {
  (void)QKUserDefaults::qk_setObject(files, kLocalEditMonitorFilesKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::analysisBaseURL() {
  return preferences()->stringForKey(kAnalysisBaseURLKey);
}

std::optional<std::string> QKSettingsStore::analyticsApplicationToken() {
  return preferences()->stringForKey(kAnalyticsApplicationTokenKey);
}

void QKSettingsStore::setAnalyticsCollectorAddress(const std::string& address) {
  (void)QKUserDefaults::qk_setObject(Json(address), kAnalyticsCollectorKey, suiteName_);
}

std::optional<Json> QKSettingsStore::previewFloatInfo() {
  return QKUserDefaults::qk_dictionaryForKeyWithSuiteName(kPreviewFloatInfoKey, suiteName_);
}

void QKSettingsStore::setPreviewFloatInfo(const Json& info) {
  (void)QKUserDefaults::qk_setDictionary(info, kPreviewFloatInfoKey, suiteName_);
}

void QKSettingsStore::setOpenToDeliveryAddress(const std::string& address) {
  (void)QKUserDefaults::qk_setObject(Json(address), kOpenToDeliveryKey, suiteName_);
}

std::optional<Json> QKSettingsStore::pendingPushUnregistration() {
  return preferences()->objectForKey(kPushUnregisterPendingKey);
}

void QKSettingsStore::setPendingPushUnregistration(const Json& registration) {
  (void)preferences()->setObject(registration, kPushUnregisterPendingKey);
}

void QKSettingsStore::removePendingPushUnregistration() {
  preferences()->removeObjectForKey(kPushUnregisterPendingKey);
}

std::optional<std::vector<uint8_t>> QKSettingsStore::deviceToken() {
  return preferences()->dataForKey(kDeviceTokenKey);
}

void QKSettingsStore::setDeviceToken(const std::vector<uint8_t>& token) {
  auto defaults = preferences();
  (void)defaults->setObject(Json::binary(token), kDeviceTokenKey);
  defaults->synchronize();
}

void QKSettingsStore::registerUserAgent(const std::string& agent) {
  preferences()->registerDefaults(Json{{kUserAgentKey, agent}});
}

std::optional<Json> QKSettingsStore::fileEditInfo() {
  return preferences()->objectForKey(kFileEditInfoKey);
}

std::optional<std::string> QKSettingsStore::customLaunchImageName() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kCustomLaunchImageNameKey, suiteName_);
}

int64_t QKSettingsStore::privacyAgreementVersion() {
  return QKUserDefaults::qk_integerForKeyWithSuiteName(kPrivacyAgreementVersionKey, suiteName_);
}

void QKSettingsStore::setPrivacyAgreementVersion(int64_t version) {
  (void)QKUserDefaults::qk_setInteger(version, kPrivacyAgreementVersionKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::pasteContent() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kPasteContentKey, suiteName_);
}

void QKSettingsStore::setPasteContent(const std::string& link) {
  (void)QKUserDefaults::qk_setString(link, kPasteContentKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::trustedCertificateFile() {
  return preferences()->stringForKey(kTrustedCertificateFileKey);
}

void QKSettingsStore::setTrustedCertificateFile(const std::string& file) {
  auto defaults = preferences();
  (void)defaults->setObject(Json(file), kTrustedCertificateFileKey);
  defaults->synchronize();
}

std::optional<Json> QKSettingsStore::loginMoreConfigs() {
  return preferences()->arrayForKey(kLoginMoreConfigsKey);
}

void QKSettingsStore::setLoginMoreConfigs(const std::optional<Json>& configs) {
  if (!configs) return preferences()->removeObjectForKey(kLoginMoreConfigsKey);
  (void)preferences()->setObject(*configs, kLoginMoreConfigsKey);
}

std::optional<std::vector<uint8_t>> QKSettingsStore::lastLoginUserData() {
  return preferences()->dataForKey(kLastLoginUserKey);
}

void QKSettingsStore::setLastLoginUserData(const std::optional<std::vector<uint8_t>>& data) {
  if (!data) return preferences()->removeObjectForKey(kLastLoginUserKey);
  (void)preferences()->setObject(Json::binary(*data), kLastLoginUserKey);
}

bool QKSettingsStore::hasFirstLoginMark(const std::string& key) {
  return QKUserDefaults::qk_objectForKeyWithSuiteName(key, suiteName_).has_value();
}

void QKSettingsStore::setFirstLoginMark(const std::string& key) {
  (void)QKUserDefaults::qk_setBool(true, key, suiteName_);
}

std::optional<Json> QKSettingsStore::countDownDeadline(const std::string& key) {
  return QKUserDefaults::qk_objectForKeyWithSuiteName(key, suiteName_);
}

void QKSettingsStore::setCountDownDeadline(const std::optional<double>& deadline,
                                           const std::string& key) {
  if (!deadline) {
    (void)QKUserDefaults::qk_removeObjectForKey(key, suiteName_);
    return;
  }
  (void)QKUserDefaults::qk_setObject(Json(*deadline), key, suiteName_);
}

bool QKSettingsStore::isCustomUser() {
  auto value = preferences()->objectForKey(kIsCustomUserKey);
  return value && value->is_string() && value->get<std::string>() == "1";
}

bool QKSettingsStore::isDomainLogin() {
  return QKUserDefaults::qk_boolForKey(kDomainLoginKey, false, suiteName_);
}

std::optional<std::string> QKSettingsStore::domainTimeSid() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kDomainTimeSidKey, suiteName_);
}

void QKSettingsStore::removeDomainLogin() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, kDomainLoginKey, suiteName_);
  (void)QKUserDefaults::qk_setObject(std::nullopt, kDomainTimeSidKey, suiteName_);
}

void QKSettingsStore::synchronize() {
  preferences()->synchronize();
}

std::optional<std::string> QKSettingsStore::lastUserName() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kLastUserNameKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::lastUserId() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kLastUserIdKey, suiteName_);
}

void QKSettingsStore::setLastUser(const std::optional<std::string>& userId,
                                  const std::optional<std::string>& userName) {
  (void)QKUserDefaults::qk_setString(userId, kLastUserIdKey, suiteName_);
  (void)QKUserDefaults::qk_setString(userName, kLastUserNameKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::lastUserRole() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kLastUserRoleKey, suiteName_);
}

void QKSettingsStore::setLastUserRole(const std::optional<std::string>& role) {
  (void)QKUserDefaults::qk_setString(role, kLastUserRoleKey, suiteName_);
}

bool QKSettingsStore::isLastUserPersonalSpaceDisabled() {
  return QKUserDefaults::qk_boolForKeyWithSuiteName(kLastUserDisablePersonalSpaceKey, suiteName_);
}

void QKSettingsStore::setLastUserPersonalSpaceDisabled(bool disabled) {
  (void)QKUserDefaults::qk_setBool(disabled, kLastUserDisablePersonalSpaceKey, suiteName_);
}

void QKSettingsStore::setAppOfflineCheck(bool check) {
  (void)QKUserDefaults::qk_setBool(check, kAppOfflineCheckKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::ssoCorpSecret() {
  return preferences()->stringForKey(kSSOCorpSecretKey);
}

void QKSettingsStore::setDomainLogin(bool domainLogin, const std::string& domainTimeSid) {
  auto defaults = preferences();
  (void)defaults->setBool(domainLogin, kDomainLoginKey);
  (void)defaults->setObject(Json(domainTimeSid), kDomainTimeSidKey);
}

void QKSettingsStore::removeMirroredCsrfString() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, kMirroredCsrfStringKey, suiteName_);
}

void QKSettingsStore::removeMirroredSession() {
  auto defaults = preferences();
  for (const char* key : {kAutoLoginSessionKey, kMirroredCsrfStringKey, kMirroredSessionIdKey,
                          kMirroredOfflineSessionIdKey, kLoginUserPasswordKey}) {
    defaults->removeObjectForKey(key);
  }
}
