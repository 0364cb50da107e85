/*
 * Connects buttons, a seek slider and time labels to a media player on behalf of several control
 * layers. Player reports flow in and update the labels, slider and buttons, while taps and drags
 * flow out as calls on the player's current manager or as seeks. The slider's dragging flag joins
 * the two directions: while it is set, incoming time reports are ignored, and the end of a seek
 * clears it. The shared views have to be made before any of the other methods touch them, and a
 * missing player turns the playback actions into no-ops.
 */
#include "media/player/QKMediaControlLayer.h"

#include <cmath>

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaTimeFormatter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/CALayer.h"

QK_CLASS(QKMediaControlLayer, platform::UIView);

using platform::MediaPlaybackState;

std::shared_ptr<platform::UIButton> qk_mediaLayerButton(const std::shared_ptr<QKMediaControlLayer>& layer,
                                                        const char* image,
                                                        void (QKMediaControlLayer::*action)()) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setImage(platform::UIImage::imageNamed(image), platform::UIControlStateNormal);
  // The layer owns the button and the button owns this action, so a strong pointer here would form
  // a cycle that keeps both alive.
  std::weak_ptr<QKMediaControlLayer> weak = layer;
  button->addAction(
      [weak, action](platform::UIControl&, const platform::UIEvent*) {
        // The call goes through a member pointer, so a virtual action such as backButtonTaped
        // still reaches the subclass's override.
        if (auto self = weak.lock()) ((*self).*action)();
      },
      platform::UIControlEventTouchUpInside);
  return button;
}

namespace {

std::shared_ptr<platform::UILabel> whiteLabel(platform::CGFloat size, bool centred) {
  auto label = std::make_shared<platform::UILabel>();
  label->setTextColor(platform::UIColor::whiteColor());
  label->setFont(platform::UIFont::systemFontOfSize(size));
  if (centred) label->setTextAlignment(platform::NSTextAlignment::kCenter);
  return label;
}

// A bar over the picture: its shadow stretched behind its buttons, which
// still take touches.
std::shared_ptr<platform::UIView> qk_mediaShadowBar(std::shared_ptr<platform::UIImage> shadow) {
  auto bar = std::make_shared<platform::UIImageView>();
  bar->setImage(std::move(shadow));
  bar->setContentMode(platform::UIViewContentMode::ScaleToFill);
  bar->setUserInteractionEnabled(true);
  return bar;
}

// Drops the fraction instead of rounding, so 59.9 seconds is shown as 59 and the display never
// runs ahead of playback.
std::string timeText(double seconds) {
  return platform::mediaConvertTimeSecond(static_cast<long>(std::trunc(seconds)));
}

}  // namespace

void QKMediaControlLayer::makeSharedViews(bool largeMiddleButtons) {
  // The buttons and the slider's delegate take this pointer, so the layer must already be owned by
  // a shared_ptr. The back button is not made here; a subclass that wants one makes it itself.
  auto self = sharedAs<QKMediaControlLayer>();
  topToolView_ = qk_mediaShadowBar(platform::mediaTopShadowImage());
  bottomToolView_ = qk_mediaShadowBar(platform::mediaBottomShadowImage());
  titleLabel_ = whiteLabel(15, false);
  namespace images = platform::media_images;
  // The flag chooses only the images; the actions are the same for both sizes.
  playButton_ = qk_mediaLayerButton(self, largeMiddleButtons ? images::kPlay : images::kSmallPlay,
                                    &QKMediaControlLayer::playButtonTaped);
  pauseButton_ = qk_mediaLayerButton(self, largeMiddleButtons ? images::kPause : images::kSmallPause,
                                     &QKMediaControlLayer::pauseButtonTaped);
  currentTimeLabel_ = whiteLabel(14, true);
  totalTimeLabel_ = whiteLabel(14, true);
  slider_ = std::make_shared<platform::MediaSliderView>();
  slider_->setDelegate(std::static_pointer_cast<platform::MediaSliderViewDelegate>(self));
  slider_->setMaximumTrackTintColor(platform::UIColor::colorWithRed(0.5, 0.5, 0.5, 0.8));
  slider_->setBufferTrackTintColor(platform::UIColor::colorWithWhite(1, 0.5));
  slider_->setMinimumTrackTintColor(platform::UIColor::whiteColor());
  slider_->setThumbImage(platform::UIImage::imageNamed(images::kThumb));
  slider_->setSliderHeight(2);
}

void QKMediaControlLayer::showTitle(const std::string& title, platform::MediaFullScreenMode mode) {
  titleLabel_->setText(title);
  if (auto player = this->player()) player->orientationObserver().setFullScreenMode(mode);
}

void QKMediaControlLayer::videoPlayerCurrentTime(double currentTime, double totalTime) {
  // A drag or a pending seek shows its own time.
  if (slider_->isdragging()) return;
  currentTimeLabel_->setText(timeText(currentTime));
  totalTimeLabel_->setText(timeText(totalTime));
  // The slider position comes from the player's own progress, not from the two arguments, so
  // without a player only the labels change.
  if (auto player = this->player()) slider_->setValue(player->progress());
}

void QKMediaControlLayer::videoPlayerBufferTime(double) {
  if (auto player = this->player()) slider_->setBufferValue(player->bufferProgress());
}

void QKMediaControlLayer::setPlayerbackState(unsigned long state) {
  // Playing shows pause, and the three resting states show play. Other values leave both buttons
  // as they were, so a passing state does not make them flicker.
  switch (static_cast<MediaPlaybackState>(state)) {
    case MediaPlaybackState::Playing:
      playButton_->setHidden(true);
      pauseButton_->setHidden(false);
      break;
    case MediaPlaybackState::Paused:
    case MediaPlaybackState::Failed:
    case MediaPlaybackState::Stopped:
      playButton_->setHidden(false);
      pauseButton_->setHidden(true);
      break;
    default:
      break;
  }
}

// One toggle: the manager is asked once. (Asking the visible button's action
// after it, as well, would undo the toggle whenever the new state is
// reported at once.)
void QKMediaControlLayer::playOrPause() {
  auto player = this->player();
  if (!player) return;
  auto& manager = *player->currentPlayerManager();
  switch (manager.playState()) {
    case MediaPlaybackState::Unknown:
    case MediaPlaybackState::Failed:
      // In these states the media is loaded again rather than just told to play.
      manager.reloadPlayer();
      break;
    case MediaPlaybackState::Playing:
      manager.pause();
      break;
    case MediaPlaybackState::Paused:
      manager.play();
      break;
    case MediaPlaybackState::Stopped:
      manager.replay();
      break;
  }
}

bool QKMediaControlLayer::shouldResponseGestureWithPoint(const platform::CGPoint& point,
                                                         platform::MediaGestureType type) {
  // The slider's frame is in the bottom bar's coordinates, while point is in this layer's, so the
  // frame is converted before the two are compared.
  const platform::CGRect sliderRect = bottomToolView_->convertRectToView(slider_->frame(), this);
  // Touches on the slider are left to the slider, or a seek drag would also count as a gesture on
  // the picture.
  if (platform::rectContainsPoint(sliderRect, point)) return false;
  if (type == platform::MediaGestureType::Pan) {
    auto player = this->player();
    // Inside a scroll view a pan is refused, which leaves the movement to scrolling.
    return !player || player->scrollView() == nullptr;
  }
  return true;
}

void QKMediaControlLayer::backButtonTaped() {
  // The test is needed because calling an empty std::function throws.
  if (backButtonTapedBlock) backButtonTapedBlock();
}

void QKMediaControlLayer::moreButtonTaped() {
  if (moreButtonTapedBlock) moreButtonTapedBlock();
}

void QKMediaControlLayer::playButtonTaped() {
  auto player = this->player();
  if (!player) return;
  auto& manager = *player->currentPlayerManager();
  // Unlike playOrPause, this never pauses: a tap while already playing does nothing. A stopped
  // player has to replay from the manager's side, and any other state just plays.
  if (manager.playState() == MediaPlaybackState::Playing) return;
  if (manager.playState() == MediaPlaybackState::Stopped) {
    manager.replay();
  } else {
    manager.play();
  }
}

void QKMediaControlLayer::pauseButtonTaped() {
  auto player = this->player();
  if (!player) return;
  auto& manager = *player->currentPlayerManager();
  if (manager.playState() == MediaPlaybackState::Paused || manager.playState() == MediaPlaybackState::Stopped) return;
  manager.pause();
}

// From here on videoPlayerCurrentTime returns early, so playback reports cannot pull the thumb
// from under the finger.
void QKMediaControlLayer::sliderTouchBegan(float) { slider_->setIsdragging(true); }

void QKMediaControlLayer::sliderValueChanged(float value) {
  auto player = this->player();
  const double total = player ? player->totalTime() : 0;
  // Zero means no player or no known length, so there is nothing to seek in and the thumb goes
  // back to the start.
  if (total == 0) {
    slider_->setValue(0);
    return;
  }
  slider_->setIsdragging(true);
  // The value is a fraction of the length: 0.25 of a 200 second item shows the time for 50
  // seconds. Nothing is sought until the touch ends.
  currentTimeLabel_->setText(timeText(total * value));
  if (sliderValueChanging) sliderValueChanging(value, slider_->isForward());
}

void QKMediaControlLayer::sliderTouchEnded(float value) {
  auto player = this->player();
  const double total = player ? player->totalTime() : 0;
  if (total > 0) {
    // The dragging flag stays set on this path until the seek completes, so the old position is
    // not shown in between.
    seekTo(total * value);
  } else {
    // No seek will run to clear the flag, so it is cleared here.
    slider_->setIsdragging(false);
  }
  // Runs whether or not a seek was started, so an owner that paused something during the drag can
  // resume it.
  if (sliderValueChangedBlock) sliderValueChangedBlock(value);
}

void QKMediaControlLayer::sliderTapped(float value) {
  auto player = this->player();
  const double total = player ? player->totalTime() : 0;
  if (total > 0) {
    // Set before the seek, so that a time report arriving before it completes cannot move the
    // slider back.
    slider_->setIsdragging(true);
    seekTo(total * value);
  } else {
    slider_->setIsdragging(false);
    slider_->setValue(0);
  }
}

// Every completion clears the dragging flag, so that a refused seek does
// not freeze the time display; only a finished one resumes playback.
void QKMediaControlLayer::seekTo(double seconds) {
  auto player = this->player();
  if (!player) return;
  // The seek may complete after the layer is gone, so the callback must not keep it alive or
  // assume that it exists.
  std::weak_ptr<QKMediaControlLayer> weak = sharedAs<QKMediaControlLayer>();
  player->seekToTime(seconds, [weak](bool finished) {
    auto self = weak.lock();
    if (!self) return;
    self->slider_->setIsdragging(false);
    if (!finished) return;
    if (auto player = self->player()) player->currentPlayerManager()->play();
  });
}

void QKMediaControlLayer::showBars(platform::CGFloat alpha) {
  topToolView_->setAlpha(alpha);
  bottomToolView_->setAlpha(alpha);
}

void QKMediaControlLayer::layOutNow() {
  // layoutIfNeeded does nothing unless a layout is pending, so the layout is marked as needed
  // first.
  setNeedsLayout();
  layoutIfNeeded();
}
