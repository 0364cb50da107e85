#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "account/session/QKLastLoginUser.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKUserInfo.h"
#include "app/config/settings/QKSettingsStore.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"
#include "server/api/QKNetWork.h"
#include "transport/QKHttpClient.h"

class QKServerConfig;
class SessionResponse;
class ErrorInfo;

// The owner of the login state and the current user: the automatic login at
// launch, the take-over of every accepted session reply, the guest, the
// stored login after a success, and the logout. Made on the facade it signs
// in through, whose session holds what it keeps of the user (the state, the
// current user, the account's authentication and the user's configuration);
// the app's root makes the one of the process. Main-queue state.
class QKLoginUserManager : public platform::Object {
  QK_OBJECT(QKLoginUserManager)

 public:
  enum : int64_t {
    kLoginStateNone = QKLoginUserState::kLoginStateNone,
    kLoginStateUser = QKLoginUserState::kLoginStateUser,
    kLoginStateGuest = QKLoginUserState::kLoginStateGuest,
    kLoginStateOffline = QKLoginUserState::kLoginStateOffline,
    kLoginStateRefused = QKLoginUserState::kLoginStateRefused,
  };

  // What the automatic login reports.
  enum : long {
    kAutoLoginSucceeded = 0,
    kAutoLoginPasswordExpired = 1,
    kAutoLoginFailed = 2,
    kAutoLoginOpenURLFailed = 3,
    kAutoLoginRedirectRefused = 4,
  };

  static constexpr const char* kAutoLoginSessionItem = "KAutoLoginSession";
  static constexpr const char* kLastLoginUserDefaultsKey = QKSettingsStore::kLastLoginUserKey;
  static constexpr const char* kPasswordExpiredCode = "password is expired";
  static constexpr const char* kPasswordExpiredNotification =
      "kQKNotificationForLoginPasswordExpired";
  static constexpr const char* kInvalidSessionNotification =
      QKHttpClient::kOfflineInvalidSessionNotification;
  static constexpr const char* kLoginOutNotification = "kLoginOutNotification";
  static constexpr const char* kForceLoginOutNotification = "kForceLoginOutNotification";
  static constexpr const char* kSSORedirect = "sso_redirect";
  static constexpr const char* kSSOHalvex = "sso_halvex";
  static constexpr const char* kAppURLScheme = "vantorhalvex";

  // The login screen shown at a logout or a failed silent re-login, with
  // the last user when asked; installed by the login screens' owner.
  class LoginScreenPresenter {
   public:
    virtual ~LoginScreenPresenter() = default;
    virtual void presentLoginScreen(bool showLastLoginUser) = 0;
  };
  // Answers the presenter it replaced (nullptr: none). Any thread.
  std::shared_ptr<LoginScreenPresenter> setLoginScreenPresenter(
      std::shared_ptr<LoginScreenPresenter> presenter);
  void presentLoginScreen(bool showLastLoginUser);
  // Fetches the launch images the server publishes ahead of the next
  // launch; installed by the launch screen's owner.
  class LaunchImageCache {
   public:
    virtual ~LaunchImageCache() = default;
    virtual void cacheLaunchImage() = 0;
  };
  // Answers the cache it replaced (nullptr: none). Any thread.
  std::shared_ptr<LaunchImageCache> setLaunchImageCache(std::shared_ptr<LaunchImageCache> cache);
  std::shared_ptr<LaunchImageCache> launchImageCache() const;

  // The manager the app's root made (installShared), for the callers it
  // is not handed to; a process without one (a test) gets one on the
  // process's facade at first use.
  static QKLoginUserManager& manager();
  // Answers the one it replaced (nullptr: none was made yet).
  static std::shared_ptr<QKLoginUserManager> installShared(std::shared_ptr<QKLoginUserManager> manager);

  // The launch images are fetched on the main queue's next turn, so that
  // whoever makes the manager sets its cache first.
  explicit QKLoginUserManager(std::shared_ptr<QKNetWork> facade);
  ~QKLoginUserManager() override;

  // The facade's session keeps them.
  int64_t loginState() const { return facade_->session().loginState(); }
  void setLoginState(int64_t state) { facade_->session().setLoginState(state); }
  const std::shared_ptr<QKServerConfig>& userConfig() const { return facade_->userState().userConfig; }
  void setUserConfig(std::shared_ptr<QKServerConfig> config) {
    facade_->userState().userConfig = std::move(config);
  }
  bool isAccountAuthStatus() const { return facade_->userState().accountAuthStatus; }
  void setAccountAuthStatus(bool status) { facade_->userState().accountAuthStatus = status; }

  // The user of the last accepted session reply, or the guest: the
  // session's (QKLoginUserState), read and written as the manager's own.
  std::shared_ptr<QKUserInfo>& currentLoginUserInfo;
  // The user's data lives in a private data centre.
  bool& privateDc;
  bool isPrivateDc() const { return privateDc; }

  bool isLogin() const { return currentLoginUserInfo != nullptr; }
  bool canAutoLogin() const;

  using AutoLoginCompletion = std::function<void(long result)>;
  // The stored enterprise sign-on session when the enterprise signs on so,
  // else the stored account; offline, the stored account without the server.
  void autoLoginWithCompletion(AutoLoginCompletion completion);
  void normalAutoLoginWithCompletion(AutoLoginCompletion completion);
  void entSSOAutoLoginWith(const std::optional<std::string>& sessionId,
                           const std::string& type,
                           AutoLoginCompletion completion);
  // A sign-on another app started through this app's scheme.
  void ssoAuthorizeLoginWithOpenURL(const std::shared_ptr<platform::NSURL>& url,
                                    AutoLoginCompletion completion);

  // Takes over the user of an accepted reply; nothing for none, an error or
  // a reply still waiting for its second verification.
  void handleLoginResponse(const std::shared_ptr<SessionResponse>& response);
  void handleGuestLoginInfo();
  // The stored login after a success: role, user id and type; for a user
  // also the name, the password (not for one-time codes) and the last user.
  void saveUserInfoToUserDefaultsWithLoginModel(const QKLoginModel* model, long loginType);

  std::shared_ptr<QKLastLoginUser> lastLoginUser() const;
  void _recordLastLoginUser();

  // YES the first time a name is asked for, NO after; NO for "".
  bool isFirstLoginWithMobile(const std::optional<std::string>& mobile);
  bool isFirstLoginWithUserName(const std::optional<std::string>& userName);

  // The end of a session, local at once: nothing of it stays on the device
  // (nor the private deployment's settings of the user) before the server
  // is told. `serverAnswered` runs once the server answered or could not
  // be reached; the server is told again at the next start then.
  void logout(std::function<void()> serverAnswered = nullptr);
  // The server no longer accepts the session: was this device taken
  // offline? Tell the user, or sign in again silently.
  void receiveInvalidSessionNotification(const platform::NSNotification& notification);
  void _userAutoLogin();
  using LoginStateCompletion =
      std::function<void(bool registered, const std::shared_ptr<ErrorInfo>& error)>;
  void checkLoginStateWithCompletion(LoginStateCompletion completion);
  void checkLoginState();

 private:
  void reportPasswordExpired(const std::shared_ptr<ErrorInfo>& error,
                             long loginType,
                             const std::optional<std::string>& loginKey);
  bool isFirstLoginWithKey(const std::optional<std::string>& text);
  void cacheLaunchImageWhenEnabled();

  std::shared_ptr<QKNetWork> facade_;
  mutable std::mutex hooksMutex_;
  std::shared_ptr<LoginScreenPresenter> loginScreenPresenter_;
  std::shared_ptr<LaunchImageCache> launchImageCache_;
  // Lets the deferred fetch find out that the manager is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
