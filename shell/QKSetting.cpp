#include "shell/QKSetting.h"

#include "app/framework/QKMEdition.h"
#include "files/service/QKFileService.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/QKDomain.h"
#include "transport/QKDomainHelper.h"

namespace {

constexpr const char* kSettingServerAddress = "settingServerAddress";
constexpr const char* kSetSettingServerAddress = "setSettingServerAddress:";

}  // namespace

QK_CLASS(QKSetting, platform::Object, QKMediatorRedirectMethodEnable)
    .classMethod(kSettingServerAddress, &QKSetting::settingServerAddress)
    .classMethod(
        kSetSettingServerAddress,
        +[](const std::string& address) { QKSetting::setSettingServerAddress(address); })
    .classMethod("settingServerAddressVersionPrivate",
                 &QKSetting::settingServerAddressVersionPrivate)
    .classMethod("setSettingServerAddressVersionPrivate:",
                 &QKSetting::setSettingServerAddressVersionPrivate)
    .classMethod("settingServerAddressVersionPublic", &QKSetting::settingServerAddressVersionPublic)
    .classMethod("setSettingServerAddressVersionPublic:",
                 &QKSetting::setSettingServerAddressVersionPublic)
    .classMethod("canAutoLogin", &QKSetting::canAutoLogin)
    .classMethod("canAutoLoginVersionPrivate", &QKSetting::canAutoLoginVersionPrivate)
    .classMethod("canAutoLoginVersionPublic", &QKSetting::canAutoLoginVersionPublic)
    .classMethod("fileListSortType", &QKSetting::fileListSortType)
    .classMethod("fileListSortTypeVersionPrivate", &QKSetting::fileListSortTypeVersionPrivate)
    .classMethod("fileListSortTypeVersionPublic", &QKSetting::fileListSortTypeVersionPublic);

void QKSetting::installSources() {
  QKNetWork::setServerAddressReader(&QKSetting::settingServerAddress);
  // The stored login the facade signs in with again.
  QKNetWork::setLoginSettingsReader([] {
    const std::string obscured = loginUserPassword();
    return QKNetWork::LoginSettings{
        .loginUserName = loginUserName(),
        .loginUserPassword = obscured.empty() ? "" : QKUtil::rc4EncryptPassword(obscured),
        .loginType = loginType(),
        .canAutoLogin = canAutoLogin(),
        .enterpriseAuthenticated = settingEnterpriseAuthenticated(),
        .enterpriseCode = settingEnterpriseCode(),
        .enterpriseAuthenticateServerAddress = settingEnterpriseAuthenticateServerAddress()};
  });
  QKNetWork::setLoginUserIdWriter([](const std::string& userId) { setLoginUserId(userId); });
  // The file service opens folders in the lists' order.
  QKFileService::setFileListSortSource(
      [] { return std::pair<std::string, std::string>{fileListSortType(), fileListOrderName()}; });
  // The domain selection rewrites the address here.
  QKDomainHelper::setServerAddressAccess(
      {&QKSetting::settingServerAddress,
       [](const std::string& address) { QKSetting::setSettingServerAddress(address); }});
}

std::string QKSetting::settingServerAddress() {
  return qkm_callEdition(&settingServerAddressVersionPrivate, &settingServerAddressVersionPublic)
      .value_or("");
}

void QKSetting::setSettingServerAddress(const std::optional<std::string>& address) {
  qkm_callEdition(&setSettingServerAddressVersionPrivate, &setSettingServerAddressVersionPublic,
                  address.value_or(""));
}

std::string QKSetting::settingServerAddressVersionPrivate() {
  std::optional<std::string> stored = QKUserDefaults::qk_stringForKey(kServerAddressKey);
  if (!qk_isEmptyWithString(stored)) return *stored;
  std::optional<std::string> proposed = QKUnity::getHost(std::nullopt);
  if (!qk_isEmptyWithString(proposed)) QKUserDefaults::qk_setString(proposed, kServerAddressKey);
  return proposed.value_or("");
}

void QKSetting::setSettingServerAddressVersionPrivate(const std::string& address) {
  QKUserDefaults::qk_setString(address, kServerAddressKey);
}

std::string QKSetting::settingServerAddressVersionPublic() {
  return QKDomain::currentDomain()->domain().value_or("");
}

void QKSetting::setSettingServerAddressVersionPublic(const std::string& address) {
  QKDomain::currentDomain()->setDomain(address);
}

bool QKSetting::isWechatMiniProgramShareEnable() {
  return QKUserDefaults::qk_boolForKey(kWechatMiniProgramShareEnableKey, false);
}

void QKSetting::setWechatMiniProgramShareEnable(bool enable) {
  QKUserDefaults::qk_setBool(enable, kWechatMiniProgramShareEnableKey);
}

bool QKSetting::issetWechatMiniProgramShareMethodProduction() {
  return QKUserDefaults::qk_boolForKey(kWechatMiniProgramShareProductionKey, true);
}

void QKSetting::setWechatMiniProgramShareMethodProduction(bool production) {
  QKUserDefaults::qk_setBool(production, kWechatMiniProgramShareProductionKey);
}

bool QKSetting::isAopAnalysisManagerEnable() {
  return QKUserDefaults::qk_boolForKey(kAopAnalysisKey, false);
}

void QKSetting::setAopAnalysisManagerEnable(bool enable) {
  QKUserDefaults::qk_setBool(enable, kAopAnalysisKey);
}
