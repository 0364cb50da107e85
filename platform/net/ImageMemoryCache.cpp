/*
 * Keeps the images in a list ordered by use, with a map from key to list position, so finding,
 * reordering or removing one entry needs no walk through the list. One mutex guards the list, the
 * map and the running total, which have to change together. Methods that take entries out move
 * them into a local list declared before the lock; locals are destroyed in reverse order, so the
 * images are released after the mutex is unlocked.
 */
#include "platform/net/ImageMemoryCache.h"

#include <unordered_set>

#include "platform/graphics/UIImage.h"

namespace platform {

uint64_t ImageMemoryCache::costOf(const UIImage& image) {
  auto bitmapCost = [](const std::shared_ptr<CGImage>& bitmap) -> uint64_t {
    // Multiplied in 64 bits so a large bitmap cannot overflow; 40 bytes per row and 10 rows cost
    // 400.
    return bitmap ? uint64_t{bitmap->bytesPerRow()} * static_cast<uint64_t>(bitmap->height()) : 0;
  };
  if (image.images().empty()) return bitmapCost(image.cgImage());
  // Frames repeat to show longer; each bitmap is held once.
  std::unordered_set<const CGImage*> seen;
  uint64_t total = 0;
  for (const auto& frame : image.images()) {
    // The insertion succeeds only the first time a bitmap is seen.
    if (frame && seen.insert(frame->cgImage().get()).second) total += bitmapCost(frame->cgImage());
  }
  return total;
}

void ImageMemoryCache::setMaxCost(uint64_t cost) {
  List evicted;
  std::lock_guard lock(mutex_);
  maxCost_ = cost;
  evicted = evictLocked();
}

uint64_t ImageMemoryCache::maxCost() const {
  std::lock_guard lock(mutex_);
  return maxCost_;
}

uint64_t ImageMemoryCache::totalCost() const {
  std::lock_guard lock(mutex_);
  return totalCost_;
}

size_t ImageMemoryCache::count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void ImageMemoryCache::setImage(std::shared_ptr<UIImage> image, const std::string& key) {
  if (!image) {
    remove(key);
    return;
  }
  // Worked out before locking, since it may walk many frames and needs no shared state.
  const uint64_t cost = costOf(*image);
  List dropped;
  std::lock_guard lock(mutex_);
  const bool tooLarge = maxCost_ != 0 && cost > maxCost_;
  if (auto found = index_.find(key); found != index_.end()) {
    // The old entry's cost leaves before the new one is added, so replacing 400 by 400 keeps the
    // total.
    totalCost_ -= found->second->cost;
    dropped.splice(dropped.end(), entries_, found->second);
    index_.erase(found);
  }
  // Keeping it would push out everything else and then itself.
  if (tooLarge) return;
  entries_.push_front({key, std::move(image), cost});
  index_[key] = entries_.begin();
  totalCost_ += cost;
  // The new entry fits the limit alone and sits in front, so eviction from the back stops before
  // it.
  dropped.splice(dropped.end(), evictLocked());
}

std::shared_ptr<UIImage> ImageMemoryCache::image(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  // Splicing relinks the node without copying it, so the iterator held in the index stays valid.
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->image;
}

bool ImageMemoryCache::contains(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return index_.count(key) != 0;
}

void ImageMemoryCache::remove(const std::string& key) {
  List dropped;
  std::lock_guard lock(mutex_);
  auto found = index_.find(key);
  if (found == index_.end()) return;
  totalCost_ -= found->second->cost;
  dropped.splice(dropped.end(), entries_, found->second);
  index_.erase(found);
}

void ImageMemoryCache::clear() {
  List dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(entries_);
  index_.clear();
  totalCost_ = 0;
}

// The caller must hold the mutex. With a limit of 1200 and four entries of 400, one goes and the
// loop stops at 1200.
ImageMemoryCache::List ImageMemoryCache::evictLocked() {
  List evicted;
  while (maxCost_ != 0 && totalCost_ > maxCost_ && !entries_.empty()) {
    auto last = std::prev(entries_.end());
    totalCost_ -= last->cost;
    index_.erase(last->key);
    evicted.splice(evicted.begin(), entries_, last);
  }
  return evicted;
}

}  // namespace platform
