#pragma once

// Whether the upload-approval tips show, as the preferences (the app
// shell's, above the approval popups) keep it.
class QKApprovalTipsSources {
 public:
  QKApprovalTipsSources() = delete;

  static void installSources();
};
