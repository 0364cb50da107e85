#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

class QKUserInfo;

// The session object of the older client core, which the older task and
// browse code still reads. The facade keeps its session id equal to the
// current login's. One per process. The session id is read from any
// thread, so guarded; the rest, the logout and the connectivity watch are
// main-queue state. The last legacy login's password is kept in memory
// only: never in the user defaults or a file.
class QKUserSession : public platform::Object {
  QK_OBJECT(QKUserSession)

 public:
  static constexpr const char* kLogoutNotification = "Logout";
  static constexpr double kConnectivityWatchSeconds = 60;

  static QKUserSession& shareUserSession();
  // The shared object once it has been made, else none.
  static QKUserSession* getUserSession();

  std::optional<std::string> sessionid() const;
  void setSessionid(std::optional<std::string> sessionid);

  // Of the last legacy login, trimmed.
  const std::optional<std::string>& currentUserName() const { return currentUserName_; }
  const std::optional<std::string>& currentUserPassword() const { return currentUserPassword_; }
  bool isEmailUser() const { return isEmailUser_; }
  void setLegacyLogin(std::optional<std::string> name, std::optional<std::string> password, bool isEmailUser);
  const std::optional<std::string>& userName() const { return userName_; }
  void setUserName(std::optional<std::string> name) { userName_ = std::move(name); }
  const std::shared_ptr<QKUserInfo>& getLoginUserInfo() const { return loginUserInfo_; }
  void setLoginUserInfo(std::shared_ptr<QKUserInfo> user) { loginUserInfo_ = std::move(user); }
  const std::shared_ptr<QKUserInfo>& firstUserInfo() const { return firstUserInfo_; }
  void setFirstUserInfo(std::shared_ptr<QKUserInfo> user) { firstUserInfo_ = std::move(user); }
  // The first user information's role is "admin".
  bool isAdminAccount() const;
  // The row id of the last legacy login's user in the legacy user table.
  const std::optional<std::string>& userUUID() const { return userUUID_; }
  void setUserUUID(std::optional<std::string> uuid) { userUUID_ = std::move(uuid); }
  const std::optional<std::string>& getLoginError() const { return loginError_; }
  const std::optional<std::string>& getLoginErrorCode() const { return loginErrorCode_; }
  void setLoginError(std::optional<std::string> message, std::optional<std::string> code);

  // The task manager the legacy login made for this session: restarted
  // when the network comes back, stopped and dropped at logout. Set by the
  // login that made it; the task engine sits above this folder.
  struct Tasks {
    std::function<void()> restartAll;
    std::function<void()> stopAll;
  };
  void setTasks(Tasks tasks) { tasks_ = std::move(tasks); }

  // Consecutive connectivity checks that found no network.
  static int32_t offlineCount();
  // Every 60 s, while there is a session id, one connectivity check.
  void testDispatch_after();
  // No network counts one more; the network back after a count restarts
  // the tasks and resets it.
  void isConnectNetwork();
  // Posts "Logout", cancels the pending checks, clears the session and
  // stops its tasks.
  void logout();

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> sessionid_;
  std::optional<std::string> currentUserName_;
  std::optional<std::string> currentUserPassword_;
  bool isEmailUser_ = false;
  std::optional<std::string> userName_;
  std::shared_ptr<QKUserInfo> loginUserInfo_;
  std::shared_ptr<QKUserInfo> firstUserInfo_;
  std::optional<std::string> userUUID_;
  std::optional<std::string> loginError_;
  std::optional<std::string> loginErrorCode_;
  // A delayed check runs only while the generation it was made in lasts.
  uint64_t watchGeneration_ = 0;
  Tasks tasks_;
};
