#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Object.h"
#include "platform/net/ImageMemoryCache.h"

namespace platform {

class UIImage;

// The store of the image download-and-cache service: decoded images in
// memory by key, bounded by their decoded bytes, and downloaded bytes in a
// disk folder of its own under the app's Caches
// ("Library/Caches/ImageCache/<namespace>"), one file per key named by the
// key's SHA-256.
//
// Thread-safe. Disk work of the asynchronous calls runs on the cache's own
// serial queue and reports on the main queue.
class ImageCache : public Object {
  QK_OBJECT(ImageCache)

  struct Passkey {};

 public:
  using DiskQueryBlock =
      std::function<void(std::shared_ptr<UIImage>, std::shared_ptr<const std::vector<uint8_t>>)>;

  ImageCache(Passkey, std::string nameSpace);

  // The namespace "default", made on first use.
  static std::shared_ptr<ImageCache> sharedImageCache();
  // A cache of its own namespace (a name without "/"); one per name.
  static std::shared_ptr<ImageCache> cacheWithNamespace(const std::string& nameSpace);

  const std::string& diskCachePath() const { return diskCachePath_; }

  // The limit of the memory part in decoded bytes; 0 (the start) is none.
  // Lowering it evicts the least recently used images at once.
  void setMaxMemoryCost(uint64_t bytes) { memory_.setMaxCost(bytes); }
  uint64_t maxMemoryCost() const { return memory_.maxCost(); }

  void storeImageInMemory(std::shared_ptr<UIImage> image, const std::string& key);
  std::shared_ptr<UIImage> imageFromMemoryCacheForKey(const std::string& key) const;
  void clearMemory();

  // The image in memory at once, its bytes (when given) to disk on the
  // cache's queue.
  void storeImage(std::shared_ptr<UIImage> image,
                  std::shared_ptr<const std::vector<uint8_t>> data,
                  const std::string& key);
  // Synchronous disk access, for any thread. A failed write leaves no entry.
  bool storeImageDataToDisk(const std::vector<uint8_t>& data, const std::string& key) const;
  std::optional<std::vector<uint8_t>> diskImageDataForKey(const std::string& key) const;

  // Reads the key's bytes on the cache's queue and, when `decode`, makes the
  // image of them; the completion gets both on the main queue: no bytes when
  // the disk holds none, no image when not asked or they are no image.
  void queryDiskCacheForKey(const std::string& key, bool decode, DiskQueryBlock completion) const;

  // The bytes of the regular files below the disk folder.
  uint64_t totalDiskSize() const;
  // Removes everything in the disk folder; the completion (when given) runs
  // on the main queue once it is gone.
  void clearDiskOnCompletion(std::function<void()> completion);

 private:
  // The file that holds the key's bytes.
  std::string cachePathForKey(const std::string& key) const;

  const std::string diskCachePath_;
  const std::shared_ptr<DispatchQueue> ioQueue_;
  mutable ImageMemoryCache memory_;
};

}  // namespace platform
