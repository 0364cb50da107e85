#pragma once

// The SHA-256 of each block of a file (lower-case hex), computed on worker
// threads of the hasher's own, each reading the blocks it takes with its own
// 64 KiB buffer, so that memory stays flat whatever the file's size. Workers
// take the blocks in file order, so the hashes come ready roughly front to
// back: an upload asks for block i just before it sends it and finds it
// done, while the workers are already further on.
//
// The file is opened and its size taken once, by the constructor; the workers
// start there too. A read error or a file that ends before its size fails
// the whole hash: what was read describes no version of the file.
//
// Thread-safe: any thread may wait for blocks. The destructor cancels the
// workers and joins them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKBlockHasher {
 public:
  static constexpr uint64_t kDefaultBlockSize = uint64_t{4} << 20;

  struct Options {
    uint64_t blockSize = kDefaultBlockSize;
    // 0: defaultThreads().
    unsigned threads = 0;
    // Called on a worker thread as each block is hashed, in no set order,
    // before waiting calls see the block. Workers allocate nothing else.
    std::function<void(uint64_t index, const std::string& hash)> onBlock;
  };

  explicit QKBlockHasher(const std::string& path);
  QKBlockHasher(const std::string& path, Options options);
  ~QKBlockHasher();
  QKBlockHasher(const QKBlockHasher&) = delete;
  QKBlockHasher& operator=(const QKBlockHasher&) = delete;

  // A regular, non-empty file that could be opened: there are blocks to hash.
  bool opened() const;
  uint64_t size() const;
  uint64_t blockCount() const;

  // Waits until block `index` is hashed. Nothing when the hash failed, was
  // cancelled, or there is no such block.
  [[nodiscard]] std::optional<std::string> waitForBlock(uint64_t index);
  // Block `index`'s hash when it is done already.
  [[nodiscard]] std::optional<std::string> readyBlock(uint64_t index) const;
  // Every block's hash in file order; empty when there is nothing to hash,
  // the hash failed, or the file's size or modification time changed while
  // it was read.
  [[nodiscard]] std::vector<std::string> waitForAll();
  // Stops the workers after their current block; waiting calls return
  // nothing.
  void cancel();

  // As many workers as the cores the process may run on, at most 8: more
  // only share the memory bandwidth.
  static unsigned defaultThreads();
  // The lower-case hex MD5 of the block hashes joined with ","; "" for none.
  static std::string fileHashOf(const std::vector<std::string>& blockHashes);
  // The lower-case hex SHA-256 of the bytes.
  static std::string sha256Hex(const void* data, size_t size);

 private:
  struct State;
  std::shared_ptr<State> state_;
};
