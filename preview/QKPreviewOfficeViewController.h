#pragma once

#include <optional>
#include <string>

#include "platform/pdf/QLPreviewController.h"
#include "preview/QKPreviewOfflineViewController.h"

// Shows a document from its copy on the device in the quick-look viewer
// (the desktop's office converter makes its PDF), under the file name and
// above the preview tool bar; downloads the copy first when none is valid.
// Without the converter, or the sandbox it runs in, the not-supported state
// names what is missing; a document the viewer cannot show ends in the
// empty state.
class QKPreviewOfficeViewController : public QKPreviewOfflineViewController,
                                      public platform::QLPreviewControllerDataSource,
                                      public platform::QLPreviewControllerDelegate,
                                      public virtual QKPreviewOfficeViewControllerProtocol {
  QK_OBJECT(QKPreviewOfficeViewController)

 public:
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKPreviewOfflineViewController::setPreviewRequest(std::move(request));
  }
  const std::shared_ptr<platform::QLPreviewController>& qlPreviewController();
  const std::shared_ptr<platform::NSURL>& localPathURL() const { return localPathURL_; }

  void prepare() override;
  void placeSubViews() override;
  void _prepareData();
  void _showFileWithLocalPath(const std::optional<std::string>& path);
  void _reloadData();
  void didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path) override;
  void didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>& error) override;
  std::optional<std::string> notSupportTipString() override;
  void didOtherAppOpenButtonTaped() override;

  // Rotation: the bars hide in landscape and come back in portrait.
  void willAnimateRotationToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                 double duration) override;
  void viewWillTransitionToSize(const platform::CGSize& size,
                                const platform::UIViewControllerTransitionCoordinator& coordinator) override;
  void viewDidLayoutSubviews() override;

  long numberOfPreviewItemsInPreviewController(platform::QLPreviewController&) override { return 1; }
  std::shared_ptr<platform::NSURL> previewControllerPreviewItemAtIndex(platform::QLPreviewController&,
                                                                     long) override {
    return localPathURL_;
  }
  void previewControllerDidShowItem(platform::QLPreviewController&, bool shown) override;

  static constexpr const char* kMissingConverterKey = "To show this file, install %@";
  // The sandbox documents are converted in, named when it is missing.
  static constexpr const char* kSandboxName = "bubblewrap";

 private:
  std::shared_ptr<platform::QLPreviewController> qlPreviewController_;
  std::shared_ptr<platform::NSURL> localPathURL_;
  // The desktop program this document needs and lacks, named for the
  // not-supported state; none when nothing is missing.
  std::optional<std::string> missingProgram_;

 public:
  explicit QKPreviewOfficeViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewOfflineViewController(context) {}
};
