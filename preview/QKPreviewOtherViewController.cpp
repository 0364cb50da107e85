/*
 * Looks for a copy of the file when the view loads, downloads one if needed, and ends in the
 * not-supported state with the copy offered to other applications. A copy already present and a
 * fresh one meet in didFileDownloadedWithLocalFilePath, so both are treated alike.
 */
#include "preview/QKPreviewOtherViewController.h"

#include "files/model/QKFileIconHelper.h"
#include "foundation/util/QKUnity.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"

QK_CLASS(QKPreviewOtherViewController, QKPreviewOfflineViewController, QKPreviewOtherViewControllerProtocol)
    .method("initWithParams:", &QKPreviewOtherViewController::initWithParams);

void QKPreviewOtherViewController::viewDidLoad() {
  QKPreviewOfflineViewController::viewDidLoad();
  _prepareData();
}

void QKPreviewOtherViewController::_prepareData() {
  showPreviewLoadingView();
  auto request = previewRequest();
  auto file = request ? request->fileModel : nullptr;
  std::weak_ptr<QKPreviewOtherViewController> weak = sharedAs<QKPreviewOtherViewController>();
  QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(file, [weak, file](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    // A path alone is not enough: if no file exists there, the copy is downloaded as if no path
    // had been given.
    if (path && QKUnity::fileExist(*path)) return self->didFileDownloadedWithLocalFilePath(path);
    self->downloadFileModel(file);
  });
}

void QKPreviewOtherViewController::didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) {
  // This override does not call the base hook, so it has to take the loading state away itself
  // before the next state is shown.
  hideEmptyView();
  showPreviewNotSupportView();
  openByOtherAppWithLocalFilePath(path);
}

void QKPreviewOtherViewController::didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>&) {
  showPreviewFailedView();
}

std::shared_ptr<platform::UIImage> QKPreviewOtherViewController::imageWhenPreviewNotSupport() {
  auto request = previewRequest();
  if (!request || !request->fileModel) return nullptr;
  return platform::UIImage::imageNamed(QKFileIconHelper::localFileIconNameWithFileModel(request->fileModel));
}

// The button goes by the file model, whereas the offer made after loading uses the local path.
void QKPreviewOtherViewController::didOtherAppOpenButtonTaped() {
  auto request = previewRequest();
  if (request && request->fileModel) openByOtherAppWithFileModel(request->fileModel);
}
