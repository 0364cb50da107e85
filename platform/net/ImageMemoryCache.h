#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform {

class UIImage;

// Decoded images by key, least recently used first out once their total cost
// passes the limit. The cost of an image is the bytes of its decoded
// bitmaps. Thread-safe.
class ImageMemoryCache {
 public:
  ImageMemoryCache() = default;
  ImageMemoryCache(const ImageMemoryCache&) = delete;
  ImageMemoryCache& operator=(const ImageMemoryCache&) = delete;

  // The bytes of the image's bitmaps; an animated image's distinct frames.
  static uint64_t costOf(const UIImage& image);

  // 0 keeps everything. Lowering the limit evicts at once.
  void setMaxCost(uint64_t cost);
  uint64_t maxCost() const;
  uint64_t totalCost() const;
  size_t count() const;

  // No image removes the key. An image that alone costs more than the limit
  // is not kept (and any older entry of its key goes).
  void setImage(std::shared_ptr<UIImage> image, const std::string& key);
  // Counts as a use.
  std::shared_ptr<UIImage> image(const std::string& key);
  bool contains(const std::string& key) const;
  void remove(const std::string& key);
  void clear();

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<UIImage> image;
    uint64_t cost = 0;
  };
  using List = std::list<Entry>;

  // Takes out the least recently used entries while over the limit; the
  // caller drops them after unlocking.
  List evictLocked();

  mutable std::mutex mutex_;
  List entries_;  // most recently used first
  std::unordered_map<std::string, List::iterator> index_;
  uint64_t maxCost_ = 0;
  uint64_t totalCost_ = 0;
};

}  // namespace platform
