#pragma once

#include <memory>
#include <string>

#include "platform/graphics/AVAsset.h"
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

inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";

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
