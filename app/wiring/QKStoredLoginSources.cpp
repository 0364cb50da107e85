/*
 * Fills the login user manager's table of access functions with the static functions of the
 * settings. The manager can then reach the stored login through that table without including the
 * settings itself. The table is handed over by a static call, so no manager instance is needed.
 */
#include "app/wiring/QKStoredLoginSources.h"

#include "account/manager/QKLoginUserManager.h"
#include "shell/QKSetting.h"

void QKStoredLoginSources::installSources() {
  QKLoginUserManager::setStoredLoginAccess({
      .loginUserName = &QKSetting::loginUserName,
      .loginUserRole = &QKSetting::loginUserRole,
      .loginType = &QKSetting::loginType,
      .canAutoLogin = &QKSetting::canAutoLogin,
      .enterpriseAuthenticated = &QKSetting::settingEnterpriseAuthenticated,
      .enterpriseCode = &QKSetting::settingEnterpriseCode,
      .setEnterpriseCode = &QKSetting::setSettingEnterpriseCode,
      .setLoginUserName = &QKSetting::setLoginUserName,
      .setLoginUserId = &QKSetting::setLoginUserId,
      .setLoginUserRole = &QKSetting::setLoginUserRole,
      .setLoginType = &QKSetting::setLoginType,
      .removeStoredLogin =
          [] {
            // Name, password, id, role and type go together in one call; the enterprise code and
            // the gesture password are not touched by it.
            QKSetting::removeLoginUserName();
            QKSetting::removeLoginUserPassword();
            QKSetting::removeLoginUserId();
            QKSetting::removeLoginUserRole();
            QKSetting::removeLoginType();
          },
      .removeGesturePassword = &QKSetting::removeGesturePassword,
      .cleanSearchKeywords = &QKSetting::cleanSearchKeywords,
      .removeTransferOnlyByWIFI = &QKSetting::removeTransferOnlyByWIFI,
      .removeDisplayUploadApprovalTips = &QKSetting::removeDisplayUploadApprovalTips,
  });
}
