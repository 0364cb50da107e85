/*
 * Puts one photo on screen as its own view controller and receives, as callbacks, the taps and
 * zoom changes of its image view and the questions of the open-in menu. A page with a photo comes
 * from initWithPhoto; the photo is shared, while the delegate is only watched. The subviews, the
 * gesture and the menu controller sit in shared pointers that begin empty. Private methods cover
 * the full-size button, the error state and requests for a sharper picture.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIDevice.h"
#include "platform/ui/UIDocumentInteractionController.h"
#include "platform/ui/UIViewController.h"
#include "preview/photo/QKPhotoPreviewImageView.h"
#include "preview/photo/QKPhotoPreviewPhoto.h"

namespace platform {
// Only references and shared pointers to these types appear below, so incomplete types are enough
// here; a source file that calls into them has to include their headers.
class UIButton;
class UILabel;
class UILongPressGestureRecognizer;
}  // namespace platform

class QKPhotoPreviewDetailViewController;
class QKPhotoPreviewProgressButton;

// Each callback has a default body, so an implementer overrides just what it needs. The
// detailViewController overloads differ only in their second parameter, and overriding one hides
// the others from calls made through the derived type.
class QKPhotoPreviewDetailViewControllerDelegate {
 public:
  virtual ~QKPhotoPreviewDetailViewControllerDelegate() = default;
  virtual void detailViewController(QKPhotoPreviewDetailViewController&, platform::UITapGestureRecognizer&) {}
  virtual bool answersLongPress() const { return false; }
  virtual void detailViewController(QKPhotoPreviewDetailViewController&, platform::UILongPressGestureRecognizer&) {}
  virtual void detailViewController(QKPhotoPreviewDetailViewController&, const std::shared_ptr<QKPhotoPreviewPhoto>&) {}
};

// One page of the previewer: the picture in its zoom view, loaded at the
// size shown, the full-size button with its percentage, and for a failed
// load of 50 MB or more the message and "open with other applications".
// Main thread only; every load's callback holds the page weakly.
class QKPhotoPreviewDetailViewController : public platform::UIViewController,
                                           public QKPhotoPreviewImageViewDelegate,
                                           public platform::UIDocumentInteractionControllerDelegate,
                                           public QKPhotoPreviewerContainer {
  QK_OBJECT(QKPhotoPreviewDetailViewController)

 public:
  // Pictures of this many bytes or more are not previewed.
  static constexpr uint64_t kLimitBytes = 52'428'800;
  // The text names the 50M itself, so it has to change together with kLimitBytes.
  static constexpr const char* kLimitMessageKey =
      "The current file is over 50M, preview is not supported for the time being";
  static constexpr const char* kOpenOtherKey = "Open with other applications";

  // Leaves photo_ empty, so photo() returns null on a page made this way.
  QKPhotoPreviewDetailViewController() = default;
  ~QKPhotoPreviewDetailViewController() override;
  static std::shared_ptr<QKPhotoPreviewDetailViewController> initWithPhoto(std::shared_ptr<QKPhotoPreviewPhoto> photo);

  std::shared_ptr<QKPhotoPreviewPhoto> photo() const override { return photo_; }
  // The lock lasts only for this expression: the result is null once the delegate has gone and
  // does not keep it alive, so use it at once and do not store it.
  QKPhotoPreviewDetailViewControllerDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKPhotoPreviewDetailViewControllerDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<QKPhotoPreviewImageView>& scalingImageView();
  const std::shared_ptr<QKPhotoPreviewProgressButton>& orignImageButton();
  bool orignImageButtonEnable() const { return orignImageButtonEnable_; }
  bool isOrignImageButtonEnable() const { return orignImageButtonEnable(); }
  const std::shared_ptr<platform::UILabel>& errorLabel();
  const std::shared_ptr<platform::UIButton>& openOtherButton();
  const std::shared_ptr<platform::UIDocumentInteractionController>& documentViewController() const {
    return documentViewController_;
  }
  const std::shared_ptr<platform::UILongPressGestureRecognizer>& longPressGesture();

  void relayoutWithSize(platform::CGSize size);
  void relayoutWithSize(platform::CGSize size, platform::UIDeviceOrientation orientation);
  void setOrignImageButtonHidden(bool hidden, bool animated);
  void openOtherButtonTaped();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  // The page itself stays portrait; a device orientation reaches its layout as an argument of
  // relayoutWithSize.
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return platform::UIInterfaceOrientationMaskPortrait;
  }
  bool shouldAutorotate() const override { return false; }

  // The open-in menu comes up over the previewer.
  std::shared_ptr<platform::UIViewController> documentInteractionControllerViewControllerForPreview(
      platform::UIDocumentInteractionController&) override;
  void previewImageView(QKPhotoPreviewImageView&, platform::UITapGestureRecognizer&) override;
  void previewImageViewDidZoomBeyondFit(QKPhotoPreviewImageView&, double scale) override;

 private:
  void handleOverlayWillHiddenNotification(const platform::Dictionary& userInfo);
  void _handleLongPressGesture(platform::UILongPressGestureRecognizer& recognizer);
  void refreshOrignImageButton();
  void applyOrignImageButton();
  // For a file-backed photo, filePath() is empty both while the local-copy check is pending and
  // when there is no copy. Only after whenLocalCopyChecked has run its block does an empty path
  // mean that no copy exists.
  void openOtherWithCheckedCopy();
  void orignImageButtonStateChanged(int64_t state);
  std::optional<std::string> orignImageButtonTitle(int64_t state, double progress) const;
  void _showOrignImage();
  void setErrorShown(bool shown);
  void layoutOrignImageButton();
  // A file-backed photo decodes again only when its box has become wider than at its last decode;
  // otherwise requestSharperImage returns without an answer.
  void askForDisplaySize(double scale);

  std::shared_ptr<QKPhotoPreviewPhoto> photo_;
  std::weak_ptr<QKPhotoPreviewDetailViewControllerDelegate> delegate_;
  std::shared_ptr<QKPhotoPreviewImageView> scalingImageView_;
  std::shared_ptr<platform::UILongPressGestureRecognizer> longPressGesture_;
  std::shared_ptr<QKPhotoPreviewProgressButton> orignImageButton_;
  std::shared_ptr<platform::UILabel> errorLabel_;
  std::shared_ptr<platform::UIButton> openOtherButton_;
  std::shared_ptr<platform::UIDocumentInteractionController> documentViewController_;
  bool orignImageButtonEnable_ = false;
  // As the previewer's bars last said; hidden until they first show.
  bool overlayHidden_ = true;
  bool previewLoaded_ = false;
  double decodedScale_ = 1;
};
