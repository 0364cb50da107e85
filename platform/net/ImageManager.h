#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/net/ImageOptions.h"

namespace platform {

class ImageCache;
class ImageDownloadToken;
class ImageDownloader;
class NSURL;

// One load of the image manager; cancelling it stops its callbacks, and its
// download unless another load shares it. Thread-safe.
class ImageLoadOperation : public Object {
  QK_OBJECT(ImageLoadOperation)

 public:
  void cancel();
  bool isCancelled() const { return cancelled_; }

 private:
  friend class ImageManager;

  // Cancelled at once when the operation already is.
  void setDownload(std::shared_ptr<ImageDownloader> downloader,
                   std::shared_ptr<ImageDownloadToken> token);

  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  // Weak: the token's completion holds this operation, and the downloader
  // keeps the token for as long as there is anything to cancel.
  std::weak_ptr<ImageDownloader> downloader_;
  std::weak_ptr<ImageDownloadToken> token_;
};

// The image download-and-cache service: a load looks in memory, then on
// disk, then downloads, and keeps what it downloaded in both. Images are
// cached by the URL's text.
class ImageManager : public Object {
  QK_OBJECT(ImageManager)

 public:
  ImageManager(std::shared_ptr<ImageCache> cache, std::shared_ptr<ImageDownloader> downloader);

  // Over the shared image cache and the shared downloader.
  static std::shared_ptr<ImageManager> sharedManager();

  const std::shared_ptr<ImageCache>& imageCache() const { return cache_; }
  const std::shared_ptr<ImageDownloader>& imageDownloader() const { return downloader_; }

  static std::string cacheKeyForURL(const NSURL& url);

  // The completion runs on the main queue, at once when the image is in
  // memory and the caller is on the main thread; never once the operation
  // is cancelled. No URL fails with kImageErrorInvalidURL.
  std::shared_ptr<ImageLoadOperation> loadImage(const std::shared_ptr<NSURL>& url,
                                                ImageOptions options,
                                                const ImageContext& context,
                                                ImageProgressBlock progress,
                                                ImageCompletionBlock completed);

 private:
  const std::shared_ptr<ImageCache> cache_;
  const std::shared_ptr<ImageDownloader> downloader_;
};

}  // namespace platform
