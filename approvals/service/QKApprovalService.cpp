/*
 * Answers whether downloads, uploads and deletions need an approval, and files one where the user
 * confirms. Most flows take the same path: a check that the files share one approval, the policy
 * lookup in checkPolicy, then the approvers and the popup, then the request to the server. Each
 * step runs in the callback of the one before and hands on the files and the completion by value.
 * The loading HUD is shared by these steps, so each path that shows it also has to hide it before
 * it answers or opens a popup.
 */
#include "approvals/service/QKApprovalService.h"

#include <utility>

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/model/QKApproval.h"
#include "approvals/service/QKApprovalHelper.h"
#include "approvals/service/QKTransmissionApprovalUploadViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_PROTOCOL(QKTransmissionApprovalUploadViewControllerProtocol, QKMServiceProtocol);
// Binds selector strings to member functions for callers that go through the runtime. Each colon
// stands for one argument, so uploadApprovalWithFileModels:targetFileModel:completion: needs
// exactly three parameters. A change to a signature has to be made in its string too.
QK_CLASS(QKApprovalService, QKMediatorObject, QKApprovalServiceProtocol)
    .method("commitDownloadApprovalWithFileModels:completion:",
            &QKApprovalService::commitDownloadApprovalWithFileModels)
    .method("requestDownloadApprovalWithFileModels:completion:",
            &QKApprovalService::requestDownloadApprovalWithFileModels)
    .method("requestUploadApprovalWithTargetFileModel:completion:",
            &QKApprovalService::requestUploadApprovalWithTargetFileModel)
    .method("uploadApprovalWithFileModels:targetFileModel:completion:",
            &QKApprovalService::uploadApprovalWithFileModels)
    .method("commitDeleteApprovalWithFileModels:completion:",
            &QKApprovalService::commitDeleteApprovalWithFileModels)
    .method("commitApproval:completion:", &QKApprovalService::commitApproval)
    .method("uploadApprovalDetailWithApproval:targetFileModel:completion:",
            &QKApprovalService::uploadApprovalDetailWithApproval);

namespace approval_service {

using Error = QKApprovalService::Error;
using FileModels = QKApprovalService::FileModels;
using Approvers = std::vector<std::shared_ptr<QKApprover>>;
using Answer = QKApprovalService::PolicyAnswer;

QKNetWork& facade() {
  return *QKNetWork::shardstance();
}

void toastKey(const char* key) {
  QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(key));
}

// 1 asks for the approvers of the normal approval, 2 for those of the DLP one.
long taskTypeOf(bool normalRuleHolds) {
  // Asked only after checkPolicy has said that an approval is needed, so false here does not mean
  // that none is: it picks 2.
  return normalRuleHolds ? 1 : 2;
}

// Calls the completion; an absent one is fine.
void answer(const QKApprovalService::Completion& completion,
            bool succeed,
            bool needApproval,
            bool canContinue,
            const Error& error = nullptr) {
  // The three flags are read together. True, false, true: no approval is needed, go on. True,
  // true, false: an approval stands in the way, or was just filed, so the caller must not go on. A
  // false first flag means the flow failed or was given up, and the error, when there is one,
  // tells the two apart.
  if (completion) completion(succeed, needApproval, canContinue, error);
}

// The policy's approvers for the action, then the commit popup; `confirmed`
// gets the note. Without approvers the helper's toast ends the flow.
void approversThenPopup(const std::shared_ptr<QKApprovalPolicy>& policy,
                        bool normalRuleHolds,
                        std::function<void(const Error&)> failed,
                        std::function<void()> cancelled,
                        std::function<void(const std::string&)> confirmed) {
  facade().approversOfApprovalPolicy(
      policy, taskTypeOf(normalRuleHolds),
      [failed = std::move(failed), cancelled = std::move(cancelled),
       confirmed = std::move(confirmed)](bool ok, const Error& error, const Approvers& approvers) {
        // The caller has put the HUD up before this lookup. It comes down on failure and success
        // alike, so it does not lie over the popup or the toast.
        QKHUDHelper::hideHUDLoading();
        if (!ok) return failed(error);
        QKApprovalHelper::showApprovalCommitViewWithApprovers(
            approvers, [cancelled, confirmed](bool yes, const std::string& note) {
              if (!yes) return cancelled();
              confirmed(note);
            });
      });
}

}  // namespace approval_service

using namespace approval_service;

void QKApprovalService::checkPolicy(const FileModel& file,
                                    PolicyRule rule,
                                    PolicyCompletion completion) {
  facade().approvalExistForFileModel(
      file, [rule, completion = std::move(completion)](
                bool ok, bool hasPolicy, const std::shared_ptr<QKApprovalPolicy>& policy,
                const Error& error) {
        // The error travels only with this verdict; the other two pass null.
        if (!ok) return completion(Answer::failed, nullptr, error);
        // The order counts: the rule is a pointer to a member function and is called on the
        // policy, so the null test has to come first. Which rule it is, download, upload or
        // delete, is the caller's choice.
        if (!hasPolicy || !policy || !((*policy).*rule)()) {
          // The policy may be null here. Only the needed verdict promises one, so callbacks may
          // use it after they have dealt with the other two.
          return completion(Answer::notNeeded, policy, nullptr);
        }
        completion(Answer::needed, policy, nullptr);
      });
}

// Downloads ------------------------------------------------------------------------------

void QKApprovalService::commitDownloadApprovalWithFileModels(FileModels files,
                                                             Completion completion) {
  // Also keeps the files.front() further down valid, since the same list is carried into the
  // callbacks.
  if (files.empty()) return answer(completion, false, false, false);
  QKHUDHelper::showHUDLoading();
  facade().hasDifferentDownloadApprovalsWithFileModels(
      files, [files, completion](bool answered, const Error& error, bool different) {
        QKHUDHelper::hideHUDLoading();
        // Offline or a dropped connection is no verdict on the approvals.
        if (!answered) return answer(completion, false, false, false, error);
        // Files under different approvals cannot go into one request. The question itself was
        // answered, so this counts as success, with an approval needed and no leave to continue.
        if (different) {
          toastKey(kDifferentDownloadApprovalsKey);
          return answer(completion, true, true, false);
        }
        // The first file speaks for the whole list, which holds only because differing approvals
        // were turned away above. The lambda around this does not capture this, so checkPolicy has
        // to stay static.
        checkPolicy(
            files.front(), &QKApprovalPolicy::needDownloadApproval,
            [files, completion](Answer verdict, const std::shared_ptr<QKApprovalPolicy>& policy,
                                const Error& lookupError) {
              if (verdict == Answer::failed) return answer(completion, false, true, false, lookupError);
              if (verdict == Answer::notNeeded) return answer(completion, true, false, true);
              // The HUD went down after the first check, so it is put up again for the approvers
              // lookup; approversThenPopup takes it down.
              QKHUDHelper::showHUDLoading();
              approversThenPopup(
                  policy, policy->needNormalDownloadApproval(),
                  [completion](const Error& e) { answer(completion, false, true, false, e); },
                  [completion] { answer(completion, false, true, false); },
                  [files, completion](const std::string& note) {
                    // Up a third time, now for the request itself. It was down while the popup
                    // waited for the user.
                    QKHUDHelper::showHUDLoading();
                    facade().createAnDownloadApprovalForFileModels(
                        files, note, [completion](bool created, const Error& e) {
                          QKHUDHelper::hideHUDLoading();
                          // A refused request gives the same flags as a cancelled popup; only this
                          // one can bring an error with it.
                          if (!created) return answer(completion, false, true, false, e);
                          toastKey(kSubmittedKey);
                          answer(completion, true, true, false);
                        });
                  });
            });
      });
}

// The quiet sister of the commit call: it looks up the same two things but shows no HUD, toast or
// popup and files nothing. Whatever the user should read travels in the error.
void QKApprovalService::requestDownloadApprovalWithFileModels(FileModels files,
                                                              Completion completion) {
  if (files.empty()) return answer(completion, false, false, false);
  facade().hasDifferentDownloadApprovalsWithFileModels(
      files, [files, completion](bool answered, const Error& error, bool different) {
        if (!answered) return answer(completion, false, false, false, error);
        // Same flags as in the commit call, but with the error handed on in place of a toast.
        if (different) return answer(completion, true, true, false, error);
        checkPolicy(files.front(), &QKApprovalPolicy::needDownloadApproval,
                    [completion](Answer verdict, const std::shared_ptr<QKApprovalPolicy>&,
                                 const Error& lookupError) {
                      if (verdict == Answer::failed) {
                        return answer(completion, false, true, false, lookupError);
                      }
                      if (verdict == Answer::notNeeded) return answer(completion, true, false, true);
                      // The one answer with a success flag and a ready-made error together: the
                      // lookup worked, and the message says that the preview is under approval. A
                      // caller that takes each error for a failure would misread it.
                      answer(completion, true, true, false,
                             ErrorInfo::errorInfoWithType(
                                 "", kApprovalErrorCode,
                                 QKUnity::getLocalizedString(kPreviewUnderApprovalKey)));
                    });
      });
}

// Uploads --------------------------------------------------------------------------------

void QKApprovalService::requestUploadApprovalWithTargetFileModel(FileModel target,
                                                                 Completion completion) {
  if (!target) return answer(completion, false, false, false);
  QKHUDHelper::showHUDLoading();
  checkPolicy(target, &QKApprovalPolicy::needUploadApproval,
              [completion](Answer verdict, const std::shared_ptr<QKApprovalPolicy>&,
                           const Error& error) {
                // One lookup, one HUD: it is hidden before the verdict is read, so no branch below
                // has to think of it.
                QKHUDHelper::hideHUDLoading();
                if (verdict == Answer::failed) return answer(completion, false, false, false, error);
                if (verdict == Answer::notNeeded) return answer(completion, true, false, true);
                // The answer waits for the tips popup, or comes at once when the tips are switched
                // off. Only the settings reference is handed over; whether to show them is decided
                // in the helper.
                QKApprovalHelper::showApprovalTipsViewWithCompletion(
                    facade().settings(), [completion] { answer(completion, true, true, false); });
              });
}

void QKApprovalService::uploadApprovalWithFileModels(FileModels files,
                                                     FileModel target,
                                                     Completion completion) {
  if (files.empty() || !target) return answer(completion, false, false, false);
  QKHUDHelper::showHUDLoading();
  checkPolicy(
      target, &QKApprovalPolicy::needUploadApproval,
      [files, target, completion](Answer verdict, const std::shared_ptr<QKApprovalPolicy>& policy,
                                  const Error& error) {
        // When an approval is needed the HUD stays up for the approvers lookup that follows. Each
        // way out after this line has to hide it by itself.
        if (verdict != Answer::needed) QKHUDHelper::hideHUDLoading();
        if (verdict == Answer::failed) return answer(completion, false, false, false, error);
        if (verdict == Answer::notNeeded) return answer(completion, true, false, true);
        // Checked after the verdict, so the limit binds only uploads that need an approval.
        // Exactly kMaxUploadFiles files still pass.
        if (files.size() > kMaxUploadFiles) {
          QKHUDHelper::hideHUDLoading();
          toastKey(kTooManyUploadsKey);
          return answer(completion, true, true, false);
        }
        facade().approversOfApprovalPolicy(
            policy, taskTypeOf(policy->needNormalUploadApproval()),
            [files, target, completion](bool ok, const Error& e, const Approvers&) {
              // Only the success of this lookup counts here; the list of approvers is not used.
              QKHUDHelper::hideHUDLoading();
              if (!ok) return answer(completion, false, true, false, e);
              // Answered before the screen is looked for, so the completion runs first and exactly
              // once, whether or not a screen is pushed after it.
              answer(completion, true, true, false);
              // The upload-approval screen comes with the transfer screens;
              // until one is registered the answer above is all.
              auto screen = QKMediator::sharedInstance()
                                .service<QKTransmissionApprovalUploadViewControllerProtocol>();
              if (!screen) return;
              screen->setTargetFileModel(target);
              screen->setUploadFileModels(files);
              // No approval exists yet at this point; the screen gets only the target and the
              // files.
              screen->setApproval(nullptr);
              // The service comes back as its protocol type, while the navigator is given a
              // platform object, hence the cast.
              QKMediator::sharedInstance().navigator().pushServiceWithAnimated(
                  std::dynamic_pointer_cast<platform::Object>(screen), true);
            });
      });
}

// Deletions ------------------------------------------------------------------------------

void QKApprovalService::commitDeleteApprovalWithFileModels(FileModels files,
                                                           Completion completion) {
  if (files.empty()) return answer(completion, false, false, false);
  QKHUDHelper::showHUDLoading();
  facade().hasDifferentDeleteApprovalsWithFileModels(
      files, [files, completion](bool answered, const Error& error, bool different) {
        // Unlike the download flow, the HUD is kept up between the first check and the policy
        // lookup, so both early exits hide it themselves.
        if (!answered) {
          QKHUDHelper::hideHUDLoading();
          return answer(completion, false, false, false, error);
        }
        if (different) {
          QKHUDHelper::hideHUDLoading();
          // The text comes with the answer here, not from a fixed key as for downloads. Without an
          // error the toast call gets nullopt.
          QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt);
          // Differing approvals count as a failure for deletions, with all flags false, where the
          // download flow answers true, true, false.
          return answer(completion, false, false, false);
        }
        checkPolicy(
            files.front(), &QKApprovalPolicy::needDeleteApproval,
            [files, completion](Answer verdict, const std::shared_ptr<QKApprovalPolicy>& policy,
                                const Error& lookupError) {
              // For a needed approval the HUD is left to approversThenPopup, which hides it once
              // the approvers have arrived.
              if (verdict != Answer::needed) QKHUDHelper::hideHUDLoading();
              if (verdict == Answer::failed) {
                return answer(completion, false, false, false, lookupError);
              }
              if (verdict == Answer::notNeeded) return answer(completion, true, false, true);
              approversThenPopup(
                  policy, policy->needNormalDeleteApproval(),
                  [completion](const Error& e) { answer(completion, false, true, false, e); },
                  // Nothing is sent; told as a cancelled download is.
                  [completion] { answer(completion, false, true, false); },
                  [files, completion](const std::string& note) {
                    // Shown only after the user has confirmed; the callback below hides it before
                    // either answer.
                    QKHUDHelper::showHUDLoading();
                    facade().createAnDeleteApprovalForFileModels(
                        files, note, [completion](bool created, const Error& e) {
                          QKHUDHelper::hideHUDLoading();
                          // A task that was not filed is no success: the
                          // caller shows the error instead of nothing.
                          if (!created) return answer(completion, false, true, false, e);
                          toastKey(kSubmittedKey);
                          answer(completion, true, true, false);
                        });
                  });
            });
      });
}

// The upload-approval screen's calls -------------------------------------------------

void QKApprovalService::commitApproval(ApprovalRef approval, CommitCompletion completion) {
  // Wraps the completion so that an absent one is harmless at each exit below.
  auto tell = [completion](bool succeed, const Error& error, bool cancelled) {
    if (completion) completion(succeed, error, cancelled);
  };
  // Reported as cancelled but not as a success. A popup closed with cancel gives success and
  // cancelled together, so a caller has to read the last flag before it takes success to mean that
  // something was sent.
  if (!approval) return tell(false, nullptr, true);
  QKApprovalHelper::showApprovalCommitViewWithApprovers(
      approval->approvers, [approval, tell](bool confirmed, const std::string& note) {
        if (!confirmed) return tell(true, nullptr, true);
        // Written into the caller's own object before it is sent, since the approval is shared and
        // not copied. The note stays there even when the request fails.
        approval->approvalDescription = note;
        QKHUDHelper::showHUDLoading();
        facade().commitTheApproval(approval, [tell](bool ok, const Error& error) {
          QKHUDHelper::hideHUDLoading();
          if (ok) return tell(true, nullptr, false);
          tell(false, error, false);
        });
      });
}

void QKApprovalService::uploadApprovalDetailWithApproval(ApprovalRef approval,
                                                         FileModel target,
                                                         DetailCompletion completion) {
  auto tell = [completion](bool succeed, const Error& error, const ApprovalRef& task,
                           const FileModels& files) {
    if (completion) completion(succeed, error, task, files);
  };
  // Without an approval a new one is made for the target; with one, its detail is fetched. The
  // target plays no part in the second case.
  if (!approval) {
    // Tested from the outside in: no target, no neid, an empty neid. Each test protects the next
    // from reading something absent.
    if (!target || !target->neid || target->neid->empty()) {
      return tell(false, nullptr, nullptr, {});
    }
    // The facade completes a new task with its detail; the files of a task
    // just made are not handed on.
    return facade().createAnUploadApprovalFroFileModel(
        target, [tell](bool ok, const Error& error, const ApprovalRef& task) {
          // Success without a task is treated as a failure, since there would be nothing to hand
          // on.
          if (!ok || !task) return tell(false, error, nullptr, {});
          tell(true, nullptr, task, {});
        });
  }
  // The detail of the task, then the files in its snapshot folder; a listing
  // that fails leaves the detail without files.
  facade().approvalDetailInfoWithApproval(
      approval, [tell, approval](bool ok, const Error& error, const ApprovalRef& task) {
        if (!ok || !task) return tell(false, error, nullptr, {});
        // The detail may come without its from, in which case the approval that was asked about
        // lends its own. The folder below has the last word: with "a" in the approval, none in the
        // detail and "b" in the folder, the task ends up with "b".
        if (!task->from || task->from->empty()) task->from = approval->from;
        facade().uploadedFileModelsOfApproval(
            task, [tell, task](bool listed, const Error&, const FileModel& folder,
                               const FileModels& files) {
              // The task is still reported as a success, with no files and the from settled above;
              // the listing's own error is not passed on.
              if (!listed || !folder) return tell(true, nullptr, task, {});
              if (!folder->from.empty()) task->from = folder->from;
              tell(true, nullptr, task, files);
            });
      });
}
