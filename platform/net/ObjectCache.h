#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/net/ImageMemoryCache.h"

namespace platform {

class UIImage;

// A named memory-and-disk cache of images by text key. The memory part
// answers first; the disk part ("Library/Caches/<name>", one file per key)
// keeps entries across launches and fills the memory part again when read.
// Disk entries hold the image's first frame as PNG together with its scale
// and key, so a damaged or foreign file reads as a miss.
//
// Thread-safe; every call may touch the disk on the calling thread.
class ObjectCache : public Object {
  QK_OBJECT(ObjectCache)

  struct Passkey {};

 public:
  ObjectCache(Passkey, const std::string& name);

  // One per name, made on first use; nothing for a name that is not a plain
  // file name (empty, ".", "..", with "/" or NUL).
  static std::shared_ptr<ObjectCache> cacheWithName(const std::string& name);

  const std::string& diskCachePath() const { return diskCachePath_; }
  // The memory part, for its limit (none at the start).
  ImageMemoryCache& memoryCache() { return memory_; }

  bool containsObjectForKey(const std::string& key) const;
  std::shared_ptr<UIImage> objectForKey(const std::string& key);
  // No object removes the key. A write the disk refuses keeps the memory
  // entry only.
  void setObject(std::shared_ptr<UIImage> object, const std::string& key);
  void removeObjectForKey(const std::string& key);
  void removeAllObjects();

 private:
  std::shared_ptr<UIImage> readDiskObject(const std::string& key) const;

  const std::string diskCachePath_;
  ImageMemoryCache memory_;
  // Orders the disk part's writes and removals.
  mutable std::mutex diskMutex_;
};

}  // namespace platform
