#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "transport/Entry.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "transport/QKHttpClient.h"
#include "transport/QKTypedResponses.h"
#include "server/requests/QKSessionResponses.h"

// The request class of the service's REST API: made per call from the
// server's base address, the file host's and the session id; each endpoint
// method builds its text parameters and path, makes one QKHttpClient and
// sends it. This is the frame the endpoint methods share: the fields, the
// path and parameter rules, the generic requests to a full address, the
// path descriptors of batch operations, the reply parsers and the two error
// builders. Used for one call on one thread; holds no lock.
class QKNewSeverApi : public platform::Object {
  QK_OBJECT(QKNewSeverApi)

 public:
  // The root segment of every file path on the server.
  static constexpr const char* kRootSegment = "datahalvex";
  static constexpr int32_t kAPIVersion = 2;

  QKNewSeverApi() = default;
  static std::shared_ptr<QKNewSeverApi> initWithServer(std::optional<std::string> host,
                                                       std::optional<std::string> fileHost,
                                                       std::optional<std::string> session);
  static std::shared_ptr<QKNewSeverApi> initWithServer(std::optional<std::string> host,
                                                       std::optional<std::string> fileHost);

  const std::optional<std::string>& host() const { return host_; }
  void setHost(std::optional<std::string> host) { host_ = std::move(host); }
  const std::optional<std::string>& fileHost() const { return fileHost_; }
  void setFileHost(std::optional<std::string> fileHost) { fileHost_ = std::move(fileHost); }
  const std::optional<std::string>& sessionid() const { return sessionid_; }
  void setSessionid(std::optional<std::string> sessionid) { sessionid_ = std::move(sessionid); }

  // The fixed path with the file path appended as a path component: one
  // "/" between them, repeated "/" collapsed, no trailing "/"; the root "/"
  // or an empty file path leaves the fixed path as it is.
  static std::string pathByAppendingFilePath(std::string_view fixed, std::string_view filePath);
  // A client of this object's host and session for an endpoint.
  std::shared_ptr<QKHttpClient> clientWithPath(const std::string& path,
                                               const std::string& method,
                                               const std::optional<Json>& params,
                                               int32_t version = kAPIVersion) const;
  // The same on the file host.
  std::shared_ptr<QKHttpClient> fileClientWithPath(const std::string& path,
                                                   const std::string& method,
                                                   const std::optional<Json>& params,
                                                   int32_t version = kAPIVersion) const;
  // The repeated-pairs form of a list: one one-pair dictionary per item
  // under the key (which ends in "[]"), in list order.
  static Json repeatedPairs(const std::string& key, const std::vector<std::string>& items);
  // The one-pair form: the items joined by ",".
  static std::string joinedValue(const std::vector<std::string>& items);

  // Requests to a full address that the server handed out: used as it
  // stands, version 0, no path; they carry the session only to a session
  // origin.
  void requestWithUrlString(const std::string& url,
                            const std::string& method,
                            QKHttpClient::Completion completion) const;
  void normalRequestWithUrlString(const std::string& url,
                                  const std::string& method,
                                  QKHttpClient::Completion completion) const;
  void GET(const std::string& url, const std::optional<Json>& params,
           QKHttpClient::Completion completion) const;
  void POST(const std::string& url, const std::optional<Json>& params,
            QKHttpClient::Completion completion) const;
  // Blocks a background calling thread until the reply is there.
  std::shared_ptr<HttpResponse> syncPOST(const std::string& url,
                                         const std::optional<Json>& params) const;

  // One descriptor per path: "path", "path_type" ("self" without a list),
  // "from", "prefix_neid", "neid" ("" without a list), "root" and, with a
  // list of revisions, "rev". A list shorter than the paths reads "" (and
  // "self") past its end.
  static Json dictofWithPathType(const std::optional<std::vector<std::string>>& pathTypes,
                                 const std::vector<std::string>& paths,
                                 const std::optional<std::vector<std::string>>& froms,
                                 const std::optional<std::vector<std::string>>& prefixNeids,
                                 const std::optional<std::vector<std::string>>& neids,
                                 const std::optional<std::vector<std::string>>& revs);

  // Reply parsers; nothing for an argument of another kind.
  static std::shared_ptr<Entry> getEntry(const std::optional<Json>& reply);
  static std::shared_ptr<Entry> getEntryFromSearchResult(const std::optional<Json>& reply);
  static std::shared_ptr<DeltaResponse> getDeltaResponse(const std::optional<Json>& reply);
  static std::shared_ptr<ErrorInfo> getErrorInfo(const std::optional<Json>& reply);
  static std::vector<std::shared_ptr<ErrorInfo>> getErrorInfoArr(const std::optional<Json>& reply);
  static std::shared_ptr<VersionResponse> getVersionResponse(const HttpResponse& response);

  // Type "QKNewSeverApi", code "-10001", "Invalid response format".
  static std::shared_ptr<ErrorInfo> invalidResponseFormatError();
  // The server's error when the error's user information is one, else a
  // "networkeError" with the error's code and description.
  static std::shared_ptr<ErrorInfo> getErrorHttpResponse(const platform::Error& error,
                                                         const std::optional<Json>& userInfo);


  // Session side: login and session (QKNewSeverApiSession.cpp). ----------
  // Synchronous forms block a background calling thread; asynchronous
  // replies and their handling run on the main queue. A login that
  // succeeds adopts the reply's session as this object's sessionid.
  using SessionCompletion = std::function<void(const std::shared_ptr<SessionResponse>&)>;
  using EnterpriseAddressCompletion =
      std::function<void(const std::shared_ptr<QKEnterpriseServerAddressResponse>&)>;
  using MoreLoginConfigCompletion =
      std::function<void(const std::shared_ptr<QKMoreLoginConfigResponse>&)>;
  static constexpr double kShortConfigurationTimeout = 6;
  static constexpr const char* kEnterpriseLoginPath = "oauth/callback?source=ios";

  std::shared_ptr<SessionResponse> loginWithUserName(const std::string& userName,
                                                     const std::string& password);
  void loginWithUserName(const std::string& userName, const std::string& password,
                         SessionCompletion resp);
  // The enterprise's own login server: only over https, with the
  // certificate checked; any other address sends nothing.
  std::shared_ptr<SessionResponse> entLoginWithUserName(const std::string& userName,
                                                        const std::string& password);
  void entLoginWithLoginKey(const std::optional<std::string>& loginKey,
                            const std::optional<std::string>& password,
                            SessionCompletion completion);
  std::shared_ptr<SessionResponse> syncEntLoginWithLoginKey(
      const std::optional<std::string>& loginKey, const std::optional<std::string>& password);
  void loginWithLoginKey(const std::optional<std::string>& loginKey,
                         const std::optional<std::string>& password, long loginType,
                         bool autoLogin, const std::optional<std::string>& captcha,
                         const std::optional<std::string>& UUID, SessionCompletion completion);
  std::shared_ptr<SessionResponse> syncNormalLoginWithLoginKey(
      const std::optional<std::string>& loginKey, const std::optional<std::string>& password,
      long loginType, bool autoLogin, const std::optional<std::string>& captcha,
      const std::optional<std::string>& UUID);
  void entAuthorizeLoginWithLoginKey(const std::optional<std::string>& loginKey,
                                     const std::optional<std::string>& password,
                                     const std::optional<std::string>& enterpriseCode,
                                     SessionCompletion completion);
  void ssoAuthorizeLoginWithToken(const std::optional<std::string>& token,
                                  const std::optional<std::string>& corpId,
                                  const std::optional<std::string>& userName,
                                  const std::optional<std::string>& timeStamp,
                                  const std::optional<std::string>& sign,
                                  SessionCompletion completion);
  void authLoginWithCode(const std::string& code, SessionCompletion completion);
  // The private edition's domain login: drops every "S" cookie first and
  // takes the reply's over. One at a time in the process: a second one
  // while the first runs is refused with kLoginInProgressCode.
  static constexpr const char* kLoginInProgressCode = "login in progress";
  std::shared_ptr<SessionResponse> loginWithUserName(const std::optional<std::string>& userName,
                                                     const std::optional<std::string>& password,
                                                     bool domainLogin,
                                                     const std::optional<std::string>& domainTimeSid);
  void loginWithUserName(const std::optional<std::string>& userName,
                         const std::optional<std::string>& password, bool domainLogin,
                         const std::optional<std::string>& domainTimeSid,
                         SessionCompletion completion);
  void logoutWithAccountId(const std::string& accountId, const std::string& userId,
                           const std::string& userName, QKHttpClient::Completion completion);
  void entServerAddressWithEnterpriseCode(const std::optional<std::string>& enterpriseCode,
                                          EnterpriseAddressCompletion completion);
  std::shared_ptr<QKEnterpriseServerAddressResponse> syncEntServerAddressWithEnterpriseCode(
      const std::optional<std::string>& enterpriseCode);
  void requestMoreLoginConfigWithEnterpriseCode(const std::optional<std::string>& enterpriseCode,
                                                MoreLoginConfigCompletion completion);
  std::shared_ptr<HttpResponse> syncRequestPublicKey();

  // What the synchronous domain login hands its response to, whatever the
  // outcome: the account layer's security manager installs itself here.
  using LoginedHandler = std::function<void(const std::shared_ptr<SessionResponse>&)>;
  static void setLoginedHandler(LoginedHandler handler);
  // Tests see (and may adjust) every session-side client before it is sent.
  using ClientObserver = std::function<void(QKHttpClient&)>;
  static ClientObserver setClientObserverForTesting(ClientObserver observer);

  // Second factor, verification codes and passwords
  // (QKNewSeverApiVerification.cpp).
  using DeviceRegistedCompletion =
      std::function<void(const std::shared_ptr<QKDeviceRegistedResponse>&)>;
  // The signed-in user's id, whom the union-key framework answers for;
  // installed by the account layer.
  static void setCurrentUserIdSource(std::function<std::optional<std::string>()> source);
  void tfa_register(const std::optional<std::string>& deviceId,
                    const std::optional<std::string>& token, const std::string& device_sys,
                    QKHttpClient::Completion result);
  void auth_registered(const std::string& deviceId, const std::string& device_sys,
                       DeviceRegistedCompletion result);
  std::shared_ptr<QKDeviceRegistedResponse> syncAuthRegisterd(
      const std::optional<std::string>& deviceId, const std::optional<std::string>& deviceSys);
  void tfa_unregister(const std::string& deviceId, const std::string& device_sys,
                      QKHttpClient::Completion result);
  // The three below send the framework's response to the challenge; the
  // first and the last answer an error without one, sending nothing.
  void tfa_qrcodeLogin(const std::string& challenge, const std::string& sid,
                       QKHttpClient::Completion result);
  void tfaQRCodeLoginWithChallenge(const std::optional<std::string>& challenge,
                                   const std::optional<std::string>& sid,
                                   const std::optional<std::string>& option,
                                   QKHttpClient::Completion completion);
  void tfa_LoginConfirm(const std::string& challenge, const std::string& sid,
                        const std::string& option, QKHttpClient::Completion result);
  // Sends the challenge as it came.
  void tfa_scanNotify(const std::string& challenge, const std::string& sid,
                      QKHttpClient::Completion result);
  void sendMobileCodeWithNumber(const std::optional<std::string>& number,
                                const std::optional<std::string>& smsType, long codeOperation,
                                QKHttpClient::Completion completion);
  void sendEmailCodeWithEmailAddress(const std::optional<std::string>& email, long codeOperation,
                                     QKHttpClient::Completion completion);
  void checkEmailOrMobileWithKey(const std::optional<std::string>& key,
                                 const std::optional<std::string>& code, long codeOperation,
                                 QKHttpClient::Completion completion);
  void userCaptcheSend(const std::optional<std::string>& userName,
                       const std::optional<std::string>& vantorToken,
                       QKHttpClient::Completion completion);
  // Completes a login: drops and takes over "S" like the domain login, and
  // is refused while another login runs.
  void userCaptcheVerify(const std::optional<std::string>& userName,
                         const std::optional<std::string>& vantorToken,
                         const std::optional<std::string>& captcha, SessionCompletion completion);
  void modifyPasswordWithUser(const std::string& user, const std::string& password,
                              const std::string& oldPassword, SessionCompletion result);
  void modifyPasswordWithToken(const std::optional<std::string>& token,
                               const std::optional<std::string>& oldPassword,
                               const std::optional<std::string>& password,
                               QKHttpClient::Completion completion);

  // Account, configuration and tenant (QKNewSeverApiAccount.cpp).
  static constexpr double kLaunchImageTimeout = 1;
  using DataCenterListCompletion =
      std::function<void(const std::shared_ptr<QKDataCenterListResponse>&)>;
  using AccountInfoCompletion = std::function<void(const std::shared_ptr<AccountInfoResponse>&)>;
  using ConfigCompletion = std::function<void(const std::shared_ptr<QKConfigResponse>&)>;
  void getUserSessionInfoResult(SessionCompletion result);
  void getUserInfoByUserInformationResult(SessionCompletion result);
  std::shared_ptr<SessionResponse> getUserInfoByUserName();
  std::shared_ptr<SessionResponse> getUserInfoByUserId(const std::string& userId);
  void getDcListWithAccountId(const std::optional<std::string>& accountId,
                              const std::optional<std::string>& uid, SessionCompletion result);
  void getDataCenterListWithAccountId(const std::optional<std::string>& accountId,
                                      const std::optional<std::string>& userId,
                                      DataCenterListCompletion completion);
  // True exactly when "disable_personal_space" is the text "true".
  bool syncRequestDisablePersonalSpace();
  std::shared_ptr<HttpResponse> syncRequestPersonalConfigure();
  void getAccountInforesult(AccountInfoCompletion result);
  void functionSetDczSwitchAccountId(const std::optional<std::string>& accountId,
                                     QKHttpClient::Completion completion);
  void getConfigWithType(long configType, const std::optional<std::string>& configId,
                         const std::optional<std::string>& configName,
                         ConfigCompletion completion);
  // The name comes from the number: 1 "custom_nodes_sort", 2
  // "recycle_validity_number", 3 "is_open_approve" (synchronous form only).
  void serverConfigInfoWithConfigType(long configType, const std::optional<std::string>& configId,
                                      long configName, QKHttpClient::Completion completion);
  std::shared_ptr<HttpResponse> syncServerConfigInfoWithConfigType(
      long configType, const std::optional<std::string>& configId, long configName);
  void requestConfigWithParams(const Json& params, QKHttpClient::Completion completion);
  std::shared_ptr<HttpResponse> syncRequestRolePrivilegesWithUserId(
      const std::optional<std::string>& userId);
  void requestRolePrivilegesWithUserId(const std::optional<std::string>& userId,
                                       QKHttpClient::Completion completion);
  std::shared_ptr<QKDomainConfigResponse> syncRequestDomainConfig();
  std::shared_ptr<QKDomainListResponse> syncRequestDomainList();
  void requestTenantCapabilities(const std::string& tenant, const std::string& currentUser,
                                 QKHttpClient::Completion completion);
  void currentUser(const std::string& user, const std::string& tenant, const std::string& neids,
                   const std::optional<std::string>& space, QKHttpClient::Completion completion);
  void requestCountDown(QKHttpClient::Completion completion);
  void customLaunchShowSys(const std::optional<std::string>& sys,
                           const std::optional<std::string>& feature,
                           const std::optional<std::string>& language,
                           const std::optional<std::string>& resolution,
                           QKHttpClient::Completion completion);
  void customLaunchCachesSys(const std::optional<std::string>& sys,
                             const std::optional<std::string>& feature,
                             const std::optional<std::string>& language,
                             const std::optional<std::string>& resolution,
                             QKHttpClient::Completion completion);
  void userOfflineCheck(const std::optional<std::string>& uid,
                        const std::optional<std::string>& deviceId,
                        QKHttpClient::Completion completion);
  std::shared_ptr<QKMorvelQrcodeResultResponse> morvelQrcodeConfigs();
  // Completes a login: takes the reply's "S" over; refused while another
  // login runs.
  void morvelQrcodeCallback(const std::string& configId, const std::optional<std::string>& code,
                            SessionCompletion completion);

  // Push, statistics and audit log (QKNewSeverApiReports.cpp).
  // The signed-in user as the account layer keeps it; empty texts when no
  // one is signed in. Installed by that layer.
  struct LoginRecord {
    std::string userId;
    std::string accountId;
  };
  static void setLoginRecordSource(std::function<std::optional<LoginRecord>()> source);
  // The push device token, installed by the push handling; none until known.
  static void setDeviceTokenSource(std::function<std::optional<std::string>()> source);
  // The settings of the two collection endpoints outside the server API:
  // the beacon's absolute address (ending in "st.gif") and the click
  // collector's base address. Empty: nothing is sent.
  static void setStatisticsBeaconAddress(std::string address);
  static void setClickCollectorAddress(std::string address);
  using PushCompletion =
      std::function<void(const std::shared_ptr<const platform::NSHTTPURLResponse>&)>;
  void registerPush(PushCompletion completion);
  void unRegisterPush(PushCompletion completion);
  static Json paramsForRegisterPush();
  // Fire and forget; nothing without a signed-in user id.
  static void recordAction(const std::string& action, const std::string& category,
                           const std::string& content);
  void action(const std::optional<std::string>& userInfo,
              const std::optional<std::string>& featureInfo,
              const std::optional<std::string>& deviceInfo, QKHttpClient::Completion completion);
  // "pathType" from a path type: 1 "ent", 2 "self", 3 "share_out", 4 "share_in", else 0.
  static unsigned pathTypeCode(const std::string& pathType);
  void recordLoggingWithCategory(unsigned category, unsigned actionCode, unsigned pathTypeCode,
                                 const std::optional<std::string>& entityParam1,
                                 const std::optional<std::string>& entityParam2,
                                 const std::optional<std::string>& entityParam3,
                                 const std::optional<std::string>& neid,
                                 const std::optional<std::string>& nsid,
                                 QKHttpClient::Completion completion);
  void recordBatchLoggingWithCategory(unsigned category, unsigned actionCode,
                                      unsigned pathTypeCode,
                                      const std::vector<std::string>& entityStrings,
                                      const std::optional<std::string>& neid,
                                      const std::optional<std::string>& nsid,
                                      QKHttpClient::Completion completion);

  // Comments (QKNewSeverApiComments.cpp): `result` gets every completed
  // request's response, `failure` only a transport failure's error.
  using CommentFailure = std::function<void(const std::shared_ptr<ErrorInfo>&)>;
  // Pages count from 1; a page below 1 is the first.
  void pingLun(const std::optional<std::string>& neid, long pageNumner, long pageSize,
               QKHttpClient::Completion result, CommentFailure failure);
  // Pages like the comments themselves ("offset" steps by the page size).
  void replyPingLun(const std::optional<std::string>& neid,
                    const std::optional<std::string>& commentId, long pageNumner, long pageSize,
                    QKHttpClient::Completion result, CommentFailure failure);
  // Asks for a full page of the users who may be mentioned.
  void memberWithKeyword(const std::optional<std::string>& keyword,
                         const std::optional<std::string>& fileID, long pageSize, long pageIndex,
                         QKHttpClient::Completion result, CommentFailure failure);
  // ------------------------------------------------------------------------
 private:
  std::optional<std::string> host_;
  std::optional<std::string> fileHost_;
  std::optional<std::string> sessionid_;
};
