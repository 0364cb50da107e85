#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DBUserInfo;
class QKNetWork;
class QKNewSeverApi;
class SessionResponse;

// The legacy session's own login, automatic login, requests and task
// restart. They call the facade and the older task engine, which sit above
// the session object's folder, so they live here and act on
// QKUserSession::shareUserSession() and the session's task manager. The
// current login screens never start them. A password to be saved goes,
// protected, to the sealed keychain under the user's row; the user table
// keeps an empty one. Each asks through the facade its caller hands it.
// Main thread only.
class QKUserSessionLogin {
 public:
  QKUserSessionLogin() = delete;

  // A request object on the facade's host, the configured server host as
  // file server and the session's id.
  static std::shared_ptr<QKNewSeverApi> getLDNewServerApi(const QKNetWork& facade);
  static void getUserInfo(const QKNetWork& facade,
                          std::function<void(const std::shared_ptr<SessionResponse>&)> completion);
  // Reports whether the login and the user information succeeded; errors
  // stay in the session's login error and code.
  static void loginWithUsername(const std::shared_ptr<QKNetWork>& facade, const std::string& name,
                                const std::string& password, bool isAutoLogin, bool isSavePassword,
                                std::function<void(bool)> result);
  // The configured automatic-login user with the password saved for it;
  // NO at once without one.
  static void isAutoLogin(const std::shared_ptr<QKNetWork>& facade, std::function<void(bool)> result);
  static std::optional<std::string> savedPasswordForUser(const std::string& user);

  // Rows of the legacy user table; nothing when it cannot be read.
  static std::optional<std::vector<std::shared_ptr<DBUserInfo>>> getAllUser();
  static std::shared_ptr<DBUserInfo> getUserWithUserName(const std::string& userName);

  // A second later, the task manager loads the tasks of the session's user.
  static void loadTask();
  // Starts every task of the task manager, the last first.
  static void startAllTasks();
};
