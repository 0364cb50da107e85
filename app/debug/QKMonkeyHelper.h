#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/UIWindow.h"

// The hook for automated user-interface ("monkey") test runs, which start
// the app with kMonkeyArgument.
class QKMonkeyHelper : public platform::Object {
  QK_OBJECT(QKMonkeyHelper)

 public:
  static constexpr const char* kMonkeyArgument = "--MonkeyPaws";

  // Prints the process arguments to the console, then answers whether one
  // of them is exactly kMonkeyArgument.
  static bool isLaunchedByMonkey();

  // Nothing is drawn over the window: the runs need no touch marks.
  void showPawsWithWindow(const std::shared_ptr<platform::UIWindow>& /*window*/) {}
};
