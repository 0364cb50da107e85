#pragma once

#include <memory>

#include "preview/photo/QKPhotoPreviewFileSource.h"
#include "server/api/QKUserContextClient.h"

// An older version of a picture: any valid local copy or cached preview
// first, else the preview downloaded; download and set as current version.
class QKPreviewHistoryImageDataSource : public QKPhotoPreviewFileSource, public virtual QKUserContextClient {
  QK_OBJECT(QKPreviewHistoryImageDataSource)

 public:
  using QKPhotoPreviewFileSource::QKPhotoPreviewFileSource;
  static std::shared_ptr<QKPreviewHistoryImageDataSource> imageFileModelWithFileModel(
      std::shared_ptr<const QKUserContext> context,
      File file);

  void requestPreviewImageWithProgress(Progress progress, Completion completion) override;
  void requestOrignImageWithProgress(Progress progress, Completion completion) override;
  Items functionItems() override;
  Items unableFunctionItems() override;
  void photoPreviewController(QKPhotoPreviewViewController& previewer, const std::shared_ptr<QKPhotoPreviewBottomItem>& item,
                              long index) override;

  const std::shared_ptr<QKPhotoPreviewBottomItem>& downloadItem();
  const std::shared_ptr<QKPhotoPreviewBottomItem>& setToLatestVersionItem();

 private:
  std::shared_ptr<QKPhotoPreviewBottomItem> downloadItem_, setToLatestVersionItem_;

 public:
  QKPreviewHistoryImageDataSource(std::shared_ptr<const QKUserContext> context, File file)
      : QKUserContextClient(std::move(context)), QKPhotoPreviewFileSource(std::move(file)) {}
};
