/*
 * Pages through a list of photos full screen and keeps an overlay, a delegate and the zoom
 * transition in step with the photo shown. The list must be in place before the view loads,
 * because viewDidLoad picks the first page from it. First load, setCurrentPhoto and a completed
 * swipe all end in arriveAtPhoto, which retitles the overlay and lets the delegate name the view
 * to zoom back into. The close button and the vertical drag share _dismissViewControllerAnimated
 * and differ in the flag they set on the transitioning object beforehand. The pager, overlay,
 * transitioning object and pan recognizer are created on first use.
 */
#include "preview/photo/QKPhotoPreviewViewController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "files/model/QKFileListModel.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "preview/photo/QKPreviewHandler.h"
#include "preview/photo/QKPreviewHistoryImageDataSource.h"
#include "preview/photo/QKPreviewImageDataSource.h"
#include "preview/photo/QKPreviewOfflineImageDataSource.h"
#include "preview/photo/QKPhotoPreviewNavigationController.h"
#include "preview/photo/QKPhotoPreviewUtil.h"
#include "preview/photo/QKPhotoPreviewViewControllerTransitioning.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewViewController, platform::UIViewController, QKPhotoPreviewViewControllerProtocol);

namespace {

// The previewer's own view, under both the pages and the overlay's bars, so
// that the wheel turns wherever the pointer is.
class WheelTurnedView : public UIView {
 public:
  using Turn = std::function<void(UIPageViewControllerNavigationDirection)>;
  WheelTurnedView(const CGRect& frame, Turn turn) : UIView(frame), turn_(std::move(turn)) {}

  bool scrollWheel(const CGPoint&, CGFloat notchesX, CGFloat notchesY) override {
    // The axis with the larger movement wins, vertical on a tie: (1, -2) yields -2 and turns
    // forward.
    const CGFloat notches = std::abs(notchesY) >= std::abs(notchesX) ? notchesY : notchesX;
    // An event without movement leaves lastNotch_ alone, so it neither starts a spin nor prolongs
    // one.
    if (notches == 0) return false;
    const Clock::time_point now = mainQueueNow();
    const auto spinGap = std::chrono::duration<double>(QKPhotoPreviewViewController::kWheelGestureSeconds);
    // The gap runs from the previous notch, not from the start of the spin. With 0.12 s, notches
    // at 0, 0.10 and 0.20 s turn one page, and one at 0.35 s turns the next.
    const bool sameSpin = lastNotch_ && now - *lastNotch_ < spinGap;
    // Stored for swallowed notches too; otherwise a long spin would turn a second page once 0.12 s
    // had passed since its first notch.
    lastNotch_ = now;
    if (!sameSpin)
      turn_(notches < 0 ? UIPageViewControllerNavigationDirection::Forward
                        : UIPageViewControllerNavigationDirection::Reverse);
    return true;
  }

 private:
  Turn turn_;
  // Empty until the first notch, which therefore turns a page at once.
  std::optional<Clock::time_point> lastNotch_;
};

}  // namespace

// The pager is shared and can outlive this object, so it must stop calling back here first.
QKPhotoPreviewViewController::~QKPhotoPreviewViewController() {
  if (pageViewController_) {
    pageViewController_->setDataSource(nullptr);
    pageViewController_->setDelegate(nullptr);
  }
  // The observer was registered under this raw pointer, so it has to go before the address becomes
  // invalid.
  if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Creation takes two steps because initWithDefaultPhoto asks for a shared pointer to the object,
// which does not exist while the constructor is still running.
std::shared_ptr<QKPhotoPreviewViewController>
QKPhotoPreviewViewController::photoPreviewerViewControllerWithDefaultPhoto(
    std::shared_ptr<const QKUserContext> context,
    Photo defaultPhoto,
    Photos photos) {
  auto previewer = std::make_shared<QKPhotoPreviewViewController>(context);
  previewer->initWithDefaultPhoto(std::move(defaultPhoto), std::move(photos));
  return previewer;
}

// Can be called again: the photos are replaced and the record of visited ones starts afresh, while
// the orientation observer is registered once. Pages already on screen are not rebuilt here.
void QKPhotoPreviewViewController::initWithDefaultPhoto(Photo defaultPhoto, Photos photos) {
  defaultPhoto_ = std::move(defaultPhoto);
  imageLoadedPhotos_.clear();
  photos_ = std::move(photos);
  auto self = sharedAs<QKPhotoPreviewViewController>();
  for (const auto& photo : photos_) {
    // A null entry keeps its place in photos_, so it counts in indices and in the total, but
    // makePage gives no page for it.
    if (!photo) continue;
    photo->setDelegate(nullptr);
    photo->setDelegate(self);
  }
  if (!observing_) {
    observing_ = true;
    // A strong capture would let the stored block keep the previewer alive, and the destructor
    // that removes the observer would never run.
    std::weak_ptr<QKPhotoPreviewViewController> weak = self;
    NSNotificationCenter::defaultCenter().addObserver(this, kOrientationNotification, [weak](const NSNotification&) {
      if (auto previewer = weak.lock()) previewer->applyDeviceOrientation(UIDevice::currentDevice().orientation(), true);
    });
  }
}

const std::shared_ptr<UIPageViewController>& QKPhotoPreviewViewController::pageViewController() {
  if (!pageViewController_) {
    pageViewController_ = std::make_shared<UIPageViewController>(
        UIPageViewControllerTransitionStyle::Scroll, UIPageViewControllerNavigationOrientation::Horizontal,
        Dictionary{{"UIPageViewControllerOptionInterPageSpacingKey", Value(kPageSpacing)}});
    pageViewController_->setDataSource(sharedAs<QKPhotoPreviewViewController>());
    pageViewController_->setDelegate(sharedAs<QKPhotoPreviewViewController>());
    pageViewController_->view()->setBackgroundColor(UIColor::clearColor());
  }
  return pageViewController_;
}

// The overlay starts hidden without animation. Hiding comes before setDelegate, so this first
// change cannot reach viewWillHiddenAtOverlayView and post a notification.
const std::shared_ptr<QKPhotoPreviewOverlayView>& QKPhotoPreviewViewController::overlayView() {
  if (!overlayView_) {
    overlayView_ = std::make_shared<QKPhotoPreviewOverlayView>();
    overlayView_->hideWithStatusBar(false, false);
    overlayView_->setDelegate(sharedAs<QKPhotoPreviewViewController>());
  }
  return overlayView_;
}

const std::shared_ptr<QKPhotoPreviewViewControllerTransitioning>& QKPhotoPreviewViewController::transitioning() {
  if (!transitioning_) transitioning_ = std::make_shared<QKPhotoPreviewViewControllerTransitioning>();
  return transitioning_;
}

const std::shared_ptr<UIPanGestureRecognizer>& QKPhotoPreviewViewController::panGestureReconizer() {
  if (!pan_) {
    // This object owns the recognizer, so a strong capture in its action would form a cycle.
    std::weak_ptr<QKPhotoPreviewViewController> weak = sharedAs<QKPhotoPreviewViewController>();
    pan_ = std::make_shared<UIPanGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
      if (auto self = weak.lock()) self->handlePanGestureRecognizer(static_cast<UIPanGestureRecognizer&>(recognizer));
    });
    // Being the delegate is what lets gestureRecognizerShouldBegin refuse sideways drags.
    pan_->setDelegate(sharedAs<QKPhotoPreviewViewController>());
  }
  return pan_;
}

// Reads the member instead of the accessor, so that asking for the page does not create the pager.
// Null before the first page is set.
std::shared_ptr<QKPhotoPreviewDetailViewController> QKPhotoPreviewViewController::currentPage() const {
  if (!pageViewController_ || pageViewController_->viewControllers().empty()) return nullptr;
  return std::dynamic_pointer_cast<QKPhotoPreviewDetailViewController>(pageViewController_->viewControllers().front());
}

QKPhotoPreviewViewController::Photo QKPhotoPreviewViewController::currentDisplayPhoto() const {
  auto page = currentPage();
  return page ? page->photo() : nullptr;
}

// Compares pointers, not contents: an equal picture held by another object is not found, and a
// pointer listed twice gives its first position.
unsigned long QKPhotoPreviewViewController::indexOfPhoto(const Photo& photo) const {
  if (!photo) return kNotFound;
  auto found = std::find(photos_.begin(), photos_.end(), photo);
  return found == photos_.end() ? kNotFound : static_cast<unsigned long>(found - photos_.begin());
}

QKPhotoPreviewViewController::Photo QKPhotoPreviewViewController::photoAtIndex(unsigned long index) const {
  // Also catches the index one past the last photo, which is how paging forward comes to an end.
  if (index == kNotFound || index >= photos_.size()) return nullptr;
  return photos_[index];
}

// Makes a fresh page on each call and caches none, so two pages can show the same photo. A null
// photo gives a null page, which callers use to mean that there is nowhere to go.
std::shared_ptr<QKPhotoPreviewDetailViewController> QKPhotoPreviewViewController::makePage(const Photo& photo) {
  if (!photo) return nullptr;
  auto page = QKPhotoPreviewDetailViewController::initWithPhoto(photo);
  page->setDelegate(sharedAs<QKPhotoPreviewViewController>());
  return page;
}

// Supplies the previewer's end of the zoom. Null when the photo has neither a picture nor a
// placeholder, since there would be nothing to zoom.
std::shared_ptr<UIView> QKPhotoPreviewViewController::currentImageView() const {
  auto page = currentPage();
  auto photo = page ? page->photo() : nullptr;
  if (!photo || (!photo->hasImage() && !photo->placeholderImage())) return nullptr;
  return page->scalingImageView()->imageView();
}

void QKPhotoPreviewViewController::loadView() {
  // The closure ends up inside this controller's own view, so it must not hold the controller
  // strongly.
  std::weak_ptr<QKPhotoPreviewViewController> weak = sharedAs<QKPhotoPreviewViewController>();
  auto turn = [weak](UIPageViewControllerNavigationDirection direction) {
    if (auto self = weak.lock()) (void)self->pageViewController()->turnPage(direction);
  };
  setView(std::make_shared<WheelTurnedView>(UIScreen::mainScreen().bounds(), std::move(turn)));
}

// Builds the screen from back to front: the pager first, then the overlay, so that the bars lie
// above the pictures.
void QKPhotoPreviewViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::clearColor());
  auto& pages = pageViewController();
  pages->view()->addGestureRecognizer(panGestureReconizer());
  addChildViewController(pages);
  view()->addSubview(pages->view());
  // A default photo that is null or not in the list falls back to the first one. With an empty
  // list there is no page and no arrival, just the overlay.
  const Photo first = indexOfPhoto(defaultPhoto_) != kNotFound ? defaultPhoto_ : photoAtIndex(0);
  if (auto page = makePage(first)) {
    pages->setViewControllers({page}, UIPageViewControllerNavigationDirection::Forward, false);
    arriveAtPhoto(first);
  }
  view()->addSubview(overlayView());
  // Called directly so that the pager and overlay have their frames before the transition's image
  // view is looked up.
  viewDidLayoutSubviews();
  // Tests the member, since the accessor would create a transitioning object. This has to follow
  // arriveAtPhoto, where the delegate may have replaced referenceView_. Opening zooms from the
  // reference view to the picture; dismissal sets the two the other way round.
  if (transitioning_) {
    transitioning_->setStartingView(referenceView_);
    transitioning_->setEndingView(currentImageView());
  }
}

// The members are tested directly because a layout pass must not create the pager or the overlay.
void QKPhotoPreviewViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  const CGRect area = view()->bounds();
  if (pageViewController_) pageViewController_->view()->setFrame(area);
  if (overlayView_) overlayView_->setFrame(area);
}

void QKPhotoPreviewViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void QKPhotoPreviewViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  // False at first, so the overlay comes up when the previewer opens. After a dismissal attempt it
  // holds the earlier state, and an overlay the user had hidden stays hidden.
  if (!overlayWasHiddenBeforeTransition_) overlayView()->showWithStatusBar(true, true);
}

void QKPhotoPreviewViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  QKPhotoPreviewUtil::recoverStatusbarStatus();
}

// Wraps the previewer in its navigation container and presents from the navigation controller if
// there is one, else from the given controller.
void QKPhotoPreviewViewController::showFromViewController(const std::shared_ptr<UIViewController>& from) {
  if (!from) return;
  auto container = QKPhotoPreviewNavigationController::initWithRootPreviewViewController(
      sharedAs<QKPhotoPreviewViewController>());
  auto presenter = from->navigationController() ? std::static_pointer_cast<UIViewController>(from->navigationController())
                                                : from;
  presenter->presentViewController(container, true);
}

// Turns the request's files into photos, wires up the shared handler and presents the result. The
// preview mode decides which kind of photo source is made for each file.
void QKPhotoPreviewViewController::showPhotosWithPreviewRequest(const std::shared_ptr<QKPreviewRequest>& request,
                                                                const std::shared_ptr<UIViewController>& from) {
  if (!request) return;
  // Written back into the request, so the handler below receives the same one-element list.
  if (request->fileModels.empty()) request->fileModels = {request->fileModel};
  Photos photos;
  Photo first;
  for (const auto& file : request->fileModels) {
    // Skipped files make photo indices differ from file indices: for a text file followed by
    // images A and B, B is photo 1 but file 2.
    if (!file || !QKPreviewHelper::isOneTypeOfImageWithFileModel(file)) continue;
    std::shared_ptr<QKPhotoPreviewFileSource> photo;
    if (request->previewMode == QKPreviewRequest::kRevisionMode)
      photo = QKPreviewHistoryImageDataSource::imageFileModelWithFileModel(userContext(), file);
    else if (request->previewMode == QKPreviewRequest::kLocalFileMode)
      photo = QKPreviewOfflineImageDataSource::imageFileModelWithFileModel(file);
    else
      photo = QKPreviewImageDataSource::imageFileModelWithFileModel(userContext(), file);
    // The first match becomes the opening photo and takes the reference image as its default.
    // Without a match, first stays null and viewDidLoad opens photo 0.
    if (!first && request->fileModel && file->isEqualToFileModel(request->fileModel)) {
      first = photo;
      photo->setDefaultImage(request->defaultReferenceImage);
    }
    photos.push_back(photo);
  }
  initWithDefaultPhoto(first, photos);
  // The request, reference view and delegate must be set before presenting, because loading the
  // view calls arriveAtPhoto, which uses all three.
  setPreviewRequest(request);
  setReferenceViewForDefaultPhoto(request->defaultReferenceView);
  // The handler is one shared object, so each request overwrites the files and the block of the
  // one before. It gets the full file list, including files that are not images.
  auto handler = QKPreviewHandler::sharedInstance();
  handler->fileModels = request->fileModels;
  handler->imageModelIndexBlock = request->imageSlidingIndexBlock;
  setDelegate(handler);
  showFromViewController(from);
}

// The entry for closing without a drag. It marks the dismissal as non-interactive, then takes the
// same path as the pull.
void QKPhotoPreviewViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  transitioning()->setForcesNonInteractiveDismissal(true);
  _dismissViewControllerAnimated(animated, std::move(completion));
}

void QKPhotoPreviewViewController::_dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  // A menu this previewer presents (open in another app) goes alone.
  if (auto presented = presentedViewController(); presented && presented->presentingViewController().get() != nullptr &&
                                                  presented != navigationController()) {
    // If the presented controller hangs on this previewer, only that one is dismissed. The zoom
    // views, the overlay and the delegate are left as they are, because the previewer itself
    // stays.
    auto outer = navigationController();
    if (!outer || outer->presentedViewController() == presented) {
      UIViewController::dismissViewControllerAnimated(animated, std::move(completion));
      return;
    }
  }
  // The reverse of opening: from the picture now shown back to the view the delegate last named
  // for it.
  transitioning()->setStartingView(currentImageView());
  transitioning()->setEndingView(referenceView_);
  // Must be read before the next line hides the overlay, or it would be true every time.
  overlayWasHiddenBeforeTransition_ = overlayView()->isHidden();
  overlayView()->hideWithStatusBar(false, false);
  if (auto* d = delegate()) d->viewWillDismissAtPhotoPreviewViewController(*this);
  std::weak_ptr<QKPhotoPreviewViewController> weak = sharedAs<QKPhotoPreviewViewController>();
  UIViewController::dismissViewControllerAnimated(animated, [weak, completion = std::move(completion)] {
    if (auto self = weak.lock()) {
      // Still being in a window after the dismissal has ended means that it was cancelled. The
      // overlay then returns if it was visible before, and the delegate hears of a finished
      // dismissal only in the other case.
      if (self->isViewLoaded() && self->view()->window()) {
        // The pull was let go before the threshold.
        if (!self->overlayWasHiddenBeforeTransition_) self->overlayView()->showWithStatusBar(true, true);
      } else if (auto* d = self->delegate()) {
        d->viewDidDismissAtPhotoPreviewViewController(*self);
      }
    }
    // Runs after a cancelled dismissal as well, and even when the previewer no longer exists.
    if (completion) completion();
  });
}

// Repeats the arrival for the photo on screen, which refreshes the title, the bars and the
// reference view. The page itself is not rebuilt.
void QKPhotoPreviewViewController::reloadData() { arriveAtPhoto(currentDisplayPhoto()); }

void QKPhotoPreviewViewController::setCurrentPhoto(const Photo& photo, bool animated) {
  auto page = makePage(photo);
  if (!page) return;
  const auto shown = currentDisplayPhoto();
  // The second test matters because kNotFound is the largest value, so with no photo shown every
  // listed photo would seem to come earlier. Going from index 3 to index 1 runs in reverse.
  const bool reverse = indexOfPhoto(photo) < indexOfPhoto(shown) && indexOfPhoto(shown) != kNotFound;
  pageViewController()->setViewControllers(
      {page}, reverse ? UIPageViewControllerNavigationDirection::Reverse : UIPageViewControllerNavigationDirection::Forward,
      animated && photo != shown);
  // Done here directly, so the overlay is up to date without waiting for a page animation to
  // report its end.
  arriveAtPhoto(photo);
}

// The single place where a photo becomes the current one. Null is ignored, and repeated calls for
// one photo are harmless to the visited list, which takes it once.
void QKPhotoPreviewViewController::arriveAtPhoto(const Photo& photo) {
  if (!photo) return;
  if (std::find(imageLoadedPhotos_.begin(), imageLoadedPhotos_.end(), photo) == imageLoadedPhotos_.end())
    imageLoadedPhotos_.push_back(photo);
  const unsigned long index = indexOfPhoto(photo);
  auto& overlay = overlayView();
  // Titles count from one: index 2 among five photos reads "3 of 5". For a photo outside the list,
  // kNotFound + 1 wraps to 0.
  overlay->setTitile(std::to_string(index + 1) + " of " + std::to_string(photos_.size()));
  overlay->reloadDataWithPhoto(photo);
  // Comes after reloadDataWithPhoto, so that it acts on the bar already filled for this photo.
  if (previewRequest_ && previewRequest_->fromExchange) overlay->reloadUnablePhoto(photo);
  // The returned view makes a later dismissal zoom into the current photo's place. If the delegate
  // returns null, the previous reference view stays.
  if (auto* d = delegate())
    if (auto view = d->photoPreviewViewController(*this, photo, index)) referenceView_ = view;
}

std::shared_ptr<UIViewController> QKPhotoPreviewViewController::pageViewControllerViewControllerBeforeViewController(
    UIPageViewController&, const std::shared_ptr<UIViewController>& page) {
  auto container = std::dynamic_pointer_cast<QKPhotoPreviewerContainer>(page);
  const unsigned long index = indexOfPhoto(container ? container->photo() : nullptr);
  // Null tells the pager that there is no page on this side.
  if (index == 0 || index == kNotFound) return nullptr;
  return makePage(photoAtIndex(index - 1));
}

std::shared_ptr<UIViewController> QKPhotoPreviewViewController::pageViewControllerViewControllerAfterViewController(
    UIPageViewController&, const std::shared_ptr<UIViewController>& page) {
  auto container = std::dynamic_pointer_cast<QKPhotoPreviewerContainer>(page);
  const unsigned long index = indexOfPhoto(container ? container->photo() : nullptr);
  // Needed before the addition: kNotFound + 1 wraps to 0, so an unknown page would otherwise be
  // followed by the first photo.
  if (index == kNotFound) return nullptr;
  return makePage(photoAtIndex(index + 1));
}

void QKPhotoPreviewViewController::pageViewControllerWillTransitionToViewControllers(
    UIPageViewController&, const std::vector<std::shared_ptr<UIViewController>>& pending) {
  // makePage gives a page no size, so incoming ones are laid out for the current bounds, whose
  // sides applyDeviceOrientation may have swapped.
  const CGSize size = view()->bounds().size;
  for (const auto& controller : pending)
    if (auto page = std::dynamic_pointer_cast<QKPhotoPreviewDetailViewController>(controller)) page->relayoutWithSize(size);
  overlayView()->hideWithStatusBar(true, true);
}

void QKPhotoPreviewViewController::pageViewControllerDidFinishAnimating(
    UIPageViewController&, bool, const std::vector<std::shared_ptr<UIViewController>>&, bool completed) {
  // A swipe that falls back still shows the same photo, so there is no arrival to record.
  if (!completed) return;
  arriveAtPhoto(currentDisplayPhoto());
  overlayView()->showWithStatusBar(true, true);
}

void QKPhotoPreviewViewController::didCloseButtonTapedAtOverlayView(QKPhotoPreviewOverlayView&) {
  dismissViewControllerAnimated(true);
}

void QKPhotoPreviewViewController::overlayViewDidSelectedBottomBarItem(QKPhotoPreviewOverlayView& overlay,
                                                                       const std::shared_ptr<QKPhotoPreviewBottomItem>& item,
                                                                       unsigned long index) {
  auto photo = overlay.photo();
  // Either callback below may close the previewer and drop its last owner. This reference keeps
  // the object alive until both have returned.
  auto keep = sharedAs<QKPhotoPreviewViewController>();
  // The photo acts first, then the delegate is told. The delegate is called even if the overlay
  // has no photo, and then receives null.
  if (photo) photo->photoPreviewController(*this, item, static_cast<long>(index));
  if (auto* d = delegate()) d->photoPreviewViewController(*this, item, index, photo);
}

// Lets others follow the overlay without being its delegate. The notification carries no sender,
// just the two flags under "hidden" and "animated".
void QKPhotoPreviewViewController::postOverlayNotification(bool hidden, bool animated) {
  NSNotificationCenter::defaultCenter().postNotificationName(kOverlayWillHiddenNotification, nullptr,
                                                             {{"hidden", Value(hidden)}, {"animated", Value(animated)}});
}

void QKPhotoPreviewViewController::viewWillShownAtOverlayView(QKPhotoPreviewOverlayView&, bool animated) {
  postOverlayNotification(false, animated);
}

void QKPhotoPreviewViewController::viewWillHiddenAtOverlayView(QKPhotoPreviewOverlayView&, bool animated) {
  postOverlayNotification(true, animated);
}

void QKPhotoPreviewViewController::detailViewController(QKPhotoPreviewDetailViewController&, UITapGestureRecognizer&) {
  overlayView()->trigger();
}

void QKPhotoPreviewViewController::detailViewController(QKPhotoPreviewDetailViewController&, const Photo& photo) {
  // The index is kNotFound when the photo is no longer in the list.
  if (auto* d = delegate()) d->photoPreviewViewControllerDidImageLoadedForPhoto(*this, photo, indexOfPhoto(photo));
}

void QKPhotoPreviewViewController::requestReloadBottomBarWithPreviewPhoto(const Photo& photo) {
  // Photos on neighbouring pages can ask too, and they must not overwrite the bar of the one on
  // screen.
  if (!photo || photo != currentDisplayPhoto()) return;
  overlayView()->reloadDataWithPhoto(photo);
}

bool QKPhotoPreviewViewController::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  if (&recognizer != pan_.get()) return true;
  const CGPoint moved = pan_->translationInView(nullptr);
  // A first movement of (10, -30) starts the pull, while (30, 10) is left to the pager. An exact
  // diagonal does not start it.
  return std::fabs(moved.y) > std::fabs(moved.x);
}

// Beginning a drag starts the dismissal, and every later state is passed on to the transitioning
// object, which moves the pager's view.
void QKPhotoPreviewViewController::handlePanGestureRecognizer(UIPanGestureRecognizer& pan) {
  if (pan.state() == UIGestureRecognizerState::Began) {
    // Has to be cleared before the dismissal starts, so that this one may run interactively.
    transitioning()->setForcesNonInteractiveDismissal(false);
    _dismissViewControllerAnimated(true, nullptr);
    return;
  }
  // Set again as soon as the drag is under way, so that the flag does not linger for a later
  // dismissal.
  transitioning()->setForcesNonInteractiveDismissal(true);
  const CGRect area = view()->bounds();
  // The anchor is the centre of the screen area, where the pager's view rests; the pull is
  // measured from there.
  transitioning()->didPanWithPanGestureRecognizer(pan, pageViewController()->view(), {area.midX(), area.midY()});
}

void QKPhotoPreviewViewController::applyDeviceOrientation(UIDeviceOrientation orientation, bool) {
  // Lying flat says nothing about which way is up, so the last orientation is kept.
  if (orientation == UIDeviceOrientation::FaceUp || orientation == UIDeviceOrientation::FaceDown) return;
  if (!isViewLoaded()) return;
  // The frame is the box around the turned view, so it keeps its portrait sides after a rotation.
  // The bounds would already be swapped and would be swapped back on the next turn.
  double width = view()->frame().width(), height = view()->frame().height();
  double angle = 0;
  if (orientation == UIDeviceOrientation::LandscapeLeft) angle = std::numbers::pi / 2;
  if (orientation == UIDeviceOrientation::LandscapeRight) angle = -std::numbers::pi / 2;
  // On a 375 by 667 screen a landscape turn gives bounds of 667 by 375, which cover the same area
  // once rotated by a quarter. Orientations other than the two landscape ones end at angle 0 with
  // the sides unswapped.
  if (angle != 0) std::swap(width, height);
  auto self = sharedAs<QKPhotoPreviewViewController>();
  UIView::animateWithDuration(0.3, [self, width, height, angle, orientation] {
    self->view()->setBounds({0, 0, width, height});
    // A plain rotation matrix about the centre: a quarter turn gives (0, 1, -1, 0).
    self->view()->setTransform({std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0});
    // Pages and overlay are laid out inside the same animation, so they turn together with the
    // view.
    for (const auto& controller : self->pageViewController()->viewControllers())
      if (auto page = std::dynamic_pointer_cast<QKPhotoPreviewDetailViewController>(controller))
        page->relayoutWithSize({width, height});
    self->overlayView()->relayoutWithSize({width, height}, orientation);
  });
}
