#pragma once

#include "preview/QKPreviewOfflineViewController.h"

// The screen for a file the app cannot show itself: makes sure a valid copy
// is on the device (downloading it first), shows the not-supported state
// with the file's icon and offers the copy to other applications at once.
class QKPreviewOtherViewController : public QKPreviewOfflineViewController,
                                     public virtual QKPreviewOtherViewControllerProtocol {
  QK_OBJECT(QKPreviewOtherViewController)

 public:
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKPreviewOfflineViewController::setPreviewRequest(std::move(request));
  }
  void viewDidLoad() override;
  void _prepareData();
  void didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) override;
  void didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>& error) override;
  std::shared_ptr<platform::UIImage> imageWhenPreviewNotSupport() override;
  void didOtherAppOpenButtonTaped() override;
  void placeSubViews() override {}
  bool shouldTapToggleMenu() override { return false; }
  bool shouldDoubleTapToggleMenu() override { return false; }

 public:
  explicit QKPreviewOtherViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewOfflineViewController(context) {}
};
