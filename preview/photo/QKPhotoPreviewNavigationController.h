#pragma once

#include <memory>

#include "platform/ui/UINavigationController.h"

class QKPhotoPreviewViewController;

// The container the previewer is presented in: custom presentation through
// the previewer's transitioning, black, nothing under bars.
class QKPhotoPreviewNavigationController : public platform::UINavigationController {
  QK_OBJECT(QKPhotoPreviewNavigationController)

 public:
  explicit QKPhotoPreviewNavigationController(const std::shared_ptr<QKPhotoPreviewViewController>& previewer);
  static std::shared_ptr<QKPhotoPreviewNavigationController> initWithRootPreviewViewController(
      const std::shared_ptr<QKPhotoPreviewViewController>& previewer);

  const std::shared_ptr<QKPhotoPreviewViewController>& previewViewController() const { return previewViewController_; }
  // While presented, the previewer sets the status bar's look, not the
  // screen below.
  bool modalPresentationCapturesStatusBarAppearance() const { return true; }

  void viewDidLoad() override;

 private:
  std::shared_ptr<QKPhotoPreviewViewController> previewViewController_;
};
