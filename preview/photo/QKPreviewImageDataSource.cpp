#include "preview/photo/QKPreviewImageDataSource.h"

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "comments/model/QKCommentProtocols.h"
#include "files/model/QKFileServiceProtocol.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "preview/QKPreviewHelper.h"
#include "preview/photo/QKPhotoPreviewBottomItem.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

using namespace platform;

QK_CLASS(QKPreviewImageDataSource, QKPhotoPreviewFileSource);

std::shared_ptr<QKPreviewImageDataSource> QKPreviewImageDataSource::imageFileModelWithFileModel(
    std::shared_ptr<const QKUserContext> context,
    File file) {
  auto source = std::make_shared<QKPreviewImageDataSource>(context, std::move(file));
  source->checkLocalCopyInBackground();
  return source;
}

QKPhotoPreviewPhoto::Image QKPreviewImageDataSource::limitErrorImage() const {
  return limitErrorImage_ ? limitErrorImage_ : UIImage::imageNamed("qk_preview_limit_error");
}

void QKPreviewImageDataSource::requestPreviewImageWithProgress(Progress progress, Completion completion) {
  // A HEIF picture with a valid copy is read from it; a copy that does not
  // decode falls back to the server's preview image.
  if (QKPreviewHelper::isOneTypeOfHeicImageSupportOfflineWithFileModel(fileModel_)) {
    if (deferUntilLocalCopyChecked([progress, completion](QKPhotoPreviewFileSource& self) {
          self.requestPreviewImageWithProgress(progress, completion);
        }))
      return;
    if (auto path = localCopyPath()) {
      std::weak_ptr<QKPreviewImageDataSource> weak = sharedAs<QKPreviewImageDataSource>();
      decodeFileInBackground(*path, Decoder::kGeneral, [weak, progress, completion](Image image, int64_t length) {
        auto self = weak.lock();
        if (!self) return;
        if (image) return answerFromLocalData(length, image, progress, completion);
        self->downloadPreview(progress, completion);
      });
      return;
    }
  }
  downloadPreview(std::move(progress), std::move(completion));
}

void QKPreviewImageDataSource::downloadPreview(Progress progress, Completion completion) {
  const auto [width, height] = decodeBox();
  auto url = QKPreviewHelper::previewImageURLWithFileModel(fileModel_, {width, height}, true, true);
  if (!url) {
    if (completion) completion(nullptr, Error{"QKPreviewImageDataSource", -1, ""});
    return;
  }
  std::weak_ptr<QKPreviewImageDataSource> weak = sharedAs<QKPreviewImageDataSource>();
  userFacade()->downloadImageWith(
      url->absoluteString(),
      [progress](uint64_t, int64_t read, int64_t expected) {
        if (progress) progress({.totalUnitCount = expected, .completedUnitCount = read});
      },
      [weak, progress, completion](const QKHttpOperation& operation, const std::optional<Json>&) {
        auto self = weak.lock();
        if (!self) return;
        const long status = operation.response ? operation.response->statusCode() : 200;
        if (status < 200 || status >= 300) {
          if (completion) completion(nullptr, Error{"QKHttpClient", status, "HTTP " + std::to_string(status)});
          return;
        }
        bool exist = false;
        const std::string destination = QKUnity::localPreviewImageFilePathWithFileModel(
            self->userSession(), self->fileModel_, &exist);
        const Decoder decoder = self->fileModel_ && self->fileModel_->fileType() == "gif" ? Decoder::kGIF : Decoder::kGeneral;
        // Written, then read back and decoded, off the main thread.
        auto data = std::make_shared<std::vector<uint8_t>>(operation.responseData);
        DispatchQueue::global().async([weak, destination, data, decoder, progress, completion] {
          const bool written = QKFileHelper::writeFileAtPath(destination, Value(*data));
          DispatchQueue::main().async([weak, written, destination, decoder, progress, completion] {
            auto self = weak.lock();
            if (!self) return;
            if (!written) {
              if (completion) completion(nullptr, std::nullopt);
              return;
            }
            self->decodeFileInBackground(destination, decoder, [progress, completion](Image image, int64_t length) {
              if (progress) progress({.totalUnitCount = length, .completedUnitCount = length});
              if (completion) completion(image, std::nullopt);
            });
          });
        });
      },
      [completion](const QKHttpOperation&, const Error& error) {
        if (completion) completion(nullptr, error);
      });
}

void QKPreviewImageDataSource::requestOrignImageWithProgress(Progress progress, Completion completion) {
  requestOrignImageThroughTransfer(Decoder::kSystem, true, std::move(progress), std::move(completion));
}

const std::shared_ptr<QKPhotoPreviewBottomItem>& QKPreviewImageDataSource::downloadItem() {
  if (!downloadItem_) downloadItem_ = makeItem("qk_bottom_bar_download_normal");
  return downloadItem_;
}
const std::shared_ptr<QKPhotoPreviewBottomItem>& QKPreviewImageDataSource::collectItem() {
  if (!collectItem_) collectItem_ = makeItem("qk_bottom_bar_collect_normal", "qk_bottom_bar_uncollect_normal");
  return collectItem_;
}
const std::shared_ptr<QKPhotoPreviewBottomItem>& QKPreviewImageDataSource::commentItem() {
  if (!commentItem_) commentItem_ = makeItem("qk_bottom_bar_comment_normal");
  return commentItem_;
}
const std::shared_ptr<QKPhotoPreviewBottomItem>& QKPreviewImageDataSource::shareItem() {
  if (!shareItem_) shareItem_ = makeItem("qk_bottom_bar_share_normal");
  return shareItem_;
}
const std::shared_ptr<QKPhotoPreviewBottomItem>& QKPreviewImageDataSource::saveItem() {
  if (!saveItem_) saveItem_ = makeItem("qk_bottom_bar_save_normal");
  return saveItem_;
}

QKPhotoPreviewPhoto::Items QKPreviewImageDataSource::functionItems() {
  const bool download = QKPriviligeHelper::canDownloadWithModel(fileModel_);
  downloadItem()->disable = !download;
  // The favourite is always offered: enabled again after the disabled set.
  collectItem()->disable = false;
  collectItem()->selected = fileModel_ && qk_boolValue(fileModel_->is_bookmark.value_or(""));
  commentItem()->disable = !QKPriviligeHelper::canCommentWithModel(fileModel_);
  shareItem()->disable = !QKPriviligeHelper::canCreateLinkWithModel(fileModel_);
  saveItem()->disable = !(download || localOrignImageFileExist());
  return {downloadItem(), collectItem(), commentItem(), shareItem(), saveItem()};
}

QKPhotoPreviewPhoto::Items QKPreviewImageDataSource::unableFunctionItems() {
  Items items{downloadItem(), collectItem(), commentItem(), shareItem(), saveItem()};
  for (const auto& item : items) item->disable = true;
  return items;
}

void QKPreviewImageDataSource::photoPreviewController(QKPhotoPreviewViewController&,
                                                      const std::shared_ptr<QKPhotoPreviewBottomItem>&, long index) {
  switch (index) {
    case 0:
      if (auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>())
        service->addDownloadTransmissionWithFileModel(fileModel_);
      else
        showUnavailable();
      return;
    case 1:
      return imageCollect(fileModel_);
    case 2:
      if (auto screen = serviceAnswering(QKCommentListViewControllerProtocol::kProtocolName, nullptr)) {
        auto comments = std::dynamic_pointer_cast<QKCommentListViewControllerProtocol>(screen);
        if (!comments) return;
        comments->setFileModel(fileModel_);
        QKMNavigator::sharedInstance().presentServiceWithAnimated(screen, true);
      }
      return;
    case 3:
      if (auto links = std::dynamic_pointer_cast<QKDeliveryServiceProtocol>(
              serviceAnswering(QKDeliveryServiceProtocol::kProtocolName, nullptr)))
        links->shareDelivery(nullptr, fileModel_);
      return;
    case 4:
      if (auto files = std::dynamic_pointer_cast<QKFileServiceProtocol>(
              serviceAnswering(QKFileServiceProtocol::kProtocolName, nullptr)))
        files->saveImageToPhotoAlbumWithFileModel(fileModel_);
      return;
    default:
      return;
  }
}

// The flag comes from the server's fresh state, so that a favourite made
// elsewhere is removed rather than added twice.
void QKPreviewImageDataSource::imageCollect(const File& file) {
  if (!file) return;
  std::weak_ptr<QKPreviewImageDataSource> weak = sharedAs<QKPreviewImageDataSource>();
  userFacade()->metaDatawithPathTypeWithPath(
      {.file = {.path = file->filePath,
                .pathType = file->pathType,
                .from = std::string(file->from),
                .prefixNeid = file->prefix_neid,
                .neid = file->neid},
       .isIncludeDel = false,
       .strType = std::string(),
       .withSeed = false,
       .list = true,
       .limit = 50,
       .offset = std::string("0"),
       .sortBy = userSettings().fileListSortType(),
       .orderBy = userSettings().fileListOrderName()},
      [weak](const std::shared_ptr<EntryResponse>& reply) {
        auto self = weak.lock();
        if (!self) return;
        if (!reply || reply->errorInfo) {
          QKHUDHelper::showToastWithMessage(reply && reply->errorInfo ? reply->errorInfo->message : std::nullopt);
          return;
        }
        auto fresh = QKFileListModel::convertFileListModelByEntry(reply->entry);
        if (!fresh) return;
        const bool favourite = qk_boolValue(fresh->is_bookmark.value_or(""));
        auto service = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
        if (!service) return showUnavailable();
        service->collectFileModel(fresh, !favourite, [weak, fresh](bool) {
          auto self = weak.lock();
          if (!self) return;
          self->collectItem()->selected = qk_boolValue(fresh->is_bookmark.value_or(""));
          self->fileModel_->is_bookmark = fresh->is_bookmark;
          if (auto* d = self->delegate()) d->requestReloadBottomBarWithPreviewPhoto(self);
        });
      });
}
