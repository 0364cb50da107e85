#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "transport/QKServerAddressSetting.h"

namespace platform {
class NSUserDefaults;
}

// The client's preferences, kept in the standard user defaults and, for
// secrets, the keychain: every read goes to the store, every write is stored
// at once. A read of an entry with a default stores that default on first
// use. Plain operations whose work differs by edition reach the twin of the
// configured edition; in an edition without the twin they answer "" and
// store nothing. It sits below everything that reads it (the facade, the
// login manager, the file service, the transfers). The composition root
// makes the store of the standard preferences and hands it to what it
// builds; the rest reach that same store through shared().
//
// Main thread, like its callers; the stores themselves are thread-safe.
class QKSession;

class QKSettingsStore : public QKServerAddressSetting {
 public:
  static constexpr const char* kWechatMiniProgramShareEnableKey = "WeChatMiniProgramShareEnable";
  static constexpr const char* kWechatMiniProgramShareProductionKey =
      "WeChatMiniProgramShareProduction";
  static constexpr const char* kAopAnalysisKey = "kQKSettingAOPAnalysisKeyName";

  // The preferences of a named suite (a plain file name), or the standard
  // one; every accessor below reads and writes this instance's preferences.
  // The keychain's secrets (the password, the gesture) are the device's, one
  // for every store.
  explicit QKSettingsStore(std::optional<std::string> suiteName = std::nullopt);

  // The one store of the standard preferences: the one the composition root
  // installed, or, in a process without one (a test), one made on first use.
  // This door is for the callers the root does not reach.
  static QKSettingsStore& shared();
  // Makes the store given the one behind shared(), unless one is there
  // already; answers the one behind shared(). The composition root's, at
  // launch, before anything reads the preferences. Kept to the end of the
  // process, which reads it at exit.
  static QKSettingsStore& installShared(std::unique_ptr<QKSettingsStore> store);

  // Share links go out as mini-program cards; NO by default.
  bool isWechatMiniProgramShareEnable();
  void setWechatMiniProgramShareEnable(bool enable);
  // The cards open the production build (NO: the trial build); YES by
  // default.
  bool issetWechatMiniProgramShareMethodProduction();
  void setWechatMiniProgramShareMethodProduction(bool production);
  // Click tracking; NO by default.
  bool isAopAnalysisManagerEnable();
  void setAopAnalysisManagerEnable(bool enable);

  // The stored login (QKSettingsStoreLogin.cpp) ------------------------------------
  static constexpr const char* kLoginUserNameKey = "username";
  // The password is a secret of the keychain (QKDBSecrets, this service,
  // the account "password"), which the facade's private login shares;
  // earlier versions kept it obscured in the user default "password", which
  // the first read moves over.
  static constexpr const char* kLoginUserPasswordKey = "password";
  static constexpr const char* kLoginUserPasswordService = "QKLoginUserPassword";
  static constexpr const char* kLoginUserIdKey = "userId";
  static constexpr const char* kLoginUserRoleKey = "role";
  static constexpr const char* kLoginTypeKey = "LoginType";
  static constexpr const char* kEnterpriseAuthenticatedKey = "ISYORN";
  static constexpr const char* kEnterpriseCodeKey = "ENTERPRISECODE";
  static constexpr const char* kEnterpriseAuthenticateServerAddressKey = "SEVERFILEURL";

  std::optional<std::string> loginUserName();
  void setLoginUserName(const std::optional<std::string>& name);
  void removeLoginUserName();
  // The password in rc4EncryptPassword's form; "" when none is stored.
  std::string loginUserPassword();
  void setLoginUserPassword(const std::optional<std::string>& obscuredPassword);
  void removeLoginUserPassword();
  // The same password in the clear, as the facade signs in with it; a value
  // earlier versions left in the user default "password" is moved to the
  // keychain first. No value or "" removes it.
  std::optional<std::string> plainLoginUserPassword();
  void setPlainLoginUserPassword(const std::optional<std::string>& password);
  std::optional<std::string> loginUserId();
  void setLoginUserId(const std::optional<std::string>& userId);
  void removeLoginUserId();
  std::optional<std::string> loginUserRole();
  void setLoginUserRole(const std::optional<std::string>& role);
  void removeLoginUserRole();
  // 3 when none is stored.
  long loginType();
  void setLoginType(long loginType);
  void removeLoginType();
  // What a logout forgets of the stored login: name, password, user id,
  // role and login type.
  void removeStoredLogin();
  // Private: name, password and role stored; public: name and password
  // stored and not an SMS-code login.
  bool canAutoLogin();
  bool canAutoLoginVersionPrivate();
  bool canAutoLoginVersionPublic();
  // The customisation's values until the user stores their own.
  bool settingEnterpriseAuthenticated();
  std::string settingEnterpriseCode();
  void setSettingEnterpriseCode(const std::optional<std::string>& code);
  std::string settingEnterpriseAuthenticateServerAddress();
  void setSettingEnterpriseAuthenticateServerAddress(const std::optional<std::string>& address);
  // Preferences (QKSettingsStorePreferences.cpp) -----------------------------------
  static constexpr const char* kApprovalUploadTipsDisplayKey =
      "QKSetting_Approval_Upload_Tips_Display_Key";
  static constexpr const char* kRememberPasswordKey = "QKSetting_Remember_Password_Key";
  static constexpr const char* kGesturePasswordKey = "KPasswordGesture";
  static constexpr const char* kSSOLoginTypeKey = "SSOLOGINTYPE";
  static constexpr const char* kEntSSONameKey = "kENTSSONAME";
  static constexpr const char* kEntSSOUrlKey = "kENTSSOURL";
  static constexpr const char* kDeliveryValidDaysKeyFormat = "deliveryValidDays_%@";
  static constexpr const char* kTransferOnlyByWIFIKey = "wifiSwitchValue";
  static constexpr const char* kWifiSwitchValueNotification = "kNotificationWifiSwitchValue";
  static constexpr const char* kPrefixNameKey = "PrefixName";
  static constexpr const char* kSearchKeywordsKey = "KEYBOARD";
  static constexpr size_t kSearchKeywordsLimit = 8;
  static constexpr const char* kSortNameKey = "sort_name";
  static constexpr const char* kSortTimeKey = "sort_time";
  static constexpr const char* kSortSizeKey = "sort_size";
  static constexpr const char* kSortDescKey = "sort_desc";
  static constexpr const char* kSortExistKey = "exist";

  // The upload-approval tip is shown; YES by default.
  bool isDisplayUploadApprovalTips();
  void setDisplayUploadApprovalTips(bool display);
  void removeDisplayUploadApprovalTips();
  // NO by default; nothing reads it.
  bool isRememberPassword();
  void setRememberPassword(bool remember);
  void removeRememberPassword();
  // The gesture pattern's node numbers, in the keychain; a value an earlier
  // version left in the user defaults is moved there by the first read.
  std::optional<std::string> gesturePassword();
  void setGesturePassword(const std::optional<std::string>& pattern);
  bool hasSetGesturePassword();
  void removeGesturePassword();
  void setSettingEnterpriseAuthenticated(bool authenticated);
  // No text stores "".
  std::optional<std::string> settingSSOLoginType();
  void setSettingSSOLoginType(const std::optional<std::string>& type);
  std::optional<std::string> settingEntSSOName();
  void setSettingEntSSOName(const std::optional<std::string>& name);
  std::optional<std::string> settingEntSSOUrl();
  void setsettingEntSSOUrl(const std::optional<std::string>& url);
  // The signed-in user's default validity of share links in days; -1 by
  // default.
  long deliveryValidDays();
  void setDeliveryValidDays(long days);
  void removeDeliveryValidDays();
  // Transfers wait for Wi-Fi; YES by default. The write tells whoever
  // listens for "kNotificationWifiSwitchValue".
  bool isTransferOnlyByWIFI();
  void setTransferOnlyByWIFI(bool onlyByWIFI);
  void removeTransferOnlyByWIFI();
  // The prefix of uploaded photos' names.
  std::optional<std::string> prefixName();
  void setPrefixName(const std::optional<std::string>& prefix);
  void removePrefixName();

  // The search history, newest first, at most eight; "" is never kept.
  void addSearchKeyword(const std::optional<std::string>& keyword);
  void removeSearchKeyword(const std::optional<std::string>& keyword);
  std::optional<std::vector<std::string>> searchKeywords();
  void cleanSearchKeywords();
  // The search history is the signed-in user's: every end of the
  // session's user cleans it here. Once per session; the store outlives
  // the session (the process's, or a test's static one).
  void endSearchKeywordsWith(const QKSession& session);

  // The file lists' order: 0 name, 1 time, 2 size ("name", "mtime",
  // "size"), and the direction "asc" or "desc".
  std::string fileListOrderName();
  std::string fileListSortType();
  std::string fileListSortTypeVersionPrivate();
  std::string fileListSortTypeVersionPublic();
  // The current order again flips the direction; another order starts
  // descending; a number past 2 clears the order and keeps the direction.
  void changeSortTypeWithOrderName(uint64_t order);
  // "downsort", "upsort" or "Nosort".
  std::string iconImageByOrderName(uint64_t order);
  bool _isOrderByName();
  bool _isOrderBy(uint64_t order);
  bool _isSortDesc();

  // The public cloud's start: its console address when none is stored,
  // then the domain selection.
  void initData();

  // What the other parts of the app keep (QKSettingsStoreEntries.cpp) --------
  // Each entry keeps the key and the stored form it always had, so that what
  // earlier versions stored still reads; none stores a default on read.
  static constexpr const char* kLocalEditMonitorFilesKey = "kQKLocalEditMonitorFilesKey";
  static constexpr const char* kAnalysisBaseURLKey = "QKAnalysisBaseURL";
  static constexpr const char* kAnalyticsApplicationTokenKey = "VantorAnalyticsApplicationToken";
  // The analytics library's own entry (NetWork::kBaseURLDefaultsKey).
  static constexpr const char* kAnalyticsCollectorKey = "VantorAnalyticsBaseURL";
  static constexpr const char* kPreviewFloatInfoKey = "kPreviewFloatInfo";
  static constexpr const char* kOpenToDeliveryKey = "KOpenToDeliveryString";
  static constexpr const char* kPushUnregisterPendingKey = "kQKPushUnregisterPending";
  static constexpr const char* kDeviceTokenKey = "deviceToken";
  static constexpr const char* kUserAgentKey = "UserAgent";
  static constexpr const char* kFileEditInfoKey = "kFileEditInfo";
  static constexpr const char* kCustomLaunchImageNameKey = "kCustomLaunchImageName";
  static constexpr const char* kPrivacyAgreementVersionKey = "QKPrivacyAgreementVersionKey";
  static constexpr const char* kPasteContentKey = "kQKPasteContent";
  static constexpr const char* kTrustedCertificateFileKey = "QKTrustedCertificateFile";
  static constexpr const char* kLoginMoreConfigsKey = "LOGINMORECONFIGS";
  static constexpr const char* kLastLoginUserKey = "kQKLastLoginUserKey";
  static constexpr const char* kIsCustomUserKey = "KIsCustomUser";
  static constexpr const char* kDomainLoginKey = "domainLoginKey";
  static constexpr const char* kDomainTimeSidKey = "domainTimeSidKey";

  // The files being edited in another app, as the local edit lists them.
  std::optional<Json> localEditMonitorFiles();
  void setLocalEditMonitorFiles(const Json& files);
  // The statistics' server and the analytics token a deployment may set.
  std::optional<std::string> analysisBaseURL();
  std::optional<std::string> analyticsApplicationToken();
  // Where the analytics library fetches its configuration and sends its
  // events, in place of the maker's service (the demo's own server).
  void setAnalyticsCollectorAddress(const std::string& address);
  // The floating preview's kept files.
  std::optional<Json> previewFloatInfo();
  void setPreviewFloatInfo(const Json& info);
  // The share-link page to reopen after the next sign-in.
  void setOpenToDeliveryAddress(const std::string& address);
  // The push unregistration still owed to the server, for whom it was made.
  std::optional<Json> pendingPushUnregistration();
  void setPendingPushUnregistration(const Json& registration);
  void removePendingPushUnregistration();
  // The push device token, as bytes.
  std::optional<std::vector<uint8_t>> deviceToken();
  void setDeviceToken(const std::vector<uint8_t>& token);
  // The web views' user agent, registered for this run only.
  void registerUserAgent(const std::string& agent);
  // The file an upload from another app edits, when there is one.
  std::optional<Json> fileEditInfo();
  std::optional<std::string> customLaunchImageName();
  // The version of the privacy agreement the user accepted; 0 for none.
  int64_t privacyAgreementVersion();
  void setPrivacyAgreementVersion(int64_t version);
  // The last file link the app copied, so that it is not offered again.
  std::optional<std::string> pasteContent();
  void setPasteContent(const std::string& link);
  // The trusted certificate file the user chose.
  std::optional<std::string> trustedCertificateFile();
  void setTrustedCertificateFile(const std::string& file);
  // The more-login choices of the last configuration; none removes them.
  std::optional<Json> loginMoreConfigs();
  void setLoginMoreConfigs(const std::optional<Json>& configs);
  // The last login user in its archived form; none removes it.
  std::optional<std::vector<uint8_t>> lastLoginUserData();
  void setLastLoginUserData(const std::optional<std::vector<uint8_t>>& data);
  // Whether a first-time mark was set under the key, and setting it.
  bool hasFirstLoginMark(const std::string& key);
  void setFirstLoginMark(const std::string& key);
  // A verification count's deadline in wall-clock seconds; none removes it.
  std::optional<Json> countDownDeadline(const std::string& key);
  void setCountDownDeadline(const std::optional<double>& deadline, const std::string& key);
  // The customised login picture is the user's ("1").
  bool isCustomUser();
  // The private login's domain sign-in and its time sid; NO by default
  // (stored on first read, as it always was).
  bool isDomainLogin();
  std::optional<std::string> domainTimeSid();
  void removeDomainLogin();
  // Writes what is pending to disk (at the end of a run).
  void synchronize();

  // The facade's own entries: the last user of an offline login and what
  // the session setup keeps for it, the sign-on secret a deployment may
  // set, and the session mirrors of earlier versions, which a logout drops.
  static constexpr const char* kLastUserNameKey = "kLastUserName";
  static constexpr const char* kLastUserIdKey = "kLastUserId";
  static constexpr const char* kLastUserRoleKey = "KUserRole";
  static constexpr const char* kLastUserDisablePersonalSpaceKey = "KUserDisablePersonalSpace";
  static constexpr const char* kAppOfflineCheckKey = "app_offline_check";
  static constexpr const char* kSSOCorpSecretKey = "QKSSOCorpSecret";
  static constexpr const char* kAutoLoginSessionKey = "KAutoLoginSession";
  static constexpr const char* kMirroredCsrfStringKey = "KCsrfString";
  static constexpr const char* kMirroredSessionIdKey = "sessionID";
  static constexpr const char* kMirroredOfflineSessionIdKey = "KOfflineSessionID";

  std::optional<std::string> lastUserName();
  std::optional<std::string> lastUserId();
  // Set together once the user's configuration is read.
  void setLastUser(const std::optional<std::string>& userId,
                   const std::optional<std::string>& userName);
  std::optional<std::string> lastUserRole();
  void setLastUserRole(const std::optional<std::string>& role);
  // NO when none is stored.
  bool isLastUserPersonalSpaceDisabled();
  void setLastUserPersonalSpaceDisabled(bool disabled);
  void setAppOfflineCheck(bool check);
  std::optional<std::string> ssoCorpSecret();
  // The private login's account, as each login stores it.
  void setDomainLogin(bool domainLogin, const std::string& domainTimeSid);
  void removeMirroredCsrfString();
  // The session mirrors and the password of earlier versions.
  void removeMirroredSession();

 private:
  std::shared_ptr<platform::NSUserDefaults> preferences() const;

  std::optional<std::string> suiteName_;
};
