#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "transport/ErrorInfo.h"

// The outcome of the preview pre-checks and dispatch: rights, approval
// flags, the file type that chose the viewer, the error to show and the
// screen that was opened. Plain fields.
class QKPreviewResponse : public platform::Object {
  QK_OBJECT(QKPreviewResponse)

 public:
  // Not succeeded, with an "ErrorInfo" error of an empty code and the text
  // (already localised by the caller).
  static std::shared_ptr<QKPreviewResponse> previewResponseWithErrorDescription(
      const std::optional<std::string>& description);
  // Not succeeded, no error, no screen.
  static std::shared_ptr<QKPreviewResponse> previewResponseOfNull();

  // The preview went ahead; callers show error's message when it did not.
  bool isSucceed = false;
  // 0 folder ... 12 other (QKPreviewHelper).
  uint64_t previewFileType = 0;
  bool hasPreviewPrivilege = false;
  bool hasDownloadPrivilege = false;
  bool deletedFromServer = false;
  bool needDownloadApproval = false;
  bool needUploadApproval = false;
  // A valid local copy; none when there is none.
  std::optional<std::string> localFilePath;
  std::shared_ptr<ErrorInfo> error;
  // The screen opened for the request; none when none was.
  std::shared_ptr<platform::Object> viewController;
};
