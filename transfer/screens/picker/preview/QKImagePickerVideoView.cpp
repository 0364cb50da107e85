/*
 * Shows one video with a play and pause button over it. setPlaying keeps the flag, the button's
 * image, the player and the end-of-play observer in step. Set-up waits for the first layout or the
 * first asset, because it needs a shared owner to make weak references from. The player item is
 * fetched for the asset and reaches the layer later, on the main queue. Showing the button starts
 * the hide timer, and both the timer and a tap go through setPlayButtonShowing, which also tells
 * the tap block.
 */
#include "transfer/screens/picker/preview/QKImagePickerVideoView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"

QK_CLASS(QKImagePickerVideoView, platform::UIView);

QKImagePickerVideoView::QKImagePickerVideoView(const platform::CGRect& frame) : UIView(frame) {}

// The observer block holds a raw this, so it has to be removed before the view is gone. The fields
// are read directly, not through the accessors or setPlaying: those may build what is missing, and
// a shared pointer to this can no longer be had in a destructor.
QKImagePickerVideoView::~QKImagePickerVideoView() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  if (videoLayer_ && videoLayer_->player()) videoLayer_->player()->pause();
  if (timer_) timer_->invalidate();
}

const std::shared_ptr<platform::AVPlayerLayer>& QKImagePickerVideoView::videoLayer() {
  if (!videoLayer_) {
    videoLayer_ = std::make_shared<platform::AVPlayerLayer>();
    videoLayer_->setVideoGravity(platform::AVLayerVideoGravityResizeAspect);
  }
  return videoLayer_;
}

const std::shared_ptr<platform::UIButton>& QKImagePickerVideoView::playButton() {
  if (!playButton_) {
    playButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    playButton_->setBackgroundColor(platform::UIColor::clearColor());
    std::weak_ptr<QKImagePickerVideoView> weak = sharedAs<QKImagePickerVideoView>();
    playButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->playButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return playButton_;
}

const std::shared_ptr<QKImagePickerTimer>& QKImagePickerVideoView::timer() {
  // A timer that is still valid is handed back as it is, so a caller that wants a full new
  // interval must invalidate it first, as setPlayButtonShowing does.
  if (!timer_ || !timer_->isValid()) {
    timer_ = QKImagePickerTimer::timerWithTimeInterval(
        kButtonHideSeconds, sharedAs<QKImagePickerVideoView>(),
        [](platform::Object& page, QKImagePickerTimer&) {
          static_cast<QKImagePickerVideoView&>(page).timerFired();
        },
        false);
  }
  return timer_;
}

void QKImagePickerVideoView::_prepare() {
  // Both layoutSubviews and setAsset come here; the flag keeps a later call from adding the
  // recognizer and subviews again.
  if (prepared_) return;
  prepared_ = true;
  setBackgroundColor(platform::UIColor::clearColor());
  std::weak_ptr<QKImagePickerVideoView> weak = sharedAs<QKImagePickerVideoView>();
  tap_ = std::make_shared<platform::UITapGestureRecognizer>(
      [weak](platform::UIGestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->selfViewTaped(recognizer);
      });
  addGestureRecognizer(tap_);
  addSubview(videoLayer());
  addSubview(playButton());
  setPlaying(false);
  setPlayButtonShowing(true);
}

void QKImagePickerVideoView::layoutSubviews() {
  UIView::layoutSubviews();
  _prepare();
  const auto bounds = this->bounds();
  videoLayer()->setFrame(bounds);
  // For bounds of 375 by 600 the centre is 187.5, 300, which puts the button's origin at 157.5,
  // 270.
  playButton()->setFrame({bounds.midX() - kPlayButtonSide / 2, bounds.midY() - kPlayButtonSide / 2,
                          kPlayButtonSide, kPlayButtonSide});
}

void QKImagePickerVideoView::selfViewTaped(platform::UIGestureRecognizer& recognizer) {
  if (recognizer.state() == platform::UIGestureRecognizerState::Ended)
    setPlayButtonShowing(!playButtonShowing_);
}

void QKImagePickerVideoView::setTapBlock(std::function<void(bool)> block) {
  // An empty block is ignored, and the one set before stays.
  if (block) tapBlock_ = std::move(block);
}

void QKImagePickerVideoView::setAsset(const platform::ObjectPtr& asset) {
  _prepare();
  asset_ = asset;
  std::weak_ptr<QKImagePickerVideoView> weak = sharedAs<QKImagePickerVideoView>();
  QKImagePickerManager::defaultManager().fetchVideoForAsset(
      asset,
      [weak, asset](std::shared_ptr<platform::AVPlayerItem> item, const platform::Dictionary&) {
        if (!item) return;
        platform::DispatchQueue::main().async([weak, asset, item] {
          auto self = weak.lock();
          // The page may show another asset by now.
          if (!self || self->asset_ != asset) return;
          self->videoLayer()->setPlayer(platform::AVPlayer::playerWithPlayerItem(item));
        });
      });
}

// Without a player the flag and the image still change; play, pause and the observer are skipped.
void QKImagePickerVideoView::setPlaying(bool playing) {
  playing_ = playing;
  playButton()->setImage(QKImagePickerUtil::imageWithName(playing ? "qk_image_picker_video_pause"
                                                                  : "qk_image_picker_video_play"),
                         platform::UIControlStateNormal);
  auto player = videoLayer()->player();
  if (!player) return;
  auto& center = platform::NSNotificationCenter::defaultCenter();
  if (playing) {
    player->play();
    if (auto item = player->currentItem()) {
      // Playing twice in a row must not leave two registrations, or the end of the item would be
      // reported twice.
      center.removeObserver(this);
      center.addObserver(
          this, platform::AVPlayerItemDidPlayToEndTimeNotification,
          [this](const platform::NSNotification&) { videoPlayComplete(); }, item);
    }
  } else {
    player->pause();
    center.removeObserver(this);
  }
}

void QKImagePickerVideoView::setPlayButtonShowing(bool showing) {
  playButtonShowing_ = showing;
  // A button shown at 0 s and again at 2 s must hide at 5 s; with the old timer left running it
  // would hide at 3 s.
  if (timer_ && timer_->isValid()) timer_->invalidate();
  if (showing) {
    playButton()->setHidden(false);
    timer()->start();
  } else {
    playButton()->setHidden(true);
  }
  if (tapBlock_) tapBlock_(showing);
}

void QKImagePickerVideoView::prepareForReuse() {
  // Comes before the player is taken away: without one setPlaying returns early, and the old
  // player would be neither paused nor unobserved.
  setPlaying(false);
  videoLayer()->setPlayer(nullptr);
  setPlayButtonShowing(false);
  if (timer_ && timer_->isValid()) timer_->invalidate();
}

void QKImagePickerVideoView::prepareForMove() {
  setPlaying(false);
}
