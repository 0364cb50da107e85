/*
 * Registers the settings class with the runtime, so that its server address, automatic login and
 * file sort preferences can be called by method name. Each of the three comes as a general method
 * plus a private and a public edition variant.
 */
#include "shell/QKSetting.h"

#include "platform/runtime/ClassBuilder.h"

namespace {

// The names are matched as text. A setter's name ends in a colon, the selector form for one
// argument, and without it would be a different name.
constexpr const char* kSettingServerAddress = "settingServerAddress";
constexpr const char* kSetSettingServerAddress = "setSettingServerAddress:";

}  // namespace

// The plus sign before a lambda turns it into a plain function pointer, which works because these
// lambdas capture nothing.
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
    .classMethod(
        "canAutoLogin",
        +[] { return QKSettingsStore::shared().canAutoLogin(); })
    .classMethod(
        "canAutoLoginVersionPrivate",
        +[] { return QKSettingsStore::shared().canAutoLoginVersionPrivate(); })
    .classMethod(
        "canAutoLoginVersionPublic",
        +[] { return QKSettingsStore::shared().canAutoLoginVersionPublic(); })
    .classMethod(
        "fileListSortType",
        +[] { return QKSettingsStore::shared().fileListSortType(); })
    .classMethod(
        "fileListSortTypeVersionPrivate",
        +[] { return QKSettingsStore::shared().fileListSortTypeVersionPrivate(); })
    .classMethod(
        "fileListSortTypeVersionPublic",
        +[] { return QKSettingsStore::shared().fileListSortTypeVersionPublic(); });
