/*
 * Makes a scroll view that is its own delegate for zooming and for live photo playback. The inline
 * zoom callbacks name the container as the zoomed view and leave its centring to a private method,
 * while the page protocol's overrides bring in the asset, the tap block and the notice of reuse or
 * a move. The subviews are null until the first asset, picture or layout pass, so their accessors
 * can return null before that.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/media/AVPlayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "transfer/screens/picker/preview/QKImagePickerPreviewPageViewProtocol.h"

// A photo page of the preview: the picture fitted to the width, zoomed from
// 1 to 2.5 by pinch or double tap, a live photo played by its button, the
// cloud mark while a picture still comes down. An answer for another asset
// than the one shown now is dropped. Main thread.
class QKImagePickerPhotoView : public platform::UIScrollView,
                               public platform::UIScrollViewDelegate,
                               public platform::PHLivePhotoViewDelegate,
                               public QKImagePickerPreviewPageViewProtocol {
  QK_OBJECT(QKImagePickerPhotoView)

 public:
  static constexpr platform::CGFloat kMaximumZoom = 2.5;

  explicit QKImagePickerPhotoView(const platform::CGRect& frame = {});

  void setAsset(const platform::ObjectPtr& asset) override;
  const platform::ObjectPtr& asset() const { return asset_; }
  // An empty block leaves the previous one in place.
  void setTapBlock(std::function<void(bool)> block) override;
  void prepareForReuse() override;
  void prepareForMove() override;

  bool showMenu() const { return showMenu_; }
  // Calls the tap block each time, even when the value stays the same.
  void setShowMenu(bool show);

  const std::shared_ptr<platform::UIView>& imageContainerView() const { return container_; }
  const std::shared_ptr<platform::UIImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::PHLivePhotoView>& livePhotoView() const { return livePhotoView_; }
  const std::shared_ptr<platform::UIButton>& liveButton() const { return liveButton_; }
  const std::shared_ptr<platform::UIImageView>& cloudImageView() const { return cloudImageView_; }
  const std::shared_ptr<platform::UITapGestureRecognizer>& singleTap() const { return singleTap_; }
  const std::shared_ptr<platform::UITapGestureRecognizer>& doubleTap() const { return doubleTap_; }

  // The point is in the image view's own coordinates, which match those of the container that
  // zoomToRect works in.
  void handleDoubleTapGestrue(platform::CGPoint inImageView);
  void liveButtonTaped();
  // Shows the picture, laid out for the page.
  void showImage(const std::shared_ptr<platform::UIImage>& image);

  // The container is zoomed, not the image view, so the live view, button and cloud mark scale
  // along with the picture.
  std::shared_ptr<platform::UIView> viewForZoomingInScrollView(platform::UIScrollView&) override {
    return container_;
  }
  // Centring moves the container's frame, so an inset left in place would shift the picture
  // further.
  void scrollViewWillBeginZooming(platform::UIScrollView&, platform::UIView*) override {
    setContentInset({});
  }
  void scrollViewDidZoom(platform::UIScrollView&) override { _refreshImageContainerViewCenter(); }
  void livePhotoViewWillBeginPlaybackWithPlaybackStyle(
      platform::PHLivePhotoView&,
      platform::PHLivePhotoViewPlaybackStyle) override;
  void livePhotoViewDidEndPlaybackWithPlaybackStyle(
      platform::PHLivePhotoView&,
      platform::PHLivePhotoViewPlaybackStyle) override;

  void layoutSubviews() override;

 private:
  void _prepare();
  void _relayoutSubViews();
  void _refreshImageContainerViewCenter();

  bool prepared_ = false;
  bool showMenu_ = false;
  // Doubles as the mark by which late answers are matched; null after prepareForReuse.
  platform::ObjectPtr asset_;
  std::function<void(bool)> tapBlock_;
  std::shared_ptr<platform::UIView> container_;
  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<platform::PHLivePhotoView> livePhotoView_;
  std::shared_ptr<platform::UIButton> liveButton_;
  std::shared_ptr<platform::UIImageView> cloudImageView_;
  std::shared_ptr<platform::UITapGestureRecognizer> singleTap_;
  std::shared_ptr<platform::UITapGestureRecognizer> doubleTap_;
};
