/*
 * Finds the local copy of the requested document, or downloads it, and shows it in an embedded
 * quick-look viewer. prepare() builds the view and starts the search; both a copy already present
 * and a finished download pass through _showFileWithLocalPath into _reloadData, which picks the
 * viewer, the not-supported state or the empty state. localPathURL_ is what the viewer asks for as
 * its item, so it is set before the viewer reloads. The loading state lasts until the viewer
 * reports back through previewControllerDidShowItem.
 */
#include "preview/QKPreviewOfficeViewController.h"

#include "foundation/util/QKFileHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/QLDocumentConverter.h"
#include "platform/ui/QLDocumentConverterSandbox.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"

QK_CLASS(QKPreviewOfficeViewController, QKPreviewOfflineViewController, QKPreviewOfficeViewControllerProtocol)
    .method("initWithParams:", &QKPreviewOfficeViewController::initWithParams);

// Built on first use. sharedAs needs an object already owned by a shared_ptr, so this must not be
// called from the constructor.
const std::shared_ptr<platform::QLPreviewController>& QKPreviewOfficeViewController::qlPreviewController() {
  if (!qlPreviewController_) {
    qlPreviewController_ = std::make_shared<platform::QLPreviewController>();
    auto self = sharedAs<QKPreviewOfficeViewController>();
    qlPreviewController_->setDataSource(self);
    qlPreviewController_->setDelegate(self);
    qlPreviewController_->view()->setUserInteractionEnabled(true);
  }
  return qlPreviewController_;
}

void QKPreviewOfficeViewController::prepare() {
  QKPreviewOfflineViewController::prepare();
  setTitle(QKPreviewHelper::previewFileNameWithPreviewRequest(previewRequest()).value_or(""));
  addChildViewController(qlPreviewController());
  contentView()->addSubview(qlPreviewController()->view());
  // Comes last, so the viewer is already in place should the path callback run at once.
  _prepareData();
}

void QKPreviewOfficeViewController::placeSubViews() {
  qlPreviewController()->view()->setFrame(contentView()->bounds());
}

void QKPreviewOfficeViewController::viewDidLayoutSubviews() {
  QKPreviewOfflineViewController::viewDidLayoutSubviews();
  placeSubViews();
}

// A missing request passes a null file on to the helper. Without a local path the download takes
// over and ends in one of the two didFileDownload methods.
void QKPreviewOfficeViewController::_prepareData() {
  showPreviewLoadingView();
  auto request = previewRequest();
  auto file = request ? request->fileModel : nullptr;
  // The lookup may outlive the screen, so the callback holds a weak reference and does nothing
  // once the screen is gone.
  std::weak_ptr<QKPreviewOfficeViewController> weak = sharedAs<QKPreviewOfficeViewController>();
  QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(file, [weak, file](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    if (!path) return self->downloadFileModel(file);
    self->_showFileWithLocalPath(path);
  });
}

void QKPreviewOfficeViewController::_showFileWithLocalPath(const std::optional<std::string>& path) {
  hideEmptyView();
  // The file is checked on disk again, so a null, empty or outdated path ends in the empty state
  // and leaves localPathURL_ as it was.
  if (path && !path->empty() && QKFileHelper::existsItemAtPath(*path)) {
    localPathURL_ = platform::NSURL::fileURLWithPath(*path);
    _reloadData();
  } else {
    showEmptyViewCanReload(false);
  }
}

// The order of the checks matters. The sandbox comes before canPreviewItem, since the viewer might
// accept a document that could not be converted here. A missing converter is looked at after the
// viewer has declined the file.
void QKPreviewOfficeViewController::_reloadData() {
  // Cleared on each load, so the tip does not name a program that an earlier document lacked.
  missingProgram_.reset();
  // A document the converter would read, but the sandbox it runs in is
  // not on this desktop: it would never be converted.
  if (localPathURL_ && platform::QLPreviewController::hasDocumentConverter() &&
      !platform::QLDocumentConverterSandbox::program()) {
    const std::string path = localPathURL_->path().value_or("");
    const size_t dot = path.find_last_of('.');
    // For "report.docx" the dot is at 6 and substr(7) gives "docx". Without the npos check, npos +
    // 1 would wrap to 0 and pass the whole path.
    if (dot != std::string::npos && platform::QLDocumentConverter::convertsExtension(path.substr(dot + 1))) {
      missingProgram_ = kSandboxName;
      return showPreviewNotSupportView();
    }
  }
  if (localPathURL_ && platform::QLPreviewController::canPreviewItem(localPathURL_)) {
    (void)qlPreviewController()->view()->becomeFirstResponder();
    // Converting may take a while: the loading state until the pages are in.
    showPreviewLoadingView();
    // Makes the viewer ask this object for its one item, localPathURL_.
    qlPreviewController()->reloadData();
    return;
  }
  // A document the converter would read, but no converter on this desktop.
  if (localPathURL_ && !platform::QLPreviewController::hasDocumentConverter()) {
    // A path without a dot starts the substring at its end, which gives an empty extension.
    const std::string path = localPathURL_->path().value_or("");
    const std::string extension = path.substr(path.find_last_of('.') == std::string::npos ? path.size()
                                                                                           : path.find_last_of('.') + 1);
    if (platform::QLDocumentConverter::convertsExtension(extension)) {
      missingProgram_ = platform::QLDocumentConverter::kConverterName;
      return showPreviewNotSupportView();
    }
  }
  showEmptyViewCanReload(false);
}

// Ends the loading state that _reloadData began, whichever way the viewer's attempt went.
void QKPreviewOfficeViewController::previewControllerDidShowItem(platform::QLPreviewController&, bool shown) {
  if (shown)
    hideEmptyView();
  else
    showEmptyViewCanReload(false);
}

// Gives a tip only when _reloadData found a program missing.
std::optional<std::string> QKPreviewOfficeViewController::notSupportTipString() {
  if (!missingProgram_) return std::nullopt;
  return QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString(kMissingConverterKey), *missingProgram_);
}

void QKPreviewOfficeViewController::didOtherAppOpenButtonTaped() {
  // Works in the not-supported state too, because localPathURL_ is set before that state is
  // chosen.
  if (localPathURL_) openByOtherAppWithLocalFilePath(localPathURL_->path());
}

void QKPreviewOfficeViewController::didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) {
  _showFileWithLocalPath(path);
}

void QKPreviewOfficeViewController::didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>&) {
  showPreviewFailedView();
}

void QKPreviewOfficeViewController::willAnimateRotationToInterfaceOrientation(
    platform::UIInterfaceOrientation orientation, double duration) {
  QKPreviewOfflineViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
  const bool landscape = orientation == platform::UIInterfaceOrientation::LandscapeLeft ||
                         orientation == platform::UIInterfaceOrientation::LandscapeRight;
  setMenuBarHidden(landscape, false);
}

void QKPreviewOfficeViewController::viewWillTransitionToSize(
    const platform::CGSize& size, const platform::UIViewControllerTransitionCoordinator& coordinator) {
  QKPreviewOfflineViewController::viewWillTransitionToSize(size, coordinator);
  // Goes by shape, not by device orientation: 1024 by 768 hides the bar, while a square or taller
  // size shows it.
  setMenuBarHidden(size.width > size.height, false);
}
