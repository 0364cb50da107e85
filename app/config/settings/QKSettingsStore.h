#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transport/QKServerAddressSetting.h"

// The client's preferences, kept in the standard user defaults and, for
// secrets, the keychain: every read goes to the store, every write is stored
// at once. A read of an entry with a default stores that default on first
// use. Plain operations whose work differs by edition reach the twin of the
// configured edition; in an edition without the twin they answer "" and
// store nothing. It sits below everything that reads it (the facade, the
// login manager, the file service, the transfers), which call it directly.
//
// Main thread, like its callers; the stores themselves are thread-safe.
class QKSettingsStore : public QKServerAddressSetting {
 public:
  static constexpr const char* kWechatMiniProgramShareEnableKey = "WeChatMiniProgramShareEnable";
  static constexpr const char* kWechatMiniProgramShareProductionKey =
      "WeChatMiniProgramShareProduction";
  static constexpr const char* kAopAnalysisKey = "kQKSettingAOPAnalysisKeyName";

  QKSettingsStore() = delete;

  // Share links go out as mini-program cards; NO by default.
  static bool isWechatMiniProgramShareEnable();
  static void setWechatMiniProgramShareEnable(bool enable);
  // The cards open the production build (NO: the trial build); YES by
  // default.
  static bool issetWechatMiniProgramShareMethodProduction();
  static void setWechatMiniProgramShareMethodProduction(bool production);
  // Click tracking; NO by default.
  static bool isAopAnalysisManagerEnable();
  static void setAopAnalysisManagerEnable(bool enable);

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

  static std::optional<std::string> loginUserName();
  static void setLoginUserName(const std::optional<std::string>& name);
  static void removeLoginUserName();
  // The password in rc4EncryptPassword's form; "" when none is stored.
  static std::string loginUserPassword();
  static void setLoginUserPassword(const std::optional<std::string>& obscuredPassword);
  static void removeLoginUserPassword();
  // The same password in the clear, as the facade signs in with it; a value
  // earlier versions left in the user default "password" is moved to the
  // keychain first. No value or "" removes it.
  static std::optional<std::string> plainLoginUserPassword();
  static void setPlainLoginUserPassword(const std::optional<std::string>& password);
  static std::optional<std::string> loginUserId();
  static void setLoginUserId(const std::optional<std::string>& userId);
  static void removeLoginUserId();
  static std::optional<std::string> loginUserRole();
  static void setLoginUserRole(const std::optional<std::string>& role);
  static void removeLoginUserRole();
  // 3 when none is stored.
  static long loginType();
  static void setLoginType(long loginType);
  static void removeLoginType();
  // What a logout forgets of the stored login: name, password, user id,
  // role and login type.
  static void removeStoredLogin();
  // Private: name, password and role stored; public: name and password
  // stored and not an SMS-code login.
  static bool canAutoLogin();
  static bool canAutoLoginVersionPrivate();
  static bool canAutoLoginVersionPublic();
  // The customisation's values until the user stores their own.
  static bool settingEnterpriseAuthenticated();
  static std::string settingEnterpriseCode();
  static void setSettingEnterpriseCode(const std::optional<std::string>& code);
  static std::string settingEnterpriseAuthenticateServerAddress();
  static void setSettingEnterpriseAuthenticateServerAddress(
      const std::optional<std::string>& address);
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
  static bool isDisplayUploadApprovalTips();
  static void setDisplayUploadApprovalTips(bool display);
  static void removeDisplayUploadApprovalTips();
  // NO by default; nothing reads it.
  static bool isRememberPassword();
  static void setRememberPassword(bool remember);
  static void removeRememberPassword();
  // The gesture pattern's node numbers, in the keychain; a value an earlier
  // version left in the user defaults is moved there by the first read.
  static std::optional<std::string> gesturePassword();
  static void setGesturePassword(const std::optional<std::string>& pattern);
  static bool hasSetGesturePassword();
  static void removeGesturePassword();
  static void setSettingEnterpriseAuthenticated(bool authenticated);
  // No text stores "".
  static std::optional<std::string> settingSSOLoginType();
  static void setSettingSSOLoginType(const std::optional<std::string>& type);
  static std::optional<std::string> settingEntSSOName();
  static void setSettingEntSSOName(const std::optional<std::string>& name);
  static std::optional<std::string> settingEntSSOUrl();
  static void setsettingEntSSOUrl(const std::optional<std::string>& url);
  // The signed-in user's default validity of share links in days; -1 by
  // default.
  static long deliveryValidDays();
  static void setDeliveryValidDays(long days);
  static void removeDeliveryValidDays();
  // Transfers wait for Wi-Fi; YES by default. The write tells whoever
  // listens for "kNotificationWifiSwitchValue".
  static bool isTransferOnlyByWIFI();
  static void setTransferOnlyByWIFI(bool onlyByWIFI);
  static void removeTransferOnlyByWIFI();
  // The prefix of uploaded photos' names.
  static std::optional<std::string> prefixName();
  static void setPrefixName(const std::optional<std::string>& prefix);
  static void removePrefixName();

  // The search history, newest first, at most eight; "" is never kept.
  static void addSearchKeyword(const std::optional<std::string>& keyword);
  static void removeSearchKeyword(const std::optional<std::string>& keyword);
  static std::optional<std::vector<std::string>> searchKeywords();
  static void cleanSearchKeywords();

  // The file lists' order: 0 name, 1 time, 2 size ("name", "mtime",
  // "size"), and the direction "asc" or "desc".
  static std::string fileListOrderName();
  static std::string fileListSortType();
  static std::string fileListSortTypeVersionPrivate();
  static std::string fileListSortTypeVersionPublic();
  // The current order again flips the direction; another order starts
  // descending; a number past 2 clears the order and keeps the direction.
  static void changeSortTypeWithOrderName(uint64_t order);
  // "downsort", "upsort" or "Nosort".
  static std::string iconImageByOrderName(uint64_t order);
  static bool _isOrderByName();
  static bool _isOrderBy(uint64_t order);
  static bool _isSortDesc();

  // The public cloud's start: its console address when none is stored,
  // then the domain selection.
  static void initData();
};
