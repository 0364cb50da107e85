/*
 * Turns a preview mode into the bottom bar's function bits unless a non-negative mask was stored,
 * and builds the two unsuccessful responses.
 */
#include "preview/QKPreviewRequest.h"

#include "preview/QKPreviewResponse.h"

long QKPreviewRequest::previewFunctions() const {
  if (previewFunctions_ >= 0) return previewFunctions_;
  switch (previewMode) {
    case kNormalMode:
      // 1 + 4 + 8 + 16 + 32 + 128: leaves out redownload (2) and set current version (64).
      return 189;
    case kLocalFileMode:
      return 34;
    case kRevisionMode:
      return 65;
    case kDocsEditingMode:
    case kWpsEditingMode:
      // The normal 189 without online editing: 189 - 128 = 61.
      return 61;
    default:
      return previewFunctions_;
  }
}

std::shared_ptr<QKPreviewResponse> QKPreviewResponse::previewResponseWithErrorDescription(
    const std::optional<std::string>& description) {
  auto response = std::make_shared<QKPreviewResponse>();
  response->error = ErrorInfo::errorInfoWithType("ErrorInfo", "", description);
  return response;
}

std::shared_ptr<QKPreviewResponse> QKPreviewResponse::previewResponseOfNull() {
  return std::make_shared<QKPreviewResponse>();
}
