#pragma once

#include <memory>
#include <optional>
#include <string>

#include "preview/QKBasePreviewViewController.h"
#include "transport/ErrorInfo.h"

// The base of the screens that show a file from its copy on the device:
// fetches the copy through the transmission service's preview download
// with its progress in the loading state, keeps the user from leaving by
// accident while it runs, and hands the local path to the subclass.
class QKPreviewOfflineViewController : public QKBasePreviewViewController {
  QK_OBJECT(QKPreviewOfflineViewController)

 public:
  bool isDownloading() const { return downloading_; }
  void downloadFileModel(const File& file);
  // Hooks: the base hides the state view, or shows the failed state.
  virtual void didFileDownloadedWithLocalFilePath(const std::optional<std::string>& path);
  virtual void didFileDownloadFailedWithError(const std::shared_ptr<ErrorInfo>& error);

  // No while a download runs: the back action then asks first.
  std::optional<bool> navigationShouldPop() override;
  void naviPopBack() override;

  static constexpr const char* kQuitQuestionKey = "The files being loaded, whether you want to quit?";

 private:
  bool downloading_ = false;

 public:
  explicit QKPreviewOfflineViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKBasePreviewViewController(context) {}
};
