#pragma once

#include <optional>
#include <string>

// The gesture pattern, kept only in the keychain stand-in under the item
// "KPasswordGesture" of the app's service; never in the user defaults or a
// file. The settings store reads and writes the same item. Any thread.
class QKGesturePasswordStore {
 public:
  static constexpr const char* kKeychainItem = "KPasswordGesture";

  static std::optional<std::string> gesturePassword();
  // An empty text (qk_isEmptyWithString) removes the item.
  static void setGesturePassword(const std::optional<std::string>& password);
  // Whether a non-empty pattern is stored.
  static bool hasSetGesturePassword();
};
