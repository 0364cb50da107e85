#pragma once

// The stored login of the preferences (the app shell's, above the account
// layer) as the login user manager reads and writes it.
class QKStoredLoginSources {
 public:
  QKStoredLoginSources() = delete;

  static void installSources();
};
