#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QKNewSeverApi;
class SessionResponse;

// The legacy session's own login, automatic login and requests. They call
// the facade, which sits above the session object's folder, so they live
// here and act on QKUserSession::shareUserSession(). The current login
// screens never start them. A password to be saved goes to the sealed
// keychain under the user's name; nothing else keeps it. Main thread only.
class QKUserSessionLogin {
 public:
  QKUserSessionLogin() = delete;

  static constexpr const char* kKeychainService = "QKUserSessionPassword";

  // A request object on the facade's host, the configured server host as
  // file server and the session's id.
  static std::shared_ptr<QKNewSeverApi> getLDNewServerApi();
  static void getUserInfo(std::function<void(const std::shared_ptr<SessionResponse>&)> completion);
  // Reports whether the login and the user information succeeded; errors
  // stay in the session's login error and code.
  static void loginWithUsername(const std::string& name, const std::string& password, bool isAutoLogin,
                                bool isSavePassword, std::function<void(bool)> result);
  // The configured automatic-login user with the password saved for it;
  // NO at once without one.
  static void isAutoLogin(std::function<void(bool)> result);
  static std::optional<std::string> savedPasswordForUser(const std::string& user);
};
