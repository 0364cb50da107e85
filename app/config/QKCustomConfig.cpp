#include "app/config/QKCustomConfig.h"

#include "app/framework/QKMEdition.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/KeyValueObserving.h"

namespace {

constexpr const char* kDefaultCustomConfigSelector = "defaultCustomConfig";
constexpr const char* kCustomConfigWithPlistNameSelector = "customConfigWithPlistName:";

// Archive keys: the property names.
constexpr const char* kArchiveType = "type";
constexpr const char* kArchiveSloganHidden = "sloganAtLoginPageHidden";
constexpr const char* kArchiveConfigDictionary = "configDictionary";
constexpr const char* kArchiveQuickLogin = "quickLoginEnable";
constexpr const char* kArchiveLogoLocalizable = "loginPageLogoLocalizable";
constexpr const char* kArchiveLaunchImage = "launchADImageEnable";
constexpr const char* kArchiveEnterpriseAuthenticated = "enterpriseAuthenticatedEnable";
constexpr const char* kArchiveEnterpriseCode = "enterpriseCode";
constexpr const char* kArchiveEnterpriseServer = "enterpriseAuthenticateServerAddress";
constexpr const char* kArchiveRemotePush = "remotePushEnable";

// A name sent by the runtime may come as a text, as an optional text or as nil.
std::optional<std::string> nameArgument(const platform::Value& value) {
  if (const std::string* text = value.string()) return *text;
  return value.as<std::optional<std::string>>();
}

// The dictionary of the bundle's "<name>.plist"; `found` tells whether the
// file is there at all.
std::optional<Json> plistDictionary(const std::optional<std::string>& name, bool& found) {
  found = false;
  if (qk_isEmptyWithString(name)) return std::nullopt;
  auto path = platform::NSBundle::mainBundle()->pathForResource(*name, "plist");
  if (!path) return std::nullopt;
  found = true;
  return qk_dictionaryWithPlistFile(*path);
}

std::optional<bool> boolEntry(const Json& archive, const char* key) {
  auto it = archive.find(key);
  if (it == archive.end()) return std::nullopt;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return std::nullopt;
}

}  // namespace

QK_CLASS(QKCustomConfig, platform::Object, QKMediatorRedirectMethodEnable)
    .classMethod(kDefaultCustomConfigSelector, &QKCustomConfig::defaultCustomConfig)
    .classMethod("defaultCustomConfigVersionPublic",
                 &QKCustomConfig::defaultCustomConfigVersionPublic)
    .classMethod("defaultCustomConfigVersionPrivate",
                 &QKCustomConfig::defaultCustomConfigVersionPrivate)
    .classMethod(
        kCustomConfigWithPlistNameSelector,
        +[](platform::Value name) {
          return QKCustomConfig::customConfigWithPlistName(nameArgument(name));
        })
    .classMethod(
        "customConfigWithPlistNameVersionPublic:",
        +[](platform::Value name) {
          return QKCustomConfig::customConfigWithPlistNameVersionPublic(nameArgument(name));
        })
    .classMethod(
        "customConfigWithPlistNameVersionPrivate:",
        +[](platform::Value name) {
          return QKCustomConfig::customConfigWithPlistNameVersionPrivate(nameArgument(name));
        });

std::shared_ptr<QKCustomConfig> QKCustomConfig::defaultCustomConfig() {
  return qkm_callEdition(&defaultCustomConfigVersionPrivate, &defaultCustomConfigVersionPublic)
      .value_or(nullptr);
}

std::shared_ptr<QKCustomConfig> QKCustomConfig::defaultCustomConfigVersionPublic() {
  auto config = std::make_shared<QKCustomConfig>();
  config->type_ = kTypeDefault;
  config->quickLoginEnable_ = true;
  config->sloganAtLoginPageHidden_ = false;
  config->loginPageLogoLocalizable_ = false;
  config->launchADImageEnable_ = true;
  config->enterpriseAuthenticatedEnable_ = false;
  config->remotePushEnable_ = true;
  return config;
}

std::shared_ptr<QKCustomConfig> QKCustomConfig::defaultCustomConfigVersionPrivate() {
  auto config = std::make_shared<QKCustomConfig>();
  config->type_ = kTypeDefault;
  config->sloganAtLoginPageHidden_ = false;
  return config;
}

std::shared_ptr<QKCustomConfig> QKCustomConfig::customConfigWithPlistName(
    const std::optional<std::string>& name) {
  return qkm_callEdition(&customConfigWithPlistNameVersionPrivate,
                         &customConfigWithPlistNameVersionPublic, name)
      .value_or(nullptr);
}

std::shared_ptr<QKCustomConfig> QKCustomConfig::customConfigWithPlistNameVersionPublic(
    const std::optional<std::string>& name) {
  bool found = false;
  std::optional<Json> dictionary = plistDictionary(name, found);
  if (!found) return defaultCustomConfigVersionPublic();

  auto config = std::make_shared<QKCustomConfig>();
  config->type_ = kTypePropertyList;
  // A list that does not read leaves the texts absent rather than empty.
  if (dictionary) {
    config->setQuickLoginEnable(qk_boolValueForKey(*dictionary, kQuickLoginEnableKey));
    config->setSloganAtLoginPageHidden(qk_boolValueForKey(*dictionary, kLoginPageSloganHiddenKey));
    config->setLoginPageLogoLocalizable(
        qk_boolValueForKey(*dictionary, kLoginPageLogoLocalizableKey));
    config->setLaunchADImageEnable(qk_boolValueForKey(*dictionary, kLaunchImageEnableKey));
    config->setEnterpriseAuthenticatedEnable(
        qk_boolValueForKey(*dictionary, kEnterpriseAuthenticatedEnableKey));
    config->setEnterpriseCode(qk_stringValueForKey(*dictionary, kEnterpriseCodeKey));
    config->setEnterpriseAuthenticateServerAddress(
        qk_stringValueForKey(*dictionary, kEnterpriseAuthenticateServerAddressKey));
  }
  config->setRemotePushEnable(false);
  config->configDictionary_ = std::move(dictionary);
  return config;
}

std::shared_ptr<QKCustomConfig> QKCustomConfig::customConfigWithPlistNameVersionPrivate(
    const std::optional<std::string>& name) {
  bool found = false;
  std::optional<Json> dictionary = plistDictionary(name, found);
  if (!found) return defaultCustomConfigVersionPrivate();

  auto config = std::make_shared<QKCustomConfig>();
  config->type_ = kTypePropertyList;
  if (dictionary) {
    config->setSloganAtLoginPageHidden(qk_boolValueForKey(*dictionary, kLoginPageSloganHiddenKey));
  }
  config->configDictionary_ = std::move(dictionary);
  return config;
}

std::optional<std::vector<uint8_t>> QKCustomConfig::archivedData() const {
  Json archive = Json::object();
  archive[kArchiveType] = static_cast<int64_t>(type_);
  archive[kArchiveSloganHidden] = sloganAtLoginPageHidden_;
  if (configDictionary_) archive[kArchiveConfigDictionary] = *configDictionary_;
  archive[kArchiveQuickLogin] = quickLoginEnable_;
  archive[kArchiveLogoLocalizable] = loginPageLogoLocalizable_;
  archive[kArchiveLaunchImage] = launchADImageEnable_;
  archive[kArchiveEnterpriseAuthenticated] = enterpriseAuthenticatedEnable_;
  if (enterpriseCode_) archive[kArchiveEnterpriseCode] = *enterpriseCode_;
  if (enterpriseAuthenticateServerAddress_) {
    archive[kArchiveEnterpriseServer] = *enterpriseAuthenticateServerAddress_;
  }
  archive[kArchiveRemotePush] = remotePushEnable_;
  return platform::NSPropertyListSerialization::dataWithPropertyList(
      archive, platform::NSPropertyListSerialization::Format::Binary);
}

std::shared_ptr<QKCustomConfig> QKCustomConfig::configWithArchivedData(
    const std::vector<uint8_t>& data) {
  auto archive = platform::NSPropertyListSerialization::propertyListWithData(data);
  if (!archive || !archive->is_object()) return nullptr;

  auto config = std::make_shared<QKCustomConfig>();
  if (auto it = archive->find(kArchiveType); it != archive->end() && it->is_number()) {
    config->type_ = static_cast<long>(it->get<double>());
  }
  if (auto v = boolEntry(*archive, kArchiveSloganHidden)) config->sloganAtLoginPageHidden_ = *v;
  if (auto it = archive->find(kArchiveConfigDictionary); it != archive->end() && it->is_object()) {
    config->configDictionary_ = *it;
  }
  if (auto v = boolEntry(*archive, kArchiveQuickLogin)) config->setQuickLoginEnable(*v);
  if (auto v = boolEntry(*archive, kArchiveLogoLocalizable)) {
    config->setLoginPageLogoLocalizable(*v);
  }
  if (auto v = boolEntry(*archive, kArchiveLaunchImage)) config->setLaunchADImageEnable(*v);
  if (auto v = boolEntry(*archive, kArchiveEnterpriseAuthenticated)) {
    config->setEnterpriseAuthenticatedEnable(*v);
  }
  if (auto it = archive->find(kArchiveEnterpriseCode); it != archive->end() && it->is_string()) {
    config->setEnterpriseCode(it->get<std::string>());
  }
  if (auto it = archive->find(kArchiveEnterpriseServer); it != archive->end() && it->is_string()) {
    config->setEnterpriseAuthenticateServerAddress(it->get<std::string>());
  }
  if (auto v = boolEntry(*archive, kArchiveRemotePush)) config->setRemotePushEnable(*v);
  return config;
}

void QKCustomConfig::setQuickLoginEnable(bool enable) {
  platform::setObservedValue(*this, "isQuickLoginEnable", quickLoginEnable_, enable);
}

void QKCustomConfig::setLoginPageLogoLocalizable(bool localizable) {
  platform::setObservedValue(*this, "isLoginPageLogoLocalizable", loginPageLogoLocalizable_,
                             localizable);
}

void QKCustomConfig::setLaunchADImageEnable(bool enable) {
  platform::setObservedValue(*this, "isLaunchADImageEnable", launchADImageEnable_, enable);
}

void QKCustomConfig::setEnterpriseAuthenticatedEnable(bool enable) {
  platform::setObservedValue(*this, "isEnterpriseAuthenticatedEnable",
                             enterpriseAuthenticatedEnable_, enable);
}

void QKCustomConfig::setEnterpriseCode(std::optional<std::string> code) {
  platform::setObservedValue(*this, "enterpriseCode", enterpriseCode_, std::move(code));
}

void QKCustomConfig::setEnterpriseAuthenticateServerAddress(std::optional<std::string> address) {
  platform::setObservedValue(*this, "enterpriseAuthenticateServerAddress",
                             enterpriseAuthenticateServerAddress_, std::move(address));
}

void QKCustomConfig::setRemotePushEnable(bool enable) {
  platform::setObservedValue(*this, "isRemotePushEnable", remotePushEnable_, enable);
}
