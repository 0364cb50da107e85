/*
 * Wraps the previewer in a navigation controller set up for custom presentation, with the
 * previewer as its root and the source of its transitions.
 */
#include "preview/photo/QKPhotoPreviewNavigationController.h"

#include "platform/runtime/ClassBuilder.h"
#include "preview/photo/QKPhotoPreviewViewController.h"
#include "preview/photo/QKPhotoPreviewViewControllerTransitioning.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewNavigationController, platform::UINavigationController);

QKPhotoPreviewNavigationController::QKPhotoPreviewNavigationController(
    const std::shared_ptr<QKPhotoPreviewViewController>& previewer)
    : UINavigationController(previewer), previewViewController_(previewer) {
  setModalPresentationStyle(UIModalPresentationStyle::Custom);
  // The custom style takes its animations from this delegate. A null previewer has none to give
  // and leaves it unset.
  if (previewer) setTransitioningDelegate(previewer->transitioning());
  setEdgesForExtendedLayout(UIRectEdgeNone);
}

std::shared_ptr<QKPhotoPreviewNavigationController> QKPhotoPreviewNavigationController::initWithRootPreviewViewController(
    const std::shared_ptr<QKPhotoPreviewViewController>& previewer) {
  return std::make_shared<QKPhotoPreviewNavigationController>(previewer);
}

void QKPhotoPreviewNavigationController::viewDidLoad() {
  UINavigationController::viewDidLoad();
  // Done here because calling view() in the constructor would load the view too early.
  view()->setBackgroundColor(UIColor::blackColor());
}
