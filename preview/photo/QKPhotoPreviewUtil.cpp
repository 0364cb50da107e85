/*
 * Holds the previewer's shared helpers for colours, the status bar, fading views and the loading
 * ring. The ring functions keep no record of what they show: they search the given view, or the
 * key window when none is given, for an existing ring among its direct subviews. Showing therefore
 * reuses a ring that is there, and hiding takes it out again.
 */
#include "preview/photo/QKPhotoPreviewUtil.h"

#include "foundation/ui/QKDeviceHelper.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"
#include "preview/photo/QKPhotoPreviewProgressView.h"

using platform::UIView;

platform::UIColor QKPhotoPreviewUtil::commonBackgroundColor() {
  return platform::UIColor::colorWithRed(34 / 255.0, 35 / 255.0, 36 / 255.0, 1);
}

platform::UIDeviceOrientation QKPhotoPreviewUtil::deviceOrientationWithSize(platform::CGSize size) {
  // A square size counts as portrait, and a wide one is reported as LandscapeLeft whichever way
  // the device is turned.
  return size.width > size.height ? platform::UIDeviceOrientation::LandscapeLeft
                                  : platform::UIDeviceOrientation::Portrait;
}

void QKPhotoPreviewUtil::setStatusbarHidden(bool hidden, bool animated) {
  auto& app = platform::UIApplication::sharedApplication();
  // The light style is applied for showing as well as hiding; recoverStatusbarStatus brings back
  // the default one.
  app.setStatusBarStyle(platform::UIStatusBarStyle::LightContent);
  app.setStatusBarHidden(hidden, animated ? platform::UIStatusBarAnimation::Fade : platform::UIStatusBarAnimation::None);
}

void QKPhotoPreviewUtil::recoverStatusbarStatus() {
  auto& app = platform::UIApplication::sharedApplication();
  app.setStatusBarHidden(false, platform::UIStatusBarAnimation::None);
  app.setStatusBarStyle(platform::UIStatusBarStyle::Default);
}

void QKPhotoPreviewUtil::setHiddenForView(bool hidden, const std::shared_ptr<UIView>& view, double duration,
                                          std::function<void(bool finished)> completion) {
  // With no view the completion is not called either.
  if (!view) return;
  if (hidden) {
    std::weak_ptr<UIView> weak = view;
    UIView::animateWithDuration(
        duration, [view] { view->setAlpha(0); },
        [weak, completion = std::move(completion)](bool finished) {
          // The hidden flag cannot be animated, so it is set after the fade, and then only if the
          // fade ran to its end.
          auto shown = weak.lock();
          // A show since (alpha back at 1) keeps the view.
          if (finished && shown && shown->alpha() == 0) shown->setHidden(true);
          // Called even when the view is gone or the fade was interrupted; finished tells the
          // cases apart.
          if (completion) completion(finished);
        });
    return;
  }
  // Unhidden at alpha 0 first, as a hidden view would not show the fade. A view already visible
  // starts again from transparent.
  view->setHidden(false);
  view->setAlpha(0);
  UIView::animateWithDuration(duration, [view] { view->setAlpha(1); }, std::move(completion));
}

static std::shared_ptr<UIView> viewOrKeyWindow(std::shared_ptr<UIView> view) {
  if (view) return view;
  // Can still be null when the application has no key window, so both callers check the result.
  return platform::UIApplication::sharedApplication().keyWindow();
}

static std::shared_ptr<QKPhotoPreviewProgressView> progressViewIn(const std::shared_ptr<UIView>& view) {
  for (const auto& subview : view->subviews()) {
    if (auto ring = std::dynamic_pointer_cast<QKPhotoPreviewProgressView>(subview)) return ring;
  }
  return nullptr;
}

std::shared_ptr<QKPhotoPreviewProgressView> QKPhotoPreviewUtil::showProgressViewAtView(std::shared_ptr<UIView> view) {
  view = viewOrKeyWindow(std::move(view));
  if (!view) return nullptr;
  auto ring = progressViewIn(view);
  if (!ring) {
    // Uses bounds, because the ring is placed in the view's own coordinates.
    ring = std::make_shared<QKPhotoPreviewProgressView>(view->bounds());
    view->addSubview(ring);
  }
  // Puts a reused ring that was showing an amount back to spinning.
  ring->setIndeterminate(true);
  view->addSubview(ring);  // to the front
  return ring;
}

void QKPhotoPreviewUtil::hideProgressViewAtView(std::shared_ptr<UIView> view) {
  view = viewOrKeyWindow(std::move(view));
  if (!view) return;
  if (auto ring = progressViewIn(view)) {
    ring->setHidden(true);
    // Removed as well as hidden, so the next show does not find it and builds a fresh ring.
    ring->removeFromSuperview();
  }
}

double QKPhotoPreviewUtil::bottomBarHeight() {
  return isFullScreen(platform::UIDevice::currentDevice()) ? 83 : 49;
}
