/*
 * Turns a list of approvers into a commit popup and a yes or no with a note. The kind of approval
 * is asked of the server first, so the popup appears after the call has returned, on the main
 * queue. The policy variant is a guard in front of the list variant, and the tips popup has its
 * own path, decided by the user's settings.
 */
#include "approvals/service/QKApprovalHelper.h"

#include <utility>

#include "approvals/model/QKApproval.h"
#include "approvals/popup/QKApprovalCommitView.h"
#include "approvals/popup/QKApprovalTipsView.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"

void QKApprovalHelper::showApprovalCommitViewWithApprovers(const Approvers& approvers,
                                                           CommitCompletion completion) {
  if (approvers.empty()) {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(kNoApproversKey));
    return;
  }
  QKNetWork::shardstance()->getApprovalKind(
      [approvers, completion = std::move(completion)](long kind, const QKNetWork::ErrorRef&) {
        // A kind that could not be asked is the system's own.
        const unsigned long shown = kind == 2 ? QKApprovalCommitView::kThirdPartyKind : 1;
        // The answer may arrive on another queue, and views belong to the main one. Everything is
        // captured by value because the caller's frame is gone by then.
        platform::runOnMain([approvers, shown, completion] {
          auto view = QKApprovalCommitView::initWithApprovers(approvers, shown);
          view->setCancelBlock([completion] {
            if (completion) completion(false, "");
          });
          view->setConfirmBlock([completion](const std::string& note) {
            if (completion) completion(true, note);
          });
          view->show();
        });
      });
}

void QKApprovalHelper::showApprovalCommitViewWithApprocalPolicy(
    const std::shared_ptr<QKApprovalPolicy>& policy,
    CommitCompletion completion) {
  // Checked here so that a policy without approvers stays silent; passed on, its empty list would
  // bring up the toast.
  if (!policy || policy->approvers.empty()) return;
  showApprovalCommitViewWithApprovers(policy->approvers, std::move(completion));
}

void QKApprovalHelper::showApprovalTipsViewWithCompletion(QKSettingsStore& settings,
                                                          std::function<void()> completion) {
  // The completion is moved away only further down, so it is still whole for the direct call here.
  if (!QKApprovalTipsView::isDisplayUploadApprovalTips(settings)) {
    if (completion) completion();
    return;
  }
  auto view = QKApprovalTipsView::initWithTips(
      {QKUnity::getLocalizedString("File transfer succeeded"),
       QKUnity::getLocalizedString("Submit approval"),
       QKUnity::getLocalizedString("Approved, the file is displayed in the directory")},
      settings);
  view->setDidDismissedBlock(std::move(completion));
  view->show();
}
