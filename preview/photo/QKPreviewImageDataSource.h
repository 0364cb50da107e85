#pragma once

#include <memory>

#include "preview/photo/QKPhotoPreviewFileSource.h"
#include "server/api/QKUserContextClient.h"

// A picture on the server: the preview image downloaded at the size shown
// (a local HEIF copy decoded instead), the full-size picture through the
// transmission service; download, favourite, comment, share link and save.
class QKPreviewImageDataSource : public QKPhotoPreviewFileSource,
                                 public virtual QKUserContextClient {
  QK_OBJECT(QKPreviewImageDataSource)

 public:
  using QKPhotoPreviewFileSource::QKPhotoPreviewFileSource;
  static std::shared_ptr<QKPreviewImageDataSource> imageFileModelWithFileModel(
      std::shared_ptr<const QKUserContext> context,
      File file);

  Image limitErrorImage() const override;
  void requestPreviewImageWithProgress(Progress progress, Completion completion) override;
  void requestOrignImageWithProgress(Progress progress, Completion completion) override;
  Items functionItems() override;
  Items unableFunctionItems() override;
  void photoPreviewController(QKPhotoPreviewViewController& previewer, const std::shared_ptr<QKPhotoPreviewBottomItem>& item,
                              long index) override;
  void imageCollect(const File& file);

  const std::shared_ptr<QKPhotoPreviewBottomItem>& downloadItem();
  const std::shared_ptr<QKPhotoPreviewBottomItem>& collectItem();
  const std::shared_ptr<QKPhotoPreviewBottomItem>& commentItem();
  const std::shared_ptr<QKPhotoPreviewBottomItem>& shareItem();
  const std::shared_ptr<QKPhotoPreviewBottomItem>& saveItem();

 private:
  void downloadPreview(Progress progress, Completion completion);

  std::shared_ptr<QKPhotoPreviewBottomItem> downloadItem_, collectItem_, commentItem_, shareItem_, saveItem_;

 public:
  QKPreviewImageDataSource(std::shared_ptr<const QKUserContext> context, File file)
      : QKUserContextClient(std::move(context)), QKPhotoPreviewFileSource(std::move(file)) {}
};
