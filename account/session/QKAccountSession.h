#pragma once

// What the session records install into the layers below them: the user
// and account record makers. Called once, by the app's wiring at
// launch.
class QKAccountSession {
 public:
  QKAccountSession() = delete;

  static void installSources();
};
