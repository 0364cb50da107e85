#pragma once

#include <memory>

#include "preview/photo/QKPhotoPreviewFileSource.h"

// A picture opened from its copy on the device: read from the valid local
// copy only, never from the server; download (update the copy) and save.
class QKPreviewOfflineImageDataSource : public QKPhotoPreviewFileSource {
  QK_OBJECT(QKPreviewOfflineImageDataSource)

 public:
  using QKPhotoPreviewFileSource::QKPhotoPreviewFileSource;
  static std::shared_ptr<QKPreviewOfflineImageDataSource> imageFileModelWithFileModel(File file);

  bool diplayItems = true;
  bool isDiplayItems() const { return diplayItems; }
  bool isDonwloadingOrignImage() const override { return false; }
  void requestPreviewImageWithProgress(Progress progress, Completion completion) override;
  void requestOrignImageWithProgress(Progress progress, Completion completion) override;
  Items functionItems() override;
  Items unableFunctionItems() override;
  void photoPreviewController(QKPhotoPreviewViewController& previewer, const std::shared_ptr<QKPhotoPreviewBottomItem>& item,
                              long index) override;

  const std::shared_ptr<QKPhotoPreviewBottomItem>& downloadItem();
  const std::shared_ptr<QKPhotoPreviewBottomItem>& saveItem();

 private:
  std::shared_ptr<QKPhotoPreviewBottomItem> downloadItem_, saveItem_;
};
