/*
 * Plays an item through a media manager, places the manager's view in a layer view, and runs a
 * live photo's video over its still picture. Starting a live photo makes a new player, hands it to
 * the layer and calls play(), whose first call loads the file. The end of the video returns as a
 * notification carrying the item, a failure as a manager callback; both lead to ended(), which
 * hides the layer again.
 */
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
    // Set before loading, because an address the manager refuses is reported within setAssetURL(),
    // and a pause() made from that callback must reach the manager.
    loaded_ = true;
    // Loading starts the playback.
    manager_->setAssetURL(NSURL::fileURLWithPath(item_->asset()->URL().string()));
    return;
  }
  manager_->play();
}

void AVPlayer::pause() {
  // Before the first play() this does nothing; during loading the manager remembers the pause and
  // applies it once the file is loaded.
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
    // Frames are rendered at this view's size in pixels, so the size is set before the redraw.
    player_->playbackManager()->view()->setFrame(bounds());
    player_->playbackManager()->redraw();
  }
}

}  // namespace platform

#include "platform/graphics/PHImageManager.h"

namespace platform {

QK_CLASS(PHLivePhotoView, UIView);

PHLivePhotoView::PHLivePhotoView() : playerLayer_(std::make_shared<AVPlayerLayer>()) {
  playerLayer_->setHidden(true);
  addSubview(playerLayer_);
}

PHLivePhotoView::~PHLivePhotoView() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
  if (playerLayer_->player()) playerLayer_->player()->pause();
}

void PHLivePhotoView::setLivePhoto(std::shared_ptr<PHLivePhoto> livePhoto) {
  // Stopped first, so that the delegate hears the end while livePhoto() is still the old one.
  stopPlayback();
  livePhoto_ = std::move(livePhoto);
}

void PHLivePhotoView::drawRect(const CGRect&) const {
  if (!livePhoto_ || !livePhoto_->image()) return;
  const auto size = livePhoto_->image()->size();
  const auto bounds = this->bounds();
  if (size.width <= 0 || size.height <= 0) return;
  // The smaller ratio keeps the whole picture visible: 400x300 in 200x200 gives 0.5, drawn 200x150
  // with 25 free above and below.
  const CGFloat fit = std::min(bounds.width() / size.width, bounds.height() / size.height);
  const CGSize shown{size.width * fit, size.height * fit};
  livePhoto_->image()->drawInRect({bounds.midX() - shown.width / 2,
                                   bounds.midY() - shown.height / 2, shown.width, shown.height});
}

void PHLivePhotoView::layoutSubviews() {
  UIView::layoutSubviews();
  playerLayer_->setFrame(bounds());
}

void PHLivePhotoView::startPlaybackWithStyle(PHLivePhotoViewPlaybackStyle style) {
  if (!livePhoto_ || playing_) return;
  style_ = style;
  playing_ = true;
  auto item = AVPlayerItem::playerItemWithURL(livePhoto_->pairedVideo());
  auto player = AVPlayer::playerWithPlayerItem(item);
  playerLayer_->setPlayer(player);
  playerLayer_->setHidden(false);
  auto& center = NSNotificationCenter::defaultCenter();
  center.removeObserver(this);
  center.addObserver(
      this, AVPlayerItemDidPlayToEndTimeNotification, [this](const NSNotification&) { ended(); },
      item);
  // A video that cannot be played ends at once.
  player->playbackManager()->playerPlayFailed = [this](MediaPlaybackManager&, const std::string&) {
    ended();
  };
  if (auto delegate = delegate_.lock())
    delegate->livePhotoViewWillBeginPlaybackWithPlaybackStyle(*this, style);
  // Comes last because loading can fail within this call, and ended() may then run before it
  // returns.
  player->play();
}

void PHLivePhotoView::stopPlayback() {
  if (playing_) ended();
}

void PHLivePhotoView::ended() {
  if (!playing_) return;
  // Cleared before the delegate is called, so that it can start playback again from there.
  playing_ = false;
  NSNotificationCenter::defaultCenter().removeObserver(this);
  if (playerLayer_->player()) playerLayer_->player()->pause();
  playerLayer_->setHidden(true);
  if (auto delegate = delegate_.lock())
    delegate->livePhotoViewDidEndPlaybackWithPlaybackStyle(*this, style_);
}

}  // namespace platform
