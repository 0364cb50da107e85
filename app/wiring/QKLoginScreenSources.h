#pragma once

class QKLoginUserManager;

// The login service and the login user manager as the login screens call
// them (the screens' folder sits below them), and the second verification
// screen the private login screen hands a held-back login to.
class QKLoginScreenSources {
 public:
  QKLoginScreenSources() = delete;

  static void installSources(QKLoginUserManager& loginUserManager);
};
