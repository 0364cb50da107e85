/*
 * Loads an image from the memory cache, then the disk cache, then the network, stopping at the
 * first that has it. Disk hits are put into memory and downloads into the cache, so later loads
 * can stop sooner. The returned operation is shared by all steps: they check it before going on
 * and before calling the completion, which runs on the main queue.
 */
#include "platform/net/ImageManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"

namespace platform {

// The references are taken out under the lock but used after it is released, so the downloader is
// not called with this mutex held. A second call finds them empty and does nothing more.
void ImageLoadOperation::cancel() {
  std::shared_ptr<ImageDownloader> downloader;
  std::shared_ptr<ImageDownloadToken> token;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    downloader = downloader_.lock();
    token = token_.lock();
    downloader_.reset();
    token_.reset();
  }
  if (downloader && token) downloader->cancel(token);
}

// A cancel may come after the download started but before its token got here. That cancel had no
// token to use, so the download is cancelled now.
void ImageLoadOperation::setDownload(std::shared_ptr<ImageDownloader> downloader,
                                     std::shared_ptr<ImageDownloadToken> token) {
  {
    std::lock_guard lock(mutex_);
    if (!cancelled_) {
      downloader_ = downloader;
      token_ = token;
      return;
    }
  }
  downloader->cancel(token);
}

ImageManager::ImageManager(std::shared_ptr<ImageCache> cache,
                           std::shared_ptr<ImageDownloader> downloader)
    : cache_(std::move(cache)), downloader_(std::move(downloader)) {}

std::shared_ptr<ImageManager> ImageManager::sharedManager() {
  static const std::shared_ptr<ImageManager> manager = std::make_shared<ImageManager>(
      ImageCache::sharedImageCache(), ImageDownloader::sharedDownloader());
  return manager;
}

std::string ImageManager::cacheKeyForURL(const NSURL& url) {
  return url.absoluteString();
}

namespace {

// Hands the result over on the main queue unless the load was cancelled
// meanwhile.
void deliver(const std::shared_ptr<ImageLoadOperation>& operation,
             const ImageCompletionBlock& completed,
             ImageLoadResult result,
             bool allowNow) {
  if (!completed) return;
  // With allowNow, a caller on the main queue gets its result before loadImage returns. Passing
  // false makes sure it holds the operation first.
  if (allowNow && isMainThread()) {
    if (!operation->isCancelled()) completed(result);
    return;
  }
  DispatchQueue::main().async([operation, completed, result = std::move(result)] {
    // Checked again here, as the load may be cancelled while the block waits in the queue.
    if (!operation->isCancelled()) completed(result);
  });
}

}  // namespace

std::shared_ptr<ImageLoadOperation> ImageManager::loadImage(const std::shared_ptr<NSURL>& url,
                                                            ImageOptions options,
                                                            const ImageContext& context,
                                                            ImageProgressBlock progress,
                                                            ImageCompletionBlock completed) {
  auto operation = std::make_shared<ImageLoadOperation>();
  if (!url) {
    ImageLoadResult result;
    result.error = Error{kImageErrorDomain, kImageErrorInvalidURL, "no URL"};
    deliver(operation, completed, std::move(result), false);
    return operation;
  }
  std::shared_ptr<ImageCache> cache = cache_;
  if (auto found = context.find(kImageContextImageCache); found != context.end()) {
    // An entry of another type is ignored and the manager's own cache stays in use.
    if (auto own = std::dynamic_pointer_cast<ImageCache>(found->second)) cache = std::move(own);
  }
  const std::string key = cacheKeyForURL(*url);

  if (auto image = cache->imageFromMemoryCacheForKey(key)) {
    if (!hasOption(options, ImageOptions::kQueryMemoryData)) {
      deliver(operation, completed, {image, nullptr, std::nullopt, ImageCacheType::kMemory, url},
              true);
      return operation;
    }
    // Only the bytes are wanted from disk; the image and the reported cache type remain those of
    // the memory hit.
    cache->queryDiskCacheForKey(key, false, [operation, completed, image, url](auto, auto data) {
      deliver(operation, completed, {image, data, std::nullopt, ImageCacheType::kMemory, url},
              true);
    });
    return operation;
  }

  // The callbacks hold copies of what they need instead of this, so a load can outlive the
  // manager.
  auto downloader = downloader_;
  cache->queryDiskCacheForKey(
      key, true,
      [operation, completed, progress, url, key, cache, downloader, options](
          std::shared_ptr<UIImage> image, std::shared_ptr<const std::vector<uint8_t>> data) {
        if (operation->isCancelled()) return;
        if (image) {
          cache->storeImageInMemory(image, key);
          deliver(operation, completed, {image, data, std::nullopt, ImageCacheType::kDisk, url},
                  true);
          return;
        }
        auto token = downloader->downloadImage(
            url, options, progress,
            [operation, completed, url, key, cache](
                std::shared_ptr<UIImage> image, std::shared_ptr<const std::vector<uint8_t>> data,
                std::optional<Error> error) {
              // A cancelled load's image is not stored either.
              if (operation->isCancelled()) return;
              if (image) cache->storeImage(image, data, key);
              deliver(operation, completed, {image, data, error, ImageCacheType::kNone, url}, true);
            });
        operation->setDownload(downloader, std::move(token));
      });
  return operation;
}

}  // namespace platform
