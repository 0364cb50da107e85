/*
 * Covers a media player with three interchangeable control layers, for portrait video, full-screen
 * video and sound, plus the loading, failure, seek preview and volume displays they share. Player
 * events are passed to all three layers, so a hidden one is current when it appears, while
 * gestures and show or hide calls go only to the layer chosen by the control type and the
 * full-screen state. One flag records whether the controls are up, and a delayed block hides them
 * again. Delayed work is cancelled through shared flags, and callbacks hold the view weakly so
 * that it can be destroyed while they are pending.
 */
#include "media/player/QKMediaControlView.h"

#include <algorithm>
#include <cmath>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaTimeFormatter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

QK_CLASS(QKMediaControlView, platform::UIView);

using platform::CGFloat;
using platform::MediaGestureType;
using platform::MediaPanDirection;
using platform::MediaPanLocation;
using platform::MediaPlaybackState;

namespace {

std::chrono::milliseconds millis(double seconds) {
  // The fraction of a millisecond is cut off; 0.1 seconds becomes 100.
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

}  // namespace

std::shared_ptr<QKMediaControlView> QKMediaControlView::make() {
  auto view = std::shared_ptr<QKMediaControlView>(new QKMediaControlView());
  std::weak_ptr<QKMediaControlView> weak = view;
  // The observer is registered under the raw address, which the destructor uses to remove it. The
  // block itself holds only a weak pointer, so the registration does not keep the view alive.
  platform::NSNotificationCenter::defaultCenter().addObserver(
      view.get(), kSystemVolumeDidChangeNotification, [weak](const platform::NSNotification& note) {
        auto self = weak.lock();
        if (!self) return;
        auto found = note.userInfo.find(kAudioVolumeParameter);
        // A notification without a numeric volume is ignored.
        if (found == note.userInfo.end() || !found->second.number()) return;
        self->volumeChanged(found->second.number()->to<float>());
      });
  // Has to follow the creation of the shared_ptr, because _prepare takes a weak pointer to the
  // view from it.
  view->_prepare();
  return view;
}

QKMediaControlView::~QKMediaControlView() { platform::NSNotificationCenter::defaultCenter().removeObserver(this); }

void QKMediaControlView::_prepare() {
  std::weak_ptr<QKMediaControlView> weak = sharedAs<QKMediaControlView>();
  portrait_ = QKVideoPortraitControlView::make();
  landscape_ = QKVideoLandScapeControlView::make();
  audio_ = QKAudioControlView::make();
  for (QKMediaControlLayer* layer : {static_cast<QKMediaControlLayer*>(portrait_.get()),
                                     static_cast<QKMediaControlLayer*>(landscape_.get()),
                                     static_cast<QKMediaControlLayer*>(audio_.get())}) {
    // Each movement of the slider stops the pending auto-hide, so the controls do not vanish
    // during a drag, and refreshes the seek preview.
    layer->sliderValueChanging = [weak](double value, bool forward) {
      if (auto self = weak.lock()) {
        self->_cancelAutoFadeOutControlView();
        self->_sliderValueChangingValue(value, forward);
      }
    };
    // Letting go of the slider starts the auto-hide delay afresh.
    layer->sliderValueChangedBlock = [weak](double) {
      if (auto self = weak.lock()) self->_autoFadeOutControlView();
    };
  }
  // The landscape layer is left out of this loop, so its back button keeps its own behaviour of
  // leaving full screen.
  for (QKMediaControlLayer* layer : {static_cast<QKMediaControlLayer*>(portrait_.get()),
                                     static_cast<QKMediaControlLayer*>(audio_.get())}) {
    layer->backButtonTapedBlock = [weak] {
      if (auto self = weak.lock()) self->_handleBackButtonTaped();
    };
    layer->moreButtonTapedBlock = [weak] {
      if (auto self = weak.lock()) self->_handleMoreButtonTaped();
    };
  }
  activity_ = std::make_shared<platform::MediaLoadingView>();
  failButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::System);
  failButton_->setTitle(QKUnity::getLocalizedString("Reload"), platform::UIControlStateNormal);
  failButton_->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  failButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(14));
  failButton_->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.7));
  failButton_->setHidden(true);
  failButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->failButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  fastView_ = std::make_shared<platform::UIView>();
  fastView_->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.7));
  fastView_->layer().setCornerRadius(4);
  fastView_->setClipsToBounds(true);
  fastView_->setHidden(true);
  fastImageView_ = std::make_shared<platform::UIImageView>();
  fastTimeLabel_ = std::make_shared<platform::UILabel>();
  fastTimeLabel_->setTextColor(platform::UIColor::whiteColor());
  fastTimeLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  fastTimeLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  fastProgressView_ = std::make_shared<platform::MediaSliderView>();
  fastProgressView_->setMaximumTrackTintColor(platform::UIColor::colorWithWhite(0.8, 0.4));
  fastProgressView_->setMinimumTrackTintColor(platform::UIColor::whiteColor());
  fastProgressView_->setSliderHeight(2);
  // The preview's slider only displays a position; it must not take touches meant for the controls
  // beneath it.
  fastProgressView_->setUserInteractionEnabled(false);
  bottomPgrogress_ = std::make_shared<platform::MediaSliderView>();
  // The unfilled part is transparent, so only the played and buffered parts of this thin line are
  // drawn over the picture.
  bottomPgrogress_->setMaximumTrackTintColor(platform::UIColor::clearColor());
  bottomPgrogress_->setMinimumTrackTintColor(platform::UIColor::whiteColor());
  bottomPgrogress_->setBufferTrackTintColor(platform::UIColor::colorWithWhite(1, 0.5));
  bottomPgrogress_->setSliderHeight(1);
  bottomPgrogress_->setUserInteractionEnabled(false);
  volumeBrightnessView_ = std::make_shared<platform::MediaVolumeBrightnessView>();

  addSubview(portrait_);
  addSubview(landscape_);
  addSubview(audio_);
  addSubview(activity_);
  addSubview(failButton_);
  addSubview(fastView_);
  fastView_->addSubview(fastImageView_);
  fastView_->addSubview(fastTimeLabel_);
  fastView_->addSubview(fastProgressView_);
  addSubview(bottomPgrogress_);
  addSubview(volumeBrightnessView_);
  // Comes last because it hides and shows the layers made above. No player is set yet, so
  // isFullScreen() is false and the portrait layer is the one shown.
  setControlType(1);
}

void QKMediaControlView::layoutSubviews() {
  const platform::CGRect all = bounds();
  const CGFloat w = all.size.width;
  const CGFloat h = all.size.height;
  for (platform::UIView* layer : {static_cast<platform::UIView*>(portrait_.get()),
                                  static_cast<platform::UIView*>(landscape_.get()),
                                  static_cast<platform::UIView*>(audio_.get())}) {
    // The three layers always fill the view; which one is seen depends on their hidden flags
    // alone.
    layer->setFrame(all);
  }
  activity_->setFrame({(w - 80) / 2, (h - 80) / 2, 80, 80});
  failButton_->setFrame({(w - 150) / 2, (h - 30) / 2, 150, 30});
  fastView_->setFrame({(w - 140) / 2, (h - 80) / 2, 140, 80});
  // This frame and the next two are in fastView_'s own 140 by 80 space: the image spans 54 to 86
  // across, with the time below it and the progress line at the foot.
  fastImageView_->setFrame({(140 - 32) / 2, 5, 32, 32});
  fastTimeLabel_->setFrame({0, 39, 140, 20});
  fastProgressView_->setFrame({12, 64, 116, 10});
  bottomPgrogress_->setFrame({0, h - 1, w, 1});
  volumeBrightnessView_->setFrame({(w - 160) / 2, (h - 80) / 2, 160, 80});
}

void QKMediaControlView::setPlayer(const std::shared_ptr<platform::MediaPlayerController>& player) {
  // Every layer gets the same player, including the hidden ones, because they go on receiving its
  // events and may be shown later.
  player_ = player;
  landscape_->setPlayer(player);
  portrait_->setPlayer(player);
  audio_->setPlayer(player);
}

bool QKMediaControlView::isFullScreen() const {
  auto player = this->player();
  // Without a player the view counts as not full screen, which makes portrait the default for
  // video.
  return player && player->isFullScreen();
}

// Zero selects the sound layer and any other value selects video. The value is stored even without
// a player, but the player's rotation and pause settings are changed only if one is set at the
// time of the call.
void QKMediaControlView::setControlType(long type) {
  controlType_ = type;
  auto player = this->player();
  if (type != 0) {
    if (player) {
      player->setAllowOrentitaionRotation(true);
      player->setPauseWhenAppResignActive(true);
    }
    // Exactly one of the two video layers is left visible, matching the choice made by
    // shownLayer().
    portrait_->setHidden(isFullScreen());
    landscape_->setHidden(!isFullScreen());
    audio_->setHidden(true);
  } else {
    if (player) {
      // A sound neither rotates the screen nor pauses when the app stops being active.
      player->setAllowOrentitaionRotation(false);
      player->setPauseWhenAppResignActive(false);
    }
    portrait_->setHidden(true);
    landscape_->setHidden(true);
    audio_->setHidden(false);
  }
}

// Its choice has to agree with the hidden flags set in setControlType and
// videoPlayerOrientationWillChange; otherwise the show, hide and gesture code would act on a layer
// that nobody sees.
QKMediaControlLayer& QKMediaControlView::shownLayer() const {
  if (controlType_ == 0) return *audio_;
  if (isFullScreen()) return *landscape_;
  return *portrait_;
}

void QKMediaControlView::reset() {
  audio_->resetControlView();
  portrait_->resetControlView();
  landscape_->resetControlView();
  // Drops a hide left over from the previous item. If the controls are up, the show call at the
  // end starts a new delay.
  _cancelAutoFadeOutControlView();
  bottomPgrogress_->setValue(0);
  bottomPgrogress_->setBufferValue(0);
  failButton_->setHidden(true);
  // Setting the same type again recomputes which layer is visible and passes the rotation and
  // pause settings to the current player.
  setControlType(controlType_);
  // The reset keeps the controls as the user had them, shown or hidden, and applies that state
  // without animation.
  if (controlViewAppeared_) {
    _showControlViewWithAnimated(false);
  } else {
    _hideControlViewWithAnimated(false);
  }
}

void QKMediaControlView::showTitle(const std::string& title, platform::MediaFullScreenMode mode) {
  reset();
  // Gives the subviews their frames now, before the titles are set.
  setNeedsLayout();
  layoutIfNeeded();
  portrait_->showTitle(title, mode);
  landscape_->showTitle(title, mode);
  // A sound's layer names its file too.
  audio_->showTitle(title, mode);
}

void QKMediaControlView::_showControlViewWithAnimated(bool animated) {
  std::weak_ptr<QKMediaControlView> weak = sharedAs<QKMediaControlView>();
  platform::UIView::animateWithDuration(
      animated ? 0.25 : 0,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // showControlView() lays out immediately, so inside this block its changes of frame and
        // alpha are what gets animated.
        self->shownLayer().showControlView();
        self->bottomPgrogress_->setHidden(true);
      },
      [weak](bool) {
        // controlViewAppeared_ becomes true in this call, once the animation has completed,
        // whereas hiding clears it already in its animation block.
        if (auto self = weak.lock()) self->_autoFadeOutControlView();
      });
}

void QKMediaControlView::_hideControlViewWithAnimated(bool animated) {
  std::weak_ptr<QKMediaControlView> weak = sharedAs<QKMediaControlView>();
  platform::UIView::animateWithDuration(
      animated ? 0.25 : 0,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The layer is looked up when the block runs, so it follows the full-screen state of that
        // moment.
        self->shownLayer().hideControlView();
        self->controlViewAppeared_ = false;
      },
      [weak](bool) {
        // The thin progress line returns only after the controls have gone, so it is not drawn
        // over the bottom bar while that slides out.
        if (auto self = weak.lock()) self->bottomPgrogress_->setHidden(false);
      });
}

// Marks the controls as shown and replaces any earlier delay, so repeated calls push the hiding
// back rather than queueing several.
void QKMediaControlView::_autoFadeOutControlView() {
  controlViewAppeared_ = true;
  _cancelAutoFadeOutControlView();
  // The queued block cannot be taken back, so it checks a flag that it shares with the view. Each
  // delay has its own flag, so cancelling one leaves a later one untouched.
  auto cancelled = std::make_shared<bool>(false);
  afterBlock_ = cancelled;
  std::weak_ptr<QKMediaControlView> weak = sharedAs<QKMediaControlView>();
  platform::DispatchQueue::main().after(millis(kAutoFadeOutSeconds), [weak, cancelled] {
    if (*cancelled) return;
    if (auto self = weak.lock()) {
      // The delay has been used up, so its flag is dropped before the hiding starts.
      self->afterBlock_.reset();
      self->_hideControlViewWithAnimated(true);
    }
  });
}

void QKMediaControlView::_cancelAutoFadeOutControlView() {
  if (!afterBlock_) return;
  *afterBlock_ = true;
  // The queued block still holds its own reference to the flag, so dropping this one does not lose
  // the cancellation.
  afterBlock_.reset();
}

// Shows the preview box for a position that has not been sought yet. It serves both the slider
// callbacks and horizontal pans, and value is a fraction of the total time.
void QKMediaControlView::_sliderValueChangingValue(double value, bool isForward) {
  auto player = this->player();
  const double total = player ? player->totalTime() : 0;
  fastProgressView_->setValue(static_cast<float>(value));
  fastView_->setHidden(false);
  // An earlier _hideFastView leaves the alpha at 0, so clearing the hidden flag alone would not
  // bring the box back.
  fastView_->setAlpha(1);
  fastImageView_->setImage(platform::UIImage::imageNamed(isForward ? platform::media_images::kFastForward
                                                                   : platform::media_images::kFastBackward));
  // For a 200 second item and a value of 0.25 the label joins the times for 50 and 200 seconds.
  // Without a player both are zero.
  const std::string target = platform::mediaConvertTimeSecond(static_cast<long>(total * value));
  const std::string whole = platform::mediaConvertTimeSecond(static_cast<long>(total));
  fastTimeLabel_->setText(target + " / " + whole);
  // Each new movement cancels the previous hide, so the box stays up until 0.1 seconds pass
  // without one.
  if (hideFastBlock_) *hideFastBlock_ = true;
  auto cancelled = std::make_shared<bool>(false);
  hideFastBlock_ = cancelled;
  std::weak_ptr<QKMediaControlView> weak = sharedAs<QKMediaControlView>();
  platform::DispatchQueue::main().after(millis(0.1), [weak, cancelled] {
    if (*cancelled) return;
    if (auto self = weak.lock()) self->_hideFastView();
  });
  if (fastViewAnimated_) {
    std::weak_ptr<platform::UIView> fast = fastView_;
    platform::UIView::animateWithDuration(0.4, [fast, isForward] {
      // Nudges the box 10 points in the direction of the seek.
      if (auto view = fast.lock()) view->setTransform(platform::CGAffineTransform{1, 0, 0, 1, isForward ? 10.0 : -10.0, 0});
    });
  }
}

void QKMediaControlView::_hideFastView() {
  hideFastBlock_.reset();
  std::weak_ptr<platform::UIView> fast = fastView_;
  platform::UIView::animateWithDuration(
      0.4,
      [fast] {
        if (auto view = fast.lock()) {
          view->setTransform(platform::CGAffineTransform());
          view->setAlpha(0);
        }
      },
      [fast](bool) {
        // Hidden only once the fade has ended, or the box would vanish at once.
        if (auto view = fast.lock()) view->setHidden(true);
      });
}

void QKMediaControlView::volumeChanged(float volume) {
  // The view's own volume indicator is used only in full screen. Elsewhere the system volume view
  // is removed instead.
  if (isFullScreen()) {
    volumeBrightnessView_->updateProgress(volume, platform::MediaVolumeBrightnessType::Volume);
  } else {
    volumeBrightnessView_->removeSystemVolumeView();
  }
}

void QKMediaControlView::failButtonTaped() {
  // Reloads through the manager; the button itself is hidden later, when the new playback state is
  // reported.
  if (auto player = this->player()) player->currentPlayerManager()->reloadPlayer();
}

bool QKMediaControlView::gestureTriggerCondition(MediaGestureType type, const platform::CGPoint& point) {
  auto player = this->player();
  // While the small floating view is up outside full screen, only a single tap gets through, which
  // gestureSingleTapped turns into entering full screen.
  if (player && player->isSmallFloatViewShow() && !player->isFullScreen() && type != MediaGestureType::SingleTap) {
    return false;
  }
  QKMediaControlLayer& layer = shownLayer();
  // The point arrives in this view's coordinates, but the layer compares it with its slider in its
  // own, so it is converted first.
  return layer.shouldResponseGestureWithPoint(convertPointToView(point, &layer), type);
}

void QKMediaControlView::gestureSingleTapped() {
  auto player = this->player();
  if (!player) return;
  if (player->isSmallFloatViewShow() && !player->isFullScreen()) {
    // Returns right after this, so the tap that enlarges the floating view does not also toggle
    // the controls.
    player->enterFullScreen(true, true);
    return;
  }
  if (controlViewAppeared_) {
    _hideControlViewWithAnimated(true);
  } else {
    _showControlViewWithAnimated(true);
  }
}

void QKMediaControlView::gestureDoubleTapped() {
  // A sound has no double-tap action; only the video layers toggle playback this way.
  if (controlType_ == 0) return;
  if (isFullScreen()) {
    landscape_->playOrPause();
  } else {
    portrait_->playOrPause();
  }
}

void QKMediaControlView::gestureBeganPan(MediaPanDirection direction, MediaPanLocation) {
  if (direction != MediaPanDirection::Horizontal) return;
  auto player = this->player();
  // A horizontal pan starts from the current time, and the later changes are added to it. Vertical
  // pans leave sumTime_ alone.
  sumTime_ = player ? player->currentTime() : 0;
}

void QKMediaControlView::gestureChangedPan(MediaPanDirection direction, MediaPanLocation location,
                                           const platform::CGPoint& velocity) {
  auto player = this->player();
  if (!player) return;
  if (direction == MediaPanDirection::Horizontal) {
    // The step depends on the speed of the finger: a velocity of 400 adds 2 seconds per report,
    // and -400 takes 2 away.
    sumTime_ += velocity.x / 200;
    const double total = player->totalTime();
    // Leaves before the division below when the length is unknown.
    if (total == 0) return;
    // Keeps the target inside the item, so the fraction passed on stays between 0 and 1, and a pan
    // that overshoots the end responds as soon as it turns back.
    sumTime_ = std::clamp(sumTime_, 0.0, total);
    // A velocity of zero has no direction to show, so the preview is left as it is.
    if (velocity.x != 0) _sliderValueChangingValue(sumTime_ / total, velocity.x > 0);
    return;
  }
  if (direction != MediaPanDirection::Vertical) return;
  // For video the right side changes the volume and the other side the brightness. For a sound
  // both sides change the volume.
  if (location == MediaPanLocation::Right || controlType_ == 0) {
    // y grows downwards, so an upward movement has a negative velocity and raises the volume: -500
    // / -10000 adds 0.05.
    player->setVolume(player->volume() + static_cast<float>(velocity.y / -10000));
    if (isFullScreen()) {
      volumeBrightnessView_->updateProgress(player->volume(), platform::MediaVolumeBrightnessType::Volume);
    }
  } else {
    player->setBrightness(player->brightness() + static_cast<float>(velocity.y / -10000));
    volumeBrightnessView_->updateProgress(player->brightness() / 2, platform::MediaVolumeBrightnessType::Brightness);
  }
}

void QKMediaControlView::gestureEndedPan(MediaPanDirection direction, MediaPanLocation) {
  if (direction != MediaPanDirection::Horizontal) return;
  auto player = this->player();
  if (player && sumTime_ >= 0 && player->totalTime() > 0) {
    // The single seek of the whole pan happens here; the changes before it moved only the preview.
    // No completion is passed, so unlike a slider seek this does not start playback itself.
    player->seekToTime(sumTime_, nullptr);
    sumTime_ = 0;
  }
}

void QKMediaControlView::gesturePinched(CGFloat scale) {
  if (controlType_ == 0) return;
  auto player = this->player();
  if (!player) return;
  // Only a scale above 1 fills the view; exactly 1 counts as fitting.
  player->currentPlayerManager()->setScalingMode(scale > 1 ? platform::MediaScalingMode::AspectFill
                                                           : platform::MediaScalingMode::AspectFit);
}

void QKMediaControlView::videoPlayerPrepareToPlay() { _hideControlViewWithAnimated(false); }

void QKMediaControlView::videoPlayerPlayStateChanged(MediaPlaybackState state) {
  const auto value = static_cast<unsigned long>(state);
  // All three layers are told, so the play and pause buttons are already right when rotation or a
  // change of type brings another layer up.
  portrait_->setPlayerbackState(value);
  landscape_->setPlayerbackState(value);
  audio_->setPlayerbackState(value);
  // Any state not named in these two branches leaves the reload button unchanged.
  if (state == MediaPlaybackState::Playing || state == MediaPlaybackState::Paused ||
      state == MediaPlaybackState::Stopped) {
    failButton_->setHidden(true);
  } else if (state == MediaPlaybackState::Failed) {
    failButton_->setHidden(false);
    // After a failure nothing is loading any more, and the spinner shares the centre of the view
    // with the reload button.
    activity_->stopAnimating();
  }
}

void QKMediaControlView::videoPlayerLoadStateChanged(platform::MediaLoadState state) {
  // The spinner runs while the media is being prepared or has stalled; every other load state
  // stops it.
  if (state == platform::MediaLoadState::Prepare || state == platform::MediaLoadState::Stalled) {
    activity_->startAnimating();
  } else {
    activity_->stopAnimating();
  }
}

void QKMediaControlView::videoPlayerCurrentTime(double current, double total) {
  portrait_->videoPlayerCurrentTime(current, total);
  landscape_->videoPlayerCurrentTime(current, total);
  audio_->videoPlayerCurrentTime(current, total);
  // The thin line is updated even while it is hidden, so it shows the right position when the
  // controls go away.
  if (auto player = this->player()) bottomPgrogress_->setValue(player->progress());
}

void QKMediaControlView::videoPlayerBufferTime(double buffered) {
  portrait_->videoPlayerBufferTime(buffered);
  landscape_->videoPlayerBufferTime(buffered);
  audio_->videoPlayerBufferTime(buffered);
  if (auto player = this->player()) bottomPgrogress_->setBufferValue(player->bufferProgress());
}

void QKMediaControlView::videoPlayerOrientationWillChange(const platform::MediaOrientationObserver& observer) {
  // Called before the check on the control type, so the owner hears of the change for a sound too.
  if (orientationWillChangeBlock) orientationWillChangeBlock(observer);
  if (controlType_ == 0) return;
  // The observer's state is used here, as it describes the orientation being changed to.
  portrait_->setHidden(observer.isFullScreen());
  landscape_->setHidden(!observer.isFullScreen());
  auto player = this->player();
  if (player && player->isSmallFloatViewShow()) {
    // With the small floating view up, the portrait layer stays hidden in either orientation,
    // overriding the line above.
    portrait_->setHidden(true);
    if (observer.isFullScreen()) {
      // Going to full screen from the floating view starts with the controls hidden, and the
      // pending hide is no longer needed.
      controlViewAppeared_ = false;
      _cancelAutoFadeOutControlView();
    }
  }
  if (controlViewAppeared_) {
    _showControlViewWithAnimated(false);
  } else {
    _hideControlViewWithAnimated(false);
  }
  if (observer.isFullScreen()) {
    // The system volume view is attached for full screen only, in step with volumeChanged, which
    // draws its own indicator there.
    volumeBrightnessView_->addSystemVolumeView();
  } else {
    volumeBrightnessView_->removeSystemVolumeView();
  }
}

void QKMediaControlView::videoPlayerOrientationDidChange(const platform::MediaOrientationObserver&) {
  // Applied again after the change, because shownLayer() may now choose a different layer from the
  // one treated before it.
  if (controlViewAppeared_) {
    _showControlViewWithAnimated(false);
  } else {
    _hideControlViewWithAnimated(false);
  }
}

// Locking and unlocking both bring the controls up, and showing them restarts the auto-hide delay.
void QKMediaControlView::lockedVideoPlayer(bool) { _showControlViewWithAnimated(true); }

void QKMediaControlView::_handleBackButtonTaped() {
  if (backButtonTaped) backButtonTaped();
}

void QKMediaControlView::_handleMoreButtonTaped() {
  if (moreButtonTaped) moreButtonTaped();
}

// A sound keeps its own layer: the video's portrait layer never shows over it.
void QKMediaControlView::playerDidAppearInScrollView() {
  auto player = this->player();
  // Visibility changes only for a video that keeps playing off screen and is not in full screen;
  // with stopWhileNotVisible() set, or no player, the layers stay as they are.
  if (!player || controlType_ == 0 || player->stopWhileNotVisible() || player->isFullScreen()) return;
  portrait_->setHidden(false);
}

void QKMediaControlView::playerDidDisappearInScrollView() {
  auto player = this->player();
  if (!player || controlType_ == 0 || player->stopWhileNotVisible() || player->isFullScreen()) return;
  // The counterpart of the method above, under the same conditions, so each hide here can be
  // undone when the player scrolls back into view.
  portrait_->setHidden(true);
}
