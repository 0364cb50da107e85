#include "preview/photo/QKPreviewOfflineImageDataSource.h"

#include "app/framework/QKMediator.h"
#include "files/model/QKFileServiceProtocol.h"
#include "files/model/QKPriviligeHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "preview/photo/QKPhotoPreviewBottomItem.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

using namespace platform;

QK_CLASS(QKPreviewOfflineImageDataSource, QKPhotoPreviewFileSource);

std::shared_ptr<QKPreviewOfflineImageDataSource> QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(File file) {
  auto source = std::make_shared<QKPreviewOfflineImageDataSource>(std::move(file));
  source->checkLocalCopyInBackground();
  return source;
}

// Both loads read the valid local copy; none fails at once with an empty error.
void QKPreviewOfflineImageDataSource::requestPreviewImageWithProgress(Progress progress, Completion completion) {
  if (deferUntilLocalCopyChecked([progress, completion](QKPhotoPreviewFileSource& self) {
        self.requestPreviewImageWithProgress(progress, completion);
      }))
    return;
  auto path = localCopyPath();
  if (!path) {
    if (completion) completion(nullptr, Error{});
    return;
  }
  decodeFileInBackground(*path, Decoder::kGeneral, [progress, completion](Image image, int64_t length) {
    if (progress) progress({.totalUnitCount = length, .completedUnitCount = length});
    if (completion) completion(image, image ? std::nullopt : std::optional<Error>(Error{}));
  });
}

void QKPreviewOfflineImageDataSource::requestOrignImageWithProgress(Progress progress, Completion completion) {
  requestPreviewImageWithProgress(std::move(progress), std::move(completion));
}

const std::shared_ptr<QKPhotoPreviewBottomItem>& QKPreviewOfflineImageDataSource::downloadItem() {
  if (!downloadItem_) downloadItem_ = makeItem("qk_bottom_bar_download_normal");
  return downloadItem_;
}

const std::shared_ptr<QKPhotoPreviewBottomItem>& QKPreviewOfflineImageDataSource::saveItem() {
  if (!saveItem_) saveItem_ = makeItem("file_save_normal");
  return saveItem_;
}

QKPhotoPreviewPhoto::Items QKPreviewOfflineImageDataSource::functionItems() {
  if (!diplayItems) return {};
  const bool download = QKPriviligeHelper::canDownloadWithModel(fileModel_);
  downloadItem()->disable = !download;
  saveItem()->disable = !download && !localOrignImageFileExist();
  return {downloadItem(), saveItem()};
}

// Its items, disabled (the exchange space never opens local copies, but the
// previewer may ask).
QKPhotoPreviewPhoto::Items QKPreviewOfflineImageDataSource::unableFunctionItems() {
  if (!diplayItems) return {};
  Items items{downloadItem(), saveItem()};
  for (const auto& item : items) item->disable = true;
  return items;
}

void QKPreviewOfflineImageDataSource::photoPreviewController(QKPhotoPreviewViewController&,
                                                             const std::shared_ptr<QKPhotoPreviewBottomItem>&, long index) {
  if (index == 0) {
    if (auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>())
      service->addUpdateDownloadTransmissionWithFileModel(fileModel_);
    else
      showUnavailable();
    return;
  }
  if (index == 1)
    if (auto files = std::dynamic_pointer_cast<QKFileServiceProtocol>(
            serviceAnswering(QKFileServiceProtocol::kProtocolName, nullptr)))
      files->saveImageToPhotoAlbumWithFileModel(fileModel_);
}
