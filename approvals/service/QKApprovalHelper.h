#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QKApprovalPolicy;
class QKApprover;
class QKSettingsStore;

// Shows the approval popups: the commit popup, once the server has said
// which kind of approval it runs, and the upload tips. Class methods only;
// main queue.
class QKApprovalHelper {
 public:
  QKApprovalHelper() = delete;

  using Approvers = std::vector<std::shared_ptr<QKApprover>>;
  using CommitCompletion = std::function<void(bool confirmed, const std::string& note)>;

  static constexpr const char* kNoApproversKey =
      "The approval rule has no approvers, please contact the administrator";

  // No approvers: the toast above and no completion. A tap beside the popup
  // closes it without a completion too.
  static void showApprovalCommitViewWithApprovers(const Approvers& approvers,
                                                  CommitCompletion completion);
  // With the policy's normal approvers; nothing at all when it has none.
  static void showApprovalCommitViewWithApprocalPolicy(
      const std::shared_ptr<QKApprovalPolicy>& policy,
      CommitCompletion completion);
  // Completes at once when the user switched the tips off in the given
  // preferences; after "Continue" otherwise, and never when the user taps
  // beside the popup.
  static void showApprovalTipsViewWithCompletion(QKSettingsStore& settings,
                                                 std::function<void()> completion);
};
