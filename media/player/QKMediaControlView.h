/*
 * Declares the view that sits between a MediaPlayerController and the three layers it picks from.
 * The player calls in through the gesture and videoPlayer overrides, and the user's taps on back
 * and more leave through std::function blocks set by the screen that owns the view. The same
 * screen owns the player and passes this view to it with setControlView, while the view itself
 * holds the player only weakly. The control type and full screen together decide what a gesture
 * does and which indicators appear.
 */
#pragma once

#include <functional>
#include <memory>

#include "media/player/QKAudioControlView.h"
#include "media/player/QKVideoLandScapeControlView.h"
#include "media/player/QKVideoPortraitControlView.h"
#include "platform/media/MediaPlayerController.h"
#include "platform/media/MediaSliderView.h"
#include "platform/media/MediaVolumeBrightnessView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

// The player's control view: one of the three layers (by the control type
// and full screen), the spinner, "Reload" after a failure, the fast-seek
// view of a pan, the volume and brightness indicator and the thin progress
// line while the layer is hidden. The shown layer fades out 2.5 s after it
// appeared. Main thread only.
class QKMediaControlView : public platform::UIView, public platform::MediaPlayerControlView {
  QK_OBJECT(QKMediaControlView)

 public:
  // The notification carries the new volume as a number under kAudioVolumeParameter. In full
  // screen a posted 0.3 appears as progress 0.3 on the indicator; out of full screen the same post
  // leaves the indicator hidden.
  static constexpr const char* kSystemVolumeDidChangeNotification = "AVSystemController_SystemVolumeDidChangeNotification";
  static constexpr const char* kAudioVolumeParameter = "AVSystemController_AudioVolumeNotificationParameter";
  static constexpr double kAutoFadeOutSeconds = 2.5;

  // The constructor is private, so an instance comes from here and is held by a shared_ptr from
  // the start.
  static std::shared_ptr<QKMediaControlView> make();
  ~QKMediaControlView() override;

  // Null when no player was set or when it has gone. The returned pointer keeps the player alive
  // for as long as the caller holds it.
  std::shared_ptr<platform::MediaPlayerController> player() const { return player_.lock(); }
  void setPlayer(const std::shared_ptr<platform::MediaPlayerController>& player) override;
  long controlType() const { return controlType_; }
  // The screen passes 0 for a sound and 1 for a video. With 0 a vertical pan on the left half sets
  // the volume instead of the brightness, and double taps and pinches do nothing.
  void setControlType(long type);
  void reset();
  // The screen calls this after setControlType and before it hands the media's URL to the player.
  void showTitle(const std::string& title, platform::MediaFullScreenMode mode);

  // The screen owns this view, so the blocks it stores here must capture it weakly, or the two
  // would keep each other alive.
  std::function<void()> backButtonTaped;
  std::function<void()> moreButtonTaped;
  // Gets the observer before a turn; the screen uses it to dismiss its open sheet when the
  // observer reports full screen.
  std::function<void(const platform::MediaOrientationObserver&)> orientationWillChangeBlock;
  bool fastViewAnimated() const { return fastViewAnimated_; }
  void setFastViewAnimated(bool animated) { fastViewAnimated_ = animated; }
  bool controlViewAppeared() const { return controlViewAppeared_; }
  // A pan made while the player sits in a scroll view leaves this unchanged, since such a pan
  // belongs to the list.
  double sumTime() const { return sumTime_; }

  const std::shared_ptr<QKVideoPortraitControlView>& portraitControlView() const { return portrait_; }
  const std::shared_ptr<QKVideoLandScapeControlView>& landScapeControlView() const { return landscape_; }
  const std::shared_ptr<QKAudioControlView>& audioControlView() const { return audio_; }
  const std::shared_ptr<platform::MediaLoadingView>& activity() const { return activity_; }
  const std::shared_ptr<platform::UIButton>& failButton() const { return failButton_; }
  const std::shared_ptr<platform::UIView>& fastView() const { return fastView_; }
  const std::shared_ptr<platform::UIImageView>& fastImageView() const { return fastImageView_; }
  const std::shared_ptr<platform::UILabel>& fastTimeLabel() const { return fastTimeLabel_; }
  const std::shared_ptr<platform::MediaSliderView>& fastProgressView() const { return fastProgressView_; }
  const std::shared_ptr<platform::MediaSliderView>& bottomPgrogress() const { return bottomPgrogress_; }
  const std::shared_ptr<platform::MediaVolumeBrightnessView>& volumeBrightnessView() const { return volumeBrightnessView_; }

  void _autoFadeOutControlView();
  void _cancelAutoFadeOutControlView();
  void _showControlViewWithAnimated(bool animated);
  void _hideControlViewWithAnimated(bool animated);
  void _sliderValueChangingValue(double value, bool isForward);
  void _hideFastView();
  void volumeChanged(float volume);
  void failButtonTaped();
  void _handleBackButtonTaped();
  void _handleMoreButtonTaped();

  // The package's calls.
  bool gestureTriggerCondition(platform::MediaGestureType type, const platform::CGPoint& point) override;
  void gestureSingleTapped() override;
  void gestureDoubleTapped() override;
  void gestureBeganPan(platform::MediaPanDirection direction, platform::MediaPanLocation location) override;
  // A vertical pan works from the velocity: 1000 downward takes a volume of 0.5 to 0.4, or a
  // brightness of 1.0 to 0.9.
  void gestureChangedPan(platform::MediaPanDirection direction, platform::MediaPanLocation location,
                         const platform::CGPoint& velocity) override;
  void gestureEndedPan(platform::MediaPanDirection direction, platform::MediaPanLocation location) override;
  // On a video a scale of 2 moves the scaling from AspectFit to AspectFill.
  void gesturePinched(platform::CGFloat scale) override;
  void videoPlayerPrepareToPlay() override;
  void videoPlayerPlayStateChanged(platform::MediaPlaybackState state) override;
  void videoPlayerLoadStateChanged(platform::MediaLoadState state) override;
  void videoPlayerCurrentTime(double current, double total) override;
  void videoPlayerBufferTime(double buffered) override;
  void videoPlayerOrientationWillChange(const platform::MediaOrientationObserver& observer) override;
  void videoPlayerOrientationDidChange(const platform::MediaOrientationObserver& observer) override;
  void lockedVideoPlayer(bool locked) override;
  void playerDidAppearInScrollView() override;
  // Hides the portrait layer as the player scrolls out of its list, except when the player is set
  // to stop while not visible.
  void playerDidDisappearInScrollView() override;

  void layoutSubviews() override;

 private:
  QKMediaControlView() = default;
  void _prepare();
  // The layer in charge now.
  QKMediaControlLayer& shownLayer() const;
  bool isFullScreen() const;

  // Weak, so this view does not prolong the player's life; lock it for each use and expect null.
  std::weak_ptr<platform::MediaPlayerController> player_;
  long controlType_ = 1;
  bool fastViewAnimated_ = false;
  bool controlViewAppeared_ = false;
  double sumTime_ = 0;
  // A shared flag rather than a plain bool can be held by a delayed block and still be read after
  // the view has gone.
  std::shared_ptr<bool> afterBlock_;
  std::shared_ptr<bool> hideFastBlock_;
  std::shared_ptr<QKVideoPortraitControlView> portrait_;
  std::shared_ptr<QKVideoLandScapeControlView> landscape_;
  std::shared_ptr<QKAudioControlView> audio_;
  std::shared_ptr<platform::MediaLoadingView> activity_;
  std::shared_ptr<platform::UIButton> failButton_;
  std::shared_ptr<platform::UIView> fastView_;
  std::shared_ptr<platform::UIImageView> fastImageView_;
  std::shared_ptr<platform::UILabel> fastTimeLabel_;
  std::shared_ptr<platform::MediaSliderView> fastProgressView_;
  std::shared_ptr<platform::MediaSliderView> bottomPgrogress_;
  std::shared_ptr<platform::MediaVolumeBrightnessView> volumeBrightnessView_;
};
