#include "platform/media/AVPlayer.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(AVPlayer, Object);
QK_CLASS(AVPlayerLayer, UIView);

AVPlayer::AVPlayer(std::shared_ptr<AVPlayerItem> item)
    : item_(std::move(item)), manager_(std::make_shared<MediaPlaybackManager>()) {
  manager_->setScalingMode(MediaScalingMode::AspectFit);
  std::weak_ptr<AVPlayerItem> weakItem = item_;
  manager_->playerDidToEnd = [weakItem](MediaPlaybackManager&) {
    if (auto item = weakItem.lock()) {
      NSNotificationCenter::defaultCenter().postNotificationName(
          AVPlayerItemDidPlayToEndTimeNotification, item);
    }
  };
}

void AVPlayer::play() {
  if (!item_ || !item_->asset()) return;
  if (!loaded_) {
    loaded_ = true;
    // Loading starts the playback.
    manager_->setAssetURL(NSURL::fileURLWithPath(item_->asset()->URL().string()));
    return;
  }
  manager_->play();
}

void AVPlayer::pause() {
  if (loaded_) manager_->pause();
}

float AVPlayer::rate() const {
  return manager_->isPlaying() ? 1.0f : 0.0f;
}

void AVPlayerLayer::setPlayer(std::shared_ptr<AVPlayer> player) {
  if (player_) player_->playbackManager()->view()->removeFromSuperview();
  player_ = std::move(player);
  if (player_) {
    addSubview(player_->playbackManager()->view());
    setNeedsLayout();
  }
}

void AVPlayerLayer::layoutSubviews() {
  UIView::layoutSubviews();
  if (player_) {
    player_->playbackManager()->view()->setFrame(bounds());
    player_->playbackManager()->redraw();
  }
}

}  // namespace platform
