#pragma once

#include <memory>

class QKSession;
class QKSettingsStore;

// The signed-in user's session of the app. The composition root makes it
// once, before anything reads it, and hands it down: to the facade, which
// hands it to every request object and client it makes (and through its
// session() to the services above it), and to the image downloads. Nothing
// below this layer looks a session up. Main thread.
class QKAppSession {
 public:
  QKAppSession() = delete;

  // Makes the session and the facade on it and over the preferences given,
  // once per process, and hands the session to what reads it; answers the
  // session. The store outlives the facade.
  static std::shared_ptr<QKSession> make(QKSettingsStore& settings);
};
