#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

// The deployment's customisation: a few switches of the login and launch
// screens, read from a property list of the app bundle, and the whole list.
// The public-cloud edition reads every switch; the private-deployment edition
// only the slogan switch. The plain class operations reach the configured
// edition's twin through the module framework; the twins may be called
// directly.
//
// The seven public-edition switches and texts announce every setting to
// key-value observers, under the keys named at their setters. Main thread
// only, like everything the customisation drives.
class QKCustomConfig : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKCustomConfig)

 public:
  // What type() tells.
  static constexpr long kTypeDefault = 0;
  static constexpr long kTypePropertyList = 1;

  // Keys of the property list.
  static constexpr const char* kQuickLoginEnableKey = "QKQuickLoginEnable";
  static constexpr const char* kLoginPageSloganHiddenKey = "QKLoginPageSloganHidden";
  static constexpr const char* kLoginPageLogoLocalizableKey = "QKLoginPageLogoLocalizable";
  static constexpr const char* kLaunchImageEnableKey = "QKLaunchImageEnable";
  static constexpr const char* kEnterpriseAuthenticatedEnableKey =
      "QKEnterpriseAuthenticatedEnable";
  static constexpr const char* kEnterpriseCodeKey = "QKEnterpriseCode";
  static constexpr const char* kEnterpriseAuthenticateServerAddressKey =
      "QKEnterpriseAuthenticateServerAddress";

  // The built-in customisation of the configured edition; none when no
  // edition is configured.
  static std::shared_ptr<QKCustomConfig> defaultCustomConfig();
  // Public: quick login, the launch image and remote push on, the rest off.
  static std::shared_ptr<QKCustomConfig> defaultCustomConfigVersionPublic();
  // Private: every switch off.
  static std::shared_ptr<QKCustomConfig> defaultCustomConfigVersionPrivate();

  // The customisation read from the bundle's "<name>.plist" by the configured
  // edition. An empty name or a missing file gives the edition's built-in
  // one; a file that is no dictionary gives type 1 with every switch off,
  // no texts and no dictionary. Missing or unconvertible values read as off
  // or the empty text.
  static std::shared_ptr<QKCustomConfig> customConfigWithPlistName(
      const std::optional<std::string>& name);
  // Also forces remote push off, whatever the list says.
  static std::shared_ptr<QKCustomConfig> customConfigWithPlistNameVersionPublic(
      const std::optional<std::string>& name);
  // Reads only the slogan switch.
  static std::shared_ptr<QKCustomConfig> customConfigWithPlistNameVersionPrivate(
      const std::optional<std::string>& name);

  // The keyed archive: a binary property list of the ten properties under
  // their names; absent texts and no dictionary are left out. None when the
  // dictionary has a value a property list cannot hold.
  std::optional<std::vector<uint8_t>> archivedData() const;
  // A customisation with every property the archive holds; none when the
  // data is no property-list dictionary.
  static std::shared_ptr<QKCustomConfig> configWithArchivedData(const std::vector<uint8_t>& data);

  long type() const { return type_; }
  void setType(long type) { type_ = type; }
  bool isSloganAtLoginPageHidden() const { return sloganAtLoginPageHidden_; }
  void setSloganAtLoginPageHidden(bool hidden) { sloganAtLoginPageHidden_ = hidden; }
  // The whole property list as read; none for the built-in customisation.
  const std::optional<Json>& configDictionary() const { return configDictionary_; }
  void setConfigDictionary(std::optional<Json> dictionary) {
    configDictionary_ = std::move(dictionary);
  }

  // Observed as "isQuickLoginEnable".
  bool isQuickLoginEnable() const { return quickLoginEnable_; }
  void setQuickLoginEnable(bool enable);
  // Observed as "isLoginPageLogoLocalizable".
  bool isLoginPageLogoLocalizable() const { return loginPageLogoLocalizable_; }
  void setLoginPageLogoLocalizable(bool localizable);
  // Observed as "isLaunchADImageEnable".
  bool isLaunchADImageEnable() const { return launchADImageEnable_; }
  void setLaunchADImageEnable(bool enable);
  // Observed as "isEnterpriseAuthenticatedEnable".
  bool isEnterpriseAuthenticatedEnable() const { return enterpriseAuthenticatedEnable_; }
  void setEnterpriseAuthenticatedEnable(bool enable);
  // Observed as "enterpriseCode".
  const std::optional<std::string>& enterpriseCode() const { return enterpriseCode_; }
  void setEnterpriseCode(std::optional<std::string> code);
  // Observed as "enterpriseAuthenticateServerAddress".
  const std::optional<std::string>& enterpriseAuthenticateServerAddress() const {
    return enterpriseAuthenticateServerAddress_;
  }
  void setEnterpriseAuthenticateServerAddress(std::optional<std::string> address);
  // Observed as "isRemotePushEnable".
  bool isRemotePushEnable() const { return remotePushEnable_; }
  void setRemotePushEnable(bool enable);

 private:
  long type_ = kTypeDefault;
  bool sloganAtLoginPageHidden_ = false;
  std::optional<Json> configDictionary_;
  bool quickLoginEnable_ = false;
  bool loginPageLogoLocalizable_ = false;
  bool launchADImageEnable_ = false;
  bool enterpriseAuthenticatedEnable_ = false;
  std::optional<std::string> enterpriseCode_;
  std::optional<std::string> enterpriseAuthenticateServerAddress_;
  bool remotePushEnable_ = false;
};
