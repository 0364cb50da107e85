#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/Value.h"
#include "transport/ErrorInfo.h"

class QKFileListModel;
class QKPreviewRequest;
namespace platform {
class UIViewController;
}  // namespace platform

// A screen that shows one preview request: every viewer the preview service
// opens takes its request through this before it is pushed.
class QKPreviewScreenProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKPreviewScreenProtocol)

 public:
  virtual void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) = 0;
};

// The request under "previewRequest" of a screen's initWithParams:
// parameters; none without one.
std::shared_ptr<QKPreviewRequest> previewRequestInParams(const platform::Dictionary& params);

// The archive browser of an archive on the server.
class QKPackagePreviewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPackagePreviewControllerProtocol)
};

// The player of video and audio files.
class QKVideoPlayerViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKVideoPlayerViewControllerProtocol)
};

// The unsupported-type screen.
class QKPreviewOtherViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewOtherViewControllerProtocol)
};

// The viewer of a downloaded office document.
class QKPreviewOfficeViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewOfficeViewControllerProtocol)
};

// The PDF viewer of a downloaded file, on the system's PDF framework.
class QKPreviewPDFWithPDFKitViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewPDFWithPDFKitViewControllerProtocol)
};

// The PDF viewer of a downloaded file on systems before that framework.
class QKPreviewPDFViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewPDFViewControllerProtocol)
};

// The list of what lies in a downloaded folder's local copy.
class QKPreviewLocalFileViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewLocalFileViewControllerProtocol)
};

// The sheet that downloads one file before it is opened elsewhere.
class QKPreviewDownloadProgressViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKPreviewDownloadProgressViewControllerProtocol)

 public:
  virtual void show() = 0;
  virtual void showFromViewController(const std::shared_ptr<platform::UIViewController>& from) = 0;
  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
  virtual void setShouldRotate(bool rotate) = 0;
  virtual void setDidFinishedBlock(std::function<void(const std::optional<std::string>& path)> block) = 0;
  virtual void setDidFailedBlock(std::function<void(const std::shared_ptr<ErrorInfo>& error)> block) = 0;
  virtual void setDidCanceledBlock(std::function<void()> block) = 0;
};

// The photo previewer: the pictures of a request's list, one after
// another, presented over a screen.
class QKPhotoPreviewViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKPhotoPreviewViewControllerProtocol)

 public:
  // Makes a photo of each picture of the request's list (by its mode),
  // opens on the request's file and shows itself from the screen.
  virtual void showPhotosWithPreviewRequest(const std::shared_ptr<QKPreviewRequest>& request,
                                            const std::shared_ptr<platform::UIViewController>& from) = 0;
};
