/*
 * Registers the preview screens' protocols with the runtime, each under the same parent as its C++
 * interface has, and reads the preview request out of a screen's parameters.
 */
#include "preview/QKPreviewViewControllerProtocols.h"

#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPreviewRequest.h"

QK_PROTOCOL(QKPreviewScreenProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKPreviewOtherViewControllerProtocol, QKPreviewScreenProtocol);
QK_PROTOCOL(QKPackagePreviewControllerProtocol, QKPreviewScreenProtocol);
QK_PROTOCOL(QKPreviewOfficeViewControllerProtocol, QKPreviewScreenProtocol);
QK_PROTOCOL(QKPreviewPDFWithPDFKitViewControllerProtocol, QKPreviewScreenProtocol);
QK_PROTOCOL(QKPreviewPDFViewControllerProtocol, QKPreviewScreenProtocol);
QK_PROTOCOL(QKPreviewLocalFileViewControllerProtocol, QKPreviewScreenProtocol);
// This one and the photo previewer sit directly under the service protocol: they have no
// setPreviewRequest, as one takes a file model and the other gets the request in its show call.
QK_PROTOCOL(QKPreviewDownloadProgressViewControllerProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKPhotoPreviewViewControllerProtocol, QKMServiceProtocol);

std::shared_ptr<QKPreviewRequest> previewRequestInParams(const platform::Dictionary& params) {
  auto found = params.find("previewRequest");
  if (found == params.end()) return nullptr;
  // An entry of another type gives null just as a missing key does, so callers need a single null
  // check.
  return found->second.get<std::shared_ptr<QKPreviewRequest>>().value_or(nullptr);
}
QK_PROTOCOL(QKVideoPlayerViewControllerProtocol, QKPreviewScreenProtocol);
