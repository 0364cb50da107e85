/*
 * Shows one asset at a time in a zooming scroll view whose subviews are built on first use.
 * setAsset records the asset and requests its picture; the answer goes through showImage, which
 * brings back the still view and lays the container out from the picture's size. At zoom scale 1
 * layout passes repeat that fitting, while a zoom only recentres the container. Late answers are
 * compared with asset_ first, so those for an earlier asset change nothing.
 */
#include "transfer/screens/picker/preview/QKImagePickerPhotoView.h"

#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/PHImageManager.h"
#include "platform/runtime/ClassBuilder.h"
#include "transfer/screens/picker/QKImagePickerManager.h"

QK_CLASS(QKImagePickerPhotoView, platform::UIScrollView);

using platform::CGFloat;

QKImagePickerPhotoView::QKImagePickerPhotoView(const platform::CGRect& frame)
    : UIScrollView(frame) {}

// Runs its body once, from whichever of layoutSubviews, showImage or setAsset comes first. The
// constructor cannot do this work, because sharedAs needs an object already owned by a shared_ptr.
// The closing setShowMenu(true) reaches the tap block only if one is set by then.
void QKImagePickerPhotoView::_prepare() {
  if (prepared_) return;
  prepared_ = true;
  setClipsToBounds(true);
  setBackgroundColor(platform::UIColor::clearColor());
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setMinimumZoomScale(1.0);
  setMaximumZoomScale(kMaximumZoom);
  setScrollsToTop(false);
  setAlwaysBounceVertical(false);
  setDelegate(sharedAs<QKImagePickerPhotoView>());

  container_ = std::make_shared<platform::UIView>();
  container_->setClipsToBounds(true);
  imageView_ = std::make_shared<platform::UIImageView>();
  imageView_->setBackgroundColor(platform::UIColor::colorWithWhite(1, 0.5));
  imageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  livePhotoView_ = std::make_shared<platform::PHLivePhotoView>();
  livePhotoView_->setHidden(true);
  livePhotoView_->setDelegate(sharedAs<QKImagePickerPhotoView>());
  liveButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  liveButton_->setImage(platform::UIImage::imageNamed("qk_preview_live_photo"),
                        platform::UIControlStateNormal);
  liveButton_->setHidden(true);
  std::weak_ptr<QKImagePickerPhotoView> weak = sharedAs<QKImagePickerPhotoView>();
  liveButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->liveButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  cloudImageView_ =
      std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_icloud_image"));
  cloudImageView_->setHidden(true);
  addSubview(container_);
  // Later subviews lie in front: the live view covers the still picture, and the button stays
  // above both, within reach of a touch.
  for (const std::shared_ptr<platform::UIView>& view :
       {std::static_pointer_cast<platform::UIView>(imageView_),
        std::static_pointer_cast<platform::UIView>(livePhotoView_),
        std::static_pointer_cast<platform::UIView>(liveButton_),
        std::static_pointer_cast<platform::UIView>(cloudImageView_)}) {
    container_->addSubview(view);
  }

  doubleTap_ = std::make_shared<platform::UITapGestureRecognizer>(
      [weak](platform::UIGestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (self && recognizer.state() == platform::UIGestureRecognizerState::Ended) {
          self->handleDoubleTapGestrue(recognizer.locationInView(self->imageView_.get()));
        }
      });
  doubleTap_->setNumberOfTapsRequired(2);
  singleTap_ = std::make_shared<platform::UITapGestureRecognizer>(
      [weak](platform::UIGestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (self && recognizer.state() == platform::UIGestureRecognizerState::Ended)
          self->setShowMenu(!self->showMenu_);
      });
  // Without this the first tap of a double tap would already toggle the menu. The price is that a
  // single tap waits until the double tap has failed.
  singleTap_->requireGestureRecognizerToFail(doubleTap_);
  addGestureRecognizer(singleTap_);
  addGestureRecognizer(doubleTap_);
  setShowMenu(true);
}

void QKImagePickerPhotoView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  _prepare();
  // Scrolling and zooming also trigger layout passes. Away from scale 1 the container's frame
  // belongs to the zoom, and fitting it to the page again would undo that.
  if (zoomScale() == 1.0) _relayoutSubViews();
}

void QKImagePickerPhotoView::setTapBlock(std::function<void(bool)> block) {
  if (block) tapBlock_ = std::move(block);
}

void QKImagePickerPhotoView::setShowMenu(bool show) {
  showMenu_ = show;
  if (tapBlock_) tapBlock_(show);
}

void QKImagePickerPhotoView::showImage(const std::shared_ptr<platform::UIImage>& image) {
  _prepare();
  livePhotoView_->setHidden(true);
  imageView_->setHidden(false);
  imageView_->setImage(image);
  _relayoutSubViews();
}

void QKImagePickerPhotoView::setAsset(const platform::ObjectPtr& asset) {
  _prepare();
  asset_ = asset;
  std::weak_ptr<QKImagePickerPhotoView> weak = sharedAs<QKImagePickerPhotoView>();
  // Answers can arrive after the page is gone or reused. The asset captured here is compared with
  // asset_ when the answer runs, so answers still pending after prepareForReuse has cleared asset_
  // are dropped too.
  auto shownHere = [weak, asset]() -> std::shared_ptr<QKImagePickerPhotoView> {
    auto self = weak.lock();
    return self && self->asset_ == asset ? self : nullptr;
  };
  if (auto photo = std::dynamic_pointer_cast<platform::PHAsset>(asset)) {
    liveButton_->setHidden(photo->mediaSubtypes() != platform::kPHAssetMediaSubtypePhotoLive);
    QKImagePickerManager::defaultManager().fetchImageForAsset(
        asset,
        [shownHere](double progress, const std::optional<platform::Error>&, bool*,
                    const platform::Dictionary&) {
          platform::DispatchQueue::main().async([shownHere, progress] {
            if (auto self = shownHere()) self->cloudImageView_->setHidden(progress == 1.0);
          });
        },
        [shownHere](std::shared_ptr<platform::UIImage> image) {
          if (auto self = shownHere(); self && image) self->showImage(image);
        });
    return;
  }
  QKImagePickerManager::defaultManager().fetchImageForAsset(
      asset, [shownHere](std::shared_ptr<platform::UIImage> image) {
        if (auto self = shownHere(); self && image) self->showImage(image);
      });
}

// Fits the picture to the page width. On a page of 375 by 667, a 1000 by 3000 picture is taller in
// ratio than the page, so it starts at the top with height 1125 and scrolls; a 4000 by 3000 one
// gets 281.25, rounded down to 281, and sits centred at y 193.
void QKImagePickerPhotoView::_relayoutSubViews() {
  if (!container_) return;
  const CGFloat W = bounds().width();
  const CGFloat H = bounds().height();
  auto image = imageView_->image();
  const CGFloat w = image ? image->size().width : 0;
  const CGFloat h = image ? image->size().height : 0;
  CGFloat height;
  bool centred = false;
  if (w > 0 && W > 0 && h / w > H / W) {
    height = std::floor(h / (w / W));
  } else {
    CGFloat fitted = w > 0 ? h / w * W : 0;
    // With no picture fitted is 0 and the container takes the page height; the negated test sends
    // NaN the same way.
    if (!(fitted >= 1)) fitted = H;
    height = std::floor(fitted);
    centred = true;
  }
  // A surplus of up to one point is dropped: on a 667 page, 668 becomes 667, so the picture does
  // not scroll or bounce for a single point.
  if (height > H && height - H <= 1) height = H;
  container_->setFrame({0, centred ? H / 2 - height / 2 : 0, W, height});
  setContentSize({W, std::max(height, H)});
  scrollRectToVisible(bounds(), false);
  setAlwaysBounceVertical(height > H);
  imageView_->setFrame(container_->bounds());
  livePhotoView_->setFrame(container_->bounds());
  liveButton_->sizeToFit();
  const auto live = liveButton_->frame().size;
  liveButton_->setFrame({6, height - 7 - live.height, live.width, live.height});
  cloudImageView_->setFrame({16, 50, 42, 28});
}

// Centres the container in the content, or in the page along an axis where the content is smaller.
// With content and container both 750 by 562 on a 375 by 667 page, dy is 52.5 and the container
// lands at 0, 52.5. container_ needs no check, since the delegate that leads here is set in
// _prepare.
void QKImagePickerPhotoView::_refreshImageContainerViewCenter() {
  const CGFloat W = bounds().width();
  const CGFloat H = bounds().height();
  const auto content = contentSize();
  const CGFloat dx = W > content.width ? (W - content.width) / 2 : 0;
  const CGFloat dy = H > content.height ? (H - content.height) / 2 : 0;
  const auto size = container_->frame().size;
  container_->setFrame({content.width / 2 + dx - size.width / 2,
                        content.height / 2 + dy - size.height / 2, size.width, size.height});
}

// Returns to scale 1 from any larger one, otherwise zooms in around p. The target is the page
// divided by kMaximumZoom, 150 by 266.8 on a 375 by 667 page, so filling the page with it gives
// scale 2.5.
void QKImagePickerPhotoView::handleDoubleTapGestrue(platform::CGPoint p) {
  if (zoomScale() > 1.0) {
    setContentInset({});
    setZoomScale(1.0, true);
    return;
  }
  const CGFloat w = bounds().width() / kMaximumZoom;
  const CGFloat h = bounds().height() / kMaximumZoom;
  zoomToRect({p.x - w / 2, p.y - h / 2, w, h}, true);
}

void QKImagePickerPhotoView::liveButtonTaped() {
  auto photo = std::dynamic_pointer_cast<platform::PHAsset>(asset_);
  if (!photo) return;
  platform::PHImageRequestOptions options;
  options.networkAccessAllowed = true;
  std::weak_ptr<QKImagePickerPhotoView> weak = sharedAs<QKImagePickerPhotoView>();
  const platform::ObjectPtr asked = asset_;
  platform::PHImageManager::defaultManager().requestLivePhotoForAsset(
      photo, {}, platform::PHImageContentMode::kAspectFit, options,
      [weak, asked](std::shared_ptr<platform::PHLivePhoto> live, const platform::Dictionary&) {
        auto self = weak.lock();
        if (!self || !live || self->asset_ != asked) return;
        self->livePhotoView_->setHidden(false);
        self->imageView_->setHidden(true);
        self->livePhotoView_->setLivePhoto(live);
        self->livePhotoView_->startPlaybackWithStyle(platform::PHLivePhotoViewPlaybackStyle::kFull);
      });
}

void QKImagePickerPhotoView::livePhotoViewWillBeginPlaybackWithPlaybackStyle(
    platform::PHLivePhotoView&,
    platform::PHLivePhotoViewPlaybackStyle) {
  liveButton_->setEnabled(false);
}

void QKImagePickerPhotoView::livePhotoViewDidEndPlaybackWithPlaybackStyle(
    platform::PHLivePhotoView&,
    platform::PHLivePhotoViewPlaybackStyle) {
  livePhotoView_->setHidden(true);
  imageView_->setHidden(false);
  liveButton_->setEnabled(true);
}

// May run before _prepare, hence the null checks. The scale must return to 1, since layoutSubviews
// skips the fitting at other scales, and clearing asset_ makes answers still on their way count as
// stale.
void QKImagePickerPhotoView::prepareForReuse() {
  if (livePhotoView_) livePhotoView_->stopPlayback();
  setZoomScale(1.0);
  if (imageView_) imageView_->setImage(nullptr);
  asset_ = nullptr;
}

// Keeps asset_ and the picture, unlike prepareForReuse, so a fetch still running can finish on
// this page.
void QKImagePickerPhotoView::prepareForMove() {
  if (livePhotoView_) livePhotoView_->stopPlayback();
  setZoomScale(1.0);
}
