/*
 * Declares one controller that is data source and delegate of its pager and also delegate of the
 * overlay, the pages, the photos and the drag recognizer, so the screen's events all come back to
 * it. Callers either build it from a photo list and present it with showFromViewController, or
 * hand showPhotosWithPreviewRequest a request and let it do both. The object must be owned by a
 * shared_ptr before its setup methods or lazy accessors run, since they pass out shared or weak
 * references to it. Photos are identified by pointer throughout.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIPageViewController.h"
#include "platform/ui/UIViewController.h"
#include "preview/QKPreviewViewControllerProtocols.h"
#include "preview/photo/QKPhotoPreviewDetailViewController.h"
#include "preview/photo/QKPhotoPreviewOverlayView.h"
#include "preview/photo/QKPhotoPreviewPhoto.h"
#include "server/api/QKUserContextClient.h"

namespace platform {
class UIPanGestureRecognizer;
}  // namespace platform

class QKPhotoPreviewViewControllerTransitioning;
class QKPreviewRequest;

// The photo previewer: pictures full screen, one page each, paged
// sideways 16 points apart, with an overlay of title and actions that a
// tap toggles and a pull down that closes it. Presented in a
// QKPhotoPreviewNavigationController, zooming out of the tapped view and
// back into it. Main thread only.
class QKPhotoPreviewViewController : public platform::UIViewController,
                                     public platform::UIPageViewControllerDataSource,
                                     public platform::UIPageViewControllerDelegate,
                                     public QKPhotoPreviewOverlayViewDelegate,
                                     public QKPhotoPreviewDetailViewControllerDelegate,
                                     public QKPhotoPreviewPhotoDelegate,
                                     public platform::UIGestureRecognizerDelegate,
                                     public QKPhotoPreviewViewControllerProtocol,
                                     public virtual QKUserContextClient {
  QK_OBJECT(QKPhotoPreviewViewController)

 public:
  using Photo = std::shared_ptr<QKPhotoPreviewPhoto>;
  using Photos = std::vector<Photo>;

  // Posted just before the overlay shows or hides, with bool values under "hidden" and "animated".
  static constexpr const char* kOverlayWillHiddenNotification = "QKPhotoPreviewNotificationOverlayWillHidden";
  static constexpr const char* kOrientationNotification = "UIDeviceOrientationDidChangeNotification";
  // All bits set, so it is greater than any real index, and adding one wraps it to 0. Compare with
  // it before doing arithmetic or ordering indices.
  static constexpr unsigned long kNotFound = ~0UL;
  static constexpr double kPageSpacing = 16;

  // QKUserContextClient is a virtual base, so a subclass has to initialise it itself. The new
  // previewer has no photos until initWithDefaultPhoto is called.
  explicit QKPhotoPreviewViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  std::string currentVersion() const override { return "Default"; }
  ~QKPhotoPreviewViewController() override;
  static std::shared_ptr<QKPhotoPreviewViewController> photoPreviewerViewControllerWithDefaultPhoto(
      std::shared_ptr<const QKUserContext> context,
      Photo defaultPhoto,
      Photos photos);
  // The default photo may be null or absent from the list; the first photo is then shown instead.
  void initWithDefaultPhoto(Photo defaultPhoto, Photos photos);

  // Returned as it was passed in, even when the previewer opened on another photo.
  const Photo& defaultPhoto() const { return defaultPhoto_; }
  const Photos& photos() const { return photos_; }
  // Every picture arrived at, each once, in the order of first arrival.
  const Photos& imageLoadedPhotos() const { return imageLoadedPhotos_; }
  Photos previewedPhotos() const { return imageLoadedPhotos(); }
  // Taken from the page on screen, not from stored state. Null until the first page is set.
  Photo currentDisplayPhoto() const;
  // The view that a dismissal zooms back into. It starts as the default photo's view, but each
  // arrival may replace it with the one the delegate names for the new photo.
  const std::shared_ptr<platform::UIView>& referenceViewForDefaultPhoto() const { return referenceView_; }
  void setReferenceViewForDefaultPhoto(std::shared_ptr<platform::UIView> view) { referenceView_ = std::move(view); }
  const std::shared_ptr<QKPreviewRequest>& previewRequest() const { return previewRequest_; }
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) { previewRequest_ = std::move(request); }
  // The returned pointer does not keep the delegate alive, so test it for null and use it at once
  // instead of storing it.
  QKPhotoPreviewerDelegate* delegate() const { return delegate_.lock().get(); }
  // Held weakly: someone else must own the delegate for as long as it is to be called.
  void setDelegate(const std::shared_ptr<QKPhotoPreviewerDelegate>& delegate) { delegate_ = delegate; }
  // This accessor and the next two, like panGestureReconizer, create their object on the first
  // call. Code that just wants to know whether one exists should test the member.
  const std::shared_ptr<platform::UIPageViewController>& pageViewController();
  const std::shared_ptr<QKPhotoPreviewOverlayView>& overlayView();
  const std::shared_ptr<QKPhotoPreviewViewControllerTransitioning>& transitioning();
  // Answers without creating the object, unlike transitioning().
  bool hasTransitioning() const { return transitioning_ != nullptr; }
  const std::shared_ptr<platform::UIPanGestureRecognizer>& panGestureReconizer();
  // Recorded when a dismissal begins, and used to decide whether the overlay returns if that
  // dismissal is cancelled.
  bool overlayWasHiddenBeforeTransition() const { return overlayWasHiddenBeforeTransition_; }
  // The shown page.
  std::shared_ptr<QKPhotoPreviewDetailViewController> currentPage() const;

  // Does nothing without a controller to present from.
  void showFromViewController(const std::shared_ptr<platform::UIViewController>& from);
  // Files that are not images are left out. A request without a file list has its single file
  // written into that list.
  void showPhotosWithPreviewRequest(const std::shared_ptr<QKPreviewRequest>& request,
                                    const std::shared_ptr<platform::UIViewController>& from) override;
  // Closes the whole previewer, or just a controller that the previewer itself has presented. The
  // completion runs after a cancelled dismissal too.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr) override;
  void reloadData();
  // Shows that photo's page; animated only when asked and it is another one.
  void setCurrentPhoto(const Photo& photo, bool animated);
  // Gives kNotFound for a null or unlisted photo.
  unsigned long indexOfPhoto(const Photo& photo) const;
  // Null for kNotFound and for any index past the end, so callers can step by one without checking
  // the size.
  Photo photoAtIndex(unsigned long index) const;
  void handlePanGestureRecognizer(platform::UIPanGestureRecognizer& pan);
  // Turns the loaded view itself, since the interface stays in portrait. Face up and face down are
  // ignored.
  void applyDeviceOrientation(platform::UIDeviceOrientation orientation, bool animated);

  // The wheel anywhere over the previewer turns as Left and Right do: down
  // (or right) to the next picture, up (or left) to the one before; a
  // zoomed picture under the pointer scrolls first. Notches that follow
  // one another within kWheelGestureSeconds are one spin of the wheel and
  // turn one picture.
  static constexpr double kWheelGestureSeconds = 0.12;
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;
  // The interface never rotates; landscape is produced by transforming the view in
  // applyDeviceOrientation.
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return platform::UIInterfaceOrientationMaskPortrait;
  }
  bool shouldAutorotate() const override { return false; }

  // This and the next method return null at the ends of the list, which stops the paging there.
  std::shared_ptr<platform::UIViewController> pageViewControllerViewControllerBeforeViewController(
      platform::UIPageViewController&, const std::shared_ptr<platform::UIViewController>& page) override;
  std::shared_ptr<platform::UIViewController> pageViewControllerViewControllerAfterViewController(
      platform::UIPageViewController&, const std::shared_ptr<platform::UIViewController>& page) override;
  // Fits the incoming pages to the present bounds and hides the overlay for the length of the
  // swipe.
  void pageViewControllerWillTransitionToViewControllers(
      platform::UIPageViewController&, const std::vector<std::shared_ptr<platform::UIViewController>>& pending) override;
  // Acts only on a completed swipe: it records the new photo and brings the overlay back.
  void pageViewControllerDidFinishAnimating(platform::UIPageViewController&, bool finished,
                                            const std::vector<std::shared_ptr<platform::UIViewController>>& previous,
                                            bool completed) override;

  void didCloseButtonTapedAtOverlayView(QKPhotoPreviewOverlayView&) override;
  void overlayViewDidSelectedBottomBarItem(QKPhotoPreviewOverlayView&, const std::shared_ptr<QKPhotoPreviewBottomItem>&,
                                           unsigned long index) override;
  void viewWillShownAtOverlayView(QKPhotoPreviewOverlayView&, bool animated) override;
  void viewWillHiddenAtOverlayView(QKPhotoPreviewOverlayView&, bool animated) override;
  using QKPhotoPreviewDetailViewControllerDelegate::detailViewController;
  // Two overloads share this name. The one with a recognizer reports a tap and toggles the
  // overlay; the one with a photo passes a loaded picture on to the delegate.
  void detailViewController(QKPhotoPreviewDetailViewController&, platform::UITapGestureRecognizer&) override;
  void detailViewController(QKPhotoPreviewDetailViewController&, const Photo& photo) override;
  // Ignored unless the photo is the one on screen.
  void requestReloadBottomBarWithPreviewPhoto(const Photo& photo) override;
  // The pull to close takes vertical drags; sideways ones turn the page.
  bool gestureRecognizerShouldBegin(platform::UIGestureRecognizer& recognizer) override;

 private:
  std::shared_ptr<QKPhotoPreviewDetailViewController> makePage(const Photo& photo);
  // Every change of the current photo must go through here, or the title, the bars, the visited
  // list and the reference view fall out of step.
  void arriveAtPhoto(const Photo& photo);
  // Callers set the transitioning object's non-interactive flag first: true for the button, false
  // for a drag.
  void _dismissViewControllerAnimated(bool animated, std::function<void()> completion);
  std::shared_ptr<platform::UIView> currentImageView() const;
  void postOverlayNotification(bool hidden, bool animated);

  Photo defaultPhoto_;
  // May contain null entries, which keep their index.
  Photos photos_;
  Photos imageLoadedPhotos_;
  std::shared_ptr<platform::UIView> referenceView_;
  // Kept because each arrival reads fromExchange from it; may be null.
  std::shared_ptr<QKPreviewRequest> previewRequest_;
  std::weak_ptr<QKPhotoPreviewerDelegate> delegate_;
  std::shared_ptr<platform::UIPageViewController> pageViewController_;
  std::shared_ptr<QKPhotoPreviewOverlayView> overlayView_;
  std::shared_ptr<QKPhotoPreviewViewControllerTransitioning> transitioning_;
  std::shared_ptr<platform::UIPanGestureRecognizer> pan_;
  // False until the first dismissal begins, so the overlay shows on first appearance.
  bool overlayWasHiddenBeforeTransition_ = false;
  // Keeps the orientation observer from being added twice and tells the destructor whether there
  // is one to remove.
  bool observing_ = false;
};
