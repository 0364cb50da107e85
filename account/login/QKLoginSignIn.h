#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class SessionResponse;

// What the login screens ask of the login service and the login user
// manager, which sit above this folder (they use its helpers): the app's
// wiring installs each at launch. Completions run once, on the main queue.
// Without an installed hook a call does nothing. Main thread only.
class QKLoginSignIn {
 public:
  QKLoginSignIn() = delete;

  using LoginCompletion =
      std::function<void(bool success, const std::shared_ptr<SessionResponse>& response)>;
  using SessionCompletion = std::function<void(const std::shared_ptr<SessionResponse>& response)>;

  // The private edition's password login (domain user or not).
  using PasswordLogin = std::function<bool(const std::string& loginKey, const std::string& password,
                                           bool domainLogin, const std::string& domainTimeSid,
                                           LoginCompletion completion)>;
  // An outside app's code under its configuration id.
  using CodeLogin = std::function<bool(const std::optional<std::string>& code,
                                       const std::string& configId, LoginCompletion completion)>;
  // A session issued elsewhere (the sign-on page).
  using SessionLogin =
      std::function<bool(const std::optional<std::string>& sessionId, SessionCompletion completion)>;
  // Stores the current login for the next launch under the login type.
  using LoginRecorder = std::function<void(long loginType)>;

  static void setPasswordLogin(PasswordLogin login);
  static void setCodeLogin(CodeLogin login);
  static void setSessionLogin(SessionLogin login);
  static void setLoginRecorder(LoginRecorder recorder);

  // Each answers whether a login service took the call.
  static bool loginWithLoginKey(const std::string& loginKey, const std::string& password,
                                bool domainLogin, const std::string& domainTimeSid,
                                LoginCompletion completion);
  static bool ssoLoginWithToken(const std::optional<std::string>& code, const std::string& configId,
                                LoginCompletion completion);
  static bool LoginWithSessionId(const std::optional<std::string>& sessionId,
                                 SessionCompletion completion);
  static void saveUserInfo(long loginType);
};
