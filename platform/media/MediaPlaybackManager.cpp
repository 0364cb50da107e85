#include "platform/media/MediaPlaybackManager.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

namespace platform {

QK_CLASS(MediaRenderView, UIView);
QK_CLASS(MediaPlaybackManager, Object);

void MediaRenderView::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context || !frameImage_) return;
  context->drawImage(bounds(), *frameImage_);
}

namespace {

// The managers whose player runs, for the app's end (main thread). Never
// destroyed: the managers the statics hold go after it.
std::vector<MediaPlaybackManager*>& livePlayers() {
  static auto* live = new std::vector<MediaPlaybackManager*>;
  return *live;
}

std::mutex gAudioOutputMutex;
std::string& audioOutput() {
  static std::string output = "auto";
  return output;
}
std::string& audioDevice() {
  static std::string device;
  return device;
}

// The streams mpv may open, and lavf's protocols under them: a network
// stream reaches no local file, a local file nothing on the network.
constexpr const char* kProtocols = "protocol_whitelist=[file,http,https,tcp,tls,crypto]";
constexpr const char* kNetworkProtocols = "protocol_whitelist=[http,https,tcp,tls,crypto]";
constexpr const char* kFileProtocols = "protocol_whitelist=[file]";

enum Observed : uint64_t { kTimePos = 1, kDuration, kPausedForCache, kCacheTime, kEofReached };
// The hook that runs once a file's tracks are known, before its decoders start.
constexpr uint64_t kTracksKnownHook = 1;

// The largest side, in pixels, a frame is rendered at; a larger view shows
// the frame scaled up.
constexpr double kLargestFrameSide = 8192;

bool allowedScheme(const NSURL& url) {
  const std::string scheme = url.scheme();
  return scheme == "http" || scheme == "https" || scheme == "file";
}

// The filter that shows a picture stored turned by `degrees` clockwise
// upright; none for 0.
std::string uprightFilter(int64_t degrees) {
  switch (((degrees % 360) + 360) % 360) {
    case 0:
      return {};
    case 90:
      return "lavfi=[transpose=clock]";
    case 180:
      return "lavfi=[hflip,vflip]";
    case 270:
      return "lavfi=[transpose=cclock]";
    default: {
      const std::string angle = std::to_string(static_cast<double>(degrees) * std::numbers::pi / 180.0);
      return "lavfi=[rotate=a=" + angle + ":ow=rotw(" + angle + "):oh=roth(" + angle + ")]";
    }
  }
}

int64_t int64Property(mpv_handle* mpv, const std::string& name, int64_t fallback) {
  int64_t value = fallback;
  return mpv_get_property(mpv, name.c_str(), MPV_FORMAT_INT64, &value) >= 0 ? value : fallback;
}

bool flagProperty(mpv_handle* mpv, const std::string& name) {
  int value = 0;
  return mpv_get_property(mpv, name.c_str(), MPV_FORMAT_FLAG, &value) >= 0 && value;
}

std::string stringProperty(mpv_handle* mpv, const std::string& name) {
  char* value = mpv_get_property_string(mpv, name.c_str());
  std::string text = value ? value : "";
  mpv_free(value);
  return text;
}

// A side of the frame rendered for a view's side of `points`: at least one
// pixel, at most the largest side.
int frameSide(CGFloat points, CGFloat scale) {
  const double pixels = std::round(static_cast<double>(points) * static_cast<double>(scale));
  if (!(pixels >= 1)) return 0;
  return static_cast<int>(std::min(pixels, kLargestFrameSide));
}

// Once a file's tracks are known, before its decoders start: the filter that
// turns its picture upright, by the turn its video track's display matrix
// asks for.
void showUpright(mpv_handle* mpv) {
  // mpv's own choice of the video track comes after this hook: the track
  // is chosen here as it would choose it (forced, then default, then not a
  // cover picture, then the first), so that the turn is that track's.
  const int64_t count = int64Property(mpv, "track-list/count", 0);
  int64_t chosen = -1;
  int chosenRank = -1;
  int64_t degrees = 0;
  bool turnsDiffer = false;
  std::optional<int64_t> firstTurn;
  for (int64_t i = 0; i < count; ++i) {
    const std::string track = "track-list/" + std::to_string(i) + "/";
    if (stringProperty(mpv, track + "type") != "video") continue;
    const bool cover = flagProperty(mpv, track + "albumart");
    // Listed only for a turned track.
    const int64_t turn = int64Property(mpv, track + "demux-rotation", 0);
    if (!cover) {
      if (firstTurn && *firstTurn != turn) turnsDiffer = true;
      if (!firstTurn) firstTurn = turn;
    }
    const int rank = (flagProperty(mpv, track + "forced") ? 4 : 0) + (flagProperty(mpv, track + "default") ? 2 : 0) +
                     (cover ? 0 : 1);
    if (rank <= chosenRank) continue;
    chosenRank = rank;
    chosen = int64Property(mpv, track + "id", -1);
    degrees = turn;
  }
  // Only where the tracks are turned differently is mpv's choice (among
  // streams of several bit rates, the best) replaced by this one.
  if (turnsDiffer && chosen >= 0) {
    mpv_set_property(mpv, "vid", MPV_FORMAT_INT64, &chosen);
  } else {
    mpv_set_property_string(mpv, "vid", "auto");
  }
  mpv_set_property_string(mpv, "vf", uprightFilter(degrees).c_str());
}

// The local path of a file address, the address itself otherwise.
std::string mpvTarget(const NSURL& url) {
  if (url.scheme() == "file") return url.path().value_or("");
  return url.absoluteString();
}

}  // namespace

// What mpv's threads reach: a weak way back to the manager, on the main queue.
struct MediaPlaybackManager::Wakeup {
  std::weak_ptr<MediaPlaybackManager> manager;

  static void events(void* data) {
    auto weak = static_cast<Wakeup*>(data)->manager;
    DispatchQueue::main().async([weak] {
      if (auto self = weak.lock()) self->drainEvents();
    });
  }
  // One render queued at a time, and none sooner after the last one than that
  // one took: a machine that renders slower than the video's frame rate still
  // leaves the main queue idle between frames, so that the window takes its
  // events and draws; mpv drops the frames that were not taken. Measured on
  // the main queue's clock, which a test's stepped clock holds still.
  std::atomic<bool> frameQueued{false};
  std::atomic<Clock::rep> nextFrameNotBefore{0};

  static void frames(void* data) {
    auto* wakeup = static_cast<Wakeup*>(data);
    if (wakeup->frameQueued.exchange(true)) return;
    auto weak = wakeup->manager;
    auto render = [weak] {
      auto self = weak.lock();
      if (!self || !self->wakeup_) return;
      self->wakeup_->frameQueued = false;
      const auto began = mainQueueNow();
      self->renderFrame();
      const auto now = mainQueueNow();
      self->wakeup_->nextFrameNotBefore = (now + (now - began)).time_since_epoch().count();
    };
    const auto wait = Clock::time_point(Clock::duration(wakeup->nextFrameNotBefore.load())) - mainQueueNow();
    if (wait > Clock::duration::zero()) {
      DispatchQueue::main().after(wait, std::move(render));
    } else {
      DispatchQueue::main().async(std::move(render));
    }
  }
};

void MediaPlaybackManager::setAudioOutput(std::string output, std::string device) {
  std::lock_guard lock(gAudioOutputMutex);
  audioOutput() = std::move(output);
  audioDevice() = std::move(device);
}

MediaPlaybackManager::MediaPlaybackManager() : view_(std::make_shared<MediaRenderView>()) {
  view_->setBackgroundColor(UIColor::blackColor());
}

MediaPlaybackManager::~MediaPlaybackManager() { destroy(); }

void MediaPlaybackManager::create() {
  if (mpv_) return;
  mpv_ = mpv_create();
  if (!mpv_) return;
  std::string ao, device;
  {
    std::lock_guard lock(gAudioOutputMutex);
    ao = audioOutput();
    device = audioDevice().empty() ? "auto" : audioDevice();
  }
  const std::pair<const char*, std::string> options[] = {
      {"config", "no"},
      {"load-scripts", "no"},
      {"osc", "no"},
      {"ytdl", "no"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
      {"input-terminal", "no"},
      {"terminal", "no"},
      {"load-stats-overlay", "no"},
      {"load-osd-console", "no"},
      {"load-auto-profiles", "no"},
      {"osd-level", "0"},
      {"sub-auto", "no"},
      {"audio-file-auto", "no"},
      {"cover-art-auto", "no"},
      {"access-references", "no"},
      {"load-unsafe-playlists", "no"},
      {"prefetch-playlist", "no"},
      {"cookies", "no"},
      {"stream-lavf-o", kProtocols},
      {"demuxer-lavf-o", kProtocols},
      {"hwdec", "no"},
      // The software renderer draws the picture as stored but places it as
      // turned, and reads beyond a turned picture's rows (the process
      // aborts): mpv leaves the file's turn alone, and a filter turns the
      // picture upright before it reaches the renderer (showUpright).
      {"video-rotate", "no"},
      {"vo", "libmpv"},
      // Frames are rendered on the main queue: handed over when due, never
      // ahead of time with a wait for it there, which kept the queue busy
      // from frame to frame and the window undrawn while a video played.
      {"video-timing-offset", "0"},
      {"ao", ao},
      {"audio-device", device},
      {"idle", "yes"},
      {"keep-open", "yes"},
      {"pause", "no"},
  };
  for (const auto& [name, value] : options) mpv_set_option_string(mpv_, name, value.c_str());
  if (mpv_initialize(mpv_) < 0) {
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
    return;
  }
  livePlayers().push_back(this);
  wakeup_ = std::make_shared<Wakeup>();
  wakeup_->manager = sharedAs<MediaPlaybackManager>();
  mpv_observe_property(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
  mpv_observe_property(mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
  mpv_observe_property(mpv_, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
  mpv_observe_property(mpv_, kCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
  mpv_observe_property(mpv_, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
  mpv_hook_add(mpv_, kTracksKnownHook, "on_preloaded", 0);
  mpv_set_wakeup_callback(mpv_, &Wakeup::events, wakeup_.get());

  char sw[] = MPV_RENDER_API_TYPE_SW;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, sw}, {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (mpv_render_context_create(&render_, mpv_, params) < 0) render_ = nullptr;
  if (render_) mpv_render_context_set_update_callback(render_, &Wakeup::frames, wakeup_.get());
  applyPicture();
}

void MediaPlaybackManager::endPlayers() {
  // Each destroy() takes its manager out of the list.
  for (auto& live = livePlayers(); !live.empty();) live.back()->destroy();
}

void MediaPlaybackManager::destroy() {
  auto& live = livePlayers();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The render context goes first: mpv waits for it before it ends.
  if (render_) {
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_render_context_free(render_);
    render_ = nullptr;
  }
  if (mpv_) {
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
  }
  // Calls already queued find no manager state to act on.
  if (wakeup_) wakeup_->manager.reset();
  wakeup_.reset();
  finishSeeks(false);
}

std::vector<std::string> MediaPlaybackManager::httpHeaderFields() const { return headerFields_; }

void MediaPlaybackManager::setAssetURL(std::shared_ptr<NSURL> url) {
  assetURL_ = std::move(url);
  if (!assetURL_) return stop();
  prepareToPlay();
}

void MediaPlaybackManager::prepareToPlay() {
  if (!assetURL_) return;
  pausedByUser_ = false;
  load(0);
}

void MediaPlaybackManager::load(double start) {
  prepared_ = false;
  currentTime_ = 0;
  totalTime_ = 0;
  bufferTime_ = 0;
  setLoadState(MediaLoadState::Prepare);
  if (playerPrepareToPlay) playerPrepareToPlay(*this);
  if (!allowedScheme(*assetURL_)) {
    setPlayState(MediaPlaybackState::Failed);
    if (playerPlayFailed) playerPlayFailed(*this, "unsupported address");
    return;
  }
  create();
  if (!mpv_) {
    setPlayState(MediaPlaybackState::Failed);
    if (playerPlayFailed) playerPlayFailed(*this, "no player");
    return;
  }
  // Header fields go as a list of "Name: value" texts; the user agent by
  // its own option, so that mpv sends no other.
  headerFields_.clear();
  std::string userAgent;
  if (requestHeader_ && requestHeader_->is_object() && requestHeader_->contains(kHTTPHeaderFieldsKey)) {
    const Json& fields = (*requestHeader_)[kHTTPHeaderFieldsKey];
    if (fields.is_object()) {
      for (const auto& [name, value] : fields.items()) {
        if (!value.is_string()) continue;
        const std::string text = value.get<std::string>();
        // A field that would split into two lines is left out.
        if (text.find_first_of("\r\n") != std::string::npos || name.find_first_of("\r\n:") != std::string::npos) continue;
        if (name == "User-Agent") {
          userAgent = text;
        } else {
          headerFields_.push_back(name + ": " + text);
        }
      }
    }
  }
  mpv_set_property_string(mpv_, "user-agent", userAgent.c_str());
  std::vector<char*> items;
  for (auto& field : headerFields_) items.push_back(field.data());
  mpv_node_list list{static_cast<int>(items.size()), nullptr, nullptr};
  std::vector<mpv_node> values(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    values[i].format = MPV_FORMAT_STRING;
    values[i].u.string = items[i];
  }
  list.values = values.data();
  mpv_node node;
  node.format = MPV_FORMAT_NODE_ARRAY;
  node.u.list = &list;
  mpv_set_property(mpv_, "http-header-fields", MPV_FORMAT_NODE, &node);
  if (!userAgent.empty()) headerFields_.insert(headerFields_.begin(), "User-Agent: " + userAgent);

  const char* protocols = assetURL_->scheme() == "file" ? kFileProtocols : kNetworkProtocols;
  mpv_set_property_string(mpv_, "stream-lavf-o", protocols);
  mpv_set_property_string(mpv_, "demuxer-lavf-o", protocols);
  const std::string target = mpvTarget(*assetURL_);
  const std::string startText = "start=" + std::to_string(start);
  mpv_set_property_string(mpv_, "pause", "no");
  const char* command[] = {"loadfile", target.c_str(), "replace", startText.c_str(), nullptr};
  if (mpv_command(mpv_, command) < 0) {
    setPlayState(MediaPlaybackState::Failed);
    if (playerPlayFailed) playerPlayFailed(*this, "not loaded");
  }
}

void MediaPlaybackManager::play() {
  if (!mpv_ || !prepared_) {
    if (assetURL_ && !mpv_) prepareToPlay();
    return;
  }
  pausedByUser_ = false;
  mpv_set_property_string(mpv_, "pause", "no");
  setPlayState(MediaPlaybackState::Playing);
}

void MediaPlaybackManager::pause() {
  pausedByUser_ = true;
  if (!mpv_ || !prepared_) return;
  mpv_set_property_string(mpv_, "pause", "yes");
  setPlayState(MediaPlaybackState::Paused);
}

void MediaPlaybackManager::replay() {
  seekToTime(0, [weak = std::weak_ptr<MediaPlaybackManager>(sharedAs<MediaPlaybackManager>())](bool finished) {
    if (auto self = weak.lock(); self && finished) self->play();
  });
}

void MediaPlaybackManager::reloadPlayer() {
  if (!assetURL_) return;
  const double at = playState_ == MediaPlaybackState::Failed ? 0 : currentTime_;
  pausedByUser_ = false;
  load(at);
}

void MediaPlaybackManager::stop() {
  if (mpv_) {
    const char* command[] = {"stop", nullptr};
    mpv_command(mpv_, command);
  }
  finishSeeks(false);
  prepared_ = false;
  currentTime_ = 0;
  totalTime_ = 0;
  bufferTime_ = 0;
  view_->setFrameImage(nullptr);
  setPlayState(MediaPlaybackState::Stopped);
}

void MediaPlaybackManager::seekToTime(double seconds, std::function<void(bool)> completion) {
  if (!mpv_ || !prepared_ || !std::isfinite(seconds)) {
    if (completion) completion(false);
    return;
  }
  const uint64_t id = nextSeek_++;
  seeks_.emplace_back(id, std::move(completion));
  const std::string target = std::to_string(std::max(0.0, seconds));
  const char* command[] = {"seek", target.c_str(), "absolute+exact", nullptr};
  if (mpv_command_async(mpv_, id, command) < 0) {
    auto pending = std::move(seeks_.back().second);
    seeks_.pop_back();
    if (pending) pending(false);
  }
}

void MediaPlaybackManager::finishSeeks(bool finished) {
  auto pending = std::move(seeks_);
  seeks_.clear();
  acknowledgedSeeks_.clear();
  for (auto& [id, completion] : pending) {
    if (completion) completion(finished);
  }
}

void MediaPlaybackManager::setScalingMode(MediaScalingMode mode) {
  scalingMode_ = mode;
  applyPicture();
}

void MediaPlaybackManager::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  applyPicture();
}

void MediaPlaybackManager::setMuted(bool muted) {
  muted_ = muted;
  applyPicture();
}

void MediaPlaybackManager::setBrightness(float brightness) {
  brightness_ = std::clamp(brightness, 0.0f, 2.0f);
  applyPicture();
}

void MediaPlaybackManager::applyPicture() {
  if (!mpv_) return;
  double panscan = scalingMode_ == MediaScalingMode::AspectFill ? 1.0 : 0.0;
  mpv_set_property(mpv_, "panscan", MPV_FORMAT_DOUBLE, &panscan);
  int64_t brightness = std::lround((brightness_ - 1.0f) * 100.0f);
  mpv_set_property(mpv_, "brightness", MPV_FORMAT_INT64, &brightness);
  double volume = volume_ * 100.0;
  mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &volume);
  mpv_set_property_string(mpv_, "mute", muted_ ? "yes" : "no");
}

void MediaPlaybackManager::setPlayState(MediaPlaybackState state) {
  if (playState_ == state) return;
  playState_ = state;
  if (playerPlayStateChanged) playerPlayStateChanged(*this, state);
}

void MediaPlaybackManager::setLoadState(MediaLoadState state) {
  if (loadState_ == state) return;
  loadState_ = state;
  if (playerLoadStateChanged) playerLoadStateChanged(*this, state);
}

void MediaPlaybackManager::drainEvents() {
  auto keep = sharedAs<MediaPlaybackManager>();
  while (mpv_) {
    mpv_event* event = mpv_wait_event(mpv_, 0);
    if (!event || event->event_id == MPV_EVENT_NONE) break;
    switch (event->event_id) {
      case MPV_EVENT_FILE_LOADED:
        prepared_ = true;
        setLoadState(MediaLoadState::PlaythroughOK);
        if (playerReadyToPlay) playerReadyToPlay(*this);
        if (pausedByUser_) {
          mpv_set_property_string(mpv_, "pause", "yes");
          setPlayState(MediaPlaybackState::Paused);
        } else {
          setPlayState(MediaPlaybackState::Playing);
        }
        break;
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<mpv_event_end_file*>(event->data);
        if (end && end->reason == MPV_END_FILE_REASON_ERROR && end->error == MPV_ERROR_AO_INIT_FAILED &&
            !silent_ && assetURL_) {
          // No sound device: a sound without video would not play at all.
          // Played on through the null output, the picture and the time go on.
          silent_ = true;
          mpv_set_property_string(mpv_, "ao", "null");
          load(currentTime_);
          break;
        }
        if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
          prepared_ = false;
          finishSeeks(false);
          setLoadState(MediaLoadState::Unknown);
          setPlayState(MediaPlaybackState::Failed);
          if (playerPlayFailed) playerPlayFailed(*this, mpv_error_string(end->error));
        }
        break;
      }
      case MPV_EVENT_HOOK: {
        const auto* hook = static_cast<mpv_event_hook*>(event->data);
        if (event->reply_userdata == kTracksKnownHook) showUpright(mpv_);
        mpv_hook_continue(mpv_, hook->id);
        break;
      }
      case MPV_EVENT_COMMAND_REPLY:
        for (auto it = seeks_.begin(); it != seeks_.end(); ++it) {
          if (it->first != event->reply_userdata) continue;
          if (event->error >= 0) {
            acknowledgedSeeks_.push_back(it->first);
            break;
          }
          auto completion = std::move(it->second);
          seeks_.erase(it);
          if (completion) completion(false);
          break;
        }
        break;
      case MPV_EVENT_PLAYBACK_RESTART: {
        // Only the seeks taken so far have landed; a later one waits for
        // its own restart (ending it here played on from the old place).
        std::vector<std::function<void(bool)>> landed;
        for (auto it = seeks_.begin(); it != seeks_.end();) {
          if (std::find(acknowledgedSeeks_.begin(), acknowledgedSeeks_.end(), it->first) ==
              acknowledgedSeeks_.end()) {
            ++it;
            continue;
          }
          landed.push_back(std::move(it->second));
          it = seeks_.erase(it);
        }
        acknowledgedSeeks_.clear();
        for (auto& completion : landed) {
          if (completion) completion(true);
        }
        break;
      }
      case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<mpv_event_property*>(event->data);
        if (!property || property->format == MPV_FORMAT_NONE || !property->data) break;
        switch (event->reply_userdata) {
          case kTimePos:
            currentTime_ = *static_cast<double*>(property->data);
            if (playerPlayTimeChanged) playerPlayTimeChanged(*this, currentTime_, totalTime_);
            break;
          case kDuration:
            totalTime_ = *static_cast<double*>(property->data);
            break;
          case kPausedForCache:
            if (prepared_) {
              setLoadState(*static_cast<int*>(property->data) ? MediaLoadState::Stalled
                                                              : MediaLoadState::Playable);
            }
            break;
          case kCacheTime:
            bufferTime_ = *static_cast<double*>(property->data);
            if (playerBufferTimeChanged) playerBufferTimeChanged(*this, bufferTime_);
            break;
          case kEofReached:
            // A seek under way takes the position away from the end.
            if (*static_cast<int*>(property->data) && prepared_ && seeks_.empty()) {
              if (totalTime_ > 0) {
                currentTime_ = totalTime_;
                if (playerPlayTimeChanged) playerPlayTimeChanged(*this, currentTime_, totalTime_);
              }
              setPlayState(MediaPlaybackState::Stopped);
              if (playerDidToEnd) playerDidToEnd(*this);
            }
            break;
          default:
            break;
        }
        break;
      }
      default:
        break;
    }
  }
}

void MediaPlaybackManager::renderFrame(bool always) {
  if (!render_) return;
  const uint64_t flags = mpv_render_context_update(render_);
  if (!(flags & MPV_RENDER_UPDATE_FRAME) && !(always && prepared_)) return;
  const CGFloat scale = UIScreen::mainScreen().scale();
  int size[2] = {frameSide(view_->bounds().size.width, scale), frameSide(view_->bounds().size.height, scale)};
  if (size[0] <= 0 || size[1] <= 0) {
    // Nothing to draw into; mpv still wants its frame taken.
    size[0] = size[1] = 16;
  }
  size_t stride = static_cast<size_t>(size[0]) * 4;
  stride = (stride + 63) / 64 * 64;
  std::vector<uint8_t> pixels(stride * static_cast<size_t>(size[1]) + 64);
  auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(pixels.data()) + 63) / 64 * 64);
  char format[] = "bgr0";
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                               {MPV_RENDER_PARAM_SW_FORMAT, format},
                               {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                               {MPV_RENDER_PARAM_SW_POINTER, aligned},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (mpv_render_context_render(render_, params) < 0) return;
  // The pad byte becomes an opaque alpha.
  for (int y = 0; y < size[1]; ++y) {
    uint8_t* row = aligned + stride * static_cast<size_t>(y);
    for (int x = 0; x < size[0]; ++x) row[x * 4 + 3] = 0xFF;
  }
  view_->setFrameImage(CGImage::imageWithPixels(size[0], size[1], aligned, stride));
  ++renderedFrames_;
}

}  // namespace platform
