#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMediatorObject.h"
#include "files/model/QKUtilPreviewAddress.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "platform/ui/UIAlertView.h"
#include "server/api/QKNetWorkCompletion.h"
#include "server/requests/QKRequestPath.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"

class QKNewSeverApi;
class DBUserInfo;
class QKConfigResponse;
class QKDeviceRegistedResponse;
class QKDomainNode;
class QKEnterpriseServerAddressResponse;
class QKMoreLoginConfigResponse;
class QKDcModel;
class QKFileListModel;
class QKLoginModel;
class QKSpaceNode;
class SessionResponse;
class AccountInfoResponse;

// The server facade: the one door through which features reach the server.
// It keeps the session fields, decides per call whether the network may be
// used, makes a new request object of the request layer for each call from
// the session fields as they stand, and hands every outcome to the caller's
// block exactly once, on the main queue (QKNetWorkCompletion.h). Plain
// names with edition twins reach the twin of the configured edition through
// the module framework; where the running edition has no twin the plain name
// still answers its block once, with the empty answer.
//
// The session fields may be read and written from any thread; a reader gets
// whatever value is current when it asks.
class QKNetWork : public platform::Object,
                  public QKMediatorRedirectMethodEnable,
                  public platform::UIAlertViewDelegate {
  QK_OBJECT(QKNetWork)

 public:
  // The user default that mirrors the CSRF text across launches.
  static constexpr const char* kCsrfStringDefaultsKey = "KCsrfString";
  // The observed key of the CSRF text.
  static constexpr const char* kCsrfStringKey = "csrfString";
  // The toast of the connectivity gate (a localised-text key).
  static constexpr const char* kNotReachableMessageKey = HttpResponse::kNotReachableMessageKey;
  // The Info value of the build that holds the address of the app's page in
  // the app store.
  static constexpr const char* kAppStorePageInfoKey = "QKAppStorePageURL";

  // The one facade of the process, made thread-safely on first use.
  static std::shared_ptr<QKNetWork> shardstance();

  // Session fields ------------------------------------------------------
  // All none until written.

  // The session id every request carries; a login writes it, dispose()
  // clears it.
  std::optional<std::string> sessionid() const;
  void setSessionid(std::optional<std::string> sessionid);
  // The server address exactly as it was given; none until one is set.
  std::optional<std::string> hostUrl() const;
  void setHostUrl(std::optional<std::string> hostUrl);
  // The session's file server (block transfers and file contents), as given;
  // none until one is set.
  std::optional<std::string> fileHostUrl() const;
  void setFileHostUrl(std::optional<std::string> fileHostUrl);
  // The logged-in user's id.
  std::optional<std::string> userid() const;
  void setUserid(std::optional<std::string> userid);
  // Takes the stored server address (QKSetting's settingServerAddress) as
  // the session's, so that later requests go there; the session id stays.
  // Nothing changes while no reader is installed.
  void isSetSeverInfo();
  // The preference store belongs to the app shell, a layer above this one:
  // the shell's sources give the reader of the stored server address. Any
  // thread.
  using ServerAddressReader = std::string (*)();
  static void setServerAddressReader(ServerAddressReader reader);
  // What the layers below read from the facade: the session's host for the
  // agreement pages and the password key, the hosts the session's cookies
  // may go to and the CSRF text for the transport, the file host a region
  // move hands out, which becomes this facade's, and the file lists'
  // preview addresses; the signed-in user for the request layer's signed
  // answers and statistics, and the public edition's login state for the
  // reply mapping. Called once, by the app's wiring at launch.
  static void installSources();
  // The private-deployment edition's CSRF text ("S"). Its observers (key
  // kCsrfStringKey) hear every setting, on the setting thread, after the
  // value is in place.
  std::optional<std::string> csrfString() const;
  void setCsrfString(std::optional<std::string> csrfString);
  // The server's message of the last refused private-edition blocking login.
  std::optional<std::string> getLoginError() const;
  void setLoginErrorMessage(std::optional<std::string> message);
  // Logout: clears every field of the session (its id, the user id, the
  // CSRF text and the file host), so that nothing of the previous user goes
  // to the next one's requests. The server address stays.
  void dispose();

  // The outdated-client alert of the blocking login: any button opens the
  // app's page in the app store (kAppStorePageInfoKey). Main thread.
  void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::UIAlertView>& alertView,
                                     long buttonIndex) override;

  // Connectivity and request objects ---------------------------------------

  // The gate of the older operations: online answers yes and does nothing
  // else; offline shows the toast kNotReachableMessageKey (on the main queue)
  // and answers no. Any thread.
  bool isConnectionAvailable();
  // The older operations' first step, in one line:
  //   if (!passesGate(completion, nullptr)) return;
  // offline, the block gets the empty answer given (once, on the main
  // queue) and nothing is sent.
  template <class... A, class... V>
  bool passesGate(const std::function<void(A...)>& completion, V&&... emptyAnswer) {
    if (isConnectionAvailable()) return true;
    QKNetWorkCompletion::now(completion, std::forward<V>(emptyAnswer)...);
    return false;
  }
  // A new request object on the session's host, file host and session id as
  // they stand now; the caller owns it for one call.
  std::shared_ptr<QKNewSeverApi> getNewSeverApi() const;
  // A new client of the session's host and session id for the path under
  // "/v<version>", not yet sent ("GET" or "POST"). The path is the request
  // frame's, so that a caller's text (a file name) cannot lead it to another
  // endpoint: none for a refused path.
  std::shared_ptr<QKHttpClient> httpClientWithRequestMethod(
      const std::string& method,
      int32_t apiVersion,
      const QKRequestPath& requestPath,
      const std::optional<Json>& requestParams) const;

  // Requests to a full address outside the API paths (task and router
  // addresses the server handed out), the response unchanged to the block.
  // The address is used as it stands; the session goes only to a session
  // origin.
  void requestWithUrlString(const std::string& url,
                            const std::string& method,
                            QKHttpClient::Completion completion) const;
  // A GET with the parameters as the query. Here and in POST every value
  // goes as a text: null as "", a number as its decimal text, a flag as "1"
  // or "0", a dictionary as its JSON text.
  void GET(const std::string& url,
           const std::optional<Json>& params,
           QKHttpClient::Completion completion) const;
  // A POST with the parameters as the form body.
  void POST(const std::string& url,
            const std::optional<Json>& params,
            QKHttpClient::Completion completion) const;
  // The plain address form: user agent and cookie header only, no body.
  void normalRequestWithUrlString(const std::string& url,
                                  const std::string& method,
                                  QKHttpClient::Completion completion) const;

  // Preview addresses --------------------------------------------------------

  // The address of the server's preview image of a file at a size in
  // pixels. Served by the edition twin; "" where the running edition has
  // none. The file model's preview-address maker (installSources()).
  static std::string previewImage(const QKPreviewImageParts& parts);
  // The full address with an empty nsid, no thumbnail flag and the
  // revision included.
  static std::string previewImageVersionPrivate(const QKPreviewImageParts& parts);
  // The "/v2/preview_router" address on the session's server: the file's
  // identifiers, "rev" only with uploadRev, "S" when there is a CSRF text
  // (which is also stored under kCsrfStringDefaultsKey), the size for an
  // image path and the document markers otherwise, "preview_agent" "thumb"
  // for a thumbnail. "" when no address can be made (no server address).
  static std::string previewImage(const QKPreviewImageParts& parts,
                                  const std::string& nsid,
                                  bool isThumbImage,
                                  bool uploadRev);

  // Server switches and user capabilities (QKNetWorkSwitches.cpp) -------------
  // None of these is kept here: each goes to its caller, except the two
  // editing switches (QKLoginModel) and the tenant's classification switch
  // (QKTenantCapability), written on the main queue. No message of their
  // own; only the user configuration retries. Every block is called once, on
  // the main queue; the blocking forms answer their failure value at once on
  // the main thread, which never waits for a reply.

  // The watermark of the console's configuration: (success, error, the
  // watermark feature is on, downloads carry a watermark, its text). A reply
  // that is not a JSON list fails with no error; absent entries read NO and
  // the empty text; a later entry of a name overrides an earlier one.
  using WaterMarkCompletion = std::function<void(bool success,
                                                 const std::shared_ptr<ErrorInfo>& error,
                                                 bool waterMarkEnabled,
                                                 bool downloadWaterMark,
                                                 const std::optional<std::string>& waterMarkText)>;
  void waterMarkServerInfoWithCompletion(WaterMarkCompletion completion);
  // The same five, then the EOD switch, which is always on.
  using WaterMarkAndEODCompletion =
      std::function<void(bool success,
                         const std::shared_ptr<ErrorInfo>& error,
                         bool waterMarkEnabled,
                         bool downloadWaterMark,
                         const std::optional<std::string>& waterMarkText,
                         bool eodOpened)>;
  void waterMarkAndEODStatusOfServerWithCompletion(WaterMarkAndEODCompletion completion);
  // Blocking: the space nodes of "custom_nodes_sort" in the server's order;
  // none on any failure.
  std::optional<std::vector<std::shared_ptr<QKSpaceNode>>> syncCustomNodeSortInfo();
  // Blocking: "is_open_approve"; NO on any failure.
  bool syncRequestApproveEnable();
  // The signed-in user's role privileges: the reply's "userPrivileges" list,
  // none when the reply fails or holds no list.
  using RolePrivilegesCompletion = std::function<void(const std::optional<Json>& privileges)>;
  void requestRolePrivilegesWithCompletion(RolePrivilegesCompletion completion);
  // Blocking: the whole reply object when its "userPrivileges" is a list.
  std::optional<Json> syncRequestRolePrivileges();
  // The user information's local-editing and document-limit switches into
  // QKLoginModel; a failed request changes nothing. The request runs off
  // the main queue; the switches are written on it, then `done` is called
  // (when given).
  void refreshvDocsPrivilege(std::function<void()> done = nullptr);
  // The account's data-centre-zone switch: the response unchanged.
  void functionSetDczSwitchAccountId(
      const std::optional<std::string>& accountId,
      std::function<void(const std::shared_ptr<HttpResponse>&)> completion);
  // The user's configuration (type 1 for QKLoginModel's account), asked
  // again at once after a failure until the attempts are spent: the
  // response of the last attempt; none, and nothing sent, for 0 attempts.
  using UserConfigCompletion = std::function<void(const std::shared_ptr<QKConfigResponse>&)>;
  void requestUserConfigWithRetryTimes(long retryTimes, UserConfigCompletion completion);
  // The tenant's switches: writes QKTenantCapability's securityLevelEnable
  // ("security_classification_switch", NO on failure), then hands on the
  // reply's error (none on success).
  using ErrorCompletion = std::function<void(const std::shared_ptr<ErrorInfo>& error)>;
  void requestTenantCapabilities(const std::string& tenant,
                                 const std::string& currentUser,
                                 ErrorCompletion completion);
  // Whether the user may act on every one of the files: one check per space
  // the files lie in, all of which must answer "success"; (NO, the first
  // error) when one fails. No files: NO with a message of its own, nothing
  // sent.
  using AllowedCompletion =
      std::function<void(bool allowed, const std::shared_ptr<ErrorInfo>& error)>;
  static constexpr const char* kNoFileToCheckMessage = "No file to check.";
  void currentUser(const QKLoginModel& user,
                   const std::vector<std::shared_ptr<QKFileListModel>>& files,
                   AllowedCompletion completion);
  // Offline document control: (success, error, managed).
  using ODCManagedCompletion =
      std::function<void(bool success, const std::shared_ptr<ErrorInfo>& error, bool managed)>;
  // The user's own state.
  void userODCManagedWithCompletion(ODCManagedCompletion completion);
  // The files' state, their neids sent as a JSON list of texts; no files:
  // (NO, none, NO) at once.
  void userODCManagedWithFileModels(const std::vector<std::shared_ptr<QKFileListModel>>& files,
                                    ODCManagedCompletion completion);
  // One file; (NO, none, NO) at once for none.
  void userODCManagedWithFileModel(const std::shared_ptr<QKFileListModel>& file,
                                   ODCManagedCompletion completion);
  // The account's data centres (QKLoginModel's account and user), after the
  // connectivity gate: (success, error, the list).
  using DataCenterListCompletion =
      std::function<void(bool success,
                         const std::shared_ptr<ErrorInfo>& error,
                         const std::optional<std::vector<std::shared_ptr<QKDcModel>>>& list)>;
  void requestDataCenterListWithCompletion(DataCenterListCompletion completion);
  // The same list for the ids given, after the gate: the response unchanged,
  // none when the gate answers no.
  void getDcListWithAccountId(const std::optional<std::string>& accountId,
                              const std::optional<std::string>& uid,
                              std::function<void(const std::shared_ptr<SessionResponse>&)> result);
  // How QKRolePrivilegeHelper asks for the privileges (installSources()).
  static void requestRolePrivilegesForHelper(
      std::function<void(const std::optional<Json>& privileges)> done);

  // Logins and the session they establish (QKNetWorkLogin.cpp,
  // QKNetWorkSessionSetup.cpp), verification codes and passwords
  // (QKNetWorkCodes.cpp) ------------------------------------------------------
  // Called on the main thread; every block once, on the main queue. One
  // login at a time: a login asked for while another runs is refused with
  // QKNewSeverApi::kLoginInProgressCode and changes nothing.

  // The login types of the entry; 4 and every value above 8 are refused.
  enum : long {
    kLoginTypeAccount = 0,
    kLoginTypeSMSCode = 1,
    kLoginTypeEnterprise = 2,
    kLoginTypeSecondCode = 3,
    kLoginTypeGuest = 5,
    kLoginTypeOffline = 6,
    kLoginTypeReconnection = 7,
    kLoginTypeEntSSO = 8,
  };
  // The user defaults the session establishment writes for the offline
  // login and the next start.
  static constexpr const char* kUserRoleKey = "KUserRole";
  static constexpr const char* kUserDisablePersonalSpaceKey = "KUserDisablePersonalSpace";
  static constexpr const char* kAppOfflineCheckKey = "app_offline_check";
  static constexpr const char* kLastUserIdKey = "kLastUserId";
  static constexpr const char* kLastUserNameKey = "kLastUserName";
  // The localised texts of the enterprise login's own refusals, whose type
  // and code are kEntLoginOffCode.
  static constexpr const char* kEntLoginOffCode = "entLoginOff";
  static constexpr const char* kEntLoginOffMessageKey = "Go to Settings open ent login tip";
  static constexpr const char* kNoAuthServerMessageKey =
      "Please set the authentication service address!";
  // The statistics event of every login.
  static constexpr const char* kLoginStatisticsAction = "ios登陆";
  static constexpr const char* kLoginStatisticsCategory = "登陆";
  static constexpr const char* kLoginStatisticsContent = "点击按钮/自动登录";
  // The services a login registers the user with, looked up by name.
  static constexpr const char* kTransmissionServiceProtocol = "QKTransmissionServiceProtocol";
  static constexpr const char* kNotificationServiceProtocol = "QKNotificationServiceProtocol";

  // What the preferences of the app shell keep of the stored login and the
  // enterprise's login server; the shell installs the reader and the writer
  // of the login user id (QKSetting). The password comes back clear, from
  // the secret store.
  struct LoginSettings {
    std::optional<std::string> loginUserName{};
    std::string loginUserPassword{};
    long loginType = kLoginTypeSecondCode;
    bool canAutoLogin = false;
    bool enterpriseAuthenticated = false;
    std::string enterpriseCode{};
    std::string enterpriseAuthenticateServerAddress{};
  };
  using LoginSettingsReader = LoginSettings (*)();
  static void setLoginSettingsReader(LoginSettingsReader reader);
  using LoginUserIdWriter = void (*)(const std::string& userId);
  static void setLoginUserIdWriter(LoginUserIdWriter writer);

  using LoginCompletion = QKNetWorkCompletion::LoginCompletion;
  using LoginEntryCompletion = QKNetWorkCompletion::LoginEntryCompletion;
  using SessionResult = std::function<void(const std::shared_ptr<SessionResponse>&)>;

  // Signs in by the type's flow and reports (success, the login key, the
  // password and the type as given, the reply). Success: the reply has no
  // error after the session establishment; a reply asking for a second
  // verification (needAuth) counts as success and establishes nothing.
  void loginWithLoginKey(const std::optional<std::string>& loginKey,
                         const std::optional<std::string>& password,
                         long loginType,
                         bool autoLogin,
                         LoginEntryCompletion completion);
  // Types 0 and 1: POST "/user/login_new". rememberPassword is not used.
  void normalLoginWithLoginKey(const std::optional<std::string>& loginKey,
                               const std::optional<std::string>& password,
                               long loginType,
                               bool autoLogin,
                               bool rememberPassword,
                               LoginCompletion completion);
  // Type 2: the enterprise's authentication server, named by the settings
  // or looked up by the enterprise code.
  void entLoginWithLoginKey(const std::optional<std::string>& loginKey,
                            const std::optional<std::string>& password,
                            bool autoLogin,
                            bool rememberPassword,
                            LoginCompletion completion);
  // Type 3: the second-verification code; an empty code fails at once.
  void requestAuthLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                    const std::optional<std::string>& code,
                                    LoginCompletion completion);
  // Type 5: nothing sent; the device is the user.
  void guestLoginWithLoginKey(const std::optional<std::string>& loginKey,
                              long loginType,
                              LoginCompletion completion);
  // Type 6: nothing sent; the last user comes back from the stored values.
  // A password given must match the last login's verifier.
  void offlineLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                const std::optional<std::string>& password,
                                long loginType,
                                bool autoLogin,
                                bool rememberPassword,
                                LoginCompletion completion);
  // Type 7: the stored session is confirmed (GET "/user/info/get").
  void reconnectionLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                     const std::optional<std::string>& password,
                                     long loginType,
                                     bool autoLogin,
                                     bool rememberPassword,
                                     LoginCompletion completion);
  // Type 8: the session id the sign-on page produced.
  void entSSOLogin(const std::optional<std::string>& sessionId,
                   long loginType,
                   LoginCompletion completion);
  // After the connectivity gate: the offline state, then the reconnection
  // with the stored account; the user state once it succeeds.
  void autoLogin();
  // Blocking (off the main thread): the stored account's login and its
  // session; none when nothing is stored or nothing was sent.
  std::shared_ptr<SessionResponse> syncRequestAutoLogin(bool autoLogin);
  std::shared_ptr<SessionResponse> syncLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                                         const std::optional<std::string>& password,
                                                         long loginType,
                                                         const std::optional<std::string>& captcha,
                                                         const std::optional<std::string>& UUID);

  // The session establishment of an accepted login reply: the session
  // fields, the login record, the stored values, the user's row, the
  // statistics event, the push and transfer registrations and the
  // background requests (region, account state, user configuration). The
  // block gets the reply to report: the login reply, or the failed reply of
  // the confirming user information, after which the session is rolled
  // back (no session id, isLogin "0", no row). An error reply or one that
  // asks for a second verification comes back untouched.
  struct LoginAttempt {
    std::optional<std::string> loginKey{};
    std::optional<std::string> password{};
    long loginType = kLoginTypeAccount;
    bool autoLogin = false;
  };
  void handleLoginSessionResponse(const std::shared_ptr<SessionResponse>& response,
                                  const LoginAttempt& attempt,
                                  SessionResult completion);
  // Blocking (off the main thread), the same.
  std::shared_ptr<SessionResponse> handleLoginSessionResponse(
      const std::shared_ptr<SessionResponse>& response, const LoginAttempt& attempt);
  // The user's row in UserLoginInfo, keyed by the user id: the password's
  // salted verifier only; none keeps the verifier stored.
  static void saveUserInfo(const std::string& userId,
                           const std::optional<std::string>& name,
                           const std::optional<std::string>& password,
                           const std::string& lastLoginTime,
                           const std::string& role);
  // After the connectivity gate (none offline).
  void getUserSessionInfoResult(SessionResult result);
  void getUserInfoByUserInformationResult(SessionResult result);
  // Blocking (off the main thread); none offline.
  std::shared_ptr<SessionResponse> getUserInfoByUserId(const std::string& userId);
  void getAccountInfoResult(std::function<void(const std::shared_ptr<AccountInfoResponse>&)> result);
  void noticeForceResult(QKHttpClient::Completion result);

  // Codes: (success, the response); a refused argument answers (NO, none)
  // at once and sends nothing.
  using CodeCompletion = std::function<void(bool, const std::shared_ptr<HttpResponse>&)>;
  void sendMobileCodeWithNumber(const std::optional<std::string>& number,
                                long codeOperation,
                                CodeCompletion completion);
  void sendEmailCodeWithEmailAddress(const std::optional<std::string>& email,
                                     long codeOperation,
                                     CodeCompletion completion);
  void checkMobile(const std::optional<std::string>& number,
                   const std::optional<std::string>& code,
                   long codeOperation,
                   CodeCompletion completion);
  void checkEmail(const std::optional<std::string>& email,
                  const std::optional<std::string>& code,
                  long codeOperation,
                  CodeCompletion completion);
  void modifyPasswordWithOriginPassword(const std::optional<std::string>& originPassword,
                                        const std::optional<std::string>& newPassword,
                                        const std::optional<std::string>& token,
                                        CodeCompletion completion);
  void userCaptcheSend(const std::optional<std::string>& userName,
                       const std::optional<std::string>& vantorToken,
                       QKHttpClient::Completion completion);
  void userOfflineCheck(const std::optional<std::string>& uid,
                        const std::optional<std::string>& deviceId,
                        QKHttpClient::Completion completion);

  // Private-edition login, single sign-on and two-factor ----------------------
  // (QKNetWorkPrivateLogin.cpp, QKNetWorkEnterpriseLogin.cpp,
  // QKNetWorkTwoFactor.cpp). Every block is called once, on the main queue;
  // the blocking forms answer their failure value at once on the main thread.
  // The login's stored account: plain user defaults, except the password,
  // which is kept in the keychain only.
  static constexpr const char* kUserNameDefaultsKey = "username";
  static constexpr const char* kUserIdDefaultsKey = "userId";
  static constexpr const char* kRoleDefaultsKey = "role";
  static constexpr const char* kDomainLoginDefaultsKey = "domainLoginKey";
  static constexpr const char* kDomainTimeSidDefaultsKey = "domainTimeSidKey";
  // The session the login service resumes at launch.
  static constexpr const char* kAutoLoginSessionDefaultsKey = "KAutoLoginSession";
  // Where earlier versions kept the obscured password; read once, moved to
  // the keychain and removed.
  static constexpr const char* kLegacyPasswordDefaultsKey = "password";
  static constexpr const char* kLoginPasswordService = "QKLoginUserPassword";
  // The error code of a client the server no longer accepts.
  static constexpr const char* kOutdatedClientCode = "login:agent is out of date";
  // The enterprise sign-on settings of the address look-up.
  static constexpr const char* kEnterpriseAddressDefaultsKey = "SEVERFILEURL";
  static constexpr const char* kSSOLoginTypeDefaultsKey = "SSOLOGINTYPE";
  static constexpr const char* kEntSSONameDefaultsKey = "kENTSSONAME";
  static constexpr const char* kEntSSOUrlDefaultsKey = "kENTSSOURL";

  using SessionLoginCompletion =
      std::function<void(bool success, const std::shared_ptr<ErrorInfo>& error,
                         const std::shared_ptr<SessionResponse>& response)>;
  using SessionReplyCompletion = std::function<void(const std::shared_ptr<SessionResponse>&)>;
  using LogoutCompletion =
      std::function<void(bool success, const std::shared_ptr<ErrorInfo>& error)>;

  // The account and password login of the private edition, the password
  // RSA-encrypted under the server's key: (YES, none, the user-information
  // reply) once the session is set up; (NO, the error, the reply) when the
  // server refuses, or accepted but the user cannot be read, in which case
  // the new session is dropped again; (NO, none, the reply) when the server
  // asks for a second verification ("captcha" "true"), which sets no
  // session. A second login while one runs is refused.
  void loginWithUserName(const std::optional<std::string>& userName,
                         const std::optional<std::string>& password, bool domainLogin,
                         const std::optional<std::string>& domainTimeSid,
                         SessionLoginCompletion completion);
  // Blocking: the same login with "email:" or "mobile:" before the account;
  // YES when logged in. A refusal shows the server's message (the outdated
  // client's alert opens the store page); savePassword is not used.
  [[nodiscard]] bool loginWithUserName(const std::optional<std::string>& userName,
                                       const std::optional<std::string>& password,
                                       bool domainLogin,
                                       const std::optional<std::string>& domainTimeSid,
                                       bool autoLogin, bool savePassword);
  // Resumes a stored session: the user-information reply, with its error
  // when the session is not accepted (or offline), in which case the facade
  // holds no session id afterwards. The stored account stays as it is.
  void LoginWithSessionId(const std::optional<std::string>& sessionId,
                          SessionReplyCompletion completion);
  // Blocking: the session every private login shares, on the session id of
  // the login: the user's record, row and stored account, then the
  // background requests. Answers the user-information reply; with its error
  // nothing else happened.
  std::shared_ptr<SessionResponse> _handleReceicedSessionResponse(
      const std::shared_ptr<SessionResponse>& response, const std::optional<std::string>& userName,
      const std::optional<std::string>& password, bool domainLogin,
      const std::optional<std::string>& domainTimeSid, const std::optional<std::string>& sessionId);
  // The user's row of the app database, keyed by the user id; a row without
  // a password keeps the verifier it had.
  void _saveUserInfo(const DBUserInfo& user);
  // The stored account of the next automatic login; a record without a
  // password keeps the stored one of the same user, and drops another
  // user's.
  void _saveLoginedUser(const QKLoginModel& user, bool domainLogin,
                        const std::optional<std::string>& domainTimeSid);
  // Ends the server session; whatever the reply (or none), nothing of the
  // session stays on the device: the session items, the CSRF text, the
  // shared cookies, the stored password and the server's key, and this
  // facade's session fields.
  void logoutWithCompletion(LogoutCompletion completion);
  // What every logout removes locally (also without a server).
  void clearLocalSession();
  // Blocking (6 s): the server's "public_key", none on any failure.
  std::optional<std::string> syncRequestPasswordPublicKey();
  // Blocking (6 s): whether directory accounts may sign in; NO on failure.
  bool getDomainLoginEnabled();
  // Blocking (6 s): the directory domains; none on failure.
  std::optional<std::vector<std::shared_ptr<QKDomainNode>>> getDomainList();
  // The password of the stored account, from the keychain; a value earlier
  // versions left in the user defaults is moved there first.
  static std::optional<std::string> loginUserPassword();
  // No value or "" removes it.
  static void setLoginUserPassword(const std::optional<std::string>& password);
  // What a private session tells the server configuration above this layer:
  // whether the user's personal space is on, after which the space nodes are
  // loaded again. Installed by QKServerConfigHelper::installSources();
  // answers the sink it replaces.
  using SelfSpaceSink = void (*)(bool selfSpaceEnable);
  static SelfSpaceSink setSelfSpaceSink(SelfSpaceSink sink);

  // The signed token another app hands over; its session is set up as a
  // login of this type.
  // The enterprise secret only signs and is never sent.
  static constexpr long kSSOTokenLoginType = 4;
  void ssoAuthorizeLoginWithToken(const std::optional<std::string>& token,
                                  const std::optional<std::string>& corpId,
                                  const std::optional<std::string>& corpSecrt,
                                  const std::optional<std::string>& timeStamp,
                                  const std::optional<std::string>& userName,
                                  QKNetWorkCompletion::LoginCompletion completion);
  // The lower-case hex MD5 of the five pairs in key order, "&"-joined.
  static std::string ssoAuthorizeSign(const std::optional<std::string>& token,
                                      const std::optional<std::string>& corpId,
                                      const std::optional<std::string>& corpSecrt,
                                      const std::optional<std::string>& timeStamp,
                                      const std::optional<std::string>& userName);
  // The same login from an opened app address carrying "corpid",
  // "corpsecrt", "timestamp", "token" and "username". Every field is
  // checked before anything is sent: a missing one, or a time stamp (seconds
  // or milliseconds since 1970) more than kSSOTokenMaxAge away from now,
  // fails with kSSOURLRefusedCode. The secret of the setting
  // kSSOCorpSecretDefaultsKey signs when it is set, else the address's. The
  // address is neither logged nor kept.
  static constexpr const char* kSSOCorpSecretDefaultsKey = "QKSSOCorpSecret";
  static constexpr const char* kSSOURLRefusedCode = "sso url refused";
  static constexpr long kSSOTokenMaxAge = 300;
  void ssoAuthorizeLoginWithURL(const std::string& url,
                                QKNetWorkCompletion::LoginCompletion completion);
  // The outside app's one-time code for a sign-in configuration: as the
  // password login, with the user as the server names it.
  void ssoLoginWithToken(const std::optional<std::string>& code,
                         const std::optional<std::string>& configId,
                         SessionLoginCompletion completion);
  // Where and how the enterprise signs in; its four settings are stored
  // only from a reply without error.
  void entServerAddressWithEnterpriseCode(
      const std::optional<std::string>& enterpriseCode,
      std::function<void(const std::shared_ptr<QKEnterpriseServerAddressResponse>&)> completion);
  void requestMoreLoginConfigWithEnterpriseCode(
      const std::optional<std::string>& enterpriseCode,
      std::function<void(const std::shared_ptr<QKMoreLoginConfigResponse>&)> completion);

  // Two-factor device and QR-code login: the request layer's response
  // unchanged. The login and confirm requests send the union key's answer
  // to the challenge for the signed-in user; the scan notice sends the
  // challenge as scanned.
  using ResponseCompletion = QKHttpClient::Completion;
  using DeviceRegistedCompletion =
      std::function<void(const std::shared_ptr<QKDeviceRegistedResponse>&)>;
  void tfa_register(const std::optional<std::string>& deviceId,
                    const std::optional<std::string>& token, const std::string& device_sys,
                    ResponseCompletion result);
  void requestTFARegisterWithCompletion(ResponseCompletion completion);
  // At most `retryTimes` requests, one after the other while they fail:
  // the last reply; none, and nothing sent, for 0.
  void requestTFARegisterWithRetryTimes(long retryTimes, ResponseCompletion completion);
  void auth_registered(const std::string& deviceId, const std::string& device_sys,
                       DeviceRegistedCompletion result);
  void requestAuthAlreadyRegisterStateWithCompletion(DeviceRegistedCompletion completion);
  std::shared_ptr<QKDeviceRegistedResponse> syncRequestAuthAlreadyRegisterState();
  void tfa_unregister(const std::string& deviceId, const std::string& device_sys,
                      ResponseCompletion result);
  void requestTFAUnregisterWithCompletion(ResponseCompletion completion);
  void tfa_qrcodeLogin(const std::string& challenge, const std::string& sid,
                       ResponseCompletion result);
  void requestTFALoginWithChallenge(const std::optional<std::string>& challenge,
                                    const std::optional<std::string>& sid,
                                    ResponseCompletion completion);
  void requestTFALoginCancelWithChallenge(const std::optional<std::string>& challenge,
                                          const std::optional<std::string>& sid,
                                          ResponseCompletion completion);
  void tfa_LoginConfirm(const std::string& challenge, const std::string& sid,
                        const std::string& option, ResponseCompletion result);
  void tfa_scanNotify(const std::string& challenge, const std::string& sid,
                      ResponseCompletion result);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> sessionid_;
  std::optional<std::string> hostUrl_;
  std::optional<std::string> fileHostUrl_;
  std::optional<std::string> userid_;
  std::optional<std::string> csrfString_;
  std::optional<std::string> loginErrorMessage_;
};
