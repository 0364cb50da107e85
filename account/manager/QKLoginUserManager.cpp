/*
 * Signs the stored user in again at launch, keeps the current user and login state, and takes both
 * down at logout or when the server refuses a session. An automatic login goes either through the
 * enterprise's single sign-on or through the stored account; both send the request through the
 * facade and pass the reply to handleLoginResponse, which installs the user. The outcome reaches
 * the caller as one of the kAutoLogin results. A session refused later arrives as a notification
 * and leads to a toast, an alert or another automatic login. Screens and the launch image are
 * reached through replaceable hooks guarded by one mutex.
 */
#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKUserSecurityManager.h"
#include "analytics/QKAnalysis.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMEdition.h"

#include <mutex>
#include <utility>

#include "app/config/QKCustomManager.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKAlertViewHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "messages/push/QKPush.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/InstalledInstance.h"
#include "platform/foundation/Json.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKServerLogout.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionResponses.h"
#include "transport/ErrorInfo.h"
#include "transport/QKShareCookie.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// Callers may pass an empty completion; calling an empty std::function would throw
// std::bad_function_call, so the automatic login and open-URL paths report through here.
void report(const QKLoginUserManager::AutoLoginCompletion& completion, long result) {
  if (completion) completion(result);
}

// The user of a reply, mapped for the configured edition.
std::shared_ptr<QKUserInfo> userOf(const SessionResponse& response) {
  // A reply may carry no user at all; the null returned here makes handleLoginResponse leave the
  // current user and state as they were.
  if (!response.userInfo) return nullptr;
  return QKUserInfo::userInfoWithDictionary(*response.userInfo);
}

}  // namespace

// Hands back the presenter that was installed before, so a caller can put it back later, as the
// tests' scoped override does. A null presenter is allowed and turns presentLoginScreen into a
// no-op.
std::shared_ptr<QKLoginUserManager::LoginScreenPresenter> QKLoginUserManager::setLoginScreenPresenter(
    std::shared_ptr<LoginScreenPresenter> presenter) {
  std::lock_guard lock(hooksMutex_);
  return std::exchange(loginScreenPresenter_, std::move(presenter));
}

void QKLoginUserManager::presentLoginScreen(bool showLastLoginUser) {
  std::shared_ptr<LoginScreenPresenter> presenter;
  {
    // The lock covers just the copy of the pointer. The presenter runs after it is released, so it
    // may install another presenter without meeting a lock its own thread holds, and the copy
    // keeps it alive if another thread replaces it meanwhile.
    std::lock_guard lock(hooksMutex_);
    presenter = loginScreenPresenter_;
  }
  if (presenter) presenter->presentLoginScreen(showLastLoginUser);
}

std::shared_ptr<QKLoginUserManager::LaunchImageCache> QKLoginUserManager::setLaunchImageCache(
    std::shared_ptr<LaunchImageCache> cache) {
  std::lock_guard lock(hooksMutex_);
  return std::exchange(launchImageCache_, std::move(cache));
}

// Returns a shared copy taken under the lock, so the cache outlives a concurrent
// setLaunchImageCache for as long as the caller holds it.
std::shared_ptr<QKLoginUserManager::LaunchImageCache> QKLoginUserManager::launchImageCache() const {
  std::lock_guard lock(hooksMutex_);
  return launchImageCache_;
}

// Read at exit: its slot is never destroyed.
QKLoginUserManager& QKLoginUserManager::manager() {
  return *platform::installedInstanceOf<QKLoginUserManager>().get(
      [] { return std::make_shared<QKLoginUserManager>(QKNetWork::shardstance()); });
}

std::shared_ptr<QKLoginUserManager> QKLoginUserManager::installShared(
    std::shared_ptr<QKLoginUserManager> manager) {
  return platform::installedInstanceOf<QKLoginUserManager>().install(std::move(manager));
}

// The first two initialisers read the parameter before the last one moves it away. Members are
// initialised in the order the class declares them, not the order written here, so facade_ has to
// stay declared after currentLoginUserInfo and privateDc; otherwise they would dereference an
// emptied pointer.
QKLoginUserManager::QKLoginUserManager(std::shared_ptr<QKNetWork> facade)
    : currentLoginUserInfo(facade->userState().currentLoginUserInfo),
      privateDc(facade->userState().privateDc),
      facade_(std::move(facade)) {
  setLoginState(kLoginStateNone);
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kInvalidSessionNotification,
      [this](const platform::NSNotification& notification) {
        // Capturing this bare is tied to the destructor, which removes the observer registered
        // under the same pointer.
        receiveInvalidSessionNotification(notification);
      },
      // A blocking request may meet the refusal off the main queue.
      nullptr, &platform::DispatchQueue::main());
  // The app's root makes the manager as it wires the hooks, before the
  // launch reads the customisation: both are read on the next turn.
  platform::DispatchQueue::main().async([this, alive = std::weak_ptr<bool>(alive_)] {
    // The queued block can run after the manager is gone, for instance when installShared has
    // replaced it. It holds just a weak pointer to alive_, so a failed lock means this must not be
    // touched.
    if (alive.lock()) cacheLaunchImageWhenEnabled();
  });
}

void QKLoginUserManager::cacheLaunchImageWhenEnabled() {
  auto custom = QKCustomManager::manager().customConfig();
  // No custom configuration counts as the launch image being switched off, and without an
  // installed cache nothing happens either.
  if (!custom || !custom->isLaunchADImageEnable()) return;
  if (const auto cache = launchImageCache()) cache->cacheLaunchImage();
}

QKLoginUserManager::~QKLoginUserManager() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

bool QKLoginUserManager::canAutoLogin() const {
  return facade_->settings().canAutoLogin();
}

// Automatic login ---------------------------------------------------------------

void QKLoginUserManager::autoLoginWithCompletion(AutoLoginCompletion completion) {
  const bool enterprise = facade_->settings().settingEnterpriseAuthenticated();
  const std::string code = facade_->settings().settingEnterpriseCode();
  // Read before the server is asked and carried in the callback by value, so the decision rests on
  // the session stored when the login began, even if the item changes while the request is under
  // way.
  const std::optional<std::string> session = QKSessionItems::read(kAutoLoginSessionItem);
  // Without the enterprise flag or with an empty code there is no address to look up, so the
  // stored account is tried directly.
  if (!enterprise || code.empty()) {
    normalAutoLoginWithCompletion(std::move(completion));
    return;
  }
  facade_->entServerAddressWithEnterpriseCode(
      code, [this, code, session, completion = std::move(completion)](
                const std::shared_ptr<QKEnterpriseServerAddressResponse>& reply) {
        // A missing reply or an error is not a failed login: it falls through to the stored
        // account below, as does a sign-on type that neither branch takes.
        if (reply && !reply->errorInfo) {
          facade_->settings().setSettingEnterpriseCode(code);
          // The redirect type goes ahead even with no stored session: the key is then sent as an
          // empty string, and a refusal yields kAutoLoginRedirectRefused, which the launch screen
          // needs to open the sign-on page. The other type, kSSOHalvex, requires a non-empty
          // session, else the stored account is used.
          if (reply->entSSOLoginType == kSSORedirect) {
            entSSOAutoLoginWith(session, kSSORedirect, completion);
            return;
          }
          if (reply->entSSOLoginType == kSSOHalvex && session && !session->empty()) {
            entSSOAutoLoginWith(session, kSSOHalvex, completion);
            return;
          }
        }
        normalAutoLoginWithCompletion(completion);
      });
}

void QKLoginUserManager::entSSOAutoLoginWith(const std::optional<std::string>& sessionId,
                                             const std::string& type,
                                             AutoLoginCompletion completion) {
  // The session id travels in the place of the login key, with an empty password; the login type
  // tells the facade how to read it.
  facade_->loginWithLoginKey(
      sessionId.value_or(""), "", QKNetWork::kLoginTypeEntSSO, true,
      [this, sessionId, type, completion = std::move(completion)](
          bool, const std::optional<std::string>&, const std::optional<std::string>&, long,
          const std::shared_ptr<SessionResponse>& response) {
        // Runs before the report, so that the completion already finds the new user and state in
        // place.
        handleLoginResponse(response);
        if (response && !response->errorInfo) {
          // Stores the accepted session again, so the next launch can resume it.
          QKSessionItems::write(kAutoLoginSessionItem, sessionId);
          report(completion, kAutoLoginSucceeded);
          return;
        }
        // A refused session is not tried again at the next launch.
        QKSessionItems::write(kAutoLoginSessionItem, std::nullopt);
        // The two types differ just in this result: a refused redirect asks for the sign-on page,
        // a refused kSSOHalvex session is a plain failure.
        report(completion, type == kSSORedirect ? kAutoLoginRedirectRefused : kAutoLoginFailed);
      });
}

// Signs in with the stored name, password and login type. It reports failure at once, before the
// completion's caller has returned, when the settings hold nothing to sign in with.
void QKLoginUserManager::normalAutoLoginWithCompletion(AutoLoginCompletion completion) {
  if (!canAutoLogin()) {
    report(completion, kAutoLoginFailed);
    return;
  }
  const std::optional<std::string> name = facade_->settings().loginUserName();
  // The facade keeps the password itself, in its keychain item.
  const std::optional<std::string> password = QKNetWork::loginUserPassword();
  const long loginType = facade_->settings().loginType();
  auto facade = facade_;
  // With no network the facade is still called, under the offline type, but its answer is ignored:
  // the state becomes offline and the result is success, so the app opens on its stored data.
  // handleLoginResponse is not run, so this path installs no user here.
  if (!QKUtil::connectedToNetwork()) {
    facade->loginWithLoginKey(
        name, password, QKNetWork::kLoginTypeOffline, true,
        [this, completion = std::move(completion)](bool, const std::optional<std::string>&,
                                                   const std::optional<std::string>&, long,
                                                   const std::shared_ptr<SessionResponse>&) {
          setLoginState(kLoginStateOffline);
          report(completion, kAutoLoginSucceeded);
        });
    return;
  }
  facade->loginWithLoginKey(
      name, password, loginType, false,
      [this, name, loginType, completion = std::move(completion)](
          bool, const std::optional<std::string>&, const std::optional<std::string>&, long,
          const std::shared_ptr<SessionResponse>& response) {
        handleLoginResponse(response);
        long result = kAutoLoginSucceeded;
        // No reply is a failure; an error whose code is kPasswordExpiredCode gets its own result,
        // any other error is a failure; a reply without an error keeps the initial success.
        if (!response) {
          result = kAutoLoginFailed;
        } else if (response->errorInfo) {
          result = response->errorInfo->code == kPasswordExpiredCode ? kAutoLoginPasswordExpired
                                                                     : kAutoLoginFailed;
        }
        report(completion, result);
        // Posted after the completion has run, so the caller has dealt with the result before
        // observers hear of the expiry. This result is set just where response and its errorInfo
        // exist, so the dereference needs no further check.
        if (result == kAutoLoginPasswordExpired) {
          reportPasswordExpired(response->errorInfo, loginType, name);
        }
      });
}

void QKLoginUserManager::reportPasswordExpired(const std::shared_ptr<ErrorInfo>& error,
                                               long loginType,
                                               const std::optional<std::string>& loginKey) {
  // The notification depends on the error's extra data: without it nothing is posted. If the data
  // is there but lacks a token, an empty string is posted in its place, so observers find all
  // three keys.
  if (!error || !error->extraInfo || error->extraInfo->is_null()) return;
  const std::string token =
      qk_stringValueForKey(*error->extraInfo, "token", std::nullopt).value_or("");
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      kPasswordExpiredNotification, nullptr,
      {{"loginKey", platform::Value(loginKey.value_or(""))},
       {"loginType", platform::Value(static_cast<int64_t>(loginType))},
       {"token", platform::Value(token)}});
}

void QKLoginUserManager::ssoAuthorizeLoginWithOpenURL(const std::shared_ptr<platform::NSURL>& url,
                                                      AutoLoginCompletion completion) {
  // A link with another scheme or with no query is turned away before the facade sees it, and
  // gives kAutoLoginFailed. A link that gets further but does not sign in gives
  // kAutoLoginOpenURLFailed, so the caller can tell the two apart.
  if (!url || url->scheme() != kAppURLScheme || !url->query() || url->query()->empty()) {
    report(completion, kAutoLoginFailed);
    return;
  }
  // The facade checks every field and the time stamp's age before it sends
  // anything, and keeps the address nowhere.
  facade_->ssoAuthorizeLoginWithURL(
      url->absoluteString(), [this, completion = std::move(completion)](
                                 bool success, const std::shared_ptr<SessionResponse>& response) {
        handleLoginResponse(response);
        const bool withUser = response && response->userInfo.has_value();
        // Success also requires a user in the reply; without one there would be nobody to make
        // current.
        report(completion, success && withUser ? kAutoLoginSucceeded : kAutoLoginOpenURLFailed);
      });
}

// The current user ----------------------------------------------------------------

void QKLoginUserManager::handleLoginResponse(const std::shared_ptr<SessionResponse>& response) {
  if (!response || response->errorInfo) return;
  std::shared_ptr<QKUserInfo> user = userOf(*response);
  // A user who still has to pass a further check is not signed in yet, and must not become the
  // current user.
  if (!user || user->needsAuth()) return;
  currentLoginUserInfo = user;
  setLoginState(kLoginStateUser);
  auto account = std::make_shared<QKAnalysisUserInfo>();
  account->userId = user->uid;
  account->accountId = user->accountId;
  QKAnalysis::identifyAccountWithUserInfo(account);
  QKServerConfigHelper::loadNodesSortConfig();
  // The reply comes later and is matched by object, not by uid: a logout in between resets
  // currentLoginUserInfo, the pointers differ, and the late answer no longer touches privateDc.
  facade_->getUserSessionInfoResult(
      [this, user](const std::shared_ptr<SessionResponse>& info) {
        // Only for the user it was asked for.
        if (currentLoginUserInfo != user) return;
        if (!info || !info->userInfo) return;
        privateDc = qk_boolValueForKey(*info->userInfo, "is_private_dc");
      });
}

void QKLoginUserManager::handleGuestLoginInfo() {
  auto guest = std::make_shared<QKUserInfo>();
  guest->userName = platform::UIDevice::currentDevice().name();
  // The device's own id stands in as the uid; saveUserInfoToUserDefaultsWithLoginModel recognises
  // a guest by that same value.
  guest->uid = QKUtil::UUIDOfCurrentDevice();
  currentLoginUserInfo = guest;
  setLoginState(kLoginStateGuest);
}

void QKLoginUserManager::saveUserInfoToUserDefaultsWithLoginModel(const QKLoginModel* model,
                                                                  long loginType) {
  if (!model) return;
  facade_->settings().setLoginUserRole(model->role);
  facade_->settings().setLoginUserId(model->userId);
  facade_->settings().setLoginType(loginType);
  // For a guest the role, id and login type above are stored, while the stored name, password and
  // last-user record stay untouched.
  if (model->userId == QKUtil::UUIDOfCurrentDevice()) return;  // a guest
  facade_->settings().setLoginUserName(model->userName);
  // A one-time code in the password field is not a password to keep.
  if (loginType != QKNetWork::kLoginTypeSMSCode && loginType != QKNetWork::kLoginTypeSecondCode) {
    QKNetWork::setLoginUserPassword(model->passWord);
  }
  // Has to come last: the record is built by reading the name, role and type back from the
  // settings written above.
  _recordLastLoginUser();
}

std::shared_ptr<QKLastLoginUser> QKLoginUserManager::lastLoginUser() const {
  std::optional<std::vector<uint8_t>> data = facade_->settings().lastLoginUserData();
  return data ? QKLastLoginUser::unarchived(*data) : nullptr;
}

void QKLoginUserManager::_recordLastLoginUser() {
  // After an SMS code login the earlier record is erased rather than replaced, so lastLoginUser
  // returns null. For other types a failed archive leaves the earlier record standing.
  const long loginType = facade_->settings().loginType();
  if (loginType == QKNetWork::kLoginTypeSMSCode) {
    facade_->settings().setLastLoginUserData(std::nullopt);
    return;
  }
  auto user = std::make_shared<QKLastLoginUser>();
  user->userName = facade_->settings().loginUserName();
  user->userRole = facade_->settings().loginUserRole();
  user->loginType = loginType;
  if (std::optional<std::vector<uint8_t>> data = user->archivedData()) {
    facade_->settings().setLastLoginUserData(*data);
  }
}

// Asking also sets the mark: for the same text the first call returns true and later calls return
// false while the mark is stored. The mark is keyed by the text's MD5, and mobile numbers and user
// names share one set of marks. Empty text is never a first login.
bool QKLoginUserManager::isFirstLoginWithKey(const std::optional<std::string>& text) {
  if (!text || text->empty()) return false;
  const std::optional<std::string> key = qk_toMD5(*text);
  if (!key) return false;
  if (facade_->settings().hasFirstLoginMark(*key)) return false;
  facade_->settings().setFirstLoginMark(*key);
  return true;
}

bool QKLoginUserManager::isFirstLoginWithMobile(const std::optional<std::string>& mobile) {
  return isFirstLoginWithKey(mobile);
}

bool QKLoginUserManager::isFirstLoginWithUserName(const std::optional<std::string>& userName) {
  return isFirstLoginWithKey(userName);
}

// The end of a session ------------------------------------------------------------

void QKLoginUserManager::logout(std::function<void()> serverAnswered) {
  QKAnalysis::detachAccount();
  // Nothing of the session stays here before the server is told, so a
  // relaunch never resumes it; a server that does not hear it now is told
  // again at the next start.
  auto facade = facade_;
  // Must be taken before clearLocalSession, since it is built from the session about to be
  // cleared. No value means there is no session to end at the server.
  std::optional<QKServerLogout::Ended> ended = QKServerLogout::current(facade->session());
  if (ended) {
    const QKLoginModel& record = facade->loginRecord();
    // loginRecord is held by reference and disposed further down, so the account's details are
    // copied into ended while they still exist.
    ended->accountId = record.accountId.value_or("");
    ended->userId = record.userId.value_or("");
    ended->userName = record.userName.value_or("");
  }
  facade->clearLocalSession();
  // Also cuts off a session info reply still on its way, which is compared with this pointer in
  // handleLoginResponse.
  currentLoginUserInfo.reset();
  setLoginState(kLoginStateNone);
  facade_->settings().removeStoredLogin();
  facade_->settings().removeGesturePassword();
  facade_->settings().cleanSearchKeywords();
  QKPreviewFloatManager::shareInstance()->setIsHaveFloatBall(false);
  QKShareCookie::cleanShareCookies();
  setUserConfig(nullptr);
  QKShareCookie::cleanShareCookies();
  facade->dispose();
  facade->loginRecord().dispose();
  auto& cookies = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
  for (const auto& cookie : cookies.cookies()) cookies.deleteCookie(*cookie);
  if (qkm_edition() == QKMEdition::VersionPrivate) {
    // Set after the record's dispose above, so that "0" is the last value written to it here.
    facade->loginRecord().isLogin = "0";
    facade_->settings().removeTransferOnlyByWIFI();
    facade_->settings().removeDisplayUploadApprovalTips();
    facade_->settings().removeDomainLogin();
    QKServerConfigHelper::clearSpaceNode();
    QKUserSecurityManager::manager().reset();
  }
  QKUtil::removeProviderSession();
  // The notifications shown are the ended user's: none stays to be read or
  // opened by the next.
  platform::UIApplication::sharedApplication().setApplicationIconBadgeNumber(0);
  QKPush::clearLocalNotifications();
  platform::UIApplication::sharedApplication().setApplicationIconBadgeNumber(0);
  if (!ended) {
    // With no session to end, the callback runs before logout returns; otherwise it runs when the
    // attempt to tell the server finishes, whatever came back. Callers must cope with both.
    if (serverAnswered) serverAnswered();
    return;
  }
  // Captures the callback and not this, so an answer that arrives after the manager is gone does
  // no harm.
  QKServerLogout::tell(*ended, [serverAnswered](const std::shared_ptr<HttpResponse>&) {
    if (serverAnswered) serverAnswered();
  });
}

void QKLoginUserManager::receiveInvalidSessionNotification(const platform::NSNotification&) {
  const std::optional<std::string> uid =
      currentLoginUserInfo ? currentLoginUserInfo->uid : std::nullopt;
  // The server is asked why the session ended before anyone is logged out. An error shows its
  // message as a toast and ends there; a text in "msg" is shown as an alert whose button posts the
  // forced logout.
  facade_->userOfflineCheck(
      uid, QKUtil::UUIDOfCurrentDevice(), [this](const std::shared_ptr<HttpResponse>& reply) {
        if (reply && reply->errorInfo) {
          QKHUDHelper::showToastWithMessage(reply->errorInfo->message);
          return;
        }
        const std::string message =
            reply && reply->responseObject
                ? qk_stringValueForKey(*reply->responseObject, "msg", std::nullopt).value_or("")
                : "";
        // An empty text, which includes a missing reply, means no reason was given, so a silent
        // login is tried first.
        if (message.empty()) {
          _userAutoLogin();
          return;
        }
        auto alert = std::make_shared<platform::UIAlertView>(
            QKUnity::getLocalizedString("Message"), message, nullptr, std::nullopt,
            std::vector<std::string>{QKUnity::getLocalizedString("determine")});
        qk_showWithCompletion(alert, [](long buttonIndex) {
          if (buttonIndex != 0) return;
          platform::NSNotificationCenter::defaultCenter().postNotificationName(
              kForceLoginOutNotification);
        });
      });
}

void QKLoginUserManager::_userAutoLogin() {
  if (!canAutoLogin()) {
    // With nothing stored to sign in with, the login screen is shown with the last user filled in.
    platform::runOnMain([this] { presentLoginScreen(true); });
    return;
  }
  autoLoginWithCompletion([this](long result) {
    // A refused redirect or an expired password ends at the login screen here too, as this path
    // makes no distinction between failures.
    if (result != kAutoLoginSucceeded && loginState() != kLoginStateOffline) {
      presentLoginScreen(true);
      return;
    }
    // The service is looked up by name and called by selector, so this code needs none of its
    // types. If none is registered, the gesture check is skipped.
    platform::ObjectPtr gestures =
        QKMediator::sharedInstance().serviceWithProtocolString("QKGesturePasswordServiceProtocol");
    if (gestures) {
      (void)platform::Runtime::perform(gestures, "showLoginGesturePasswordValidate");
    }
  });
}

void QKLoginUserManager::checkLoginStateWithCompletion(LoginStateCompletion completion) {
  facade_->requestAuthAlreadyRegisterStateWithCompletion(
      [completion = std::move(completion)](const std::shared_ptr<QKDeviceRegistedResponse>& reply) {
        if (!completion) return;
        if (!reply) {
          completion(false, nullptr);
          return;
        }
        const std::shared_ptr<ErrorInfo>& error = reply->errorInfo;
        // Just these two codes are passed on as errors. With any other error the completion gets
        // the reply's deviceRegisted and a null error.
        if (error && (error->code == ErrorInfo::kOfflineCode ||
                      error->code == ErrorInfo::kInvalidSessionCode)) {
          completion(false, error);
          return;
        }
        completion(reply->deviceRegisted, nullptr);
      });
}

void QKLoginUserManager::checkLoginState() {
  checkLoginStateWithCompletion([](bool registered, const std::shared_ptr<ErrorInfo>& error) {
    if (registered) return;
    // A missing error also lands on the forced logout text: for a null reply the completion gets
    // false and nullptr, so offline is false. The server's own message is shown just for
    // kOfflineCode.
    const bool offline = error && error->code == ErrorInfo::kOfflineCode;
    auto alert = std::make_shared<platform::UIAlertView>(
        offline ? QKUnity::getLocalizedString("Message")
                : QKUnity::getLocalizedString("Force logout notice"),
        offline ? error->message.value_or("")
                : QKUnity::getLocalizedString("offline notice message local"),
        nullptr, std::nullopt, std::vector<std::string>{QKUnity::getLocalizedString("re-login")});
    qk_showRecord(alert, true, true, [](long buttonIndex) {
      if (buttonIndex != 0) return;
      platform::NSNotificationCenter::defaultCenter().postNotificationName(kLoginOutNotification);
    });
  });
}
