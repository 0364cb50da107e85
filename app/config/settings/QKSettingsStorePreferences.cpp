// The preferences of the settings store: switches, the enterprise's single
// sign-on, share-link validity, search history and the file lists' order.

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMEdition.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "transport/QKDomainHelper.h"
#include "transport/QKSession.h"

namespace {

constexpr const char* kOrderNames[] = {"name", "mtime", "size"};
constexpr const char* kDefaultOrderName = "mtime";
constexpr const char* kAscending = "asc";
constexpr const char* kDescending = "desc";
// Where the public edition starts when no address is stored.
constexpr const char* kPublicConsoleAddress = "https://www.vantorhalvex.com";

bool isEmpty(const std::optional<std::string>& text) {
  return qk_isEmptyWithString(text);
}

using SuiteName = QKUserDefaults::SuiteName;

bool boolOrNo(const char* key, const SuiteName& suiteName) {
  return QKUserDefaults::qk_boolForKeyWithSuiteName(key, suiteName);
}

void removeEntry(const std::string& key, const SuiteName& suiteName) {
  (void)QKUserDefaults::qk_setObject(std::nullopt, key, suiteName);
}

// The texts the setters of these entries take store "" for none.
void storeTextOrEmpty(const std::optional<std::string>& text,
                      const char* key,
                      const SuiteName& suiteName) {
  (void)QKUserDefaults::qk_setString(text.value_or(""), key, suiteName);
}

std::string keychainService() {
  auto bundle = platform::NSBundle::mainBundle();
  return bundle ? bundle->bundleIdentifier().value_or("") : "";
}

std::optional<std::string> keychainText(const char* key) {
  auto data = platform::Keychain::defaultKeychain()->itemData(keychainService(), key);
  if (!data) return std::nullopt;
  return qk_toUTF8String(*data);
}

void setKeychainText(const std::optional<std::string>& text, const char* key) {
  auto keychain = platform::Keychain::defaultKeychain();
  if (text) {
    (void)keychain->setItem(keychainService(), key,
                            std::vector<uint8_t>(text->begin(), text->end()));
  } else {
    (void)keychain->deleteItem(keychainService(), key);
  }
}

std::string deliveryValidDaysKey() {
  std::string key = QKSettingsStore::kDeliveryValidDaysKeyFormat;
  key.replace(key.find("%@"), 2, QKLoginModel::shardStance().userId.value_or("(null)"));
  return key;
}

std::optional<Json> storedKeywordList(const SuiteName& suiteName) {
  return QKUserDefaults::qk_arrayForKeyWithSuiteName(QKSettingsStore::kSearchKeywordsKey,
                                                     suiteName);
}

std::vector<std::string> storedKeywords(const SuiteName& suiteName) {
  std::vector<std::string> list;
  std::optional<Json> stored = storedKeywordList(suiteName);
  if (!stored) return list;
  for (const Json& entry : *stored) {
    if (entry.is_string()) list.push_back(entry.get<std::string>());
  }
  return list;
}

void storeKeywords(const std::vector<std::string>& list, const SuiteName& suiteName) {
  (void)QKUserDefaults::qk_setObject(Json(list), QKSettingsStore::kSearchKeywordsKey, suiteName);
}

bool sortIsStored(const SuiteName& suiteName) {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(QKSettingsStore::kSortExistKey, suiteName)
      .has_value();
}

}  // namespace

bool QKSettingsStore::isDisplayUploadApprovalTips() {
  return QKUserDefaults::qk_boolForKey(kApprovalUploadTipsDisplayKey, true, suiteName_);
}
void QKSettingsStore::setDisplayUploadApprovalTips(bool display) {
  (void)QKUserDefaults::qk_setBool(display, kApprovalUploadTipsDisplayKey, suiteName_);
}
void QKSettingsStore::removeDisplayUploadApprovalTips() {
  removeEntry(kApprovalUploadTipsDisplayKey, suiteName_);
}

bool QKSettingsStore::isRememberPassword() {
  return QKUserDefaults::qk_boolForKey(kRememberPasswordKey, false, suiteName_);
}
void QKSettingsStore::setRememberPassword(bool remember) {
  (void)QKUserDefaults::qk_setBool(remember, kRememberPasswordKey, suiteName_);
}
void QKSettingsStore::removeRememberPassword() {
  removeEntry(kRememberPasswordKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::gesturePassword() {
  // An earlier version kept the pattern in the clear in the user defaults.
  if (std::optional<std::string> legacy =
          QKUserDefaults::qk_stringForKeyWithSuiteName(kGesturePasswordKey, suiteName_)) {
    setKeychainText(legacy, kGesturePasswordKey);
    removeEntry(kGesturePasswordKey, suiteName_);
  }
  return keychainText(kGesturePasswordKey);
}
void QKSettingsStore::setGesturePassword(const std::optional<std::string>& pattern) {
  removeEntry(kGesturePasswordKey, suiteName_);
  setKeychainText(pattern, kGesturePasswordKey);
}
bool QKSettingsStore::hasSetGesturePassword() {
  return !isEmpty(gesturePassword());
}
void QKSettingsStore::removeGesturePassword() {
  setGesturePassword(std::nullopt);
}

void QKSettingsStore::setSettingEnterpriseAuthenticated(bool authenticated) {
  (void)QKUserDefaults::qk_setBool(authenticated, kEnterpriseAuthenticatedKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::settingSSOLoginType() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kSSOLoginTypeKey, suiteName_);
}
void QKSettingsStore::setSettingSSOLoginType(const std::optional<std::string>& type) {
  storeTextOrEmpty(type, kSSOLoginTypeKey, suiteName_);
}
std::optional<std::string> QKSettingsStore::settingEntSSOName() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kEntSSONameKey, suiteName_);
}
void QKSettingsStore::setSettingEntSSOName(const std::optional<std::string>& name) {
  storeTextOrEmpty(name, kEntSSONameKey, suiteName_);
}
std::optional<std::string> QKSettingsStore::settingEntSSOUrl() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kEntSSOUrlKey, suiteName_);
}
void QKSettingsStore::setsettingEntSSOUrl(const std::optional<std::string>& url) {
  storeTextOrEmpty(url, kEntSSOUrlKey, suiteName_);
}

long QKSettingsStore::deliveryValidDays() {
  return static_cast<long>(
      QKUserDefaults::qk_integerForKey(deliveryValidDaysKey(), -1, suiteName_));
}
void QKSettingsStore::setDeliveryValidDays(long days) {
  (void)QKUserDefaults::qk_setInteger(days, deliveryValidDaysKey(), suiteName_);
}
void QKSettingsStore::removeDeliveryValidDays() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, deliveryValidDaysKey(), suiteName_);
}

bool QKSettingsStore::isTransferOnlyByWIFI() {
  return QKUserDefaults::qk_boolForKey(kTransferOnlyByWIFIKey, true, suiteName_);
}
void QKSettingsStore::setTransferOnlyByWIFI(bool onlyByWIFI) {
  (void)QKUserDefaults::qk_setBool(onlyByWIFI, kTransferOnlyByWIFIKey, suiteName_);
  platform::NSNotificationCenter::defaultCenter().postNotificationName(kWifiSwitchValueNotification,
                                                                       nullptr, {});
}
void QKSettingsStore::removeTransferOnlyByWIFI() {
  removeEntry(kTransferOnlyByWIFIKey, suiteName_);
}

std::optional<std::string> QKSettingsStore::prefixName() {
  return QKUserDefaults::qk_stringForKeyWithSuiteName(kPrefixNameKey, suiteName_);
}
void QKSettingsStore::setPrefixName(const std::optional<std::string>& prefix) {
  (void)QKUserDefaults::qk_setString(prefix, kPrefixNameKey, suiteName_);
}
void QKSettingsStore::removePrefixName() {
  removeEntry(kPrefixNameKey, suiteName_);
}

void QKSettingsStore::addSearchKeyword(const std::optional<std::string>& keyword) {
  if (isEmpty(keyword)) return;
  std::vector<std::string> list = storedKeywords(suiteName_);
  std::erase(list, *keyword);
  list.insert(list.begin(), *keyword);
  if (list.size() > kSearchKeywordsLimit) list.resize(kSearchKeywordsLimit);
  storeKeywords(list, suiteName_);
}

void QKSettingsStore::removeSearchKeyword(const std::optional<std::string>& keyword) {
  if (isEmpty(keyword) || !storedKeywordList(suiteName_)) return;
  std::vector<std::string> list = storedKeywords(suiteName_);
  std::erase(list, *keyword);
  storeKeywords(list, suiteName_);
}

std::optional<std::vector<std::string>> QKSettingsStore::searchKeywords() {
  if (!storedKeywordList(suiteName_)) return std::nullopt;
  return storedKeywords(suiteName_);
}

void QKSettingsStore::cleanSearchKeywords() {
  removeEntry(kSearchKeywordsKey, suiteName_);
}

namespace {

// The stores whose search history ends with the session's user.
struct UserSearchKeywords : QKSession::UserRecord {
  std::mutex lock;
  std::vector<QKSettingsStore*> stores;

  void userEnded() override {
    std::vector<QKSettingsStore*> ending;
    {
      std::lock_guard hold(lock);
      ending = stores;
    }
    for (QKSettingsStore* store : ending) store->cleanSearchKeywords();
  }
};

}  // namespace

void QKSettingsStore::endSearchKeywordsWith(const QKSession& session) {
  const std::shared_ptr<UserSearchKeywords> keywords = session.userState<UserSearchKeywords>();
  std::lock_guard hold(keywords->lock);
  if (std::find(keywords->stores.begin(), keywords->stores.end(), this) == keywords->stores.end())
    keywords->stores.push_back(this);
}

std::string QKSettingsStore::fileListOrderName() {
  std::string order = kDefaultOrderName;
  if (!sortIsStored(suiteName_)) return order;
  if (boolOrNo(kSortNameKey, suiteName_)) order = kOrderNames[0];
  if (boolOrNo(kSortTimeKey, suiteName_)) order = kOrderNames[1];
  if (boolOrNo(kSortSizeKey, suiteName_)) order = kOrderNames[2];
  return order;
}

// The twins as the edition dispatch calls them.
static std::string fileListSortTypeOfPrivate(QKSettingsStore& store) {
  return store.fileListSortTypeVersionPrivate();
}
static std::string fileListSortTypeOfPublic(QKSettingsStore& store) {
  return store.fileListSortTypeVersionPublic();
}

std::string QKSettingsStore::fileListSortType() {
  return qkm_callEdition(&fileListSortTypeOfPrivate, &fileListSortTypeOfPublic, *this)
      .value_or(kAscending);
}

std::string QKSettingsStore::fileListSortTypeVersionPrivate() {
  return sortIsStored(suiteName_) && boolOrNo(kSortDescKey, suiteName_) ? kDescending : kAscending;
}

std::string QKSettingsStore::fileListSortTypeVersionPublic() {
  return sortIsStored(suiteName_) && !boolOrNo(kSortDescKey, suiteName_) ? kAscending : kDescending;
}

bool QKSettingsStore::_isSortDesc() {
  return fileListSortType() == kDescending;
}

bool QKSettingsStore::_isOrderBy(uint64_t order) {
  return order < std::size(kOrderNames) && fileListOrderName() == kOrderNames[order];
}

bool QKSettingsStore::_isOrderByName() {
  return fileListOrderName() == kOrderNames[0];
}

void QKSettingsStore::changeSortTypeWithOrderName(uint64_t order) {
  const bool wasDescending = _isSortDesc();
  bool descending = wasDescending;
  if (order < std::size(kOrderNames)) descending = !(_isOrderBy(order) && wasDescending);
  (void)QKUserDefaults::qk_setBool(order == 0, kSortNameKey, suiteName_);
  (void)QKUserDefaults::qk_setBool(order == 1, kSortTimeKey, suiteName_);
  (void)QKUserDefaults::qk_setBool(order == 2, kSortSizeKey, suiteName_);
  (void)QKUserDefaults::qk_setBool(descending, kSortDescKey, suiteName_);
  (void)QKUserDefaults::qk_setString(std::string(kSortExistKey), kSortExistKey, suiteName_);
}

std::string QKSettingsStore::iconImageByOrderName(uint64_t order) {
  if (!_isOrderBy(order)) return "Nosort";
  return _isSortDesc() ? "downsort" : "upsort";
}

void QKSettingsStore::initData() {
  if (settingServerAddress().empty()) setSettingServerAddress(std::string(kPublicConsoleAddress));
  QKDomainHelper::setup();
}
