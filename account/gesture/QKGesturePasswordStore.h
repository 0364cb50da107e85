#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QKSettingsStore;

// The gesture pattern and the attempts left to draw it, both kept with the
// user's secrets (the keychain stand-in of the app's service), never in the
// clear in the user defaults or a file. The pattern is the settings store's
// (which moves one an older version left in the user defaults into the
// keychain on its first read); the attempts survive a kill and a relaunch,
// so that killing the app after wrong drawings gives no fresh five. Any
// thread.
class QKGesturePasswordStore {
 public:
  static constexpr const char* kKeychainItem = "KPasswordGesture";
  static constexpr const char* kAttemptsItem = "KPasswordGestureAttemptsLeft";
  static constexpr uint64_t kAttempts = 5;

  // The pattern lives in the given preferences' store (the user's).
  static std::optional<std::string> gesturePassword(QKSettingsStore& settings);
  // An empty text (qk_isEmptyWithString) removes the item. Either way the
  // attempts start again.
  static void setGesturePassword(QKSettingsStore& settings, const std::optional<std::string>& password);
  // Whether a non-empty pattern is stored.
  static bool hasSetGesturePassword(QKSettingsStore& settings);

  // Attempts left to draw the stored pattern: five unless wrong drawings
  // were counted since the last right one.
  static uint64_t attemptsLeft();
  static void setAttemptsLeft(uint64_t left);
  static void resetAttempts();
};
