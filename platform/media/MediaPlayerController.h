#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"
#include "platform/media/MediaPlaybackManager.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIView.h"

namespace platform {

class MediaPlayerController;
class UIScrollView;
class KeyValueObserver;

enum class MediaGestureType : unsigned long { Unknown = 0, SingleTap = 1, DoubleTap = 2, Pan = 3, Pinch = 4 };
enum class MediaPanDirection : unsigned long { Unknown = 0, Vertical = 1, Horizontal = 2 };
enum class MediaPanLocation : unsigned long { Unknown = 0, Left = 1, Right = 2 };
enum class MediaFullScreenMode : unsigned long { Automatic = 0, Landscape = 1, Portrait = 2 };

// Whether the player is in full screen, and how it gets there.
class MediaOrientationObserver : public Object {
  QK_OBJECT(MediaOrientationObserver)

 public:
  MediaFullScreenMode fullScreenMode() const { return fullScreenMode_; }
  void setFullScreenMode(MediaFullScreenMode mode) { fullScreenMode_ = mode; }
  bool isFullScreen() const { return fullScreen_; }
  void setFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }

 private:
  MediaFullScreenMode fullScreenMode_ = MediaFullScreenMode::Landscape;
  bool fullScreen_ = false;
};

// What a control view answers: every player event and every gesture on the
// player. The defaults do nothing; a gesture is let through by default.
class MediaPlayerControlView {
 public:
  virtual ~MediaPlayerControlView() = default;
  // Held weakly by the control view.
  virtual void setPlayer(const std::shared_ptr<MediaPlayerController>&) {}

  virtual bool gestureTriggerCondition(MediaGestureType, const CGPoint& /*inControlView*/) { return true; }
  virtual void gestureSingleTapped() {}
  virtual void gestureDoubleTapped() {}
  virtual void gestureBeganPan(MediaPanDirection, MediaPanLocation) {}
  virtual void gestureChangedPan(MediaPanDirection, MediaPanLocation, const CGPoint& /*velocity*/) {}
  virtual void gestureEndedPan(MediaPanDirection, MediaPanLocation) {}
  virtual void gesturePinched(CGFloat /*scale*/) {}

  virtual void videoPlayerPrepareToPlay() {}
  virtual void videoPlayerPlayStateChanged(MediaPlaybackState) {}
  virtual void videoPlayerLoadStateChanged(MediaLoadState) {}
  virtual void videoPlayerCurrentTime(double /*current*/, double /*total*/) {}
  virtual void videoPlayerBufferTime(double /*buffered*/) {}
  virtual void videoPlayerOrientationWillChange(const MediaOrientationObserver&) {}
  virtual void videoPlayerOrientationDidChange(const MediaOrientationObserver&) {}
  virtual void lockedVideoPlayer(bool /*locked*/) {}
  // Playing inside a list: the player came into or went out of view as
  // the list scrolled.
  virtual void playerDidAppearInScrollView() {}
  virtual void playerDidDisappearInScrollView() {}
};

// The player: a playback manager shown in a container view with a control
// view over it, the taps, pans and pinches on it, full screen (the window
// turns to the screen's landscape size and back), following the device as
// it turns, the screen lock, volume and brightness. Main thread only.
class MediaPlayerController : public Object {
  QK_OBJECT(MediaPlayerController)

 public:
  static std::shared_ptr<MediaPlayerController> playerWithPlayerManager(
      std::shared_ptr<MediaPlaybackManager> manager, std::shared_ptr<UIView> containerView);
  MediaPlayerController(std::shared_ptr<MediaPlaybackManager> manager, std::shared_ptr<UIView> containerView);
  ~MediaPlayerController() override;

  const std::shared_ptr<MediaPlaybackManager>& currentPlayerManager() const { return manager_; }
  const std::shared_ptr<UIView>& containerView() const { return containerView_; }

  // A UIView that implements MediaPlayerControlView.
  const std::shared_ptr<UIView>& controlView() const { return controlView_; }
  void setControlView(std::shared_ptr<UIView> controlView);

  const std::shared_ptr<NSURL>& assetURL() const { return manager_->assetURL(); }
  void setAssetURL(std::shared_ptr<NSURL> url);

  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  std::function<void(MediaPlayerController&, bool isFullScreen)> orientationWillChange;
  std::function<void(MediaPlayerController&, bool isFullScreen)> orientationDidChange;

  // YES pauses what plays and stops following rotation; NO resumes what it
  // paused and follows rotation again.
  bool isViewControllerDisappear() const { return viewControllerDisappear_; }
  void setViewControllerDisappear(bool disappear);
  // The player turns its own view with the device, so the screen under it
  // keeps its orientation: NO.
  bool shouldAutorotate() const { return false; }
  // Whether a turn of the device now moves the player in or out of full
  // screen: rotation allowed, the screen not locked, its screen visible.
  bool isFollowingDeviceOrientation() const;
  static constexpr const char* kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
  // The device turned (the notification above): in the
  // landscape full-screen mode, landscape enters full screen and portrait
  // leaves it; face up or down and upside down change nothing.
  void deviceOrientationDidChange(UIDeviceOrientation orientation);

  MediaOrientationObserver& orientationObserver() { return *observer_; }
  bool isFullScreen() const { return observer_->isFullScreen(); }
  void enterFullScreen(bool fullScreen, bool animated);
  bool isLockedScreen() const { return lockedScreen_; }
  void setLockedScreen(bool locked);
  bool allowOrentitaionRotation() const { return allowRotation_; }
  void setAllowOrentitaionRotation(bool allow) { allowRotation_ = allow; }
  bool pauseWhenAppResignActive() const { return pauseWhenResignActive_; }
  void setPauseWhenAppResignActive(bool pause) { pauseWhenResignActive_ = pause; }
  // No small floating view here.
  bool isSmallFloatViewShow() const { return false; }
  // Playing inside a list: the scroll view that holds the container (held
  // weakly; none otherwise). As it scrolls, the control view hears when the
  // container comes into view and when it has gone out of it entirely; a
  // player that stops while not visible stops its playback then.
  std::shared_ptr<UIScrollView> scrollView() const { return scrollView_.lock(); }
  void setScrollView(const std::shared_ptr<UIScrollView>& scrollView);
  bool stopWhileNotVisible() const { return stopWhileNotVisible_; }
  void setStopWhileNotVisible(bool stop) { stopWhileNotVisible_ = stop; }
  // Whether some of the container lies in the scroll view's visible part
  // (always without a scroll view).
  bool isVisibleInScrollView() const;
  // The list scrolled (its scroll view reports every move).
  void scrollViewDidScroll();

  double currentTime() const { return manager_->currentTime(); }
  double totalTime() const { return manager_->totalTime(); }
  double bufferTime() const { return manager_->bufferTime(); }
  // Played and buffered fractions, 0 to 1.
  float progress() const;
  float bufferProgress() const;
  void seekToTime(double seconds, std::function<void(bool finished)> completion);

  float volume() const { return manager_->volume(); }
  void setVolume(float volume) { manager_->setVolume(volume); }
  float brightness() const { return manager_->brightness(); }
  void setBrightness(float brightness) { manager_->setBrightness(brightness); }

  void stop();

  // The gestures as the recognisers report them (tests drive them too).
  void handleSingleTap(const CGPoint& inContainer);
  void handleDoubleTap(const CGPoint& inContainer);
  void handlePan(UIGestureRecognizerState state, const CGPoint& inContainer, const CGPoint& velocity);
  void handlePinch(CGFloat scale);

 private:
  MediaPlayerControlView* control() const;
  void layOut();
  void installGestures();

  std::shared_ptr<MediaPlaybackManager> manager_;
  std::shared_ptr<UIView> containerView_;
  std::shared_ptr<UIView> controlView_;
  std::shared_ptr<MediaOrientationObserver> observer_;
  bool statusBarHidden_ = false;
  bool viewControllerDisappear_ = false;
  bool pausedByDisappear_ = false;
  bool lockedScreen_ = false;
  bool allowRotation_ = true;
  bool pauseWhenResignActive_ = true;
  MediaPanDirection panDirection_ = MediaPanDirection::Unknown;
  MediaPanLocation panLocation_ = MediaPanLocation::Unknown;
  // Where the container was before full screen, to go back.
  std::weak_ptr<UIView> homeSuperview_;
  CGRect homeFrame_;
  CGRect windowFrameBefore_;
  std::shared_ptr<KeyValueObserver> frameObserver_;
  std::weak_ptr<UIScrollView> scrollView_;
  std::shared_ptr<KeyValueObserver> scrollObserver_;
  bool stopWhileNotVisible_ = false;
  bool visibleInScrollView_ = true;
};

}  // namespace platform
