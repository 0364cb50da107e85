/*
 * Declares the download sheet with the inputs a caller sets and the callbacks it gets back. The
 * order of use is to pass the file through initWithParams or setFileModel, set the blocks, and
 * then call show or showFromViewController. The views behind the getters are those that
 * contentView() builds.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "preview/QKPreviewViewControllerProtocols.h"
#include "ui/screens/QKBaseBackViewController.h"

class QKFileListModel;

// A sheet that slides up over the current screen, downloads one file
// through the preview download with a striped bar and a cancel button, and
// reports the local path, the error or the cancellation once it is gone.
// Made anew for each use. Main thread only.
class QKPreviewDownloadProgressViewController : public QKBaseBackViewController,
                                                public virtual QKPreviewDownloadProgressViewControllerProtocol {
  QK_OBJECT(QKPreviewDownloadProgressViewController)

 public:
  QKPreviewDownloadProgressViewController();
  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  // Leaves the choice of presenter to the navigator's topmost navigation controller.
  void show() override { showFromViewController(nullptr); }
  void showFromViewController(const std::shared_ptr<platform::UIViewController>& from) override;
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  // Read when the download starts and again when it is cancelled, so keep the same file while
  // isDownloading() is true.
  void setFileModel(std::shared_ptr<QKFileListModel> file) override { fileModel_ = std::move(file); }
  bool shouldRotate() const { return shouldRotate_; }
  void setShouldRotate(bool rotate) override { shouldRotate_ = rotate; }
  // The block gets the path as the service reported it, which can be nullopt.
  void setDidFinishedBlock(std::function<void(const std::optional<std::string>&)> block) override {
    didFinishedBlock_ = std::move(block);
  }
  // The block's error can be null: an absent transmission service is reported that way.
  void setDidFailedBlock(std::function<void(const std::shared_ptr<ErrorInfo>&)> block) override {
    didFailedBlock_ = std::move(block);
  }
  void setDidCanceledBlock(std::function<void()> block) override { didCanceledBlock_ = std::move(block); }
  // True from the start of the transfer until it finishes, fails or is cancelled; still false
  // during the slide in.
  bool isDownloading() const { return downloading_; }

  // Builds the views on first use; the four getters below return null until then.
  const std::shared_ptr<platform::UIView>& contentView();
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::StripedProgressBar>& progressBar() const { return progressBar_; }
  const std::shared_ptr<platform::UILabel>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<platform::UIButton>& cancelButton() const { return cancelButton_; }

  void cancelButtonTaped();
  void _beginDismissAnimation();
  // 184 points on a device with a full-screen display, else 150.
  double contentHeight() const;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  bool shouldAutorotate() const override { return shouldRotate_; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override;

 private:
  void startDownload();
  // Slides the sheet out, dismisses the screen, then runs the argument if there is one.
  void dismissThen(std::function<void()> then);

  std::shared_ptr<QKFileListModel> fileModel_;
  bool shouldRotate_ = false;
  // The gate for service callbacks: a report that finds it false is dropped.
  bool downloading_ = false;
  std::function<void(const std::optional<std::string>&)> didFinishedBlock_;
  std::function<void(const std::shared_ptr<ErrorInfo>&)> didFailedBlock_;
  std::function<void()> didCanceledBlock_;
  std::shared_ptr<platform::UIView> contentView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIView> progressContainerView_;
  // Holds the bar and the detail text, and is centred vertically in progressContainerView_.
  std::shared_ptr<platform::UIView> centerView_;
  std::shared_ptr<platform::StripedProgressBar> progressBar_;
  std::shared_ptr<platform::UILabel> detailLabel_;
  std::shared_ptr<platform::UIButton> cancelButton_;
};
