#include <optional>
#include <string>
#include <vector>

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSBundle.h"

namespace {

using platform::Keychain;

std::string bundleIdentifier() {
  auto bundle = platform::NSBundle::mainBundle();
  return bundle ? bundle->bundleIdentifier().value_or("") : "";
}

std::string deviceUUIDKey(const std::string& identifier) {
  std::string key = QKUtil::kQKDeviceUUIDKeyFormat;
  key.replace(key.find("%@"), 2, identifier);
  return key;
}

std::vector<uint8_t> bytesOf(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The text of an item; nothing for no item, an unreadable store or bytes
// that are not UTF-8.
std::optional<std::string> readText(const std::string& key, platform::Error* error) {
  auto data = Keychain::defaultKeychain()->itemData(bundleIdentifier(), key, error);
  if (!data) return std::nullopt;
  return qk_toUTF8String(*data);
}

void writeText(const std::string& key, const std::optional<std::string>& text) {
  auto keychain = Keychain::defaultKeychain();
  if (text) {
    keychain->setItem(bundleIdentifier(), key, bytesOf(*text));
  } else {
    keychain->deleteItem(bundleIdentifier(), key);
  }
}

}  // namespace

std::string QKUtil::UUIDOfCurrentDevice() {
  const std::string key = deviceUUIDKey(bundleIdentifier());
  platform::Error error;
  std::optional<std::string> stored = readText(key, &error);
  if (!qk_isEmptyWithString(stored)) return *stored;

  std::string identifier = qk_toMD5(qk_stringWithUUID()).value_or("");
  auto keychain = Keychain::defaultKeychain();
  if (!stored && error.domain == Keychain::kErrorDomain &&
      error.code == Keychain::kItemNotFoundError) {
    // Added only if still absent: a caller that got there first, in this
    // process or another, has made the device's identifier.
    platform::Error addError;
    if (!keychain->addItem(bundleIdentifier(), key, bytesOf(identifier), &addError) &&
        addError.code == Keychain::kDuplicateItemError) {
      std::optional<std::string> winner = readText(key, nullptr);
      if (!qk_isEmptyWithString(winner)) return *winner;
      keychain->setItem(bundleIdentifier(), key, bytesOf(identifier));
    }
    return identifier;
  }
  keychain->setItem(bundleIdentifier(), key, bytesOf(identifier));
  return identifier;
}

void QKUtil::removeUUIDOfCurrentDevice() {
  writeText(deviceUUIDKey(bundleIdentifier()), std::nullopt);
}

void QKUtil::savetoProviderWithSessionid(const std::optional<std::string>& sessionId) {
  writeText(kQKKeyChainStoreSessionKey, sessionId);
}

void QKUtil::removeProviderSession() {
  writeText(kQKKeyChainStoreSessionKey, std::nullopt);
}

void QKUtil::savetoProviderWithHostUrlString(const std::optional<std::string>& hostUrl) {
  writeText(kQKKeyChainStoreHostUrlKey, hostUrl);
}
