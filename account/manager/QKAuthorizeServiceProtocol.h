#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMServiceProtocol.h"

class SessionResponse;

// The one entry through which the shell and the login screens sign in, sign
// in again at launch and log out, reached through the mediator by this
// name; the mediator hands out the configured edition's class.
class QKAuthorizeServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKAuthorizeServiceProtocol)

 public:
  // success, and whether the enterprise's sign-on page must be shown in
  // place of the login screen.
  using AutoLoginCompletion = std::function<void(bool success, bool entSSOLogin)>;

  virtual void autoLoginWithCompletion(AutoLoginCompletion completion) = 0;
  virtual void logout() = 0;
  // Runs a launch action that waits for a login.
  virtual void notifyToHandleLaunchAction() = 0;
};

class QKAuthorizeServiceProtocolVersionPublic : public virtual QKAuthorizeServiceProtocol {
  QK_PROTOCOL_NAME(QKAuthorizeServiceProtocolVersionPublic)

 public:
  using LoginCompletion = std::function<void(bool success,
                                             const std::optional<std::string>& loginKey,
                                             const std::optional<std::string>& password,
                                             long loginType,
                                             const std::shared_ptr<SessionResponse>& response)>;
  virtual void loginWithLoginKey(const std::optional<std::string>& loginKey,
                                 const std::optional<std::string>& password,
                                 long loginType,
                                 LoginCompletion completion) = 0;
  // The push service drops this device, then the local logout and the
  // login screen: after the push service answered, or, for a logout the
  // server forced, at once.
  virtual void logoutWaitServerResponse(bool wait) = 0;
};

class QKAuthorizeServiceProtocolVersionPrivate : public virtual QKAuthorizeServiceProtocol {
  QK_PROTOCOL_NAME(QKAuthorizeServiceProtocolVersionPrivate)

 public:
  using LoginCompletion =
      std::function<void(bool success, const std::shared_ptr<SessionResponse>& response)>;
  using SessionCompletion = std::function<void(const std::shared_ptr<SessionResponse>& response)>;

  virtual void loginWithLoginKey(const std::optional<std::string>& loginKey,
                                 const std::optional<std::string>& password,
                                 bool domainLogin,
                                 const std::optional<std::string>& domainTimeSid,
                                 LoginCompletion completion) = 0;
  virtual void ssoLoginWithToken(const std::optional<std::string>& token,
                                 const std::optional<std::string>& configId,
                                 LoginCompletion completion) = 0;
  virtual void LoginWithSessionId(const std::optional<std::string>& sessionId,
                                  SessionCompletion completion) = 0;
};
