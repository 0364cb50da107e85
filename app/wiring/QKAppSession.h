#pragma once

#include <memory>

class QKSettingsStore;
class QKUserContext;

// The signed-in user's context of the app: the session, the facade on it,
// the preferences' store and the login user manager. The composition root
// makes it once, before anything reads it, and hands it down: the facade
// hands the session to every request object and client it makes, and the
// service container hands the context to every screen and service it makes
// (QKUserContextClient). Main thread.
class QKAppSession {
 public:
  QKAppSession() = delete;

  // Makes the session, the facade on it and over the preferences given and
  // the login user manager on that facade, once per process; hands them to
  // what reads them and answers them as one context. The store outlives the
  // facade.
  static std::shared_ptr<const QKUserContext> make(QKSettingsStore& settings);
};
