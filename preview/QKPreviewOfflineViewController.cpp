/*
 * Starts a preview download through the mediator's transmission service, turns its callbacks into
 * loading, failed and finished states, and guards the way back while it runs. Both halves share
 * downloading_: starting a download sets it, while a failure, the end or a confirmed quit clears
 * it. The two download hooks are virtual, so a subclass decides what follows a finished or failed
 * download.
 */
#include "preview/QKPreviewOfflineViewController.h"

#include "app/framework/QKMediator.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPreviewRequest.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

QK_CLASS(QKPreviewOfflineViewController, QKBasePreviewViewController);

void QKPreviewOfflineViewController::downloadFileModel(const File& file) {
  auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!service) {
    showPreviewFailedView();
    return didFileDownloadFailedWithError(nullptr);
  }
  // Set before the service is called, so a callback that runs during the call is not dropped by
  // the check on this flag.
  downloading_ = true;
  std::weak_ptr<QKPreviewOfflineViewController> weak = sharedAs<QKPreviewOfflineViewController>();
  service->addPreviewTransmissionWithFileModel(
      file, [weak](bool succeeded, bool finished, const std::shared_ptr<QKTransmissionProgress>& progress, bool,
                   const std::optional<std::string>& path, const std::shared_ptr<ErrorInfo>& error,
                   const std::shared_ptr<QKFileListModel>&) {
        auto self = weak.lock();
        // A callback that comes late, after a quit or after the end, finds the flag cleared and
        // leaves the screen alone.
        if (!self || !self->downloading_) return;
        if (!succeeded) {
          self->downloading_ = false;
          self->showPreviewFailedView();
          return self->didFileDownloadFailedWithError(error);
        }
        // 3 of 12 units give 0.25. Without a known total the fraction stays 0 until the finished
        // callback makes it 1, and the check of the total also avoids a division by zero.
        double fraction = 0;
        if (progress && progress->totalUnitCount > 0)
          fraction = static_cast<double>(progress->completedUnitCount) / static_cast<double>(progress->totalUnitCount);
        else if (finished)
          fraction = 1;
        self->showPreviewLoadingViewWithProgress(fraction);
        if (finished) {
          // Cleared before the hook, so the subclass already sees isDownloading() as false there.
          self->downloading_ = false;
          self->didFileDownloadedWithLocalFilePath(path);
        }
      });
}

void QKPreviewOfflineViewController::didFileDownloadedWithLocalFilePath(const std::optional<std::string>&) {
  hideEmptyView();
}

void QKPreviewOfflineViewController::didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>&) {
  showPreviewFailedView();
}

std::optional<bool> QKPreviewOfflineViewController::navigationShouldPop() {
  if (!downloading_) return true;
  // Reached only with a download running, so this call asks the question and does not pop at once.
  naviPopBack();
  return false;
}

void QKPreviewOfflineViewController::naviPopBack() {
  if (!downloading_) return QKBaseBackViewController::naviPopBack();
  auto alert = qk_alertControllerWithTitle(QKUnity::getLocalizedString("Message"),
                                           QKUnity::getLocalizedString(kQuitQuestionKey),
                                           QKUnity::getLocalizedString("cancel"),
                                           QKUnity::getLocalizedString("determine"), {});
  std::weak_ptr<QKPreviewOfflineViewController> weak = sharedAs<QKPreviewOfflineViewController>();
  qk_showInViewController(alert, sharedAs<platform::UIViewController>(),
                          [weak](const std::shared_ptr<platform::UIAlertController>& controller,
                                 const std::shared_ptr<platform::UIAlertAction>&, long index) {
                            auto self = weak.lock();
                            if (!self || index != qk_destructiveButtonIndex(controller)) return;
                            auto request = self->previewRequest();
                            if (auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>())
                              service->cancelPreviewTransmissionWithFileModel(request ? request->fileModel : nullptr);
                            // Cleared after the cancel and before the pop, so callbacks still on
                            // their way are ignored. The qualified call pops without asking again.
                            self->downloading_ = false;
                            self->QKBaseBackViewController::naviPopBack();
                          });
}
