#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/CGImage.h"

namespace platform {

// A time as a value over a timescale (value / timescale seconds).
struct CMTime {
  int64_t value = 0;
  int32_t timescale = 0;

  static CMTime make(int64_t value, int32_t timescale) { return CMTime{value, timescale}; }
  double seconds() const { return timescale == 0 ? 0.0 : double(value) / double(timescale); }
};

struct CMTimeRange {
  CMTime start;
  CMTime duration;
};

// A video or sound file read with libavformat. Thread-safe; each call opens
// the file again, so a file that changed is read as it is now.
class AVURLAsset : public Object {
  QK_OBJECT(AVURLAsset)

 public:
  explicit AVURLAsset(std::filesystem::path file) : file_(std::move(file)) {}
  static std::shared_ptr<AVURLAsset> URLAssetWithURL(const std::filesystem::path& file) {
    return std::make_shared<AVURLAsset>(file);
  }

  const std::filesystem::path& URL() const { return file_; }
  // In microseconds (timescale 1,000,000); zero for a file that does not open
  // as media.
  CMTime duration() const;
  // Whether the file holds a video stream that can be decoded.
  bool hasVideo() const;

 private:
  std::filesystem::path file_;
};

// Frames of a video as images, upright by the stream's rotation.
class AVAssetImageGenerator : public Object {
  QK_OBJECT(AVAssetImageGenerator)

 public:
  explicit AVAssetImageGenerator(std::shared_ptr<AVURLAsset> asset) : asset_(std::move(asset)) {}

  void setAppliesPreferredTrackTransform(bool applies) {
    appliesPreferredTrackTransform_ = applies;
  }
  // Only the frame's own pixels are read here; the mode is kept for callers.
  void setApertureMode(std::string mode) { apertureMode_ = std::move(mode); }
  // The largest size of the answer (pixels); none keeps the frame's size.
  void setMaximumSize(std::optional<std::pair<int, int>> size) { maximumSize_ = size; }

  // The first frame shown at or after the time; none when the file holds no
  // decodable video.
  std::shared_ptr<CGImage> copyCGImageAtTime(CMTime time) const;

 private:
  std::shared_ptr<AVURLAsset> asset_;
  bool appliesPreferredTrackTransform_ = false;
  std::string apertureMode_;
  std::optional<std::pair<int, int>> maximumSize_;
};

inline constexpr const char* AVAssetImageGeneratorApertureModeEncodedPixels = "EncodedPixels";
inline constexpr const char* AVAssetExportPresetMediumQuality = "AVAssetExportPresetMediumQuality";
inline constexpr const char* AVFileTypeMPEG4 = "public.mpeg-4";

enum class AVAssetExportSessionStatus {
  kUnknown = 0,
  kWaiting,
  kExporting,
  kCompleted,
  kFailed,
  kCancelled
};

// Writes an asset into an MPEG-4 file: its streams as they are (no new
// encoding), cut to the time range when one is set. The export runs on a
// queue of its own and its completion runs there.
class AVAssetExportSession : public Object {
  QK_OBJECT(AVAssetExportSession)

 public:
  AVAssetExportSession(std::shared_ptr<AVURLAsset> asset, std::string presetName)
      : asset_(std::move(asset)), presetName_(std::move(presetName)) {}

  void setOutputURL(std::filesystem::path file) { outputURL_ = std::move(file); }
  void setOutputFileType(std::string type) { outputFileType_ = std::move(type); }
  void setShouldOptimizeForNetworkUse(bool optimize) { optimizeForNetworkUse_ = optimize; }
  void setTimeRange(CMTimeRange range) { timeRange_ = range; }

  AVAssetExportSessionStatus status() const { return status_; }
  void exportAsynchronouslyWithCompletionHandler(std::function<void()> handler);
  // The same, on the calling thread; answers the status.
  AVAssetExportSessionStatus exportNow();

 private:
  std::shared_ptr<AVURLAsset> asset_;
  std::string presetName_;
  std::filesystem::path outputURL_;
  std::string outputFileType_;
  bool optimizeForNetworkUse_ = false;
  std::optional<CMTimeRange> timeRange_;
  std::atomic<AVAssetExportSessionStatus> status_{AVAssetExportSessionStatus::kWaiting};
};

}  // namespace platform

namespace platform {

// Posted (object: the item) when a player has played the item to its end.
inline constexpr const char* AVPlayerItemDidPlayToEndTimeNotification =
    "AVPlayerItemDidPlayToEndTimeNotification";

// What a player plays: one media file.
class AVPlayerItem : public Object {
  QK_OBJECT(AVPlayerItem)

 public:
  explicit AVPlayerItem(std::shared_ptr<AVURLAsset> asset) : asset_(std::move(asset)) {}
  static std::shared_ptr<AVPlayerItem> playerItemWithAsset(std::shared_ptr<AVURLAsset> asset) {
    return std::make_shared<AVPlayerItem>(std::move(asset));
  }
  static std::shared_ptr<AVPlayerItem> playerItemWithURL(const std::filesystem::path& file) {
    return playerItemWithAsset(AVURLAsset::URLAssetWithURL(file));
  }

  const std::shared_ptr<AVURLAsset>& asset() const { return asset_; }

 private:
  std::shared_ptr<AVURLAsset> asset_;
};

}  // namespace platform
