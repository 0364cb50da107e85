/*
 * Keeps images in two layers, a memory store and a disk folder, which callers ask separately: a
 * memory miss does not fall through to disk, and a disk hit is not put into memory. The
 * asynchronous disk calls line up on one serial queue, so a query queued after a store sees that
 * store's file. The synchronous disk calls run on the caller's thread and have no place in that
 * order.
 */
#include "platform/net/ImageCache.h"

#include <filesystem>
#include <system_error>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/net/CacheFiles.h"
#include "platform/net/ImageDecoding.h"

namespace platform {

namespace fs = std::filesystem;

ImageCache::ImageCache(Passkey, std::string nameSpace)
    : diskCachePath_((AppDirectories::caches() / "ImageCache" / nameSpace).string()),
      ioQueue_(DispatchQueue::serial("ImageCache." + nameSpace)) {}

std::shared_ptr<ImageCache> ImageCache::sharedImageCache() {
  static const std::shared_ptr<ImageCache> cache = cacheWithNamespace("default");
  return cache;
}

std::shared_ptr<ImageCache> ImageCache::cacheWithNamespace(const std::string& nameSpace) {
  // The name becomes a folder of the cache path, so it is checked before any cache is made for it;
  // ".." would lead out of the ImageCache folder.
  if (!isPlainCacheName(nameSpace)) programmingError("not a cache namespace: " + nameSpace);
  return sharedCacheNamed<ImageCache>(
      nameSpace, [&] { return std::make_shared<ImageCache>(Passkey{}, nameSpace); });
}

std::string ImageCache::cachePathForKey(const std::string& key) const {
  return cacheFilePath(diskCachePath_, key);
}

void ImageCache::storeImageInMemory(std::shared_ptr<UIImage> image, const std::string& key) {
  memory_.setImage(std::move(image), key);
}

std::shared_ptr<UIImage> ImageCache::imageFromMemoryCacheForKey(const std::string& key) const {
  return memory_.image(key);
}

void ImageCache::clearMemory() {
  memory_.clear();
}

void ImageCache::storeImage(std::shared_ptr<UIImage> image,
                            std::shared_ptr<const std::vector<uint8_t>> data,
                            const std::string& key) {
  // Either part may be missing: an image without bytes goes to memory only, bytes without an image
  // go to disk only.
  if (image) storeImageInMemory(std::move(image), key);
  if (!data || data->empty()) return;
  // The block holds the cache itself, so the write still has its object when it runs.
  auto self = sharedAs<ImageCache>();
  ioQueue_->async([self, data = std::move(data), key] { self->storeImageDataToDisk(*data, key); });
}

bool ImageCache::storeImageDataToDisk(const std::vector<uint8_t>& data,
                                      const std::string& key) const {
  return writeCacheFile(diskCachePath_, key, data.data(), data.size());
}

std::optional<std::vector<uint8_t>> ImageCache::diskImageDataForKey(const std::string& key) const {
  return NSFileManager::defaultManager().contentsAtPath(cachePathForKey(key));
}

void ImageCache::queryDiskCacheForKey(const std::string& key,
                                      bool decode,
                                      DiskQueryBlock completion) const {
  // The path is worked out now and captured by value, so the block doesn't need the cache object.
  ioQueue_->async([path = cachePathForKey(key), decode, completion = std::move(completion)] {
    std::shared_ptr<const std::vector<uint8_t>> data;
    std::shared_ptr<UIImage> image;
    if (auto bytes = NSFileManager::defaultManager().contentsAtPath(path)) {
      data = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
      if (decode) image = decodeImageData(*data);
    }
    // The read happens even without a completion; only the report is skipped.
    if (!completion) return;
    DispatchQueue::main().async([completion, image, data] { completion(image, data); });
  });
}

uint64_t ImageCache::totalDiskSize() const {
  uint64_t total = 0;
  std::error_code error;
  fs::recursive_directory_iterator it(diskCachePath_, error), end;
  // A missing or unreadable folder sets the error at once and the total stays 0. An error part way
  // through ends the walk and returns what was counted so far.
  for (; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    // Links are left out, as a link to a regular file would otherwise count its target's size.
    if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) {
      uint64_t size = it->file_size(ignored);
      if (!ignored) total += size;
    }
  }
  return total;
}

void ImageCache::clearDiskOnCompletion(std::function<void()> completion) {
  // On the serial queue, stores queued earlier are written first and then removed, while stores
  // queued later survive the clearing.
  ioQueue_->async([path = diskCachePath_, completion = std::move(completion)] {
    removeCacheFolder(path);
    // The folder itself stays, empty.
    std::error_code ignored;
    fs::create_directories(path, ignored);
    if (completion) DispatchQueue::main().async(completion);
  });
}

}  // namespace platform
