#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Byte buffers for upload blocks, kept once a block has been sent and handed
// to the next block read. A fresh vector of a block's size is zero-filled
// by its constructor and its pages faulted in one by one, all for bytes the
// read then overwrites; a kept buffer is read into as it is.
//
// A buffer comes back when the last holder of its block lets go (the
// request and its retries). At most kKept wait for the next read, enough for
// the blocks one upload has in flight; any more are freed. Thread-safe; the
// pool must outlive the buffers it hands out.
class BlockBufferPool {
 public:
  static constexpr size_t kKept = 4;

  BlockBufferPool() = default;
  BlockBufferPool(const BlockBufferPool&) = delete;
  BlockBufferPool& operator=(const BlockBufferPool&) = delete;

  // The process's pool of block reads; never destroyed, since blocks may
  // still be let go while statics are torn down.
  static BlockBufferPool& shared();

  // A buffer of `size` bytes holding whatever it held before (zeros only
  // where it has grown); it comes back to this pool when its last holder
  // lets go.
  std::shared_ptr<std::vector<uint8_t>> take(size_t size);

  // How many buffers wait for a read.
  size_t idleCount() const;

 private:
  void giveBack(std::vector<uint8_t>* buffer);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> idle_;
};
