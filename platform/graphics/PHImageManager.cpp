/*
 * Serves images, raw data, live photos and videos of assets through handlers. A request normally
 * takes an id from begin, which enters it in open_, and is answered after finish has taken it out
 * again; cancelling removes the id first, so a queued answer finds it gone and is dropped. Unless
 * synchronous, pictures and data are prepared on the global queue and handed over on the main
 * queue, while videos are answered on the global queue. mutex_ guards the counter and the open ids
 * and isn't held while a handler runs.
 */
#include "platform/graphics/PHImageManager.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/CGImageSource.h"
#include "platform/graphics/ImageCodecs.h"

namespace platform {

namespace {

std::optional<std::vector<uint8_t>> fileBytes(const std::filesystem::path& file) {
  return NSFileManager::defaultManager().contentsAtPath(file.string());
}

// The box a picture of `image` pixels is decoded into so that it fits the
// target, or, filled, covers it.
CGSize decodeBox(CGSize image, CGSize target, PHImageContentMode mode) {
  // A fit uses the target as it is, since the decoder fits into its box. Without a known picture
  // size there is no ratio to work out, so a fill then falls back to a fit.
  if (mode != PHImageContentMode::kAspectFill || image.width <= 0 || image.height <= 0)
    return target;
  // The larger ratio makes both sides reach the target: 4000 x 3000 for 400 x 400 gives 0.1 and
  // 0.133, so the box is 533 x 400. It has the picture's own shape, so nothing is cropped.
  const double cover = std::max(target.width / image.width, target.height / image.height);
  return CGSize{image.width * cover, image.height * cover};
}

std::shared_ptr<UIImage> imageOfAsset(const PHAsset& asset,
                                      CGSize target,
                                      PHImageContentMode mode) {
  // A target without area asks for the full size: a box this large sets no practical limit, and
  // decoding does not enlarge.
  if (target.width <= 0 || target.height <= 0) target = CGSize{1e6, 1e6};
  if (asset.mediaType() == PHAssetMediaType::kVideo) {
    AVAssetImageGenerator generator(AVURLAsset::URLAssetWithURL(asset.file()));
    generator.setAppliesPreferredTrackTransform(true);
    // At least 1, as a side of 0.5 would be cut to 0. The content mode has no part in a video
    // frame's size.
    generator.setMaximumSize(std::make_pair(static_cast<int>(std::max(1.0, target.width)),
                                            static_cast<int>(std::max(1.0, target.height))));
    auto frame = generator.copyCGImageAtTime(CMTime{0, 600});
    return frame ? UIImage::imageWithCGImage(frame) : nullptr;
  }
  auto bytes = fileBytes(asset.file());
  if (!bytes) return nullptr;
  CGSize pixels;
  if (auto source = CGImageSource::createWithData(*bytes)) {
    if (auto properties = source->copyPropertiesAtIndex(0)) {
      pixels.width = (*properties)[kCGImagePropertyPixelWidth].as<double>();
      pixels.height = (*properties)[kCGImagePropertyPixelHeight].as<double>();
      // The header gives the stored sides, but the target is meant for the picture as shown: 91 x
      // 69 with orientation 6 counts as 69 x 91.
      const int64_t orientation = (*properties)[kCGImagePropertyOrientation].as<int64_t>();
      // Orientations 5 to 8 turn the picture a quarter.
      if (orientation >= 5) std::swap(pixels.width, pixels.height);
    }
  }
  auto decoded = imagecodecs::decodeFitting(*bytes, decodeBox(pixels, target, mode));
  if (!decoded.image) return nullptr;
  return UIImage::imageWithCGImage(decoded.image, 1, decoded.orientation);
}

}  // namespace

PHImageManager& PHImageManager::defaultManager() {
  // Never deleted, because queued blocks hold a bare pointer to the manager and may still run late
  // in the process.
  static auto* manager = new PHImageManager();
  return *manager;
}

PHImageRequestID PHImageManager::begin() {
  std::lock_guard lock(mutex_);
  const PHImageRequestID id = next_++;
  open_.insert(id);
  return id;
}

bool PHImageManager::finish(PHImageRequestID request) {
  std::lock_guard lock(mutex_);
  // Looking up and removing are one step under the lock, so of a cancel and an answer just one
  // gets the id.
  return open_.erase(request) > 0;
}

void PHImageManager::cancelImageRequest(PHImageRequestID request) {
  std::lock_guard lock(mutex_);
  // A decode under way goes on, but its answer is dropped. An id that is unknown or already
  // answered changes nothing.
  open_.erase(request);
}

std::string PHImageManager::typeIdentifierForFile(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // IMG_1.JPG and img_1.jpg must give the same type. The unsigned char matters, as tolower is
  // undefined for most negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".jpg" || ext == ".jpeg") return "public.jpeg";
  if (ext == ".png") return "public.png";
  if (ext == ".gif") return "com.compuserve.gif";
  if (ext == ".heic") return "public.heic";
  if (ext == ".heif") return "public.heif";
  if (ext == ".mov") return "com.apple.quicktime-movie";
  if (ext == ".mp4") return "public.mpeg-4";
  if (ext == ".m4v") return "com.apple.m4v-video";
  return "public.data";
}

PHImageRequestID PHImageManager::requestImageForAsset(const std::shared_ptr<PHAsset>& asset,
                                                      CGSize targetSize,
                                                      PHImageContentMode contentMode,
                                                      const PHImageRequestOptions& options,
                                                      ImageHandler handler) {
  if (!asset || !handler) return PHInvalidImageRequestID;
  const PHImageRequestID id = begin();
  const Dictionary info{{PHImageResultIsDegradedKey, false}};
  if (options.synchronous) {
    auto image = imageOfAsset(*asset, targetSize, contentMode);
    // The caller has not been given the id yet, so there is no cancel to look for; this just
    // clears it from the open set.
    finish(id);
    handler(image, info);
    return id;
  }
  DispatchQueue::global().async([this, id, asset, targetSize, contentMode, handler, info] {
    auto image = imageOfAsset(*asset, targetSize, contentMode);
    DispatchQueue::main().async([this, id, image, handler, info] {
      // Checked here and not on the worker, so a cancel made on the main queue before this block
      // runs still stops the answer.
      if (finish(id)) handler(image, info);
    });
  });
  return id;
}

PHImageRequestID PHImageManager::requestImageDataForAsset(const std::shared_ptr<PHAsset>& asset,
                                                          const PHImageRequestOptions& options,
                                                          DataHandler handler) {
  if (!asset || !handler) return PHInvalidImageRequestID;
  const PHImageRequestID id = begin();
  auto answer = [asset] {
    Dictionary info{{PHImageFileURLKey, asset->file().string()},
                    {PHImageFileUTIKey, typeIdentifierForFile(asset->file())}};
    return std::make_pair(fileBytes(asset->file()), info);
  };
  if (options.synchronous) {
    auto [data, info] = answer();
    finish(id);
    handler(data, typeIdentifierForFile(asset->file()), UIImageOrientation::kUp, info);
    return id;
  }
  DispatchQueue::global().async([this, id, asset, answer, handler] {
    // Shared, so passing the block to the main queue copies a pointer and not the file's bytes.
    auto result =
        std::make_shared<std::pair<std::optional<std::vector<uint8_t>>, Dictionary>>(answer());
    DispatchQueue::main().async([this, id, asset, result, handler] {
      if (finish(id)) {
        handler(result->first, typeIdentifierForFile(asset->file()), UIImageOrientation::kUp,
                result->second);
      }
    });
  });
  return id;
}

PHImageRequestID PHImageManager::requestLivePhotoForAsset(const std::shared_ptr<PHAsset>& asset,
                                                          CGSize targetSize,
                                                          PHImageContentMode contentMode,
                                                          const PHImageRequestOptions& options,
                                                          LivePhotoHandler handler) {
  if (!asset || !handler) return PHInvalidImageRequestID;
  if (!asset->pairedVideo()) {
    // The handler is still called, with null, so the invalid id returned here does not mean that
    // no answer comes.
    DispatchQueue::main().async([handler] { handler(nullptr, Dictionary{}); });
    return PHInvalidImageRequestID;
  }
  const auto video = *asset->pairedVideo();
  return requestImageForAsset(
      asset, targetSize, contentMode, options,
      [handler, video](std::shared_ptr<UIImage> image, const Dictionary& info) {
        handler(std::make_shared<PHLivePhoto>(image, video), info);
      });
}

PHImageRequestID PHImageManager::requestAVAssetForVideo(const std::shared_ptr<PHAsset>& asset,
                                                        const PHVideoRequestOptions&,
                                                        AVAssetHandler handler) {
  if (!asset || !handler) return PHInvalidImageRequestID;
  const PHImageRequestID id = begin();
  DispatchQueue::global().async([this, id, asset, handler] {
    // Closes the request before any work; a cancel made earlier ends it here without an answer.
    if (!finish(id)) return;
    if (asset->mediaType() != PHAssetMediaType::kVideo) {
      handler(nullptr, Dictionary{});
      return;
    }
    handler(AVURLAsset::URLAssetWithURL(asset->file()), Dictionary{});
  });
  return id;
}

PHImageRequestID PHImageManager::requestPlayerItemForVideo(const std::shared_ptr<PHAsset>& asset,
                                                           const PHVideoRequestOptions& options,
                                                           PlayerItemHandler handler) {
  if (!handler) return PHInvalidImageRequestID;
  // Returns the inner request's id, so cancelling works through it; a null asset is refused there,
  // and null media is passed on as a null item.
  return requestAVAssetForVideo(
      asset, options, [handler](std::shared_ptr<AVURLAsset> media, const Dictionary& info) {
        handler(media ? AVPlayerItem::playerItemWithAsset(media) : nullptr, info);
      });
}

}  // namespace platform
