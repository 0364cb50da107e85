#pragma once

namespace platform {
class UIApplication;
}

// What the screen kit tells the floating window above it: every screen's
// load (the window takes the screen's navigation controller and adds the
// park button) and every size change (the ball keeps its place).
class QKFloatWindowSources {
 public:
  QKFloatWindowSources() = delete;

  static void installSources(platform::UIApplication& app);
};
