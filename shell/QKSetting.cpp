#include "shell/QKSetting.h"

#include "platform/runtime/ClassBuilder.h"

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
