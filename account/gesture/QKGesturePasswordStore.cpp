#include "account/gesture/QKGesturePasswordStore.h"

#include <vector>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PercentEncoding.h"

namespace {

std::string service() {
  auto bundle = platform::NSBundle::mainBundle();
  return bundle ? bundle->bundleIdentifier().value_or("") : "";
}

}  // namespace

std::optional<std::string> QKGesturePasswordStore::gesturePassword() {
  auto data = platform::Keychain::defaultKeychain()->itemData(service(), kKeychainItem);
  if (!data) return std::nullopt;
  std::string text(data->begin(), data->end());
  if (!platform::isValidUTF8(text)) return std::nullopt;
  return text;
}

void QKGesturePasswordStore::setGesturePassword(const std::optional<std::string>& password) {
  auto keychain = platform::Keychain::defaultKeychain();
  if (qk_isEmptyWithString(password)) {
    (void)keychain->deleteItem(service(), kKeychainItem);
    return;
  }
  (void)keychain->setItem(service(), kKeychainItem,
                          std::vector<uint8_t>(password->begin(), password->end()));
}

bool QKGesturePasswordStore::hasSetGesturePassword() {
  return !qk_isEmptyWithString(gesturePassword());
}
