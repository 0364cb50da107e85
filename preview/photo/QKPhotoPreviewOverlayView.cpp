/*
 * Places the title bar and bottom bar over the pages and fades them together. displayed_ holds the
 * state asked for and flips before the animation starts, so show, hide and trigger decide by it
 * and not by alpha or the hidden flag. Events from both bars are passed on to the weakly held
 * delegate. Relayouts pick the title bar's height and the status bar's state from the orientation.
 */
#include "preview/photo/QKPhotoPreviewOverlayView.h"

#include "foundation/ui/QKDeviceHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIStatusBar.h"
#include "preview/photo/QKPhotoPreviewNavigationBar.h"
#include "preview/photo/QKPhotoPreviewPhoto.h"
#include "preview/photo/QKPhotoPreviewUtil.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewOverlayView, platform::UIView);

namespace {
bool isLandscape(UIDeviceOrientation orientation) {
  return orientation == UIDeviceOrientation::LandscapeLeft || orientation == UIDeviceOrientation::LandscapeRight;
}
}  // namespace

QKPhotoPreviewOverlayView::QKPhotoPreviewOverlayView(const CGRect& frame) : UIView(frame) {
  navigationBarHeight_ = 44 + topInset();
}

double QKPhotoPreviewOverlayView::topInset() {
  // A hidden status bar has no height to read, so fixed values stand in for it and the title row
  // keeps its distance from the top edge.
  if (!isStatusBarHidden()) return statusBarFrame().height();
  return isIphoneXSeries(UIDevice::currentDevice()) ? 44 : 20;
}

const std::shared_ptr<QKPhotoPreviewNavigationBar>& QKPhotoPreviewOverlayView::navigationBar() {
  if (!navigationBar_) {
    navigationBar_ = std::make_shared<QKPhotoPreviewNavigationBar>();
    // The overlay owns the bar and the bar owns this block, so the capture has to be weak.
    std::weak_ptr<QKPhotoPreviewOverlayView> weak = sharedAs<QKPhotoPreviewOverlayView>();
    navigationBar_->closeButtonTapedBlock = [weak] {
      if (auto self = weak.lock()) self->handleCloseButtonTaped();
    };
    addSubview(navigationBar_);
  }
  return navigationBar_;
}

const std::shared_ptr<QKPhotoPreviewBottomBar>& QKPhotoPreviewOverlayView::bottomBar() {
  if (!bottomBar_) {
    bottomBar_ = std::make_shared<QKPhotoPreviewBottomBar>();
    bottomBar_->setDelegate(sharedAs<QKPhotoPreviewOverlayView>());
    addSubview(bottomBar_);
  }
  return bottomBar_;
}

std::string QKPhotoPreviewOverlayView::titile() { return navigationBar()->title(); }

void QKPhotoPreviewOverlayView::setTitile(std::string title) { navigationBar()->setTitle(std::move(title)); }

void QKPhotoPreviewOverlayView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect area = bounds();
  // The accessors create the bars if needed, so the first layout is enough to bring both in.
  navigationBar()->setFrame({0, 0, area.width(), navigationBarHeight_});
  const double bottom = QKPhotoPreviewUtil::bottomBarHeight();
  bottomBar()->setFrame({0, area.height() - bottom, area.width(), bottom});
}

void QKPhotoPreviewOverlayView::showWithStatusBar(bool statusBar, bool animated, Completion completion) {
  // When already shown, nothing happens: the delegate is not told and the completion is not run.
  if (displayed_) return;
  displayed_ = true;
  // In landscape the status bar stays hidden even when the caller asks for it, in line with
  // relayoutWithSize.
  if (statusBar && !isLandscape(UIDevice::currentDevice().orientation()))
    QKPhotoPreviewUtil::setStatusbarHidden(false, animated);
  // Made transparent before it is unhidden, so the fade starts from nothing and no full frame
  // flashes up.
  setAlpha(0);
  setHidden(false);
  if (auto* d = delegate()) d->viewWillShownAtOverlayView(*this, animated);
  auto self = sharedAs<QKPhotoPreviewOverlayView>();
  UIView::animateWithDuration(animated ? 0.3 : 0, [self] { self->setAlpha(1); }, std::move(completion));
}

void QKPhotoPreviewOverlayView::hideWithStatusBar(bool statusBar, bool animated, Completion completion) {
  if (!displayed_) return;
  displayed_ = false;
  if (statusBar) QKPhotoPreviewUtil::setStatusbarHidden(true, animated);
  if (auto* d = delegate()) d->viewWillHiddenAtOverlayView(*this, animated);
  // The animation block holds the overlay strongly, while the completion holds it weakly and copes
  // with it being gone.
  auto self = sharedAs<QKPhotoPreviewOverlayView>();
  std::weak_ptr<QKPhotoPreviewOverlayView> weak = self;
  UIView::animateWithDuration(
      animated ? 0.3 : 0, [self] { self->setAlpha(0); },
      [weak, completion = std::move(completion)](bool finished) {
        // A show that came in between keeps the overlay.
        if (auto overlay = weak.lock(); overlay && !overlay->displayed_) overlay->setHidden(true);
        // Runs even if the overlay is gone or has been shown again, so the caller hears the end of
        // each hide that started.
        if (completion) completion(finished);
      });
}

void QKPhotoPreviewOverlayView::triggerAnimated(bool animated) {
  if (displayed_)
    hideWithStatusBar(true, animated);
  else
    showWithStatusBar(true, animated);
}

void QKPhotoPreviewOverlayView::reloadDataWithPhoto(const std::shared_ptr<QKPhotoPreviewPhoto>& photo) {
  // A null photo leaves the last photo and its buttons in place.
  if (!photo) return;
  photo_ = photo;
  navigationBar()->reloadDataWithPhoto(photo);
  bottomBar()->reloadDataWithItems(photo->functionItems());
}

void QKPhotoPreviewOverlayView::reloadUnablePhoto(const std::shared_ptr<QKPhotoPreviewPhoto>& photo) {
  if (!photo) return;
  // Only the buttons change; photo_ and the title bar stay as they are.
  bottomBar()->reloadDataWithItems(photo->unableFunctionItems());
}

void QKPhotoPreviewOverlayView::relayoutWithSize(CGSize size) {
  relayoutWithSize(size, QKPhotoPreviewUtil::deviceOrientationWithSize(size));
}

void QKPhotoPreviewOverlayView::relayoutWithSize(CGSize, UIDeviceOrientation orientation) {
  landscape_ = isLandscape(orientation);
  // Landscape hides the status bar whether or not the overlay is shown. Back in portrait it
  // returns only with a shown overlay; a hidden one leaves it alone.
  if (landscape_)
    QKPhotoPreviewUtil::setStatusbarHidden(true, true);
  else if (displayed_)
    QKPhotoPreviewUtil::setStatusbarHidden(false, true);
  // Worked out after the status bar calls because topInset asks whether the bar is hidden. With a
  // 20-point inset the title bar is 64 high in portrait and 44 in landscape.
  navigationBarHeight_ = landscape_ ? 44 : 44 + topInset();
  setNeedsLayout();
}

void QKPhotoPreviewOverlayView::handleCloseButtonTaped() {
  if (auto* d = delegate()) d->didCloseButtonTapedAtOverlayView(*this);
}

void QKPhotoPreviewOverlayView::bottomBarDidSelectedItem(QKPhotoPreviewBottomBar&,
                                                         const std::shared_ptr<QKPhotoPreviewBottomItem>& item,
                                                         unsigned long index) {
  if (auto* d = delegate()) d->overlayViewDidSelectedBottomBarItem(*this, item, index);
}

std::shared_ptr<UIView> QKPhotoPreviewOverlayView::hitTest(const CGPoint& point, const UIEvent* event) {
  auto hit = UIView::hitTest(point, event);
  // The overlay covers the whole page, so an empty spot would hit the overlay itself; null lets
  // the touch go on to the view below. Hits on a bar or its children are returned unchanged.
  return hit.get() == this ? nullptr : hit;
}
