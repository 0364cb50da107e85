/*
 * Stores JSON values as bytes in the default keychain, wrapping each in a one-element array on
 * save and unwrapping it on load. The same key serves as service and account in all calls, so
 * save, load and delete meet on one item.
 */
#include "analytics/sdk/AnalyticsKeyChainStore.h"

#include <cstdio>

#include "platform/foundation/Keychain.h"

Json AnalyticsKeyChainStore::getKeychainQuery(const std::string& key) {
  return Json{{"kSecClass", "kSecClassGenericPassword"},
              {"kSecAttrService", key},
              {"kSecAttrAccount", key},
              {"kSecAttrAccessible", "kSecAttrAccessibleAfterFirstUnlock"}};
}

void AnalyticsKeyChainStore::save(const std::string& key, const Json& data) {
  auto keychain = platform::Keychain::defaultKeychain();
  // Removed first, so that the add does not meet an older item under the same key.
  keychain->deleteItem(key, key);
  // The value is archived as JSON text: the keychain holds bytes only.
  const std::string archived = Json::array({data}).dump();
  keychain->addItem(key, key, std::vector<uint8_t>(archived.begin(), archived.end()));
}

std::optional<Json> AnalyticsKeyChainStore::load(const std::string& key) {
  auto bytes = platform::Keychain::defaultKeychain()->itemData(key, key);
  if (!bytes) return std::nullopt;
  // Parsed without exceptions: damaged bytes give a discarded value, caught below.
  Json archived = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (archived.is_discarded() || !archived.is_array() || archived.size() != 1) {
    std::fprintf(stderr, "Unarchive of %s failed: %s\n", key.c_str(), "not an archived value");
    return std::nullopt;
  }
  return archived[0];
}

void AnalyticsKeyChainStore::deleteKeyData(const std::string& key) {
  platform::Keychain::defaultKeychain()->deleteItem(key, key);
}
