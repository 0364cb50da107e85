/*
 * Fits a picture into a scroll view and handles its zoom and taps. A container view holds the
 * image view; the scroll view zooms the container, and the zoom callback resizes the image view
 * and centres the container again. Setting an image or asking for a relayout goes back to the
 * minimum zoom and works out the fit anew. Taps, and zooms that end above 1, are passed on to a
 * weakly held delegate. Build the view through imageViewWithFrame, which runs the setup that the
 * constructor leaves out.
 */
#include "preview/photo/QKPhotoPreviewImageView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/screens/QKImageViewHelper.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewImageView, platform::UIScrollView);

namespace {
// The run loop leaves this mode while a touch is scrolling, so work scheduled in it waits until
// the scroll ends.
constexpr const char* kDefaultRunLoopMode = "kCFRunLoopDefaultMode";
}  // namespace

std::shared_ptr<QKPhotoPreviewImageView> QKPhotoPreviewImageView::imageViewWithFrame(const CGRect& frame) {
  auto view = std::make_shared<QKPhotoPreviewImageView>(frame);
  // A second step because prepare calls sharedAs, which needs a shared_ptr that already owns the
  // view; inside the constructor there is none yet.
  view->prepare();
  return view;
}

void QKPhotoPreviewImageView::prepare() {
  setClipsToBounds(true);
  setBackgroundColor(UIColor::clearColor());
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setMaximumZoomScale(2.5);
  setMinimumZoomScale(1.0);
  setScrollsToTop(false);
  setAlwaysBounceVertical(false);
  setDelegate(sharedAs<QKPhotoPreviewImageView>());
  addSubview(imageViewContainerView());
  imageViewContainerView()->addSubview(imageView());
  panGestureRecognizer()->setDelegate(sharedAs<QKPhotoPreviewImageView>());
  addGestureRecognizer(singleTapGesture());
  addGestureRecognizer(doubleTapGesture());
  // Zoom starts switched off: until the owner enables it, only the single tap answers.
  setZoomEnable(false);
}

const std::shared_ptr<UIView>& QKPhotoPreviewImageView::imageViewContainerView() {
  if (!container_) {
    container_ = std::make_shared<UIView>();
    container_->setContentMode(UIViewContentMode::ScaleAspectFill);
    container_->setClipsToBounds(true);
  }
  return container_;
}

const std::shared_ptr<AnimatedImageView>& QKPhotoPreviewImageView::imageView() {
  if (!imageView_) {
    imageView_ = qk_imageViewWithRunloopMode(kDefaultRunLoopMode);
    imageView_->setBackgroundColor(UIColor::blackColor());
  }
  return imageView_;
}

std::shared_ptr<UIImage> QKPhotoPreviewImageView::image() const {
  // Reads the field and not imageView(), so asking for the picture does not create the view.
  return imageView_ ? imageView_->image() : nullptr;
}

void QKPhotoPreviewImageView::setImage(std::shared_ptr<UIImage> image) {
  imageView()->setImage(std::move(image));
  // The fit depends on the picture's own size. While the bounds are empty the frames stay as they
  // were, so relayout again once the view has a size.
  relayoutSubViews();
}

void QKPhotoPreviewImageView::setZoomEnable(bool enable) {
  zoomEnable_ = enable;
  pinchGestureRecognizer()->setEnabled(enable);
  panGestureRecognizer()->setEnabled(enable);
  doubleTapGesture()->setEnabled(enable);
}

const std::shared_ptr<UITapGestureRecognizer>& QKPhotoPreviewImageView::doubleTapGesture() {
  if (!doubleTap_) {
    // The view owns the recognizer and the recognizer owns this block; a strong capture would keep
    // both alive for good.
    std::weak_ptr<QKPhotoPreviewImageView> weak = sharedAs<QKPhotoPreviewImageView>();
    doubleTap_ = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
      if (auto self = weak.lock()) self->handleDoubleTapGestrue(static_cast<UITapGestureRecognizer&>(recognizer));
    });
    doubleTap_->setNumberOfTapsRequired(2);
  }
  return doubleTap_;
}

const std::shared_ptr<UITapGestureRecognizer>& QKPhotoPreviewImageView::singleTapGesture() {
  if (!singleTap_) {
    std::weak_ptr<QKPhotoPreviewImageView> weak = sharedAs<QKPhotoPreviewImageView>();
    singleTap_ = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
      if (auto self = weak.lock()) self->handleSingleTapGesture(static_cast<UITapGestureRecognizer&>(recognizer));
    });
    singleTap_->setNumberOfTapsRequired(1);
    // With this view as its delegate, the single tap is asked below whether it has to wait for the
    // double tap.
    singleTap_->setDelegate(sharedAs<QKPhotoPreviewImageView>());
  }
  return singleTap_;
}

void QKPhotoPreviewImageView::relayoutSubViews() {
  relayoutSubViewsWithSize(bounds().size);
  layoutIfNeeded();
}

void QKPhotoPreviewImageView::relayoutSubViewsWithSize(CGSize size) {
  relayoutSubViewsWithSize(size, UIDevice::currentDevice().orientation());
}

void QKPhotoPreviewImageView::relayoutSubViewsWithSize(CGSize size, UIDeviceOrientation) {
  // Comes first because the frames and content size below are meant for the minimum zoom. It also
  // runs when there is no picture, so clearing the image resets the zoom.
  setZoomScale(minimumZoomScale(), false);
  auto shown = image();
  if (!shown) return;
  const double W = size.width, H = size.height;
  const CGSize picture = shown->size();
  const double iw = picture.width, ih = picture.height;
  if (iw <= 0 || ih <= 0 || W <= 0 || H <= 0) return;
  double width = 0, height = 0;
  // A picture relatively wider than the view is limited by width, a taller one by height. In a 400
  // by 800 view, 1000 by 500 (0.5 against 2) becomes 400 by 200, while 100 by 50 keeps its size.
  if (ih / iw <= H / W) {
    width = std::min(iw, W);
    height = iw <= W ? std::floor(ih) : std::floor(W * ih / iw);
  } else {
    height = std::min(ih, H);
    width = ih <= H ? std::floor(iw) : std::floor(H * iw / ih);
  }
  // Lets a double tap fill the view along the side with room to spare, in whole steps and with at
  // least 2.5. For 400 by 200 in 400 by 800 that is max(1, 4, 2.5) = 4.
  setMaximumZoomScale(std::max({std::floor(W / width), std::floor(H / height), 2.5}));
  fitted_ = {width, height};
  auto& container = imageViewContainerView();
  container->setFrame({0, 0, width, height});
  setContentSize({width, height});
  scrollRectToVisible(bounds(), false);
  imageView()->setFrame(container->bounds());
  container->setCenter({W / 2, H / 2});
}

void QKPhotoPreviewImageView::refreshImageContainerViewCenter() {
  const CGSize content = contentSize();
  // Half the spare room on each axis, or 0 once the content is larger than the view. With a 400 by
  // 800 frame and 800 by 400 content, dx is 0 and dy 200, so the centre is (400, 400).
  const double dx = frame().width() > content.width ? (frame().width() - content.width) / 2 : 0;
  const double dy = frame().height() > content.height ? (frame().height() - content.height) / 2 : 0;
  imageViewContainerView()->setCenter({content.width / 2 + dx, content.height / 2 + dy});
}

void QKPhotoPreviewImageView::handleDoubleTapGestrue(UITapGestureRecognizer& tap) {
  if (!zoomEnable_) return;
  // A half-zoomed picture goes on to the maximum, not back. The 0.01 margin counts a scale that
  // rounding left just short of the maximum as being there.
  if (zoomScale() < maximumZoomScale() && std::fabs(maximumZoomScale() - zoomScale()) > 0.01) {
    const CGPoint point = tap.locationInView(imageView().get());
    // The part of the picture that fills the view at full zoom: for 400 by 800 bounds and a
    // maximum of 4, a 100 by 200 rectangle around the tapped point.
    const double w = bounds().width() / maximumZoomScale();
    const double h = bounds().height() / maximumZoomScale();
    zoomToRect({point.x - w / 2, point.y - h / 2, w, h}, true);
  } else {
    setContentInset({});
    setZoomScale(minimumZoomScale(), true);
  }
  if (zoomScale() > 1)
    if (auto* d = qk_delegate()) d->previewImageViewDidZoomBeyondFit(*this, zoomScale());
}

void QKPhotoPreviewImageView::handleSingleTapGesture(UITapGestureRecognizer& tap) {
  if (auto* d = qk_delegate()) d->previewImageView(*this, tap);
}

std::shared_ptr<UIView> QKPhotoPreviewImageView::viewForZoomingInScrollView(UIScrollView&) {
  // Must be the view that the fit frames and refreshImageContainerViewCenter centres, or the zoom
  // and the centring would act on different views.
  return imageViewContainerView();
}

// The centring counts only the frame and the content size, so an inset left in place would shift
// the picture.
void QKPhotoPreviewImageView::scrollViewWillBeginZooming(UIScrollView&, UIView*) { setContentInset({}); }

void QKPhotoPreviewImageView::scrollViewDidZoom(UIScrollView&) {
  // The image view follows the zoomed container (no transforms here).
  imageView()->setFrame(imageViewContainerView()->bounds());
  refreshImageContainerViewCenter();
}

void QKPhotoPreviewImageView::scrollViewDidEndZooming(UIScrollView&, UIView*, CGFloat scale) {
  if (scale > 1)
    if (auto* d = qk_delegate()) d->previewImageViewDidZoomBeyondFit(*this, scale);
}

bool QKPhotoPreviewImageView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  // A drag down from the top is the previewer's pull to close.
  if (auto* pan = dynamic_cast<UIPanGestureRecognizer*>(&recognizer)) {
    // At offset 0 a downward drag is refused here; at offset 30 the same drag scrolls the picture,
    // and an upward one may begin at either.
    if (pan->velocityInView(this).y > 0 && contentOffset().y <= 0) return false;
  }
  return true;
}

bool QKPhotoPreviewImageView::gestureRecognizerShouldRequireFailureOfGestureRecognizer(UIGestureRecognizer& recognizer,
                                                                                      UIGestureRecognizer& other) {
  // Only this pair is ordered: without it, the first tap of a double tap would already fire the
  // single tap.
  return &recognizer == singleTap_.get() && &other == doubleTap_.get();
}
