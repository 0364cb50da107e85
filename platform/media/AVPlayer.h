#pragma once

#include <memory>
#include <string>

#include "platform/graphics/AVAsset.h"
#include "platform/graphics/AVLayerVideoGravity.h"
#include "platform/media/MediaPlaybackManager.h"
#include "platform/ui/UIView.h"

namespace platform {

// Plays one item with libmpv (MediaPlaybackManager): nothing is loaded
// until the first play(); the end of the item posts
// AVPlayerItemDidPlayToEndTimeNotification with the item. Main thread.
class AVPlayer : public Object {
  QK_OBJECT(AVPlayer)

 public:
  explicit AVPlayer(std::shared_ptr<AVPlayerItem> item);
  static std::shared_ptr<AVPlayer> playerWithPlayerItem(std::shared_ptr<AVPlayerItem> item) {
    return std::make_shared<AVPlayer>(std::move(item));
  }

  const std::shared_ptr<AVPlayerItem>& currentItem() const { return item_; }
  void play();
  void pause();
  // 1 while playing, 0 otherwise.
  float rate() const;
  double currentTime() const { return manager_->currentTime(); }
  const std::shared_ptr<MediaPlaybackManager>& playbackManager() const { return manager_; }

 private:
  std::shared_ptr<AVPlayerItem> item_;
  std::shared_ptr<MediaPlaybackManager> manager_;
  bool loaded_ = false;
};

// Where a player's picture goes: its frames fill the bounds, aspect kept.
class AVPlayerLayer : public UIView {
  QK_OBJECT(AVPlayerLayer)

 public:
  AVPlayerLayer() = default;
  const std::shared_ptr<AVPlayer>& player() const { return player_; }
  // None takes the picture away.
  void setPlayer(std::shared_ptr<AVPlayer> player);
  void setVideoGravity(std::string gravity) { videoGravity_ = std::move(gravity); }
  const std::string& videoGravity() const { return videoGravity_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<AVPlayer> player_;
  std::string videoGravity_ = AVLayerVideoGravityResizeAspect;
};

}  // namespace platform

namespace platform {

class PHLivePhoto;
class PHLivePhotoView;

enum class PHLivePhotoViewPlaybackStyle { kUndefined = 0, kFull = 1, kHint = 2 };

class PHLivePhotoViewDelegate {
 public:
  virtual ~PHLivePhotoViewDelegate() = default;
  virtual void livePhotoViewWillBeginPlaybackWithPlaybackStyle(PHLivePhotoView&,
                                                               PHLivePhotoViewPlaybackStyle) {}
  virtual void livePhotoViewDidEndPlaybackWithPlaybackStyle(PHLivePhotoView&,
                                                            PHLivePhotoViewPlaybackStyle) {}
};

// Shows a live photo's picture and plays its paired video over it, on the
// player above; the delegate (held weakly) hears the start and the end.
class PHLivePhotoView : public UIView {
  QK_OBJECT(PHLivePhotoView)

 public:
  PHLivePhotoView();
  ~PHLivePhotoView() override;

  const std::shared_ptr<PHLivePhoto>& livePhoto() const { return livePhoto_; }
  void setLivePhoto(std::shared_ptr<PHLivePhoto> livePhoto);
  void setDelegate(const std::shared_ptr<PHLivePhotoViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  void startPlaybackWithStyle(PHLivePhotoViewPlaybackStyle style);
  void stopPlayback();
  bool isPlaying() const { return playing_; }
  const std::shared_ptr<AVPlayerLayer>& playerLayer() const { return playerLayer_; }

  void drawRect(const CGRect& rect) const override;
  void layoutSubviews() override;

 private:
  void ended();

  std::shared_ptr<PHLivePhoto> livePhoto_;
  std::weak_ptr<PHLivePhotoViewDelegate> delegate_;
  std::shared_ptr<AVPlayerLayer> playerLayer_;
  PHLivePhotoViewPlaybackStyle style_ = PHLivePhotoViewPlaybackStyle::kUndefined;
  bool playing_ = false;
};

}  // namespace platform
