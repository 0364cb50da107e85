#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Object.h"

namespace platform {

class UIImage;

// The store of the image download-and-cache service: decoded images in
// memory by key, and downloaded bytes in a disk folder of its own under the
// app's Caches ("Library/Caches/ImageCache/<namespace>").
//
// Thread-safe. Disk clearing runs on the cache's own serial queue and
// reports on the main queue.
class ImageCache : public Object {
  QK_OBJECT(ImageCache)

  struct Passkey {};

 public:
  ImageCache(Passkey, std::string nameSpace);

  // The namespace "default", made on first use.
  static std::shared_ptr<ImageCache> sharedImageCache();
  // A cache of its own namespace (a name without "/"); one per name.
  static std::shared_ptr<ImageCache> cacheWithNamespace(const std::string& nameSpace);

  const std::string& diskCachePath() const { return diskCachePath_; }

  void storeImageInMemory(std::shared_ptr<UIImage> image, const std::string& key);
  std::shared_ptr<UIImage> imageFromMemoryCacheForKey(const std::string& key) const;
  void clearMemory();

  // The bytes of the regular files below the disk folder.
  uint64_t totalDiskSize() const;
  // Removes everything in the disk folder; the completion (when given) runs
  // on the main queue once it is gone.
  void clearDiskOnCompletion(std::function<void()> completion);

 private:
  const std::string diskCachePath_;
  const std::shared_ptr<DispatchQueue> ioQueue_;

  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<UIImage>> memory_;
};

}  // namespace platform
