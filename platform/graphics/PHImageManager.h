#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/AVAsset.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PHAsset.h"
#include "platform/graphics/UIImage.h"

namespace platform {

// A live photo: its picture and the short video taken with it.
class PHLivePhoto : public Object {
  QK_OBJECT(PHLivePhoto)

 public:
  PHLivePhoto(std::shared_ptr<UIImage> image, std::filesystem::path video)
      : image_(std::move(image)), video_(std::move(video)) {}
  const std::shared_ptr<UIImage>& image() const { return image_; }
  const std::filesystem::path& pairedVideo() const { return video_; }

 private:
  std::shared_ptr<UIImage> image_;
  std::filesystem::path video_;
};

// The platform's values.
enum class PHImageRequestOptionsDeliveryMode : int64_t {
  kOpportunistic = 0,
  kHighQualityFormat = 1,
  kFastFormat = 2
};
enum class PHImageRequestOptionsResizeMode : int64_t { kNone = 0, kFast = 1, kExact = 2 };
enum class PHImageContentMode : int64_t { kAspectFit = 0, kAspectFill = 1 };
enum class PHVideoRequestOptionsVersion : int64_t { kCurrent = 0, kOriginal = 1 };
using PHImageRequestID = int32_t;
inline constexpr PHImageRequestID PHInvalidImageRequestID = 0;

// Keys of a request's information.
inline constexpr const char* PHImageResultIsDegradedKey = "PHImageResultIsDegradedKey";
inline constexpr const char* PHImageCancelledKey = "PHImageCancelledKey";
inline constexpr const char* PHImageErrorKey = "PHImageErrorKey";
inline constexpr const char* PHImageFileURLKey = "PHImageFileURLKey";
inline constexpr const char* PHImageFileUTIKey = "PHImageFileUTIKey";

using PHAssetImageProgressHandler = std::function<
    void(double progress, const std::optional<Error>& error, bool* stop, const Dictionary& info)>;

struct PHImageRequestOptions {
  PHImageRequestOptionsDeliveryMode deliveryMode =
      PHImageRequestOptionsDeliveryMode::kOpportunistic;
  PHImageRequestOptionsResizeMode resizeMode = PHImageRequestOptionsResizeMode::kFast;
  bool networkAccessAllowed = false;
  bool synchronous = false;
  // Every file is on the device here: it is never called.
  PHAssetImageProgressHandler progressHandler;
};

struct PHVideoRequestOptions {
  PHVideoRequestOptionsVersion version = PHVideoRequestOptionsVersion::kCurrent;
  bool networkAccessAllowed = false;
};

// Images, data and videos of the library's assets. A picture is decoded at
// the size asked (a JPEG by libjpeg's reduced decoding), a video gives its
// first frame, off the main thread; answers come on the main queue (images
// and data) or the global queue (videos), unless the request is synchronous,
// whose answer comes before it returns. A cancelled request never answers.
// Thread-safe.
class PHImageManager : public Object {
  QK_OBJECT(PHImageManager)

 public:
  using ImageHandler = std::function<void(std::shared_ptr<UIImage>, const Dictionary& info)>;
  using DataHandler = std::function<void(std::optional<std::vector<uint8_t>> data,
                                         const std::string& dataUTI,
                                         UIImageOrientation orientation,
                                         const Dictionary& info)>;
  using AVAssetHandler = std::function<void(std::shared_ptr<AVURLAsset>, const Dictionary& info)>;
  using PlayerItemHandler =
      std::function<void(std::shared_ptr<AVPlayerItem>, const Dictionary& info)>;

  static PHImageManager& defaultManager();

  // Target size in pixels; the picture never grows past its own size.
  PHImageRequestID requestImageForAsset(const std::shared_ptr<PHAsset>& asset,
                                        CGSize targetSize,
                                        PHImageContentMode contentMode,
                                        const PHImageRequestOptions& options,
                                        ImageHandler handler);
  PHImageRequestID requestImageDataForAsset(const std::shared_ptr<PHAsset>& asset,
                                            const PHImageRequestOptions& options,
                                            DataHandler handler);
  PHImageRequestID requestAVAssetForVideo(const std::shared_ptr<PHAsset>& asset,
                                          const PHVideoRequestOptions& options,
                                          AVAssetHandler handler);
  PHImageRequestID requestPlayerItemForVideo(const std::shared_ptr<PHAsset>& asset,
                                             const PHVideoRequestOptions& options,
                                             PlayerItemHandler handler);
  using LivePhotoHandler =
      std::function<void(std::shared_ptr<PHLivePhoto>, const Dictionary& info)>;
  // A live photo of an asset with a paired video; none for another asset.
  PHImageRequestID requestLivePhotoForAsset(const std::shared_ptr<PHAsset>& asset,
                                            CGSize targetSize,
                                            PHImageContentMode contentMode,
                                            const PHImageRequestOptions& options,
                                            LivePhotoHandler handler);
  void cancelImageRequest(PHImageRequestID request);

  // The uniform type of a file by its extension ("public.jpeg", ...).
  static std::string typeIdentifierForFile(const std::filesystem::path& file);

 private:
  PHImageRequestID begin();
  // Whether the request still stands; it is over after this.
  bool finish(PHImageRequestID request);

  std::mutex mutex_;
  PHImageRequestID next_ = 1;
  std::set<PHImageRequestID> open_;
};

}  // namespace platform
