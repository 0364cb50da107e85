#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"
#include "platform/ui/UIView.h"

struct mpv_handle;
struct mpv_render_context;

namespace platform {

class CGImage;

enum class MediaPlaybackState : unsigned long {
  Unknown = 0,
  Playing = 1,
  Paused = 2,
  Failed = 3,
  Stopped = 4,
};

enum class MediaLoadState : unsigned long {
  Unknown = 0,
  Prepare = 1,
  Playable = 2,
  PlaythroughOK = 4,
  Stalled = 8,
};

enum class MediaScalingMode : long { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };

// Where the frames go: the latest frame, drawn over the view's bounds. The
// manager renders at the view's pixel size, so nothing is scaled here.
class MediaRenderView : public UIView {
  QK_OBJECT(MediaRenderView)

 public:
  void setFrameImage(std::shared_ptr<CGImage> image) { frameImage_ = std::move(image); }
  const std::shared_ptr<CGImage>& frameImage() const { return frameImage_; }
  void drawRect(const CGRect& rect) const override;

 private:
  std::shared_ptr<CGImage> frameImage_;
};

// Plays one address with libmpv, rendered by its software renderer into the
// render view. mpv runs locked down: no configuration files, scripts,
// on-screen controller, input bindings or web-page resolving; only http,
// https and file addresses; nothing followed beyond the one stream (no
// playlists, no references, no companion files). Events and frames come on
// the main queue. Main thread only.
class MediaPlaybackManager : public Object {
  QK_OBJECT(MediaPlaybackManager)

 public:
  // The request's options; under kHTTPHeaderFieldsKey a dictionary of HTTP
  // header fields sent with every request of the media.
  static constexpr const char* kHTTPHeaderFieldsKey = "AVURLAssetHTTPHeaderFieldsKey";
  // mpv's audio output for every manager made after the call ("null" in
  // tests: no sound device needed), and the device it opens (empty: its
  // default). Where the output cannot open (a machine without a sound
  // device), the media plays on without sound.
  static void setAudioOutput(std::string output, std::string device = {});
  // Ends every manager's player, and its threads, as the app ends: the
  // screens that hold the managers outlive the main loop, and a player left
  // playing would run on through exit(), into what it destroys.
  static void endPlayers();

  MediaPlaybackManager();
  ~MediaPlaybackManager() override;

  const std::optional<Json>& requestHeader() const { return requestHeader_; }
  std::optional<Json>& mutableRequestHeader() { return requestHeader_; }
  void setRequestHeader(std::optional<Json> header) { requestHeader_ = std::move(header); }

  const std::shared_ptr<NSURL>& assetURL() const { return assetURL_; }
  // Starts loading and playing the address; an address of another scheme
  // than http, https or file fails (play state 3).
  void setAssetURL(std::shared_ptr<NSURL> url);

  void prepareToPlay();
  void play();
  void pause();
  // Again from the start.
  void replay();
  // Loads the address again from the current position (after a failure:
  // from the start).
  void reloadPlayer();
  void stop();
  // The completion gets whether the seek reached its target (NO when it
  // was refused or replaced).
  void seekToTime(double seconds, std::function<void(bool finished)> completion);

  MediaPlaybackState playState() const { return playState_; }
  MediaLoadState loadState() const { return loadState_; }
  bool isPlaying() const { return playState_ == MediaPlaybackState::Playing; }
  bool isPreparedToPlay() const { return prepared_; }
  double currentTime() const { return currentTime_; }
  double totalTime() const { return totalTime_; }
  double bufferTime() const { return bufferTime_; }

  MediaScalingMode scalingMode() const { return scalingMode_; }
  void setScalingMode(MediaScalingMode mode);
  // 0 to 1.
  float volume() const { return volume_; }
  void setVolume(float volume);
  bool isMuted() const { return muted_; }
  void setMuted(bool muted);
  // 0 to 2, 1 as the picture comes: a desktop app does not set the screen's
  // brightness, so the picture's is changed instead.
  float brightness() const { return brightness_; }
  void setBrightness(float brightness);

  const std::shared_ptr<MediaRenderView>& view() const { return view_; }

  // What mpv was last given: its address, the header fields and the user
  // agent (for tests of what a stream carries).
  std::vector<std::string> httpHeaderFields() const;

  std::function<void(MediaPlaybackManager&)> playerPrepareToPlay;
  std::function<void(MediaPlaybackManager&)> playerReadyToPlay;
  std::function<void(MediaPlaybackManager&, MediaPlaybackState)> playerPlayStateChanged;
  std::function<void(MediaPlaybackManager&, MediaLoadState)> playerLoadStateChanged;
  std::function<void(MediaPlaybackManager&, double current, double total)> playerPlayTimeChanged;
  std::function<void(MediaPlaybackManager&, double buffered)> playerBufferTimeChanged;
  std::function<void(MediaPlaybackManager&)> playerDidToEnd;
  std::function<void(MediaPlaybackManager&, const std::string& reason)> playerPlayFailed;

  // Draws the current frame again at the view's present size (after a
  // change of size or of the scaling).
  void redraw() { renderFrame(true); }

  // Frames rendered so far (tests wait for pictures).
  long renderedFrames() const { return renderedFrames_; }

 private:
  struct Wakeup;

  void create();
  void destroy();
  void load(double start);
  void drainEvents();
  void renderFrame(bool always = false);
  void setPlayState(MediaPlaybackState state);
  void setLoadState(MediaLoadState state);
  void applyPicture();
  void finishSeeks(bool finished);

  std::optional<Json> requestHeader_;
  std::shared_ptr<NSURL> assetURL_;
  mpv_handle* mpv_ = nullptr;
  mpv_render_context* render_ = nullptr;
  std::shared_ptr<Wakeup> wakeup_;
  std::shared_ptr<MediaRenderView> view_;
  MediaPlaybackState playState_ = MediaPlaybackState::Unknown;
  MediaLoadState loadState_ = MediaLoadState::Unknown;
  MediaScalingMode scalingMode_ = MediaScalingMode::AspectFit;
  bool prepared_ = false;
  bool pausedByUser_ = false;
  bool silent_ = false;
  double currentTime_ = 0;
  double totalTime_ = 0;
  double bufferTime_ = 0;
  float volume_ = 1;
  bool muted_ = false;
  float brightness_ = 1;
  long renderedFrames_ = 0;
  uint64_t nextSeek_ = 1;
  std::vector<std::pair<uint64_t, std::function<void(bool)>>> seeks_;
  // The seeks mpv took (their command answered): the next restart of
  // playback is theirs, not one a later seek is still waiting for.
  std::vector<uint64_t> acknowledgedSeeks_;
  std::vector<std::string> headerFields_;
};

}  // namespace platform
