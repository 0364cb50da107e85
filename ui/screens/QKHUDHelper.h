#pragma once

#include <optional>
#include <string>

// Short feedback for the user. A toast shows its text for a moment over
// the key window and then removes itself; toasts do not replace each other.
// Main thread only (checked).
class QKHUDHelper {
 public:
  QKHUDHelper() = delete;

  // Seconds a toast stays on screen.
  static constexpr double kToastDuration = 1.0;

  // An empty text (qk_isEmptyWithString), or no key window, shows nothing.
  static void showToastWithMessage(const std::optional<std::string>& message);

  // The text of the last toast shown; none before the first (tests read it
  // to see what the user was told).
  static std::optional<std::string> lastToastMessage();
  static void resetToastRecordForTesting();
};
