#include "transfer/engine/BlockBufferPool.h"

#include <algorithm>

BlockBufferPool& BlockBufferPool::shared() {
  static auto* pool = new BlockBufferPool();
  return *pool;
}

std::shared_ptr<std::vector<uint8_t>> BlockBufferPool::take(size_t size) {
  std::unique_ptr<std::vector<uint8_t>> buffer;
  {
    std::lock_guard hold(mutex_);
    if (!idle_.empty()) {
      // The largest one: the least of it to fill with zeros.
      auto largest = std::max_element(idle_.begin(), idle_.end(), [](const auto& a, const auto& b) {
        return a->size() < b->size();
      });
      buffer = std::move(*largest);
      idle_.erase(largest);
    }
  }
  if (!buffer) buffer = std::make_unique<std::vector<uint8_t>>();
  // Shrinking keeps the bytes; only growing writes zeros, past the old size.
  buffer->resize(size);
  return {buffer.release(), [this](std::vector<uint8_t>* given) { giveBack(given); }};
}

size_t BlockBufferPool::idleCount() const {
  std::lock_guard hold(mutex_);
  return idle_.size();
}

void BlockBufferPool::giveBack(std::vector<uint8_t>* buffer) {
  std::unique_ptr<std::vector<uint8_t>> owned(buffer);
  std::lock_guard hold(mutex_);
  if (idle_.size() < kKept) idle_.push_back(std::move(owned));
}
