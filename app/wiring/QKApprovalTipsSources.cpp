#include "app/wiring/QKApprovalTipsSources.h"

#include "approvals/popup/QKApprovalTipsView.h"
#include "shell/QKSetting.h"

void QKApprovalTipsSources::installSources() {
  QKApprovalTipsView::setDisplaySettingAccess({
      .read = &QKSetting::isDisplayUploadApprovalTips,
      .write = &QKSetting::setDisplayUploadApprovalTips,
  });
}
