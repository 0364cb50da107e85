// The preferences of the settings store: switches, the enterprise's single
// sign-on, share-link validity, search history and the file lists' order.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "shell/QKSetting.h"
#include "app/framework/QKMEdition.h"
#include "transport/QKDomainHelper.h"

namespace {

// The position is the order number used by the sort methods below: 0 is name, 1 is mtime, 2 is
// size. Reordering the list would change what callers' numbers mean.
constexpr const char* kOrderNames[] = {"name", "mtime", "size"};
constexpr const char* kDefaultOrderName = "mtime";
constexpr const char* kAscending = "asc";
constexpr const char* kDescending = "desc";
// Where the public edition starts when no address is stored.
constexpr const char* kPublicConsoleAddress = "https://www.vantorhalvex.com";

// True for a missing text as well as for an empty one.
bool isEmpty(const std::optional<std::string>& text) { return qk_isEmptyWithString(text); }

bool boolOrNo(const char* key) { return QKUserDefaults::qk_boolForKey(key); }

void removeEntry(const char* key) { (void)QKUserDefaults::qk_setObject(std::nullopt, key); }

// The texts the setters of these entries take store "" for none.
void storeTextOrEmpty(const std::optional<std::string>& text, const char* key) {
  (void)QKUserDefaults::qk_setString(text.value_or(""), key);
}

// Keychain items are filed under the app's bundle identifier, so reading, writing and deleting
// must all use this same value.
std::string keychainService() {
  auto bundle = platform::NSBundle::mainBundle();
  return bundle ? bundle->bundleIdentifier().value_or("") : "";
}

std::optional<std::string> keychainText(const char* key) {
  auto data = platform::Keychain::defaultKeychain()->itemData(keychainService(), key);
  if (!data) return std::nullopt;
  return qk_toUTF8String(*data);
}

// No text deletes the item, whereas an empty text is stored as an empty item.
void setKeychainText(const std::optional<std::string>& text, const char* key) {
  auto keychain = platform::Keychain::defaultKeychain();
  if (text) {
    (void)keychain->setItem(keychainService(), key, std::vector<uint8_t>(text->begin(), text->end()));
  } else {
    (void)keychain->deleteItem(keychainService(), key);
  }
}

std::string deliveryValidDaysKey() {
  std::string key = QKSetting::kDeliveryValidDaysKeyFormat;
  // The placeholder is replaced by the signed-in user's id, so each user has their own entry; for
  // user "42" the "%@" becomes "42". With no user id, "(null)" takes its place. The format must
  // contain the placeholder, since replace() throws when find() comes back without a position.
  key.replace(key.find("%@"), 2, QKLoginModel::shardStance().userId.value_or("(null)"));
  return key;
}

std::vector<std::string> storedKeywords() {
  std::vector<std::string> list;
  std::optional<Json> stored = QKUserDefaults::qk_arrayForKey(QKSetting::kSearchKeywordsKey);
  if (!stored) return list;
  for (const Json& entry : *stored) {
    // Entries that are not strings are skipped, and so disappear for good the next time the list
    // is stored.
    if (entry.is_string()) list.push_back(entry.get<std::string>());
  }
  return list;
}

void storeKeywords(const std::vector<std::string>& list) {
  (void)QKUserDefaults::qk_setObject(Json(list), QKSetting::kSearchKeywordsKey);
}

// Tells a chosen sort order from none. Just the presence of this entry counts, not its text.
bool sortIsStored() { return QKUserDefaults::qk_stringForKey(QKSetting::kSortExistKey).has_value(); }

}  // namespace

bool QKSetting::isDisplayUploadApprovalTips() {
  return QKUserDefaults::qk_boolForKey(kApprovalUploadTipsDisplayKey, true);
}
void QKSetting::setDisplayUploadApprovalTips(bool display) {
  (void)QKUserDefaults::qk_setBool(display, kApprovalUploadTipsDisplayKey);
}
void QKSetting::removeDisplayUploadApprovalTips() { removeEntry(kApprovalUploadTipsDisplayKey); }

bool QKSetting::isRememberPassword() {
  return QKUserDefaults::qk_boolForKey(kRememberPasswordKey, false);
}
void QKSetting::setRememberPassword(bool remember) {
  (void)QKUserDefaults::qk_setBool(remember, kRememberPasswordKey);
}
void QKSetting::removeRememberPassword() { removeEntry(kRememberPasswordKey); }

std::optional<std::string> QKSetting::gesturePassword() {
  // An earlier version kept the pattern in the clear in the user defaults.
  if (std::optional<std::string> legacy = QKUserDefaults::qk_stringForKey(kGesturePasswordKey)) {
    // The copy to the keychain comes before the old entry is removed. A pattern still in the user
    // defaults replaces one already in the keychain.
    setKeychainText(legacy, kGesturePasswordKey);
    removeEntry(kGesturePasswordKey);
  }
  return keychainText(kGesturePasswordKey);
}
void QKSetting::setGesturePassword(const std::optional<std::string>& pattern) {
  // The old entry has to go here too: otherwise the next gesturePassword() would find it and copy
  // it over the pattern being set.
  removeEntry(kGesturePasswordKey);
  setKeychainText(pattern, kGesturePasswordKey);
}
// Reads through gesturePassword(), so even this check can move an old entry into the keychain. An
// empty pattern counts as not set.
bool QKSetting::hasSetGesturePassword() { return !isEmpty(gesturePassword()); }
void QKSetting::removeGesturePassword() { setGesturePassword(std::nullopt); }

void QKSetting::setSettingEnterpriseAuthenticated(bool authenticated) {
  (void)QKUserDefaults::qk_setBool(authenticated, kEnterpriseAuthenticatedKey);
}

std::optional<std::string> QKSetting::settingSSOLoginType() {
  return QKUserDefaults::qk_stringForKey(kSSOLoginTypeKey);
}
void QKSetting::setSettingSSOLoginType(const std::optional<std::string>& type) {
  storeTextOrEmpty(type, kSSOLoginTypeKey);
}
std::optional<std::string> QKSetting::settingEntSSOName() {
  return QKUserDefaults::qk_stringForKey(kEntSSONameKey);
}
void QKSetting::setSettingEntSSOName(const std::optional<std::string>& name) {
  storeTextOrEmpty(name, kEntSSONameKey);
}
std::optional<std::string> QKSetting::settingEntSSOUrl() {
  return QKUserDefaults::qk_stringForKey(kEntSSOUrlKey);
}
void QKSetting::setsettingEntSSOUrl(const std::optional<std::string>& url) {
  storeTextOrEmpty(url, kEntSSOUrlKey);
}

long QKSetting::deliveryValidDays() {
  // Returns -1 when the current user has no stored value.
  return static_cast<long>(QKUserDefaults::qk_integerForKey(deliveryValidDaysKey(), -1));
}
void QKSetting::setDeliveryValidDays(long days) {
  (void)QKUserDefaults::qk_setInteger(days, deliveryValidDaysKey());
}
void QKSetting::removeDeliveryValidDays() {
  (void)QKUserDefaults::qk_setObject(std::nullopt, deliveryValidDaysKey());
}

bool QKSetting::isTransferOnlyByWIFI() {
  return QKUserDefaults::qk_boolForKey(kTransferOnlyByWIFIKey, true);
}
void QKSetting::setTransferOnlyByWIFI(bool onlyByWIFI) {
  (void)QKUserDefaults::qk_setBool(onlyByWIFI, kTransferOnlyByWIFIKey);
  // Posted after the value is written, so an observer that reads the switch sees the new one. It
  // is posted on every call, even if the value has not changed.
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      kWifiSwitchValueNotification, nullptr, {});
}
void QKSetting::removeTransferOnlyByWIFI() { removeEntry(kTransferOnlyByWIFIKey); }

std::optional<std::string> QKSetting::prefixName() {
  return QKUserDefaults::qk_stringForKey(kPrefixNameKey);
}
void QKSetting::setPrefixName(const std::optional<std::string>& prefix) {
  (void)QKUserDefaults::qk_setString(prefix, kPrefixNameKey);
}
void QKSetting::removePrefixName() { removeEntry(kPrefixNameKey); }

void QKSetting::addSearchKeyword(const std::optional<std::string>& keyword) {
  if (isEmpty(keyword)) return;
  std::vector<std::string> list = storedKeywords();
  // Removing the keyword before inserting it keeps the list free of duplicates and puts the latest
  // search first: adding "c" to a, b, c gives c, a, b. Beyond the limit, the oldest keywords fall
  // off the end.
  std::erase(list, *keyword);
  list.insert(list.begin(), *keyword);
  if (list.size() > kSearchKeywordsLimit) list.resize(kSearchKeywordsLimit);
  storeKeywords(list);
}

void QKSetting::removeSearchKeyword(const std::optional<std::string>& keyword) {
  // Returns before storing when there is no list, so removing a keyword does not create an empty
  // entry.
  if (isEmpty(keyword) || !QKUserDefaults::qk_arrayForKey(kSearchKeywordsKey)) return;
  std::vector<std::string> list = storedKeywords();
  std::erase(list, *keyword);
  storeKeywords(list);
}

std::optional<std::vector<std::string>> QKSetting::searchKeywords() {
  // No entry gives no value, which differs from an entry whose list holds no keywords.
  if (!QKUserDefaults::qk_arrayForKey(kSearchKeywordsKey)) return std::nullopt;
  return storedKeywords();
}

void QKSetting::cleanSearchKeywords() { removeEntry(kSearchKeywordsKey); }

std::string QKSetting::fileListOrderName() {
  std::string order = kDefaultOrderName;
  // Until an order has been chosen, the flags are not consulted and the files go by mtime.
  if (!sortIsStored()) return order;
  // The flags are checked in turn and a later one overrides an earlier one; with none set, mtime
  // remains.
  if (boolOrNo(kSortNameKey)) order = kOrderNames[0];
  if (boolOrNo(kSortTimeKey)) order = kOrderNames[1];
  if (boolOrNo(kSortSizeKey)) order = kOrderNames[2];
  return order;
}

std::string QKSetting::fileListSortType() {
  return qkm_callEdition(&fileListSortTypeVersionPrivate, &fileListSortTypeVersionPublic)
      .value_or(kAscending);
}

std::string QKSetting::fileListSortTypeVersionPrivate() {
  // Ascending unless a stored choice says descending, so with nothing stored the private edition
  // starts ascending.
  return sortIsStored() && boolOrNo(kSortDescKey) ? kDescending : kAscending;
}

std::string QKSetting::fileListSortTypeVersionPublic() {
  // The reverse default: with nothing stored the public edition starts descending. Once a choice
  // is stored, both editions give the same answer.
  return sortIsStored() && !boolOrNo(kSortDescKey) ? kAscending : kDescending;
}

bool QKSetting::_isSortDesc() { return fileListSortType() == kDescending; }

bool QKSetting::_isOrderBy(uint64_t order) {
  // The range check guards the array access; a number of 3 or more matches no order.
  return order < std::size(kOrderNames) && fileListOrderName() == kOrderNames[order];
}

bool QKSetting::_isOrderByName() { return fileListOrderName() == kOrderNames[0]; }

void QKSetting::changeSortTypeWithOrderName(uint64_t order) {
  // The current direction and order are read before the writes below, which would change both
  // answers.
  const bool wasDescending = _isSortDesc();
  bool descending = wasDescending;
  // Choosing the current order again flips its direction, and choosing another starts it
  // descending. From name descending, 0 gives name ascending, and then 2 gives size descending. A
  // number outside the list keeps the direction but clears all three flags, so the order falls
  // back to mtime.
  if (order < std::size(kOrderNames)) descending = !(_isOrderBy(order) && wasDescending);
  (void)QKUserDefaults::qk_setBool(order == 0, kSortNameKey);
  (void)QKUserDefaults::qk_setBool(order == 1, kSortTimeKey);
  (void)QKUserDefaults::qk_setBool(order == 2, kSortSizeKey);
  (void)QKUserDefaults::qk_setBool(descending, kSortDescKey);
  (void)QKUserDefaults::qk_setString(std::string(kSortExistKey), kSortExistKey);
}

std::string QKSetting::iconImageByOrderName(uint64_t order) {
  // Just the column in use shows a direction; the others get the neutral image.
  if (!_isOrderBy(order)) return "Nosort";
  return _isSortDesc() ? "downsort" : "upsort";
}

void QKSetting::initData() {
  // An address that is already set is kept. The default is filled in before the domain helper's
  // setup, so an address is in place by the time that runs.
  if (settingServerAddress().empty()) setSettingServerAddress(std::string(kPublicConsoleAddress));
  QKDomainHelper::setup();
}
