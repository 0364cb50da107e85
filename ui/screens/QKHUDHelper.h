#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"
#include "ui/screens/QKProgressView.h"

// Short feedback for the user: a loading indicator over a view while a
// request runs, a QKToast (corner radius 20, system font 14, paddings 10 and
// 18) that shows its text for a moment over a view and then removes itself
// (toasts wait their turn, one on the screen at a time, and a long text stays
// long enough to be read), and the one app-wide progress panel.
// A missing view means the key window. Main thread only (checked).
class QKHUDHelper {
 public:
  QKHUDHelper() = delete;

  // A view carries at most one indicator: a new one replaces the old, and
  // only a hide on the same view removes it.
  static void showHUDLoading();
  static void showHUDLoadingInView(std::shared_ptr<platform::UIView> view);
  static void showHUDLoadingWithMessage(const std::optional<std::string>& message);
  static void showHUDLoadingWithMessage(const std::optional<std::string>& message,
                                        std::shared_ptr<platform::UIView> inView);
  static void hideHUDLoading();
  static void hideHUDLoadingInView(std::shared_ptr<platform::UIView> view, bool animated = true);

  // An empty text (qk_isEmptyWithString), or no view and no key window,
  // shows nothing. The alive-time code is QKToast's; these toasts stay two
  // seconds, long enough to read a sentence.
  static constexpr long kToastAliveTime = 3;
  static void showToastWithMessage(const std::optional<std::string>& message);
  static void showToastWithMessage(const std::optional<std::string>& message,
                                   std::shared_ptr<platform::UIView> inView,
                                   long aliveTime = kToastAliveTime);

  // The process keeps one progress panel, made on the first show. Hiding
  // sets it to 100 % first; the completion runs after the fade-out, or at
  // once when there never was a panel.
  static void showProgressHUDWithProgress(double progress, const std::optional<std::string>& title);
  // The same for an operation that can be stopped: the panel's Cancel runs
  // `cancel` and takes the panel away.
  static void showProgressHUDWithProgress(double progress, const std::optional<std::string>& title,
                                          std::function<void()> cancel);
  static void hideProgressHUD();
  static void hideProgressHUDAnimated(bool animated, std::function<void()> completion);
  static bool isProgressViewShown();
  // The panel, or none before the first show.
  static std::shared_ptr<QKProgressView> progressViewForTesting();
  // Takes the panel off the screen and forgets it, as in a fresh process.
  static void resetProgressViewForTesting();

  // The text of the last toast shown; none before the first (tests read it
  // to see what the user was told).
  static std::optional<std::string> lastToastMessage();
  static void resetToastRecordForTesting();
};
