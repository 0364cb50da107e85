/*
 * Reads and writes the pattern through the settings store, and keeps the count of attempts left as
 * decimal text in a keychain item. A missing item stands for the full count, so a reset is a plain
 * delete. The count is capped at kAttempts both when it is written and when it is read.
 */
#include "account/gesture/QKGesturePasswordStore.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSBundle.h"

namespace {

std::string service() {
  auto bundle = platform::NSBundle::mainBundle();
  return bundle ? bundle->bundleIdentifier().value_or("") : "";
}

}  // namespace

std::optional<std::string> QKGesturePasswordStore::gesturePassword(QKSettingsStore& settings) {
  return settings.gesturePassword();
}

void QKGesturePasswordStore::setGesturePassword(QKSettingsStore& settings,
                                                const std::optional<std::string>& password) {
  settings.setGesturePassword(qk_isEmptyWithString(password) ? std::nullopt : password);
  // A count run down on the old pattern must not carry over to the new one: with 2 left, the new
  // pattern starts at 5.
  resetAttempts();
}

bool QKGesturePasswordStore::hasSetGesturePassword(QKSettingsStore& settings) {
  return !qk_isEmptyWithString(gesturePassword(settings));
}

uint64_t QKGesturePasswordStore::attemptsLeft() {
  auto data = platform::Keychain::defaultKeychain()->itemData(service(), kAttemptsItem);
  if (!data) return kAttempts;
  const std::string text(data->begin(), data->end());
  uint64_t left = kAttempts;
  // The whole text has to be one number: "3" gives 3, while "3x" stops before the end and an empty
  // text is an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), left);
  // A damaged count is not a fresh five: it leaves one attempt.
  if (error != std::errc() || end != text.data() + text.size()) return 1;
  // A stored 9 comes back as 5.
  return std::min(left, kAttempts);
}

void QKGesturePasswordStore::setAttemptsLeft(uint64_t left) {
  const std::string text = std::to_string(std::min(left, kAttempts));
  (void)platform::Keychain::defaultKeychain()->setItem(service(), kAttemptsItem,
                                                       std::vector<uint8_t>(text.begin(), text.end()));
}

void QKGesturePasswordStore::resetAttempts() {
  (void)platform::Keychain::defaultKeychain()->deleteItem(service(), kAttemptsItem);
}
