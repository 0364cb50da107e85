#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "preview/QKPreviewRequest.h"
#include "preview/photo/QKPhotoPreviewPhoto.h"

class QKFileListModel;

// The previewer's delegate for the preview service, one per process: on
// closing, the server and revision pictures looked at go to the recent
// list; on sliding, the opening screen hands back the row to zoom into.
// Main queue only.
class QKPreviewHandler : public platform::Object, public QKPhotoPreviewerDelegate {
  QK_OBJECT(QKPreviewHandler)

 public:
  static constexpr const char* kRecentServiceProtocol = "QKRecentServiceProtocol";

  static std::shared_ptr<QKPreviewHandler> sharedInstance();

  std::vector<std::shared_ptr<QKFileListModel>> fileModels;
  QKPreviewRequest::ImageSlidingIndexBlock imageModelIndexBlock;

  using QKPhotoPreviewerDelegate::photoPreviewViewController;
  void viewDidDismissAtPhotoPreviewViewController(QKPhotoPreviewViewController& previewer) override;
  std::shared_ptr<platform::UIView> photoPreviewViewController(QKPhotoPreviewViewController& previewer,
                                                               const std::shared_ptr<QKPhotoPreviewPhoto>&,
                                                               unsigned long index) override;
};
