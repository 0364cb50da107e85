#pragma once

#include <memory>

#include "platform/web/WebViewProgressView.h"

// The load-progress bar of the preview web pages: 2 points high, as wide
// as the main screen, blue, hidden until a load reports.
class QKPreviewWebProgressBar {
 public:
  QKPreviewWebProgressBar() = delete;

  static constexpr double kHeight = 2;

  static std::shared_ptr<platform::WebViewProgressView> make();
  // Shows the bar in front with the progress; at exactly 1 it hides and
  // empties.
  static void follow(platform::WebViewProgressView& bar, double progress);
};
