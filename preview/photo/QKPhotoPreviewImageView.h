#pragma once

#include <memory>

#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIScrollView.h"

namespace platform {
class AnimatedImageView;
class UIImage;
class UITapGestureRecognizer;
}  // namespace platform

class QKPhotoPreviewImageView;

class QKPhotoPreviewImageViewDelegate {
 public:
  virtual ~QKPhotoPreviewImageViewDelegate() = default;
  virtual void previewImageView(QKPhotoPreviewImageView&, platform::UITapGestureRecognizer&) {}
  // The zoom ended at a scale above the fit: the picture may be decoded
  // again at the size it is shown.
  virtual void previewImageViewDidZoomBeyondFit(QKPhotoPreviewImageView&, double /*scale*/) {}
};

// The zoomable picture of a photo page: fitted into the view, never
// enlarged by the fit, pinch and double tap to zoom, centred while
// zoomed. Its own scroll delegate. Main thread only.
class QKPhotoPreviewImageView : public platform::UIScrollView,
                                public platform::UIScrollViewDelegate,
                                public platform::UIGestureRecognizerDelegate {
  QK_OBJECT(QKPhotoPreviewImageView)

 public:
  using platform::UIScrollView::UIScrollView;
  static std::shared_ptr<QKPhotoPreviewImageView> imageViewWithFrame(const platform::CGRect& frame);

  const std::shared_ptr<platform::UIView>& imageViewContainerView();
  const std::shared_ptr<platform::AnimatedImageView>& imageView();
  std::shared_ptr<platform::UIImage> image() const;
  void setImage(std::shared_ptr<platform::UIImage> image);
  QKPhotoPreviewImageViewDelegate* qk_delegate() const { return qkDelegate_.lock().get(); }
  void setQk_delegate(const std::shared_ptr<QKPhotoPreviewImageViewDelegate>& delegate) { qkDelegate_ = delegate; }
  bool zoomEnable() const { return zoomEnable_; }
  bool isZoomEnable() const { return zoomEnable(); }
  void setZoomEnable(bool enable);
  const std::shared_ptr<platform::UITapGestureRecognizer>& doubleTapGesture();
  const std::shared_ptr<platform::UITapGestureRecognizer>& singleTapGesture();

  void relayoutSubViews();
  void relayoutSubViewsWithSize(platform::CGSize size);
  void relayoutSubViewsWithSize(platform::CGSize size, platform::UIDeviceOrientation orientation);
  // The picture's size at zoom 1, from the last fit.
  platform::CGSize fittedSize() const { return fitted_; }

  void handleDoubleTapGestrue(platform::UITapGestureRecognizer& tap);
  void handleSingleTapGesture(platform::UITapGestureRecognizer& tap);

  std::shared_ptr<platform::UIView> viewForZoomingInScrollView(platform::UIScrollView&) override;
  void scrollViewWillBeginZooming(platform::UIScrollView&, platform::UIView*) override;
  void scrollViewDidZoom(platform::UIScrollView&) override;
  void scrollViewDidEndZooming(platform::UIScrollView&, platform::UIView*, platform::CGFloat scale) override;
  bool gestureRecognizerShouldBegin(platform::UIGestureRecognizer& recognizer) override;
  bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(platform::UIGestureRecognizer& recognizer,
                                                                platform::UIGestureRecognizer& other) override;

 private:
  void prepare();
  void refreshImageContainerViewCenter();

  std::shared_ptr<platform::UIView> container_;
  std::shared_ptr<platform::AnimatedImageView> imageView_;
  std::shared_ptr<platform::UITapGestureRecognizer> doubleTap_;
  std::shared_ptr<platform::UITapGestureRecognizer> singleTap_;
  std::weak_ptr<QKPhotoPreviewImageViewDelegate> qkDelegate_;
  platform::CGSize fitted_;
  bool zoomEnable_ = false;
};
