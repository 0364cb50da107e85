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
};
