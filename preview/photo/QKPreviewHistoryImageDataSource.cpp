#include "preview/photo/QKPreviewHistoryImageDataSource.h"

#include "app/framework/QKMediator.h"
#include "files/model/QKFileServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "preview/QKPreviewHelper.h"
#include "preview/photo/QKPhotoPreviewBottomItem.h"
#include "preview/photo/QKPreviewImageDataSource.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

using namespace platform;

QK_CLASS(QKPreviewHistoryImageDataSource, QKPhotoPreviewFileSource);

std::shared_ptr<QKPreviewHistoryImageDataSource>
QKPreviewHistoryImageDataSource::imageFileModelWithFileModel(
    std::shared_ptr<const QKUserContext> context,
    File file) {
  auto source = std::make_shared<QKPreviewHistoryImageDataSource>(context, std::move(file));
  source->checkLocalCopyInBackground();
  return source;
}

void QKPreviewHistoryImageDataSource::requestPreviewImageWithProgress(Progress progress, Completion completion) {
  if (deferUntilLocalCopyChecked([progress, completion](QKPhotoPreviewFileSource& self) {
        self.requestPreviewImageWithProgress(progress, completion);
      }))
    return;
  auto path = localCopyPath();
  if (!path) path = QKPreviewHelper::previewImageLocalPathWithFileModel(userSession(), fileModel_);
  if (path) {
    decodeFileInBackground(*path, Decoder::kGeneral, [progress, completion](Image image, int64_t length) {
      answerFromLocalData(length, image, progress, completion);
    });
    return;
  }
  // Downloaded like a server picture's, every picture through the general decoder.
  auto server = std::make_shared<QKPreviewImageDataSource>(userContext(), fileModel_);
  server->setDisplayPixelSize(decodeBox().first, decodeBox().second);
  server->requestPreviewImageWithProgress(std::move(progress),
                                          [server, completion](const Image& image, const std::optional<Error>& error) {
                                            if (completion) completion(image, error);
                                          });
}

void QKPreviewHistoryImageDataSource::requestOrignImageWithProgress(Progress progress, Completion completion) {
  requestOrignImageThroughTransfer(Decoder::kGeneral, false, std::move(progress), std::move(completion));
}

const std::shared_ptr<QKPhotoPreviewBottomItem>& QKPreviewHistoryImageDataSource::downloadItem() {
  if (!downloadItem_) downloadItem_ = makeItem("qk_bottom_bar_download_normal");
  return downloadItem_;
}

const std::shared_ptr<QKPhotoPreviewBottomItem>& QKPreviewHistoryImageDataSource::setToLatestVersionItem() {
  if (!setToLatestVersionItem_) setToLatestVersionItem_ = makeItem("currentversion_normal", "currentversion_highlight");
  return setToLatestVersionItem_;
}

QKPhotoPreviewPhoto::Items QKPreviewHistoryImageDataSource::functionItems() {
  downloadItem()->disable = !QKPriviligeHelper::canDownloadWithModel(fileModel_);
  setToLatestVersionItem()->disable = false;
  setToLatestVersionItem()->selected = fileModel_ && qk_boolValue(fileModel_->is_bookmark.value_or(""));
  return {downloadItem(), setToLatestVersionItem()};
}

QKPhotoPreviewPhoto::Items QKPreviewHistoryImageDataSource::unableFunctionItems() {
  Items items{downloadItem(), setToLatestVersionItem()};
  for (const auto& item : items) item->disable = true;
  return items;
}

void QKPreviewHistoryImageDataSource::photoPreviewController(QKPhotoPreviewViewController&,
                                                             const std::shared_ptr<QKPhotoPreviewBottomItem>&, long index) {
  if (index == 0) {
    if (auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>())
      service->addDownloadTransmissionWithFileModel(fileModel_);
    else
      showUnavailable();
    return;
  }
  if (index != 1) return;
  auto files = std::dynamic_pointer_cast<QKFileServiceProtocol>(
      serviceAnswering(QKFileServiceProtocol::kProtocolName, nullptr));
  if (!files) return;
  QKHUDHelper::showHUDLoading();
  files->setToCurrentLatestVersionWithFileModel(fileModel_, [](bool success,
                                                              const std::shared_ptr<ErrorInfo>& error) {
    QKHUDHelper::hideHUDLoading();
    QKHUDHelper::showToastWithMessage(success ? std::optional<std::string>(QKUnity::getLocalizedString(
                                                    "It has been set to the current version"))
                                              : (error ? error->message : std::nullopt));
  });
}
