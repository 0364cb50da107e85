#pragma once

#include <string>

#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "app/framework/QKMediatorObject.h"
#include "server/api/QKUserContextClient.h"

class QKLoginUserManager;
class QKNetWork;
class QKSettingsStore;

// The login service. A new object on every lookup; it keeps nothing between
// calls. The public cloud signs in through the login user manager, the
// private deployment through the facade and its own stored session.
class QKAuthorizeService : public QKMediatorObject,
                           public virtual QKAuthorizeServiceProtocol,
                           public virtual QKUserContextClient {
  QK_OBJECT(QKAuthorizeService)

 public:
  std::string currentVersion() const override { return "Default"; }
  // Reports nothing: the editions sign in.
  void autoLoginWithCompletion(AutoLoginCompletion completion) override;
  void logout() override;
  void notifyToHandleLaunchAction() override;

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKAuthorizeServiceVersionPublic : public QKAuthorizeService,
                                        public virtual QKAuthorizeServiceProtocolVersionPublic {
  QK_OBJECT(QKAuthorizeServiceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  // Signed in, or offline with the stored data: success; a refused stored
  // redirect session asks for the sign-on page.
  void autoLoginWithCompletion(AutoLoginCompletion completion) override;
  // The push service drops this device first; whatever it answered, the
  // local logout, then the login screen with the last user.
  void logout() override;
  void logoutWaitServerResponse(bool wait) override;
  void loginWithLoginKey(const std::optional<std::string>& loginKey,
                         const std::optional<std::string>& password,
                         long loginType,
                         LoginCompletion completion) override;

 public:
  explicit QKAuthorizeServiceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKAuthorizeService(context) {}
};

class QKAuthorizeServiceVersionPrivate : public QKAuthorizeService,
                                         public virtual QKAuthorizeServiceProtocolVersionPrivate {
  QK_OBJECT(QKAuthorizeServiceVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  // The stored session, else (once, the session item removed first) the
  // stored account.
  void autoLoginWithCompletion(AutoLoginCompletion completion) override;
  // The server's logout (whatever it answers), then the local one and the
  // login screen.
  void logout() override;
  void loginWithLoginKey(const std::optional<std::string>& loginKey,
                         const std::optional<std::string>& password,
                         bool domainLogin,
                         const std::optional<std::string>& domainTimeSid,
                         LoginCompletion completion) override;
  void ssoLoginWithToken(const std::optional<std::string>& token,
                         const std::optional<std::string>& configId,
                         LoginCompletion completion) override;
  void LoginWithSessionId(const std::optional<std::string>& sessionId,
                          SessionCompletion completion) override;
  void notifyToOpenDelivery() {}

 private:
  // The stored account through the given manager, preferences and facade.
  static void normalLogin(QKLoginUserManager& users,
                          QKSettingsStore& settings,
                          QKNetWork& facade,
                          AutoLoginCompletion completion);

 public:
  explicit QKAuthorizeServiceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKAuthorizeService(context) {}
};
