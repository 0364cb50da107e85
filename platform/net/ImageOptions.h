#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace platform {

class NSURL;
class UIImage;

// How one load of the image download-and-cache service behaves.
enum class ImageOptions : uint32_t {
  kNone = 0,
  // Waits behind every queued download of normal priority.
  kLowPriority = 1u << 0,
  // The request carries the downloader's shared cookies for its host and
  // stores the cookies the reply sets.
  kHandleCookies = 1u << 1,
  // An image found in memory comes with its bytes as well (read from disk).
  kQueryMemoryData = 1u << 2,
};

constexpr ImageOptions operator|(ImageOptions a, ImageOptions b) {
  return static_cast<ImageOptions>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr ImageOptions operator&(ImageOptions a, ImageOptions b) {
  return static_cast<ImageOptions>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool hasOption(ImageOptions options, ImageOptions option) {
  return (options & option) != ImageOptions::kNone;
}

// Where a finished load found its image.
enum class ImageCacheType { kNone, kDisk, kMemory };

// Extra inputs of a load, by name. Known names are the kImageContext...
// constants; others are ignored.
using ImageContext = std::map<std::string, std::shared_ptr<Object>>;
// An ImageCache used in place of the shared one.
inline constexpr const char* kImageContextImageCache = "imageCache";

// What a load ends with: an image, or an error (never both).
struct ImageLoadResult {
  std::shared_ptr<UIImage> image;
  // The downloaded or cached bytes; empty for an image found in memory unless
  // kQueryMemoryData was given.
  std::shared_ptr<const std::vector<uint8_t>> data;
  std::optional<Error> error;
  ImageCacheType cacheType = ImageCacheType::kNone;
  std::shared_ptr<NSURL> url;
};

// Bytes received so far and expected (-1 when the reply did not say), on
// the downloader's thread.
using ImageProgressBlock =
    std::function<void(int64_t receivedSize, int64_t expectedSize, const std::shared_ptr<NSURL>&)>;
// On the main queue. Not called for a load that was cancelled.
using ImageCompletionBlock = std::function<void(const ImageLoadResult&)>;

// Error domain of the service's own errors.
inline constexpr const char* kImageErrorDomain = "ImageErrorDomain";
enum ImageErrorCode : long {
  kImageErrorInvalidURL = 1000,
  kImageErrorBadServerResponse = 1001,  // not a 2xx status
  kImageErrorBadImageData = 1002,       // the bytes are no image
  kImageErrorTooLarge = 1003,           // the body passed the size cap
  kImageErrorTransport = 1004,          // connection, TLS, time-out
};

}  // namespace platform
