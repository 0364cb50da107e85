#pragma once

#include <optional>
#include <string>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Object.h"

// The client's preferences, kept in the standard user defaults: every read
// goes to the store, every write is stored at once. A read of an entry
// with a default stores that default on first use. Plain operations whose
// work differs by edition reach the twin of the configured edition; in an
// edition without the twin they answer "" and store nothing.
//
// Main thread, like its callers; the store itself is thread-safe.
class QKSetting : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKSetting)

 public:
  static constexpr const char* kServerAddressKey = "SEVERURL";
  static constexpr const char* kWechatMiniProgramShareEnableKey = "WeChatMiniProgramShareEnable";
  static constexpr const char* kWechatMiniProgramShareProductionKey =
      "WeChatMiniProgramShareProduction";
  static constexpr const char* kAopAnalysisKey = "kQKSettingAOPAnalysisKeyName";

  QKSetting() = delete;

  // The stored server address as the server facade and the domain selection
  // read (and the latter rewrites) it. Called once, by the app's wiring at
  // launch.
  static void installSources();

  // The server address of the sessions to come; may be "".
  static std::string settingServerAddress();
  // No address stores "".
  static void setSettingServerAddress(const std::optional<std::string>& address);
  // The stored address; when that is empty, the settings bundle's default,
  // which is then stored when it is not empty.
  static std::string settingServerAddressVersionPrivate();
  static void setSettingServerAddressVersionPrivate(const std::string& address);
  // The public cloud keeps the address as its server domain (QKDomain).
  static std::string settingServerAddressVersionPublic();
  static void setSettingServerAddressVersionPublic(const std::string& address);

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

  // The stored login (QKSettingLogin.cpp) ------------------------------------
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
  static void setSettingEnterpriseAuthenticateServerAddress(const std::optional<std::string>& address);
};
