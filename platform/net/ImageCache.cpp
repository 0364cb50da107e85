#include "platform/net/ImageCache.h"

#include <filesystem>
#include <system_error>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Check.h"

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
  if (nameSpace.empty() || nameSpace == "." || nameSpace == ".." ||
      nameSpace.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    programmingError("not a cache namespace: " + nameSpace);
  }
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<ImageCache>> caches;
  std::lock_guard lock(mutex);
  auto& cache = caches[nameSpace];
  if (!cache) cache = std::make_shared<ImageCache>(Passkey{}, nameSpace);
  return cache;
}

void ImageCache::storeImageInMemory(std::shared_ptr<UIImage> image, const std::string& key) {
  std::lock_guard lock(mutex_);
  if (image) {
    memory_[key] = std::move(image);
  } else {
    memory_.erase(key);
  }
}

std::shared_ptr<UIImage> ImageCache::imageFromMemoryCacheForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = memory_.find(key);
  return found == memory_.end() ? nullptr : found->second;
}

void ImageCache::clearMemory() {
  std::lock_guard lock(mutex_);
  memory_.clear();
}

uint64_t ImageCache::totalDiskSize() const {
  uint64_t total = 0;
  std::error_code error;
  fs::recursive_directory_iterator it(diskCachePath_, error), end;
  for (; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) {
      uint64_t size = it->file_size(ignored);
      if (!ignored) total += size;
    }
  }
  return total;
}

void ImageCache::clearDiskOnCompletion(std::function<void()> completion) {
  ioQueue_->async([path = diskCachePath_, completion = std::move(completion)] {
    std::error_code ignored;
    fs::remove_all(path, ignored);
    fs::create_directories(path, ignored);
    if (completion) DispatchQueue::main().async(completion);
  });
}

}  // namespace platform
