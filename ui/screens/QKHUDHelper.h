#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"

// Short feedback for the user: a QKToast (corner radius 20, system font 14,
// paddings 10 and 18) shows its text for a moment over a view, the key
// window by default, and then removes itself; toasts do not replace each
// other. Main thread only (checked).
class QKHUDHelper {
 public:
  QKHUDHelper() = delete;

  // An empty text (qk_isEmptyWithString), or no view and no key window,
  // shows nothing. The alive-time code is QKToast's (2: one second).
  static void showToastWithMessage(const std::optional<std::string>& message);
  static void showToastWithMessage(const std::optional<std::string>& message,
                                   std::shared_ptr<platform::UIView> inView,
                                   long aliveTime = 2);

  // The text of the last toast shown; none before the first (tests read it
  // to see what the user was told).
  static std::optional<std::string> lastToastMessage();
  static void resetToastRecordForTesting();
};
