/*
 * Ties a playback manager, a container view and an optional control view into one player. Input
 * arrives through gesture recognizers, manager callbacks, frame observers and the device
 * orientation notification; each is reduced to a call on the control view, a layout pass or a
 * change of full screen. The full-screen flag lives in the orientation observer and steers both
 * rotation and scroll handling. Build the player through the factory, since the hookups need a
 * shared pointer to the finished object, and set the control view and scroll view afterwards.
 */
#include "platform/media/MediaPlayerController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/KeyValueObserving.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

namespace platform {

QK_CLASS(MediaOrientationObserver, Object);
QK_CLASS(MediaPlayerController, Object);

namespace {

// Lays the picture and the control view over the container whenever its
// size changes.
class ContainerFrameObserver : public KeyValueObserver {
 public:
  explicit ContainerFrameObserver(std::function<void()> changed) : changed_(std::move(changed)) {}
  // Ignores which key changed and its new value; the callback reads the current geometry itself.
  // That lets the same class watch the container for layout and the scroll view for scrolling.
  void observeValueForKeyPath(const std::string&, Object&, const KeyValueChange&, void*) override {
    if (changed_) changed_();
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

// Two steps, because the handlers capture a weak pointer to the controller and no shared pointer
// exists until make_shared has returned. A controller constructed directly shows the picture but
// has no gestures, no rotation and no forwarded playback events.
std::shared_ptr<MediaPlayerController> MediaPlayerController::playerWithPlayerManager(
    std::shared_ptr<MediaPlaybackManager> manager, std::shared_ptr<UIView> containerView) {
  auto player = std::make_shared<MediaPlayerController>(std::move(manager), std::move(containerView));
  player->installGestures();
  return player;
}

// A null manager or container is replaced by a fresh one, so both members are non-null from here
// on and the other methods use them without checking. The body must use the members, as the
// parameters have been moved from.
MediaPlayerController::MediaPlayerController(std::shared_ptr<MediaPlaybackManager> manager,
                                             std::shared_ptr<UIView> containerView)
    : manager_(manager ? std::move(manager) : std::make_shared<MediaPlaybackManager>()),
      containerView_(containerView ? std::move(containerView) : std::make_shared<UIView>()),
      observer_(std::make_shared<MediaOrientationObserver>()) {
  // Index 0 keeps the picture beneath the control view, which is added on top later.
  containerView_->insertSubview(manager_->view(), 0);
}

// The manager is shared and may outlive the controller, so its callbacks are cleared before it is
// stopped and no state change from that stop is forwarded. Anyone still holding the manager finds
// it stopped.
MediaPlayerController::~MediaPlayerController() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
  if (auto scroll = scrollView_.lock(); scroll && scrollObserver_) removeObserver(*scroll, *scrollObserver_, "frame");
  manager_->playerPlayStateChanged = nullptr;
  manager_->playerLoadStateChanged = nullptr;
  manager_->playerPlayTimeChanged = nullptr;
  manager_->playerBufferTimeChanged = nullptr;
  manager_->playerPrepareToPlay = nullptr;
  manager_->stop();
}

void MediaPlayerController::installGestures() {
  // Handlers hold the controller weakly and lock it for the length of a call. A strong capture
  // would make a cycle, since the controller owns the manager and the manager stores these
  // handlers, and the destructor would then not run.
  std::weak_ptr<MediaPlayerController> weak = sharedAs<MediaPlayerController>();
  auto single = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& g) {
    auto self = weak.lock();
    if (self && g.state() == UIGestureRecognizerState::Ended) self->handleSingleTap(g.locationInView(self->containerView_.get()));
  });
  auto twice = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& g) {
    auto self = weak.lock();
    if (self && g.state() == UIGestureRecognizerState::Ended) self->handleDoubleTap(g.locationInView(self->containerView_.get()));
  });
  twice->setNumberOfTapsRequired(2);
  auto pan = std::make_shared<UIPanGestureRecognizer>([weak](UIGestureRecognizer& g) {
    auto self = weak.lock();
    if (!self) return;
    // The cast holds because this handler is given to a pan recognizer and to no other kind.
    auto& recognizer = static_cast<UIPanGestureRecognizer&>(g);
    self->handlePan(g.state(), g.locationInView(self->containerView_.get()),
                    recognizer.velocityInView(self->containerView_.get()));
  });
  // The pinch decides at its end: out fills the screen, in fits the picture.
  auto pinch = std::make_shared<UIPinchGestureRecognizer>([weak](UIGestureRecognizer& g) {
    auto self = weak.lock();
    if (self && g.state() == UIGestureRecognizerState::Ended) {
      self->handlePinch(static_cast<UIPinchGestureRecognizer&>(g).scale());
    }
  });
  containerView_->addGestureRecognizer(single);
  containerView_->addGestureRecognizer(twice);
  containerView_->addGestureRecognizer(pan);
  containerView_->addGestureRecognizer(pinch);

  auto frameObserver = std::make_shared<ContainerFrameObserver>([weak] {
    if (auto self = weak.lock()) self->layOut();
  });
  addObserver(*containerView_, frameObserver, "frame", KeyValueObservingOptions::New);
  // The observer lives as long as the controller.
  frameObserver_ = frameObserver;

  // Registered under this, the same key the destructor passes to removeObserver. The handler asks
  // the device for its orientation, so the device must already hold the new value when the
  // notification is delivered.
  NSNotificationCenter::defaultCenter().addObserver(this, kDeviceOrientationDidChangeNotification,
                                                    [weak](const NSNotification&) {
                                                      if (auto self = weak.lock()) {
                                                        self->deviceOrientationDidChange(
                                                            UIDevice::currentDevice().orientation());
                                                      }
                                                    });

  // These handlers look up the control view at each event instead of capturing it, so a control
  // view set or swapped later gets the events without another hookup. Assigning here replaces
  // handlers set on the manager earlier.
  manager_->playerPrepareToPlay = [weak](MediaPlaybackManager&) {
    auto self = weak.lock();
    if (self && self->control()) self->control()->videoPlayerPrepareToPlay();
  };
  manager_->playerPlayStateChanged = [weak](MediaPlaybackManager&, MediaPlaybackState state) {
    auto self = weak.lock();
    if (self && self->control()) self->control()->videoPlayerPlayStateChanged(state);
  };
  manager_->playerLoadStateChanged = [weak](MediaPlaybackManager&, MediaLoadState state) {
    auto self = weak.lock();
    if (self && self->control()) self->control()->videoPlayerLoadStateChanged(state);
  };
  manager_->playerPlayTimeChanged = [weak](MediaPlaybackManager&, double current, double total) {
    auto self = weak.lock();
    if (self && self->control()) self->control()->videoPlayerCurrentTime(current, total);
  };
  manager_->playerBufferTimeChanged = [weak](MediaPlaybackManager&, double buffered) {
    auto self = weak.lock();
    if (self && self->control()) self->control()->videoPlayerBufferTime(buffered);
  };
}

// Casts sideways from UIView to the control interface. The result is null both when no control
// view is set and when the view does not implement the interface, so callers test it before use.
MediaPlayerControlView* MediaPlayerController::control() const {
  return dynamic_cast<MediaPlayerControlView*>(controlView_.get());
}

// The old view leaves the container first, so two control views are not stacked. Null just removes
// the current one. A plain UIView is accepted and laid out but hears no events.
void MediaPlayerController::setControlView(std::shared_ptr<UIView> controlView) {
  if (controlView_) controlView_->removeFromSuperview();
  controlView_ = std::move(controlView);
  if (!controlView_) return;
  containerView_->addSubview(controlView_);
  layOut();
  // Comes last, so the control view is already in the container and sized when it receives the
  // player.
  if (auto* view = control()) view->setPlayer(sharedAs<MediaPlayerController>());
}

// Uses the container's bounds, not its frame, because the children are placed in the container's
// own coordinates; a container at y 100 still gets children at y 0.
void MediaPlayerController::layOut() {
  const CGRect bounds = containerView_->bounds();
  // Must be worked out before setFrame, which would make the sizes equal. A move without a size
  // change skips the redraw.
  const bool resized = manager_->view()->bounds().size.width != bounds.size.width ||
                       manager_->view()->bounds().size.height != bounds.size.height;
  manager_->view()->setFrame(bounds);
  if (resized) manager_->redraw();
  if (controlView_) {
    controlView_->setFrame(bounds);
    controlView_->layoutIfNeeded();
  }
}

void MediaPlayerController::setAssetURL(std::shared_ptr<NSURL> url) { manager_->setAssetURL(std::move(url)); }

// Remembers whether this call did the pausing, so a player the user had already paused is not
// started on return. A repeated true leaves the flag alone, and the later false still resumes.
void MediaPlayerController::setViewControllerDisappear(bool disappear) {
  viewControllerDisappear_ = disappear;
  if (disappear) {
    if (manager_->isPlaying()) {
      pausedByDisappear_ = true;
      manager_->pause();
    }
  } else if (pausedByDisappear_) {
    pausedByDisappear_ = false;
    manager_->play();
  }
}

// The second argument is unused, so the switch happens at once whatever is passed. The order
// matters: flag, will-change calls, move, layout, did-change calls.
void MediaPlayerController::enterFullScreen(bool fullScreen, bool) {
  // Besides avoiding duplicate events, this protects the saved home: entering twice would record
  // the window as the place to return to.
  if (fullScreen == observer_->isFullScreen()) return;
  // Set before the will-change calls, so listeners reading the observer see the state being
  // entered, not the one being left.
  observer_->setFullScreen(fullScreen);
  if (auto* view = control()) view->videoPlayerOrientationWillChange(*observer_);
  if (orientationWillChange) orientationWillChange(*this, fullScreen);
  auto window = UIApplication::sharedApplication().keyWindow();
  if (fullScreen) {
    // Parent and frame are recorded before the container moves to the window, which changes both.
    homeSuperview_ = containerView_->superview();
    homeFrame_ = containerView_->frame();
    if (window && observer_->fullScreenMode() != MediaFullScreenMode::Portrait) {
      // The device turns: the screen and the window take its landscape size.
      windowFrameBefore_ = window->frame();
      // A copy taken before setBounds, so screen and window get the same swapped size: 375 by 667
      // becomes 667 by 375. Portrait full screen skips the swap and fills the window as it stands.
      const CGRect screen = UIScreen::mainScreen().bounds();
      UIScreen::mainScreen().setBounds({0, 0, screen.size.height, screen.size.width});
      window->setFrame({0, 0, screen.size.height, screen.size.width});
    }
    if (window) {
      window->addSubview(containerView_);
      containerView_->setFrame(window->bounds());
    }
  } else {
    if (window && observer_->fullScreenMode() != MediaFullScreenMode::Portrait) {
      // Swapping again undoes the turn, 667 by 375 back to 375 by 667, while the window returns to
      // its recorded frame, which need not match the screen.
      const CGRect screen = UIScreen::mainScreen().bounds();
      UIScreen::mainScreen().setBounds({0, 0, screen.size.height, screen.size.width});
      window->setFrame(windowFrameBefore_);
    }
    if (auto home = homeSuperview_.lock()) {
      home->insertSubview(containerView_, 1);
      containerView_->setFrame(homeFrame_);
    }
    // Runs the window's layout now, so the views around the container have their sizes for the
    // restored window before the did-change calls.
    if (window) {
      window->setNeedsLayout();
      window->layoutIfNeeded();
    }
  }
  layOut();
  if (auto* view = control()) view->videoPlayerOrientationDidChange(*observer_);
  if (orientationDidChange) orientationDidChange(*this, fullScreen);
}

// Detaches from the previous scroll view before attaching to the new one; null only detaches and
// counts the player as visible.
void MediaPlayerController::setScrollView(const std::shared_ptr<UIScrollView>& scrollView) {
  if (auto old = scrollView_.lock(); old && scrollObserver_) removeObserver(*old, *scrollObserver_, "frame");
  scrollView_ = scrollView;
  scrollObserver_.reset();
  visibleInScrollView_ = true;
  if (!scrollView) return;
  std::weak_ptr<MediaPlayerController> weak = sharedAs<MediaPlayerController>();
  // A scroll moves the scroll view's bounds, which it announces as its frame.
  scrollObserver_ = std::make_shared<ContainerFrameObserver>([weak] {
    if (auto self = weak.lock()) self->scrollViewDidScroll();
  });
  addObserver(*scrollView, scrollObserver_, "frame", KeyValueObservingOptions::New);
  // Records the starting visibility without telling the control view, so the first report is a
  // real change. The container should already be in place inside the scroll view.
  visibleInScrollView_ = isVisibleInScrollView();
}

// The comparisons are strict, so touching edges do not count. A container from y 400 to 611 is
// visible at offset 610, where one point shows, and not at 611.
bool MediaPlayerController::isVisibleInScrollView() const {
  auto scroll = scrollView_.lock();
  if (!scroll) return true;
  const CGRect inList = containerView_->convertRectToView(containerView_->bounds(), scroll.get());
  const CGRect shown = scroll->bounds();
  return inList.minX() < shown.maxX() && inList.maxX() > shown.minX() && inList.minY() < shown.maxY() &&
         inList.maxY() > shown.minY();
}

void MediaPlayerController::scrollViewDidScroll() {
  // In full screen the container has left the list.
  if (observer_->isFullScreen()) return;
  const bool visible = isVisibleInScrollView();
  // Scrolling reports many moves; only a crossing between visible and not visible goes further.
  if (visible == visibleInScrollView_) return;
  visibleInScrollView_ = visible;
  // Playback stops before the control view hears of the disappearance. Coming back into view does
  // not restart it.
  if (!visible && stopWhileNotVisible_) manager_->stop();
  auto* view = control();
  if (!view) return;
  if (visible) {
    view->playerDidAppearInScrollView();
  } else {
    view->playerDidDisappearInScrollView();
  }
}

bool MediaPlayerController::isFollowingDeviceOrientation() const {
  return allowRotation_ && !lockedScreen_ && !viewControllerDisappear_;
}

// Only the landscape mode follows the device. Turning from one landscape side to the other asks
// for full screen again, which enterFullScreen ignores.
void MediaPlayerController::deviceOrientationDidChange(UIDeviceOrientation orientation) {
  if (!isFollowingDeviceOrientation() || observer_->fullScreenMode() != MediaFullScreenMode::Landscape) return;
  switch (orientation) {
    case UIDeviceOrientation::LandscapeLeft:
    case UIDeviceOrientation::LandscapeRight:
      enterFullScreen(true, true);
      break;
    case UIDeviceOrientation::Portrait:
      enterFullScreen(false, true);
      break;
    default:
      break;
  }
}

// The lock holds back device rotation, pans and pinches. It does not block a direct
// enterFullScreen call, and taps still reach the control view.
void MediaPlayerController::setLockedScreen(bool locked) {
  lockedScreen_ = locked;
  if (auto* view = control()) view->lockedVideoPlayer(locked);
}

// 30 of 120 seconds gives 0.25. A total of zero or less, which would make the division
// meaningless, gives 0, and a time past the end is held at 1.
float MediaPlayerController::progress() const {
  const double total = manager_->totalTime();
  if (total <= 0) return 0;
  return static_cast<float>(std::clamp(manager_->currentTime() / total, 0.0, 1.0));
}

float MediaPlayerController::bufferProgress() const {
  const double total = manager_->totalTime();
  if (total <= 0) return 0;
  return static_cast<float>(std::clamp(manager_->bufferTime() / total, 0.0, 1.0));
}

void MediaPlayerController::seekToTime(double seconds, std::function<void(bool)> completion) {
  manager_->seekToTime(seconds, std::move(completion));
}

// Leaves full screen first, so the container is put back in its former parent and the window
// regains its frame.
void MediaPlayerController::stop() {
  if (observer_->isFullScreen()) enterFullScreen(false, false);
  manager_->stop();
}

// The point arrives in container coordinates and is converted for the control view, which may
// refuse the gesture. The lock is not checked here.
void MediaPlayerController::handleSingleTap(const CGPoint& point) {
  auto* view = control();
  if (!view || !view->gestureTriggerCondition(MediaGestureType::SingleTap, containerView_->convertPointToView(point, controlView_.get()))) return;
  view->gestureSingleTapped();
}

void MediaPlayerController::handleDoubleTap(const CGPoint& point) {
  auto* view = control();
  if (!view || !view->gestureTriggerCondition(MediaGestureType::DoubleTap, containerView_->convertPointToView(point, controlView_.get()))) return;
  view->gestureDoubleTapped();
}

// Direction and side are decided once at the start and kept until the end, so a drag that bends or
// crosses the middle stays the same gesture. An Unknown direction marks a refused pan, whose later
// states are dropped.
void MediaPlayerController::handlePan(UIGestureRecognizerState state, const CGPoint& point, const CGPoint& velocity) {
  auto* view = control();
  if (!view) return;
  switch (state) {
    case UIGestureRecognizerState::Began: {
      if (lockedScreen_ ||
          !view->gestureTriggerCondition(MediaGestureType::Pan, containerView_->convertPointToView(point, controlView_.get()))) {
        panDirection_ = MediaPanDirection::Unknown;
        return;
      }
      // The larger speed wins whatever its sign, and a tie is horizontal: (30, -200) is vertical,
      // (50, -50) horizontal.
      panDirection_ = std::fabs(velocity.x) >= std::fabs(velocity.y) ? MediaPanDirection::Horizontal
                                                                       : MediaPanDirection::Vertical;
      // Exactly the middle counts as left: in a 375 wide container 187.5 is left and 188 is right.
      panLocation_ = point.x > containerView_->bounds().size.width / 2 ? MediaPanLocation::Right
                                                                         : MediaPanLocation::Left;
      view->gestureBeganPan(panDirection_, panLocation_);
      break;
    }
    case UIGestureRecognizerState::Changed:
      if (panDirection_ != MediaPanDirection::Unknown) view->gestureChangedPan(panDirection_, panLocation_, velocity);
      break;
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled:
      if (panDirection_ != MediaPanDirection::Unknown) view->gestureEndedPan(panDirection_, panLocation_);
      // Reset after the end is reported, so stray later changes are ignored until another pan
      // begins.
      panDirection_ = MediaPanDirection::Unknown;
      break;
    default:
      break;
  }
}

// The condition gets a zero point, as no location is passed along for a pinch; a control view
// should not judge a pinch by position.
void MediaPlayerController::handlePinch(CGFloat scale) {
  auto* view = control();
  if (!view || lockedScreen_ || !view->gestureTriggerCondition(MediaGestureType::Pinch, {})) return;
  view->gesturePinched(scale);
}

}  // namespace platform
